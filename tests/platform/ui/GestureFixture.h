/*
 * Shared ground for gesture tests: a window, a driver that plays fingers on it, and a virtual
 * clock that makes timing repeatable. A test adds views with addView, hangs a recognizer on one
 * with attach, and drives touches; the recognizer then calls ActionLog::handle, which records each
 * state by name. The test must keep the ActionLog alive itself, since recognizers hold it weakly.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"
#include "tests/support/TouchDriver.h"

namespace gesturetest {

inline std::string stateName(ui::GestureRecognizerState state) {
    using S = ui::GestureRecognizerState;
    switch (state) {
    case S::Possible: return "possible";
    case S::Began: return "began";
    case S::Changed: return "changed";
    case S::Ended: return "ended";
    case S::Cancelled: return "cancelled";
    case S::Failed: return "failed";
    }
    return "?";
}

// A target object as the screens have them: owned by a shared_ptr, held weakly by recognizers.
// Repeated "changed" entries collapse, so logs read as the states a target saw.
class ActionLog : public std::enable_shared_from_this<ActionLog> {
public:
    explicit ActionLog(std::string name = "") : _name(std::move(name)) {}
    void handle(ui::GestureRecognizer& sender) { record(_name + stateName(sender.state())); }
    void ping() { record(_name + "ping"); }
    // Drops an entry only when it repeats the one just before and contains "changed". Two "ended"
    // in a row are both kept, so a gesture that fires twice is noticed.
    void record(const std::string& entry) {
        if (entries.empty() || entries.back() != entry || entry.find("changed") == std::string::npos)
            entries.push_back(entry);
    }
    std::vector<std::string> entries;

private:
    std::string _name;
};

// Virtual clock, a 375 x 667 window and a touch driver on it.
class GestureFixture : public ::testing::Test {
protected:
    GestureFixture() { fnd::RunLoop::main().reset(std::make_shared<fnd::VirtualClock>()); }
    ~GestureFixture() override { fnd::RunLoop::main().reset(std::make_shared<fnd::VirtualClock>()); }

    // The frame is in the parent's coordinates; without a parent the view goes straight into the
    // window.
    std::shared_ptr<ui::View> addView(ui::Rect frame, const std::shared_ptr<ui::View>& parent = nullptr) {
        auto view = ui::View::create(frame);
        (parent ? parent : std::static_pointer_cast<ui::View>(window))->addSubview(view);
        return view;
    }

    template <class R>
    std::shared_ptr<R> attach(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ActionLog>& log) {
        auto recognizer = ui::GestureRecognizer::create<R>(log, &ActionLog::handle);
        view->addGestureRecognizer(recognizer);
        return recognizer;
    }

    // Must stay declared before driver, whose initializer dereferences it: members are initialized
    // in declaration order.
    std::shared_ptr<ui::Window> window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 667));
    testsupport::TouchDriver driver { *window };
};

using Log = std::vector<std::string>;

}  // namespace gesturetest
