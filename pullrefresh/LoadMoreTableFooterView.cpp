/*
 * Runs the load-more footer as a small state machine fed by the list's scroll events. During a
 * drag, did-scroll turns the distance past the end into a state; letting go far enough tells the
 * delegate and then starts loading, and the finish call returns to normal. Two members carry a
 * run: isLoading blocks a second trigger, and _state sends did-scroll into the branch that only
 * resizes the bottom inset.
 */
#include "pullrefresh/LoadMoreTableFooterView.h"

#include <algorithm>

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "pullrefresh/PullViewParts.h"

namespace {

using namespace pullparts;

constexpr const char* kReleaseText = "释放以加载更多...";
// Says "pull down" although the footer is pulled up: the text is kept as the app has it.
constexpr const char* kPullText = "继续下拉以加载更多...";

const StateLook& stateLook() {
    static const StateLook look { kReleaseText, kPullText, ui::Transform3D::identity(), halfTurn() };
    return look;
}

}  // namespace

std::shared_ptr<LoadMoreTableFooterView> LoadMoreTableFooterView::create(ui::Rect frame) {
    auto footer = std::make_shared<LoadMoreTableFooterView>(frame, Private {});
    footer->build();
    return footer;
}

LoadMoreTableFooterView::LoadMoreTableFooterView(ui::Rect frame, Private) : ui::View(frame) {}

// The parts must exist before the last two calls, which dereference the label and the arrow.
void LoadMoreTableFooterView::build() {
    const double w = frame().width();
    _statusLabel = makeLabel(ui::Rect(0, 20, w, 20), ui::Font::boldSystemFontOfSize(13));
    addSubview(_statusLabel);
    _arrowImage = makeArrowLayer(ui::Rect(25, 10, 30, 55));
    layer().addSublayer(_arrowImage);
    _activityView = makeSpinner(ui::Rect(25, 22, 20, 20));
    addSubview(_activityView);
    isLoading = false;
    setState(PullViewStateNormal);
    setBackgroundColor(std::nullopt, std::nullopt, nullptr);
}

// With content 1000 and bounds 400, y = 600 gives 0 and y = 665 gives -65. The min keeps short
// content at rest: content 100 at y = 0 gives 0, not -300.
double LoadMoreTableFooterView::scrollViewOffsetFromBottom(const ui::ScrollView& scrollView) const {
    const double c = scrollView.contentSize().height, b = scrollView.bounds().height();
    const double y = scrollView.contentOffset().y;
    return c - (y + std::min(b, c));
}

double LoadMoreTableFooterView::visibleTableHeightDiffWithBoundsHeight(const ui::ScrollView& scrollView) const {
    const double c = scrollView.contentSize().height, b = scrollView.bounds().height();
    return b - std::min(b, c);
}

void LoadMoreTableFooterView::setState(PullViewState state) {
    applyState(state, _state, stateLook(), *_statusLabel, *_arrowImage, *_activityView);
    _state = state;
}

void LoadMoreTableFooterView::setBackgroundColor(std::optional<ui::Color> backgroundColor,
                                                 std::optional<ui::Color> textColor,
                                                 const std::shared_ptr<ui::Image>& arrowImage) {
    setBackgroundColor(backgroundColor.value_or(defaultBackgroundColor()));
    applyTextColor(*_statusLabel, textColor.value_or(defaultTextColor()));
    _arrowImage->setContents(arrowImageOrDefault(arrowImage));
}

void LoadMoreTableFooterView::zelRefreshScrollViewDidScroll(ui::ScrollView& scrollView) {
    const double d = scrollViewOffsetFromBottom(scrollView);
    if (_state == PullViewStateLoading) {
        // 30 points past the end hold 30 open and 100 are capped at 60; with content 100 in bounds
        // 400, the first becomes 30 + 300 = 330.
        const double p = std::min(std::max(-d, 0.0), kLoadingInset);
        setBottomInset(scrollView, p == 0 ? 0 : p + visibleTableHeightDiffWithBoundsHeight(scrollView));
        return;
    }
    if (!scrollView.isDragging())
        return;
    if (auto next = stateWhileDragging(_state, d, isLoading))
        setState(*next);
    // Outside loading, a drag clears whatever bottom inset the list has, including one set
    // elsewhere.
    if (scrollView.contentInset().bottom != 0)
        setBottomInset(scrollView, 0);
}

void LoadMoreTableFooterView::startAnimatingWithScrollView(ui::ScrollView& scrollView) {
    isLoading = true;
    setState(PullViewStateLoading);
    setBottomInset(scrollView, visibleTableHeightDiffWithBoundsHeight(scrollView) + kLoadingInset, kOpenInsetDuration);
    // A start without a drag can find the list resting exactly at its end; scrolling further
    // brings the footer into view.
    if (scrollViewOffsetFromBottom(scrollView) == 0) {
        const ui::Point offset = scrollView.contentOffset();
        scrollView.setContentOffset({ offset.x, offset.y + kTriggerDistance }, true);
    }
}

void LoadMoreTableFooterView::zelRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView) {
    // A distance of -64 is too short, -65 triggers.
    if (scrollViewOffsetFromBottom(scrollView) > -kTriggerDistance || isLoading)
        return;
    if (auto delegate = this->delegate())
        delegate->loadMoreTableFooterDidTriggerLoadMore(*this);
    // Runs even if the delegate ended the load inside its call; the list then finishes it after
    // this returns.
    startAnimatingWithScrollView(scrollView);
}

void LoadMoreTableFooterView::zelRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView) {
    isLoading = false;
    setBottomInset(scrollView, 0, kCloseInsetDuration);
    setState(PullViewStateNormal);
}
