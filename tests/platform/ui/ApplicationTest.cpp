/*
 * Checks the application's life from launch to termination, the delivery of host events to the
 * delegate, and the screen metrics. The delegate and the host write what happens into one global
 * list, and the tests compare that list to prove the order. Launch and events go through the main
 * run loop, so a test has to let the loop turn before it looks for results.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

using namespace ui;

namespace {

// Global because ApplicationMain creates the delegate from its class name, so a test holds no
// pointer to it. The list outlives a single test and must be cleared before the next.
std::vector<std::string> events;
// True just while the host's run is active, which lets the delegate tell whether it was launched
// from inside the loop.
bool hostRunning = false;

class RecordingAppDelegate : public ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(Application& app, const LaunchOptions&) override {
        events.push_back(hostRunning ? "launched in the loop" : "launched before the loop");
        // Kept in a member so that the window outlives this call; the termination callback later
        // compares it with the key window.
        window = std::make_shared<Window>(Screen::mainScreen().bounds());
        window->makeKeyAndVisible();
        fnd::RunLoop::main().post([] { events.push_back("posted by launch"); });
        fnd::RunLoop::main().performAfter(5, [&app] {
            events.push_back("timer");
            app.terminate();
        });
        // Due after the timer at 5 seconds has ended the application, so its text must not appear
        // in the expected list.
        fnd::RunLoop::main().performAfter(10, [] { events.push_back("after terminate"); });
        return true;
    }
    void applicationDidBecomeActive(Application&) override { events.push_back("active"); }
    void applicationWillResignActive(Application&) override { events.push_back("resign"); }
    void applicationDidEnterBackground(Application&) override { events.push_back("background"); }
    void applicationWillEnterForeground(Application&) override { events.push_back("foreground"); }
    void applicationWillTerminate(Application& app) override {
        events.push_back(app.keyWindow() == window ? "terminate with key window" : "terminate");
    }
    bool openURL(Application&, const std::string& url, const std::optional<std::string>& source,
                 const std::optional<std::string>& annotation) override {
        // Compares with the thread that constructed the delegate, so the delegate has to be
        // created on the main thread for this to mean anything.
        onMainThread = std::this_thread::get_id() == mainThread;
        events.push_back("open " + url + " from " + source.value_or("-") + " " + annotation.value_or("-"));
        // This result is what the sender's reply callback receives as its handled flag.
        return url.starts_with("wb");
    }

    std::shared_ptr<Window> window;
    std::thread::id mainThread = std::this_thread::get_id();
    bool onMainThread { false };
};

// Registers the class during static initialisation, so the name can be looked up before a test
// body runs.
const bool registered = fnd::registerClass<RecordingAppDelegate>("RecordingAppDelegate");

class RecordingHost : public HeadlessHost {
public:
    int run(Application& app) override {
        hostRunning = true;
        const int code = HeadlessHost::run(app);
        hostRunning = false;
        return code;
    }
};

class ApplicationTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        events.clear();
    }
};

TEST_F(ApplicationTest, MainLaunchesInTheFirstTurnThenRunsTheLoopThroughTheHost) {
    ASSERT_TRUE(registered);
    auto host = std::make_shared<RecordingHost>();
    // A writable array, since argv elements are not const, with a null at the end of the list as
    // main receives it.
    char name[] = "marlune";
    char* argv[] = { name, nullptr };
    const int code = ApplicationMain(1, argv, "RecordingAppDelegate", host);

    EXPECT_EQ(code, 0);
    // The delegate becomes active before the task it posted during launch gets its turn.
    // Termination adds no resign or background event.
    EXPECT_EQ(events, (std::vector<std::string> { "launched in the loop", "active", "posted by launch", "timer",
                                                  "terminate with key window" }));
    auto& app = Application::sharedApplication();
    EXPECT_EQ(app.host(), host.get());
    EXPECT_EQ(app.arguments(), std::vector<std::string> { "marlune" });
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    ASSERT_NE(app.keyWindow(), nullptr);
    EXPECT_EQ(host->shownWindowCount(), 1u);
}

TEST_F(ApplicationTest, MainRefusesAClassThatIsNoApplicationDelegate) {
    // Registered under a valid name but not a delegate, while the second name is not registered at
    // all. Both cases must return 1 instead of starting the loop.
    fnd::registerClass<fnd::Object>("PlainObject");
    EXPECT_EQ(ApplicationMain(0, nullptr, "PlainObject", std::make_shared<HeadlessHost>()), 1);
    EXPECT_EQ(ApplicationMain(0, nullptr, "NoSuchDelegate", std::make_shared<HeadlessHost>()), 1);
}

TEST_F(ApplicationTest, HostEventsReachTheDelegateOnTheMainLoop) {
    auto delegate = std::make_shared<RecordingAppDelegate>();
    auto& app = Application::sharedApplication();
    app.setDelegate(delegate);
    // Starts empty, so a reply that never came can be told apart from a reply of false.
    std::optional<bool> answer;
    // The events come from another thread, as a host might send them. Joining before the check
    // ensures all three were delivered, so an empty list proves that they were queued and not run
    // on the spot.
    std::thread([&] {
        app.deliverOpenURL("wb123://response?x=1", "com.example.source", "note", [&](bool handled) { answer = handled; });
        app.deliverWillResignActive();
        app.deliverDidEnterBackground();
    }).join();
    EXPECT_TRUE(events.empty()) << "nothing runs before the loop turns";

    runUntilIdle();
    EXPECT_TRUE(delegate->onMainThread);
    EXPECT_EQ(answer, true);
    // The events run in the order in which they were delivered, and the URL was accepted because
    // it starts with "wb".
    EXPECT_EQ(events, (std::vector<std::string> { "open wb123://response?x=1 from com.example.source note", "resign",
                                                  "background" }));
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);

    // Delivery from the main thread is followed by a turn of the loop too, before the state is
    // checked.
    app.deliverWillEnterForeground();
    app.deliverDidBecomeActive();
    runUntilIdle();
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
}

TEST(ScreenTest, MetricsFromSettingsOrTheTest) {
    // There is no fixture here, so the shared screen is reset first to read the settings, and
    // again at the end so that the test size does not leak into later tests.
    Screen::resetMainScreen();
    const auto& fromSettings = Screen::mainScreen();
    EXPECT_EQ(fromSettings.bounds(), Rect(0, 0, 375, 667));
    EXPECT_EQ(fromSettings.scale(), 2);

    Screen::setMainScreenForTesting(320, 480, 1);
    EXPECT_EQ(Screen::mainScreen().bounds(), Rect(0, 0, 320, 480));
    // The application frame leaves out a strip of 20 at the top, so its height is 480 - 20 = 460.
    EXPECT_EQ(Screen::mainScreen().applicationFrame(), Rect(0, 20, 320, 460));
    Screen::resetMainScreen();
}

class SmallScreenTest : public testsupport::AppTest {
protected:
    // Width, height and scale go to the base constructor, so they are known before the fixture's
    // SetUp runs.
    SmallScreenTest() : AppTest({ 320, 568, 2 }) {}
};

TEST_F(SmallScreenTest, FixtureWindowHasTheChosenScreen) {
    EXPECT_EQ(window().bounds(), Rect(0, 0, 320, 568));
    EXPECT_TRUE(window().isKeyWindow());
    EXPECT_TRUE(fnd::RunLoop::main().clock().isVirtual());
    EXPECT_TRUE(std::filesystem::is_directory(app().dataFolder()));
    const double start = fnd::RunLoop::main().now();
    advance(2.5);
    // On a virtual clock the time moves by exactly the amount asked for, however long the test
    // really takes.
    EXPECT_DOUBLE_EQ(fnd::RunLoop::main().now(), start + 2.5);
}

}  // namespace
