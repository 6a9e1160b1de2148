#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/VirtualClock.h"
#include "platform/ui/HeadlessHost.h"
#include "platform/ui/Window.h"

namespace testsupport {

struct ScreenChoice {
    double width { 375 };
    double height { 667 };
    double scale { 2 };
};

// The headless world a screen test runs in: a virtual clock under the main run loop, the chosen
// main screen, a fresh data folder ($MARLUNE_HOME, with the standard user defaults in it), a
// fresh shared application on a headless host, and a key, visible window of the screen's size.
// Everything is put back when it goes: pending tasks dropped, alerts cleared, folder removed.
class TestApp {
public:
    explicit TestApp(ScreenChoice screen = {});
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    ui::Window& window() { return *_window; }
    const std::shared_ptr<ui::Window>& windowPtr() const { return _window; }
    ui::HeadlessHost& host() { return *_host; }
    fnd::VirtualClock& clock() { return *_clock; }
    const std::filesystem::path& dataFolder() const { return _dataFolder; }

    // Makes the controller the window's root (its view loads now).
    void setRoot(const std::shared_ptr<ui::ViewController>& controller);
    // Moves virtual time forward, running everything that falls due.
    void advance(double seconds);
    // Runs what is posted and due now.
    void runUntilIdle();

private:
    std::shared_ptr<fnd::VirtualClock> _clock;
    std::shared_ptr<ui::HeadlessHost> _host;
    std::filesystem::path _dataFolder;
    std::optional<std::string> _previousHome;
    std::shared_ptr<ui::Window> _window;
};

// A gtest fixture with a TestApp per test.
class AppTest : public ::testing::Test {
protected:
    explicit AppTest(ScreenChoice screen = {}) : _screen(screen) {}
    void SetUp() override { _app.emplace(_screen); }
    void TearDown() override { _app.reset(); }

    TestApp& app() { return *_app; }
    ui::Window& window() { return _app->window(); }
    void advance(double seconds) { _app->advance(seconds); }
    void runUntilIdle() { _app->runUntilIdle(); }

private:
    ScreenChoice _screen;
    std::optional<TestApp> _app;
};

}  // namespace testsupport
