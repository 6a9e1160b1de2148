#pragma once

#include <cstdint>

// The state of the refresh header and of the load-more footer. A plain 32-bit enum: a value
// outside the three is stored as given and does nothing else.
enum PullViewState : std::int32_t {
    PullViewStatePulling = 0,  // pulled past the trigger distance: letting go triggers
    PullViewStateNormal = 1,   // idle, or pulled less than the trigger distance
    PullViewStateLoading = 2,  // a refresh or load-more is running
};
