#pragma once

#include <memory>

#include "platform/ui/IndexPath.h"

namespace ui {

class TableView;
class TableViewCell;

// Where a table's rows come from. Held weakly by the table.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    // Optional: one section unless answered otherwise.
    virtual long numberOfSectionsInTableView(TableView&) { return 1; }
    virtual long numberOfRowsInSection(TableView& tableView, long section) = 0;
    // Usually a cell from tableView.dequeueReusableCellWithIdentifier, filled for the row. A null
    // cell is a programming error: the table logs it once and shows an empty row.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
};

}  // namespace ui
