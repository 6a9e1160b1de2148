#pragma once

#include <sstream>
#include <string_view>
#include <utility>

namespace fnd {

// Debug lines to standard error, off unless switched on. Never pass a service key or secret.
void setLogEnabled(bool enabled);
bool logEnabled();

// For the few errors a user must see (bad settings, a corrupt defaults file): always written.
void logAlways(std::string_view line);

namespace detail {
void writeLogLine(std::string_view line);
}

// fnd::log("row width ", width): the parts are streamed only when logging is on.
template <typename... Parts>
void log(Parts&&... parts) {
    if (!logEnabled())
        return;
    std::ostringstream line;
    (line << ... << std::forward<Parts>(parts));
    detail::writeLogLine(line.str());
}

}  // namespace fnd
