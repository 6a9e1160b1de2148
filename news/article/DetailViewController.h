/*
 * Declares a page that is filled in two ways: the interface file connects views and actions by
 * name, and the presenting code sets the title, link and column. Those three values are read when
 * the page appears, so they must be set before that; a later change does not reload the article by
 * itself. The page also acts as delegate of its web view, of that view's scroll view and of the
 * share sheet.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/ShareSheetDelegate.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebViewDelegate.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class PanGestureRecognizer;
class WebView;
}

// The article page: one news item's web page with a loading animation until it has loaded, a
// back action through the page's history, and a share button that hides while the reader moves
// down the article.
class DetailViewController : public ui::ViewController,
                             public ui::WebViewDelegate,
                             public ui::ScrollViewDelegate,
                             public svc::ShareSheetDelegate {
public:
    static constexpr const char* kNibName = "DetailViewController";
    // Least scroll movement between two calls that changes the share button; a step of exactly 6
    // does not.
    static constexpr float kShareButtonScrollStep = 6;
    // The sideways distance is much longer than the vertical one because a pan to the right leaves
    // the page, while a vertical pan only shows or hides the share button.
    static constexpr double kHorizontalPanDistance = 65;
    static constexpr double kVerticalPanDistance = 10;
    // The main axis must exceed the other by more than this factor, so 100 across needs less than
    // 20 down or up.
    static constexpr double kPanAxisRatio = 5;
    static constexpr double kCloseDuration = 0.3;
    static constexpr const char* kSharePrefix = "Marlune\xEF\xBC\x9A";                 // "Marlune："
    static constexpr const char* kShareLinkMark = "  \xE3\x80\x90\xE9\x93\xBE\xE6\x8E\xA5\xE3\x80\x91";  // "  【链接】"
    static constexpr const char* kShareImage = "AppIcon.png";
    static constexpr const char* kNoSelectionScript = "document.documentElement.style.webkitUserSelect='none';";
    static constexpr const char* kNoCalloutScript = "document.documentElement.style.webkitTouchCallout='none';";

    // Directions a page pan can take.
    enum : long { kUndecided = 0, kDown = 1, kUp = 2, kRight = 3, kLeft = 4 };

    DetailViewController() : ui::ViewController(kNibName) {}

    std::string className() const override { return "DetailViewController"; }

    // --- Actions ---
    void btnShared(ui::Control* sender = nullptr);
    // Also called for a pan to the right, then with no sender.
    void btnPressed(ui::Control* sender = nullptr);

    // --- Appearance ---
    void viewWillAppear(bool animated) override;

    // --- Scroll view delegate (the web view's own scroll view) ---
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // --- The page's pan ---
    void handleSwipe(ui::PanGestureRecognizer& recognizer);
    // Returns the stored direction if the drag already has one. It does not store its result;
    // handleSwipe does.
    long determineCameraDirectionIfNeeded(ui::Point translation);

    // --- Web view delegate ---
    void webViewDidFinishLoad(ui::WebView& webView) override;

    // --- Properties ---
    const std::shared_ptr<ui::ImageView>& myImage() const { return _myImage; }
    void setMyImage(std::shared_ptr<ui::ImageView> value) { _myImage = std::move(value); }
    const std::optional<std::string>& newsTitle() const { return _newsTitle; }
    void setNewsTitle(std::optional<std::string> value) { _newsTitle = std::move(value); }
    const std::optional<std::string>& newsLink() const { return _newsLink; }
    // Without a link no request is made, and sharing uses empty text in its place.
    void setNewsLink(std::optional<std::string> value) { _newsLink = std::move(value); }
    const std::optional<std::string>& newsCol() const { return _newsCol; }
    void setNewsCol(std::optional<std::string> value) { _newsCol = std::move(value); }
    const std::shared_ptr<ui::Label>& tvTitle() const { return _tvTitle; }
    void setTvTitle(std::shared_ptr<ui::Label> value) { _tvTitle = std::move(value); }
    const std::shared_ptr<ui::WebView>& webview() const { return _webview; }
    void setWebview(std::shared_ptr<ui::WebView> value) { _webview = std::move(value); }
    const std::shared_ptr<ui::Label>& tvLoading() const { return _tvLoading; }
    void setTvLoading(std::shared_ptr<ui::Label> value) { _tvLoading = std::move(value); }
    const std::shared_ptr<ui::Button>& btn_share() const { return _btn_share; }
    void setBtn_share(std::shared_ptr<ui::Button> value) { _btn_share = std::move(value); }

    // --- State tests read ---
    long currentDirection() const { return direction; }
    float scrollOffset() const { return sv_offset; }

    // The text the share sheet shows: prefix, title, link mark, link.
    static std::string shareText(const std::string& title, const std::string& link);

    // --- Interface file ---
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override;
    // The returned function holds the page weakly and does nothing once the page is gone.
    std::function<void(ui::Control&)> actionNamed(const std::string& name) override;

protected:
    void viewDidLoad() override;

private:
    void showLoadingState();
    void addPanOnce();
    void startLoadingAnimation();
    void loadArticle();
    void closePage();
    void actOnDirection(long decided);

    // Direction of the latest drag. It keeps its value after the drag ends and returns to
    // kUndecided when the next one begins.
    long direction { kUndecided };
    // Vertical offset at the last scroll call, reset to 0 at each appearance.
    float sv_offset { 0 };
    // Created at the first appearance and then kept; being non-null is what stops a second one
    // from being added.
    std::shared_ptr<ui::PanGestureRecognizer> _pan;

    // The views below may be null until setOutlet or a setter connects them.
    std::shared_ptr<ui::ImageView> _myImage;
    std::optional<std::string> _newsTitle;
    std::optional<std::string> _newsLink;
    std::optional<std::string> _newsCol;
    std::shared_ptr<ui::Label> _tvTitle;
    std::shared_ptr<ui::WebView> _webview;
    std::shared_ptr<ui::Label> _tvLoading;
    std::shared_ptr<ui::Button> _btn_share;
};
