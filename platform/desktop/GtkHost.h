#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Host.h"

namespace ui {
class Window;
}

namespace desktop {

class InputMapper;
class RunLoopSource;
class WebKitEngine;

// The desktop host: a GtkApplication with one window the size of the screen in points (not
// resizable, hidden until the app's makeKeyAndVisible), painted by the renderer at the monitor's
// scale. Layers, bottom to top: the view tree; the web pages (WebKit widgets placed at their web
// views' frames every frame); a transparent layer repainting, over each page, the views that
// stand above its web view. Input is observed before GTK delivers it, so drags over a page
// reach our recognizers and the page alike.
//
// Drawing happens only after something ran (run-loop work, input, page events) and, while
// animations need frames, on every frame-clock tick.
class GtkHost : public ui::Host {
public:
    static constexpr const char* kApplicationId = "org.marlune.Marlune";

    struct Options {
        std::string applicationId { kApplicationId };
        // A second start hands its URLs to the running instance; off, every start runs alone.
        bool unique { true };
    };

    GtkHost();
    explicit GtkHost(Options options);
    ~GtkHost() override;

    // The GTK host the shared application runs on, if it does.
    static GtkHost* current();

    int run(ui::Application& application) override;
    void stop() override;
    void showWindow(ui::Window& window) override;
    void hideWindow(ui::Window& window) override;
    void setNeedsDisplay(ui::Window& window) override;

    // Something outside the run loop changed what the window shows (a page event).
    void noteChange();
    bool isRunning() const { return _toplevel != nullptr; }

    // --- Web pages ---
    void addWebEngine(WebKitEngine& engine);
    void removeWebEngine(WebKitEngine& engine);

    // --- For tests and tools ---
    GtkWidget* toplevel() const { return _toplevel; }
    GtkWidget* canvas() const { return _canvas; }
    std::shared_ptr<ui::Window> window() const { return _window.lock(); }
    unsigned framesDrawn() const { return _framesDrawn; }
    // The input entry every display event goes through (before GTK delivers it).
    void handleEvent(GdkEvent* event);

private:
    static void onStartup(GApplication*, gpointer self);
    static void onActivate(GApplication*, gpointer self);
    static void onOpen(GApplication*, GFile** files, gint count, const gchar* hint, gpointer self);
    static void onShutdown(GApplication*, gpointer self);
    static void onGdkEvent(GdkEvent* event, gpointer self);
    static gboolean onDrawCanvas(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean onDrawCover(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean onKey(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean onFocus(GtkWidget*, GdkEventFocus* event, gpointer self);
    static gboolean onDelete(GtkWidget*, GdkEvent*, gpointer self);
    static gboolean onTick(GtkWidget*, GdkFrameClock*, gpointer self);

    void buildWindow();
    void tearDown();
    void presentWindow();
    void drawCanvas(cairo_t* cr);
    void drawCover(cairo_t* cr);
    bool ownsEvent(const GdkEvent* event) const;
    bool pageHasFocus() const;
    void redraw();
    void placeWebViews();
    bool framesNeeded() const;

    Options _options;
    GtkApplication* _app { nullptr };
    GtkWidget* _toplevel { nullptr };
    GtkWidget* _canvas { nullptr };
    GtkWidget* _pages { nullptr };
    GtkWidget* _cover { nullptr };
    std::unique_ptr<RunLoopSource> _source;
    std::unique_ptr<InputMapper> _input;
    std::weak_ptr<ui::Window> _window;
    bool _windowShown { false };
    bool _stopRequested { false };
    std::vector<WebKitEngine*> _engines;
    guint _tick { 0 };
    unsigned _framesDrawn { 0 };
};

// Makes the GTK host and the WebKitGTK engine what ApplicationMain and new web views get.
void installGtkHost(GtkHost::Options options = {});

}  // namespace desktop
