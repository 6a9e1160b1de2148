#pragma once

namespace ui {

class GestureRecognizer;
class Touch;

// Optional methods: the defaults answer as if the delegate had not implemented them.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;

    // Asked once per touch, when it begins, with the touch's hit view already set.
    virtual bool shouldReceiveTouch(GestureRecognizer&, Touch&) { return true; }
    // Asked when the recognizer is about to leave Possible; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    // True lets both run at once instead of the arbitration failing one of them.
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer& /*other*/) { return false; }
};

}  // namespace ui
