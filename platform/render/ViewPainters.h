#pragma once

#include "platform/render/PaintContext.h"
#include "platform/ui/Geometry.h"

namespace ui {
class View;
}

namespace render {

// Paints what a view of a class with content of its own shows (an image view's picture, a
// label's text, a text field, a spinner, page dots), in the view's bounds space, above its
// background and layer contents and below its sublayers and subviews. The one place where
// view classes are told apart; classes built of subviews (buttons, alerts) need nothing here.
void paintViewContent(PaintContext& context, ui::View& view, const ui::Rect& bounds);

}  // namespace render
