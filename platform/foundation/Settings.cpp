/*
 * Builds the application's settings in three layers, later ones overriding earlier ones:
 * settings.json in the resources folder, settings.json in the user's data folder, then environment
 * variables. Every value goes through apply, which checks known keys against a table and keeps the
 * previous value when the new one is malformed. Problems are logged and collected, and loading
 * goes on. One process-wide instance is loaded on first use and can be replaced by reload or
 * setCurrent.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Url.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <regex>

namespace fnd {

namespace {

namespace fs = std::filesystem;

struct KnownSetting {
    const char* key;
    const char* variable;
    const char* form;  // what a well-formed value is, for the error line
    bool (*isWellFormed)(const nlohmann::json& value);
};

// The length must match exactly and capitals fail: for length 4, 0a9f passes, while 0A9F and 0a9
// do not.
bool isLowerHex(std::string_view text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    });
}

// Anything but a string reads as empty text, which the screen and hexadecimal checks refuse, so
// they need no type test of their own. The view points into value and must not outlive it.
std::string_view textOf(const nlohmann::json& value) {
    const auto* text = value.get_ptr<const std::string*>();
    return text ? std::string_view(*text) : std::string_view();
}

std::optional<Url> webUrl(const nlohmann::json& value) {
    auto url = value.is_string() ? Url::parse(textOf(value)) : std::nullopt;
    if (url && (url->scheme() == "http" || url->scheme() == "https"))
        return url;
    return std::nullopt;
}

bool isWebUrl(const nlohmann::json& value) { return webUrl(value).has_value(); }

bool isServerBase(const nlohmann::json& value) {
    const auto url = webUrl(value);
    // A lone slash is accepted as a path because apply strips it from the base.
    return url && (url->path().empty() || url->path() == "/") && !url->query() && !url->fragment();
}

std::optional<ScreenMetrics> parseScreen(std::string_view text) {
    static const std::regex form(R"(([0-9]{1,5})x([0-9]{1,5})@([0-9]{1,2}(\.[0-9]{1,3})?))");
    std::cmatch parts;
    if (!std::regex_match(text.begin(), text.end(), parts, form))
        return std::nullopt;
    const ScreenMetrics screen { std::stod(parts[1]), std::stod(parts[2]), std::stod(parts[3]) };
    if (screen.width <= 0 || screen.height <= 0 || screen.scale <= 0 || screen.scale > 8)
        return std::nullopt;
    return screen;
}

// An empty array passes, so a later layer can clear the list.
bool isStringList(const nlohmann::json& value) {
    return value.is_array() && std::all_of(value.begin(), value.end(), [](const auto& item) { return item.is_string(); });
}

// Files are checked against this table by key, and applyEnvironment walks it to learn which
// variables to ask for. A check must refuse whatever the readers cannot handle, because apply and
// shareInstalled use accepted values without testing them again.
const KnownSetting knownSettings[] = {
    { "server", "MARLUNE_SERVER", "an http(s) URL of scheme, host and port", isServerBase },
    { "screen", "MARLUNE_SCREEN", "WIDTHxHEIGHT@SCALE", [](const nlohmann::json& v) { return parseScreen(textOf(v)).has_value(); } },
    { "service.app_key", "MARLUNE_APP_KEY", "24 lower-case hexadecimal digits",
      [](const nlohmann::json& v) { return isLowerHex(textOf(v), 24); } },
    { "chat.app_id", "MARLUNE_CHAT_APP_ID", "\"wx\" and 16 lower-case hexadecimal digits",
      [](const nlohmann::json& v) { return textOf(v).starts_with("wx") && isLowerHex(textOf(v).substr(2), 16); } },
    { "chat.app_secret", "MARLUNE_CHAT_APP_SECRET", "32 lower-case hexadecimal digits",
      [](const nlohmann::json& v) { return isLowerHex(textOf(v), 32); } },
    { "home_page_url", "MARLUNE_HOME_PAGE_URL", "an http(s) URL", isWebUrl },
    { "share.installed", "MARLUNE_SHARE_INSTALLED", "a list of target names", isStringList },
    { "share.endpoint", "MARLUNE_SHARE_ENDPOINT", "an http(s) URL", isWebUrl },
    { "feedback.endpoint", "MARLUNE_FEEDBACK_ENDPOINT", "an http(s) URL", isWebUrl },
};

const KnownSetting* knownSetting(std::string_view key) {
    for (const auto& setting : knownSettings)
        if (key == setting.key)
            return &setting;
    return nullptr;
}

fs::path homeFolder() {
    // An empty HOME falls through to the password database, and a user without an entry there to
    // the temporary folder.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir)
        return user->pw_dir;
    return fs::temp_directory_path();
}

fs::path dataFolderFrom(const Settings::Environment& environment) {
    // This is the data folder itself, with no marlune subfolder added. A relative path is fixed
    // against the working directory now, so a later change of directory does not move it.
    if (const auto home = environment("MARLUNE_HOME"); home && !home->empty())
        return fs::absolute(*home);
    // A relative value is ignored, as the XDG base directory specification asks; an empty one is
    // not absolute either and falls through as well.
    if (const auto config = environment("XDG_CONFIG_HOME"); config && fs::path(*config).is_absolute())
        return fs::path(*config) / "marlune";
    return homeFolder() / ".config" / "marlune";
}

// "a, b" → ["a", "b"]; the empty text is the empty list.
nlohmann::json listFromVariable(std::string_view text) {
    // Created as an array because a default JSON value is null, which isStringList would refuse
    // for empty text.
    nlohmann::json list = nlohmann::json::array();
    std::size_t start = 0;
    while (start <= text.size()) {
        // For the last item find gives npos, which min turns into the text's length; start then
        // passes the end and the loop stops. In "a, b" the items are 0 to 1 and 2 to 4, and start
        // ends at 5. Blank items are dropped.
        std::size_t end = std::min(text.find(',', start), text.size());
        std::string_view item = text.substr(start, end - start);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        if (!item.empty())
            list.push_back(std::string(item));
        start = end + 1;
    }
    return list;
}

Settings& currentSettings() {
    static Settings settings = Settings::load(Bundle::main().resourcePath(), Settings::processEnvironment);
    return settings;
}

}  // namespace

const Settings& Settings::current() { return currentSettings(); }

// Assigns into the same object, so a reference obtained from current() stays valid and shows the
// new values.
void Settings::reload() { currentSettings() = load(Bundle::main().resourcePath(), processEnvironment); }

void Settings::setCurrent(Settings settings) { currentSettings() = std::move(settings); }

std::optional<std::string> Settings::processEnvironment(std::string_view name) {
    // The copy supplies the terminating NUL that getenv needs and a string_view may lack.
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

Settings Settings::load(const fs::path& resourcesFolder, const Environment& environment) {
    Settings settings;
    // Set before the files are read, because the second one is looked for in this folder.
    settings._dataFolder = dataFolderFrom(environment);
    settings.applyFile(resourcesFolder / "settings.json", true);
    settings.applyFile(settings._dataFolder / "settings.json", false);
    settings.applyEnvironment(environment);
    return settings;
}

std::vector<std::string> Settings::shareInstalled() const {
    std::vector<std::string> targets;
    // The elements need no type check: a value is stored under this key only after isStringList
    // has accepted it.
    const auto found = _values.find("share.installed");
    if (found != _values.end())
        for (const auto& target : *found)
            targets.push_back(target.get<std::string>());
    return targets;
}

std::optional<std::string> Settings::string(std::string_view key) const {
    const auto found = _values.find(key);
    if (found == _values.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

void Settings::applyFile(const fs::path& file, bool required) {
    const auto bytes = readFileBytes(file);
    if (!bytes) {
        // Only the resources file has to exist; having no settings file in the data folder is a
        // normal case.
        if (required)
            report("settings: " + file.string() + " is missing; using the built-in defaults");
        return;
    }
    const auto parsed = Json::parse(*bytes);
    if (!parsed || !parsed->isObject()) {
        report("settings: " + file.string() + " is not a JSON object; ignoring it");
        return;
    }
    // Keys are matched whole: "chat.app_id" is one top-level member with a dot in its name, not an
    // app_id inside a chat object.
    for (const auto& [key, value] : parsed->raw().items())
        apply(key, value, file.string() + ": \"" + key + "\"");
}

void Settings::applyEnvironment(const Environment& environment) {
    for (const auto& setting : knownSettings) {
        const auto value = environment(setting.variable);
        // Unset is skipped, but set and empty is applied: it clears share.installed, while for
        // screen it is malformed and gets reported.
        if (!value)
            continue;
        const bool isList = std::string_view(setting.key) == "share.installed";
        // A variable holds only text, so the list is split into an array first; the rest become
        // JSON strings.
        apply(setting.key, isList ? listFromVariable(*value) : nlohmann::json(*value), setting.variable);
    }
}

void Settings::apply(const std::string& key, const nlohmann::json& value, const std::string& source) {
    if (const KnownSetting* known = knownSetting(key)) {
        if (!known->isWellFormed(value)) {
            // The line gives the source and the expected form but not the rejected value, which
            // may be a secret.
            report("settings: " + source + " must be " + known->form + "; keeping the previous value");
            return;
        }
        if (key == "server") {
            std::string base(textOf(value));
            // Only _serverBase loses its trailing slashes; _values below keeps the text as
            // written, so string("server") may still end in one.
            while (base.ends_with('/'))
                base.pop_back();
            _serverBase = base;
        } else if (key == "screen") {
            // The result is present because isWellFormed has just run parseScreen on the same
            // text.
            _screen = *parseScreen(textOf(value));
        }
    }
    // Unknown keys arrive here unchecked and with any JSON type, which is why string() tests the
    // type when reading.
    _values[key] = value;
}

void Settings::report(std::string line) {
    // Logged before the move below empties the line.
    logAlways(line);
    _problems.push_back(std::move(line));
}

}  // namespace fnd
