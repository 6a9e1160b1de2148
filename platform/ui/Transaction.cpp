/*
 * Keeps a stack of animation settings: the getters and setters work on the innermost open
 * transaction, and commit() drops it, bringing the outer one's settings back.
 */
#include "platform/ui/Transaction.h"

#include <vector>

namespace ui {

namespace {

struct Settings {
    double duration { Animation::defaultDuration };
    AnimationCurve curve { AnimationCurve::LayerDefault };
    bool disableActions { false };
};

std::vector<Settings>& open() {
    static std::vector<Settings> stack;
    return stack;
}

// Setters outside a transaction change a throwaway: nothing animates there anyway.
Settings& current() {
    static Settings outside;
    if (open().empty()) {
        // Reset on each access, so a value set outside a transaction does not linger and getters
        // there report the defaults.
        outside = {};
        return outside;
    }
    return open().back();
}

}  // namespace

// A nested transaction starts from a copy of the outer settings: inside one of 1 second it also
// lasts 1 second until changed.
void Transaction::begin() { open().push_back(open().empty() ? Settings {} : open().back()); }

// An unmatched commit is ignored.
void Transaction::commit() {
    if (!open().empty())
        open().pop_back();
}

bool Transaction::isOpen() { return !open().empty(); }

double Transaction::animationDuration() { return current().duration; }
void Transaction::setAnimationDuration(double seconds) { current().duration = seconds; }
AnimationCurve Transaction::animationTimingFunction() { return current().curve; }
void Transaction::setAnimationTimingFunction(AnimationCurve curve) { current().curve = curve; }
bool Transaction::disableActions() { return current().disableActions; }
void Transaction::setDisableActions(bool disable) { current().disableActions = disable; }

}  // namespace ui
