#pragma once

#include "platform/ui/Animation.h"

namespace ui {

// Layer transactions on the main thread. Inside begin()/commit() a change of a free-standing
// layer's transform (a sublayer, not a view's own layer) animates from what is shown to the new
// value over the transaction's duration (default 0.25 s, LayerDefault curve), unless actions
// are disabled; then, and outside any transaction, the change shows at once. Transactions nest:
// the innermost one's settings apply.
class Transaction {
public:
    static void begin();
    static void commit();
    static bool isOpen();

    static double animationDuration();
    static void setAnimationDuration(double seconds);
    static AnimationCurve animationTimingFunction();
    static void setAnimationTimingFunction(AnimationCurve curve);
    static bool disableActions();
    static void setDisableActions(bool disable);
};

}  // namespace ui
