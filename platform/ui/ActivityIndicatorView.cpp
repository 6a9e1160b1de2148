/*
 * Keeps the state of a spinner: whether it runs, when it started, and whether it is hidden while
 * stopped. Nothing here advances the spinner; the leading spoke is worked out from the start time
 * and the time passed in.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Animator.h"

namespace ui {
namespace {
constexpr double kSmallSide = 20;
constexpr double kLargeSide = 37;
}  // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : ActivityIndicatorView(Rect(Point(), sizeForStyle(style))) {
    _style = style;
}

ActivityIndicatorView::ActivityIndicatorView(Rect frame) : View(frame) {
    // Matches the initial state, which is stopped and hiding when stopped.
    setHidden(true);
    setUserInteractionEnabled(false);
    setOpaque(false);
}

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle style) {
    const double side = style == ActivityIndicatorViewStyle::WhiteLarge ? kLargeSide : kSmallSide;
    return { side, side };
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) { _style = style; }

Color ActivityIndicatorView::color() const {
    if (_color)
        return *_color;
    return _style == ActivityIndicatorViewStyle::Gray ? Color::grayColor() : Color::whiteColor();
}

void ActivityIndicatorView::startAnimating() {
    // A repeated start keeps the first start time, so the spokes do not jump back.
    if (_animating)
        return;
    _animating = true;
    _startTime = fnd::RunLoop::main().now();
    // It turns with the clock until stopped: a host draws frames while it shows.
    Animator::noteBusyUntil(Animation::forever);
    if (_hidesWhenStopped)
        setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    if (!_animating)
        return;
    _animating = false;
    if (_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    _hidesWhenStopped = hides;
    // While it runs, the new setting waits for stopAnimating to apply it.
    if (!_animating)
        setHidden(hides);
}

int ActivityIndicatorView::leadingSpokeAt(double time) const {
    if (!_animating)
        return 0;
    const double turns = (time - _startTime) / kSpinPeriod;
    const double fraction = turns - std::floor(turns);
    // At 2.3 turns the fraction 0.3 gives 3.6, so spoke 3. The remainder covers a fraction that
    // rounds up to 1, which would otherwise give 12, one past the last spoke.
    return static_cast<int>(fraction * kSpokes) % kSpokes;
}

}  // namespace ui
