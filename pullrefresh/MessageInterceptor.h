#pragma once

#include <memory>
#include <optional>

#include "platform/ui/TableViewDelegate.h"

// Sits in a PullTableView's delegate slot between the table and two targets, holding neither:
// the middle man (the list) takes the drag callbacks it handles itself (did-scroll,
// will-begin-dragging, did-end-dragging); the receiver (the owner's delegate) takes every other
// call, its answers passed back unchanged. Without a middle man the drag callbacks go to the
// receiver; without a receiver the other calls answer "not implemented".
class MessageInterceptor : public ui::TableViewDelegate {
public:
    std::shared_ptr<ui::TableViewDelegate> receiver() const { return _receiver.lock(); }
    void setReceiver(const std::shared_ptr<ui::TableViewDelegate>& receiver) { _receiver = receiver; }
    std::shared_ptr<ui::ScrollViewDelegate> middleMan() const { return _middleMan.lock(); }
    void setMiddleMan(const std::shared_ptr<ui::ScrollViewDelegate>& middleMan) { _middleMan = middleMan; }

    // --- To the middle man ---
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

    // --- To the receiver ---
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void scrollViewDidZoom(ui::ScrollView& scrollView) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void willDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::shared_ptr<ui::View> viewForFooterInSection(ui::TableView& tableView, long section) override;
    std::optional<double> heightForFooterInSection(ui::TableView& tableView, long section) override;

private:
    // The middle man for the drag callbacks, else the receiver.
    std::shared_ptr<ui::ScrollViewDelegate> dragTarget() const;

    std::weak_ptr<ui::TableViewDelegate> _receiver;
    std::weak_ptr<ui::ScrollViewDelegate> _middleMan;
};
