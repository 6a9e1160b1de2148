/*
 * Exercises the share client and the sheet it presents, from opening to the record a share leaves
 * behind. The fixture gives the client its keys and chat data, and tests open a sheet through that
 * client. Animation time is moved by hand, so a test has to advance by the slide duration before
 * it can expect the sheet to be gone and the delegate to be told. Results are read from three
 * places: the views on the window, the calls the delegate recorded, and the shares.jsonl file.
 */
#include "platform/services/ShareClient.h"
#include "platform/services/ShareSheet.h"

#include "ScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using svc::ShareClient;
using svc::ShareSheet;
using svc::ShareTarget;

namespace {

constexpr const char* kAppKey = "0123456789abcdef01234567";
// Handed over at registration so that a later test can search the written record and find it
// absent.
constexpr const char* kSecret = "fedcba9876543210fedcba9876543210";
const std::string kText = "Marlune：标题  【链接】https://news.example.edu/a/1";

class RecordingDelegate : public svc::ShareSheetDelegate {
public:
    void didFinishShare(ShareTarget target) override { calls.push_back(std::string(svc::shareTargetName(target))); }
    void didCancelShare() override { calls.push_back("cancel"); }
    std::vector<std::string> calls;
};

class ShareSheetTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        client->setAppKey(kAppKey);
        client->registerChatApp("wx0123456789abcdef", kSecret, "https://news.example.edu/");
        // The sheet is given just a text and an image, so the link and title expected in the
        // record are set here. The timeline gets a copy of the same pair, so both chat targets
        // share the same article.
        client->chatSessionData() = { "https://news.example.edu/a/1", "Marlune：标题" };
        client->chatTimelineData() = client->chatSessionData();
    }

    // As the article page shares: hide what is not installed, then the sheet with three targets.
    std::shared_ptr<ShareSheet> presentArticleSheet() {
        // Hiding has to come before presenting, and it depends on the settings in force at this
        // moment, so a test applies its settings before calling this helper. The target sina is
        // not in this list and therefore stays on the sheet whatever is installed.
        client->hideNotInstalledTargets({ "qq", "qzone", "wxsession", "wxtimeline" });
        auto sheet = client->presentSheet(page, kAppKey, kText, ui::Image::imageNamed("AppIcon.png"),
                                          { "sina", "wxsession", "wxtimeline" }, delegate);
        // Lets the slide finish, so callers tap a sheet that is at rest.
        advance(ShareSheet::kSlideDuration);
        return sheet;
    }

    // Returns the target titles in button order with the cancel title last. A button without a
    // title yields an empty string, which shows up as a mismatch instead of an exception.
    static std::vector<std::string> titlesOf(const ShareSheet& sheet) {
        std::vector<std::string> titles;
        for (const auto& button : sheet.targetButtons())
            titles.push_back(button->currentTitle().value_or(""));
        titles.push_back(sheet.cancelButton()->currentTitle().value_or(""));
        return titles;
    }

    std::shared_ptr<ShareClient> client = std::make_shared<ShareClient>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(ShareSheetTest, ShowsTheTextTheImageAndOnlyTheTargetsNotHiddenInTheOrderGiven) {
    struct Case {
        std::string installed;
        std::vector<std::string> titles;
    };
    // The last row names the installed apps in the reverse of the sheet's order and with a space
    // after the comma. The expected titles still follow the list given to presentSheet: sina,
    // wxsession, wxtimeline.
    const Case cases[] = {
        { "", { "新浪微博", "取消" } },
        { "wxtimeline", { "新浪微博", "微信朋友圈", "取消" } },
        { "wxtimeline, wxsession", { "新浪微博", "微信好友", "微信朋友圈", "取消" } },
    };
    for (const auto& c : cases) {
        // The same client serves all rounds, so hiding must be worked out afresh each time:
        // wxtimeline is hidden in the first round and has to be back in the second.
        applySettings({ { "MARLUNE_SHARE_INSTALLED", c.installed } });
        const auto sheet = presentArticleSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(titlesOf(*sheet), c.titles) << "installed: " << c.installed;
        EXPECT_EQ(sheet->textLabel()->text(), kText);
        ASSERT_TRUE(sheet->imageView()->image());
        EXPECT_EQ(sheet->imageView()->image()->name(), "AppIcon.png");
        // The sheet must be fully closed before the next round, because the client returns null
        // when asked for a second sheet while one is open.
        sheet->cancel();
        advance(ShareSheet::kSlideDuration);
    }
}

TEST_F(ShareSheetTest, SlidesUpOverADimmedBackdropWithoutDisturbingThePage) {
    const int callsBefore = page->appearanceCalls;
    client->hideNotInstalledTargets({ "qq", "qzone", "wxsession", "wxtimeline" });
    const auto sheet = client->presentSheet(page, kAppKey, kText, nullptr, { "sina" }, delegate);
    ASSERT_TRUE(sheet);
    const auto height = window().bounds().size.height;
    // This is the model frame, which holds the final size at once; the checks below read the
    // presentation frame, which moves with the clock. With a window 667 high and a panel of 200,
    // the top edge would travel from 667 to 467.
    const auto panelHeight = sheet->panel()->frame().size.height;

    EXPECT_EQ(window().presentedViews().back(), sheet);
    EXPECT_EQ(sheet->panel()->presentationFrame().origin.y, height);
    EXPECT_EQ(sheet->backdrop()->presentationAlpha(), 0);
    advance(ShareSheet::kSlideDuration / 2);
    EXPECT_GT(sheet->panel()->presentationFrame().origin.y, height - panelHeight);
    EXPECT_LT(sheet->panel()->presentationFrame().origin.y, height);
    advance(ShareSheet::kSlideDuration / 2);
    EXPECT_EQ(sheet->panel()->presentationFrame().origin.y, height - panelHeight);
    EXPECT_EQ(sheet->backdrop()->presentationAlpha(), 1);
    // The view's own alpha ends at 1, so the dimming comes from a partly transparent colour that
    // lets the page show through.
    EXPECT_GT(sheet->backdrop()->backgroundColor()->alpha, 0);
    EXPECT_LT(sheet->backdrop()->backgroundColor()->alpha, 1);

    EXPECT_FALSE(client->presentSheet(page, kAppKey, "again", nullptr, { "sina" }, delegate));
    tap(*sheet->cancelButton());
    advance(ShareSheet::kSlideDuration);
    EXPECT_TRUE(window().presentedViews().empty());
    // The sheet sits among the window's presented views, not as a controller presented by the
    // page, so the page gets no appearance calls from its coming and going.
    EXPECT_EQ(page->appearanceCalls, callsBefore);
    EXPECT_FALSE(page->presentedViewController());
}

TEST_F(ShareSheetTest, ChoosingATargetPostsOnceClosesAndTellsTheDelegate) {
    applySettings({ { "MARLUNE_SHARE_INSTALLED", "wxtimeline" } });
    const auto sheet = presentArticleSheet();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->targetButtons().size(), 2u);

    // With wxsession hidden, the buttons are sina at 0 and wxtimeline at 1.
    tap(*sheet->targetButtons()[1]);
    // A second tap while the sheet is sliding away must have no effect; otherwise there would be
    // two records and two delegate calls.
    tap(*sheet->targetButtons()[0]);
    EXPECT_TRUE(delegate->calls.empty());
    advance(ShareSheet::kSlideDuration);

    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "wxtimeline" }));
    EXPECT_TRUE(window().presentedViews().empty());
    EXPECT_FALSE(client->openSheet());
    const auto lines = linesOf("shares.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["target"], "wxtimeline");
    EXPECT_EQ(lines[0]["text"], kText);
    EXPECT_EQ(lines[0]["link"], "https://news.example.edu/a/1");
    EXPECT_EQ(lines[0]["title"], "Marlune：标题");
    EXPECT_EQ(lines[0]["image"], "AppIcon.png");
    EXPECT_EQ(lines[0]["app_key"], kAppKey);
    // Searches the whole serialised record, so the secret would be noticed under whatever key it
    // appeared.
    EXPECT_EQ(lines[0].dump().find(kSecret), std::string::npos);
}

TEST_F(ShareSheetTest, CancelWritesNothingAndTellsTheDelegate) {
    const auto sheet = presentArticleSheet();
    ASSERT_TRUE(sheet);
    tap(*sheet->cancelButton());
    advance(ShareSheet::kSlideDuration);

    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "cancel" }));
    EXPECT_TRUE(window().presentedViews().empty());
    // The file must not exist at all, which is stricter than being empty.
    EXPECT_FALSE(std::filesystem::exists(outboxFile("shares.jsonl")));
}

TEST_F(ShareSheetTest, AGoneDelegateOrClientIsNotCalled) {
    auto sheet = presentArticleSheet();
    ASSERT_TRUE(sheet);
    // The fixture's pointers are dropped while the sheet is still open, so the sheet must not rely
    // on either object being alive. It still has to close, and without a client no record is
    // written.
    delegate.reset();
    client.reset();
    sheet->choose(ShareTarget::sina);
    advance(ShareSheet::kSlideDuration);
    EXPECT_TRUE(window().presentedViews().empty());
    EXPECT_FALSE(std::filesystem::exists(outboxFile("shares.jsonl")));
}

}  // namespace
