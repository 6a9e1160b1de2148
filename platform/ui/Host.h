#pragma once

#include <functional>
#include <memory>

namespace ui {

class Application;
class Window;

// What runs the application: drives the main run loop and shows its windows. The headless host
// serves tests and tools; the desktop host shows a real window. A host hands the application
// what comes from outside through Application (open URLs, activation changes), on the main loop.
class Host {
public:
    using Factory = std::function<std::shared_ptr<Host>()>;

    virtual ~Host() = default;

    // Runs the main loop until stop() (or, headless, until nothing is left to do); returns the
    // process exit code.
    virtual int run(Application& application) = 0;
    virtual void stop() = 0;

    virtual void showWindow(Window& window) = 0;
    virtual void hideWindow(Window& window) = 0;
    // Something the window shows has changed; the host paints it again when it can.
    virtual void setNeedsDisplay(Window& window) = 0;

    // The host ApplicationMain uses when given none: headless unless a factory was set.
    static std::shared_ptr<Host> makeDefault();
    static void setDefaultFactory(Factory factory);
};

}  // namespace ui
