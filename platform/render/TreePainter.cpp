/*
 * Paints a tree of views and layers through one cairo context, back to front and depth first.
 * paintRoot and paintView set up the space and the group alpha, then call paintContent, which
 * chooses between a running transition and the plain body. paintBody draws one layer's parts in a
 * fixed order and recurses into paintLayer for sublayers and paintView for subviews. Transforms
 * and clips sit between a save and a restore, so siblings start from the same state.
 */
#include "platform/render/TreePainter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/CairoDrawing.h"
#include "platform/render/ImageSurfaceCache.h"
#include "platform/render/TransitionSnapshot.h"
#include "platform/render/ViewPainters.h"
#include "platform/ui/Image.h"
#include "platform/ui/Transition.h"
#include "platform/ui/View.h"

namespace render {

namespace {

// Blur is drawn as this many nested shapes at most.
constexpr int kMaxShadowSteps = 8;

// Maps a point of the bounds space to the superlayer's space: about the centre, the view's
// transform, then the layer's.
ui::AffineTransform placement(const ui::Rect& bounds, ui::Point center, const ui::AffineTransform& viewTransform,
                              const ui::AffineTransform& layerTransform) {
    using ui::AffineTransform;
    // The centre of the bounds goes to the origin first, so that both transforms turn and scale
    // about it. With bounds of 100 by 40 at the origin, a view scale of 2 and a centre of (200,
    // 100), the top-left corner goes to (-50, -20), (-100, -40) and then (100, 60).
    const auto toCentre = AffineTransform::translation(-bounds.x() - bounds.width() / 2, -bounds.y() - bounds.height() / 2);
    const auto turned = AffineTransform::concat(AffineTransform::concat(toCentre, viewTransform), layerTransform);
    return AffineTransform::concat(turned, AffineTransform::translation(center.x, center.y));
}

}  // namespace

ui::AffineTransform TreePainter::toSuperview(const ui::View& view) {
    return placement(view.presentationBounds(), view.presentationCenter(), view.presentationTransform(),
                     view.layer().presentationTransform().affine());
}

double TreePainter::shownAlpha(const ui::View& view) {
    return view.isHidden() ? 0 : view.presentationAlpha() * view.layer().opacity();
}

void TreePainter::paintRoot(ui::View& root) {
    const double alpha = shownAlpha(root);
    if (alpha <= 0)
        return;
    const ui::Rect bounds = root.presentationBounds();
    cairo_save(_cr);
    cairo_translate(_cr, -bounds.x(), -bounds.y());
    withGroupAlpha(_cr, alpha, [&] { paintContent(root, bounds); });
    cairo_restore(_cr);
}

void TreePainter::paintView(ui::View& view) {
    const double alpha = shownAlpha(view);
    if (alpha <= 0)
        return;
    const ui::Rect bounds = view.presentationBounds();
    // The clip test has to follow the transform, since it compares the bounds with the clip in the
    // view's own space.
    cairo_save(_cr);
    // A view that clips draws nothing outside its bounds, so one off screen is skipped whole.
    if (applyTransform(_cr, toSuperview(view)) && !(view.clipsToBounds() && liesOutsideClip(bounds)))
        withGroupAlpha(_cr, alpha, [&] { paintContent(view, bounds); });
    cairo_restore(_cr);
}

void TreePainter::paintLayer(ui::Layer& layer) {
    if (layer.isHidden() || layer.opacity() <= 0)
        return;
    // A bare layer takes its bounds and position as set, with only the transform read as a
    // presentation value. The null view makes paintBody leave out class content and subviews.
    const ui::Rect bounds = layer.bounds();
    const auto toSuperlayer = placement(bounds, layer.position(), {}, layer.presentationTransform().affine());
    cairo_save(_cr);
    if (applyTransform(_cr, toSuperlayer))
        withGroupAlpha(_cr, layer.opacity(), [&] { paintBody(layer, nullptr, bounds); });
    cairo_restore(_cr);
}

void TreePainter::paintContent(ui::View& view, const ui::Rect& bounds) {
    const auto* transition = view.layer().activeTransition();
    if (transition && transition->snapshot)
        paintTransition(view, bounds, *transition);
    else
        paintBody(view.layer(), &view, bounds);
}

void TreePainter::paintBody(ui::Layer& layer, ui::View* view, const ui::Rect& bounds) {
    // Drawn before the clip below, which would cut off the part of the shadow outside the bounds.
    paintShadow(layer, bounds);
    std::optional<ui::Color> background = view ? view->presentationBackgroundColor() : std::nullopt;
    if (!background)
        background = layer.backgroundColor();
    if (background && background->alpha > 0)
        fillRoundedRect(_cr, bounds, layer.cornerRadius(), *background);

    const bool masks = layer.masksToBounds();
    if (masks) {
        cairo_save(_cr);
        clipToRoundedRect(_cr, bounds, layer.cornerRadius());
    }
    if (auto contents = layer.contents())
        _context.images.draw(_cr, contents, layer.contentsRect().offsetBy(bounds.x(), bounds.y()));
    if (view)
        paintViewContent(_context, *view, bounds);
    for (const auto& sublayer : layer.sublayers())
        paintLayer(*sublayer);
    if (view)
        for (const auto& subview : view->subviews())
            paintView(*subview);
    if (masks)
        cairo_restore(_cr);
    paintBorder(layer, bounds);
}

// The rounded bounds, offset and blurred: nested shapes added up so that the edge fades
// linearly over twice the shadow radius.
void TreePainter::paintShadow(const ui::Layer& layer, const ui::Rect& bounds) {
    const auto color = layer.shadowColor();
    if (layer.shadowOpacity() <= 0 || !color || bounds.isEmpty())
        return;
    const double blur = std::max(layer.shadowRadius(), 0.0);
    // About two steps per point of radius, at least 2 and at most kMaxShadowSteps: a radius of 3
    // gives 6, a radius of 10 gives 8.
    const int steps = blur > 0 ? std::clamp(static_cast<int>(std::ceil(blur * 2)), 2, kMaxShadowSteps) : 1;
    const ui::Rect shape = bounds.offsetBy(layer.shadowOffset().width, layer.shadowOffset().height);
    cairo_save(_cr);
    const ui::Rect extent = shape.insetBy(-blur - 1, -blur - 1);
    cairo_rectangle(_cr, extent.x(), extent.y(), extent.width(), extent.height());
    cairo_clip(_cr);
    cairo_push_group(_cr);
    cairo_set_operator(_cr, CAIRO_OPERATOR_ADD);
    for (int step = 0; step < steps; ++step) {
        // A radius of 3 in 6 steps gives -2.5, -1.5, -0.5, 0.5, 1.5 and 2.5, evenly spread about
        // the true edge. Negative values shrink the shape, which can leave nothing of a small one.
        const double grow = steps == 1 ? 0 : blur * ((step + 0.5) / steps * 2 - 1);
        const ui::Rect rect = shape.insetBy(-grow, -grow);
        if (rect.isEmpty())
            continue;
        addRoundedRect(_cr, rect, std::max(layer.cornerRadius() + grow, 0.0));
        cairo_set_source_rgba(_cr, color->red, color->green, color->blue, 1.0 / steps);
        cairo_fill(_cr);
    }
    // Popping the group also brings back the operator from before it, so the shadow is laid over
    // the backdrop and its opacity applies once to the summed shapes.
    cairo_pop_group_to_source(_cr);
    cairo_paint_with_alpha(_cr, std::clamp(layer.shadowOpacity(), 0.0, 1.0) * color->alpha);
    cairo_restore(_cr);
}

// Inside the bounds, above everything the layer holds.
void TreePainter::paintBorder(const ui::Layer& layer, const ui::Rect& bounds) {
    const double width = layer.borderWidth();
    const auto color = layer.borderColor();
    if (width <= 0 || !color || bounds.isEmpty())
        return;
    // A stroke lies half on each side of its path. With a width of 2 the path runs 1 inside the
    // bounds, and a corner radius of 8 becomes 7 so that the outer edge still follows 8.
    addRoundedRect(_cr, bounds.insetBy(width / 2, width / 2), std::max(layer.cornerRadius() - width / 2, 0.0));
    setSourceColor(_cr, *color);
    cairo_set_line_width(_cr, width);
    cairo_stroke(_cr);
}

// The captured picture and the live content each at their offset for the progress; a reveal
// uncovers the new content from beneath the old, a fade mixes the two, everything else brings
// the new content over the old.
void TreePainter::paintTransition(ui::View& view, const ui::Rect& bounds,
                                  const ui::Layer::AddedTransition& added) {
    const ui::Transition& transition = *added.transition;
    const double progress = added.progressAt(_context.now);
    const ui::Point outgoing = transition.outgoingOffset(progress, bounds.size);
    const ui::Point incoming = transition.incomingOffset(progress, bounds.size);
    // The picture is held without its type, so this cast relies on it having come from
    // TransitionSnapshot::capture.
    const auto& old = *static_cast<const TransitionSnapshot*>(added.snapshot.get());

    cairo_save(_cr);
    cairo_rectangle(_cr, bounds.x(), bounds.y(), bounds.width(), bounds.height());
    cairo_clip(_cr);
    // Calls paintBody, since paintContent would find the same transition and come back here
    // without end.
    auto paintNew = [&] {
        cairo_save(_cr);
        cairo_translate(_cr, incoming.x, incoming.y);
        paintBody(view.layer(), &view, bounds);
        cairo_restore(_cr);
    };
    switch (transition.type()) {
    case ui::Transition::Type::Reveal:
        paintNew();
        old.paint(_cr, bounds.origin + outgoing, 1);
        break;
    case ui::Transition::Type::Fade:
        // Added up, (1 - p) of the old and p of the new stay opaque where both are.
        cairo_push_group(_cr);
        old.paint(_cr, bounds.origin + outgoing, 1 - progress);
        // The new content needs its own group, so that its overlapping parts are weighted by the
        // progress as one picture. At a progress of 0.25, opaque old and new add up to 0.75 + 0.25
        // = 1.
        cairo_push_group(_cr);
        paintNew();
        cairo_pop_group_to_source(_cr);
        cairo_set_operator(_cr, CAIRO_OPERATOR_ADD);
        cairo_paint_with_alpha(_cr, progress);
        cairo_pop_group_to_source(_cr);
        cairo_paint(_cr);
        break;
    case ui::Transition::Type::Push:
    case ui::Transition::Type::MoveIn:
        old.paint(_cr, bounds.origin + outgoing, 1);
        paintNew();
        break;
    }
    cairo_restore(_cr);
}

bool TreePainter::liesOutsideClip(const ui::Rect& rect) const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The extents are in the current user space. Under a rotation they are a box around the real
    // clip, so a view near it may be painted needlessly, but a visible one isn't skipped.
    cairo_clip_extents(_cr, &x1, &y1, &x2, &y2);
    return !ui::Rect(x1, y1, x2 - x1, y2 - y1).intersects(rect);
}

}  // namespace render
