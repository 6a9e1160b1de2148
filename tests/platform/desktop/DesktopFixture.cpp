/*
 * Runs the app inside the test process, once per DesktopRun. The constructor replaces process-wide
 * state (settings, user defaults, run loop, screen, host), `start()` gives control to
 * ApplicationMain until the delegate terminates it, and the destructor resets that state, so runs
 * must follow one another and not overlap. The delegate finds its run through a static pointer
 * that is set only during `start()`. Input helpers send X events and then turn the GLib loop for a
 * moment, which lets the app react before the next step.
 */
#include "tests/platform/desktop/DesktopFixture.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/RealClock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Screen.h"

namespace desktoptest {

namespace {

// Returned by reference so that `start()` can assign it; null outside a run.
DesktopRun*& currentRun() {
    static DesktopRun* run = nullptr;
    return run;
}

class DesktopTestDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&) override {
        DesktopRun* run = currentRun();
        if (run)
            run->delegateCalls.push_back("launch");
        if (run && run->launch)
            run->launch(*run);
        // An idle fires only once the main loop turns, after launch has returned. GLib does not
        // re-enter a source while it is being dispatched, so the script can turn the loop itself
        // without being started a second time.
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, [](gpointer) -> gboolean {
            if (DesktopRun* r = currentRun(); r && r->script)
                r->script(*r);
            ui::Application::sharedApplication().terminate();
            return G_SOURCE_REMOVE;
        }, nullptr, nullptr);
        return true;
    }
    bool openURL(ui::Application&, const std::string& url, const std::optional<std::string>&,
                 const std::optional<std::string>&) override {
        if (DesktopRun* run = currentRun())
            run->delegateCalls.push_back("open " + url);
        return true;
    }
};

// Registered during static initialisation, because `start()` passes the delegate to
// ApplicationMain by name only.
const bool registered = fnd::registerClass<DesktopTestDelegate>("DesktopTestDelegate");

std::string uniqueApplicationId() {
    static std::atomic<int> count { 0 };
    // The second run in process 4711 gets `org.marlune.DesktopTest.p4711n2`. The `p` matters: no
    // part of an application id may begin with a digit.
    return "org.marlune.DesktopTest.p" + std::to_string(getpid()) + "n" + std::to_string(++count);
}

}  // namespace

DesktopRun::DesktopRun() {
    auto pattern = (std::filesystem::temp_directory_path() / "marlune-desktop-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so `pattern` holds the real folder name afterwards.
    if (mkdtemp(pattern.data()))
        _dataFolder = pattern;
    // Set before the reload, so that settings read from here on can see this run's folder.
    setenv("MARLUNE_HOME", _dataFolder.c_str(), 1);
    fnd::Settings::reload();
    fnd::UserDefaults::resetStandard(_dataFolder);
    fnd::RunLoop::main().reset(std::make_shared<fnd::RealClock>());
    ui::Screen::setMainScreenForTesting(375, 667, 2);
    ui::AlertView::clearAllForTesting();
    desktop::GtkHost::Options options;
    options.applicationId = uniqueApplicationId();
    options.unique = false;
    desktop::installGtkHost(options);
    _host = std::make_shared<desktop::GtkHost>(options);
}

DesktopRun::~DesktopRun() {
    ui::AlertView::clearAllForTesting();
    window.reset();
    fnd::RunLoop::main().reset(std::make_shared<fnd::RealClock>());
    ui::Application::resetSharedApplication();
    ui::Host::setDefaultFactory({});
    ui::Screen::resetMainScreen();
    // With an error code a failed removal is ignored; an exception leaving the destructor would
    // end the process.
    std::error_code ignored;
    std::filesystem::remove_all(_dataFolder, ignored);
}

int DesktopRun::start() {
    (void)registered;
    currentRun() = this;
    std::vector<std::string> words { "test_desktop" };
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers aim into `words`, which must be complete by now: growing it later could move
    // the strings. One extra argument gives a count of 2 and three entries here, the last one
    // null.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const int code = ui::ApplicationMain(static_cast<int>(words.size()), argv.data(), "DesktopTestDelegate", _host);
    currentRun() = nullptr;
    return code;
}

std::shared_ptr<ui::Window> DesktopRun::makeWindow() {
    window = std::make_shared<ui::Window>(ui::Screen::mainScreen().bounds());
    window->setBackgroundColor(ui::Color::whiteColor());
    return window;
}

// The condition is tested before the clock, so one that already holds succeeds even with zero
// seconds. Iterations do not block; the 2 ms sleep comes only when nothing was dispatched, which
// keeps the polling cheap yet prompt.
bool DesktopRun::waitUntil(const std::function<bool()>& condition, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(2000);
    }
    return true;
}

void DesktopRun::pump(double seconds) {
    // A condition that never holds uses up the whole time.
    waitUntil([] { return false; }, seconds);
}

// Points count from the canvas, not from the toplevel or the screen. With the canvas at (100, 50),
// the point (36, 42) becomes (136, 92).
void DesktopRun::toRoot(ui::Point point, int& x, int& y) {
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(_host->canvas()), &originX, &originY);
    x = originX + static_cast<int>(std::lround(point.x));
    y = originY + static_cast<int>(std::lround(point.y));
}

// XTest input goes through the X server like a real mouse (GDK reads it through XInput 2).
void DesktopRun::moveTo(ui::Point point) {
    int x = 0, y = 0;
    toRoot(point, x, y);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // Screen -1 means the one the pointer is on. Xlib buffers requests, so without the flush the
    // event might not leave before the loop is pumped.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
    pump(0.02);
}

void DesktopRun::button(ui::Point point, bool down, double settle) {
    // A fake button event carries no position; it happens wherever the pointer is.
    moveTo(point);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
    XFlush(display);
    pump(settle);
}

void DesktopRun::press(ui::Point point) { button(point, true, 0.03); }

void DesktopRun::release(ui::Point point) { button(point, false, 0.05); }

void DesktopRun::key(unsigned keysym) {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // XTest takes key codes, not symbols. No modifier is pressed, so the key gives its unshifted
    // symbol.
    const KeyCode code = XKeysymToKeycode(display, keysym);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    pump(0.05);
}

void DesktopRun::wheel(ui::Point point, unsigned button, unsigned heldKey) {
    moveTo(point);
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // The held key goes down before the wheel step and up after it, so the step carries the
    // modifier. Code 0 means no key is held.
    const KeyCode held = heldKey ? XKeysymToKeycode(display, heldKey) : 0;
    if (held)
        XTestFakeKeyEvent(display, held, True, CurrentTime);
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    if (held)
        XTestFakeKeyEvent(display, held, False, CurrentTime);
    XFlush(display);
    pump(0.05);
}

void DesktopRun::click(ui::Point point) {
    press(point);
    release(point);
}

void DesktopRun::drag(ui::Point from, ui::Point to, int steps) {
    press(from);
    // Starts at 1 since the press is already at `from`; the last step lands on `to`. From y 550 to
    // 250 in 12 steps, the pointer moves 25 at a time: 525, 500, down to 250.
    for (int i = 1; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        moveTo({ from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t });
    }
    release(to);
}

// The caller owns the returned picture and releases it with g_object_unref; it can be null.
GdkPixbuf* DesktopRun::screenshot() {
    GdkWindow* window = gtk_widget_get_window(_host->toplevel());
    return gdk_pixbuf_get_from_window(window, 0, 0, gdk_window_get_width(window), gdk_window_get_height(window));
}

bool DesktopRun::showsColour(GdkPixbuf* pixbuf, int x, int y, unsigned rgb) {
    // Rows may be padded, so the row offset uses the stride and not width times channels. The
    // point must lie inside the picture. The shifts 16, 8 and 0 take red, green and blue out of
    // `rgb`; an alpha channel is not compared.
    const guchar* p = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf) +
                      x * gdk_pixbuf_get_n_channels(pixbuf);
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(int(p[channel]) - int((rgb >> (16 - 8 * channel)) & 0xff)) > 2)
            return false;
    return true;
}

}  // namespace desktoptest
