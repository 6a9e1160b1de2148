/*
 * Connects a view in the tree to the engine that shows its page, and passes the engine's events on
 * to a delegate. The engine is made on first need, through a process-wide factory, and is then
 * given its client, the zoom setting and, if the view is in a window, its place there. Commands go
 * from the view to the engine; load events come back, update the loading flag and reach the
 * delegate, while scroll events are copied into an inner scroll view.
 */
#include "platform/ui/WebView.h"

#include <mutex>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Url.h"
#include "platform/ui/Nib.h"

namespace ui {

namespace {

// A function-local static is built on the first call, so a factory can be set during static
// initialization whatever the order of source files.
WebEngine::Factory& defaultFactory() {
    static WebEngine::Factory factory;
    return factory;
}

bool isWebAddress(const std::string& url) {
    auto parsed = fnd::Url::parse(url);
    return parsed && (parsed->scheme() == "http" || parsed->scheme() == "https");
}

}  // namespace

std::shared_ptr<WebEngine> WebEngine::makeDefault() {
    auto& factory = defaultFactory();
    return factory ? factory() : nullptr;
}

void WebEngine::setDefaultFactory(Factory factory) { defaultFactory() = std::move(factory); }

// The scroll view is only created here; attachScrollView puts it in the tree once a shared_ptr
// owns this view.
WebView::WebView(Rect frame) : View(frame), _scrollView(std::make_shared<ScrollView>(Rect({}, frame.size))) {
    _scrollView->setUserInteractionEnabled(false);
    _scrollView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
}

WebView::~WebView() {
    if (_engine)
        _engine->detach();
}

void WebView::loadRequest(const std::string& url) {
    if (!isWebAddress(url))
        return;
    if (auto e = engine())
        e->load(url);
}

// Looks at _engine and not engine(), so merely asking about history does not create one.
bool WebView::canGoBack() const { return _engine && _engine->canGoBack(); }

void WebView::goBack() {
    if (canGoBack())
        _engine->goBack();
}

void WebView::evaluateJavaScript(const std::string& script, WebEngine::ScriptResult done) {
    if (auto e = engine())
        e->evaluateJavaScript(script, std::move(done));
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    evaluateJavaScript(script);
    return {};
}

void WebView::setScalesPageToFit(bool scales) {
    // Kept even without an engine: connectEngine hands the stored value to whichever engine comes
    // later.
    _scalesPageToFit = scales;
    if (_engine)
        _engine->setScalesPageToFit(scales);
}

std::shared_ptr<ScrollView> WebView::scrollView() {
    attachScrollView();
    return _scrollView;
}

// Subviews need an owned parent, which the constructor does not have yet.
void WebView::attachScrollView() {
    // Does nothing when already attached, or while no shared_ptr owns the view; didMoveToSuperview
    // and scrollView() try again later.
    if (_scrollView->superview().get() == this || weak_from_this().expired())
        return;
    // The view may have been resized since the constructor took its size, and a detached scroll
    // view did not follow. Index 0 keeps it behind the other subviews.
    _scrollView->setFrame(Rect({}, bounds().size));
    insertSubviewAtIndex(_scrollView, 0);
}

std::shared_ptr<WebEngine> WebView::engine() {
    // The flag, not the pointer, records the attempt. If the factory gave nothing, the view stays
    // without an engine even when a factory is set later, until setEngine supplies one.
    if (!_engineAsked) {
        _engineAsked = true;
        _engine = WebEngine::makeDefault();
        connectEngine();
    }
    return _engine;
}

void WebView::setEngine(std::shared_ptr<WebEngine> engine) {
    if (_engine)
        _engine->detach();
    // Marks the question as settled, so passing null leaves the view without an engine instead of
    // bringing in the default one.
    _engineAsked = true;
    _engine = std::move(engine);
    connectEngine();
}

void WebView::connectEngine() {
    if (!_engine)
        return;
    // Null until a shared_ptr owns the view; then only the zoom setting is passed on. The client
    // is set before attach, so events raised while attaching have a receiver.
    auto self = std::static_pointer_cast<WebView>(weak_from_this().lock());
    if (self)
        _engine->setClient(self);
    _engine->setScalesPageToFit(_scalesPageToFit);
    if (self && window())
        _engine->attach(self);
}

void WebView::didMoveToSuperview() { attachScrollView(); }

void WebView::didMoveToWindow() {
    // Leaving a window detaches an existing engine but does not create one; entering a window
    // does.
    if (!window()) {
        if (_engine)
            _engine->detach();
        return;
    }
    if (auto e = engine())
        e->attach(std::static_pointer_cast<WebView>(sharedView()));
}

// --- From the engine ---

bool WebView::engineShouldStartLoad(const std::string& url, WebNavigationType type) {
    // Checked before the delegate is asked, so a link to an address such as "mailto:" is cancelled
    // without the delegate hearing of it.
    if (!isWebAddress(url))
        return false;
    auto d = delegate();
    return !d || d->shouldStartLoadWithRequest(*this, url, type);
}

void WebView::engineDidStartLoad() {
    // Here and in the two methods below the flag changes before the delegate is called, so
    // isLoading() already gives the new state inside the callback.
    _loading = true;
    if (auto d = delegate())
        d->webViewDidStartLoad(*this);
}

void WebView::engineDidFinishLoad() {
    _loading = false;
    if (auto d = delegate())
        d->webViewDidFinishLoad(*this);
}

void WebView::engineDidFailLoad(const WebError& error) {
    _loading = false;
    if (auto d = delegate())
        d->didFailLoadWithError(*this, error);
}

void WebView::engineDidScroll(Point offset, Size contentSize) {
    auto scroll = scrollView();
    // An empty size is ignored and the last known one kept. Unchanged sizes and offsets are not
    // set again, so repeated reports from the engine cause no needless scroll updates.
    if (contentSize.width > 0 && contentSize.height > 0 && contentSize != scroll->contentSize())
        scroll->setContentSize(contentSize);
    if (offset != scroll->contentOffset())
        scroll->setContentOffset(offset);
}

void registerWebViewClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        fnd::registerClass<WebView>("UIWebView");
        Nib::registerProperty<WebView>("scalesPageToFit", &fnd::Json::boolValue, &WebView::setScalesPageToFit);
    });
}

}  // namespace ui
