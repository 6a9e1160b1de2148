#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace ui {

class WebView;

// Why a main-frame load did not finish, as the engine tells it.
struct WebError {
    std::string domain;
    long code { 0 };
    std::string message;
    // The address that failed, when the engine knows it.
    std::string url;
};

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What an engine tells its web view, on the main thread, about the main frame only.
class WebEngineClient {
public:
    virtual ~WebEngineClient() = default;

    // Before every main-frame navigation (the view's own loads included); false cancels it.
    virtual bool engineShouldStartLoad(const std::string& url, WebNavigationType type) = 0;
    virtual void engineDidStartLoad() = 0;
    virtual void engineDidFinishLoad() = 0;
    virtual void engineDidFailLoad(const WebError& error) = 0;
    // The page's scroll position and size in points; offsets may be negative while the page
    // is pulled past an edge, where the engine reports that.
    virtual void engineDidScroll(Point offset, Size contentSize) = 0;
};

// What shows and runs a web page behind a ui::WebView: WebKitGTK on the desktop, a scripted
// stand-in in headless tests. The view owns its engine; the engine holds its view weakly.
class WebEngine {
public:
    // The script's value as text, or nothing when it failed or gave no value.
    using ScriptResult = std::function<void(std::optional<std::string>)>;
    using Factory = std::function<std::shared_ptr<WebEngine>()>;

    virtual ~WebEngine() = default;

    virtual void load(const std::string& url) = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;
    // Runs in the loaded page; `done` (optional) runs later on the main loop, never inside the call.
    virtual void evaluateJavaScript(const std::string& script, ScriptResult done) = 0;
    virtual void setScalesPageToFit(bool scales) = 0;
    // The view entered a window (the engine starts showing there) or left it.
    virtual void attach(const std::shared_ptr<WebView>& view) = 0;
    virtual void detach() = 0;

    void setClient(std::weak_ptr<WebEngineClient> client) { _client = std::move(client); }
    std::shared_ptr<WebEngineClient> client() const { return _client.lock(); }

    // What new web views get: nothing until a factory is set (the desktop host sets WebKitGTK,
    // headless tests the scripted engine).
    static std::shared_ptr<WebEngine> makeDefault();
    static void setDefaultFactory(Factory factory);

private:
    std::weak_ptr<WebEngineClient> _client;
};

}  // namespace ui
