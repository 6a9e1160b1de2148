/*
 * Loads the four kinds of news row from their layout files and checks what each file delivers:
 * class, reuse identifier, connected outlets, stacking order and widths. A shared helper registers
 * the cell classes, loads one file and casts the result, and the tests stop if it returns null.
 * One parameterised fixture runs the same setter checks on the three text properties of
 * CustomCell2, which write to their label only when the text changes. The last test paints the
 * rows at several widths into a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "news/rows/CustomCell.h"
#include "news/rows/CustomCell2.h"
#include "news/rows/CustomCell3.h"
#include "news/rows/CustomCell4.h"
#include "platform/render/Headless.h"
#include "platform/ui/Nib.h"
#include "tests/support/TestApp.h"

namespace {

using news::CustomCell;
using news::CustomCell2;
using news::CustomCell3;
using news::CustomCell4;

// Returns null if the file gives no object or one of another class, so callers have to check the
// result before using it. The checks inside are EXPECT, because gtest's ASSERT macros can't be
// used in a function that returns a value.
template <class T>
std::shared_ptr<T> loadCell(const std::string& name) {
    // The loader has to know the cell classes before it can build them from the file.
    news::registerRowCells();
    std::string error;
    auto objects = ui::Nib::load(name, nullptr, &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(objects.size(), 1u) << name << " holds exactly one top-level object";
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<T>(objects.front());
}

// Each outlet is connected and lives in the cell's content view.
void expectInContent(ui::TableViewCell& cell, const std::vector<std::shared_ptr<ui::View>>& outlets) {
    for (const auto& outlet : outlets) {
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_NE(outlet, nullptr);
        EXPECT_TRUE(outlet->isDescendantOfView(cell.contentView().get()));
    }
}

TEST(RowCells, ThumbnailFileBuildsItsClassWithOutletsAndIdentifier) {
    auto cell = loadCell<CustomCell>("CustomCell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "Cell0");
    expectInContent(*cell, { cell->myImage(), cell->nameLabel(), cell->decLabel(), cell->timeLabel() });
    // Guards against both outlets being wired to the same label, which the checks above would not
    // notice.
    EXPECT_NE(cell->nameLabel(), cell->decLabel());
}

TEST(RowCells, TextFileStoresNoIdentifierAndAnEmptySummary) {
    auto cell = loadCell<CustomCell2>("CustomCell2");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "");
    expectInContent(*cell, { cell->nameLabel(), cell->decLabel(), cell->timeLabel() });
    // The label already holds an empty text from the file while dec() is still unset. The property
    // keeps its own value and does not read it back from the label.
    EXPECT_EQ(cell->decLabel()->text(), std::optional<std::string>(""));
    EXPECT_EQ(cell->name(), std::nullopt);
    EXPECT_EQ(cell->dec(), std::nullopt);
    EXPECT_EQ(cell->time(), std::nullopt);
}

TEST(RowCells, HeadlineFileLaysBandAndTitleOverThePicture) {
    auto cell = loadCell<CustomCell3>("CustomCell3");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "Cell2");
    expectInContent(*cell, { cell->myImage(), cell->nameLabel(), cell->bgview() });
    const auto& order = cell->contentView()->subviews();
    // Gives the index among the content view's direct subviews, where a later index lies on top. A
    // view that is not among them gets the index past the last one, so a misplaced picture or band
    // fails the strict comparisons below.
    auto position = [&](const std::shared_ptr<ui::View>& view) { return std::find(order.begin(), order.end(), view) - order.begin(); };
    EXPECT_LT(position(cell->myImage()), position(cell->bgview()));
    EXPECT_LT(position(cell->bgview()), position(cell->nameLabel()));
}

TEST(RowCells, PictureSetFileHasTitleAndThreeThumbnails) {
    auto cell = loadCell<CustomCell4>("CustomCell4");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "Cell3");
    expectInContent(*cell, { cell->tv_title(), cell->myImage1(), cell->myImage2(), cell->myImage3() });
}

TEST(RowCells, ThumbnailsStayEquallyWideAtAnyWidth) {
    auto cell = loadCell<CustomCell4>("CustomCell4");
    ASSERT_NE(cell, nullptr);
    // One cell is laid out again for each width, so the layout must also adapt when the width
    // changes. At 768 points the third thumbnail has to end at x = 758.
    for (double width : { 320.0, 375.0, 768.0 }) {
        cell->setFrame(ui::Rect(0, 0, width, 125));
        // The frames read below are only up to date after this layout pass.
        cell->layoutIfNeeded();
        auto a = cell->myImage1()->frame(), b = cell->myImage2()->frame(), c = cell->myImage3()->frame();
        EXPECT_DOUBLE_EQ(a.size.width, b.size.width);
        EXPECT_DOUBLE_EQ(b.size.width, c.size.width);
        EXPECT_LT(a.origin.x + a.size.width, b.origin.x);
        EXPECT_LT(b.origin.x + b.size.width, c.origin.x);
        // The right edge is a sum of computed values, so a tiny rounding error is allowed.
        EXPECT_NEAR(c.origin.x + c.size.width, width - 10, 1e-9);
    }
}

TEST(RowCells, EachLoadBuildsAFreshCell) {
    auto first = loadCell<CustomCell2>("CustomCell2");
    auto second = loadCell<CustomCell2>("CustomCell2");
    ASSERT_TRUE(first && second);
    // Different cells alone would not be enough: a label shared between two cells would show the
    // same text in both rows.
    EXPECT_NE(first, second);
    EXPECT_NE(first->nameLabel(), second->nameLabel());
}

TEST(RowCells, SelectionReachesTheBase) {
    auto cell = loadCell<CustomCell3>("CustomCell3");
    ASSERT_NE(cell, nullptr);
    cell->setSelected(true, true);
    EXPECT_TRUE(cell->isSelected());
    // This call goes through a reference to the base class. Both ways of calling must change the
    // one state that isSelected() reads.
    static_cast<ui::TableViewCell&>(*cell).setSelected(false, false);
    EXPECT_FALSE(cell->isSelected());
}

// The text properties of CustomCell2, each against its own label.
struct TextProperty {
    // Used as the last part of the test name, so it has to be a valid and unique gtest name.
    const char* name;
    // Setter, getter and label accessor are held as functions, so one test body can serve all
    // three properties.
    std::function<void(CustomCell2&, const std::optional<std::string>&)> set;
    std::function<std::optional<std::string>(const CustomCell2&)> get;
    std::function<std::shared_ptr<ui::Label>(const CustomCell2&)> label;
};

// Each test gets a newly loaded cell, which matters because the setters compare with the value
// remembered from earlier calls.
class ChangeOnlySetter : public ::testing::TestWithParam<TextProperty> {
protected:
    void SetUp() override {
        cell = loadCell<CustomCell2>("CustomCell2");
        // A fatal failure in SetUp makes gtest skip the test body, so label() does not run on a
        // null cell.
        ASSERT_NE(cell, nullptr);
    }
    void set(const std::optional<std::string>& text) { GetParam().set(*cell, text); }
    ui::Label& label() { return *GetParam().label(*cell); }

    std::shared_ptr<CustomCell2> cell;
};

TEST_P(ChangeOnlySetter, WritesNewTextsAndLeavesEqualOnesAlone) {
    set("校园新闻");
    EXPECT_EQ(label().text(), std::optional<std::string>("校园新闻"));
    EXPECT_EQ(GetParam().get(*cell), std::optional<std::string>("校园新闻"));

    // Writing to the label directly makes a skipped write visible. Had the setter written the
    // equal text again, the label would be back at the earlier one. The equal text is put together
    // from two pieces to show that contents are compared.
    label().setText("written behind the setter's back");
    set(std::string("校园") + "新闻");  // equal text, another string
    EXPECT_EQ(label().text(), std::optional<std::string>("written behind the setter's back"));

    set("another");
    EXPECT_EQ(label().text(), std::optional<std::string>("another"));
}

// A missing text is exempt from the comparison: the second call clears the label although the
// remembered value is already unset.
TEST_P(ChangeOnlySetter, NilClearsEveryTime) {
    set("t");
    set(std::nullopt);
    EXPECT_EQ(label().text(), std::nullopt);
    EXPECT_EQ(GetParam().get(*cell), std::nullopt);
    label().setText("again");
    set(std::nullopt);
    EXPECT_EQ(label().text(), std::nullopt);
}

TEST_P(ChangeOnlySetter, EmptyTextOnANewCellIsWritten) {
    // Needed because the dec label is empty after loading, so writing an empty text to it could
    // not be seen. The setter has to write here, since an unset value is not equal to an empty
    // text.
    label().setText("from the file");
    set("");
    EXPECT_EQ(label().text(), std::optional<std::string>(""));
}

// A further text property of CustomCell2 needs only another entry here to go through all the
// checks above.
INSTANTIATE_TEST_SUITE_P(
    CustomCell2, ChangeOnlySetter,
    ::testing::Values(
        TextProperty { "name", [](CustomCell2& c, const std::optional<std::string>& t) { c.setName(t); },
                       [](const CustomCell2& c) { return c.name(); }, [](const CustomCell2& c) { return c.nameLabel(); } },
        TextProperty { "dec", [](CustomCell2& c, const std::optional<std::string>& t) { c.setDec(t); },
                       [](const CustomCell2& c) { return c.dec(); }, [](const CustomCell2& c) { return c.decLabel(); } },
        TextProperty { "time", [](CustomCell2& c, const std::optional<std::string>& t) { c.setTime(t); },
                       [](const CustomCell2& c) { return c.time(); }, [](const CustomCell2& c) { return c.timeLabel(); } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowCells, TextPropertiesAreIndependent) {
    auto cell = loadCell<CustomCell2>("CustomCell2");
    ASSERT_NE(cell, nullptr);
    cell->setName("title");
    cell->setTime("2024-05-01");
    cell->setDec("summary");
    EXPECT_EQ(cell->nameLabel()->text(), std::optional<std::string>("title"));
    EXPECT_EQ(cell->timeLabel()->text(), std::optional<std::string>("2024-05-01"));
    // Clearing one text must leave the other two labels as they were.
    cell->setName(std::nullopt);
    EXPECT_EQ(cell->decLabel()->text(), std::optional<std::string>("summary"));
    EXPECT_EQ(cell->timeLabel()->text(), std::optional<std::string>("2024-05-01"));
}

// Pictures of every form at phone and tablet widths, for looking at by eye; the test only
// checks that they paint.
class RowPictures : public testsupport::AppTest {};

TEST_F(RowPictures, EveryFormPaintsAtCommonWidths) {
    const auto folder = std::filesystem::temp_directory_path() / "marlune-row-cells";
    // Succeeds without error when the folder is left over from an earlier run.
    std::filesystem::create_directories(folder);
    const std::string title = "校园开放日：上千名中学生走进校园，感受大学生活与学术氛围";
    const std::string summary = "本周六，学校迎来一年一度的校园开放日，各学院设立展台，介绍专业设置、科研成果与就业前景。";
    struct Form {
        std::string file;
        double height;
        // Receives the base class and casts it down without a check, so the cast in each entry
        // must match the class that its file builds.
        std::function<void(ui::TableViewCell&)> fill;
    };
    // The fill functions hold title and summary by reference, which works because the list is used
    // only inside this test.
    const std::vector<Form> forms = {
        { "CustomCell", 108, [&](ui::TableViewCell& c) {
             auto& cell = static_cast<CustomCell&>(c);
             cell.nameLabel()->setText(title);
             cell.decLabel()->setText(summary);
             cell.timeLabel()->setText("2024-05-18");
         } },
        { "CustomCell2", 99, [&](ui::TableViewCell& c) {
             auto& cell = static_cast<CustomCell2&>(c);
             cell.setName(title);
             cell.setDec(summary);
             cell.setTime("2024-05-18");
         } },
        { "CustomCell3", 226, [&](ui::TableViewCell& c) { static_cast<CustomCell3&>(c).nameLabel()->setText(title); } },
        { "CustomCell4", 114, [&](ui::TableViewCell& c) { static_cast<CustomCell4&>(c).tv_title()->setText("图集：春日校园"); } },
    };
    for (const auto& form : forms)
        for (double width : { 320.0, 375.0, 768.0 }) {
            // Loading as the base class lets one loop handle all four files. Four forms at three
            // widths give twelve pictures.
            auto cell = loadCell<ui::TableViewCell>(form.file);
            ASSERT_NE(cell, nullptr);
            form.fill(*cell);
            cell->setFrame(ui::Rect(0, 0, width, form.height));
            cell->layoutIfNeeded();
            // The width is turned into an integer first, so the name ends in "-320.png" and not
            // "-320.000000.png".
            const auto path = folder / (form.file + "-" + std::to_string(static_cast<int>(width)) + ".png");
            EXPECT_TRUE(render::renderToPng(*cell, 2, path)) << path;
        }
}

}  // namespace
