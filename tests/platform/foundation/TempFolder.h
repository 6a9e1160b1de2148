/*
 * Gives a test its own folder on disk for as long as the object lives, with helpers that write and
 * read files by a name relative to it.
 */
#pragma once

#include "platform/foundation/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    explicit TempFolder(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / "marlune-fnd-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs a writable buffer. If it fails, _path
        // stays empty.
        if (mkdtemp(pattern.data()))
            _path = pattern;
    }
    ~TempFolder() {
        // Passing an error code keeps remove_all from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path operator/(std::string_view name) const { return _path / name; }

    void write(std::string_view name, std::string_view bytes) const {
        const auto file = _path / name;
        // Lets a name contain subfolders, such as "images/a".
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be read gives "", just like an empty one.
    std::string read(std::string_view name) const { return fnd::readFileBytes(_path / name).value_or(""); }

private:
    std::filesystem::path _path;
};
