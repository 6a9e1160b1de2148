/*
 * Keeps a JSON object in memory as a key-value store and writes it out whole on request.
 * Construction and moveTo load the file, getters and setters touch just the memory copy, and
 * synchronize sends it through a durable temporary file and a rename. One mutex guards both the
 * folder and the values. Changes not synchronized are lost when the store moves to another folder
 * or the process ends.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace fnd {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "defaults.json";

// Flushing the folder makes the rename itself durable; flushing the file covers only its contents.
bool syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// The temporary file is created in the store's folder so that the rename stays on one file system.
bool replaceAtomically(const fs::path& file, std::string_view bytes) {
    const auto temporary = writeDurableTemporary(file.parent_path(), file.filename().string() + ".", bytes);
    if (!temporary)
        return false;
    if (::rename(temporary->c_str(), file.c_str()) != 0) {
        ::unlink(temporary->c_str());
        return false;
    }
    // A failure here reports false although the new file is already in place under its final name.
    return syncFolder(file.parent_path());
}

// The first caller decides the folder, so a test that repoints the store never reads the real one.
UserDefaults& standardIn(const std::optional<fs::path>& folder) {
    // The static is built once, so the folder argument matters on the first call and is ignored
    // afterwards.
    static UserDefaults defaults(folder ? *folder : Settings::current().dataFolder());
    return defaults;
}

}  // namespace

UserDefaults& UserDefaults::standard() { return standardIn(std::nullopt); }

void UserDefaults::resetStandard(fs::path folder) {
    // On a first call the store is built in this folder and then loaded again by moveTo; later
    // calls rely on moveTo alone.
    standardIn(folder).moveTo(std::move(folder));
}

UserDefaults::UserDefaults(fs::path folder) : _folder(std::move(folder)) { load(); }

void UserDefaults::moveTo(fs::path folder) {
    std::lock_guard lock(_mutex);
    _folder = std::move(folder);
    // Cleared first because load() leaves the values untouched when the new folder has no file.
    _values = nlohmann::json::object();
    load();
}

fs::path UserDefaults::filePath() const {
    std::lock_guard lock(_mutex);
    return _folder / kFileName;
}

// Takes no lock itself: moveTo already holds the mutex, which is not recursive, and in the
// constructor no other thread can see the object yet.
void UserDefaults::load() {
    const fs::path file = _folder / kFileName;
    std::error_code error;
    if (!fs::exists(file, error))
        return;
    const auto bytes = readFileBytes(file);
    if (!bytes) {
        logAlways("defaults: " + file.string() + " cannot be read; starting empty");
        return;
    }
    const auto parsed = Json::parse(*bytes);
    if (parsed && parsed->isObject()) {
        _values = parsed->raw();
        return;
    }
    const fs::path aside = file.string() + ".corrupt";
    fs::rename(file, aside, error);
    logAlways("defaults: " + file.string() + " does not parse; moved to " + aside.string() + " and starting empty");
}

bool UserDefaults::boolForKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    const auto found = _values.find(key);
    if (found == _values.end())
        return false;
    if (found->is_boolean())
        return found->get<bool>();
    // Numbers count as true unless zero, so a hand-edited 1 works; the string "true" still reads
    // as false.
    return found->is_number() && found->get<double>() != 0;
}

void UserDefaults::setBool(bool value, std::string_view key) {
    std::lock_guard lock(_mutex);
    // Replaces whatever the key held, including a value of another type.
    _values[std::string(key)] = value;
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    const auto found = _values.find(key);
    if (found == _values.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

void UserDefaults::setValue(std::string value, std::string_view key) {
    std::lock_guard lock(_mutex);
    _values[std::string(key)] = std::move(value);
}

void UserDefaults::removeObjectForKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    const auto found = _values.find(key);
    if (found != _values.end())
        _values.erase(found);
}

bool UserDefaults::synchronize() {
    // Held until the disk work ends, so other threads' reads and changes wait for the flush.
    std::lock_guard lock(_mutex);
    std::error_code error;
    fs::create_directories(_folder, error);
    if (error)
        return false;
    // Bytes that are not UTF-8 cannot be stored in JSON; they are written as U+FFFD.
    const std::string bytes = _values.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return replaceAtomically(_folder / kFileName, bytes);
}

}  // namespace fnd
