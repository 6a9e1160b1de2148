/*
 * Drives one article page from its appearance to its closing. Each appearance hides the web view
 * and the share button, starts the animation and requests the link; webViewDidFinishLoad then
 * reverses that state. After that the share button follows two inputs, the web view's scrolling
 * and the page's pan, and the last one to act decides whether it shows. The back button and a pan
 * to the right share btnPressed, which steps through the web history before it closes the page.
 * Outlets are tested before use, so a page with some of them unconnected still runs.
 */
#include "news/article/DetailViewController.h"

#include <cmath>
#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ShareClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Transition.h"
#include "platform/ui/WebView.h"

namespace {

const std::vector<std::string> kLoadingFrames { "comp1.png", "comp2.png", "comp3.png" };
constexpr double kLoadingPassSeconds = 0.25;
// Targets hidden from the sheet when their app is missing, in the order the client is told.
const std::vector<std::string> kHideIfNotInstalled { "qq", "qzone", "wxsession", "wxtimeline" };
const std::vector<std::string> kShareTargets { "sina", "wxsession", "wxtimeline" };

// The column is compared as text, so "3" matches but "03" does not, and a missing column is never
// scaled.
bool isScaledColumn(const std::optional<std::string>& column) {
    return column && (*column == "3" || *column == "4" || *column == "6");
}

}  // namespace

// --- Actions ---

void DetailViewController::btnShared(ui::Control*) {
    auto& client = svc::ShareClient::shared();
    client.hideNotInstalledTargets(kHideIfNotInstalled);

    // A missing link or title is shared as empty text, so the sheet still opens. Both chat targets
    // get their own link and title here, before the sheet is presented.
    const std::string link = _newsLink.value_or("");
    const std::string title = std::string(kSharePrefix) + _newsTitle.value_or("");
    client.chatSessionData().link = link;
    client.chatSessionData().title = title;
    client.chatTimelineData().link = link;
    client.chatTimelineData().title = title;

    client.presentSheet(sharedController(), fnd::Settings::current().appKey(),
                        shareText(_newsTitle.value_or(""), link), ui::Image::imageNamed(kShareImage), kShareTargets,
                        fnd::sharedInterface<svc::ShareSheetDelegate>(*this));
}

// Goes back one web page while there is history, and closes the article otherwise. The sender is
// not used, which lets actOnDirection call this without one.
void DetailViewController::btnPressed(ui::Control*) {
    if (_webview && _webview->canGoBack()) {
        _webview->goBack();
        return;
    }
    closePage();
}

std::string DetailViewController::shareText(const std::string& title, const std::string& link) {
    return std::string(kSharePrefix) + title + kShareLinkMark + link;
}

// --- Appearance ---

void DetailViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    if (_webview)
        _webview->setDelegate(*this);
}

// Runs on every appearance, so the loading state, the scroll offset and the request all start
// afresh. The web view's delegate is set before loadArticle, so that the end of the load reaches
// this page.
void DetailViewController::viewWillAppear(bool animated) {
    if (_tvTitle)
        _tvTitle->setText(_newsTitle);
    fnd::log("article link ", _newsLink.value_or("(none)"));
    showLoadingState();
    if (_webview)
        _webview->setDelegate(*this);
    addPanOnce();
    if (_webview)
        _webview->scrollView()->setDelegate(*this);
    startLoadingAnimation();
    if (_tvLoading)
        _tvLoading->setHidden(false);
    // The next scroll step is measured from the top again, not from where the reader last left the
    // article.
    sv_offset = 0;
    fnd::log("article column ", _newsCol.value_or("(none)"));
    if (_webview && isScaledColumn(_newsCol))
        _webview->setScalesPageToFit(true);
    loadArticle();
    ui::ViewController::viewWillAppear(animated);
}

void DetailViewController::showLoadingState() {
    if (_webview) {
        _webview->setOpaque(false);
        _webview->setHidden(true);
    }
    if (_btn_share)
        _btn_share->setHidden(true);
    if (_webview)
        _webview->setBackgroundColor(ui::Color::clearColor());
}

// One recognizer for the page's life: one added per appearance would pile up, and each would
// run the back action for the same drag.
void DetailViewController::addPanOnce() {
    if (_pan)
        return;
    _pan = ui::GestureRecognizer::create<ui::PanGestureRecognizer>(*this, &DetailViewController::handleSwipe);
    view()->addGestureRecognizer(_pan);
}

void DetailViewController::startLoadingAnimation() {
    if (!_myImage)
        return;
    std::vector<std::shared_ptr<ui::Image>> frames;
    // An image that cannot be found is left out of the frames, so the list holds no null entries.
    for (const auto& name : kLoadingFrames)
        if (auto frame = ui::Image::imageNamed(name))
            frames.push_back(frame);
    _myImage->setAnimationImages(std::move(frames));
    _myImage->setAnimationRepeatCount(0);
    _myImage->setAnimationDuration(kLoadingPassSeconds);
    if (auto parent = _myImage->superview())
        parent->bringSubviewToFront(_myImage);
    _myImage->startAnimating();
}

// The web view itself refuses any link that is not http or https.
void DetailViewController::loadArticle() {
    if (_webview && _newsLink)
        _webview->loadRequest(*_newsLink);
}

// --- Scrolling ---

void DetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    // Other scroll views are told apart by address, so only the article's own scrolling moves
    // sv_offset.
    if (!_webview || &scrollView != _webview->scrollView().get())
        return;
    const auto y = static_cast<float>(scrollView.contentOffset().y);
    // The step is the distance since the previous call, not since the drag began. From 100 to 107
    // it is 7, above the limit of 6, and the button hides; from 107 to 103 it is -4 and the button
    // stays as it was.
    const float step = y - sv_offset;
    if (std::fabs(step) > kShareButtonScrollStep && _btn_share) {
        _btn_share->setHidden(step > 0);
        // Matters when the page springs back from above its top: moving from -20 to 0 is a step of
        // 20, which has just hidden the button, yet at the top it must show.
        if (y == 0)
            _btn_share->setHidden(false);
    }
    // Stored after small steps too, so a slow scroll of many 4-point steps does not add up to a
    // change.
    sv_offset = y;
}

// --- The page's pan ---

void DetailViewController::handleSwipe(ui::PanGestureRecognizer& recognizer) {
    switch (recognizer.state()) {
    case ui::GestureRecognizerState::Began:
        direction = kUndecided;
        break;
    case ui::GestureRecognizerState::Changed:
        // A drag acts once. After a direction is found, later changes are ignored until the next
        // drag resets it; otherwise one long pan to the right would go back several times.
        if (direction == kUndecided) {
            direction = determineCameraDirectionIfNeeded(recognizer.translationInView(view().get()));
            actOnDirection(direction);
        }
        break;
    default:
        break;
    }
}

// A pan to the left is recognised but has no action; it still settles the drag, so nothing else
// follows from it.
void DetailViewController::actOnDirection(long decided) {
    switch (decided) {
    case kDown:
        if (_btn_share)
            _btn_share->setHidden(true);
        break;
    case kUp:
        if (_btn_share)
            _btn_share->setHidden(false);
        break;
    case kRight:
        btnPressed();
        break;
    default:
        break;
    }
}

// Needs a minimum distance and a clear axis, and returns kUndecided until both are met. A
// translation of (80, 10) has ratio 8 and gives kRight; (80, 20) has ratio 4 and stays undecided.
// (2, 12) passes the vertical distance with ratio 6 and gives kDown. A ratio of exactly 5 is not
// enough.
long DetailViewController::determineCameraDirectionIfNeeded(ui::Point translation) {
    if (direction != kUndecided)
        return direction;
    const double tx = translation.x;
    const double ty = translation.y;
    if (std::fabs(tx) > kHorizontalPanDistance) {
        // A zero on the other axis counts as perfectly straight and is tested first to avoid
        // dividing by it. Once tx is past its distance, the vertical test is not reached.
        if (ty != 0 && std::fabs(tx / ty) <= kPanAxisRatio)
            return kUndecided;
        return tx > 0 ? kRight : kLeft;
    }
    if (std::fabs(ty) <= kVerticalPanDistance)
        return kUndecided;
    if (tx != 0 && std::fabs(ty / tx) <= kPanAxisRatio)
        return kUndecided;
    return ty > 0 ? kDown : kUp;
}

// --- Loads ---

void DetailViewController::webViewDidFinishLoad(ui::WebView& webView) {
    webView.setBackgroundColor(ui::Color::clearColor());
    if (_myImage)
        _myImage->setHidden(true);
    if (_webview)
        _webview->setHidden(false);
    if (_btn_share)
        _btn_share->setHidden(false);
    if (_tvLoading)
        _tvLoading->setHidden(true);
    if (_webview) {
        // The scripts style the current document's root element, so they have to run again after
        // each load, including links followed inside the article.
        _webview->stringByEvaluatingJavaScriptFromString(kNoSelectionScript);
        _webview->stringByEvaluatingJavaScriptFromString(kNoCalloutScript);
    }
}

// --- Closing ---

void DetailViewController::closePage() {
    // The transition is put on the window first, while the view is still in it. It supplies the
    // movement, so the dismissal itself is not animated.
    ui::Transition::pushOnWindowOf(*view(), ui::Transition::Subtype::FromLeft, kCloseDuration);
    dismissViewControllerAnimated(false);
}

// --- Interface file ---

bool DetailViewController::setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) {
    if (name == "myImage")
        return connectOutlet(_myImage, object);
    if (name == "tvTitle")
        return connectOutlet(_tvTitle, object);
    if (name == "webview")
        return connectOutlet(_webview, object);
    if (name == "tvLoading")
        return connectOutlet(_tvLoading, object);
    if (name == "btn_share")
        return connectOutlet(_btn_share, object);
    return ui::ViewController::setOutlet(name, object);
}

// Turns an action name, colon included, into a callable. An unknown name gives an empty function,
// which must be tested before it is called.
std::function<void(ui::Control&)> DetailViewController::actionNamed(const std::string& name) {
    using Method = void (DetailViewController::*)(ui::Control*);
    Method method = name == "btnPressed:" ? &DetailViewController::btnPressed
                    : name == "btnShared:" ? &DetailViewController::btnShared
                                           : nullptr;
    if (!method)
        return {};
    // A weak pointer keeps a control that stores the action from keeping the page alive. The lock
    // then holds the page for the length of the call, even if the action closes it.
    std::weak_ptr<DetailViewController> weak = std::static_pointer_cast<DetailViewController>(sharedController());
    return [weak, method](ui::Control& sender) {
        if (auto self = weak.lock())
            ((*self).*method)(&sender);
    };
}
