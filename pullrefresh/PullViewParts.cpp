/*
 * Holds what the two pull views share: factories for their labels, arrow layer and spinner, the
 * switch that shows a state, and the test that picks the next state while a finger drags. The
 * functions keep no state of their own; the caller passes its current state in and stores the
 * result itself. Arrow and inset animations go through small helpers that pair each begin with a
 * commit, so their settings stay inside that section.
 */
#include "pullrefresh/PullViewParts.h"

#include <numbers>

#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/View.h"

namespace pullparts {

namespace {

constexpr double kShadowAlpha = 0.1;

// Without a duration the inset is set directly, with no animation section of its own. A duration
// of 0 still counts as given, since the test is on the optional and not on its value.
void setInset(ui::ScrollView& scrollView, const ui::EdgeInsets& inset, std::optional<double> duration) {
    if (!duration) {
        scrollView.setContentInset(inset);
        return;
    }
    ui::View::beginAnimations();
    ui::View::setAnimationDuration(*duration);
    scrollView.setContentInset(inset);
    ui::View::commitAnimations();
}


// Turns the arrow over kArrowTurnDuration in a layer transaction.
void turnArrow(ui::Layer& arrow, const ui::Transform3D& transform) {
    ui::Transaction::begin();
    ui::Transaction::setAnimationDuration(kArrowTurnDuration);
    arrow.setTransform(transform);
    ui::Transaction::commit();
}

// Shows the arrow at the transform, both at once (actions disabled).
void showArrow(ui::Layer& arrow, const ui::Transform3D& transform) {
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    arrow.setHidden(false);
    arrow.setTransform(transform);
    ui::Transaction::commit();
}

void hideArrow(ui::Layer& arrow) {
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    arrow.setHidden(true);
    ui::Transaction::commit();
}

}  // namespace

ui::Color defaultBackgroundColor() { return ui::Color::rgb(226, 231, 237); }

ui::Color defaultTextColor() { return ui::Color::rgb(87, 108, 137); }

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const ui::Font& font) {
    auto label = ui::View::create<ui::Label>(frame);
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    label->setFont(font);
    label->setShadowOffset({ 0, 1 });
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    return label;
}

std::shared_ptr<ui::Layer> makeArrowLayer(const ui::Rect& frame) {
    auto layer = ui::Layer::create();
    layer->setFrame(frame);
    layer->setContentsGravity(ui::ContentsGravity::ResizeAspect);
    layer->setContentsScale(ui::Screen::mainScreen().scale());
    return layer;
}

std::shared_ptr<ui::ActivityIndicatorView> makeSpinner(const ui::Rect& frame) {
    auto spinner = ui::View::create<ui::ActivityIndicatorView>(frame);
    spinner->setActivityIndicatorViewStyle(ui::ActivityIndicatorViewStyle::Gray);
    return spinner;
}

void applyTextColor(ui::Label& label, const ui::Color& color) {
    label.setTextColor(color);
    label.setShadowColor(label.textColor().withAlphaComponent(kShadowAlpha));
}

std::shared_ptr<ui::Image> arrowImageOrDefault(const std::shared_ptr<ui::Image>& image) {
    return image ? image : ui::Image::imageNamed(kDefaultArrowImageName);
}

ui::Transform3D halfTurn() { return ui::Transform3D::rotation(std::numbers::pi, 0, 0, 1); }

void applyState(PullViewState state, PullViewState previous, const StateLook& look, ui::Label& statusLabel,
                ui::Layer& arrow, ui::ActivityIndicatorView& spinner) {
    switch (state) {
    case PullViewStatePulling:
        statusLabel.setText(look.releaseText);
        turnArrow(arrow, look.releaseTurn);
        break;
    case PullViewStateNormal:
        // Only a drag eased back from pulling gets the animated turn. showArrow below then sets
        // the same transform, and also covers the way from loading, where the arrow is hidden and
        // may still hold the release turn.
        if (previous == PullViewStatePulling)
            turnArrow(arrow, look.restingTurn);
        statusLabel.setText(look.pullText);
        spinner.stopAnimating();
        showArrow(arrow, look.restingTurn);
        break;
    case PullViewStateLoading:
        statusLabel.setText(kLoadingText);
        spinner.startAnimating();
        hideArrow(arrow);
        break;
    default:
        break;
    }
}

std::optional<PullViewState> stateWhileDragging(PullViewState state, double pull, bool isLoading) {
    if (isLoading)
        return std::nullopt;
    // The trigger distance belongs to neither side: at exactly -65 both tests fail and the state
    // stays. From normal, -66 gives pulling; from pulling, -64 gives normal, while a pull of 0 or
    // more changes nothing.
    if (state == PullViewStatePulling && pull > -kTriggerDistance && pull < 0)
        return PullViewStateNormal;
    if (state == PullViewStateNormal && pull < -kTriggerDistance)
        return PullViewStatePulling;
    return std::nullopt;
}

// Starts from the current inset, so a bottom inset that is already set survives a change at the
// top; setBottomInset does the reverse.
void setTopInset(ui::ScrollView& scrollView, double top, std::optional<double> duration) {
    ui::EdgeInsets inset = scrollView.contentInset();
    inset.top = top;
    setInset(scrollView, inset, duration);
}

void setBottomInset(ui::ScrollView& scrollView, double bottom, std::optional<double> duration) {
    ui::EdgeInsets inset = scrollView.contentInset();
    inset.bottom = bottom;
    setInset(scrollView, inset, duration);
}

}  // namespace pullparts
