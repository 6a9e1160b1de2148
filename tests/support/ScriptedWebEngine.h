#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/WebEngine.h"

namespace ui {
class WebView;
}

namespace testsupport {

// A web engine for headless tests: nothing is fetched; the test says what each load does.
//
// load() and navigate() ask the web view whether to start (as a real engine does for every
// main-frame navigation) and, if it may, report did-start and wait as the pending load. A newer
// navigation replaces a pending one silently. A finished load becomes the current history entry;
// goBack() starts a back navigation to the entry before it.
class ScriptedWebEngine : public ui::WebEngine {
public:
    // New web views get a scripted engine until uninstall().
    static void installAsDefault();
    static void uninstall();
    // The scripted engine behind the view (made now if it has none yet), or nullptr.
    static std::shared_ptr<ScriptedWebEngine> of(ui::WebView& view);

    // --- ui::WebEngine ---
    void load(const std::string& url) override;
    bool canGoBack() const override { return _current > 0; }
    void goBack() override;
    void evaluateJavaScript(const std::string& script, ScriptResult done) override;
    void setScalesPageToFit(bool scales) override { _scalesPageToFit = scales; }
    void attach(const std::shared_ptr<ui::WebView>& view) override { _view = view; }
    void detach() override { _view.reset(); }

    // --- What the test makes happen ---
    // The page follows a link (or a form, a script...).
    void navigate(const std::string& url, ui::WebNavigationType type = ui::WebNavigationType::LinkClicked);
    // The pending load finishes or fails; nothing when none is pending.
    void finishLoad();
    void failLoad(ui::WebError error = { "WebKitNetworkError", -1, "could not connect", "" });
    // The reader scrolled the page (negative offsets: pulled past the top).
    void scrollTo(ui::Point offset, ui::Size contentSize = {});
    // What scripts answer (asked with the script); by default nothing.
    std::function<std::optional<std::string>(const std::string&)> scriptAnswers;

    // --- What the test reads ---
    // Every address a load started for, in order.
    const std::vector<std::string>& loadedUrls() const { return _started; }
    const std::vector<std::string>& evaluatedScripts() const { return _scripts; }
    const std::optional<std::string>& pendingUrl() const { return _pending; }
    // The finished page shown now.
    std::optional<std::string> currentUrl() const;
    bool scalesPageToFit() const { return _scalesPageToFit; }
    std::shared_ptr<ui::WebView> attachedView() const { return _view.lock(); }

private:
    bool start(const std::string& url, ui::WebNavigationType type);

    std::vector<std::string> _started;
    std::vector<std::string> _scripts;
    std::vector<std::string> _history;
    std::size_t _current { 0 };
    std::optional<std::string> _pending;
    bool _pendingIsBack { false };
    bool _scalesPageToFit { false };
    std::weak_ptr<ui::WebView> _view;
};

}  // namespace testsupport
