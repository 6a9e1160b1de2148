/*
 * Runs the application inside GTK's main loop and turns GTK callbacks into drawing and input for
 * one ui::Window. run() blocks while the loop lives; startup builds the widgets, and a window
 * shown before that is remembered in _windowShown and presented once they exist. Run-loop work,
 * handled input and page changes meet in noteChange(), which places the pages, queues a draw and
 * starts the frame tick when animations need it. _toplevel doubles as the sign that the widgets
 * exist, and tearDown() clears it.
 */
#include "platform/desktop/GtkHost.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/InputMapper.h"
#include "platform/desktop/RunLoopSource.h"
#include "platform/desktop/WebKitEngine.h"
#include "platform/desktop/WebViewPlacement.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/render/Renderer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace desktop {

namespace {

constexpr const char* kDefaultTitle = "Marlune";

// GDK delivers only the kinds of event a widget asked for, so buildWindow() adds this mask to the
// toplevel and the canvas.
constexpr int kPointerEvents = GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                               GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_TOUCH_MASK |
                               GDK_TOUCHPAD_GESTURE_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK;

std::string windowTitle() { return fnd::Bundle::main().infoString("CFBundleName").value_or(kDefaultTitle); }

// An endless animation (an image view playing frames forever, a spinner) needs frames only while
// it shows.
bool showsEndlessAnimation(const ui::View& view) {
    // A hidden or fully transparent view ends the search for its whole subtree: a spinner inside a
    // faded-out parent asks for no frames.
    if (view.isHidden() || view.presentationAlpha() <= 0)
        return false;
    if (view.layer().animationCount() > 0 || view.layer().activeTransition())
        return true;
    if (auto* image = dynamic_cast<const ui::ImageView*>(&view); image && image->isAnimating())
        return true;
    if (auto* spinner = dynamic_cast<const ui::ActivityIndicatorView*>(&view); spinner && spinner->isAnimating())
        return true;
    return std::any_of(view.subviews().begin(), view.subviews().end(),
                       [](const auto& subview) { return showsEndlessAnimation(*subview); });
}

// Keys are absent because they arrive through onKey(). The extra GDK_2BUTTON_PRESS of a double
// click gives false too; GDK sends it besides the plain presses, so both clicks still count.
bool isPointerEvent(GdkEventType type) {
    switch (type) {
    case GDK_BUTTON_PRESS:
    case GDK_BUTTON_RELEASE:
    case GDK_MOTION_NOTIFY:
    case GDK_GRAB_BROKEN:
    case GDK_TOUCH_BEGIN:
    case GDK_TOUCH_UPDATE:
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
    case GDK_SCROLL:
    case GDK_TOUCHPAD_PINCH:
        return true;
    default:
        return false;
    }
}

}  // namespace

GtkHost::GtkHost() : GtkHost(Options {}) {}

// The mapper gets a lookup instead of a window: the host holds the window weakly, so it must be
// asked for anew at each event and may be gone.
GtkHost::GtkHost(Options options)
    : _options(std::move(options)), _input(std::make_unique<InputMapper>([this] { return _window.lock(); })) {}

GtkHost::~GtkHost() { tearDown(); }

// Null when the application has no host or runs on one of another type.
GtkHost* GtkHost::current() { return dynamic_cast<GtkHost*>(ui::Application::sharedApplication().host()); }

int GtkHost::run(ui::Application& application) {
    _stopRequested = false;
    auto flags = static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_OPEN |
                                                (_options.unique ? 0 : G_APPLICATION_NON_UNIQUE));
    _app = gtk_application_new(_options.applicationId.c_str(), flags);
    g_signal_connect(_app, "startup", G_CALLBACK(&GtkHost::onStartup), this);
    g_signal_connect(_app, "activate", G_CALLBACK(&GtkHost::onActivate), this);
    g_signal_connect(_app, "open", G_CALLBACK(&GtkHost::onOpen), this);
    g_signal_connect(_app, "shutdown", G_CALLBACK(&GtkHost::onShutdown), this);

    std::vector<std::string> arguments = application.arguments();
    if (arguments.empty())
        arguments.push_back("marlune");
    // These pointers lead into the strings of `arguments`, which must stay unchanged until
    // g_application_run() returns. The closing null is not counted: two arguments give argc 2 and
    // three entries here.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int code = g_application_run(G_APPLICATION(_app), static_cast<int>(arguments.size()), argv.data());
    // After a normal shutdown this has already happened, and the second call returns at once
    // because _toplevel is null.
    tearDown();
    g_clear_object(&_app);
    return code;
}

// The flag covers a stop that comes while run() is still starting; onStartup() looks at it again
// once the window is built.
void GtkHost::stop() {
    _stopRequested = true;
    if (_app)
        g_application_quit(G_APPLICATION(_app));
}

void GtkHost::onStartup(GApplication* app, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    // The window may stay hidden for a while; the application lives until stop().
    g_application_hold(app);
    self->buildWindow();
    // GDK has a single event handler and this replaces GTK's own, so onGdkEvent() must pass each
    // event on or the widgets would receive nothing.
    gdk_event_handler_set(&GtkHost::onGdkEvent, self, nullptr);
    // The callback holds a plain pointer to the host, so tearDown() drops the source before the
    // widgets go.
    self->_source = std::make_unique<RunLoopSource>(g_main_context_default(), [self] { self->noteChange(); });
    if (self->_stopRequested)
        g_application_quit(app);
}

// The launch itself runs from the run loop (ApplicationMain posted it); a second plain start
// only brings the window forward.
void GtkHost::onActivate(GApplication*, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    if (self->_windowShown)
        gtk_window_present(GTK_WINDOW(self->_toplevel));
}

// At the first start these land on the run loop behind the launch, so they arrive after it.
void GtkHost::onOpen(GApplication*, GFile** files, gint count, const gchar*, gpointer) {
    for (gint i = 0; i < count; ++i) {
        // The URI is a new string owned by this loop; g_free() also accepts the null of a failed
        // call.
        gchar* uri = g_file_get_uri(files[i]);
        if (uri)
            ui::Application::sharedApplication().deliverOpenURL(uri, std::nullopt, std::nullopt);
        g_free(uri);
    }
}

void GtkHost::onShutdown(GApplication*, gpointer data) { static_cast<GtkHost*>(data)->tearDown(); }

void GtkHost::buildWindow() {
    const ui::Rect screen = ui::Screen::mainScreen().bounds();
    const int width = static_cast<int>(std::lround(screen.width()));
    const int height = static_cast<int>(std::lround(screen.height()));

    _toplevel = gtk_application_window_new(_app);
    // GTK's own reference ends when the window is destroyed. This second one keeps the pointer
    // valid until tearDown() gives it back.
    g_object_ref(_toplevel);
    gtk_window_set_title(GTK_WINDOW(_toplevel), windowTitle().c_str());
    // A window that can't be resized takes the size its content requests, here the canvas size set
    // below.
    gtk_window_set_resizable(GTK_WINDOW(_toplevel), FALSE);
    gtk_widget_add_events(_toplevel, kPointerEvents);

    GtkWidget* overlay = gtk_overlay_new();
    _canvas = gtk_drawing_area_new();
    gtk_widget_set_size_request(_canvas, width, height);
    gtk_widget_add_events(_canvas, kPointerEvents);
    gtk_widget_set_can_focus(_canvas, TRUE);
    gtk_container_add(GTK_CONTAINER(overlay), _canvas);

    _pages = gtk_fixed_new();
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), _pages);
    // Input falls through the empty parts of this layer to the canvas, while the page widgets
    // inside it still receive their own.
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), _pages, TRUE);

    _cover = gtk_drawing_area_new();
    gtk_overlay_add_overlay(GTK_OVERLAY(overlay), _cover);
    gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay), _cover, TRUE);
    // A show-all on the window must not reveal the cover; placeWebViews() decides when it shows.
    gtk_widget_set_no_show_all(_cover, TRUE);

    gtk_container_add(GTK_CONTAINER(_toplevel), overlay);
    // The children are shown now but the toplevel is not, so presentWindow() has only the toplevel
    // left to show.
    gtk_widget_show(_canvas);
    gtk_widget_show(_pages);
    gtk_widget_show(overlay);

    g_signal_connect(_canvas, "draw", G_CALLBACK(&GtkHost::onDrawCanvas), this);
    g_signal_connect(_cover, "draw", G_CALLBACK(&GtkHost::onDrawCover), this);
    g_signal_connect(_toplevel, "key-press-event", G_CALLBACK(&GtkHost::onKey), this);
    g_signal_connect(_toplevel, "key-release-event", G_CALLBACK(&GtkHost::onKey), this);
    g_signal_connect(_toplevel, "focus-in-event", G_CALLBACK(&GtkHost::onFocus), this);
    g_signal_connect(_toplevel, "focus-out-event", G_CALLBACK(&GtkHost::onFocus), this);
    g_signal_connect(_toplevel, "delete-event", G_CALLBACK(&GtkHost::onDelete), this);

    // showWindow() may have run before startup, when there was no widget to present.
    if (_windowShown)
        presentWindow();
}

// Can run more than once: from shutdown, from the end of run() and from the destructor. The first
// call does the work and the later ones find _toplevel null.
void GtkHost::tearDown() {
    if (!_toplevel)
        return;
    // The installed handler carries this object's address, so GTK's plain dispatch goes back
    // before anything is taken apart.
    gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
    _source.reset();
    // The tick callback belongs to the canvas and must be removed while the canvas exists.
    if (_tick)
        gtk_widget_remove_tick_callback(_canvas, _tick);
    _tick = 0;
    _input->setClientWindow(nullptr);
    // Destroying the toplevel would destroy the pages inside it too, so they are taken out first.
    // The loop walks a copy, because an engine calling removeWebEngine() on the way would change
    // _engines.
    for (auto* engine : std::vector<WebKitEngine*>(_engines))
        if (GtkWidget* parent = gtk_widget_get_parent(engine->widget()))
            gtk_container_remove(GTK_CONTAINER(parent), engine->widget());
    _engines.clear();
    gtk_widget_destroy(_toplevel);
    g_object_unref(_toplevel);
    _toplevel = _canvas = _pages = _cover = nullptr;
}

// --- Windows ---

void GtkHost::showWindow(ui::Window& window) {
    // Held weakly: showing a window doesn't keep it alive, and a later window simply takes its
    // place.
    _window = std::static_pointer_cast<ui::Window>(window.sharedView());
    _windowShown = true;
    if (_toplevel)
        presentWindow();
}

void GtkHost::presentWindow() {
    gtk_widget_show(_toplevel);
    gtk_window_present(GTK_WINDOW(_toplevel));
    // The toplevel has a GdkWindow only once it is realized, which showing it ensures, so this
    // can't move above gtk_widget_show().
    _input->setClientWindow(gtk_widget_get_window(_toplevel));
    noteChange();
}

void GtkHost::hideWindow(ui::Window& window) {
    // Only the window now shown can hide the toplevel: after showing A and then B, hiding A leaves
    // B on screen.
    if (_window.lock().get() != &window)
        return;
    _windowShown = false;
    if (_toplevel)
        gtk_widget_hide(_toplevel);
}

void GtkHost::setNeedsDisplay(ui::Window&) { noteChange(); }

// --- Frames ---

void GtkHost::noteChange() {
    if (!_toplevel || !_windowShown)
        return;
    redraw();
    // A nonzero _tick means a callback is already running, so ten changes during one animation
    // still add just one.
    if (!_tick && framesNeeded())
        _tick = gtk_widget_add_tick_callback(_canvas, &GtkHost::onTick, this, nullptr);
}

gboolean GtkHost::onTick(GtkWidget*, GdkFrameClock*, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    // Redrawing before asking gives the end state of an animation one last draw on the tick that
    // stops the callback.
    self->redraw();
    if (self->framesNeeded())
        return G_SOURCE_CONTINUE;
    // GTK drops the callback after G_SOURCE_REMOVE. Without the zero, noteChange() would take it
    // for running and never start another.
    self->_tick = 0;
    return G_SOURCE_REMOVE;
}

// The pages move first, so the cover repaints over them where they now are.
void GtkHost::redraw() {
    // This also decides whether the cover is visible, which the check below relies on.
    placeWebViews();
    gtk_widget_queue_draw(_canvas);
    if (gtk_widget_get_visible(_cover))
        gtk_widget_queue_draw(_cover);
}

// Compares the animator's end time with the run loop's clock: busy until 12.5, frames are needed
// at 12.0 and no longer at 12.5. An infinite end time says only that something endless exists, so
// the view tree is searched for one that shows.
bool GtkHost::framesNeeded() const {
    const double until = ui::Animator::busyUntil();
    if (until <= fnd::RunLoop::main().now())
        return false;
    if (std::isfinite(until))
        return true;
    auto window = _window.lock();
    return window && showsEndlessAnimation(*window);
}

gboolean GtkHost::onDrawCanvas(GtkWidget*, cairo_t* cr, gpointer data) {
    static_cast<GtkHost*>(data)->drawCanvas(cr);
    // TRUE ends the draw signal here, so no later handler paints over the result.
    return TRUE;
}

gboolean GtkHost::onDrawCover(GtkWidget*, cairo_t* cr, gpointer data) {
    static_cast<GtkHost*>(data)->drawCover(cr);
    return TRUE;
}

// GTK hands a context in points over a surface at the monitor's scale; the renderer is given the
// scale itself so its pictures (transition snapshots) are sharp.
void GtkHost::drawCanvas(cairo_t* cr) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    auto window = _window.lock();
    if (!window)
        return;
    const double scale = gtk_widget_get_scale_factor(_canvas);
    cairo_save(cr);
    // At scale 2 the context already doubles everything; scaling by 1/2 undoes that, so one unit
    // is one device pixel when the renderer starts.
    cairo_scale(cr, 1 / scale, 1 / scale);
    render::Renderer::shared().paint(cr, *window, scale);
    cairo_restore(cr);
    // Counts painted windows only; a draw that finds no window leaves at the black fill.
    ++_framesDrawn;
}

void GtkHost::drawCover(cairo_t* cr) {
    auto window = _window.lock();
    if (!window)
        return;
    for (auto* engine : _engines) {
        auto view = engine->view();
        if (!view || !engine->placement().visible)
            continue;
        const ui::Rect frame = engine->placement().frame;
        cairo_save(cr);
        // The views above a page are already on the canvas, so they are repeated only inside the
        // page's frame. Restoring the context lifts the clip before the next page.
        cairo_rectangle(cr, frame.x(), frame.y(), frame.width(), frame.height());
        cairo_clip(cr);
        WebViewPlacement::paintViewsAbove(cr, *view, *window, render::Renderer::shared());
        cairo_restore(cr);
    }
}

// --- Web pages ---

void GtkHost::addWebEngine(WebKitEngine& engine) {
    // Adding an engine twice has no effect. The list doesn't own its engines, so each must be
    // removed before it is destroyed.
    if (std::find(_engines.begin(), _engines.end(), &engine) == _engines.end())
        _engines.push_back(&engine);
    noteChange();
}

void GtkHost::removeWebEngine(WebKitEngine& engine) {
    std::erase(_engines, &engine);
    noteChange();
}

void GtkHost::placeWebViews() {
    if (!_pages)
        return;
    auto window = _window.lock();
    bool anyVisible = false;
    for (auto* engine : _engines) {
        auto view = engine->view();
        WebViewPlacement placement;
        if (view && window && view->window() == window)
            placement = WebViewPlacement::of(*view, *window);
        // Called for engines without a view in this window as well; they get a default placement
        // instead of keeping their last one.
        engine->place(placement, GTK_FIXED(_pages));
        anyVisible = anyVisible || placement.visible;
    }
    gtk_widget_set_visible(_cover, anyVisible);
}

// --- Input ---

void GtkHost::onGdkEvent(GdkEvent* event, gpointer data) {
    static_cast<GtkHost*>(data)->handleEvent(event);
    // Passed on whatever handleEvent() did, so observing an event never takes it from a widget.
    gtk_main_do_event(event);
}

bool GtkHost::ownsEvent(const GdkEvent* event) const {
    if (!_toplevel || !event->any.window || !gtk_widget_get_realized(_toplevel))
        return false;
    // A child's GDK window, such as a page's, resolves to our toplevel. A menu or dialog has a
    // toplevel of its own and is left alone.
    return gdk_window_get_toplevel(event->any.window) == gtk_widget_get_window(_toplevel);
}

void GtkHost::handleEvent(GdkEvent* event) {
    if (!isPointerEvent(event->type) || !ownsEvent(event))
        return;
    // An event's own x and y are relative to the GDK window it hit, perhaps a page. Root
    // coordinates minus the canvas origin give one system for all: root (500, 300) with origin
    // (400, 200) becomes (100, 100).
    double rootX = 0, rootY = 0;
    if (!gdk_event_get_root_coords(event, &rootX, &rootY))
        return;
    int originX = 0, originY = 0;
    gdk_window_get_origin(gtk_widget_get_window(_canvas), &originX, &originY);
    // A press on our own views takes the keyboard back from a page.
    if (event->type == GDK_BUTTON_PRESS) {
        gpointer widget = nullptr;
        // GTK stores the owning widget as a GDK window's user data. Once focus is null,
        // pageHasFocus() is false and keys reach our text field again.
        gdk_window_get_user_data(event->any.window, &widget);
        if (!WEBKIT_IS_WEB_VIEW(widget))
            gtk_window_set_focus(GTK_WINDOW(_toplevel), nullptr);
    }
    if (_input->pointerEvent(event, { rootX - originX, rootY - originY }))
        noteChange();
}

bool GtkHost::pageHasFocus() const {
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(_toplevel));
    return focus && WEBKIT_IS_WEB_VIEW(focus);
}

gboolean GtkHost::onKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<GtkHost*>(data);
    // A taken key returns TRUE and goes no further; any other continues to the focused widget,
    // such as a page.
    const bool taken = self->_input->keyEvent(event, self->pageHasFocus());
    if (taken)
        self->noteChange();
    return taken;
}

gboolean GtkHost::onFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    static_cast<GtkHost*>(data)->_input->focusChanged(event->in);
    // FALSE lets GTK do its own focus handling too.
    return FALSE;
}

gboolean GtkHost::onDelete(GtkWidget*, GdkEvent*, gpointer) {
    ui::Application::sharedApplication().terminate();
    // TRUE keeps GTK from destroying the window on its own; ending is left to terminate().
    return TRUE;
}

// --- Installation ---

void installGtkHost(GtkHost::Options options) {
    // The options are copied into the factory because it is called after this function has
    // returned.
    ui::Host::setDefaultFactory([options] { return std::make_shared<GtkHost>(options); });
    ui::WebEngine::setDefaultFactory([]() -> std::shared_ptr<ui::WebEngine> {
        auto* host = GtkHost::current();
        // Page widgets need a running host, so before startup, after teardown or on another host
        // the factory gives null.
        if (!host || !host->isRunning())
            return nullptr;
        return std::make_shared<WebKitEngine>();
    });
}

}  // namespace desktop
