#pragma once

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// Makes the current settings those of the bundle with `home` as data folder and `variables` as
// the whole environment (fnd::Settings::reload() puts the process's back).
inline void useSettings(const std::filesystem::path& home, std::map<std::string, std::string> variables) {
    variables.emplace("MARLUNE_HOME", home.string());
    fnd::Settings::setCurrent(fnd::Settings::load(fnd::Bundle::main().resourcePath(),
        [variables](std::string_view name) -> std::optional<std::string> {
            const auto found = variables.find(std::string(name));
            return found == variables.end() ? std::nullopt : std::optional(found->second);
        }));
}
