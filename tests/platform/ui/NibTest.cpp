/*
 * Checks that JSON layout files are turned into object trees, with properties, outlets and actions
 * applied, and that faulty ones are refused as a whole. Most tests pass JSON text to
 * Nib::loadFromString(), sometimes with a SearchOwner that receives the outlets and records the
 * actions; one goes through the bundle to check the template cache. A failed load returns an empty
 * list and describes the fault in the error string. RecordingView and PlainObject must be
 * registered by class name before a layout can use them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TextField.h"
#include "tests/platform/foundation/TempFolder.h"

using namespace ui;

namespace {

// The log lives as long as the process and is shared by every RecordingView, so a test that reads
// it has to clear it first.
std::vector<std::string>& awakeLog() {
    static std::vector<std::string> log;
    return log;
}

// A view that records when it wakes, and has outlets of its own like a table cell.
class RecordingView : public View, public NibOwner {
public:
    std::string className() const override { return "TestRecordingView"; }
    void awakeFromNib() override { awakeLog().push_back(std::to_string(tag())); }
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override {
        // An unknown name gives false without touching the object. For the known name the result
        // is that of connectOutlet(), so the caller learns whether the object was accepted.
        return name == "nameLabel" && connectOutlet(nameLabel, object);
    }
    std::shared_ptr<Label> nameLabel;
};

// An object that is no view.
class PlainObject : public fnd::Object {};

// Registration runs while the program's globals are initialised, before a test body can load a
// layout naming these classes. The && means the second class is registered only if the first call
// returned true.
const bool kRegistered = fnd::registerClass<RecordingView>("TestRecordingView") &&
                         fnd::registerClass<PlainObject>("TestPlainObject");

// Stands in for a screen that owns a layout: it holds the objects its outlets name and logs each
// action it is sent. The outlet members share ownership of views in the loaded tree.
class SearchOwner : public NibOwner {
public:
    // Typed as the screens' owners are: an outlet naming an object of another class fails the load.
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override {
        if (name == "view")
            return connectOutlet(view, object);
        if (name == "ed_search")
            return connectOutlet(field, object);
        if (name == "indicator")
            return connectOutlet(indicator, object);
        return false;
    }
    std::function<void(Control&)> actionNamed(const std::string& name) override {
        // An empty function tells the loader that there is no such action, which makes the load
        // fail.
        if (name != "btn_back:" && name != "btn_search:")
            return {};
        // The handler keeps a pointer to this owner, so the owner must still exist whenever a
        // loaded control sends its actions. The entry joins the action name and the sender's tag,
        // such as "btn_search:1".
        return [this, name](Control& sender) { actions.push_back(name + std::to_string(sender.tag())); };
    }

    std::shared_ptr<View> view;
    std::shared_ptr<TextField> field;
    std::shared_ptr<ActivityIndicatorView> indicator;
    std::vector<std::string> actions;
};

// Some entries are arranged to test a rule: the first action names no event, so it gets the
// default one; currentPage comes before the numberOfPages that limits it; and outlets refer to
// objects by "id".
const char* kSearchPage = R"({
  "objects": [
    { "class": "UIView", "id": "root", "frame": [0, 0, 375, 667], "backgroundColor": [0, 150, 255],
      "subviews": [
        { "class": "UITextField", "id": "field", "frame": [10, 30, 280, 31], "placeholder": "搜索",
          "borderStyle": "roundedRect", "font": { "size": 15 } },
        { "class": "UIControl", "tag": 1, "frame": [300, 30, 60, 31],
          "actions": [ { "action": "btn_search:" }, { "event": "touchDown", "action": "btn_back:" } ] },
        { "class": "UILabel", "frame": [0, 100, 375, 40], "text": "请输入关键字", "textAlignment": "center",
          "numberOfLines": 0, "textColor": "#ffffff80", "font": { "size": 13, "bold": true },
          "autoresizingMask": ["flexibleWidth", "flexibleBottomMargin"], "shadowOffset": [0, 1] },
        { "class": "UIActivityIndicatorView", "id": "spinner", "frame": [25, 22, 20, 20], "style": "gray" },
        { "class": "UIPageControl", "frame": [0, 600, 39, 37], "currentPage": 2, "numberOfPages": 3,
          "pageIndicatorTintColor": [193, 219, 249], "cornerRadius": 4 }
      ] }
  ],
  "outlets": { "view": "root", "ed_search": "field", "indicator": "spinner" }
})";

}  // namespace

TEST(Nib, BuildsTheTreeWithPropertiesOutletsAndActions) {
    SearchOwner owner;
    std::string error;
    auto objects = Nib::loadFromString(kSearchPage, &owner, &error);
    // A failed load gives an empty list, so the test has to stop here, showing the error, before
    // objects[0] is read.
    ASSERT_EQ(objects.size(), 1u) << error;
    EXPECT_EQ(error, "");
    auto root = std::dynamic_pointer_cast<View>(objects[0]);
    ASSERT_TRUE(root);
    EXPECT_EQ(owner.view, root);
    EXPECT_EQ(root->backgroundColor(), Color::rgb(0, 150, 255));
    ASSERT_EQ(root->subviews().size(), 5u);

    EXPECT_EQ(owner.field, root->subviews()[0]);
    EXPECT_EQ(owner.field->frame(), Rect(10, 30, 280, 31));
    EXPECT_EQ(owner.field->placeholder(), "搜索");
    EXPECT_EQ(owner.field->text(), "");
    EXPECT_EQ(owner.field->font(), Font::systemFontOfSize(15));

    auto label = std::dynamic_pointer_cast<Label>(root->subviews()[2]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "请输入关键字");
    EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
    EXPECT_EQ(label->numberOfLines(), 0);
    // The eight-digit colour carries its alpha last: 0x80 is 128, so the opacity is 128 / 255.
    EXPECT_EQ(label->textColor(), Color::rgb(255, 255, 255, 128 / 255.0));
    EXPECT_EQ(label->font(), Font::boldSystemFontOfSize(13));
    EXPECT_EQ(label->autoresizingMask(), unsigned(AutoresizingFlexibleWidth | AutoresizingFlexibleBottomMargin));
    EXPECT_EQ(label->shadowOffset(), (Size { 0, 1 }));

    EXPECT_EQ(owner.indicator->activityIndicatorViewStyle(), ActivityIndicatorViewStyle::Gray);
    // The layout says nothing about hiding; an indicator that hasn't been started is hidden by
    // itself.
    EXPECT_TRUE(owner.indicator->isHidden());
    auto pages = std::dynamic_pointer_cast<PageControl>(root->subviews()[4]);
    EXPECT_EQ(pages->currentPage(), 2);  // applied after the number of pages, whatever the file order
    EXPECT_EQ(pages->layer().cornerRadius(), 4);

    auto button = std::dynamic_pointer_cast<Control>(root->subviews()[1]);
    // Touch down is sent first, so "btn_back:" leads the log although the file lists it second.
    // "btn_search:" answers to touch up inside, the event used when none is given.
    button->sendActionsForControlEvents(ControlEventTouchDown);
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(owner.actions, (std::vector<std::string> { "btn_back:1", "btn_search:1" }));
}

TEST(Nib, ButtonsTakeValuesPerStateAndImageViewsAContentMode) {
    std::string error;
    // "title" and "titleColor" are both JSON objects but are read differently: the first has state
    // names as members, the second has colour components and so is one colour for the normal
    // state. The font set on the button ends up on its title label.
    auto objects = Nib::loadFromString(R"({ "objects": [
        { "class": "UIButton", "frame": [0, 0, 60, 30], "tag": 7, "font": { "size": 21 },
          "title": { "normal": "返回", "highlighted": "按下" }, "titleColor": { "white": 1, "alpha": 0.6 },
          "image": "no-such-image.png" },
        { "class": "UIImageView", "contentMode": "scaleAspectFill", "image": "no-such-image.png" } ] })",
                                       nullptr, &error);
    ASSERT_EQ(objects.size(), 2u) << error;
    auto button = std::dynamic_pointer_cast<Button>(objects[0]);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->tag(), 7);
    EXPECT_EQ(button->titleForState(ControlStateNormal), "返回");
    EXPECT_EQ(button->titleForState(ControlStateHighlighted), "按下");
    EXPECT_EQ(button->titleColorForState(ControlStateNormal), Color::white(1, 0.6));  // a colour, not states
    EXPECT_EQ(button->titleLabel()->font(), Font::systemFontOfSize(21));
    EXPECT_EQ(button->currentImage(), nullptr);  // a missing bundle image shows nothing
    auto imageView = std::dynamic_pointer_cast<ImageView>(objects[1]);
    ASSERT_TRUE(imageView);
    EXPECT_EQ(imageView->contentMode(), ContentMode::ScaleAspectFill);
    EXPECT_FALSE(imageView->isUserInteractionEnabled());
}

TEST(Nib, ObjectOutletsAndAwakeFromNibInFileOrder) {
    awakeLog().clear();
    // The outlet names the id "name" before the label with that id appears, so outlets can only be
    // resolved once the tree is built. The tags follow file order, a parent before its subviews
    // and one branch before the next.
    auto objects = Nib::loadFromString(R"({ "objects": [
        { "class": "TestRecordingView", "tag": 1, "outlets": { "nameLabel": "name" },
          "subviews": [ { "class": "TestRecordingView", "tag": 2,
                          "subviews": [ { "class": "TestRecordingView", "tag": 3 } ] },
                        { "class": "UILabel", "id": "name", "text": "标题" },
                        { "class": "TestRecordingView", "tag": 4 } ] },
        { "class": "TestRecordingView", "tag": 5 } ] })", nullptr);
    ASSERT_EQ(objects.size(), 2u);
    auto cell = std::dynamic_pointer_cast<RecordingView>(objects[0]);
    ASSERT_TRUE(cell && cell->nameLabel);
    EXPECT_EQ(cell->nameLabel->text(), "标题");
    EXPECT_EQ(cell->nameLabel->superview(), cell);
    // Every object wakes once, after all outlets are connected, in the order the file lists them.
    EXPECT_EQ(awakeLog(), (std::vector<std::string> { "1", "2", "3", "4", "5" }));
}

TEST(Nib, LoadsByNameFromTheBundleOnceAndBuildsFreshCopies) {
    TempFolder resources;
    resources.write("Info.json", "{}");
    resources.write("layouts/launchScreen.json",
                    R"({ "objects": [ { "class": "UILabel", "text": "first" } ] })");
    fnd::Bundle::setMainPath(resources.path());
    // Templates are cached by name across tests, so an earlier "launchScreen" must not answer for
    // the file just written.
    Nib::clearCache();

    auto first = Nib::load("launchScreen", nullptr);
    ASSERT_EQ(first.size(), 1u);
    // The file is changed between the loads to tell the cache from the disk: the second load still
    // reads "first", yet returns a new object, so callers don't share views.
    resources.write("layouts/launchScreen.json",
                    R"({ "objects": [ { "class": "UILabel", "text": "changed" } ] })");
    auto second = Nib::load("launchScreen", nullptr);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(std::dynamic_pointer_cast<Label>(second[0])->text(), "first");  // from the parsed template

    std::string error;
    EXPECT_TRUE(Nib::load("NoSuchFile", nullptr, &error).empty());
    EXPECT_NE(error.find("NoSuchFile"), std::string::npos);
    EXPECT_NE(error.find("not found"), std::string::npos);
    // Both the path and the cache outlive this test. Without the reset, later tests would look in
    // a deleted folder or be handed this test's templates.
    fnd::Bundle::setMainPath(std::nullopt);
    Nib::clearCache();
}

// Each file in malformed/ fails the whole load with a message naming the fault.
TEST(Nib, MalformedFilesFailWithAClearMessage) {
    // Each message is only a part of the full error and is searched for within it. Where the path
    // is included, as in "objects[0] (UIView).subviews[0] (UILabel)", the place of the fault is
    // checked too. Nesting that is too deep is reported as invalid JSON.
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        { "not-json.json", "not valid JSON" },
        { "truncated.json", "not valid JSON" },
        { "top-level-array.json", "not a JSON object" },
        { "no-objects.json", "\"objects\" must be a non-empty list" },
        { "empty-objects.json", "\"objects\" must be a non-empty list" },
        { "unknown-top-level.json", "unknown top-level member \"outlet\"" },
        { "object-not-object.json", "objects[0]: an object must be a JSON object" },
        { "no-class.json", "objects[0]: no \"class\"" },
        { "unknown-class.json", "unknown class \"UIFancyView\"" },
        { "unknown-property.json", "objects[0] (UIView).subviews[0] (UILabel): unknown property \"txt\"" },
        { "property-of-other-class.json", "\"placeholder\" is no property of UILabel" },
        { "short-frame.json", "bad value for \"frame\": [0,0,10]" },
        { "bad-colour.json", "bad value for \"backgroundColor\": \"#12345\"" },
        { "colour-out-of-range.json", "bad value for \"textColor\": [256,0,0]" },
        { "fractional-tag.json", "bad value for \"tag\": 1.5" },
        { "bad-font.json", "bad value for \"font\"" },
        { "bad-autoresizing.json", "bad value for \"autoresizingMask\"" },
        { "subviews-not-list.json", "\"subviews\" must be a list" },
        { "subviews-of-non-view.json", "only views have subviews" },
        { "subview-not-a-view.json", "subviews[0] (TestPlainObject): a subview must be a view" },
        { "duplicate-id.json", "the id \"a\" is used twice" },
        { "dangling-outlet.json", "the outlet \"view\" names no object (\"missing\")" },
        { "unknown-owner-outlet.json", "no outlet \"nothing\"" },
        { "outlet-of-wrong-class.json", "no outlet \"ed_search\" for a UILabel" },
        { "outlet-on-plain-view.json", "this class has no outlets" },
        { "unknown-action.json", "the owner has no action \"btn_gone:\"" },
        { "unknown-event.json", "unknown event \"touchUpSideways\"" },
        { "actions-on-label.json", "only controls have actions" },
        { "too-deep.json", "not valid JSON" },
    };
    // The path is joined from adjacent string literals at compile time, so MARLUNE_SOURCE_DIR has
    // to be defined as a quoted string.
    const std::filesystem::path folder = MARLUNE_SOURCE_DIR "/tests/platform/ui/malformed";
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.path().extension() == ".json";
    // Comparing the counts makes a file added to the folder without a row in the table fail the
    // test. A row without its file fails below, when it is opened.
    EXPECT_EQ(files, std::size(cases)) << "every malformed file has a case";
    for (const auto& c : cases) {
        std::ifstream in(folder / c.file, std::ios::binary);
        ASSERT_TRUE(in) << c.file;
        // Stream buffer iterators copy every byte, whitespace included, so the loader sees the
        // file exactly as stored.
        const std::string bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        // A new owner for each file starts with empty outlets, so the check that view is still
        // null can't be upset by the case before.
        SearchOwner owner;
        std::string error;
        EXPECT_TRUE(Nib::loadFromString(bytes, &owner, &error).empty()) << c.file;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.file << ": " << error;
        EXPECT_EQ(owner.view, nullptr) << c.file << ": nothing is connected when the load fails";
    }
}

TEST(Nib, OwnerOutletsWithoutAnOwnerFail) {
    std::string error;
    // A null owner is fine for a layout without top-level outlets, as other tests here load them.
    // It is the "outlets" member that needs somewhere to connect to, even though the id it names
    // exists.
    EXPECT_TRUE(Nib::loadFromString(R"({ "objects": [ { "class": "UIView", "id": "v" } ], "outlets": { "view": "v" } })",
                                    nullptr, &error).empty());
    EXPECT_NE(error.find("without an owner"), std::string::npos) << error;
}
