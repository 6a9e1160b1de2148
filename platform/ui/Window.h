#pragma once

#include <memory>
#include <vector>

#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace ui {

// The application's window, hidden until makeKeyAndVisible.
//
// Layering, bottom to top:
//  1. content: the root controller's view and every view the app adds itself (addSubview,
//     insertSubview..., bringSubviewToFront, sendSubviewToBack), a launch overlay included;
//  2. presentations: the full-window views of presented controllers, in the order presented;
//     the content beneath keeps animating but gets no input;
//  3. alerts: the alert on screen, above everything, taking all input.
// Layers 2 and 3 are subviews of the window that exist only while they hold something, and they
// stay the last subviews whatever the app reorders; so content can never cover them.
class Window : public View {
public:
    explicit Window(Rect frame = {});
    ~Window() override;

    std::string className() const override { return "UIWindow"; }

    std::shared_ptr<ViewController> rootViewController() const { return _rootViewController; }
    // Adds the root's view (loading it) on top of the content, filling the window.
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    // Shows the window through the host and makes it the application's key window.
    void makeKeyAndVisible();
    bool isVisible() const { return _visible; }
    bool isKeyWindow() const;

    // Where the host (and the tests' touch driver) deliver touches.
    TouchDispatcher& dispatcher() { return _dispatcher; }

    // --- Presentation layer (used by ViewController) ---
    void addPresentedView(const std::shared_ptr<View>& view);
    void removePresentedView(const std::shared_ptr<View>& view);
    // Bottom to top.
    std::vector<std::shared_ptr<View>> presentedViews() const;

    // --- Alert layer (used by AlertView) ---
    void addAlertView(const std::shared_ptr<View>& alert);
    void removeAlertView(const std::shared_ptr<View>& alert);
    std::shared_ptr<View> alertView() const;

    // The style asked of the topmost presented controller, else of the root.
    StatusBarStyle statusBarStyle() const;
    void setNeedsStatusBarAppearanceUpdate();
    // How often the style was asked to be read again (the host redraws the bar on each).
    unsigned statusBarUpdateCount() const { return _statusBarUpdates; }

protected:
    void subviewsDidChange() override;

private:
    std::shared_ptr<View> ensureLayer(std::shared_ptr<View>& layer);
    void dropLayerIfEmpty(std::shared_ptr<View>& layer);
    void addToLayer(std::shared_ptr<View>& layer, const std::shared_ptr<View>& view);
    void removeFromLayer(std::shared_ptr<View>& layer, const std::shared_ptr<View>& view);
    void requestRedraw();

    TouchDispatcher _dispatcher { *this };
    std::shared_ptr<ViewController> _rootViewController;
    std::shared_ptr<View> _presentationLayer;
    std::shared_ptr<View> _alertLayer;
    bool _visible { false };
    bool _raisingLayers { false };
    unsigned _statusBarUpdates { 0 };
};

}  // namespace ui
