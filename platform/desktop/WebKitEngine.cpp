/*
 * Backs a ui::WebView with a WebKitGTK page. Commands go straight to the WebKitWebView; its
 * signals come back through static handlers, which recover the engine from the data pointer and
 * pass the event to the client if there is one. Scroll positions take another path: a script
 * injected into the page posts them over a message channel. The view is held weakly, while the
 * page widget is kept alive by the engine's own reference as place() and detach() move it in and
 * out of containers. Loads, failures, scrolls and script answers also tell the host that something
 * changed.
 */
#include "platform/desktop/WebKitEngine.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/desktop/GtkHost.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/WebView.h"

namespace desktop {

namespace {

// Reports the page's scroll position and size on every scroll and once the page has loaded.
constexpr const char* kScrollScript = R"JS((function () {
  var post = function () {
    var root = document.documentElement, body = document.body;
    var width = Math.max(root.scrollWidth, body ? body.scrollWidth : 0);
    var height = Math.max(root.scrollHeight, body ? body.scrollHeight : 0);
    window.webkit.messageHandlers.marluneScroll.postMessage(
        [window.scrollX, window.scrollY, width, height].join(','));
  };
  window.addEventListener('scroll', post, { passive: true });
  window.addEventListener('load', post);
  post();
})();)JS";

constexpr const char* kPageWidthScript = "document.documentElement.scrollWidth";

ui::WebNavigationType navigationType(WebKitNavigationType type) {
    switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED: return ui::WebNavigationType::LinkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED: return ui::WebNavigationType::FormSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD: return ui::WebNavigationType::BackForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD: return ui::WebNavigationType::Reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED: return ui::WebNavigationType::FormResubmitted;
    // Types without a case above, WebKit's own "other" among them, are reported as Other.
    default: return ui::WebNavigationType::Other;
    }
}

// Undefined and null give no value instead of the words "undefined" and "null". Other values go
// through JavaScript's string conversion, so the number 980 arrives as "980". The converted text
// is GLib memory, so it is copied and then freed here.
std::optional<std::string> valueText(JSCValue* value) {
    if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value))
        return std::nullopt;
    gchar* text = jsc_value_to_string(value);
    std::optional<std::string> result;
    if (text)
        result = text;
    g_free(text);
    return result;
}

// Carries the caller's callback through the single untyped pointer that GLib's asynchronous calls
// pass along.
struct PendingScript {
    ui::WebEngine::ScriptResult done;
};

}  // namespace

// Built on the first call and kept until the process ends, so the data folder in force at that
// moment is the one used from then on.
WebKitWebContext* WebKitEngine::sharedContext() {
    static WebKitWebContext* context = [] {
        const auto folder = fnd::Settings::current().dataFolder() / "web";
        // Named strings, because the c_str() pointers have to stay valid through the property call
        // below.
        const auto cache = (folder / "cache").string(), data = (folder / "data").string();
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-cache-directory", cache.c_str(), "base-data-directory", data.c_str(), nullptr);
        WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(manager);
        // The context holds its own reference to the manager, so this one can go.
        g_object_unref(manager);
        webkit_web_context_set_cache_model(made, WEBKIT_CACHE_MODEL_WEB_BROWSER);
        return made;
    }();
    return context;
}

WebKitEngine::WebKitEngine() {
    _content = webkit_user_content_manager_new();
    // Injected at document end, when the root element the script measures exists, and only in the
    // top frame, so that scrolling inside a sub-frame is not reported as the page's.
    WebKitUserScript* script = webkit_user_script_new(kScrollScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(_content, script);
    webkit_user_script_unref(script);
    // Connected before the channel is registered, so no message can arrive while nobody listens.
    g_signal_connect(_content, (std::string("script-message-received::") + kScrollChannel).c_str(),
                     G_CALLBACK(&WebKitEngine::onScrollMessage), this);
    webkit_user_content_manager_register_script_message_handler(_content, kScrollChannel);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // The web context and the content manager can only be given at construction, hence
    // g_object_new with properties instead of setters afterwards.
    _page = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", sharedContext(), "user-content-manager",
                                         _content, "settings", settings, nullptr));
    g_object_unref(settings);
    // A new widget carries a floating reference. Sinking it makes the engine an owner; otherwise
    // the first container would take that reference and removing the page from it would destroy
    // the page.
    g_object_ref_sink(_page);
    g_signal_connect(_page, "load-changed", G_CALLBACK(&WebKitEngine::onLoadChanged), this);
    g_signal_connect(_page, "load-failed", G_CALLBACK(&WebKitEngine::onLoadFailed), this);
    g_signal_connect(_page, "decide-policy", G_CALLBACK(&WebKitEngine::onDecidePolicy), this);
}

// The order matters. The page leaves the host first; then pending scripts are cancelled, so their
// callbacks skip the answer; then the signals are disconnected, so that destroying the widget
// cannot call a handler with an engine that is going away. The references are dropped last.
WebKitEngine::~WebKitEngine() {
    detach();
    g_cancellable_cancel(_cancellable);
    g_object_unref(_cancellable);
    g_signal_handlers_disconnect_by_data(_page, this);
    g_signal_handlers_disconnect_by_data(_content, this);
    webkit_user_content_manager_unregister_script_message_handler(_content, kScrollChannel);
    gtk_widget_destroy(GTK_WIDGET(_page));
    g_object_unref(_page);
    g_object_unref(_content);
}

void WebKitEngine::load(const std::string& url) { webkit_web_view_load_uri(_page, url.c_str()); }

bool WebKitEngine::canGoBack() const { return webkit_web_view_can_go_back(_page); }

void WebKitEngine::goBack() { webkit_web_view_go_back(_page); }

void WebKitEngine::evaluateJavaScript(const std::string& script, ScriptResult done) {
    // GLib holds the pending answer until the callback takes it back.
    auto pending = std::make_unique<PendingScript>(PendingScript { std::move(done) });
    // The null world name runs the script in the page's own world, where it sees the page's
    // globals. The callback runs later from the main context, not inside this call.
    webkit_web_view_evaluate_javascript(
        _page, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr, _cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // Owned again from here, so the early return below frees it too.
            std::unique_ptr<PendingScript> owned(static_cast<PendingScript*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            // Read before the error is freed. Only cancellation is told apart: a script that
            // throws reaches the caller as no value, just like one that returns undefined.
            const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            if (error)
                g_error_free(error);
            std::optional<std::string> text = valueText(value);
            if (value)
                g_object_unref(value);
            // Cancellation comes from the destructor. The callback may hold a pointer to the
            // engine, as the one in fitPageWidth does, so it must not run any more.
            if (cancelled)
                return;
            if (owned->done)
                owned->done(std::move(text));
            notifyHost();
        },
        pending.release());
}

void WebKitEngine::attach(const std::shared_ptr<ui::WebView>& view) {
    _view = view;
    if (auto* host = GtkHost::current())
        host->addWebEngine(*this);
}

// Also the first step of destruction. Removing the widget drops only the container's reference, so
// the page and its state survive and can be placed again. Clearing _placed makes the next place()
// apply position, size and visibility in full, whatever the last placement was.
void WebKitEngine::detach() {
    _view.reset();
    if (auto* host = GtkHost::current())
        host->removeWebEngine(*this);
    if (GtkWidget* parent = gtk_widget_get_parent(widget()))
        gtk_container_remove(GTK_CONTAINER(parent), widget());
    _placed = false;
}

// Touches GTK only for what differs from the last placement, so it can be called repeatedly with
// the same values without causing new layout.
void WebKitEngine::place(const WebViewPlacement& placement, GtkFixed* container) {
    GtkWidget* page = widget();
    // A page sitting in another container has to leave it first, since a GTK widget has one parent
    // at a time.
    if (gtk_widget_get_parent(page) != GTK_WIDGET(container)) {
        if (GtkWidget* parent = gtk_widget_get_parent(page))
            gtk_container_remove(GTK_CONTAINER(parent), page);
        gtk_fixed_put(container, page, 0, 0);
        _placed = false;
    }
    // Widgets sit on whole points. The rounded frame is what gets compared and stored, so a move
    // from x 10.4 to 10.3 stays at 10 and does nothing, while 10.5 becomes 11.
    const int x = static_cast<int>(std::lround(placement.frame.x()));
    const int y = static_cast<int>(std::lround(placement.frame.y()));
    const int width = static_cast<int>(std::lround(placement.frame.width()));
    const int height = static_cast<int>(std::lround(placement.frame.height()));
    const ui::Rect rounded(x, y, width, height);
    if (!_placed || rounded != _placement.frame) {
        gtk_fixed_move(container, page, x, y);
        // A width of 0.3 rounds to 0 and is raised to 1, so the request is never for an empty
        // widget.
        gtk_widget_set_size_request(page, std::max(width, 1), std::max(height, 1));
    }
    if (!_placed || placement.visible != _placement.visible)
        gtk_widget_set_visible(page, placement.visible);
    _placement = { rounded, placement.visible };
    _placed = true;
    // Runs even when the frame is unchanged, because the view's colour can change on its own.
    applyBackground();
}

// A view that is not opaque lets its background colour, clear included, show through the page.
void WebKitEngine::applyBackground() {
    auto view = _view.lock();
    if (!view)
        return;
    // A view without a background colour gets white. An opaque view forces alpha to 1, so a colour
    // with alpha 0.5 lets things show through only when the view is not opaque.
    const ui::Color color = view->presentationBackgroundColor().value_or(ui::Color::whiteColor());
    GdkRGBA rgba { color.red, color.green, color.blue, view->isOpaque() ? 1.0 : color.alpha };
    // _background is empty until the first call, so the first colour is always sent; after that
    // only a different one is.
    if (_background && gdk_rgba_equal(&*_background, &rgba))
        return;
    _background = rgba;
    webkit_web_view_set_background_color(_page, &rgba);
}

void WebKitEngine::notifyHost() {
    if (auto* host = GtkHost::current())
        host->noteChange();
}

// --- Page events ---

void WebKitEngine::onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    auto client = self->client();
    if (event == WEBKIT_LOAD_STARTED) {
        // The flag covers one load: cleared here, set by onLoadFailed and read at the finish.
        // WebKit signals a finish after a failure as well, and without the flag the client would
        // hear of both.
        self->_failedSinceStart = false;
        // The last page's zoom must not carry over: at a zoom below 1 the layout is wider in page
        // units, and fitPageWidth would measure that instead of the page's natural width.
        if (self->_scalesPageToFit)
            webkit_web_view_set_zoom_level(self->_page, 1);
        if (client)
            client->engineDidStartLoad();
    } else if (event == WEBKIT_LOAD_FINISHED && !self->_failedSinceStart) {
        if (self->_scalesPageToFit)
            self->fitPageWidth();
        if (client)
            client->engineDidFinishLoad();
    }
    self->notifyHost();
}

// Handled here, so WebKit shows no error page of its own (that would be a load finishing).
gboolean WebKitEngine::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    // Set whether or not there is a client, because the finish that follows checks it before
    // zooming.
    self->_failedSinceStart = true;
    if (auto client = self->client()) {
        ui::WebError failure;
        if (error) {
            failure.domain = g_quark_to_string(error->domain);
            failure.code = error->code;
            failure.message = error->message ? error->message : "";
        }
        failure.url = uri ? uri : "";
        client->engineDidFailLoad(failure);
    }
    self->notifyHost();
    return TRUE;
}

// WebKit does not tell the main frame's navigations from a sub-frame's: both pass the view's check.
gboolean WebKitEngine::onDecidePolicy(WebKitWebView* page, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    // FALSE leaves the decision about a response to WebKit's default handling.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    // The two types left, navigation and new window, both carry a navigation policy decision, so
    // this cast holds.
    auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    const std::string url = uri ? uri : "";
    auto client = self->client();
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // No second window: a link meant for one opens here, through the same check.
        webkit_policy_decision_ignore(decision);
        // Without a client the link is dropped, whereas an ordinary navigation below goes ahead. A
        // load started here comes back through this handler as a navigation of its own.
        if (client && client->engineShouldStartLoad(url, ui::WebNavigationType::LinkClicked))
            webkit_web_view_load_uri(page, url.c_str());
        return TRUE;
    }
    const auto kind = navigationType(webkit_navigation_action_get_navigation_type(action));
    if (client && !client->engineShouldStartLoad(url, kind))
        webkit_policy_decision_ignore(decision);
    else
        webkit_policy_decision_use(decision);
    // TRUE says the decision has been made here, so WebKit's default handler does not run.
    return TRUE;
}

void WebKitEngine::onScrollMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* self = static_cast<WebKitEngine*>(data);
    auto text = valueText(webkit_javascript_result_get_js_value(result));
    if (!text)
        return;
    // "0,120,980,4000" gives offset (0, 120) and content size (980, 4000). The page's own scripts
    // can post to this channel too, so a message with fewer than four finite numbers is dropped
    // whole and never reaches the client in part.
    std::istringstream in(*text);
    double values[4] = {};
    char comma = 0;
    for (int i = 0; i < 4; ++i)
        if (!(in >> values[i]) || !std::isfinite(values[i]) || (i < 3 && !(in >> comma)))
            return;
    if (auto client = self->client())
        client->engineDidScroll({ values[0], values[1] }, { values[2], values[3] });
    self->notifyHost();
}

// Zooms out until the page's width fits the view; a page narrower than the view stays at 1.
void WebKitEngine::fitPageWidth() {
    auto view = _view.lock();
    if (!view)
        return;
    const double viewWidth = view->bounds().size.width;
    // The answer comes later, so the view's width is the one from the time of the call. Capturing
    // the engine works because evaluateJavaScript drops the callback once the destructor has
    // cancelled it.
    evaluateJavaScript(kPageWidthScript, [this, viewWidth](std::optional<std::string> width) {
        const double pageWidth = width ? std::atof(width->c_str()) : 0;
        // A 980-wide page in a 320-wide view gets zoom 320 / 980, about 0.33. A missing or
        // unreadable width counts as 0 and leaves the zoom alone, and the second test keeps a view
        // without width from asking for zoom 0.
        if (pageWidth > viewWidth && viewWidth > 0)
            webkit_web_view_set_zoom_level(_page, viewWidth / pageWidth);
    });
}

}  // namespace desktop
