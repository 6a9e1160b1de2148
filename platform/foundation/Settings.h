#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {

// The screen in points and its scale, from "WIDTHxHEIGHT@SCALE".
struct ScreenMetrics {
    double width { 375 };
    double height { 667 };
    double scale { 2 };
    bool operator==(const ScreenMetrics&) const = default;
};

// Build and run settings, layered: resources/settings.json, then <data folder>/settings.json,
// then environment variables. A malformed file, value or variable is reported on one line that
// names it (never its value) and the earlier value is kept.
class Settings {
public:
    using Environment = std::function<std::optional<std::string>(std::string_view name)>;

    static const Settings& current();
    // Reads the files and the process environment again (tests, after changing them).
    static void reload();
    static void setCurrent(Settings settings);

    static Settings load(const std::filesystem::path& resourcesFolder, const Environment& environment);
    static std::optional<std::string> processEnvironment(std::string_view name);

    // Scheme, host and port without a trailing "/": request paths are appended to it.
    const std::string& serverBase() const { return _serverBase; }
    const ScreenMetrics& screen() const { return _screen; }
    double screenWidth() const { return _screen.width; }
    double screenHeight() const { return _screen.height; }
    double screenScale() const { return _screen.scale; }
    // $MARLUNE_HOME, else $XDG_CONFIG_HOME/marlune, else ~/.config/marlune.
    const std::filesystem::path& dataFolder() const { return _dataFolder; }

    std::string appKey() const { return stringOr("service.app_key"); }
    std::string chatAppId() const { return stringOr("chat.app_id"); }
    std::string chatAppSecret() const { return stringOr("chat.app_secret"); }
    std::string homePageUrl() const { return stringOr("home_page_url"); }
    // Share targets whose apps count as installed on this machine.
    std::vector<std::string> shareInstalled() const;
    std::optional<std::string> shareEndpoint() const { return string("share.endpoint"); }
    std::optional<std::string> feedbackEndpoint() const { return string("feedback.endpoint"); }

    // Any string setting by its key in the files.
    std::optional<std::string> string(std::string_view key) const;

    // What was malformed, one line each, as written to standard error.
    const std::vector<std::string>& problems() const { return _problems; }

private:
    void applyFile(const std::filesystem::path& file, bool required);
    void applyEnvironment(const Environment& environment);
    void apply(const std::string& key, const nlohmann::json& value, const std::string& source);
    void report(std::string line);
    std::string stringOr(std::string_view key) const { return string(key).value_or(""); }

    nlohmann::json _values = nlohmann::json::object();
    std::string _serverBase { "http://127.0.0.1:8080" };
    ScreenMetrics _screen;
    std::filesystem::path _dataFolder;
    std::vector<std::string> _problems;
};

}  // namespace fnd
