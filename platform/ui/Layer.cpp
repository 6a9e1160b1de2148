/*
 * Answers a layer's geometry, visibility and clipping either from its view or from its own fields,
 * and keeps its sublayers and animations. A layer with a view passes those calls on and leaves its
 * own fields untouched. Animations are timed from the moment they are added, and finished ones are
 * dropped when the list is next read or added to, not when they end. Transitions are also recorded
 * in a second list with a snapshot, and activeTransition matches the two lists.
 */
#include "platform/ui/Layer.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BasicAnimation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/Transition.h"
#include "platform/ui/View.h"

namespace ui {

namespace {

// Begin times and the ages worked out from them must come from this one clock, or their difference
// would mean nothing.
double now() { return fnd::RunLoop::main().now(); }

ContentMode modeFor(ContentsGravity gravity) {
    switch (gravity) {
    case ContentsGravity::Resize: return ContentMode::ScaleToFill;
    case ContentsGravity::ResizeAspect: return ContentMode::ScaleAspectFit;
    case ContentsGravity::ResizeAspectFill: return ContentMode::ScaleAspectFill;
    case ContentsGravity::Center: return ContentMode::Center;
    case ContentsGravity::Top: return ContentMode::Top;
    case ContentsGravity::Bottom: return ContentMode::Bottom;
    case ContentsGravity::Left: return ContentMode::Left;
    case ContentsGravity::Right: return ContentMode::Right;
    case ContentsGravity::TopLeft: return ContentMode::TopLeft;
    case ContentsGravity::TopRight: return ContentMode::TopRight;
    case ContentsGravity::BottomLeft: return ContentMode::BottomLeft;
    case ContentsGravity::BottomRight: return ContentMode::BottomRight;
    }
    // Reached only by a value outside the enum, such as a cast integer; it then stretches like
    // Resize.
    return ContentMode::ScaleToFill;
}

}  // namespace

// --- Geometry ---

Rect Layer::frame() const {
    if (auto owner = view())
        return owner->frame();
    // The position is the centre: bounds of 40 by 20 at (100, 50) give a frame starting at (80,
    // 40). The transform plays no part.
    return Rect(_position.x - _bounds.width() / 2, _position.y - _bounds.height() / 2, _bounds.width(),
                _bounds.height());
}

void Layer::setFrame(const Rect& frame) {
    if (auto owner = view())
        return owner->setFrame(frame);
    // Only the size is taken over; the origin of the bounds is kept.
    _bounds.size = frame.size;
    _position = frame.center();
}

Rect Layer::bounds() const {
    if (auto owner = view())
        return owner->bounds();
    return _bounds;
}

void Layer::setBounds(const Rect& bounds) {
    if (auto owner = view())
        return owner->setBounds(bounds);
    _bounds = bounds;
}

Point Layer::position() const {
    if (auto owner = view())
        return owner->center();
    return _position;
}

void Layer::setPosition(Point position) {
    if (auto owner = view())
        return owner->setCenter(position);
    _position = position;
}

bool Layer::animatesImplicitly() const {
    return !view() && Transaction::isOpen() && !Transaction::disableActions();
}

void Layer::setTransform(const Transform3D& transform) {
    if (animatesImplicitly() && !(transform == _transform)) {
        // Starts from what is shown now, not from the model, so a change made halfway through
        // another goes on without a jump. It has to be read before the model is set and before
        // addAnimation replaces the entry under "transform".
        auto change = std::make_shared<BasicAnimation>(presentationTransform(), transform);
        change->setDuration(Transaction::animationDuration());
        change->setTimingFunction(Transaction::animationTimingFunction());
        // The model takes the end value at once, so the layer stays where it arrived when the
        // animation is pruned.
        _transform = transform;
        addAnimation(change, "transform");
        return;
    }
    // An immediate write to where a running change is heading lets it finish; any other value
    // ends it, so the new value shows at once. Explicit animations (keyframes) run on.
    pruneAnimations();
    std::erase_if(_animations, [&](const Entry& entry) {
        auto change = std::dynamic_pointer_cast<BasicAnimation>(entry.animation);
        return change && animatesTransform(entry) && !(change->toValue() == transform);
    });
    _transform = transform;
}

Transform3D Layer::presentationTransform() const {
    pruneAnimations();
    const double time = now();
    // Newest first. An ended animation is passed over even if it is kept after completion, and one
    // that gives no transform lets the next older one answer.
    for (auto it = _animations.rbegin(); it != _animations.rend(); ++it) {
        if (!animatesTransform(*it) || it->animation->hasEndedAt(time - it->beginTime))
            continue;
        if (auto value = it->animation->transformAt(time - it->beginTime))
            return *value;
    }
    return _transform;
}

// An animation without a key path is judged by the key it was added under. The prefix test accepts
// "transform.scale" as well as "transform", but not the "transition" key.
bool Layer::animatesTransform(const Entry& entry) {
    const std::string& path = entry.animation->keyPath().empty() ? entry.key.value_or("") : entry.animation->keyPath();
    return path.starts_with("transform");
}

// --- Contents and appearance ---

Rect Layer::contentsRect() const {
    if (!_contents)
        return {};
    const Rect box(0, 0, bounds().width(), bounds().height());
    // Turns pixels into points: 200 pixels at scale 2 make 100 points. setContentsScale keeps the
    // divisor above 0.
    const Size size { _contents->pixelWidth() / _contentsScale, _contents->pixelHeight() / _contentsScale };
    return fitRect(size, box, modeFor(_contentsGravity));
}

bool Layer::isHidden() const {
    if (auto owner = view())
        return owner->isHidden();
    return _hidden;
}

void Layer::setHidden(bool hidden) {
    if (auto owner = view())
        return owner->setHidden(hidden);
    _hidden = hidden;
}

bool Layer::masksToBounds() const {
    if (auto owner = view())
        return owner->clipsToBounds();
    return _masksToBounds;
}

void Layer::setMasksToBounds(bool masks) {
    if (auto owner = view())
        return owner->setClipsToBounds(masks);
    _masksToBounds = masks;
}

// --- Sublayers ---

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    if (!layer || layer.get() == this)
        return;
    // Holds the layer alive while it is in neither the old parent's list nor this one.
    auto keep = layer;
    layer->removeFromSuperlayer();
    layer->_superlayer = weak_from_this();
    _sublayers.push_back(layer);
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer();
    if (!parent)
        return;
    std::erase_if(parent->_sublayers, [this](const auto& layer) { return layer.get() == this; });
    _superlayer.reset();
}

// --- Animations ---

void Layer::pruneAnimations() const {
    const double time = now();
    // The list is mutable so that const readers can prune it. An animation that is not removed on
    // completion stays until it is replaced, removed by key or cleared.
    std::erase_if(_animations, [time](const Entry& entry) {
        return entry.animation->isRemovedOnCompletion() && entry.animation->hasEndedAt(time - entry.beginTime);
    });
}

void Layer::addAnimation(const std::shared_ptr<Animation>& animation, std::optional<std::string> key) {
    if (!animation)
        return;
    pruneAnimations();
    // The copy keeps this run apart from later changes to the caller's object.
    auto added = animation->copy();
    const double time = now();
    if (auto transition = std::dynamic_pointer_cast<Transition>(added)) {
        // The key is filled in before the replacement below, so a second transition without a key
        // replaces the first.
        key = key.value_or("transition");
        for (auto& earlier : _addedTransitions)
            if (!earlier.isRunningAt(time))
                earlier.snapshot.reset();  // only a running transition needs its picture
        // Comes before the replacement below, so the snapshot is taken while the earlier animation
        // under this key is still in the list.
        _addedTransitions.push_back({ transition, time, Transition::snapshot(*this) });
    }
    if (key)
        std::erase_if(_animations, [&](const Entry& entry) { return entry.key == key; });
    _animations.push_back({ std::move(key), added, time });
    Animator::noteBusyUntil(time + added->activeDuration());
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    pruneAnimations();
    for (const auto& entry : _animations)
        if (entry.key == key)
            return entry.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    pruneAnimations();
    std::vector<std::string> keys;
    for (const auto& entry : _animations)
        if (entry.key)
            keys.push_back(*entry.key);
    return keys;
}

std::size_t Layer::animationCount() const {
    pruneAnimations();
    return _animations.size();
}

void Layer::removeAnimationForKey(const std::string& key) {
    std::erase_if(_animations, [&](const Entry& entry) { return entry.key == key; });
}

void Layer::removeAllAnimations() {
    // The transitions stay recorded in _addedTransitions, but with no entry left here
    // activeTransition stops returning them.
    _animations.clear();
    if (auto owner = view())
        owner->removeAllAnimations();
}

// --- Transitions ---

double Layer::AddedTransition::endTime() const { return beginTime + transition->activeDuration(); }

bool Layer::AddedTransition::isRunningAt(double time) const { return !transition->hasEndedAt(time - beginTime); }

double Layer::AddedTransition::progressAt(double time) const {
    // An ended transition counts as complete; phaseAt is asked only while it runs.
    if (!isRunningAt(time))
        return 1;
    return transition->phaseAt(time - beginTime).progress;
}

// The pointer leads into _addedTransitions, so it must not be kept: adding another transition can
// move the elements.
const Layer::AddedTransition* Layer::activeTransition() const {
    const double time = now();
    pruneAnimations();
    for (auto it = _addedTransitions.rbegin(); it != _addedTransitions.rend(); ++it) {
        // A transition that was replaced or removed may still have time left on its record. It
        // counts only while the layer's own copy is among the animations.
        const bool held = std::any_of(_animations.begin(), _animations.end(),
                                      [&](const Entry& entry) { return entry.animation == it->transition; });
        if (held && it->isRunningAt(time))
            return &*it;
    }
    return nullptr;
}

}  // namespace ui
