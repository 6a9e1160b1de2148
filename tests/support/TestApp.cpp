#include "tests/support/TestApp.h"

#include <cstdlib>
#include <system_error>

#include "platform/foundation/RealClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/ImageCache.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace testsupport {

namespace {

constexpr const char* kHomeVariable = "MARLUNE_HOME";

std::filesystem::path makeDataFolder() {
    auto pattern = (std::filesystem::temp_directory_path() / "marlune-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void setHome(const std::optional<std::string>& value) {
    if (value)
        setenv(kHomeVariable, value->c_str(), 1);
    else
        unsetenv(kHomeVariable);
}

}  // namespace

TestApp::TestApp(ScreenChoice screen)
    : _clock(std::make_shared<fnd::VirtualClock>()), _host(std::make_shared<ui::HeadlessHost>()) {
    fnd::RunLoop::main().reset(_clock);
    ui::Screen::setMainScreenForTesting(screen.width, screen.height, screen.scale);

    if (const char* home = std::getenv(kHomeVariable))
        _previousHome = home;
    _dataFolder = makeDataFolder();
    setHome(_dataFolder.string());
    fnd::Settings::reload();
    fnd::UserDefaults::resetStandard(_dataFolder);
    // The shared picture cache outlives every test: without this, its disk copies stay in the
    // folder of whichever test used it first, shared by all later tests and never removed.
    media::ImageCache::shared().useFolder(media::DiskCache::defaultFolder());

    ui::AlertView::clearAllForTesting();
    ui::Application::resetSharedApplication();
    ui::Application::sharedApplication().setHost(_host);
    _window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
    _window->makeKeyAndVisible();
}

TestApp::~TestApp() {
    ui::AlertView::clearAllForTesting();
    // Pending tasks may hold views and controllers: drop them before the window goes, and give
    // the loop back its real clock.
    fnd::RunLoop::main().reset(std::make_shared<fnd::RealClock>());
    _window.reset();
    ui::Application::resetSharedApplication();
    ui::Screen::resetMainScreen();
    setHome(_previousHome);
    fnd::Settings::reload();
    media::ImageCache::shared().useFolder({});
    std::error_code ignored;
    if (!_dataFolder.empty())
        std::filesystem::remove_all(_dataFolder, ignored);
}

void TestApp::setRoot(const std::shared_ptr<ui::ViewController>& controller) {
    _window->setRootViewController(controller);
}

void TestApp::advance(double seconds) { fnd::RunLoop::main().advanceBy(seconds); }

void TestApp::runUntilIdle() { fnd::RunLoop::main().runUntilIdle(); }

}  // namespace testsupport
