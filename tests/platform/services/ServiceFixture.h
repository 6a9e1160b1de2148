/*
 * Isolates service tests from the user's files and from real time. SetUp creates a temporary
 * folder, fixes the clock and applies the settings; TearDown undoes this and deletes the folder.
 * The helpers read back what a service left in the outbox.
 */
#pragma once

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Settings.h"
#include "OutboxLines.h"
#include "UseSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

// A fresh data folder per test, settings pointed at it (plus any variables a test sets), and
// the wall clock fixed, so outbox lines can be compared whole.
class ServiceFixture : public ::testing::Test {
protected:
    // Must name the same moment as kNowText, since tests compare written times with that text.
    static constexpr double kNow = 1456819200;  // 2016-03-01T08:00:00Z
    static constexpr const char* kNowText = "2016-03-01T08:00:00Z";

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "marlune-svc-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so the string must be writable
        // and is copied to home only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        home = pattern;
        fnd::Date::setWallClock([] { return kNow; });
        applySettings();
    }

    void TearDown() override {
        fnd::Date::setWallClock(nullptr);
        fnd::Settings::reload();
        std::error_code ignored;
        // The error code overload keeps a failed clean-up from throwing out of the teardown.
        std::filesystem::remove_all(home, ignored);
    }

    // Variables add up within a test: setting a second one keeps the first, and the same name
    // overwrites.
    void setVariable(const std::string& name, const std::string& value) {
        variables[name] = value;
        applySettings();
    }

    void applySettings() { useSettings(home, variables); }

    std::filesystem::path outboxFile(const std::string& name) const { return home / "outbox" / name; }

    static std::string contentsOf(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    static std::vector<nlohmann::ordered_json> linesOf(const std::filesystem::path& file) { return outboxLines(file); }

    static unsigned modeOf(const std::filesystem::path& file) {
        struct stat info {};
        // The mask leaves the permission bits without the file type. A missing file gives 0, which
        // no expected mode equals.
        return stat(file.c_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
    }

    std::filesystem::path home;
    std::map<std::string, std::string> variables;
};
