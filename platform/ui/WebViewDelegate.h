#pragma once

#include <string>

#include "platform/ui/WebEngine.h"

namespace ui {

class WebView;

// Main-frame load events of a web view. Optional methods: the defaults let every load start and
// do nothing else.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    virtual bool shouldStartLoadWithRequest(WebView&, const std::string& /*url*/, WebNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    // After every finished main-frame load, later ones (links followed, history) included.
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void didFailLoadWithError(WebView&, const WebError&) {}
};

}  // namespace ui
