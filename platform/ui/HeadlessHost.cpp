/*
 * Drives the main run loop without a display and supplies the host used when no factory yields
 * one. On a real clock run() blocks in the loop; on a virtual one runVirtual() steps time itself
 * and watches the flag stop() sets. Window calls only update records: a list of shown windows and
 * a redraw count.
 */
#include "platform/ui/HeadlessHost.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

namespace ui {

namespace {

// A function-local static is built on first use, so a factory can be set during another file's
// static initialization.
Host::Factory& defaultFactory() {
    static Host::Factory factory;
    return factory;
}

}  // namespace

std::shared_ptr<Host> Host::makeDefault() {
    if (auto& factory = defaultFactory())
        if (auto host = factory())
            return host;
    // Also reached when a factory is set but returns null.
    return std::make_shared<HeadlessHost>();
}

void Host::setDefaultFactory(Factory factory) { defaultFactory() = std::move(factory); }

int HeadlessHost::run(Application&) {
    // Cleared on entry so a host can run again after a stop; a stop() made before run() has no
    // effect on the virtual loop.
    _stopped = false;
    auto& loop = fnd::RunLoop::main();
    if (loop.clock().isVirtual())
        return runVirtual();
    loop.run();
    return _exitCode;
}

int HeadlessHost::runVirtual() {
    auto& loop = fnd::RunLoop::main();
    // Fixed once, at the start: with now() at 5 and a limit of 60, a deadline at exactly 65 still
    // runs and a later one ends the loop.
    const double end = loop.now() + _timeLimit;
    loop.runUntilIdle();
    while (!_stopped) {
        auto deadline = loop.nextDeadline();
        // An overdue deadline would give a negative step; clamping to zero keeps the clock from
        // being asked to go back.
        if (!deadline || *deadline > end)
            break;
        // One deadline at a time, so stop() is seen between turns.
        loop.advanceBy(std::max(0.0, *deadline - loop.now()));
        loop.runUntilIdle();
    }
    return _exitCode;
}

void HeadlessHost::stop() {
    _stopped = true;
    // The virtual loop checks the flag between turns; a stop left on the loop would end a later run.
    if (!fnd::RunLoop::main().clock().isVirtual())
        fnd::RunLoop::main().stop();
}

// Windows are recorded by address without ownership, and showing one twice counts once.
void HeadlessHost::showWindow(Window& window) {
    if (std::find(_shown.begin(), _shown.end(), &window) == _shown.end())
        _shown.push_back(&window);
}

void HeadlessHost::hideWindow(Window& window) { std::erase(_shown, &window); }

void HeadlessHost::setNeedsDisplay(Window&) { ++_redrawRequests; }

void HeadlessHost::openURL(std::string url, std::optional<std::string> sourceApplication,
                           std::optional<std::string> annotation) {
    Application::sharedApplication().deliverOpenURL(std::move(url), std::move(sourceApplication),
                                                    std::move(annotation));
}

}  // namespace ui
