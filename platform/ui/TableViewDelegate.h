#pragma once

#include <memory>
#include <optional>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace ui {

class TableView;
class TableViewCell;
class View;

// A table's delegate sits in the scroll view's delegate slot, so it receives the scroll-view
// calls as well.
//
// Optional methods: a method "is implemented" when it answers a value (std::nullopt or nullptr
// means "not implemented"), and the table asks on every use rather than caching the answer. So
// a delegate that forwards to another object (a routing adapter) answers for whatever object
// it forwards to at that moment, and setting a delegate again makes the table ask again. The
// void methods do nothing by default, which is what not implementing them means.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // Not implemented: the table's rowHeight (44 unless set).
    virtual std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    // Just before the cell for the row is placed in the table (its frame is already set).
    virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    // On a tap on the row; the row is already selected and stays so until another is selected.
    virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    // A view shown under the section's last row; nullptr for none.
    virtual std::shared_ptr<View> viewForFooterInSection(TableView&, long /*section*/) { return nullptr; }
    // Not implemented: the table's sectionFooterHeight when the section has a footer view, else 0.
    virtual std::optional<double> heightForFooterInSection(TableView&, long /*section*/) { return std::nullopt; }
};

}  // namespace ui
