/*
 * Works out scroll motion for one axis from plain numbers, holding no state of its own. During a
 * drag, rubberBand turns finger travel past an edge into content movement, and inverseRubberBand
 * and rubberBandSlope are its inverse and its derivative, so the three must change together. After
 * a release, step is called once per frame with the state it returned last and chooses between
 * coasting and the spring, while targetPage picks where a paged release lands.
 */
#include "platform/ui/ScrollPhysics.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Velocity decay per second, from the per-millisecond rate.
double decayRate() { return -1000 * std::log(ScrollPhysics::kDecelerationPerMillisecond); }

ScrollPhysics::AxisState decelerate(ScrollPhysics::AxisState s, double dt) {
    const double lambda = decayRate();
    const double decay = std::exp(-lambda * dt);
    // This is the integral of the decaying velocity over dt, so splitting a frame in two gives the
    // same path. With a rate of about 2 per second, a velocity of 1000 coasts roughly 500 points
    // in all.
    s.position += s.velocity * (1 - decay) / lambda;
    s.velocity *= decay;
    return s;
}

ScrollPhysics::AxisState spring(ScrollPhysics::AxisState s, double edge, double dt) {
    const double w = ScrollPhysics::kSpringFrequency;
    const double x = s.position - edge, v = s.velocity;
    const double decay = std::exp(-w * dt);
    s.position = edge + (x + (v + w * x) * dt) * decay;
    s.velocity = (v - w * dt * (v + w * x)) * decay;
    return s;
}

}  // namespace

double ScrollPhysics::rubberBand(double travel, double dimension) {
    if (travel <= 0 || dimension <= 0)
        return 0;
    // A travel of 100 in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.5 points.
    return (1 - 1 / (travel * kRubberBandCoefficient / dimension + 1)) * dimension;
}

double ScrollPhysics::inverseRubberBand(double overshoot, double dimension) {
    if (overshoot <= 0 || dimension <= 0)
        return 0;
    // The band never reaches a whole dimension; an overshoot that far (set from code) maps to
    // a long but finite travel.
    const double fraction = std::min(overshoot / dimension, 0.99);
    // An overshoot of 35.5 in a view of 100 gives back a travel of about 100. At the 0.99 cap the
    // result is 180 times the dimension.
    return (1 / (1 - fraction) - 1) * dimension / kRubberBandCoefficient;
}

double ScrollPhysics::rubberBandSlope(double travel, double dimension) {
    if (travel <= 0 || dimension <= 0)
        return 1;
    const double k = travel * kRubberBandCoefficient / dimension + 1;
    // Just past the edge the slope is 0.55, and it falls as the travel grows; inside the range it
    // is 1.
    return kRubberBandCoefficient / (k * k);
}

ScrollPhysics::AxisState ScrollPhysics::step(AxisState state, double lo, double hi, double dt, bool bounces) {
    if (state.resting)
        return state;
    const bool below = state.position < lo, above = state.position > hi;
    if (!below && !above) {
        state = decelerate(state, dt);
        // When bouncing, a frame may end past the edge with its velocity kept, and the next call
        // hands it to the spring.
        if (!bounces && (state.position < lo || state.position > hi)) {
            state.position = std::clamp(state.position, lo, hi);
            state.velocity = 0;
        }
        if (std::abs(state.velocity) < kMinimumVelocity && state.position >= lo && state.position <= hi) {
            state.velocity = 0;
            state.resting = true;
        }
        return state;
    }
    const double edge = below ? lo : hi;
    state = spring(state, edge, dt);
    if (std::abs(state.position - edge) < kRestDistance && std::abs(state.velocity) < kMinimumVelocity) {
        // Snapping to the edge ends the spring's approach, which would otherwise only get closer
        // and closer.
        state = { edge, 0, true };
    }
    return state;
}

long ScrollPhysics::targetPage(long startPage, double pageAtRelease, double velocity, long lastPage) {
    double page = std::round(pageAtRelease);
    if (velocity > kPagingVelocity)
        page = std::floor(pageAtRelease) + 1;
    else if (velocity < -kPagingVelocity)
        page = std::ceil(pageAtRelease) - 1;
    // From start page 0, a fast release at 1.6 asks for page 2 and is held to 1.
    const double limited = std::clamp(page, double(startPage - 1), double(startPage + 1));
    return std::clamp(static_cast<long>(limited), 0L, std::max(lastPage, 0L));
}

}  // namespace ui
