/*
 * Works out where the old and new pictures stand during a page change and starts the usual push on
 * a window's layer. The direction vector is scaled by the content size and the progress; the
 * picture itself comes from an installed provider.
 */
#include "platform/ui/Transition.h"

#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

Transition::SnapshotProvider& provider() {
    static Transition::SnapshotProvider installed;
    return installed;
}

}  // namespace

void Transition::setSnapshotProvider(SnapshotProvider snapshotProvider) { provider() = std::move(snapshotProvider); }

std::shared_ptr<void> Transition::snapshot(Layer& layer) { return provider() ? provider()(layer) : nullptr; }

// The unit vector the new content comes from.
Point Transition::direction() const {
    switch (_subtype) {
    case Subtype::FromRight: return { 1, 0 };
    case Subtype::FromLeft: return { -1, 0 };
    case Subtype::FromTop: return { 0, -1 };
    case Subtype::FromBottom: return { 0, 1 };
    }
    return {};
}

// A push from the right at width 320 and progress 0.25 puts the new content at x = 240. Fade and
// Reveal leave it in place.
Point Transition::incomingOffset(double progress, Size size) const {
    if (_type == Type::Fade || _type == Type::Reveal)
        return {};
    const Point d = direction();
    return { d.x * size.width * (1 - progress), d.y * size.height * (1 - progress) };
}

// For the same push the old picture is at x = -80, so the two stay exactly one width apart.
Point Transition::outgoingOffset(double progress, Size size) const {
    if (_type == Type::Fade || _type == Type::MoveIn)
        return {};
    const Point d = direction();
    return { -d.x * size.width * progress, -d.y * size.height * progress };
}

void Transition::pushOnWindowOf(View& view, Subtype from, double seconds) {
    auto window = view.window();
    if (!window)
        return;
    auto transition = std::make_shared<Transition>();
    transition->setDuration(seconds);
    transition->setTimingFunction(AnimationCurve::EaseInOut);
    transition->setType(Type::Push);
    transition->setSubtype(from);
    window->layer().addAnimation(transition, std::nullopt);
}

}  // namespace ui
