#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Animation.h"
#include "platform/ui/Geometry.h"

namespace ui {

class Layer;
class View;

// A page change on a layer. Added to a layer (usually a window's), it captures what the layer
// shows at that moment and, over its duration, slides the state after the current turn in over
// it: a push from the right moves the old picture out to the left while the new one follows
// from the right edge. Added with no key it is kept under the key "transition".
class Transition : public Animation {
public:
    enum class Type { Push, MoveIn, Reveal, Fade };
    enum class Subtype { FromRight, FromLeft, FromTop, FromBottom };

    // Makes the picture of what is shown; installed by the renderer. Without one (headless)
    // the transition runs with no picture.
    using SnapshotProvider = std::function<std::shared_ptr<void>(Layer&)>;
    static void setSnapshotProvider(SnapshotProvider provider);
    static std::shared_ptr<void> snapshot(Layer& layer);

    std::shared_ptr<Animation> copy() const override { return std::make_shared<Transition>(*this); }

    Type type() const { return _type; }
    void setType(Type type) { _type = type; }
    Subtype subtype() const { return _subtype; }
    void setSubtype(Subtype subtype) { _subtype = subtype; }

    // Where the new content and the captured old picture stand at an eased progress (0..1),
    // for content of the given size.
    Point incomingOffset(double progress, Size size) const;
    Point outgoingOffset(double progress, Size size) const;

    // The page change screens use to open and close a page: an eased push from `from`, added
    // with no key to the layer of the window showing `view`. Nothing when it is in no window.
    static void pushOnWindowOf(View& view, Subtype from, double seconds);

private:
    Point direction() const;

    Type _type { Type::Fade };
    Subtype _subtype { Subtype::FromRight };
};

}  // namespace ui
