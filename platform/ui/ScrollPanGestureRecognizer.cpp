/*
 * Adds scroll view notifications to the pan: one when tracking starts, one when the recognizer
 * resets. The _tracking flag pairs them.
 */
#include "platform/ui/ScrollPanGestureRecognizer.h"

#include "platform/ui/ScrollView.h"

namespace ui {

std::shared_ptr<ScrollView> ScrollPanGestureRecognizer::scrollView() const {
    return std::dynamic_pointer_cast<ScrollView>(view());
}

bool ScrollPanGestureRecognizer::shouldBeginWithTranslation(Point translation) {
    auto scroll = scrollView();
    // Without a scroll view the drag is refused, which fails the recognizer.
    return scroll && scroll->acceptsPanWithTranslation(translation);
}

void ScrollPanGestureRecognizer::touchesBegan(const TouchSet& touches) {
    // Further fingers in the same gesture don't repeat fingerDown().
    const bool first = !_tracking;
    _tracking = true;
    PanGestureRecognizer::touchesBegan(touches);
    if (first)
        if (auto scroll = scrollView())
            scroll->fingerDown();
}

void ScrollPanGestureRecognizer::reset() {
    PanGestureRecognizer::reset();
    // A reset with no touch begun sends no fingersLifted().
    if (!_tracking)
        return;
    _tracking = false;
    if (auto scroll = scrollView())
        scroll->fingersLifted();
}

}  // namespace ui
