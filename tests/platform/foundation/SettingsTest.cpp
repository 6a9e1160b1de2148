/*
 * Checks how fnd::Settings builds its values from layers, later ones winning: a settings.json in
 * the resource folder, a settings.json in the home folder, then variables asked for through a
 * callback. The fixture writes the first file before each test and points MARLUNE_HOME at a second
 * temporary folder. Its tests change the home file or the map and call load() again, which builds
 * a new Settings from whatever those hold at that moment. Bad input has to show up in problems()
 * while the value from the earlier layer stays. The last test reads the real bundle instead and
 * replaces the process-wide current settings.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/Bundle.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using Variables = std::map<std::string, std::string, std::less<>>;

// Two separate folders are needed because both layers use the same file name, settings.json.
// GoogleTest builds a new fixture for each test, so files and variables never carry over.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        resources.write("settings.json", R"({
            "server": "http://127.0.0.1:8080", "screen": "375x667@2",
            "service.app_key": "0123456789abcdef01234567", "chat.app_id": "wx0123456789abcdef",
            "chat.app_secret": "0123456789abcdef0123456789abcdef",
            "home_page_url": "https://news.example.edu/", "later.key": "later"
        })");
        variables["MARLUNE_HOME"] = home.path().string();
    }

    // The callback answers only from the map, so a variable set on the machine running the tests
    // does not reach the settings through it.
    fnd::Settings load() const {
        return fnd::Settings::load(resources.path(), [this](std::string_view name) -> std::optional<std::string> {
            // Looking up a string_view without building a std::string works because the map
            // compares with the transparent std::less<>.
            const auto found = variables.find(name);
            // An entry holding "" comes back as a present, empty value, which is not the same as
            // nullopt. The empty MARLUNE_SERVER case below depends on that difference.
            return found == variables.end() ? std::nullopt : std::optional<std::string>(found->second);
        });
    }

    TempFolder resources;
    TempFolder home;
    Variables variables;
};

TEST_F(SettingsTest, ReadsTheShippedFile) {
    const auto settings = load();
    EXPECT_EQ(settings.serverBase(), "http://127.0.0.1:8080");
    // "375x667@2" is split at the x and the @ into 375, 667 and 2.
    EXPECT_EQ(settings.screen(), (fnd::ScreenMetrics { 375, 667, 2 }));
    EXPECT_EQ(settings.dataFolder(), home.path());
    EXPECT_EQ(settings.appKey(), "0123456789abcdef01234567");
    EXPECT_EQ(settings.chatAppId(), "wx0123456789abcdef");
    EXPECT_EQ(settings.chatAppSecret(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(settings.homePageUrl(), "https://news.example.edu/");
    // A key without an accessor of its own can still be read through string(), and it does not
    // count as a problem.
    EXPECT_EQ(settings.string("later.key"), "later");
    EXPECT_TRUE(settings.shareInstalled().empty());
    EXPECT_FALSE(settings.shareEndpoint());
    EXPECT_FALSE(settings.feedbackEndpoint());
    EXPECT_TRUE(settings.problems().empty());
}

TEST_F(SettingsTest, HomeFileThenVariablesOverride) {
    home.write("settings.json", R"({"server": "http://10.0.0.2:9000/", "share.installed": ["qq", "wxsession"],
                                    "share.endpoint": "http://127.0.0.1:9/share"})");
    variables["MARLUNE_SCREEN"] = "414x896@3";
    variables["MARLUNE_APP_KEY"] = "ffffffffffffffffffffffff";
    auto settings = load();
    EXPECT_EQ(settings.serverBase(), "http://10.0.0.2:9000");
    EXPECT_EQ(settings.shareInstalled(), (std::vector<std::string> { "qq", "wxsession" }));
    EXPECT_EQ(settings.shareEndpoint(), "http://127.0.0.1:9/share");
    EXPECT_EQ(settings.screen(), (fnd::ScreenMetrics { 414, 896, 3 }));
    EXPECT_EQ(settings.appKey(), "ffffffffffffffffffffffff");

    // The home file sets the server too, so this second load shows a variable beating the home
    // file and not just the shipped one.
    variables["MARLUNE_SERVER"] = "https://news.example.edu:8443";
    // A variable gives the list as text separated by commas, with the blank after the comma
    // trimmed, where the file uses a JSON array. It replaces the file's list and does not add to
    // it.
    variables["MARLUNE_SHARE_INSTALLED"] = "wxtimeline, qzone";
    settings = load();
    EXPECT_EQ(settings.serverBase(), "https://news.example.edu:8443");
    EXPECT_EQ(settings.shareInstalled(), (std::vector<std::string> { "wxtimeline", "qzone" }));
    EXPECT_TRUE(settings.problems().empty());
}

TEST_F(SettingsTest, MalformedVariablesAreReportedByNameAndTheEarlierValueKept) {
    // Each row breaks one rule for one variable, such as a missing scheme, a path after the port,
    // an empty value, a zero width, a trailing blank, upper-case hex digits or a value that is too
    // short.
    const struct {
        const char* variable;
        const char* value;
    } cases[] = {
        { "MARLUNE_SERVER", "127.0.0.1:8080" }, { "MARLUNE_SERVER", "http://h:8080/brasknews" },
        { "MARLUNE_SERVER", "ftp://h" }, { "MARLUNE_SERVER", "" }, { "MARLUNE_SCREEN", "375x667" },
        { "MARLUNE_SCREEN", "0x667@2" }, { "MARLUNE_SCREEN", "375x667@2 " }, { "MARLUNE_SCREEN", "axb@c" },
        { "MARLUNE_APP_KEY", "0123456789ABCDEF01234567" }, { "MARLUNE_APP_KEY", "deadbeef" },
        { "MARLUNE_CHAT_APP_ID", "xx0123456789abcdef" }, { "MARLUNE_CHAT_APP_SECRET", "secret-in-clear" },
        { "MARLUNE_HOME_PAGE_URL", "news.example.edu" }, { "MARLUNE_FEEDBACK_ENDPOINT", "http://a b" },
    };
    // Loaded before any row is applied, so these are the values that must survive every bad
    // variable.
    const auto defaults = load();
    for (const auto& c : cases) {
        // The map is put back at the end of the pass so that one problem per row is the right
        // count. Without that, the first MARLUNE_SCREEN row would still carry the bad
        // MARLUNE_SERVER and report two.
        Variables saved = variables;
        variables[c.variable] = c.value;
        const auto settings = load();
        // This has to be an ASSERT, since the next statement indexes the first problem.
        ASSERT_EQ(settings.problems().size(), 1u) << c.variable << "=" << c.value;
        const std::string& line = settings.problems()[0];
        EXPECT_NE(line.find(c.variable), std::string::npos) << line;
        // Searching for "" succeeds at position 0 in any text, so the empty value has to skip this
        // check.
        if (*c.value) {
            EXPECT_EQ(line.find(c.value), std::string::npos) << "the value must not be printed: " << line;
        }
        EXPECT_EQ(settings.serverBase(), defaults.serverBase());
        EXPECT_EQ(settings.screen(), defaults.screen());
        EXPECT_EQ(settings.appKey(), defaults.appKey());
        EXPECT_EQ(settings.chatAppId(), defaults.chatAppId());
        EXPECT_EQ(settings.chatAppSecret(), defaults.chatAppSecret());
        EXPECT_EQ(settings.homePageUrl(), defaults.homePageUrl());
        EXPECT_FALSE(settings.feedbackEndpoint());
        variables = saved;
    }
}

TEST_F(SettingsTest, MalformedFilesAreReportedByName) {
    // Text that stops in the middle of the JSON costs the whole file: one problem naming its full
    // path, and the shipped server stays in force.
    home.write("settings.json", "{\"server\": ");
    auto settings = load();
    ASSERT_EQ(settings.problems().size(), 1u);
    EXPECT_NE(settings.problems()[0].find((home / "settings.json").string()), std::string::npos);
    EXPECT_EQ(settings.serverBase(), "http://127.0.0.1:8080");

    // This file parses, but three members are wrong: a number where text is expected, a secret
    // that is not hex, and plain text where a list is expected. They are judged one by one, hence
    // three problems.
    home.write("settings.json", R"({"screen": 375, "chat.app_secret": "nothex", "share.installed": "qq"})");
    settings = load();
    ASSERT_EQ(settings.problems().size(), 3u);
    // Joining the problems lets each key be found without relying on the order in which they are
    // reported.
    std::string lines;
    for (const auto& line : settings.problems())
        lines += line + "\n";
    for (const char* key : { "\"screen\"", "\"chat.app_secret\"", "\"share.installed\"" })
        EXPECT_NE(lines.find(key), std::string::npos) << lines;
    EXPECT_EQ(lines.find("nothex"), std::string::npos) << lines;
    EXPECT_EQ(settings.screen(), (fnd::ScreenMetrics { 375, 667, 2 }));
    EXPECT_EQ(settings.chatAppSecret(), "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(settings.shareInstalled().empty());
}

TEST_F(SettingsTest, DefaultsWithoutAnyFile) {
    // With no settings.json here and a callback that knows only XDG_CONFIG_HOME, the built-in
    // values are what remains. The data folder then becomes "marlune" under that configuration
    // folder.
    TempFolder empty;
    const auto settings = fnd::Settings::load(empty.path(), [&](std::string_view name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME")
            return home.path().string();
        return std::nullopt;
    });
    EXPECT_EQ(settings.serverBase(), "http://127.0.0.1:8080");
    EXPECT_EQ(settings.screen(), (fnd::ScreenMetrics { 375, 667, 2 }));
    EXPECT_EQ(settings.dataFolder(), home / "marlune");
    EXPECT_EQ(settings.appKey(), "");
    // Usable values come back, yet the load is not silent: exactly one problem is reported.
    EXPECT_EQ(settings.problems().size(), 1u);
}

TEST(SettingsCurrent, ShippedSettingsHoldWellFormedPlaceholders) {
    TempFolder home;
    const auto shipped = [&](std::string_view screen) {
        return fnd::Settings::load(fnd::Bundle::main().resourcePath(),
                                   [&](std::string_view name) -> std::optional<std::string> {
                                       if (name == "MARLUNE_HOME")
                                           return home.path().string();
                                       // An empty screen means the variable is unset, so the
                                       // callback falls through to nullopt and does not hand over
                                       // an empty value.
                                       if (name == "MARLUNE_SCREEN" && !screen.empty())
                                           return std::string(screen);
                                       return std::nullopt;
                                   });
    };
    const auto settings = shipped("");
    EXPECT_TRUE(settings.problems().empty());
    EXPECT_EQ(settings.serverBase(), "http://127.0.0.1:8080");
    // Only the lengths are checked, so the bundled values can change as long as they keep the
    // shape of 24 and 32 characters.
    EXPECT_EQ(settings.appKey().size(), 24u);
    EXPECT_EQ(settings.chatAppSecret().size(), 32u);
    EXPECT_FALSE(settings.homePageUrl().empty());

    fnd::Settings::setCurrent(shipped("320x480@1"));
    EXPECT_EQ(fnd::Settings::current().screenWidth(), 320);
    fnd::Settings::reload();
    // Four characters match both http and https addresses, so the check does not depend on which
    // server reload() finds.
    EXPECT_EQ(fnd::Settings::current().serverBase().substr(0, 4), "http");
}

}  // namespace
