/*
 * Checks the share client: which targets it offers, what it records for a post, what it sends to
 * an endpoint and which reopening URLs it accepts. SetUp registers the app before each test, and
 * environment variables set through the fixture choose installed targets, folder and endpoint. A
 * post is appended to a local file and, with an endpoint set, also delivered to a server, so tests
 * wait for delivery before reading requests. Several tests also confirm that the chat secret stays
 * out of the output.
 */
#include "platform/services/ShareClient.h"

#include "ServiceFixture.h"
#include "tests/support/LoopbackServer.h"

#include <memory>

using svc::ShareClient;
using svc::ShareTarget;

namespace {

constexpr const char* kAppKey = "0123456789abcdef01234567";
constexpr const char* kChatId = "wx0123456789abcdef";
// Searched for in the written file and in the request body; it must appear in neither.
constexpr const char* kChatSecret = "fedcba9876543210fedcba9876543210";
constexpr const char* kHomePage = "https://news.example.edu/";

class ShareClientTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        client->setAppKey(kAppKey);
        client->registerChatApp(kChatId, kChatSecret, kHomePage);
    }

    std::shared_ptr<ShareClient> client = std::make_shared<ShareClient>();
};

TEST_F(ShareClientTest, RegistrationIsStored) {
    EXPECT_EQ(client->appKey(), kAppKey);
    EXPECT_EQ(client->chatAppId(), kChatId);
    EXPECT_EQ(client->chatHomePageUrl(), kHomePage);
    EXPECT_TRUE(client->isChatRegistered());
    // Registration belongs to one client object, so a second client starts without it.
    EXPECT_FALSE(std::make_shared<ShareClient>()->isChatRegistered());
}

TEST_F(ShareClientTest, HidesNotInstalledTargetsInTheOrderNamed) {
    const std::vector<std::string> names { "qq", "qzone", "wxsession", "wxtimeline" };
    struct Case {
        std::string installed;
        std::vector<ShareTarget> hidden;
    };
    const Case cases[] = {
        { "", { ShareTarget::qq, ShareTarget::qzone, ShareTarget::wxsession, ShareTarget::wxtimeline } },
        { "wxsession", { ShareTarget::qq, ShareTarget::qzone, ShareTarget::wxtimeline } },
        { "qzone, wxtimeline, wxsession, qq", {} },
    };
    for (const auto& c : cases) {
        // The installed list is separated by commas, with spaces allowed. The last case names the
        // targets in another order and hides none, so its order does not matter.
        setVariable("MARLUNE_SHARE_INSTALLED", c.installed);
        // Each call replaces the earlier result: the second case must drop wxsession from the four
        // targets hidden by the first.
        client->hideNotInstalledTargets(names);
        EXPECT_EQ(client->hiddenTargets(), c.hidden) << "installed: " << c.installed;
    }
}

TEST_F(ShareClientTest, VisibleTargetsKeepTheGivenOrderWithoutHiddenOrUnknownOnes) {
    setVariable("MARLUNE_SHARE_INSTALLED", "wxtimeline");
    client->hideNotInstalledTargets({ "qq", "qzone", "wxsession", "wxtimeline", "nosuch" });
    // wxsession is hidden and "nosuch" is unknown, so both drop out. sina was never named for
    // hiding, so it stays, and its repeat is merged into the first.
    EXPECT_EQ(client->visibleTargets({ "wxtimeline", "nosuch", "sina", "wxsession", "sina" }),
              (std::vector { ShareTarget::wxtimeline, ShareTarget::sina }));
}

TEST_F(ShareClientTest, PostAppendsOneLineWithTheChatPayload) {
    client->chatSessionData() = { "https://news.example.edu/a/1", "Marlune：标题" };
    // Both chat payloads are filled with different links, so a post that picked the wrong one
    // would show it in the line.
    client->chatTimelineData() = { "https://news.example.edu/a/2", "Marlune：朋友圈" };

    EXPECT_TRUE(client->post(ShareTarget::wxsession, kAppKey, "分享的文字", "AppIcon.png"));

    const auto lines = linesOf(outboxFile("shares.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    // Comparing the dumped text fixes the order of the keys as well as their values.
    EXPECT_EQ(lines[0].dump(), nlohmann::ordered_json({
        { "target", "wxsession" }, { "text", "分享的文字" }, { "link", "https://news.example.edu/a/1" },
        { "title", "Marlune：标题" }, { "image", "AppIcon.png" }, { "app_key", kAppKey }, { "time", kNowText },
    }).dump());
    EXPECT_EQ(modeOf(outboxFile("shares.jsonl")), 0600u);
    // The folder, like the file in it, is open to its owner alone.
    EXPECT_EQ(modeOf(home / "outbox"), 0700u);
}

TEST_F(ShareClientTest, LinesAppendAndOnlyChatTargetsCarryLinkAndTitle) {
    client->chatTimelineData() = { "https://news.example.edu/a/2", "t" };
    client->post(ShareTarget::wxtimeline, kAppKey, "one", "AppIcon.png");
    // The timeline payload is still set at this point, yet must not leak into a line for another
    // target.
    client->post(ShareTarget::sina, kAppKey, "two", "AppIcon.png");

    const auto lines = linesOf(outboxFile("shares.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["text"], "one");
    EXPECT_EQ(lines[0]["link"], "https://news.example.edu/a/2");
    EXPECT_EQ(lines[1]["target"], "sina");
    EXPECT_FALSE(lines[1].contains("link"));
    EXPECT_FALSE(lines[1].contains("title"));
    EXPECT_EQ(contentsOf(outboxFile("shares.jsonl")).find(kChatSecret), std::string::npos);
}

TEST_F(ShareClientTest, TextThatIsNotUtf8StillMakesAJsonLine) {
    // Neither byte can occur in UTF-8. Each becomes one replacement character, so the rest of the
    // text survives and the post still succeeds.
    EXPECT_TRUE(client->post(ShareTarget::sina, kAppKey, std::string("bad \xff\xfe end"), "AppIcon.png"));
    const auto lines = linesOf(outboxFile("shares.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["text"], "bad \uFFFD\uFFFD end");
}

TEST_F(ShareClientTest, AnUnwritableFolderFailsQuietlyAndKeepsEarlierLines) {
    client->post(ShareTarget::sina, kAppKey, "kept", "AppIcon.png");
    const auto dataFolder = home;

    // A folder cannot be created beneath a regular file, whatever rights the user has, so the
    // failure does not depend on permissions. The fixture's own home is unchanged, and outboxFile
    // keeps pointing at the first folder.
    setVariable("MARLUNE_HOME", (outboxFile("shares.jsonl") / "below-a-file").string());
    EXPECT_FALSE(client->post(ShareTarget::sina, kAppKey, "nowhere", "AppIcon.png"));

    // The fixture keeps variables once set, so the old folder is named again explicitly.
    setVariable("MARLUNE_HOME", dataFolder.string());
    client->post(ShareTarget::sina, kAppKey, "after", "AppIcon.png");
    const auto lines = linesOf(outboxFile("shares.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["text"], "kept");
    EXPECT_EQ(lines[1]["text"], "after");
}

TEST_F(ShareClientTest, EndpointReceivesThePostWithoutTheSecret) {
    testsupport::LoopbackServer server;
    testsupport::Reply ok;
    ok.body = "ok";
    server.on("/share", ok);
    setVariable("MARLUNE_SHARE_ENDPOINT", server.url("/share"));
    client->chatSessionData() = { "https://news.example.edu/a/1", "Marlune：标题" };

    client->post(ShareTarget::wxsession, kAppKey, "分享", "AppIcon.png");
    // Requests are read after the wait, because delivery may still be running when post returns.
    client->outbox().waitForPosts();

    const auto requests = server.requestsTo("/share");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].form, (testsupport::Fields {
        { "target", "wxsession" }, { "text", "分享" }, { "link", "https://news.example.edu/a/1" },
        { "title", "Marlune：标题" }, { "image", "AppIcon.png" }, { "app_key", kAppKey }, { "time", kNowText } }));
    EXPECT_EQ(requests[0].body.find(kChatSecret), std::string::npos);
    // Delivery to the endpoint comes on top of the local line and does not replace it.
    EXPECT_EQ(linesOf(outboxFile("shares.jsonl")).size(), 1u);
}

TEST_F(ShareClientTest, AnEndpointThatRefusesLosesNothing) {
    testsupport::LoopbackServer server;
    // No reply is set up for this path, so the server has nothing to accept the post with. The
    // call still returns true and the line stays in the file.
    setVariable("MARLUNE_SHARE_ENDPOINT", server.url("/missing"));

    EXPECT_TRUE(client->post(ShareTarget::sina, kAppKey, "still here", "AppIcon.png"));
    client->outbox().waitForPosts();

    EXPECT_EQ(server.requestsTo("/missing").size(), 1u);
    EXPECT_EQ(linesOf(outboxFile("shares.jsonl")).size(), 1u);
}

TEST_F(ShareClientTest, ReopenUrlsAreTakenOnlyForRegisteredSchemes) {
    struct Case {
        std::string url;
        bool handled;
    };
    // Accepted schemes are the chat id, in either letter case, and "mrl" followed by the app key.
    // The refusals cover an id with one digit changed, the prefix without a key, a missing "://",
    // and a space, zero byte or non-ASCII character after a valid scheme. The zero-byte case
    // passes its length, since a plain C string would end at that byte.
    const Case cases[] = {
        { std::string(kChatId) + "://platformId=wechat", true },
        { "WX0123456789ABCDEF://oauth?code=1", true },
        { std::string("mrl") + kAppKey + "://share", true },
        { "wx0123456789abcdee://platformId=wechat", false },
        { std::string("mrl") + "://share", false },
        { "https://news.example.edu/", false },
        { "", false },
        { "://nothing", false },
        { "wx0123456789abcdef", false },
        { "wx0123456789abcdef://bad url", false },
        { std::string("wx0123456789abcdef://\0x", 24), false },
        { "wx0123456789abcdef://\xe4\xb8\xad", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(client->handleOpenURL(c.url), c.handled) << c.url;
}

TEST_F(ShareClientTest, NothingIsTakenBeforeRegistration) {
    const auto fresh = std::make_shared<ShareClient>();
    EXPECT_FALSE(fresh->handleOpenURL(std::string(kChatId) + "://platformId=wechat"));
    // With no key set, the bare prefix must not count as the app's own scheme.
    EXPECT_FALSE(fresh->handleOpenURL("mrl://x"));
}

}  // namespace
