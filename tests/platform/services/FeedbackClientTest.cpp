/*
 * Sends feedback through the client and checks what is appended to the outbox file and what a
 * local test server receives. The fixture supplies a temporary folder and a fixed clock, so a
 * whole line can be compared as text.
 */
#include "platform/services/FeedbackClient.h"

#include "ServiceFixture.h"
#include "tests/support/LoopbackServer.h"

#include <memory>

using svc::FeedbackClient;

namespace {

constexpr const char* kAppKey = "0123456789abcdef01234567";

class FeedbackClientTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        client->setAppKey(kAppKey);
    }

    // Created before SetUp points the settings at the temporary folder, so these tests rely on the
    // client looking up folder and endpoint when it sends.
    std::shared_ptr<FeedbackClient> client = std::make_shared<FeedbackClient>();
};

TEST_F(FeedbackClientTest, SendAppendsOneLine) {
    EXPECT_TRUE(client->send("加载太慢\n第二行", "qq 12345"));

    const auto lines = linesOf(outboxFile("feedback.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    // The ordered JSON type keeps the order of keys, so comparing dumps checks that order too. The
    // line break in the text is escaped, which keeps the record on one line.
    EXPECT_EQ(lines[0].dump(), nlohmann::ordered_json({
        { "text", "加载太慢\n第二行" }, { "contact", "qq 12345" }, { "app_key", kAppKey },
        { "version", fnd::Bundle::main().infoString("CFBundleShortVersionString").value() }, { "time", kNowText },
    }).dump());
    EXPECT_EQ(modeOf(outboxFile("feedback.jsonl")), 0600u);
}

TEST_F(FeedbackClientTest, BlankTextSendsNothing) {
    for (const std::string text : { "", " \n\t " })
        EXPECT_FALSE(client->send(text, "contact"));
    EXPECT_FALSE(std::filesystem::exists(outboxFile("feedback.jsonl")));
}

TEST_F(FeedbackClientTest, EndpointReceivesTheFeedback) {
    testsupport::LoopbackServer server;
    server.on("/feedback", testsupport::Reply {});
    setVariable("MARLUNE_FEEDBACK_ENDPOINT", server.url("/feedback"));

    client->send("很好", "");
    // Wait for delivery to end before reading the server's list, which could otherwise still be
    // empty.
    client->outbox().waitForPosts();

    const auto requests = server.requestsTo("/feedback");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].field("text"), "很好");
    EXPECT_EQ(requests[0].field("contact"), "");
    EXPECT_EQ(requests[0].field("app_key"), kAppKey);
}

}  // namespace
