/*
 * Works out where a web page's native widget belongs in the window and repaints the views that the
 * widget would otherwise cover. Both jobs climb from the web view through its superviews and map
 * coordinates with the same helper, contentToWindow, so the widget and what is painted over it
 * stay aligned during animations. A view that is not under the window, or is too transparent to
 * count, ends in nothing placed or painted.
 */
#include "platform/desktop/WebViewPlacement.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/render/CairoDrawing.h"
#include "platform/render/Renderer.h"
#include "platform/render/TreePainter.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Transition.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace desktop {

namespace {

using render::TreePainter;
using ui::AffineTransform;

// Below this a view counts as not shown (as hit testing has it).
constexpr double kVisibleAlpha = 0.01;

// A running transition slides the view's live content in.
AffineTransform contentShift(const ui::View& view) {
    // Without a running transition that has a snapshot, the shift is the identity and the content
    // stays where it is.
    const auto* added = view.layer().activeTransition();
    if (!added || !added->snapshot)
        return {};
    const double progress = added->progressAt(fnd::RunLoop::main().now());
    const ui::Point offset = added->transition->incomingOffset(progress, view.presentationBounds().size);
    return AffineTransform::translation(offset.x, offset.y);
}

bool shows(const ui::View& view) {
    return TreePainter::shownAlpha(view) >= kVisibleAlpha;
}

// From the view's content (its bounds space as drawn) to the window's; nothing when the view is
// not in the window.
std::optional<AffineTransform> contentToWindow(const ui::View& view, const ui::Window& window) {
    AffineTransform transform = contentShift(view);
    const ui::View* node = &view;
    while (node != &window) {
        auto parent = node->superview();
        if (!parent)
            return std::nullopt;
        // Each round goes from the node to its superview and then adds the shift of that
        // superview's own content. The starting view's shift is the initial value, so every level
        // counts once, the window's included.
        const auto placed = AffineTransform::concat(transform, TreePainter::toSuperview(*node));
        transform = AffineTransform::concat(placed, contentShift(*parent));
        node = parent.get();
    }
    return transform;
}

// The window's own alpha is tested before the match, so a clear window hides everything in it.
// Running out of superviews means the view is elsewhere, which counts as not shown.
bool showsUpTo(const ui::View& view, const ui::Window& window) {
    for (const ui::View* node = &view; node; node = node->superview().get()) {
        if (!shows(*node))
            return false;
        if (node == &window)
            return true;
    }
    return false;
}

// All four corners are needed because a rotation can make any of them the extreme. A 100 by 50
// rectangle at the origin, turned by 90 degrees, maps to corners between x -50 and 0 and y 0 and
// 100, giving a 50 by 100 box.
ui::Rect boundingBox(const AffineTransform& transform, const ui::Rect& rect) {
    const ui::Point corners[] = { transform.apply({ rect.x(), rect.y() }),
                                  transform.apply({ rect.maxX(), rect.y() }),
                                  transform.apply({ rect.x(), rect.maxY() }),
                                  transform.apply({ rect.maxX(), rect.maxY() }) };
    double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return { minX, minY, maxX - minX, maxY - minY };
}

}  // namespace

WebViewPlacement WebViewPlacement::of(ui::WebView& view, ui::Window& window) {
    auto parent = view.superview();
    if (!parent || !window.isVisible() || !showsUpTo(view, window))
        return {};
    // Starts from the parent's content, not the view's, so a transition running on the web view
    // itself does not move the frame.
    auto toWindow = contentToWindow(*parent, window);
    if (!toWindow)
        return {};
    const auto viewToWindow = AffineTransform::concat(TreePainter::toSuperview(view), *toWindow);
    const ui::Rect frame = boundingBox(viewToWindow, view.presentationBounds());
    // A view collapsed to no area keeps its computed frame but is reported as not visible.
    return { frame, !frame.isEmpty() };
}

void WebViewPlacement::paintViewsAbove(cairo_t* cr, ui::WebView& view, ui::Window& window,
                                       render::Renderer& renderer) {
    // Climbs one level per round, painting the siblings beside the view before those beside its
    // ancestors. That is back to front, since an ancestor's later sibling covers everything inside
    // the ancestor.
    for (ui::View* node = &view; node != &window;) {
        auto parent = node->superview();
        if (!parent)
            return;
        // Siblings share the parent's space, so one mapping serves the whole level.
        const auto toWindow = contentToWindow(*parent, window);
        if (!toWindow)
            return;
        const auto& siblings = parent->subviews();
        auto it = std::find_if(siblings.begin(), siblings.end(), [node](const auto& v) { return v.get() == node; });
        // The first step moves past the node itself; subviews are ordered back to front, so those
        // after it are the ones above.
        for (++it; it < siblings.end(); ++it) {
            ui::View& above = **it;
            if (!shows(above))
                continue;
            cairo_save(cr);
            // A collapsed view shows nothing, and would leave Cairo in an error state for the
            // views after it.
            if (render::applyTransform(cr, AffineTransform::concat(TreePainter::toSuperview(above), *toWindow)))
                render::withGroupAlpha(cr, TreePainter::shownAlpha(above),
                                       [&] { renderer.paintContent(cr, above, above.presentationBounds()); });
            cairo_restore(cr);
        }
        node = parent.get();
    }
}

}  // namespace desktop
