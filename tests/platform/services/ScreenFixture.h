/*
 * Gives screen tests a running app with a root page, a touch driver, settings and a private copy
 * of the resource bundle. SetUp builds these in dependency order, and TearDown puts the bundle
 * path back before the app goes. Tests act through taps and read the result from the outbox files.
 */
#pragma once

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "OutboxLines.h"
#include "UseSettings.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"
#include "tests/support/TouchDriver.h"

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A page that counts its appearance callbacks.
class CountingPage : public ui::ViewController {
public:
    void viewWillAppear(bool animated) override { ++appearanceCalls; ViewController::viewWillAppear(animated); }
    void viewDidAppear(bool animated) override { ++appearanceCalls; ViewController::viewDidAppear(animated); }
    void viewWillDisappear(bool animated) override { ++appearanceCalls; ViewController::viewWillDisappear(animated); }
    void viewDidDisappear(bool animated) override { ++appearanceCalls; ViewController::viewDidDisappear(animated); }
    // Goes up by one for each of the four callbacks, so a full appearance or disappearance adds
    // two.
    int appearanceCalls { 0 };
};

// The headless app with a page as the window's root, settings over its data folder (plus the
// variables a test sets), and a bundle copy that also holds an "AppIcon.png".
class ScreenFixture : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Needs the window, which the base SetUp provides; that is why the driver is optional and
        // filled in here.
        driver.emplace(window());
        // Comes before the settings are applied, so that they are set up with the copied bundle,
        // including its settings.json, already in place.
        makeBundle();
        applySettings({});
        app().setRoot(page);
    }

    void TearDown() override {
        fnd::Bundle::setMainPath(std::nullopt);
        AppTest::TearDown();
    }

    // No earlier variables are remembered here: a call hands over just the map it is given.
    void applySettings(std::map<std::string, std::string> environment) { useSettings(app().dataFolder(), std::move(environment)); }

    void tap(const ui::View& view) {
        // The centre is taken in the view's own coordinates and then converted, so nested or
        // scrolled views are hit as well.
        const auto bounds = view.bounds();
        driver->tap(view.convertPointToView({ bounds.midX(), bounds.midY() }, nullptr));
    }

    std::filesystem::path outboxFile(const std::string& name) { return app().dataFolder() / "outbox" / name; }

    std::vector<nlohmann::ordered_json> linesOf(const std::string& name) { return outboxLines(outboxFile(name)); }

    std::shared_ptr<CountingPage> page = std::make_shared<CountingPage>();
    std::optional<testsupport::TouchDriver> driver;

private:
    void makeBundle() {
        // Must be read before setMainPath below, after which main() refers to the copy.
        const auto original = fnd::Bundle::main().resourcePath();
        const auto copy = app().dataFolder() / "resources";
        std::filesystem::create_directories(copy / "images");
        // copy_file fails if the target exists, so this relies on a data folder without earlier
        // copies.
        for (const auto* file : { "Info.json", "settings.json" })
            std::filesystem::copy_file(original / file, copy / file);
        static const char kOnePixelPng[] =
            "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\xfc\xcf\xc0\x50\x0f\x00\x04\x85\x01\x80\x84\xa9\x8c\x21\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
        // The length comes from sizeof because the data contains zero bytes, minus one for the
        // literal's closing zero. The temporary stream closes at the end of this statement, so the
        // file is complete before the bundle switches over.
        std::ofstream(copy / "images" / "AppIcon.png", std::ios::binary).write(kOnePixelPng, sizeof kOnePixelPng - 1);
        fnd::Bundle::setMainPath(copy);
    }
};
