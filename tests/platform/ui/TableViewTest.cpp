/*
 * Checks a table view that turns the answers of a data source and delegate into row positions and
 * keeps cells just for the rows near the visible part. The fixture makes a 440-point table and one
 * object that plays both roles; a test sets that object's answers first and then calls connect(),
 * which links it and reloads. From there the tests scroll, tap, reload or resize and compare
 * frames, content size, the log of delegate calls and the count of cells created. That count shows
 * reuse: a cell is created by the source only when the table's pool had none to give.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"
#include "tests/support/TouchDriver.h"

namespace {

using ui::IndexPath;
using ui::Rect;
using ui::TableView;
using ui::TableViewCell;

// A cell with one label in its content view, as the screens' cells have.
class TitleCell : public TableViewCell {
public:
    using TableViewCell::TableViewCell;
    // The same string as in the registration below, the name by which interface files refer to
    // this class.
    std::string className() const override { return "TestTitleCell"; }

    // Accepts one outlet name. For any other it returns false without touching the label.
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override {
        return name == "titleLabel" && connectOutlet(titleLabel, object);
    }

    // A cell loaded from a file already has its label through the outlet and keeps it. A cell made
    // in code gets one on first use, so reusing the cell does not add a second label.
    std::shared_ptr<ui::Label> label() {
        if (!titleLabel) {
            titleLabel = ui::View::create<ui::Label>(Rect(10, 5, 200, 30));
            addSubview(titleLabel);
        }
        return titleLabel;
    }

    std::shared_ptr<ui::Label> titleLabel;
};

// Registration runs while the program's statics are initialised, before a test can load a file
// that names the class.
const bool kRegistered = fnd::registerClass<TitleCell>("TestTitleCell");

// Reads the field directly and not through label(), so looking at a cell does not create a label.
// A null cell, another kind of cell, a cell without a label and a label without text all give an
// empty string.
std::string text(const std::shared_ptr<TableViewCell>& cell) {
    auto titled = std::dynamic_pointer_cast<TitleCell>(cell);
    return titled && titled->titleLabel ? titled->titleLabel->text().value_or("") : "";
}

// Data source and delegate in one, as the screens are: rows per section, heights and reuse
// identifiers chosen per test, and a log of what the table asked and told.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate, public std::enable_shared_from_this<Rows> {
public:
    std::vector<long> rowsPerSection { 100 };
    // No value means the delegate does not answer, and the table then uses its own row height.
    std::function<std::optional<double>(const IndexPath&)> height = [](const IndexPath&) { return std::nullopt; };
    std::function<std::string(const IndexPath&)> identifier = [](const IndexPath&) { return "Cell"; };
    std::function<std::shared_ptr<ui::View>(long)> footerView = [](long) { return nullptr; };
    std::function<std::optional<double>(long)> footerHeight = [](long) { return std::nullopt; };
    // When false, the base class answers for the number of sections, as for a source that does not
    // override the method.
    bool implementsSections { true };
    std::optional<IndexPath> nullCellAt;

    int cellsCreated { 0 };
    std::vector<std::string> log;
    std::vector<IndexPath> selected;

    long numberOfSectionsInTableView(TableView& table) override {
        return implementsSections ? static_cast<long>(rowsPerSection.size())
                                  : ui::TableViewDataSource::numberOfSectionsInTableView(table);
    }
    long numberOfRowsInSection(TableView&, long section) override {
        // The section is not checked here: the table must ask only for sections it was told about.
        return rowsPerSection[static_cast<std::size_t>(section)];
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        // An empty optional equals no path, so without a chosen row this does not return null.
        if (nullCellAt == path)
            return nullptr;
        const std::string id = identifier(path);
        // The pool is asked first. A new cell gets the same identifier, which is what lets the
        // table give it back for a later row of that kind.
        auto cell = table.dequeueReusableCellWithIdentifier(id);
        if (!cell) {
            ++cellsCreated;
            cell = ui::View::create<TitleCell>(id);
        }
        // The text is set for reused cells too; otherwise they would still show the row they had
        // before.
        if (auto titled = std::dynamic_pointer_cast<TitleCell>(cell))
            titled->label()->setText(name(path));
        return cell;
    }

    std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& path) override { return height(path); }
    void willDisplayCell(TableView& table, TableViewCell& cell, const IndexPath& path) override {
        // Whether the cell has a superview and a width is noted at the moment of the call, since
        // both may change right afterwards. The entry is written before the hook runs, so it comes
        // ahead of anything the hook causes.
        log.push_back("display " + name(path) + (cell.superview() ? " placed" : " unplaced") +
                      (cell.frame().width() > 0 ? " framed" : " unframed"));
        onDisplay(table);
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selected.push_back(path); }
    std::function<void(TableView&)> onDisplay = [](TableView&) {};
    std::shared_ptr<ui::View> viewForFooterInSection(TableView&, long section) override { return footerView(section); }
    std::optional<double> heightForFooterInSection(TableView&, long section) override { return footerHeight(section); }
    void scrollViewDidScroll(ui::ScrollView& view) override {
        // The conversion to int cuts off fractions, so 10.7 is logged as 10.
        log.push_back("did-scroll " + std::to_string(static_cast<int>(view.contentOffset().y)));
    }

    static std::string name(const IndexPath& path) {
        return std::to_string(path.section) + "." + std::to_string(path.row);
    }
};

class TableViewTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // With rows of 44 points, 440 holds exactly ten. The row ranges in the tests follow from
        // this.
        table = ui::View::create<TableView>(Rect(0, 0, 320, 440));
        window().addSubview(table);
        rows = std::make_shared<Rows>();
    }

    // Called after a test has set up the rows: the reload asks for counts, heights and cells at
    // once, so later changes to the answers need a reload of their own.
    void connect() {
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
    }

    // Lists the rows of the first section that have a cell now, including those kept just outside
    // the view. A row without a cell gives null and is left out.
    std::vector<long> heldRows() const {
        std::vector<long> held;
        for (long row = 0; row < table->numberOfRowsInSection(0); ++row)
            if (table->cellForRowAtIndexPath(IndexPath::forRow(row, 0)))
                held.push_back(row);
        return held;
    }

    // The end is not included: range(0, 11) stands for rows 0 to 10.
    static std::vector<long> range(long first, long end) {
        std::vector<long> values;
        for (long v = first; v < end; ++v)
            values.push_back(v);
        return values;
    }

    std::shared_ptr<TableView> table;
    std::shared_ptr<Rows> rows;
};

TEST_F(TableViewTest, RowsSectionsAndHeightsMakeTheContentSize) {
    rows->rowsPerSection = { 3, 0, 2 };
    rows->height = [](const IndexPath& path) -> std::optional<double> {
        if (path.row == 1)
            return std::nullopt;  // falls back to the row height
        // Section 2, row 0 gives 10 * 3 + 0 = 30; section 0, row 2 gives 10 + 2 = 12.
        return 10.0 * (path.section + 1) + path.row;
    };
    // Section 1 has no rows, yet its footer still takes its 5 points.
    rows->footerHeight = [](long section) { return section == 1 ? std::optional(5.0) : std::nullopt; };
    connect();

    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    // A section beyond the last one has no rows; asking for it is allowed.
    EXPECT_EQ(table->numberOfRowsInSection(7), 0);
    // Section 0: 10, 44, 12; section 1: a 5-point footer; section 2: 30, 44.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 0)), Rect(0, 0, 320, 10));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(2, 0)), Rect(0, 54, 320, 12));
    EXPECT_EQ(table->rectForFooterInSection(1), Rect(0, 66, 320, 5));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 2)), Rect(0, 71, 320, 30));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(1, 2)), Rect(0, 101, 320, 44));
    // The rows and the footer add up: 10 + 44 + 12 + 5 + 30 + 44 = 145.
    EXPECT_EQ(table->contentSize(), ui::Size(320, 145));

    // The start of a row belongs to it and the end does not: y = 10 is already row 1, while y =
    // 145 and x = 320 lie just outside the table's content.
    struct Case {
        ui::Point point;
        std::optional<IndexPath> row;
    } cases[] = {
        { { 5, 0 }, IndexPath::forRow(0, 0) },   { { 5, 9.9 }, IndexPath::forRow(0, 0) },
        { { 5, 10 }, IndexPath::forRow(1, 0) },  { { 5, 68 }, std::nullopt },  // in the footer
        { { 5, 71 }, IndexPath::forRow(0, 2) },  { { 5, 144 }, IndexPath::forRow(1, 2) },
        { { 5, 145 }, std::nullopt },            { { 5, -1 }, std::nullopt },
        { { 320, 5 }, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(table->indexPathForRowAtPoint(c.point), c.row) << c.point;
}

TEST_F(TableViewTest, OneSectionAndTheDefaultRowHeightWhenNotAnswered) {
    rows->implementsSections = false;
    rows->rowsPerSection = { 5 };
    // No delegate is set, so nothing answers for the heights either and the default height applies
    // to all five rows.
    table->setDataSource(rows);
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->contentSize(), ui::Size(320, 5 * TableView::kDefaultRowHeight));
    EXPECT_TRUE(table->alwaysBounceVertical());
    EXPECT_EQ(table->style(), ui::TableViewStyle::Plain);
}

TEST_F(TableViewTest, OnlyRowsInViewAndOneOnEachSideHaveCells) {
    connect();  // 100 rows of 44 in a 440-point table: rows 0 to 9 show
    // Row 10 is the spare one below. At the top there is no row above to keep, so eleven are held
    // and not twelve.
    EXPECT_EQ(heldRows(), range(0, 11));
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 10u);
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(3, 0))->frame(), Rect(0, 132, 320, 44));

    table->setContentOffset({ 0, 450 });  // rows 10 (partly) to 20
    // The view covers 450 to 890. 450 / 44 is 10.2 and 890 / 44 is 20.2, so rows 10 to 20 show,
    // and one more on each side makes 9 to 21.
    EXPECT_EQ(heldRows(), range(9, 22));
    EXPECT_EQ(text(table->cellForRowAtIndexPath(IndexPath::forRow(21, 0))), "0.21");
    table->setContentOffset({ 0, 4400 - 440 });
    // At the end the view starts at 3960, the top of row 90. Row 89 is the spare one above and
    // nothing follows row 99.
    EXPECT_EQ(heldRows(), range(89, 100));
    EXPECT_EQ(table->numberOfCellsInTable(), 11u);
    // Cells are the only subviews the table adds beyond its footers.
    std::size_t cellsInTree = 0;
    // Counts the cells really in the view tree, so one that scrolled away but was left behind as a
    // subview would be found.
    for (const auto& subview : table->subviews())
        cellsInTree += std::dynamic_pointer_cast<TableViewCell>(subview) != nullptr;
    EXPECT_EQ(cellsInTree, 11u);
}

TEST_F(TableViewTest, ReusedCellsShowTheNewRowsValues) {
    connect();
    const int createdAtFirst = rows->cellsCreated;
    EXPECT_EQ(createdAtFirst, 11);
    auto first = table->cellForRowAtIndexPath(IndexPath::forRow(0, 0));

    // Rows 30 to 39 fill the view exactly, and with a spare on both sides twelve cells are held.
    table->setContentOffset({ 0, 44 * 30 });
    // Rows 29 to 40 are held now: one more cell than at the top, the rest from the pool.
    EXPECT_EQ(rows->cellsCreated, createdAtFirst + 1);
    bool firstReused = false;
    for (long row = 29; row <= 40; ++row) {
        auto cell = table->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
        ASSERT_TRUE(cell);
        EXPECT_EQ(text(cell), Rows::name(IndexPath::forRow(row, 0)));
        EXPECT_EQ(cell->frame(), Rect(0, 44.0 * row, 320, 44));
        // Which row gets the old first cell is left open; it just has to turn up among the twelve.
        firstReused = firstReused || cell == first;
    }
    EXPECT_TRUE(firstReused);
    // An identifier without a pool or a registered file gives null, which is the source's signal
    // to create a cell itself.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("NoSuchKind"), nullptr);
}

TEST_F(TableViewTest, CellsGoBackToThePoolOfTheirOwnIdentifierAndCellsWithoutOneAreDropped) {
    // Even rows get an empty identifier and so stand for cells that cannot be reused.
    rows->identifier = [](const IndexPath& path) { return path.row % 2 ? std::string("Odd") : std::string(); };
    connect();
    // Rows 0 to 10 are held at first: five odd ones and six even ones.
    EXPECT_EQ(rows->cellsCreated, 11);
    table->setContentOffset({ 0, 44 * 50 });
    // Rows 49 to 60: the five odd cells from the top were reused, one more odd and every even
    // row needed a new cell.
    EXPECT_EQ(rows->cellsCreated, 11 + 1 + 6);
    for (long row = 49; row <= 60; ++row)
        EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(row, 0))->reuseIdentifier(), row % 2 ? "Odd" : "");

    // A reload throws every held cell out: the odd ones wait in the pool.
    table->reloadData();
    // After the reload the six odd rows are served from the pool, while the six even ones are
    // created once more.
    EXPECT_EQ(rows->cellsCreated, 11 + 1 + 6 + 6);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier(""), nullptr);
}

TEST_F(TableViewTest, ReloadUpdatesTheContentSizeAtOnceAndAsksForTheRowsInView) {
    connect();
    rows->rowsPerSection = { 3 };
    // The table keeps its width of 320, and three rows of 50 make the new height of 150.
    rows->height = [](const IndexPath&) { return std::optional(50.0); };
    table->reloadData();
    EXPECT_EQ(table->contentSize(), ui::Size(320, 150));
    EXPECT_EQ(heldRows(), range(0, 3));
    EXPECT_EQ(text(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0))), "0.2");
    // No new cells: the three rows take theirs from the eleven that the reload put back into the
    // pool.
    EXPECT_EQ(rows->cellsCreated, 11);
}

TEST_F(TableViewTest, RegisteredFilesAlwaysGiveACellCarryingTheRegisteredIdentifier) {
    // Points the lookup of files by name to this test's own folder. Path and cache are shared
    // state, and both are reset at the end of the test.
    fnd::Bundle::setMainPath(std::filesystem::path(MARLUNE_SOURCE_DIR) / "tests/platform/ui");
    ui::Nib::clearCache();
    ui::registerTableViewClasses();

    // Loaded by name, a cell keeps the identifier its file stores.
    auto loaded = ui::Nib::load("TableTestCell", nullptr);
    ASSERT_EQ(loaded.size(), 1u);
    auto fromFile = std::dynamic_pointer_cast<TitleCell>(loaded[0]);
    ASSERT_TRUE(fromFile && fromFile->titleLabel);
    EXPECT_EQ(fromFile->reuseIdentifier(), "FromFile");
    EXPECT_EQ(fromFile->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    EXPECT_EQ(fromFile->separatorInset(), (ui::EdgeInsets { 0, 20, 0, 0 }));
    // The file's subviews are content.
    EXPECT_EQ(fromFile->titleLabel->superview(), fromFile->contentView());
    EXPECT_EQ(fromFile->contentView()->className(), "UITableViewCellContentView");
    EXPECT_EQ(fromFile->contentView()->frame(), Rect(0, 0, 320, 60));

    table->registerNib("TableTestCell", "Registered");
    auto first = table->dequeueReusableCellWithIdentifier("Registered");
    // Nothing was returned to the pool in between, so the second request has to build another cell
    // from the file instead of handing out the first again.
    auto second = table->dequeueReusableCellWithIdentifier("Registered");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    // The identifier given at registration replaces the "FromFile" stored in the file. With the
    // stored one, the cell would later go into the wrong pool.
    EXPECT_EQ(first->reuseIdentifier(), "Registered");
    EXPECT_EQ(text(first), "from the file");

    // Through the data source: cells come from the file, then from the pool.
    rows->identifier = [](const IndexPath&) { return "Registered"; };
    connect();
    // For a registered identifier the dequeue always delivered a cell, so the source never reached
    // its own creation branch.
    EXPECT_EQ(rows->cellsCreated, 0);
    table->setContentOffset({ 0, 44 * 40 });
    // The text is the row's and no longer "from the file", so the source filled the label the file
    // had connected.
    EXPECT_EQ(text(table->cellForRowAtIndexPath(IndexPath::forRow(45, 0))), "0.45");

    // A file that holds no cell still gives one, so the row shows empty.
    table->registerNib("TableTestNoCell", "Broken");
    // The table builds a plain cell here, so a source that counts on getting one for a registered
    // identifier does not receive null.
    auto standIn = table->dequeueReusableCellWithIdentifier("Broken");
    ASSERT_TRUE(standIn);
    EXPECT_EQ(standIn->reuseIdentifier(), "Broken");
    fnd::Bundle::setMainPath(std::nullopt);
    ui::Nib::clearCache();
}

TEST_F(TableViewTest, WillDisplayComesWithTheFrameSetJustBeforeTheCellIsPlaced) {
    rows->rowsPerSection = { 20 };
    connect();
    // Ten visible rows and one spare were announced. The first load reports no did-scroll, which
    // would have made the count larger.
    ASSERT_EQ(rows->log.size(), 11u);
    EXPECT_EQ(rows->log.front(), "display 0.0 unplaced framed");
    rows->log.clear();
    // Offset 88 is two rows down: rows 2 to 11 show and 12 is the spare one, so 11 and 12 are new.
    // Their cells are in place before did-scroll is reported, and a delegate can ask for them in
    // that call.
    table->setContentOffset({ 0, 88 });  // rows 11 and 12 join
    EXPECT_EQ(rows->log, (std::vector<std::string> { "display 0.11 unplaced framed", "display 0.12 unplaced framed",
                                                     "did-scroll 88" }));
}

TEST_F(TableViewTest, ATapSelectsTheRowUntilAnotherIsSelected) {
    connect();
    testsupport::TouchDriver touches(window());
    // y = 108 falls into row 2, which spans 88 to 132.
    touches.tap({ 100, 44 * 2 + 20 });
    EXPECT_EQ(rows->selected, (std::vector<IndexPath> { IndexPath::forRow(2, 0) }));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath::forRow(2, 0));
    // Kept to check later that this very cell loses its highlight when another row is chosen.
    auto second = table->cellForRowAtIndexPath(IndexPath::forRow(2, 0));
    EXPECT_TRUE(second->isSelected());
    EXPECT_TRUE(second->showsSelection());

    touches.wait(1);
    // y = 221 is one point below the top of row 5, which starts at 220.
    touches.tap({ 100, 44 * 5 + 1 });
    EXPECT_EQ(rows->selected.back(), IndexPath::forRow(5, 0));
    EXPECT_FALSE(second->isSelected());
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(5, 0))->isSelected());

    // The selection survives the cell leaving and coming back.
    table->setContentOffset({ 0, 44 * 40 });
    // Row 5 lost its cell while row 40 was on top, so the table has to remember the path and mark
    // whichever cell the row gets now.
    table->setContentOffset({ 0, 0 });
    EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath::forRow(5, 0))->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0))->isSelected());
}

TEST_F(TableViewTest, ADragNeverSelects) {
    connect();
    testsupport::TouchDriver touches(window());
    touches.drag({ 100, 300 }, { 100, 100 });
    // Lets the fling run out, so that the next touch begins on a list at rest.
    touches.wait(3);
    touches.drag({ 100, 100 }, { 100, 114 }, 2);  // hardly a scroll, too long for a tap
    touches.wait(1);
    EXPECT_TRUE(rows->selected.empty());
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, TapsOutsideCellsOrOnControlsInThemSelectNothing) {
    rows->rowsPerSection = { 3 };
    connect();
    // An extra view the table did not place, covering the first row.
    auto header = ui::View::create(Rect(0, 0, 320, 44));
    // Added after the cells and therefore above them: a touch at y = 20 meets this view although
    // row 0 lies beneath it.
    table->addSubview(header);
    auto button = ui::View::create<ui::Button>(Rect(0, 0, 40, 40));
    // The button sits at the top left of row 1, so in the table it covers y from 44 to 84.
    table->cellForRowAtIndexPath(IndexPath::forRow(1, 0))->contentView()->addSubview(button);
    bool pressed = false;
    button->addTarget([&](ui::Control&) { pressed = true; }, ui::ControlEventTouchUpInside);

    testsupport::TouchDriver touches(window());
    touches.tap({ 100, 20 });    // on the header
    touches.wait(1);
    touches.tap({ 100, 300 });   // below the rows
    touches.wait(1);
    touches.tap({ 20, 64 });     // on the button in row 1
    // Shows that the tap did arrive at the button; otherwise the empty selection below would prove
    // little.
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(rows->selected.empty());

    table->setAllowsSelection(false);
    touches.wait(1);
    // y = 100 lies in row 2, clear of header and button, so the switch above is what keeps it from
    // being selected.
    touches.tap({ 200, 100 });
    EXPECT_TRUE(rows->selected.empty());
}

TEST_F(TableViewTest, SectionFootersAndTheTableFooterViewFollowTheRows) {
    rows->rowsPerSection = { 2, 1 };
    // Made outside the source so that the test can compare the very same objects after the table
    // has placed them.
    std::vector<std::shared_ptr<ui::View>> footers = { ui::View::create(), ui::View::create() };
    rows->footerView = [&](long section) { return footers[static_cast<std::size_t>(section)]; };
    // Section 1 returns a footer view but no height, the combination checked further down.
    rows->footerHeight = [](long section) { return section == 0 ? std::optional(30.0) : std::nullopt; };
    auto tableFooter = ui::View::create(Rect(0, 0, 10, 40));
    table->setTableFooterView(tableFooter);
    connect();

    EXPECT_EQ(table->footerViewForSection(0), footers[0]);
    EXPECT_EQ(footers[0]->superview(), table);
    // Two rows of 44 put the first footer at 88. The width of 320 comes from the table.
    EXPECT_EQ(footers[0]->frame(), Rect(0, 88, 320, 30));
    // A footer view without a height gets the section footer height.
    EXPECT_EQ(footers[1]->frame(), Rect(0, 162, 320, TableView::kDefaultSectionFooterHeight));
    // The single row of section 1 spans 118 to 162 and its footer ends at 184. The table footer
    // view keeps its own height of 40, but its place and width are set by the table.
    EXPECT_EQ(tableFooter->frame(), Rect(0, 184, 320, 40));
    EXPECT_EQ(table->contentSize(), ui::Size(320, 224));

    // Reloaded without footers, the old ones leave; the table footer view stays below the rows.
    rows->footerView = [](long) { return nullptr; };
    rows->footerHeight = [](long) { return std::nullopt; };
    table->reloadData();
    EXPECT_EQ(footers[0]->superview(), nullptr);
    // Without section footers the three rows end at 3 * 44 = 132, and the view moves up to there.
    EXPECT_EQ(tableFooter->frame(), Rect(0, 132, 320, 40));
    table->setTableFooterView(nullptr);
    EXPECT_EQ(tableFooter->superview(), nullptr);
    // Removing the table footer view takes its 40 points out of the content size at once, without
    // a reload.
    EXPECT_EQ(table->contentSize(), ui::Size(320, 132));
}

TEST_F(TableViewTest, ExtraSubviewsStayWhereTheyArePut) {
    auto header = ui::View::create(Rect(0, -440, 320, 440));
    auto footer = ui::View::create(Rect(0, 440, 320, 440));
    table->addSubview(header);
    table->addSubview(footer);
    connect();
    // Scrolling, reloading and resizing each make the table place cells again, so each could
    // disturb views it does not own.
    table->setContentOffset({ 0, 44 * 20 });
    table->reloadData();
    table->setFrame(Rect(0, 0, 300, 400));
    EXPECT_EQ(header->frame(), Rect(0, -440, 320, 440));
    EXPECT_EQ(footer->frame(), Rect(0, 440, 320, 440));
    // Still on top of every cell, in the order they were added.
    const auto& subviews = table->subviews();
    // Needed before the index below, which would wrap around with fewer than two subviews.
    ASSERT_GE(subviews.size(), 2u);
    EXPECT_EQ(subviews[subviews.size() - 2], header);
    EXPECT_EQ(subviews.back(), footer);
}

TEST_F(TableViewTest, ANewWidthLaysTheCellsOutAgain) {
    connect();
    table->setFrame(Rect(0, 0, 200, 220));
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0))->frame(), Rect(0, 44, 200, 44));
    // At 220 points five rows show, and with the spare one below six cells remain of the eleven.
    EXPECT_EQ(table->numberOfCellsInTable(), 6u);
    // The row heights do not depend on the width here, so only the width of the content changes.
    EXPECT_EQ(table->contentSize(), ui::Size(200, 4400));
    auto cell = std::dynamic_pointer_cast<TitleCell>(table->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    EXPECT_EQ(cell->contentView()->frame(), Rect(0, 0, 200, 44));
}

// A routing object like the pull list's: answers for whatever receiver it holds now.
class Forwarder : public ui::TableViewDelegate, public std::enable_shared_from_this<Forwarder> {
public:
    // Held weakly, so the forwarder does not keep its receiver alive. With none set, or one that
    // is gone, the height goes unanswered and the table uses its default.
    std::weak_ptr<ui::TableViewDelegate> receiver;
    std::optional<double> heightForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto target = receiver.lock();
        return target ? target->heightForRowAtIndexPath(table, path) : std::nullopt;
    }
};

TEST_F(TableViewTest, SettingTheDelegateAgainAsksAgain) {
    auto forwarder = std::make_shared<Forwarder>();
    table->setDataSource(rows);
    table->setDelegate(forwarder);
    table->reloadData();
    // The receiver is still empty, so the row has the default height of 44.
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(1, 0)), Rect(0, 44, 320, 44));

    rows->height = [](const IndexPath&) { return std::optional(80.0); };
    forwarder->receiver = rows;
    // The table cannot notice a new receiver inside the same forwarder. Emptying the slot and
    // filling it again is what makes it ask for the heights anew.
    table->setDelegate(nullptr);
    table->setDelegate(forwarder);
    table->layoutIfNeeded();  // no reloadData: the table asks again by itself
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(1, 0)), Rect(0, 80, 320, 80));
    EXPECT_EQ(table->contentSize(), ui::Size(320, 8000));

    // The same slot carries the scroll-view calls.
    table->setDelegate(rows);
    // Cleared because linking and layout may already have written display entries.
    rows->log.clear();
    table->setContentOffset({ 0, 10 });
    ASSERT_FALSE(rows->log.empty());
    EXPECT_EQ(rows->log.back(), "did-scroll 10");
    EXPECT_EQ(table->tableDelegate(), rows);
}

// The screens hand themselves over by reference; the table must not keep them, nor call them once gone.
TEST_F(TableViewTest, ASourceAndDelegateHandedByReferenceAreNotKept) {
    rows->rowsPerSection = { 3 };
    table->setDataSource(*rows);
    table->setDelegate(*rows);
    table->reloadData();
    // The reference was turned back into the shared pointer that owns the object, so reading the
    // source gives the same owner.
    EXPECT_EQ(table->dataSource(), rows);
    EXPECT_EQ(table->tableDelegate(), rows);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);

    std::weak_ptr<Rows> page = rows;
    rows.reset();
    // The fixture held the last owning pointer. If the table had kept one from either call, the
    // object would still be alive here.
    EXPECT_TRUE(page.expired());
    EXPECT_EQ(table->delegate(), nullptr);
    table->setContentOffset({ 0, 10 });
    // With the source gone, a reload has nobody to ask and ends with no rows instead of the three
    // from before.
    table->reloadData();
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);

    // An object no shared_ptr owns gives no link at all.
    Rows unowned;
    table->setDataSource(unowned);
    EXPECT_EQ(table->dataSource(), nullptr);
}

TEST_F(TableViewTest, ANullCellShowsAnEmptyRow) {
    rows->rowsPerSection = { 3 };
    rows->nullCellAt = IndexPath::forRow(1, 0);
    connect();
    auto empty = table->cellForRowAtIndexPath(IndexPath::forRow(1, 0));
    // The table puts in a cell of its own for the null answer, so the row keeps its place and
    // height and row 2 stays where it belongs.
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->reuseIdentifier(), "");
    EXPECT_EQ(empty->frame(), Rect(0, 44, 320, 44));
    EXPECT_EQ(text(table->cellForRowAtIndexPath(IndexPath::forRow(2, 0))), "0.2");
    table->reloadData();  // the stand-in is dropped, not pooled
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier(""), nullptr);
}

TEST_F(TableViewTest, AReloadAskedForDuringLayoutRunsWhenThatLayoutEnds) {
    rows->rowsPerSection = { 30 };
    int reloads = 0;
    // Reloads on the first call only. Without the counter, each reload would display rows, call
    // this hook and ask for yet another reload.
    rows->onDisplay = [&](TableView& t) {
        if (reloads++ == 0) {
            // The new count is in place before the reload is requested, so the table finds it
            // whenever the reload actually runs.
            rows->rowsPerSection = { 4 };
            t.reloadData();
        }
    };
    connect();
    // No row of the old data is asked for once the reload is wanted.
    EXPECT_EQ(rows->log.size(), 1u + 4u);
    EXPECT_EQ(table->contentSize().height, 4 * 44);
    EXPECT_EQ(heldRows(), range(0, 4));
    EXPECT_EQ(text(table->cellForRowAtIndexPath(IndexPath::forRow(3, 0))), "0.3");
}

TEST_F(TableViewTest, ScrollingVariableRowsCreatesNoMoreCellsThanThePeakInView) {
    rows->rowsPerSection = { 1000 };
    // Heights run from 44 to at most 123 in a scattered order: row 1 has 44 + 37 = 81, row 2 has
    // 118, and row 3 has 44 + 31 = 75 after the remainder wraps.
    rows->height = [](const IndexPath& path) { return std::optional(44.0 + (path.row * 37) % 80); };
    connect();
    std::size_t mostVisible = 0;
    const double end = table->contentSize().height - table->bounds().height();
    // Steps of 16 are smaller than the lowest row, so no row is skipped and the cells are swapped
    // a few at a time, as in real scrolling.
    for (double y = 0; y <= end; y += 16) {
        table->setContentOffset({ 0, y });
        mostVisible = std::max(mostVisible, table->indexPathsForVisibleRows().size());
    }
    // Confirms that the walk reached the end: the last row has a cell, and it closes exactly with
    // the content.
    EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath::forRow(999, 0))->frame().maxY(), table->contentSize().height);
    // Room for the spare cell on each side and one more. A pool that failed to take cells back
    // would need about one for each of the 1000 rows.
    EXPECT_LT(static_cast<std::size_t>(rows->cellsCreated), mostVisible + 4);
}

}  // namespace

namespace {

TEST_F(TableViewTest, InterfaceFilePropertiesOfATable) {
    auto objects = ui::Nib::loadFromString(R"({ "objects": [ { "class": "UITableView", "frame": [0, 0, 320, 400],
        "rowHeight": 94, "separatorColor": { "white": 0.7, "alpha": 0.45 }, "separatorInset": [0, 0, 0, 0],
        "layoutMargins": [0, 0, 0, 0], "showsVerticalScrollIndicator": false, "tag": 3 } ] })", nullptr);
    ASSERT_EQ(objects.size(), 1u);
    auto loaded = std::dynamic_pointer_cast<TableView>(objects[0]);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->className(), "UITableView");
    EXPECT_EQ(loaded->rowHeight(), 94);
    EXPECT_EQ(loaded->separatorColor(), ui::Color::white(0.7, 0.45));
    EXPECT_EQ(loaded->separatorInset(), ui::EdgeInsets());
    EXPECT_EQ(loaded->layoutMargins(), ui::EdgeInsets());
    EXPECT_FALSE(loaded->showsVerticalScrollIndicator());
    EXPECT_EQ(loaded->tag(), 3);

    std::string error;
    // An unknown word for the style makes the whole load fail with an empty result, and the
    // message names the property at fault.
    EXPECT_TRUE(ui::Nib::loadFromString(R"({ "objects": [ { "class": "UITableViewCell", "selectionStyle": "blue" } ] })",
                                        nullptr, &error)
                    .empty());
    EXPECT_NE(error.find("selectionStyle"), std::string::npos);
}

// The news page's shape: lists side by side in a horizontal pager.
TEST_F(TableViewTest, AHorizontalDragOverATableInAPagerMovesThePager) {
    // The fixture placed the table in the window. It has to leave there before it can become the
    // pager's first page.
    table->removeFromSuperview();
    auto pager = ui::View::create<ui::ScrollView>(Rect(0, 0, 320, 440));
    pager->setPagingEnabled(true);
    // Two pages of 320; the table fills the first and the second stays empty.
    pager->setContentSize({ 640, 440 });
    window().addSubview(pager);
    pager->addSubview(table);
    connect();

    testsupport::TouchDriver touches(window());
    touches.drag({ 150, 300 }, { 155, 100 });
    // Waits for the list's fling to end, so that the offset saved below is its resting place.
    touches.wait(3);
    EXPECT_EQ(pager->contentOffset(), ui::Point(0, 0));
    // Saved to show that the horizontal drag leaves the list alone, including the 5 points that
    // drag moves down.
    const double listOffset = table->contentOffset().y;
    EXPECT_GT(listOffset, 100);

    touches.drag({ 250, 200 }, { 50, 205 });
    touches.wait(2);
    // 200 of 320 points is past the middle of the page, so the pager settles on the second one.
    EXPECT_EQ(pager->contentOffset(), ui::Point(320, 0));
    EXPECT_EQ(table->contentOffset(), ui::Point(0, listOffset));
    EXPECT_TRUE(rows->selected.empty());
}

}  // namespace
