/*
 * Tests how the news page turns its lists into table rows: row height and cell class by kind and
 * screen width, the texts and pictures written, and what a tap opens. Most tests hand rows to the
 * page and then call its table methods directly, with a table whose tag selects the category.
 * Pictures come from a local server that records requests, so a test can tell which addresses were
 * really asked for. Two tests connect the table to the page and let it create its cells itself,
 * one to check reuse while scrolling and one to paint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "news/article/DetailViewController.h"
#include "news/feed/MainAppViewController.h"
#include "news/gallery/VTScrollViewController.h"
#include "news/rows/CustomCell.h"
#include "news/rows/CustomCell2.h"
#include "news/rows/CustomCell3.h"
#include "news/rows/CustomCell4.h"
#include "platform/foundation/Bundle.h"
#include "platform/media/ImageCache.h"
#include "platform/render/Headless.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Transition.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestApp.h"

namespace {

using news::CustomCell;
using news::CustomCell2;
using news::CustomCell3;
using news::CustomCell4;

// The defaults describe a complete text row, so a test names only the fields it cares about. Named
// fields must follow the order of declaration here, or the initialiser does not compile.
struct Row {
    std::string type { "1" };
    std::string title { "标题" };
    std::string article { "摘要" };
    std::string in_time { "2015-03-01 12:00:00" };
    std::string img {};
    std::string img_big {};
    std::string link { "http://127.0.0.1:1/news" };
    std::string column_id { "1" };
};

// The page takes one list per field, and entry i of all the lists together makes up row i. Each
// row therefore adds to every list, even when its value is empty, so that the indexes stay
// aligned.
NewsLists listsOf(const std::vector<Row>& rows) {
    NewsLists lists;
    for (const auto& row : rows) {
        lists.type.push_back(row.type);
        lists.title.push_back(row.title);
        lists.link.push_back(row.link);
        lists.article.push_back(row.article);
        lists.in_time.push_back(row.in_time);
        lists.img.push_back(row.img);
        lists.img_big.push_back(row.img_big);
        lists.column_id.push_back(row.column_id);
    }
    return lists;
}

// Used both as the key for the lists and as the table's tag, which is how the page finds the rows
// for a table.
constexpr long kCategory = 3;

// The news page hosted inside another root controller, as the app shows it, with one list.
class RowsTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // A picture left in either cache would be shown without a request, and the tests that
        // count requests would fail.
        media::ImageCache::shared().clearMemory();
        media::ImageCache::shared().clearDisk();
        root = std::make_shared<ui::ViewController>();
        app().setRoot(root);
        page = std::make_shared<MainAppViewController>();
        root->view()->addSubview(page->view());
        // 750 is the starting point for the tests that set no width themselves, giving for example
        // 226 points for a headline row.
        page->setScreenPixelWidth(750);
        table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 600));
        table->setTag(kCategory);
    }

    void show(const std::vector<Row>& rows) { page->replaceNewsLists(kCategory, listsOf(rows)); }

    std::shared_ptr<ui::TableViewCell> cellAt(long row) {
        // Asks the page directly, so the table needs neither a data source nor a place in the
        // window.
        return page->cellForRowAtIndexPath(*table, ui::IndexPath::forRow(row, 0));
    }
    // The fallback of -1 matches no expected height, so a missing answer fails the comparison.
    double heightAt(long row) { return page->heightForRowAtIndexPath(*table, ui::IndexPath::forRow(row, 0)).value_or(-1); }
    void tap(long row) { page->didSelectRowAtIndexPath(*table, ui::IndexPath::forRow(row, 0)); }

    // Paths the picture server was asked for, after waiting for `expected` of them (or a while).
    std::vector<std::string> picturePaths(std::size_t expected) {
        // Waits for about three seconds at most, in 300 rounds of 10 milliseconds, and stops as
        // soon as enough requests have arrived.
        for (int i = 0; i < 300 && pictures.requests().size() < expected; ++i) {
            runUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // With nothing expected the loop above ends at once, so this pause gives an unwanted
        // request the time to show up.
        if (expected == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::vector<std::string> paths;
        for (const auto& request : pictures.requests())
            paths.push_back(request.path);
        // Requests may arrive in any order, so the paths are sorted, and the expected lists have
        // to be in sorted order too.
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    static bool showsPlaceholder(const std::shared_ptr<ui::ImageView>& view) {
        return view->image() && view->image()->name() == std::optional<std::string>("na_mini.fw.jpg");
    }

    // Declared before the page and the table, so it is destroyed after them.
    testsupport::LoopbackServer pictures;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<MainAppViewController> page;
    std::shared_ptr<ui::TableView> table;
};

TEST_F(RowsTest, OneSectionAndTheCategoryRows) {
    EXPECT_EQ(page->numberOfSectionsInTableView(*table), 1);
    EXPECT_EQ(page->numberOfRowsInSection(*table, 0), 0);
    show({ Row {}, Row {}, Row {} });
    // Section 5 does not exist, yet the count is the same: the page looks only at the table's tag.
    // One tag higher there is no list, and the count is 0.
    EXPECT_EQ(page->numberOfRowsInSection(*table, 5), 3);
    table->setTag(kCategory + 1);
    EXPECT_EQ(page->numberOfRowsInSection(*table, 0), 0);
}

TEST_F(RowsTest, HeightAndCellClassByScreenAndKind) {
    struct Screen { float realsize; int widthClass; };
    const std::vector<Screen> screens { { 640, 0 }, { 749.5f, 0 }, { 750, 1 }, { 1500, 1 }, { 1536, 2 } };
    struct Kind { std::string type; double heights[3]; std::string cellClass[3]; };
    const std::vector<Kind> kinds {
        { "0", { 108, 108, 114 }, { "CustomCell", "CustomCell", "CustomCell" } },
        { "1", { 99, 99, 99 }, { "CustomCell2", "CustomCell2", "CustomCell2" } },
        { "2", { 200, 226, 370 }, { "CustomCell3", "CustomCell3", "CustomCell3" } },
        { "3", { 114, 125, 94 }, { "CustomCell4", "CustomCell4", "CustomCell2" } },
        { "5", { 100, 100, 100 }, { "CustomCell2", "CustomCell2", "CustomCell2" } },
        { "abc", { 108, 108, 114 }, { "CustomCell", "CustomCell", "CustomCell" } },
    };
    for (const auto& kind : kinds) {
        show({ Row { .type = kind.type } });
        for (const auto& screen : screens) {
            SCOPED_TRACE("kind " + kind.type + " at " + std::to_string(screen.realsize));
            page->setScreenPixelWidth(screen.realsize);
            // A new table has no cells waiting for reuse, so each cell is made for the current
            // width.
            table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 600));
            table->setTag(kCategory);
            EXPECT_EQ(heightAt(0), kind.heights[screen.widthClass]);
            auto cell = cellAt(0);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->className(), kind.cellClass[screen.widthClass]);
        }
    }
}

TEST_F(RowsTest, EachFormWritesItsOutlets) {
    show({ Row { .type = "0", .title = "t0", .article = "a0" }, Row { .type = "1", .title = "t1", .article = "a1" },
           Row { .type = "2", .title = "t2" }, Row { .type = "3", .title = "t3" },
           Row { .type = "7", .title = "t7", .article = "a7" } });
    auto thumbnail = std::dynamic_pointer_cast<CustomCell>(cellAt(0));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(thumbnail->nameLabel()->text(), "t0");
    EXPECT_EQ(thumbnail->decLabel()->text(), "a0");
    EXPECT_EQ(thumbnail->timeLabel()->text(), "2015-03-01");
    EXPECT_TRUE(showsPlaceholder(thumbnail->myImage()));
    auto text = std::dynamic_pointer_cast<CustomCell2>(cellAt(1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->nameLabel()->text(), "t1");
    EXPECT_EQ(text->decLabel()->text(), "a1");
    auto headline = std::dynamic_pointer_cast<CustomCell3>(cellAt(2));
    ASSERT_NE(headline, nullptr);
    EXPECT_EQ(headline->nameLabel()->text(), "t2");
    auto& siblings = headline->myImage()->superview()->subviews();
    // The first subview lies at the bottom, so the title stays visible over the picture.
    EXPECT_EQ(siblings.front(), headline->myImage());
    auto set = std::dynamic_pointer_cast<CustomCell4>(cellAt(3));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->tv_title()->text(), "t3");
    // A kind without a form of its own falls back to the text cell and fills its title and
    // summary.
    auto other = std::dynamic_pointer_cast<CustomCell2>(cellAt(4));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->nameLabel()->text(), "t7");
    EXPECT_EQ(other->decLabel()->text(), "a7");
}

TEST_F(RowsTest, PictureSetInTextFormKeepsTheFileSummary) {
    page->setScreenPixelWidth(1536);
    // Requested while the list is still empty, so the result may be null, and the comparison at
    // the end runs only if there is one. The text is copied at once and does not change even if
    // the same cell is used again.
    auto fresh = std::dynamic_pointer_cast<CustomCell2>(cellAt(0));
    const auto fileSummary = fresh ? fresh->decLabel()->text() : std::nullopt;
    show({ Row { .type = "3", .title = "set", .article = "never shown" } });
    auto cell = std::dynamic_pointer_cast<CustomCell2>(cellAt(0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel()->text(), "set");
    EXPECT_EQ(cell->timeLabel()->text(), "2015-03-01");
    // In this form the page writes title and date but leaves the summary alone.
    EXPECT_NE(cell->decLabel()->text(), "never shown");
    if (fresh) {
        EXPECT_EQ(cell->decLabel()->text(), fileSummary);
    }
}

// Only a space counts as the blank. A text without one is shown whole, a tab does not cut it, and
// a leading space leaves nothing in front of it.
TEST_F(RowsTest, DateTextIsInTimeUpToItsFirstBlank) {
    const std::vector<std::pair<std::string, std::string>> cases {
        { "2015-03-01 12:00:00", "2015-03-01" }, { "2015-03-01", "2015-03-01" },
        { " 2015-03-01", "" }, { "2015-03-01\t12:00", "2015-03-01\t12:00" }, { "", "" },
    };
    for (const auto& [inTime, shown] : cases) {
        show({ Row { .in_time = inTime } });
        auto cell = std::dynamic_pointer_cast<CustomCell2>(cellAt(0));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->timeLabel()->text(), shown) << "in_time \"" << inTime << "\"";
    }
}

// An empty img_big and the exact text "null" fall back to img. "NULL" in capitals is taken as an
// address instead, so neither /small-c nor anything else is requested from the server. "BIG" is a
// marker, replaced below by a real address that is known only once the server runs.
TEST_F(RowsTest, HeadlinePictureIsImgBigUnlessEmptyOrNull) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases {
        { "", { "/small-a" } }, { "null", { "/small-b" } }, { "NULL", {} }, { "BIG", { "/big" } },
    };
    int n = 0;
    for (const auto& [imgBig, expected] : cases) {
        SCOPED_TRACE("img_big " + imgBig);
        pictures.clearRequests();
        // Each case gets a path of its own, a to d in order, so a picture cached by an earlier
        // case can't hide a request. A case added in front would shift the letters in the expected
        // paths.
        const std::string small = pictures.url(std::string("/small-") + static_cast<char>('a' + n++));
        show({ Row { .type = "2", .img = small, .img_big = imgBig == "BIG" ? pictures.url("/big") : imgBig } });
        auto cell = std::dynamic_pointer_cast<CustomCell3>(cellAt(0));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(showsPlaceholder(cell->myImage()));
        EXPECT_EQ(picturePaths(expected.size()), expected);
    }
}

// The three views take parts 0, 2 and 4 of the split img text. With three parts, p0 and p2 are
// requested, and the third view has no address to load.
TEST_F(RowsTest, PictureSetThumbnailsAreParts0_2_4) {
    const std::vector<std::pair<int, std::vector<std::string>>> cases {
        { 6, { "/p0", "/p2", "/p4" } }, { 5, { "/p0", "/p2", "/p4" } }, { 3, { "/p0", "/p2" } }, { 0, {} },
    };
    for (const auto& [count, expected] : cases) {
        SCOPED_TRACE(std::to_string(count) + " parts");
        // The cases use the same paths again, so without clearing, the second case would find its
        // pictures in the cache and request nothing.
        media::ImageCache::shared().clearMemory();
        media::ImageCache::shared().clearDisk();
        pictures.clearRequests();
        std::string img;
        for (int i = 0; i < count; ++i)
            img += (i ? "|" : "") + pictures.url("/p" + std::to_string(i));
        show({ Row { .type = "3", .img = img } });
        table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 600));
        table->setTag(kCategory);
        auto cell = std::dynamic_pointer_cast<CustomCell4>(cellAt(0));
        ASSERT_NE(cell, nullptr);
        // Checked before picturePaths() runs the loop, since a picture that arrives could replace
        // the placeholder.
        for (const auto& view : { cell->myImage1(), cell->myImage2(), cell->myImage3() })
            EXPECT_TRUE(showsPlaceholder(view));
        EXPECT_EQ(picturePaths(expected.size()), expected);
    }
}

TEST_F(RowsTest, DisplayZeroesSeparatorInsetAndMargins) {
    show({ Row {} });
    auto cell = cellAt(0);
    // The page sets the insets only in this callback, so it is called here as a table would do
    // before showing the cell.
    page->willDisplayCell(*table, *cell, ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(cell->separatorInset(), ui::EdgeInsets {});
    EXPECT_EQ(cell->layoutMargins(), ui::EdgeInsets {});
}

TEST_F(RowsTest, OfflineTapShowsOnlyTheAlert) {
    show({ Row { .title = "first" }, Row { .title = "second" } });
    // The first tap is made online to give passTitle a known value. Its screen is closed again, so
    // that any screen found later must come from the second tap.
    tap(0);
    page->presentedViewController()->dismissViewControllerAnimated(false);
    runUntilIdle();
    page->setConnected(false);
    tap(1);
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "您的设备网络有问题，请解决后重新打开应用！");
    EXPECT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->delegate(), nullptr);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    // Still the first title: the offline tap stops before it stores anything from its row.
    EXPECT_EQ(page->passTitle(), "first");
}

// Each bar in the link becomes an asterisk, but only if the column is exactly "4". The cases " 4"
// and "04" would equal 4 as numbers, which shows that the texts are compared.
TEST_F(RowsTest, ArticleLinkRewriteOnlyForColumnExactlyFour) {
    const std::vector<std::pair<std::string, std::string>> cases {
        { "4", "http://h/a*b*c" }, { " 4", "http://h/a|b|c" }, { "04", "http://h/a|b|c" }, { "1", "http://h/a|b|c" },
    };
    for (const auto& [column, link] : cases) {
        SCOPED_TRACE("column \"" + column + "\"");
        show({ Row { .title = "文章", .link = "http://h/a|b|c", .column_id = column } });
        tap(0);
        auto article = std::dynamic_pointer_cast<DetailViewController>(page->presentedViewController());
        ASSERT_NE(article, nullptr);
        EXPECT_EQ(article->newsLink(), link);
        EXPECT_EQ(article->newsTitle(), "文章");
        EXPECT_EQ(article->newsCol(), column);
        EXPECT_EQ(page->passLink(), link);
        // The article has to be closed before the next case, because a controller presents only
        // one screen at a time.
        page->dismissViewControllerAnimated(false);
        runUntilIdle();
    }
}

TEST_F(RowsTest, PictureSetTapOpensTheGalleryWithWholeTexts) {
    const std::string img = "http://h/1.jpg|one|http://h/2.jpg|two|http://h/3.jpg|three";
    // The row also has column 4 and a bar in its link, the very conditions under which an article
    // link is rewritten. A picture set leaves the link alone, and its texts reach the gallery
    // unsplit.
    show({ Row { .type = "3", .title = "图集", .article = "a|b|c", .img = img, .link = "x|y", .column_id = "4" } });
    tap(0);
    auto gallery = std::dynamic_pointer_cast<news::VTScrollViewController>(page->presentedViewController());
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->show_link(), img);
    EXPECT_EQ(gallery->show_title(), "图集");
    EXPECT_EQ(gallery->show_subtitle(), "a|b|c");
    EXPECT_EQ(page->passLink(), "x|y");
    EXPECT_EQ(page->passCol(), "4");
}

TEST_F(RowsTest, TapPushesFromRightOnTheWindowAndStaysPresented) {
    show({ Row {} });
    tap(0);
    auto transition = std::dynamic_pointer_cast<ui::Transition>(window().layer().animationForKey("transition"));
    ASSERT_NE(transition, nullptr);
    EXPECT_DOUBLE_EQ(transition->duration(), 0.5);
    EXPECT_EQ(transition->timingFunction(), ui::AnimationCurve::EaseInOut);
    EXPECT_EQ(transition->type(), ui::Transition::Type::Push);
    EXPECT_EQ(transition->subtype(), ui::Transition::Subtype::FromRight);
    // One second goes past the 0.5 second transition, so the screen is checked after the animation
    // has ended.
    advance(1);
    EXPECT_NE(page->presentedViewController(), nullptr);
    page->presentedViewController()->dismissViewControllerAnimated(false);
    advance(1);
    EXPECT_EQ(page->presentedViewController(), nullptr);
    // After closing, the page's own view must still be in the window and not have been removed
    // with the screen above it.
    EXPECT_EQ(page->view()->window(), app().windowPtr());
}

}  // namespace

namespace {

// Reads the file unchanged: binary mode prevents line end conversion, and these iterators do not
// skip white space. A file that can't be opened gives an empty string.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Row 0 asks for a picture that takes half a second, and its cell is reused for another row before
// the picture arrives. The late picture must then not appear in that cell, whose new row has no
// picture and should keep the placeholder.
TEST_F(RowsTest, ScrolledCellsAreReusedAndShowOnlyTheirNewRow) {
    testsupport::Reply slow;
    slow.body = fileBytes(*fnd::Bundle::main().imagePath("blueArrow.png"));
    slow.contentType = "image/png";
    slow.delaySeconds = 0.5;
    pictures.on("/slow", slow);
    std::vector<Row> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back(Row { .type = "0", .title = "row " + std::to_string(i), .img = i == 0 ? pictures.url("/slow") : "" });
    show(rows);
    page->view()->addSubview(table);
    table->setDataSource(*page);
    table->setDelegate(*page);
    table->reloadData();
    table->layoutIfNeeded();
    // Keeping these pointers also keeps the cells alive, so an equal pointer further down really
    // means the same cell.
    const auto firstCells = table->visibleCells();
    auto first = table->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
    ASSERT_NE(first, nullptr);

    // Rows are 108 points high at this width, so offset 3240 puts row 30 at the top, far from the
    // few rows shown first.
    table->setContentOffset({ 0, 108 * 30 });
    table->layoutIfNeeded();
    bool reusedFirst = false;
    for (const auto& path : table->indexPathsForVisibleRows()) {
        auto cell = std::dynamic_pointer_cast<CustomCell>(table->cellForRowAtIndexPath(path));
        ASSERT_NE(cell, nullptr);
        EXPECT_NE(std::find(firstCells.begin(), firstCells.end(), cell), firstCells.end()) << "row " << path.row;
        EXPECT_EQ(cell->nameLabel()->text(), "row " + std::to_string(path.row));
        reusedFirst = reusedFirst || cell == first;
    }
    // If row 0's cell had not been reused, the final placeholder check would prove nothing.
    ASSERT_TRUE(reusedFirst);
    advance(0.1);
    // Waits a full second in real time, twice the server's delay, and runs the loop in between so
    // that the late reply is handled.
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        runUntilIdle();
    }
    EXPECT_EQ(pictures.requestsTo("/slow").size(), 1u);
    EXPECT_TRUE(showsPlaceholder(std::static_pointer_cast<CustomCell>(first)->myImage()));
}

}  // namespace

namespace {

// At 750 pixels the rows are 226, 108, 99 and 125 points high, 558 in all. They fit into the
// table's 647 points, which is why all four cells must be visible at the end.
TEST_F(RowsTest, ListOfAllFourFormsPaintsAt375Points) {
    show({ Row { .type = "2", .title = "校园春色：樱花大道迎来盛放期" },
           Row { .type = "0", .title = "图书馆延长开放时间", .article = "期末考试周期间，图书馆将开放至晚上十一点。" },
           Row { .type = "1", .title = "学术讲座预告", .article = "本周五下午在报告厅举行人工智能专题讲座。" },
           Row { .type = "3", .title = "图集：运动会精彩瞬间" } });
    table->setFrame(ui::Rect(0, 0, 375, 647));
    window().addSubview(table);
    table->setDataSource(*page);
    table->setDelegate(*page);
    table->reloadData();
    table->layoutIfNeeded();
    const auto path = std::filesystem::path(::testing::TempDir()) / "news-rows-375.png";
    EXPECT_TRUE(render::renderToPng(window(), 2, path)) << path;
    EXPECT_EQ(table->visibleCells().size(), 4u);
}

}  // namespace
