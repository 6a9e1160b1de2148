#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Host.h"

namespace ui {

// Runs the main run loop on whatever clock it has. On a virtual clock, run() moves time from one
// deadline to the next and returns once nothing is pending or the next deadline lies beyond
// the time limit; on a real clock it waits in real time until stop().
class HeadlessHost : public Host {
public:
    // Virtual seconds run() may move the clock forward, counted from its start.
    static constexpr double kDefaultTimeLimit = 60;

    explicit HeadlessHost(double timeLimit = kDefaultTimeLimit) : _timeLimit(timeLimit) {}

    int run(Application& application) override;
    void stop() override;
    void showWindow(Window& window) override;
    void hideWindow(Window& window) override;
    void setNeedsDisplay(Window& window) override;

    // What a desktop would deliver, for tests: goes to the application on the main loop.
    void openURL(std::string url, std::optional<std::string> sourceApplication = std::nullopt,
                 std::optional<std::string> annotation = std::nullopt);

    // How many windows are shown now, and how many redraws were asked for.
    std::size_t shownWindowCount() const { return _shown.size(); }
    unsigned redrawRequests() const { return _redrawRequests; }
    void setExitCode(int code) { _exitCode = code; }

private:
    int runVirtual();

    double _timeLimit;
    bool _stopped { false };
    int _exitCode { 0 };
    std::vector<const Window*> _shown;
    unsigned _redrawRequests { 0 };
};

}  // namespace ui
