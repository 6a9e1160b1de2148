/*
 * Imitates a browser's navigation with no network: a load becomes pending once the attached view
 * allows it, and stays so until the test finishes or fails it. Only finishing changes the history.
 * State is updated before the view is told, so its callbacks see the new state.
 */
#include "tests/support/ScriptedWebEngine.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/WebView.h"

namespace testsupport {

void ScriptedWebEngine::installAsDefault() {
    ui::WebEngine::setDefaultFactory([] { return std::make_shared<ScriptedWebEngine>(); });
}

void ScriptedWebEngine::uninstall() { ui::WebEngine::setDefaultFactory({}); }

std::shared_ptr<ScriptedWebEngine> ScriptedWebEngine::of(ui::WebView& view) {
    return std::dynamic_pointer_cast<ScriptedWebEngine>(view.engine());
}

void ScriptedWebEngine::load(const std::string& url) { start(url, ui::WebNavigationType::Other); }

void ScriptedWebEngine::navigate(const std::string& url, ui::WebNavigationType type) { start(url, type); }

void ScriptedWebEngine::goBack() {
    if (!canGoBack())
        return;
    // start() clears the back flag, so it is set afterwards, and only if the view agreed.
    if (start(_history[_current - 1], ui::WebNavigationType::BackForward))
        _pendingIsBack = true;
}

bool ScriptedWebEngine::start(const std::string& url, ui::WebNavigationType type) {
    auto view = client();
    // A refusal leaves an earlier pending load untouched.
    if (view && !view->engineShouldStartLoad(url, type))
        return false;
    _pending = url;
    _pendingIsBack = false;
    _started.push_back(url);
    if (view)
        view->engineDidStartLoad();
    return true;
}

void ScriptedWebEngine::finishLoad() {
    if (!_pending)
        return;
    if (_pendingIsBack) {
        --_current;
    } else {
        // Drops entries ahead of the current one: at b in [a, b, c], finishing d gives [a, b, d].
        if (!_history.empty())
            _history.resize(_current + 1);
        _history.push_back(*_pending);
        _current = _history.size() - 1;
    }
    _pending.reset();
    if (auto view = client())
        view->engineDidFinishLoad();
}

void ScriptedWebEngine::failLoad(ui::WebError error) {
    if (!_pending)
        return;
    if (error.url.empty())
        error.url = *_pending;
    _pending.reset();
    if (auto view = client())
        view->engineDidFailLoad(error);
}

void ScriptedWebEngine::scrollTo(ui::Point offset, ui::Size contentSize) {
    if (auto view = client())
        view->engineDidScroll(offset, contentSize);
}

void ScriptedWebEngine::evaluateJavaScript(const std::string& script, ScriptResult done) {
    _scripts.push_back(script);
    if (!done)
        return;
    auto answer = scriptAnswers ? scriptAnswers(script) : std::nullopt;
    // The answer is computed now but delivered from the run loop, so the callback never runs
    // inside this call.
    fnd::RunLoop::main().post([done = std::move(done), answer] { done(answer); });
}

std::optional<std::string> ScriptedWebEngine::currentUrl() const {
    if (_history.empty())
        return std::nullopt;
    return _history[_current];
}

}  // namespace testsupport
