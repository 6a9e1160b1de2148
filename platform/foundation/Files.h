#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// The whole file as bytes; nothing when it cannot be opened or read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// Writes the bytes to a new file of a unique name, `prefix` and six random characters, in
// `folder`, and flushes it to disk: renamed over a file afterwards, it replaces it whole even
// across a power cut. The new file's path, or nothing (and no file) when anything failed.
std::optional<std::filesystem::path> writeDurableTemporary(const std::filesystem::path& folder,
                                                           std::string_view prefix, std::string_view bytes);

}  // namespace fnd
