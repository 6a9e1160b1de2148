#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/desktop/WebViewPlacement.h"
#include "platform/ui/WebEngine.h"

namespace desktop {

// A web view's page in WebKitGTK: one WebKitWebView per ui::WebView, all in one web context
// whose cache and data live under the data folder; JavaScript on, plugins off. The page's scroll
// position comes back through a script message handler; the main frame's load events, failures
// and navigation policy go to the web view. The GTK host places the widget.
class WebKitEngine : public ui::WebEngine {
public:
    // The script message channel the page's scroll position comes through.
    static constexpr const char* kScrollChannel = "marluneScroll";

    WebKitEngine();
    ~WebKitEngine() override;
    WebKitEngine(const WebKitEngine&) = delete;
    WebKitEngine& operator=(const WebKitEngine&) = delete;

    void load(const std::string& url) override;
    bool canGoBack() const override;
    void goBack() override;
    void evaluateJavaScript(const std::string& script, ScriptResult done) override;
    void setScalesPageToFit(bool scales) override { _scalesPageToFit = scales; }
    void attach(const std::shared_ptr<ui::WebView>& view) override;
    void detach() override;

    std::shared_ptr<ui::WebView> view() const { return _view.lock(); }
    GtkWidget* widget() const { return GTK_WIDGET(_page); }
    WebKitWebView* page() const { return _page; }
    // Where the host put the page last (window points).
    const WebViewPlacement& placement() const { return _placement; }
    // Moves, sizes and shows or hides the page, and takes over the view's background.
    void place(const WebViewPlacement& placement, GtkFixed* container);

    static WebKitWebContext* sharedContext();

private:
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
    static void onScrollMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);

    void fitPageWidth();
    void applyBackground();
    static void notifyHost();

    WebKitWebView* _page { nullptr };
    WebKitUserContentManager* _content { nullptr };
    GCancellable* _cancellable { g_cancellable_new() };
    std::weak_ptr<ui::WebView> _view;
    WebViewPlacement _placement;
    bool _placed { false };
    bool _scalesPageToFit { false };
    bool _failedSinceStart { false };
    std::optional<GdkRGBA> _background;
};

}  // namespace desktop
