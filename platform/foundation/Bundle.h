#pragma once

#include "platform/foundation/Json.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// The application's resources folder: images, interface files and Info.json.
class Bundle {
public:
    // Found, in order: setMainPath, $MARLUNE_RESOURCES, a resources/ folder holding Info.json
    // beside the executable or in one of its parent folders, the source tree's resources/.
    static Bundle& main();
    static void setMainPath(std::optional<std::filesystem::path> folder);

    explicit Bundle(std::filesystem::path folder);
    Bundle(const Bundle&) = delete;
    Bundle& operator=(const Bundle&) = delete;

    const std::filesystem::path& resourcePath() const { return _folder; }

    // Exact, case-sensitive file name under images/; a name without extension means ".png".
    // At scale 2 or more an "@2x" (or "@3x") file is preferred; either way a lone variant is used.
    std::optional<std::filesystem::path> imagePath(std::string_view name, double scale = 1) const;
    // layouts/<name>.json
    std::optional<std::filesystem::path> layoutPath(std::string_view name) const;
    // A string member of Info.json, e.g. "CFBundleShortVersionString".
    std::optional<std::string> infoString(std::string_view key) const;

private:
    void moveTo(std::filesystem::path folder);

    std::filesystem::path _folder;
    mutable std::mutex _infoMutex;
    mutable bool _infoLoaded { false };
    mutable std::optional<Json> _info;
};

}  // namespace fnd
