#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace fnd {

// The whole file as bytes; nothing when it cannot be opened or read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

}  // namespace fnd
