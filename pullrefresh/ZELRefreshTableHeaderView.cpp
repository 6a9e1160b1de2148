/*
 * Runs the refresh header by turning the list's scroll and drag reports into states, inset changes
 * and the delegate's refresh call. Scrolling during a drag only switches between normal and
 * pulling; letting go far enough past the top starts loading, and the finished call brings the
 * header back to normal. Two members track the work, _state for what is shown and isLoading for
 * whether a new trigger is accepted, and the start and finish methods change both. The last-update
 * text is rewritten on each entry into normal and when a drag begins.
 */
#include "pullrefresh/ZELRefreshTableHeaderView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "pullrefresh/PullViewParts.h"

namespace {

using namespace pullparts;

constexpr const char* kReleaseText = "释放以刷新...";
constexpr const char* kPullText = "继续下拉以刷新...";
constexpr const char* kMinutesText = "分钟前更新";
constexpr const char* kHoursText = "小时前更新";
constexpr const char* kDaysText = "天前更新";
constexpr double kSecondsPerMinute = 60;
constexpr double kSecondsPerHour = 3600;
constexpr double kSecondsPerDay = 86400;
// The status label sits this far above the date line, or drops closer without a date.
constexpr double kDateLineFromBottom = 30;
constexpr double kStatusAboveDate = 18;
constexpr double kStatusWithoutDate = 8;
constexpr double kLabelHeight = 20;

// The quotient truncated toward zero, as a 64-bit count; saturated for dates no clock reaches.
std::int64_t truncatedCount(double elapsed, double unit) {
    // Casting a double outside the 64-bit range is undefined, so the quotient is held within
    // 9.2e18, just under the largest value of about 9.22e18. Not-a-number needs its own test
    // because clamp would let it through.
    const double quotient = std::trunc(elapsed / unit);
    constexpr double limit = 9.2e18;
    if (std::isnan(quotient))
        return 0;
    return static_cast<std::int64_t>(std::clamp(quotient, -limit, limit));
}

std::string relativeText(const fnd::Date& date) {
    // The interval is negative for a past date, so e is the age in seconds. An age of 90 gives 1
    // minute; exactly 3600 falls through to 1 hour because the comparison is strict, and 86400
    // likewise gives 1 day.
    const double s = date.timeIntervalSinceNow();
    const double e = -s;
    if (s > -kSecondsPerHour)
        return std::to_string(truncatedCount(e, kSecondsPerMinute)) + kMinutesText;
    if (s > -kSecondsPerDay)
        return std::to_string(truncatedCount(e, kSecondsPerHour)) + kHoursText;
    return std::to_string(truncatedCount(e, kSecondsPerDay)) + kDaysText;
}

const StateLook& stateLook() {
    static const StateLook look { kReleaseText, kPullText, halfTurn(), ui::Transform3D::identity() };
    return look;
}

}  // namespace

std::shared_ptr<ZELRefreshTableHeaderView> ZELRefreshTableHeaderView::create(ui::Rect frame) {
    auto header = std::make_shared<ZELRefreshTableHeaderView>(frame, Private {});
    header->build();
    return header;
}

ZELRefreshTableHeaderView::ZELRefreshTableHeaderView(ui::Rect frame, Private) : ui::View(frame) {}

void ZELRefreshTableHeaderView::build() {
    const double w = frame().width(), h = frame().height();
    _lastUpdatedLabel = makeLabel(ui::Rect(0, h - 30, w, kLabelHeight), ui::Font::systemFontOfSize(12));
    addSubview(_lastUpdatedLabel);
    _statusLabel = makeLabel(ui::Rect(0, h - 48, w, kLabelHeight), ui::Font::boldSystemFontOfSize(13));
    addSubview(_statusLabel);
    _arrowImage = makeArrowLayer(ui::Rect(25, h - 65, 30, 55));
    layer().addSublayer(_arrowImage);
    _activityView = makeSpinner(ui::Rect(25, h - 38, 20, 20));
    addSubview(_activityView);
    isLoading = false;
    // Needs the labels, arrow and spinner built above, as it writes to them. No delegate is set
    // yet, so there is no date and the status label moves from h - 48 down to h - 38.
    setState(PullViewStateNormal);
    setBackgroundColor(std::nullopt, std::nullopt, nullptr);
}

void ZELRefreshTableHeaderView::refreshLastUpdatedDate() {
    std::optional<fnd::Date> date;
    if (auto delegate = this->delegate())
        date = delegate->zelRefreshTableHeaderDataSourceLastUpdated(*this);
    if (date)
        _lastUpdatedLabel->setText(relativeText(*date));
    else
        _lastUpdatedLabel->setText(std::nullopt);
    const double w = frame().width(), h = frame().height();
    const double above = _lastUpdatedLabel->hasText() ? kStatusAboveDate : kStatusWithoutDate;
    _statusLabel->setFrame(ui::Rect(0, h - kDateLineFromBottom - above, w, kLabelHeight));
}

void ZELRefreshTableHeaderView::setState(PullViewState state) {
    // _state changes last: applyState needs the old value to decide on the animated turn, and a
    // delegate asked for the date still sees the old state.
    applyState(state, _state, stateLook(), *_statusLabel, *_arrowImage, *_activityView);
    if (state == PullViewStateNormal)
        refreshLastUpdatedDate();
    _state = state;
}

void ZELRefreshTableHeaderView::setBackgroundColor(std::optional<ui::Color> backgroundColor,
                                                   std::optional<ui::Color> textColor,
                                                   const std::shared_ptr<ui::Image>& arrowImage) {
    setBackgroundColor(backgroundColor.value_or(defaultBackgroundColor()));
    const ui::Color text = textColor.value_or(defaultTextColor());
    applyTextColor(*_lastUpdatedLabel, text);
    applyTextColor(*_statusLabel, text);
    _arrowImage->setContents(arrowImageOrDefault(arrowImage));
}

void ZELRefreshTableHeaderView::zelRefreshScrollViewDidScroll(ui::ScrollView& scrollView) {
    const double y = scrollView.contentOffset().y;
    if (_state == PullViewStateLoading) {
        // The inset follows the pull within 0 to 60: a y of -30 gives 30, -100 gives 60, and 10
        // gives 0.
        setTopInset(scrollView, std::min(std::max(-y, 0.0), kLoadingInset));
        return;
    }
    if (!scrollView.isDragging())
        return;
    if (auto next = stateWhileDragging(_state, y, isLoading))
        setState(*next);
    if (scrollView.contentInset().top != 0)
        setTopInset(scrollView, 0);
}

void ZELRefreshTableHeaderView::startAnimatingWithScrollView(ui::ScrollView& scrollView) {
    isLoading = true;
    setState(PullViewStateLoading);
    setTopInset(scrollView, kLoadingInset, kOpenInsetDuration);
    const ui::Point offset = scrollView.contentOffset();
    // With the list resting at the top the header is out of sight, so the list is scrolled to
    // reveal it. After a drag the offset is already past the top and is left alone.
    if (offset.y == 0)
        scrollView.setContentOffset({ offset.x, -kTriggerDistance }, true);
}

void ZELRefreshTableHeaderView::zelRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView) {
    if (scrollView.contentOffset().y > -kTriggerDistance || isLoading)
        return;
    if (auto delegate = this->delegate())
        delegate->zelRefreshTableHeaderDidTriggerRefresh(*this);
    startAnimatingWithScrollView(scrollView);
}

void ZELRefreshTableHeaderView::zelRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView) {
    isLoading = false;
    setTopInset(scrollView, 0, kCloseInsetDuration);
    setState(PullViewStateNormal);
}

void ZELRefreshTableHeaderView::zelRefreshScrollViewWillBeginDragging(ui::ScrollView&) { refreshLastUpdatedDate(); }
