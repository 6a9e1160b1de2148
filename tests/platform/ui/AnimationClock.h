#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"

// Puts a virtual clock under the main run loop, so a test moves animation time by hand.
class AnimationClockTest : public ::testing::Test {
protected:
    void SetUp() override { fnd::RunLoop::main().reset(_clock); }
    void TearDown() override { fnd::RunLoop::main().reset(std::make_shared<fnd::VirtualClock>()); }

    void advance(double seconds) { fnd::RunLoop::main().advanceBy(seconds); }
    double now() const { return _clock->now(); }

    std::shared_ptr<fnd::VirtualClock> _clock { std::make_shared<fnd::VirtualClock>() };
};
