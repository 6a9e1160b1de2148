#pragma once

#include <concepts>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizerDelegate.h"

namespace ui {

class View;
class Touch;
class TouchDispatcher;
using TouchSet = std::vector<std::shared_ptr<Touch>>;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

// Base of the pan, tap and pinch recognizers. The TouchDispatcher feeds it touches and decides,
// when it asks to leave Possible, whether it may (see TouchDispatcher.h for the rules).
//
// Targets: `addTarget(*this, &Page::handleSwipe)` or `addTarget(sharedPtr, &Page::handleSwipe)`
// hold the target weakly (a target that has gone away is skipped); `addTarget(std::function)`
// is for callers that manage lifetime themselves. All targets run in the order added. The
// reference form needs the target already owned by its shared_ptr: added from the target's own
// constructor, it is never called.
class GestureRecognizer : public fnd::Object, public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    // `auto pan = GestureRecognizer::create<PanGestureRecognizer>(*this, &Page::handleSwipe);`
    template <class R, class... TargetAndAction>
        requires std::derived_from<R, GestureRecognizer>
    static std::shared_ptr<R> create(TargetAndAction&&... targetAndAction) {
        auto recognizer = std::make_shared<R>();
        if constexpr (sizeof...(TargetAndAction) > 0)
            recognizer->addTarget(std::forward<TargetAndAction>(targetAndAction)...);
        return recognizer;
    }

    std::string className() const override { return "UIGestureRecognizer"; }

    // --- Target-actions: called on began, changed, ended (recognized) and cancelled ---
    void addTarget(Action action);
    template <class T, class Owner, class G>
        requires std::derived_from<T, Owner> && std::derived_from<G, GestureRecognizer>
    void addTarget(const std::shared_ptr<T>& target, void (Owner::*action)(G&)) {
        addWeakTarget(std::weak_ptr<T>(target), action);
    }
    template <class T, class Owner>
        requires std::derived_from<T, Owner>
    void addTarget(const std::shared_ptr<T>& target, void (Owner::*action)()) {
        addWeakTarget(std::weak_ptr<T>(target), action);
    }
    // For a target owned elsewhere by a shared_ptr (views, controllers: enable_shared_from_this).
    template <class T, class Owner, class G>
        requires std::derived_from<T, Owner> && std::derived_from<G, GestureRecognizer>
    void addTarget(T& target, void (Owner::*action)(G&)) {
        addWeakTarget(weakTo(target), action);
    }
    template <class T, class Owner>
        requires std::derived_from<T, Owner>
    void addTarget(T& target, void (Owner::*action)()) {
        addWeakTarget(weakTo(target), action);
    }
    std::size_t numberOfTargets() const { return _actions.size(); }

    // --- Delegate (held weakly) ---
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<GestureRecognizerDelegate>& delegate) { _delegate = delegate; }
    template <class T>
        requires std::derived_from<T, GestureRecognizerDelegate>
    void setDelegate(T& delegate) {
        _delegate = weakTo(delegate);
    }

    // --- State ---
    GestureRecognizerState state() const { return _state; }
    bool isEnabled() const { return _enabled; }
    // Disabling a running gesture cancels it.
    void setEnabled(bool enabled);
    // When it begins (or a tap is recognized), the hit views of its touches get touchesCancelled.
    bool cancelsTouchesInView() const { return _cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { _cancelsTouchesInView = cancels; }

    std::shared_ptr<View> view() const { return _view.lock(); }
    // Called by View::addGestureRecognizer / removeGestureRecognizer.
    void setView(const std::shared_ptr<View>& view) { _view = view; }

    // The centroid of its touches (the last one seen once they have lifted).
    Point locationInView(const View* view) const;
    std::size_t numberOfTouches() const { return _touches.size(); }

protected:
    // --- Hooks for the concrete recognizers: one call per event, with that event's touches ---
    virtual void touchesBegan(const TouchSet&) {}
    virtual void touchesMoved(const TouchSet&) {}
    // The ended touches are already gone from touches() / numberOfTouches().
    virtual void touchesEnded(const TouchSet&) {}
    virtual void touchesCancelled(const TouchSet&);
    // Back to Possible after a gesture: forget per-gesture values.
    virtual void reset() {}
    // True while between the taps of a multi-tap: kept in Possible after its touches lift.
    virtual bool awaitsNextTouch() const { return false; }

    // Leaving Possible for Began or Recognized is a request the dispatcher grants or fails.
    void setState(GestureRecognizerState state);
    void resetToPossible();
    bool isRunning() const;
    // Changed while running; nothing otherwise.
    void reportChange();
    // Ended when running, Failed while still Possible.
    void finishWithLastTouch();
    const TouchSet& touches() const { return _touches; }
    // In window coordinates.
    Point centroid() const;
    void setLastLocation(Point windowLocation) { _lastLocation = windowLocation; }
    static double distance(Point a, Point b);
    // A vector in window coordinates converted to a view's coordinates (no translation).
    static Point convertVector(Point vector, const View* view);

    // Recent positions over time, for velocities.
    class MotionSamples {
    public:
        void clear() { _samples.clear(); }
        void add(double time, Point value);
        // Units per second over the last tenth of a second (at least the last two samples).
        Point perSecond() const;

    private:
        struct Sample {
            double time;
            Point value;
        };
        std::deque<Sample> _samples;
    };

private:
    friend class TouchDispatcher;

    template <class T>
    static std::weak_ptr<T> weakTo(T& object) {
        return fnd::sharedInterface<T>(object);
    }
    template <class T, class Method>
    void addWeakTarget(std::weak_ptr<T> target, Method action) {
        addTarget([target = std::move(target), action](GestureRecognizer& sender) {
            if (auto strong = target.lock())
                invokeAction(*strong, action, sender);
        });
    }
    template <class T, class Owner, class G>
    static void invokeAction(T& target, void (Owner::*action)(G&), GestureRecognizer& sender) {
        if (auto* typed = dynamic_cast<G*>(&sender))
            (target.*action)(*typed);
    }
    template <class T, class Owner>
    static void invokeAction(T& target, void (Owner::*action)(), GestureRecognizer&) {
        (target.*action)();
    }

    // --- Used by the dispatcher ---
    void beginTouches(const TouchSet& touches);
    void moveTouches(const TouchSet& touches);
    void endTouches(const TouchSet& touches, bool cancelled);
    bool hasTouch(const Touch* touch) const;
    // Also the touches that ended in the current event (a tap recognized as its finger lifts).
    bool heldTouch(const Touch* touch) const;
    bool isTracking() const;
    std::optional<GestureRecognizerState> takeRequestedState();
    void applyState(GestureRecognizerState state);
    void fail();
    void callActions();

    std::weak_ptr<View> _view;
    std::weak_ptr<GestureRecognizerDelegate> _delegate;
    std::vector<Action> _actions;
    GestureRecognizerState _state { GestureRecognizerState::Possible };
    std::optional<GestureRecognizerState> _requestedState;
    bool _enabled { true };
    bool _cancelsTouchesInView { true };
    TouchSet _touches;
    TouchSet _justEnded;
    Point _lastLocation;
};

}  // namespace ui
