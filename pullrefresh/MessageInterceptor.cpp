/*
 * Forwards each table callback to one of two weakly held targets, chosen by the kind of call. The
 * three drag callbacks go through dragTarget, while the others go straight to the receiver.
 * Targets are looked up anew on every call, so one that has been destroyed is skipped and a
 * replacement takes effect at the next callback.
 */
#include "pullrefresh/MessageInterceptor.h"

// Returns an owning pointer, so the chosen target stays alive until the forwarded call is over.
std::shared_ptr<ui::ScrollViewDelegate> MessageInterceptor::dragTarget() const {
    if (auto middleMan = this->middleMan())
        return middleMan;
    return receiver();
}

// Just one target hears this: with a middle man set, the receiver gets the event only if the
// middle man passes it on, as PullTableView does.
void MessageInterceptor::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (auto target = dragTarget())
        target->scrollViewDidScroll(scrollView);
}

void MessageInterceptor::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    if (auto target = dragTarget())
        target->scrollViewWillBeginDragging(scrollView);
}

void MessageInterceptor::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    if (auto target = dragTarget())
        target->scrollViewDidEndDragging(scrollView, willDecelerate);
}

// Goes past the middle man even when one is set, so the list's own drag handling sees no
// deceleration events.
void MessageInterceptor::scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) {
    if (auto target = receiver())
        target->scrollViewWillBeginDecelerating(scrollView);
}

void MessageInterceptor::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (auto target = receiver())
        target->scrollViewDidEndDecelerating(scrollView);
}

void MessageInterceptor::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) {
    if (auto target = receiver())
        target->scrollViewDidEndScrollingAnimation(scrollView);
}

std::shared_ptr<ui::View> MessageInterceptor::viewForZoomingInScrollView(ui::ScrollView& scrollView) {
    auto target = receiver();
    return target ? target->viewForZoomingInScrollView(scrollView) : nullptr;
}

void MessageInterceptor::scrollViewDidZoom(ui::ScrollView& scrollView) {
    if (auto target = receiver())
        target->scrollViewDidZoom(scrollView);
}

// An empty result looks the same to the table whether the receiver is gone or declined to give a
// height.
std::optional<double> MessageInterceptor::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                  const ui::IndexPath& indexPath) {
    auto target = receiver();
    return target ? target->heightForRowAtIndexPath(tableView, indexPath) : std::nullopt;
}

void MessageInterceptor::willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
                                         const ui::IndexPath& indexPath) {
    if (auto target = receiver())
        target->willDisplayCell(tableView, cell, indexPath);
}

void MessageInterceptor::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    if (auto target = receiver())
        target->didSelectRowAtIndexPath(tableView, indexPath);
}

std::shared_ptr<ui::View> MessageInterceptor::viewForFooterInSection(ui::TableView& tableView, long section) {
    auto target = receiver();
    return target ? target->viewForFooterInSection(tableView, section) : nullptr;
}

// Like the row height, an empty optional differs from 0, which would be a real answer.
std::optional<double> MessageInterceptor::heightForFooterInSection(ui::TableView& tableView, long section) {
    auto target = receiver();
    return target ? target->heightForFooterInSection(tableView, section) : std::nullopt;
}
