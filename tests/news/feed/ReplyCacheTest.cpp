/*
 * Checks which keys ReplyCache writes and when it serves a stored text. A second UserDefaults over
 * the same folder reads the state back from disk, as after a restart.
 */
#include "news/feed/ReplyCache.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ReplyCacheTest : public testsupport::AppTest {};

TEST_F(ReplyCacheTest, resetMarksCategoriesZeroToEightNotLoadedWithEmptyTextsOnDisk) {
    ReplyCache cache;
    cache.store("0", "{\"data\":[]}");
    cache.store("6", "六");
    cache.reset();

    fnd::UserDefaults restarted(app().dataFolder());
    for (int n = 0; n <= 8; ++n) {
        const std::string category = std::to_string(n);
        SCOPED_TRACE(category);
        EXPECT_FALSE(restarted.boolForKey("isLastTimeSuccessfullyLoaded_" + category));
        // Empty text is stored, which differs from no text: category 9 below has no entry, so
        // reset stops at 8.
        EXPECT_EQ(restarted.stringForKey("lastData_" + category), "");
        EXPECT_FALSE(cache.loadedText(category));
    }
    EXPECT_FALSE(restarted.stringForKey("lastData_9"));
}

TEST_F(ReplyCacheTest, markNotLoadedKeepsTheTextButStopsServingIt) {
    ReplyCache cache;
    cache.store("2", "reply");
    ASSERT_EQ(cache.loadedText("2"), "reply");
    cache.markNotLoaded("2");

    fnd::UserDefaults restarted(app().dataFolder());
    EXPECT_FALSE(restarted.boolForKey("isLastTimeSuccessfullyLoaded_2"));
    EXPECT_EQ(restarted.stringForKey("lastData_2"), "reply");
    // The text is still on disk, so the cleared flag alone holds it back.
    EXPECT_FALSE(cache.loadedText("2"));
}

}  // namespace
