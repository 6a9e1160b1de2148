/*
 * Holds one shared main screen, built from the settings on first use and then kept until it is
 * replaced or reset.
 */
#include "platform/ui/Screen.h"

#include <algorithm>
#include <optional>

#include "platform/foundation/Settings.h"

namespace ui {

namespace {

std::optional<Screen>& mainScreenSlot() {
    static std::optional<Screen> screen;
    return screen;
}

}  // namespace

const Screen& Screen::mainScreen() {
    auto& slot = mainScreenSlot();
    if (!slot) {
        const auto& metrics = fnd::Settings::current().screen();
        slot.emplace(metrics.width, metrics.height, metrics.scale);
    }
    // The reference points into the slot, so don't hold it across setMainScreenForTesting or
    // resetMainScreen.
    return *slot;
}

void Screen::setMainScreenForTesting(double width, double height, double scale) {
    mainScreenSlot().emplace(width, height, scale);
}

void Screen::resetMainScreen() { mainScreenSlot().reset(); }

Rect Screen::applicationFrame() const {
    // A 667-point screen leaves 647; one shorter than the bar gives height 0, not a negative one.
    return Rect(0, kStatusBarHeight, _bounds.width(), std::max(0.0, _bounds.height() - kStatusBarHeight));
}

}  // namespace ui
