#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/NibOwner.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace ui {

enum class StatusBarStyle { Default, LightContent };

// A screen's controller. Its view loads lazily on first access: loadView (from the interface
// file when one is named, otherwise a plain view of the main screen's size), then viewDidLoad,
// once, inside that first call. Loading another controller's view from inside a load is fine;
// a controller asking for its own view inside its loadView, before setView, gets nothing.
// A named interface file that is missing, malformed or gives no `view` outlet is logged and
// gives the plain view.
//
// Presentation: the controller that calls presentViewController is the presenter, even when
// only its view is hosted inside another controller's view. The presented view covers the
// window that shows the presenter (else the key window), in the window's presentation layer.
// A controller presents at most one controller at a time; presented controllers may present
// in turn. dismissViewControllerAnimated sent to a presenter, or to the controller it presents,
// closes that presentation and every one standing on it; sent to any other controller it does
// nothing, not even its completion.
class ViewController : public Responder, public NibOwner {
public:
    using Completion = std::function<void()>;
    // How long an animated presentation or dismissal slides.
    static constexpr double kPresentationDuration = 0.3;

    ViewController() = default;
    // The view comes from the interface file resources/layouts/NAME.json (its `view` outlet).
    explicit ViewController(std::string nibName) : _nibName(std::move(nibName)) {}
    ~ViewController() override;

    std::string className() const override { return "UIViewController"; }

    std::shared_ptr<View> view();
    bool isViewLoaded() const { return _view != nullptr; }
    const std::optional<std::string>& nibName() const { return _nibName; }
    std::shared_ptr<ViewController> sharedController();

    // --- Appearance (override and call the base) ---
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void didReceiveMemoryWarning() {}

    // --- Containment: records the parent only; the views are the caller's business ---
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    std::shared_ptr<ViewController> parentViewController() const { return _parent.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return _children; }
    // Always none: this platform has no navigation controller.
    std::shared_ptr<ViewController> navigationController() const { return nullptr; }

    // --- Properties ---
    const std::optional<std::string>& title() const { return _title; }
    void setTitle(std::optional<std::string> title) { _title = std::move(title); }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    // Asks the window showing this controller to read the status-bar style again.
    void setNeedsStatusBarAppearanceUpdate();
    bool wantsFullScreenLayout() const { return _wantsFullScreenLayout; }
    void setWantsFullScreenLayout(bool wants) { _wantsFullScreenLayout = wants; }

    // --- Presentation ---
    // Completion runs on the main loop once the presented view is in place.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               Completion completion = {});
    void presentModalViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    void dismissViewControllerAnimated(bool animated, Completion completion = {});
    void dismissModalViewControllerAnimated(bool animated);
    std::shared_ptr<ViewController> presentingViewController() const { return _presenting.lock(); }
    std::shared_ptr<ViewController> presentedViewController() const { return _presented; }

    // --- Interface files ---
    // The `view` outlet; subclasses add theirs and fall back to this one.
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override;

protected:
    // Must give the controller a view with setView. The base loads the interface file when one
    // is named, else makes a plain view of the main screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}
    void setView(const std::shared_ptr<View>& view);

private:
    bool loadViewFromInterfaceFile();
    std::shared_ptr<Window> presentationWindow();
    bool canPresent(const std::shared_ptr<ViewController>& controller) const;
    std::vector<std::shared_ptr<ViewController>> presentationChain() const;
    void closePresentation(bool animated, Completion completion);

    std::optional<std::string> _nibName;
    std::shared_ptr<View> _view;
    bool _loadingView { false };
    std::weak_ptr<ViewController> _parent;
    std::vector<std::shared_ptr<ViewController>> _children;
    std::optional<std::string> _title;
    bool _wantsFullScreenLayout { false };
    std::shared_ptr<ViewController> _presented;
    std::weak_ptr<ViewController> _presenting;
    std::weak_ptr<Window> _presentationWindow;
    // Bumped by every presentation change, so a slide that was overtaken finishes quietly.
    unsigned _presentationGeneration { 0 };
};

}  // namespace ui
