/*
 * Adds one eased push to the layer of the window rather than of the view, so the whole window's
 * content moves and not only the view that was passed in.
 */
#include "news/rows/WindowPush.h"

#include <memory>

#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace news {

void animateWindowPush(ui::View& view, ui::Transition::Subtype from, double seconds) {
    auto window = view.window();
    if (!window)
        return;
    auto transition = std::make_shared<ui::Transition>();
    transition->setDuration(seconds);
    transition->setTimingFunction(ui::AnimationCurve::EaseInOut);
    transition->setType(ui::Transition::Type::Push);
    transition->setSubtype(from);
    window->layer().addAnimation(transition, std::nullopt);
}

}  // namespace news
