#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// Bit values as the platform numbers them.
enum ControlEvent : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
    ControlEventAllTouchEvents = 0x0FFF,
    ControlEventAllEvents = 0xFFFFFFFF,
};

enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

// A view that turns the touches it receives into target-actions. A touch that began on the
// control ends "inside" when it is let go within the bounds grown by kTouchSlop on every side,
// so a finger that slips a little off a small button still presses it.
class Control : public View {
public:
    using Action = std::function<void(Control&)>;
    static constexpr double kTouchSlop = 70;

    using View::View;
    std::string className() const override { return "UIControl"; }

    // Actions run in the order they were added, for every event in `events`.
    void addTarget(Action action, unsigned events);
    // The target is not retained: once it is gone the action is skipped. The sender parameter
    // may be a subclass (Button&); the action then runs only for controls of that class.
    template <class Target, class Sender = Control>
    void addTarget(const std::shared_ptr<Target>& target, void (Target::*method)(Sender&), unsigned events) {
        std::weak_ptr<Target> weak = target;
        addTarget([weak, method](Control& control) {
            auto strong = weak.lock();
            auto* sender = dynamic_cast<Sender*>(&control);
            if (strong && sender)
                ((*strong).*method)(*sender);
        }, events);
    }
    void removeAllTargets() { _targets.clear(); }
    bool hasActionsForEvents(unsigned events) const;
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled);
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool highlighted);
    // The ControlState bits that apply now.
    unsigned state() const;

    bool isTracking() const { return _tracking; }
    bool isTouchInside() const { return _touchInside; }

    // A disabled control tracks nothing.
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void touchesCancelled(const TouchSet& touches) override;

protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() {}
    // Whether a touch at `point` (own coordinates) counts as inside while tracking.
    virtual bool isInsideForTracking(Point point) const;

private:
    struct TargetAction {
        Action action;
        unsigned events;
    };
    bool updateTouchInside(const TouchSet& touches);

    std::vector<TargetAction> _targets;
    bool _enabled { true };
    bool _selected { false };
    bool _highlighted { false };
    bool _tracking { false };
    bool _touchInside { false };
};

}  // namespace ui
