#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/GtkHost.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Window.h"

namespace desktoptest {

// One real run of the app on the GTK host under the test's X server: ApplicationMain with a test
// delegate whose launch calls `launch`, then `script` from a GLib idle (so it can wait on the
// main loop), then the app terminates. Each run has its own application id, data folder and
// real clock.
class DesktopRun {
public:
    DesktopRun();
    ~DesktopRun();

    std::function<void(DesktopRun&)> launch;
    std::function<void(DesktopRun&)> script;
    // Runs the app; returns ApplicationMain's exit code.
    int start();

    desktop::GtkHost& host() { return *_host; }
    std::shared_ptr<ui::Window> window;
    // A key window of the screen's size, not yet visible.
    std::shared_ptr<ui::Window> makeWindow();

    // Runs the GLib main loop until the condition holds or the time is up; returns the condition.
    static bool waitUntil(const std::function<bool()>& condition, double seconds = 5);
    static void pump(double seconds);

    // --- Real X input (XTest) at window points ---
    void press(ui::Point point);
    void moveTo(ui::Point point);
    void release(ui::Point point);
    void click(ui::Point point);
    void drag(ui::Point from, ui::Point to, int steps = 12);
    // One wheel step at `point`: X button 4 up, 5 down, 6 left, 7 right; with `heldKey` (an X
    // keysym such as GDK_KEY_Control_L) held down, if given.
    void wheel(ui::Point point, unsigned button, unsigned heldKey = 0);
    // A key pressed and released (an X keysym such as GDK_KEY_a or GDK_KEY_Return).
    void key(unsigned keysym);

    // What the X server shows of the window now.
    GdkPixbuf* screenshot();
    // Whether the pixel shows the colour 0xRRGGBB, give or take rounding.
    static bool showsColour(GdkPixbuf* pixbuf, int x, int y, unsigned rgb);

    // Command-line arguments after the program name.
    std::vector<std::string> arguments;
    // What the delegate heard, in order: "launch", "open URL".
    std::vector<std::string> delegateCalls;

private:
    void toRoot(ui::Point point, int& x, int& y);
    // The first mouse button at `point`, then the main loop for `settle` seconds.
    void button(ui::Point point, bool down, double settle);

    std::shared_ptr<desktop::GtkHost> _host;
    std::filesystem::path _dataFolder;
};

}  // namespace desktoptest
