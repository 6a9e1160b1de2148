#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AffineTransform.h"
#include "platform/ui/Animator.h"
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

enum AnimationOptions : unsigned {
    AnimationOptionNone = 0,
    AnimationOptionCurveEaseInOut = 0,
    AnimationOptionCurveEaseIn = 1 << 16,
    AnimationOptionCurveEaseOut = 2 << 16,
    AnimationOptionCurveLinear = 3 << 16,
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
    ContentMode contentMode() const { return _contentMode; }
    void setContentMode(ContentMode mode) { _contentMode = mode; }
    Layer& layer() const;
    std::shared_ptr<Layer> layerPtr() const;

    // --- Animations ---
    // Model values change at once; inside an animation the presentation values below move from
    // what was shown to the new values. Animated: frame, bounds, center, transform, alpha,
    // background colour, and properties of subclasses that record their changes (below).
    // A change of a property that is already animating starts from its present value and
    // replaces that animation; the earlier animation's completion still runs at its own end.
    // A change outside any animation ends a running animation of that property unless it
    // writes the value the animation heads for.
    using AnimationCompletion = std::function<void(bool finished)>;
    // Ease-in-ease-out over `duration`; the completion runs once, on the main loop, at the end
    // (never inside this call, also when nothing changed).
    static void animate(double duration, const std::function<void()>& changes, AnimationCompletion completion = {});
    static void animate(double duration, const std::function<void()>& changes, const std::function<void()>& completion);
    static void animate(double duration, double delay, unsigned options, const std::function<void()>& changes,
                        AnimationCompletion completion = {});
    // Sections: changes between begin and commit animate over the section's duration (0.2 s
    // unless set) with its curve (ease-in-out unless set); there is no completion.
    static void beginAnimations();
    static void setAnimationDuration(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationDelay(double seconds);
    static void commitAnimations();

    // What is shown at the run loop's current time.
    Rect presentationFrame() const;
    Rect presentationBounds() const;
    Point presentationCenter() const;
    AffineTransform presentationTransform() const;
    double presentationAlpha() const;
    std::optional<Color> presentationBackgroundColor() const;

    // Animating a subclass's own property: its setter calls recordAnimatedChange with the key
    // and the values before and after the change (any fixed number of doubles, e.g. x and y of
    // an offset), then stores the new value; its presentation getter returns
    // presentationValue(key, current model values). Interpolated element by element.
    void recordAnimatedChange(const std::string& key, std::vector<double> from, std::vector<double> to);
    std::vector<double> presentationValue(const std::string& key, std::vector<double> model) const;
    bool hasAnimationForKey(const std::string& key) const { return _tracks.isAnimating(key); }
    // Stops every property animation at once (the presentation shows the model).
    void removeAllAnimations() { _tracks.clear(); }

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

    // --- Interface files: called once everything in the file is built and connected ---
    virtual void awakeFromNib() {}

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
    // Whether a setter must report its change: an animation is open or one is running.
    bool watchesChanges() const { return Animator::isRecording() || !_tracks.empty(); }
    AffineTransform transformToAncestor(const View* ancestor) const;

    Rect _bounds;
    Point _center;
    AffineTransform _transform;
    double _alpha { 1.0 };
    bool _hidden { false };
    bool _opaque { true };
    std::optional<Color> _backgroundColor;
    bool _clipsToBounds { false };
    ContentMode _contentMode { ContentMode::ScaleToFill };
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
    PropertyTracks _tracks;
};

}  // namespace ui
