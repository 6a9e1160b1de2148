#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Transform3D.h"

namespace ui {

class Image;
class Transition;
class View;

// How a layer's contents image is placed in its bounds.
enum class ContentsGravity {
    Resize,
    ResizeAspect,
    ResizeAspectFill,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// The drawing properties of a view (every view has one) or of a free-standing sublayer.
// A view's own layer takes its geometry, hidden state and clipping from the view; a sublayer
// has its own frame, drawn in its superlayer's coordinates. The transform applies about the
// layer's centre, after the view's own transform.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // The view this layer belongs to; nothing for a sublayer.
    std::shared_ptr<View> view() const { return _view.lock(); }

    // --- Geometry ---
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const;
    void setBounds(const Rect& bounds);
    Point position() const;
    void setPosition(Point position);
    const Transform3D& transform() const { return _transform; }
    // Inside a transaction (see Transaction) a sublayer's change animates; otherwise at once.
    void setTransform(const Transform3D& transform);
    // What is shown now: the newest running transform animation's value, else the model.
    Transform3D presentationTransform() const;

    // --- Contents and appearance ---
    std::shared_ptr<Image> contents() const { return _contents; }
    void setContents(std::shared_ptr<Image> image) { _contents = std::move(image); }
    ContentsGravity contentsGravity() const { return _contentsGravity; }
    void setContentsGravity(ContentsGravity gravity) { _contentsGravity = gravity; }
    // Pixels per point of the contents image where the gravity does not scale it.
    double contentsScale() const { return _contentsScale; }
    void setContentsScale(double scale) { _contentsScale = scale > 0 ? scale : 1; }
    // Where the contents image is drawn, in the layer's bounds (empty without contents).
    Rect contentsRect() const;
    bool isHidden() const;
    void setHidden(bool hidden);
    bool masksToBounds() const;
    void setMasksToBounds(bool masks);
    std::optional<Color> backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(std::optional<Color> color) { _backgroundColor = color; }
    double opacity() const { return _opacity; }
    void setOpacity(double opacity) { _opacity = opacity; }
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius) { _cornerRadius = radius; }
    double borderWidth() const { return _borderWidth; }
    void setBorderWidth(double width) { _borderWidth = width; }
    std::optional<Color> borderColor() const { return _borderColor; }
    void setBorderColor(std::optional<Color> color) { _borderColor = color; }
    Size shadowOffset() const { return _shadowOffset; }
    void setShadowOffset(Size offset) { _shadowOffset = offset; }
    std::optional<Color> shadowColor() const { return _shadowColor; }
    void setShadowColor(std::optional<Color> color) { _shadowColor = color; }
    // 0 (the default) draws no shadow.
    double shadowOpacity() const { return _shadowOpacity; }
    void setShadowOpacity(double opacity) { _shadowOpacity = opacity; }
    double shadowRadius() const { return _shadowRadius; }
    void setShadowRadius(double radius) { _shadowRadius = radius; }

    // --- Sublayers (drawn in order, last on top, above the owning view's background) ---
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void removeFromSuperlayer();
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return _sublayers; }
    std::shared_ptr<Layer> superlayer() const { return _superlayer.lock(); }

    // --- Animations ---
    // Adds a copy that starts now. A key replaces the animation under that key; no key keeps
    // it beside the others (a transition with no key goes under "transition"). Finished
    // animations that are removed on completion disappear from the lists below.
    void addAnimation(const std::shared_ptr<Animation>& animation, std::optional<std::string> key);
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    std::size_t animationCount() const;
    void removeAnimationForKey(const std::string& key);
    // Also stops the owning view's property animations.
    void removeAllAnimations();

    // --- Transitions ---
    struct AddedTransition {
        std::shared_ptr<Transition> transition;  // the layer's copy
        double beginTime { 0 };
        std::shared_ptr<void> snapshot;  // what was shown when it was added (renderer's picture)

        double endTime() const;
        bool isRunningAt(double now) const;
        // Eased progress 0..1 at `now`.
        double progressAt(double now) const;
    };
    // Every transition ever added, oldest first.
    const std::vector<AddedTransition>& addedTransitions() const { return _addedTransitions; }
    // The newest transition still running now, if any.
    const AddedTransition* activeTransition() const;

private:
    friend class View;
    struct Entry {
        std::optional<std::string> key;
        std::shared_ptr<Animation> animation;
        double beginTime { 0 };
    };

    void attachToView(const std::shared_ptr<View>& view) { _view = view; }
    void pruneAnimations() const;
    bool animatesImplicitly() const;
    static bool animatesTransform(const Entry& entry);

    std::weak_ptr<View> _view;
    Rect _bounds;
    Point _position;
    Transform3D _transform;
    std::shared_ptr<Image> _contents;
    ContentsGravity _contentsGravity { ContentsGravity::Resize };
    double _contentsScale { 1 };
    bool _hidden { false };
    bool _masksToBounds { false };
    std::optional<Color> _backgroundColor;
    double _opacity { 1 };
    double _cornerRadius { 0 };
    double _borderWidth { 0 };
    std::optional<Color> _borderColor;
    Size _shadowOffset { 0, -3 };
    std::optional<Color> _shadowColor { Color::blackColor() };
    double _shadowOpacity { 0 };
    double _shadowRadius { 3 };
    std::vector<std::shared_ptr<Layer>> _sublayers;
    std::weak_ptr<Layer> _superlayer;
    mutable std::vector<Entry> _animations;
    std::vector<AddedTransition> _addedTransitions;
};

}  // namespace ui
