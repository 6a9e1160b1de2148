#pragma once

#include <optional>
#include <string>

#include "platform/ui/WebView.h"
#include "tests/support/LoopbackServer.h"

namespace desktoptest {

// How long a page on the loopback server may take to load under Xvfb.
constexpr double kLoadSeconds = 15;

// A small HTML page with a green background, served as UTF-8.
testsupport::Reply htmlPage(const std::string& title, const std::string& body);

// The script's answer, waiting on the main loop for it.
std::optional<std::string> evaluate(ui::WebView& web, const std::string& script);

}  // namespace desktoptest
