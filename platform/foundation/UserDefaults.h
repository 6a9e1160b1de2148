#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Small persistent key-value store: bools and strings in <folder>/defaults.json.
// Changes live in memory until synchronize() writes the whole store atomically.
class UserDefaults {
public:
    // The store in the settings' data folder.
    static UserDefaults& standard();
    // Points the standard store at another folder and reloads it there (tests).
    static void resetStandard(std::filesystem::path folder);

    // Loads <folder>/defaults.json. A file that does not parse is moved aside to
    // defaults.json.corrupt and the store starts empty.
    explicit UserDefaults(std::filesystem::path folder);
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // Absent (or not a bool or number): false.
    bool boolForKey(std::string_view key) const;
    void setBool(bool value, std::string_view key);

    // Absent, or not a string: no value. The empty string is a value.
    std::optional<std::string> stringForKey(std::string_view key) const;
    std::optional<std::string> objectForKey(std::string_view key) const { return stringForKey(key); }
    void setValue(std::string value, std::string_view key);
    void setObject(std::string value, std::string_view key) { setValue(std::move(value), key); }
    void removeObjectForKey(std::string_view key);

    // Writes a temporary file beside the store, flushes it to disk and renames it over the
    // store, so a crash leaves either the old or the new file. False when anything failed.
    bool synchronize();

    std::filesystem::path filePath() const;

private:
    void load();
    void moveTo(std::filesystem::path folder);

    mutable std::mutex _mutex;
    std::filesystem::path _folder;
    nlohmann::json _values = nlohmann::json::object();
};

}  // namespace fnd
