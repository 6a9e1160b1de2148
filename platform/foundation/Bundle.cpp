/*
 * Finds the program's resource folder and looks up images, layouts and Info.json strings in it.
 * The main bundle picks its folder on first use, trying an override, the environment, the folders
 * around the executable and finally the source tree. Info.json is parsed on the first string
 * lookup and kept until the folder changes. One mutex guards the override, another the parsed
 * info.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"

#include <cstdlib>
#include <vector>

namespace fnd {

namespace {

namespace fs = std::filesystem;

std::mutex overrideMutex;
std::optional<fs::path> mainOverride;

bool isFile(const fs::path& path) {
    // The error_code form makes a missing or unreadable path answer false instead of throwing.
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool holdsResources(const fs::path& folder) { return isFile(folder / "Info.json"); }

std::optional<fs::path> besideExecutable() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    // For /opt/app/bin/tool this tries /opt/app/bin/resources, /opt/app/resources, /opt/resources
    // and /resources, and takes the first that holds an Info.json.
    for (fs::path folder = exe.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (holdsResources(folder / "resources"))
            return folder / "resources";
        // The root is its own parent, so without this stop the loop would never end.
        if (folder == folder.root_path())
            break;
    }
    return std::nullopt;
}

fs::path locateResources() {
    std::lock_guard lock(overrideMutex);
    if (mainOverride)
        return *mainOverride;
    // An empty variable counts as unset. Like the override, its folder is taken as given, with no
    // check for Info.json.
    if (const char* env = std::getenv("MARLUNE_RESOURCES"); env && *env)
        return env;
    if (auto found = besideExecutable())
        return *found;
    return fs::path(MARLUNE_SOURCE_DIR) / "resources";
}

// Splits at the last dot: "photo.jpg" gives "photo" and ".jpg", while "icon" gets ".png". The
// extension may point into `name`, so it is valid only as long as that text is.
std::string withoutExtension(std::string_view name, std::string_view& extension) {
    const auto dot = name.rfind('.');
    extension = dot == std::string_view::npos ? std::string_view(".png") : name.substr(dot);
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle(locateResources());
    return bundle;
}

void Bundle::setMainPath(std::optional<fs::path> folder) {
    {
        // The lock ends with this block because locateResources takes the same mutex, which is not
        // recursive; holding it on would deadlock.
        std::lock_guard lock(overrideMutex);
        mainOverride = std::move(folder);
    }
    main().moveTo(locateResources());
}

Bundle::Bundle(fs::path folder) : _folder(std::move(folder)) {}

// Tests repoint the main bundle; references to it stay valid.
void Bundle::moveTo(fs::path folder) {
    std::lock_guard lock(_infoMutex);
    _folder = std::move(folder);
    _infoLoaded = false;
    _info.reset();
}

std::optional<fs::path> Bundle::imagePath(std::string_view name, double scale) const {
    if (name.empty())
        return std::nullopt;
    std::string_view extension;
    const std::string stem = withoutExtension(name, extension);
    const fs::path images = _folder / "images";
    const auto variant = [&](std::string_view suffix) { return images / (stem + std::string(suffix) + std::string(extension)); };
    std::vector<fs::path> candidates;
    // Best match first, then whatever exists. Scale 2 tries @2x, plain, @2x again and @3x; scale 3
    // starts with @3x; scale 1 starts with the plain file. The repeated entries only cost another
    // look.
    if (scale >= 2.5)
        candidates.push_back(variant("@3x"));
    if (scale >= 1.5)
        candidates.push_back(variant("@2x"));
    candidates.push_back(variant(""));
    candidates.push_back(variant("@2x"));
    candidates.push_back(variant("@3x"));
    for (const auto& candidate : candidates)
        if (isFile(candidate))
            return candidate;
    return std::nullopt;
}

std::optional<fs::path> Bundle::layoutPath(std::string_view name) const {
    const fs::path path = _folder / "layouts" / (std::string(name) + ".json");
    // An empty name would otherwise look for a file called ".json".
    if (name.empty() || !isFile(path))
        return std::nullopt;
    return path;
}

std::optional<std::string> Bundle::infoString(std::string_view key) const {
    std::lock_guard lock(_infoMutex);
    if (!_infoLoaded) {
        const fs::path path = _folder / "Info.json";
        _info = Json::parse(readFileBytes(path).value_or(""));
        // Set even when parsing fails, so a missing file is read and logged once, not on each
        // lookup.
        _infoLoaded = true;
        if (!_info)
            logAlways("bundle: " + path.string() + " is missing or not JSON");
    }
    return _info ? _info->stringMember(key) : std::nullopt;
}

}  // namespace fnd
