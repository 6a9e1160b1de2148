/*
 * Turns the answers of a data source and delegate into running row offsets, and keeps cells only
 * for the rows near the bounds. Setters mark the data stale; the next layout, or reloadData at
 * once, runs loadData, which rebuilds the offsets and sections that the geometry lookups and the
 * layout then read. Each layout pass first returns cells that left the range to the reuse pool,
 * then asks for cells for the rows that entered it. Data source and delegate are called in the
 * middle of this, so the flags for a running layout and a wanted reload hold back nested work
 * until the pass is over. Taps are traced from the hit view up to a held cell, and from its
 * position back to a row.
 */
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Control.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"

namespace ui {

// A tap that remembers where its finger came down: the hit view, and whether the table was
// still moving then (a touch that stops a scroll selects nothing).
class RowTapGestureRecognizer : public TapGestureRecognizer {
public:
    // Null when no touch was recorded or the view has gone since, in which case the tap selects
    // nothing.
    std::shared_ptr<View> hitView() const { return _hitView.lock(); }
    bool beganWhileScrolling() const { return _beganWhileScrolling; }

protected:
    void touchesBegan(const TouchSet& touches) override {
        // True only while the touches that just began are all the recognizer counts. A second
        // finger landing later makes the count 2 against 1 new touch, so the first finger's record
        // stays.
        if (numberOfTouches() == touches.size() && !touches.empty()) {
            _hitView = touches.front()->view();
            auto table = std::dynamic_pointer_cast<ScrollView>(view());
            _beganWhileScrolling = table && (table->isDecelerating() || table->isDragging());
        }
        // Comes after the record is taken, so whatever the base class sets off already finds the
        // hit view and the scrolling flag of this touch.
        TapGestureRecognizer::touchesBegan(touches);
    }

private:
    std::weak_ptr<View> _hitView;
    bool _beganWhileScrolling { false };
};

namespace {

// Heights from a delegate: negative or not finite counts as nothing.
double sanitizedHeight(double height) { return std::isfinite(height) && height > 0 ? height : 0; }

}  // namespace

TableView::TableView(Rect frame) : TableView(frame, TableViewStyle::Plain) {}

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), _style(style) {
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

// --- Data source and delegate ---

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource) {
    _dataSource = dataSource;
    // Nothing is asked here: setting data source and delegate one after the other costs a single
    // load, at the next layout.
    markDataStale();
}

std::shared_ptr<TableViewDelegate> TableView::tableDelegate() const {
    // The slot may hold a plain scroll view delegate; the cast then gives nullptr and the table
    // falls back to its own heights, with no footers.
    return std::dynamic_pointer_cast<TableViewDelegate>(delegate());
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
    ScrollView::setDelegate(std::static_pointer_cast<ScrollViewDelegate>(delegate));
    markDataStale();
}

void TableView::markDataStale() {
    _dataStale = true;
    setNeedsLayout();
}

// --- Data ---

void TableView::reloadData() {
    // Loading now would replace the offsets and cells that the running layout is still working
    // through.
    if (_layingOut) {
        // Asked from a data-source or delegate call during layout: done once that layout ends.
        _reloadWanted = true;
        return;
    }
    // Loaded directly instead of marked stale, so the content size is right before the layout
    // starts.
    loadData();
    setNeedsLayout();
    layoutIfNeeded();
}

void TableView::loadData() {
    // Cleared before any question is asked, so a callback that changes a row height or the data
    // source marks the data stale again and gets another load.
    _dataStale = false;
    // Cells go to the pool while the old rows still exist, ready to be dequeued for the new ones.
    discardCells();
    // The cells are not told: makeCell compares the flag of a reused cell with the selection and
    // corrects it.
    if (_selectedRow)
        _selectedRow.reset();
    // A footer that was meanwhile moved to another parent is left where it is.
    for (auto& section : _sections)
        if (section.footerView && section.footerView->superview().get() == this)
            section.footerView->removeFromSuperview();
    _sections.clear();
    _rowTops.clear();
    _rowBottoms.clear();
    double y = 0;
    if (auto source = dataSource()) {
        auto delegate = tableDelegate();
        // A negative count is taken as no sections; loadSection does the same for rows.
        const long sections = std::max(0L, source->numberOfSectionsInTableView(*this));
        for (long section = 0; section < sections; ++section)
            loadSection(*source, delegate.get(), section, y);
    }
    // Includes the section footers but not the table footer view, which starts at this offset.
    _sectionsHeight = y;
    updateContentSize();
}

// `y` is the running offset, passed from section to section. Starting at 0, two rows of 44 and a
// footer of 22 give tops 0 and 44, bottoms 44 and 88, a footer top of 88, and leave y at 110.
void TableView::loadSection(TableViewDataSource& dataSource, TableViewDelegate* delegate, long section, double& y) {
    Section entry;
    // Rows are numbered through all sections: after a section of 3 rows, the next one has firstRow
    // 3.
    entry.firstRow = static_cast<long>(_rowTops.size());
    entry.rowCount = std::max(0L, dataSource.numberOfRowsInSection(*this, section));
    for (long row = 0; row < entry.rowCount; ++row) {
        std::optional<double> height;
        if (delegate)
            height = delegate->heightForRowAtIndexPath(*this, IndexPath::forRow(row, section));
        _rowTops.push_back(y);
        // The row height of the table fills in only when the delegate gives no answer; a negative
        // or NaN answer becomes 0. As no height is below 0, the offsets never decrease, which the
        // binary searches rely on.
        y += sanitizedHeight(height.value_or(_rowHeight));
        _rowBottoms.push_back(y);
    }
    if (delegate) {
        entry.footerView = delegate->viewForFooterInSection(*this, section);
        auto height = delegate->heightForFooterInSection(*this, section);
        // With no height given, a footer view gets the default height and a missing view gets 0. A
        // height without a view leaves an empty gap.
        entry.footerHeight = sanitizedHeight(height.value_or(entry.footerView ? _sectionFooterHeight : 0));
    }
    entry.footerTop = y;
    y += entry.footerHeight;
    _sections.push_back(std::move(entry));
}

void TableView::updateContentSize() {
    const double footer = _tableFooterView ? _tableFooterView->frame().height() : 0;
    setContentSize({ bounds().width(), _sectionsHeight + footer });
}

long TableView::numberOfRowsInSection(long section) const {
    // An unknown section counts as empty, which lets rowForIndexPath reject a bad section before
    // it indexes with it.
    if (section < 0 || section >= numberOfSections())
        return 0;
    return _sections[static_cast<std::size_t>(section)].rowCount;
}

// --- Geometry ---

void TableView::setRowHeight(double height) {
    _rowHeight = sanitizedHeight(height);
    // The offsets were built with the old height. The reload this causes asks for all data again
    // and also clears the selection.
    markDataStale();
}

void TableView::setSectionFooterHeight(double height) {
    _sectionFooterHeight = sanitizedHeight(height);
    markDataStale();
}

// No range check: `row` must be a valid index into the offsets.
Rect TableView::rowRect(long row) const {
    const auto i = static_cast<std::size_t>(row);
    return Rect(0, _rowTops[i], bounds().width(), _rowBottoms[i] - _rowTops[i]);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
    auto row = rowForIndexPath(indexPath);
    return row ? rowRect(*row) : Rect();
}

Rect TableView::rectForFooterInSection(long section) const {
    if (section < 0 || section >= numberOfSections())
        return Rect();
    const auto& entry = _sections[static_cast<std::size_t>(section)];
    return Rect(0, entry.footerTop, bounds().width(), entry.footerHeight);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    auto rows = rowsIntersecting(point.y, point.y);
    // A point in a footer gets the next row from the search, so the rectangle has to confirm it.
    // With rows ending at 44 and 88, a footer to 110 and a row from there, y = 95 finds the third
    // row, which does not contain it.
    if (rows.first >= static_cast<long>(_rowTops.size()) || !rowRect(rows.first).contains(point))
        return std::nullopt;
    return indexPathForRow(rows.first);
}

// Rows whose span meets [top, bottom); a point (top == bottom) finds the row holding it.
TableView::RowRange TableView::rowsIntersecting(double top, double bottom) const {
    // The first row that ends below `top`. For rows of 44, top 50 and bottom 130: bottoms 44, 88,
    // 132 give first 1, and tops 0, 44, 88, 132 give end 3, so rows 1 and 2.
    const auto first = std::upper_bound(_rowBottoms.begin(), _rowBottoms.end(), top) - _rowBottoms.begin();
    auto end = std::lower_bound(_rowTops.begin(), _rowTops.end(), bottom) - _rowTops.begin();
    // A point exactly on a row's top would give an empty range: at y = 44 both searches return 1.
    // The row is added here.
    if (top == bottom && first < static_cast<long>(_rowTops.size()) && _rowTops[first] <= top)
        end = first + 1;
    // A row of height 0 lying exactly at the point can put `end` before `first`; this makes the
    // range empty instead of reversed.
    return { first, std::max(first, static_cast<long>(end)) };
}

// The rows in view, plus one on each side.
TableView::RowRange TableView::rowsToHold() const {
    const Rect visible = bounds();
    // The empty range makes the layout discard the cells it holds.
    if (visible.height() <= 0 || _rowTops.empty())
        return {};
    auto rows = rowsIntersecting(visible.minY(), visible.maxY());
    const long count = static_cast<long>(_rowTops.size());
    // Scrolled past the last of 10 rows, the search gives { 10, 10 } and this gives { 9, 10 }, so
    // the last row keeps its cell.
    return { std::max(0L, rows.first - 1), std::min(count, rows.end + 1) };
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    // With no height, top equals bottom and the search would treat it as a point and report a row.
    if (bounds().height() <= 0)
        return paths;
    auto rows = rowsIntersecting(bounds().minY(), bounds().maxY());
    for (long row = rows.first; row < rows.end; ++row)
        paths.push_back(indexPathForRow(row));
    return paths;
}

IndexPath TableView::indexPathForRow(long row) const {
    // Finds the first section starting after the row and steps back one. Sections of 3, 0 and 2
    // rows start at 0, 3 and 3, so row 3 becomes row 0 of section 2: the empty section is passed
    // over. The row must exist.
    auto section = std::upper_bound(_sections.begin(), _sections.end(), row,
                                    [](long r, const Section& s) { return r < s.firstRow; });
    const auto index = section - _sections.begin() - 1;
    return IndexPath::forRow(row - _sections[static_cast<std::size_t>(index)].firstRow, index);
}

// The inverse of indexPathForRow, and the check for paths from callers: a path outside the loaded
// data gives nothing.
std::optional<long> TableView::rowForIndexPath(const IndexPath& indexPath) const {
    if (indexPath.row < 0 || indexPath.row >= numberOfRowsInSection(indexPath.section))
        return std::nullopt;
    return _sections[static_cast<std::size_t>(indexPath.section)].firstRow + indexPath.row;
}

// --- Cells ---

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
    auto row = rowForIndexPath(indexPath);
    // A valid row outside the held range has no cell here, even if it was shown a moment ago.
    if (!row || *row < _cellsFirstRow || *row >= _cellsFirstRow + static_cast<long>(_cells.size()))
        return nullptr;
    return _cells[static_cast<std::size_t>(*row - _cellsFirstRow)];
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& path : indexPathsForVisibleRows())
        if (auto cell = cellForRowAtIndexPath(path))
            cells.push_back(cell);
    return cells;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    // Pooled cells come first; the interface file is loaded only when none is waiting. A pooled
    // cell still has its earlier content, so the data source has to fill it again.
    auto pooled = _reusePool.find(identifier);
    if (pooled != _reusePool.end() && !pooled->second.empty()) {
        auto cell = std::move(pooled->second.back());
        pooled->second.pop_back();
        return cell;
    }
    auto registered = _registeredNibs.find(identifier);
    if (registered == _registeredNibs.end())
        return nullptr;
    std::shared_ptr<TableViewCell> cell;
    for (const auto& object : Nib::load(registered->second, nullptr))
        if ((cell = std::dynamic_pointer_cast<TableViewCell>(object)))
            break;
    if (!cell) {
        // A broken file must not take the row down with it: an empty cell stands in.
        fnd::logAlways("table view: interface file " + registered->second + " gave no table cell");
        cell = View::create<TableViewCell>();
    }
    // Replaces an identifier set in the file, so that enqueue later files the cell under the key
    // it is asked for with.
    cell->setReuseIdentifier(identifier);
    return cell;
}

void TableView::registerNib(const std::string& nibName, const std::string& identifier) {
    // The table classes have to be known before an interface file that uses them is loaded.
    registerTableViewClasses();
    _registeredNibs[identifier] = nibName;
}

std::shared_ptr<View> TableView::footerViewForSection(long section) const {
    if (section < 0 || section >= numberOfSections())
        return nullptr;
    return _sections[static_cast<std::size_t>(section)].footerView;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    if (cell->superview().get() == this)
        cell->removeFromSuperview();
    // The pool goes by the identifier the cell has now; without one, the table lets go of its
    // reference.
    if (!cell->reuseIdentifier().empty())
        _reusePool[cell->reuseIdentifier()].push_back(cell);
}

void TableView::discardCells() {
    // Taken out of the member first, so code that runs while the cells are removed sees a table
    // without cells.
    auto cells = std::move(_cells);
    _cells.clear();
    _cellsFirstRow = 0;
    for (const auto& cell : cells)
        enqueue(cell);
}

// --- Layout ---

void TableView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    if (needsLayout())
        layoutIfNeeded();
}

void TableView::setBounds(const Rect& newBounds) {
    const Size oldSize = bounds().size;
    ScrollView::setBounds(newBounds);
    // Scrolling moves only the origin and must not force a layout here; a new size is laid out at
    // once. The old size has to be read before the base class changes it.
    if (!(oldSize == bounds().size))
        layoutIfNeeded();
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // A nested pass would change the cells under the running one, so it only asks for another
    // layout.
    if (_layingOut) {
        setNeedsLayout();
        return;
    }
    _layingOut = true;
    // Has to come before the rows are laid out, since they are placed from the offsets it builds.
    if (_dataStale)
        loadData();
    layoutRows();
    layoutFooters();
    _layingOut = false;
    // Handled after `_layingOut` is cleared, or reloadData would only put it off again. The
    // request is cleared first because reloadData lays out again, and addCellsFor makes no cells
    // while it is set.
    if (_reloadWanted) {
        _reloadWanted = false;
        reloadData();
    }
}

void TableView::layoutRows() {
    // The stored width starts at -1, so the first layout takes this branch. Heights are not asked
    // again: a new width changes the cell frames and content size, not the offsets.
    if (bounds().width() != _laidOutWidth) {
        _laidOutWidth = bounds().width();
        resizeCellsToWidth();
        updateContentSize();
    }
    const RowRange keep = rowsToHold();
    // Released before new ones are added, so a cell scrolled out at one end can be dequeued for a
    // row coming in at the other.
    releaseCellsOutside(keep);
    addCellsFor(keep);
}

void TableView::resizeCellsToWidth() {
    for (std::size_t i = 0; i < _cells.size(); ++i)
        _cells[i]->setFrame(rowRect(_cellsFirstRow + static_cast<long>(i)));
}

void TableView::releaseCellsOutside(RowRange keep) {
    const RowRange held { _cellsFirstRow, _cellsFirstRow + static_cast<long>(_cells.size()) };
    // The overlap of held and wanted rows. Held [0, 10) and keep [3, 13) leave [3, 10): rows 0 to
    // 2 go to the pool and `_cellsFirstRow` becomes 3.
    const long first = std::max(held.first, keep.first), end = std::min(held.end, keep.end);
    if (first >= end) {
        discardCells();
        return;
    }
    std::vector<std::shared_ptr<TableViewCell>> kept(_cells.begin() + (first - held.first),
                                                     _cells.begin() + (end - held.first));
    for (long row = held.first; row < held.end; ++row)
        if (row < first || row >= end)
            enqueue(_cells[static_cast<std::size_t>(row - held.first)]);
    _cells = std::move(kept);
    _cellsFirstRow = first;
}

// Held cells cover a part of `rows` (or none); the rest get new cells, placed before they show.
void TableView::addCellsFor(RowRange rows) {
    // With nothing held, the range starts at the first wanted row: the first loop has nothing to
    // do and the second makes every cell.
    if (_cells.empty())
        _cellsFirstRow = rows.first;
    const long heldEnd = _cellsFirstRow + static_cast<long>(_cells.size());
    // Kept apart until both loops are done: `_cellsFirstRow` plus position must stay the right row
    // while data source and delegate are called. Held [3, 10) and wanted [1, 13) collect rows 1
    // and 2 here and append 10 to 12.
    std::vector<std::shared_ptr<TableViewCell>> before;
    // A reload asked for meanwhile throws these cells out: no more rows of the old data.
    for (long row = rows.first; row < _cellsFirstRow && !_reloadWanted; ++row)
        before.push_back(makeCell(row));
    for (long row = heldEnd; row < rows.end && !_reloadWanted; ++row)
        _cells.push_back(makeCell(row));
    if (!before.empty()) {
        _cells.insert(_cells.begin(), before.begin(), before.end());
        _cellsFirstRow = rows.first;
    }
}

std::shared_ptr<TableViewCell> TableView::makeCell(long row) {
    const IndexPath path = indexPathForRow(row);
    std::shared_ptr<TableViewCell> cell;
    if (auto source = dataSource())
        cell = source->cellForRowAtIndexPath(*this, path);
    // A cell already in the table belongs to another row; using it again would pull it away from
    // there, so this row gets an empty one.
    if (!cell || cell->superview().get() == this) {
        if (!_loggedNullCell) {
            fnd::logAlways("table view: the data source gave no cell for a row; it shows empty");
            // Logged once per table, since the same mistake would come back with each row scrolled
            // in.
            _loggedNullCell = true;
        }
        cell = View::create<TableViewCell>();
    }
    cell->setFrame(rowRect(row));
    const bool selected = _selectedRow == path;
    // A reused cell may still carry the flag of its earlier row. Set without animation, as the
    // cell is not in the table yet.
    if (cell->isSelected() != selected)
        cell->setSelected(selected, false);
    // Called after frame and selection are set and before the cell is inserted, so the delegate
    // can adjust a finished cell and has the last word.
    if (auto delegate = tableDelegate())
        delegate->willDisplayCell(*this, *cell, path);
    placeInTable(cell);
    return cell;
}

void TableView::layoutFooters() {
    // Footers are placed for all sections, in view or not; unlike cells they are not pooled.
    for (std::size_t section = 0; section < _sections.size(); ++section) {
        const auto& footer = _sections[section].footerView;
        if (!footer)
            continue;
        footer->setFrame(rectForFooterInSection(static_cast<long>(section)));
        placeInTable(footer);
    }
    if (_tableFooterView) {
        _tableFooterView->setFrame(
            Rect(0, _sectionsHeight, bounds().width(), _tableFooterView->frame().height()));
        placeInTable(_tableFooterView);
    }
}

// Beneath the views others added, so a pull header stays on top and where it was put.
void TableView::placeInTable(const std::shared_ptr<View>& view) {
    // A view already in the table keeps its place in the stacking order, so repeated layouts do
    // not reshuffle it.
    if (view->superview().get() != this)
        insertSubviewAtIndex(view, 0);
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view) {
    if (view == _tableFooterView)
        return;
    // A view that has since gone to another parent is not pulled out of it.
    if (_tableFooterView && _tableFooterView->superview().get() == this)
        _tableFooterView->removeFromSuperview();
    _tableFooterView = view;
    updateContentSize();
    setNeedsLayout();
    layoutIfNeeded();
}

// --- Selection ---

// Installed once the table is owned and placed: recognizers keep a shared link to their view.
void TableView::didMoveToSuperview() {
    ScrollView::didMoveToSuperview();
    // Also called on removal, when there is no superview. The recognizer is made once and stays
    // when the table moves to another parent.
    if (!_tap && superview())
        installRowTap();
}

void TableView::installRowTap() {
    _tap = std::make_shared<RowTapGestureRecognizer>();
    // Controls inside cells still get their touches.
    _tap->setCancelsTouchesInView(false);
    // The table owns the recognizer and with it this closure; the weak link adds no ownership
    // cycle, and the closure does nothing once the table is gone.
    std::weak_ptr<View> weakSelf = sharedView();
    _tap->addTarget([weakSelf](GestureRecognizer& tap) {
        auto self = std::static_pointer_cast<TableView>(weakSelf.lock());
        if (self && tap.state() == GestureRecognizerState::Recognized)
            self->handleRowTap();
    });
    addGestureRecognizer(_tap);
}

void TableView::handleRowTap() {
    if (!_allowsSelection || _tap->beganWhileScrolling())
        return;
    auto row = heldRowContaining(_tap->hitView());
    if (!row)
        return;
    // A copy, so it stays valid for the delegate call whatever happens to the table's rows.
    const IndexPath path = indexPathForRow(*row);
    // The selection is in place before the delegate hears of it. Tapping the selected row again
    // changes nothing here, yet the delegate is still told.
    selectRowAtIndexPath(path, false);
    if (auto delegate = tableDelegate())
        delegate->didSelectRowAtIndexPath(*this, path);
}

// The row of the held cell that `view` lies in; nothing for views outside cells or inside a
// control of a cell (the control handles its own touches).
std::optional<long> TableView::heldRowContaining(std::shared_ptr<View> view) const {
    for (; view; view = view->superview()) {
        // Checked on every view on the way up, before the test for a direct child of the table, so
        // a label inside a button counts as the button.
        if (dynamic_cast<Control*>(view.get()))
            return std::nullopt;
        if (view->superview().get() == this)
            break;
    }
    if (!view)
        return std::nullopt;
    // Footers and pull headers are direct children too, but not held cells, so a tap on them ends
    // here.
    auto held = std::find(_cells.begin(), _cells.end(), view);
    if (held == _cells.end())
        return std::nullopt;
    return _cellsFirstRow + (held - _cells.begin());
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated) {
    // An unknown path leaves the present selection alone; only an empty one clears it.
    if (indexPath && !rowForIndexPath(*indexPath))
        return;
    if (indexPath == _selectedRow)
        return;
    // Only held cells are updated. A row without one gets the right state from makeCell when it
    // scrolls in. The delegate is not called from here.
    if (_selectedRow)
        if (auto cell = cellForRowAtIndexPath(*_selectedRow))
            cell->setSelected(false, animated);
    _selectedRow = indexPath;
    if (_selectedRow)
        if (auto cell = cellForRowAtIndexPath(*_selectedRow))
            cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
    if (_selectedRow == indexPath)
        selectRowAtIndexPath(std::nullopt, animated);
}

// --- Interface files ---

namespace {

using fnd::Json;

std::optional<double> heightValue(const Json& value) {
    auto number = value.numberValue();
    // Unlike sanitizedHeight, a negative number is refused instead of turned into 0; 0 itself is
    // accepted.
    return number && std::isfinite(*number) && *number >= 0 ? number : std::nullopt;
}

void registerCellProperties() {
    Nib::registerProperty<TableViewCell>("reuseIdentifier", &Json::stringValue, &TableViewCell::setReuseIdentifier);
    Nib::registerProperty<TableViewCell>("selectionStyle", [](const Json& json) {
        return Nib::namedValue<TableViewCellSelectionStyle>(
            json, { { "none", TableViewCellSelectionStyle::None }, { "default", TableViewCellSelectionStyle::Default } });
    }, &TableViewCell::setSelectionStyle);
    Nib::registerProperty<TableViewCell>("separatorInset", Nib::insetsValue, &TableViewCell::setSeparatorInset);
    Nib::registerProperty<TableViewCell>("layoutMargins", Nib::insetsValue, &TableViewCell::setLayoutMargins);
}

void registerTableProperties() {
    Nib::registerProperty<TableView>("rowHeight", heightValue, &TableView::setRowHeight);
    Nib::registerProperty<TableView>("sectionFooterHeight", heightValue, &TableView::setSectionFooterHeight);
    Nib::registerProperty<TableView>("separatorColor", [](const Json& json) {
        auto color = Nib::colorValue(json);
        // Two layers: the outer optional says whether the file's value could be read, the inner
        // one is what the setter takes. An unreadable color leaves the outer one empty, so it is
        // not mistaken for "no color".
        return color ? std::optional(std::optional(*color)) : std::nullopt;
    }, &TableView::setSeparatorColor);
    Nib::registerProperty<TableView>("separatorInset", Nib::insetsValue, &TableView::setSeparatorInset);
    Nib::registerProperty<TableView>("layoutMargins", Nib::insetsValue, &TableView::setLayoutMargins);
    Nib::registerProperty<TableView>("allowsSelection", &Json::boolValue, &TableView::setAllowsSelection);
}

}  // namespace

void registerTableViewClasses() {
    static std::once_flag once;
    // Threads arriving together wait until the first has registered everything, so no caller
    // returns with the work half done.
    std::call_once(once, [] {
        registerScrollViewClass();
        fnd::registerClass<TableView>("UITableView");
        fnd::registerClass<TableViewCell>("UITableViewCell");
        registerCellProperties();
        registerTableProperties();
    });
}

}  // namespace ui
