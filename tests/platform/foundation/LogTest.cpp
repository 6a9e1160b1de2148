/*
 * Checks that ordinary logging is silent until enabled, that logAlways() ignores the switch, and
 * that a disabled call does not even format its arguments.
 */
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
    int* streamed;
};
std::ostream& operator<<(std::ostream& out, const Counted& counted) {
    ++*counted.streamed;
    return out << "counted";
}

TEST(Log, OffByDefaultAndBuildsNothingWhileOff) {
    int streamed = 0;
    testing::internal::CaptureStderr();
    fnd::log("width ", 42, Counted { &streamed });
    fnd::logAlways("settings: shown");
    fnd::setLogEnabled(true);
    fnd::log("width ", 42.5, ' ', Counted { &streamed });
    fnd::setLogEnabled(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "settings: shown\nwidth 42.5 counted\n");
    // Two calls passed a counted argument but only the enabled one streamed it.
    EXPECT_EQ(streamed, 1);
}

}  // namespace
