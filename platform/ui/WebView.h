#pragma once

#include <concepts>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/WebEngine.h"
#include "platform/ui/WebViewDelegate.h"

namespace ui {

// A web page inside the view tree, shown and run by an engine (WebEngine::makeDefault unless
// one is set). Only http and https addresses that parse are loaded: anything else loads nothing
// and reports nothing. Opaque and background colour are the view's own; the engine reads them.
class WebView : public View, public WebEngineClient {
public:
    explicit WebView(Rect frame = {});
    ~WebView() override;

    std::string className() const override { return "UIWebView"; }

    void loadRequest(const std::string& url);
    bool canGoBack() const;
    void goBack();
    // The answer arrives later through `done`; without an engine nothing runs and `done` never does.
    void evaluateJavaScript(const std::string& script, WebEngine::ScriptResult done = {});
    // Engines run scripts asynchronously: this always answers "", for callers that ignore it.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    // The page is zoomed so that its width fits the view.
    bool scalesPageToFit() const { return _scalesPageToFit; }
    void setScalesPageToFit(bool scales);
    // From a main-frame load's start until it finishes or fails.
    bool isLoading() const { return _loading; }

    // Mirrors the page's scroll position; its delegate gets did-scroll. It takes no touches:
    // drags over the page go to the engine and to the recognizers above the web view.
    std::shared_ptr<ScrollView> scrollView();

    // --- Delegate (held weakly) ---
    std::shared_ptr<WebViewDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<WebViewDelegate>& delegate) { _delegate = delegate; }
    template <class T>
        requires std::derived_from<T, WebViewDelegate> && requires(T& t) { t.weak_from_this(); }
    void setDelegate(T& delegate) {
        setDelegate(fnd::sharedInterface<WebViewDelegate>(delegate));
    }

    // The engine behind the view, made on first use; nothing when no factory gives one.
    std::shared_ptr<WebEngine> engine();
    void setEngine(std::shared_ptr<WebEngine> engine);

    // --- From the engine ---
    bool engineShouldStartLoad(const std::string& url, WebNavigationType type) override;
    void engineDidStartLoad() override;
    void engineDidFinishLoad() override;
    void engineDidFailLoad(const WebError& error) override;
    void engineDidScroll(Point offset, Size contentSize) override;

protected:
    void didMoveToSuperview() override;
    void didMoveToWindow() override;

private:
    void attachScrollView();
    void connectEngine();

    std::shared_ptr<WebEngine> _engine;
    bool _engineAsked { false };
    std::shared_ptr<ScrollView> _scrollView;
    std::weak_ptr<WebViewDelegate> _delegate;
    bool _scalesPageToFit { false };
    bool _loading { false };
};

// Registers "UIWebView" and its interface-file property scalesPageToFit; idempotent.
void registerWebViewClass();

}  // namespace ui
