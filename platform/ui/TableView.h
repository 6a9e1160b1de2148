#pragma once

#include <concepts>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Color.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace ui {

enum class TableViewStyle { Plain, Grouped };

class RowTapGestureRecognizer;

// A vertical list of rows in sections, each row a cell from the data source.
//
// Layout: row positions are kept as cumulative offsets (sections follow each other, each
// section's rows then its footer, then the table footer view), so the rows in view are found by
// binary search. Only rows in view, plus one on each side, have cells, laid out at the full
// width. Cells and footer views go beneath every other subview, and views the table did not put
// there itself (a pull-to-refresh header and footer) are never moved.
//
// Data: the table asks its data source and delegate on reloadData, and on its first layout
// after a data source or delegate was set (so setting one again asks again).
//
// Reuse: a cell leaving the rows in view, or thrown out by reloadData, waits in a pool under its
// own reuse identifier (a cell without one is dropped) until the data source dequeues it.
//
// Selection: a tap whose hit view lies inside a cell (and not inside a control there) selects
// the row and tells the delegate; a drag never does; reloadData clears the selection.
class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kDefaultSectionFooterHeight = 22;

    explicit TableView(Rect frame = {});
    TableView(Rect frame, TableViewStyle style);
    ~TableView() override;

    std::string className() const override { return "UITableView"; }
    TableViewStyle style() const { return _style; }

    // --- Data source and delegate (held weakly; the delegate is the scroll view's delegate) ---
    std::shared_ptr<TableViewDataSource> dataSource() const { return _dataSource.lock(); }
    virtual void setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource);
    template <class T>
        requires std::derived_from<T, TableViewDataSource> && requires(T& t) { t.weak_from_this(); }
    void setDataSource(T& dataSource) {
        setDataSource(fnd::sharedInterface<TableViewDataSource>(dataSource));
    }
    // The delegate in the scroll view's slot, when it is a table delegate.
    std::shared_ptr<TableViewDelegate> tableDelegate() const;
    virtual void setDelegate(const std::shared_ptr<TableViewDelegate>& delegate);
    template <class T>
        requires std::derived_from<T, TableViewDelegate> && requires(T& t) { t.weak_from_this(); }
    void setDelegate(T& delegate) {
        setDelegate(fnd::sharedInterface<TableViewDelegate>(delegate));
    }

    // --- Data ---
    // Asks everything again, updates the content size at once and lays out the rows in view.
    virtual void reloadData();
    long numberOfSections() const { return static_cast<long>(_sections.size()); }
    long numberOfRowsInSection(long section) const;

    // --- Geometry, in content coordinates ---
    double rowHeight() const { return _rowHeight; }
    void setRowHeight(double height);
    double sectionFooterHeight() const { return _sectionFooterHeight; }
    void setSectionFooterHeight(double height);
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForFooterInSection(long section) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    // Rows that intersect the bounds, in order.
    std::vector<IndexPath> indexPathsForVisibleRows() const;

    // --- Cells ---
    // The cell the table holds for the row (rows in view and one on each side), or nullptr.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    // Cells of the rows that intersect the bounds, in row order.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    // Every cell the table holds, the extra row on each side included.
    std::size_t numberOfCellsInTable() const { return _cells.size(); }
    // A pooled cell, or one built from the interface file registered for the identifier (which
    // it is given), or nullptr when neither exists.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Cells for `identifier` come from the interface file `nibName` (its first table cell).
    void registerNib(const std::string& nibName, const std::string& identifier);
    // The footer view the delegate gave the section (kept until the next reload), or nullptr.
    std::shared_ptr<View> footerViewForSection(long section) const;

    // --- Selection ---
    std::optional<IndexPath> indexPathForSelectedRow() const { return _selectedRow; }
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    bool allowsSelection() const { return _allowsSelection; }
    void setAllowsSelection(bool allows) { _allowsSelection = allows; }

    // --- Appearance (drawn by the renderer) ---
    std::optional<Color> separatorColor() const { return _separatorColor; }
    void setSeparatorColor(std::optional<Color> color) { _separatorColor = color; }
    EdgeInsets separatorInset() const { return _separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset) { _separatorInset = inset; }
    EdgeInsets layoutMargins() const { return _layoutMargins; }
    void setLayoutMargins(const EdgeInsets& margins) { _layoutMargins = margins; }

    // Below the last section, as wide as the table, keeping its own height.
    std::shared_ptr<View> tableFooterView() const { return _tableFooterView; }
    void setTableFooterView(const std::shared_ptr<View>& view);

    // Rows are placed again when the width changes.
    void setFrame(const Rect& frame) override;
    void setBounds(const Rect& bounds) override;
    void layoutSubviews() override;

protected:
    void didMoveToSuperview() override;

private:
    struct Section {
        long firstRow { 0 };  // index into the row offsets
        long rowCount { 0 };
        double footerTop { 0 };
        double footerHeight { 0 };
        std::shared_ptr<View> footerView;
    };
    struct RowRange {
        long first { 0 };
        long end { 0 };
        bool contains(long row) const { return row >= first && row < end; }
    };

    void markDataStale();
    void loadData();
    void loadSection(TableViewDataSource& dataSource, TableViewDelegate* delegate, long section, double& y);
    void updateContentSize();
    void discardCells();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void layoutRows();
    void layoutFooters();
    RowRange rowsIntersecting(double top, double bottom) const;
    RowRange rowsToHold() const;
    void releaseCellsOutside(RowRange keep);
    void addCellsFor(RowRange rows);
    std::shared_ptr<TableViewCell> makeCell(long row);
    void resizeCellsToWidth();
    IndexPath indexPathForRow(long row) const;
    std::optional<long> rowForIndexPath(const IndexPath& indexPath) const;
    Rect rowRect(long row) const;
    void placeInTable(const std::shared_ptr<View>& view);
    void installRowTap();
    void handleRowTap();
    std::optional<long> heldRowContaining(std::shared_ptr<View> view) const;

    TableViewStyle _style { TableViewStyle::Plain };
    std::weak_ptr<TableViewDataSource> _dataSource;
    double _rowHeight { kDefaultRowHeight };
    double _sectionFooterHeight { kDefaultSectionFooterHeight };

    // Row r spans [_rowTops[r], _rowBottoms[r]) across all sections.
    std::vector<double> _rowTops;
    std::vector<double> _rowBottoms;
    std::vector<Section> _sections;
    double _sectionsHeight { 0 };
    bool _dataStale { true };

    // The cells held, for rows [_cellsFirstRow, _cellsFirstRow + _cells.size()).
    std::vector<std::shared_ptr<TableViewCell>> _cells;
    long _cellsFirstRow { 0 };
    double _laidOutWidth { -1 };
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> _reusePool;
    std::map<std::string, std::string> _registeredNibs;
    bool _loggedNullCell { false };
    bool _layingOut { false };
    bool _reloadWanted { false };

    std::optional<IndexPath> _selectedRow;
    bool _allowsSelection { true };
    std::shared_ptr<RowTapGestureRecognizer> _tap;

    std::optional<Color> _separatorColor { Color::rgb(200, 199, 204) };
    EdgeInsets _separatorInset { 0, 15, 0, 0 };
    EdgeInsets _layoutMargins { 0, 15, 0, 15 };
    std::shared_ptr<View> _tableFooterView;
};

// Registers "UITableView" and "UITableViewCell" and their interface-file properties; idempotent.
void registerTableViewClasses();

}  // namespace ui
