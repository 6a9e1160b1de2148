#pragma once

#include "platform/ui/Transition.h"

namespace ui {
class View;
}

namespace news {

// Animates the next change of the window showing `view` as an eased push from the side `from`:
// how the rows open an article or gallery and how those pages close. Nothing when the view is
// in no window.
void animateWindowPush(ui::View& view, ui::Transition::Subtype from, double seconds);

}  // namespace news
