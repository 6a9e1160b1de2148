#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer;
class Touch;
class View;
class Window;

// The one place the host's touches enter the view tree. Owned by its window.
//
// Order for every event: the recognizers that hold the touch see it first (deepest view first),
// then the arbitration runs, then the hit view gets touchesBegan/Moved/Ended unless a recognizer
// cancelled its touches.
// - A touch's hit view is fixed when it begins (Window::hitTest). Recognizers on the hit view and
//   its ancestors receive it unless disabled, already decided, or refused by their delegate's
//   shouldReceiveTouch.
// - A recognizer asking to begin (or a tap to be recognized) is granted, deepest view first, unless
//   its delegate's gestureRecognizerShouldBegin refuses or another recognizer of the gesture is
//   already running. The one granted fails every other undecided recognizer of the gesture
//   (unless a delegate allows both at once), and cancels the touches of the hit views beneath.
// - A view that is not multiple-touch enabled gets only its first touch; recognizers get them all.
// - A recognizer removed from its view, or disabled, mid-gesture drops out (a running one gets
//   cancelled first). A window destroyed by an action mid-event is kept alive until the event ends.
class TouchDispatcher {
public:
    using TouchId = long;

    explicit TouchDispatcher(Window& window) : _window(window) {}
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Host input, in window coordinates, stamped with the main run loop's clock.
    // Unknown ids and repeated begins are ignored.
    void touchBegan(TouchId id, Point location);
    void touchMoved(TouchId id, Point location);
    void touchEnded(TouchId id, Point location);
    void touchCancelled(TouchId id);

    // Touchpad pinch: goes to the deepest enabled pinch recognizer above the view under the
    // pointer; `scale` is relative to the start of the pinch. Ignored while fingers are down.
    void pinchBegan(Point location);
    void pinchChanged(double scale);
    void pinchEnded();

    std::size_t activeTouchCount() const { return _touches.size(); }
    std::shared_ptr<Touch> touch(TouchId id) const;

private:
    struct TrackedTouch {
        std::shared_ptr<Touch> touch;
        Point start;
        // False once the hit view got touchesCancelled, or when it never got this touch at all.
        bool deliversToView { true };
    };
    struct Participant {
        std::shared_ptr<GestureRecognizer> recognizer;
        std::weak_ptr<View> view;
        int depth { 0 };
    };
    enum class Phase { Began, Moved, Ended, Cancelled };

    void update(TouchId id, Point location, Phase phase);
    int nextTapCount(Point location, double now) const;
    void recordTap(const TrackedTouch& tracked, double now);
    void gather(const std::shared_ptr<Touch>& touch);
    bool join(const std::shared_ptr<GestureRecognizer>& recognizer, const std::shared_ptr<View>& view, int depth,
              Touch& touch);
    std::shared_ptr<PinchGestureRecognizer> findPinch(const std::shared_ptr<View>& hit, Point location);
    bool hitViewHasOtherTouch(const View* view, const Touch* except) const;
    void deliverToRecognizers(const std::shared_ptr<Touch>& touch, Phase phase);
    void deliverToView(TrackedTouch& tracked, Phase phase);
    void resolve();
    bool mayBegin(GestureRecognizer& recognizer) const;
    void grant(GestureRecognizer& winner, GestureRecognizerState requested);
    void cancelViewTouches(const GestureRecognizer& recognizer);
    void prune();
    void endSequenceIfIdle();
    std::vector<Participant> participantsCopy() const { return _participants; }
    static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b);
    std::shared_ptr<Window> keepWindow() const;

    Window& _window;
    std::map<TouchId, TrackedTouch> _touches;
    // Deepest view first; a view's own recognizers in the order they were added.
    std::vector<Participant> _participants;
    std::shared_ptr<PinchGestureRecognizer> _hostPinch;
    Point _lastTapLocation;
    double _lastTapTime { -1e9 };
    int _lastTapCount { 0 };
};

}  // namespace ui
