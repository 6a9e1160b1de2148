#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

namespace ui {

class Layer;
class ViewController;
class Window;
class GestureRecognizer;
class Touch;
using TouchSet = std::vector<std::shared_ptr<Touch>>;

enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

class View : public Responder {
public:
    explicit View(Rect frame = {});
    ~View() override;

    template <class T = View, class... Args>
    static std::shared_ptr<T> create(Args&&... args) {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
    std::shared_ptr<View> sharedView() { return std::static_pointer_cast<View>(shared_from_this()); }

    std::string className() const override { return "UIView"; }

    // --- Geometry (model values; the renderer reads presentation values) ---
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return _bounds; }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return _center; }
    void setCenter(Point center);
    AffineTransform transform() const { return _transform; }
    void setTransform(const AffineTransform& transform);

    // --- Appearance ---
    double alpha() const { return _alpha; }
    void setAlpha(double alpha);
    bool isHidden() const { return _hidden; }
    void setHidden(bool hidden);
    bool isOpaque() const { return _opaque; }
    void setOpaque(bool opaque) { _opaque = opaque; }
    std::optional<Color> backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);
    bool clipsToBounds() const { return _clipsToBounds; }
    void setClipsToBounds(bool clips) { _clipsToBounds = clips; }
    Layer& layer() const;
    std::shared_ptr<Layer> layerPtr() const;

    // --- Identity and input ---
    long tag() const { return _tag; }
    void setTag(long tag) { _tag = tag; }
    bool isUserInteractionEnabled() const { return _userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { _userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return _multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { _multipleTouchEnabled = enabled; }
    unsigned autoresizingMask() const { return _autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { _autoresizingMask = mask; }
    bool autoresizesSubviews() const { return _autoresizesSubviews; }
    void setAutoresizesSubviews(bool value) { _autoresizesSubviews = value; }

    // --- Hierarchy (subview order is z-order, last on top) ---
    void addSubview(const std::shared_ptr<View>& view);
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index);
    void insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling);
    void bringSubviewToFront(const std::shared_ptr<View>& view);
    void sendSubviewToBack(const std::shared_ptr<View>& view);
    void removeFromSuperview();
    std::shared_ptr<View> superview() const { return _superview.lock(); }
    const std::vector<std::shared_ptr<View>>& subviews() const { return _subviews; }
    bool isDescendantOfView(const View* ancestor) const;
    // The receiver first, then its subviews depth-first.
    std::shared_ptr<View> viewWithTag(long tag);
    std::shared_ptr<Window> window() const;

    // --- Layout ---
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    bool needsLayout() const { return _needsLayout; }

    // --- Coordinates and hit testing ---
    Point convertPointToView(Point point, const View* to) const;
    Point convertPointFromView(Point point, const View* from) const;
    Rect convertRectToView(const Rect& rect, const View* to) const;
    virtual bool pointInside(Point point) const;
    // Skips hidden, nearly transparent (alpha < 0.01) and non-interactive subtrees.
    virtual std::shared_ptr<View> hitTest(Point point);

    // --- Responder chain ---
    std::shared_ptr<Responder> nextResponder() const override;
    std::shared_ptr<ViewController> viewController() const { return _viewController.lock(); }
    void setViewController(const std::shared_ptr<ViewController>& controller) { _viewController = controller; }

    // --- Gesture recognizers attached to this view ---
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return _gestureRecognizers; }

    // --- Touches delivered to the hit view (controls track them); default: nothing ---
    virtual void touchesBegan(const TouchSet&) {}
    virtual void touchesMoved(const TouchSet&) {}
    virtual void touchesEnded(const TouchSet&) {}
    virtual void touchesCancelled(const TouchSet&) {}

protected:
    // Hooks for subclasses.
    virtual void didAddSubview(View&) {}
    virtual void willRemoveSubview(View&) {}
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}
    // After a subview was added, inserted or moved in the z-order (a window keeps its layers on top).
    virtual void subviewsDidChange() {}

private:
    void detachFromSuperview();
    void notifyMovedToWindow();
    void resizeSubviews(Size oldSize);
    void applyAutoresizing(Size oldSuperSize, Size newSuperSize);
    AffineTransform transformToSuperview() const;
    AffineTransform transformToAncestor(const View* ancestor) const;

    Rect _bounds;
    Point _center;
    AffineTransform _transform;
    double _alpha { 1.0 };
    bool _hidden { false };
    bool _opaque { true };
    std::optional<Color> _backgroundColor;
    bool _clipsToBounds { false };
    long _tag { 0 };
    bool _userInteractionEnabled { true };
    bool _multipleTouchEnabled { false };
    unsigned _autoresizingMask { AutoresizingNone };
    bool _autoresizesSubviews { true };
    bool _needsLayout { true };
    std::weak_ptr<View> _superview;
    std::vector<std::shared_ptr<View>> _subviews;
    std::weak_ptr<ViewController> _viewController;
    std::vector<std::shared_ptr<GestureRecognizer>> _gestureRecognizers;
    mutable std::shared_ptr<Layer> _layer;
};

}  // namespace ui
