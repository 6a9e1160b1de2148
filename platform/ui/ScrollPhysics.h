#pragma once

namespace ui {

// The motion rules of a scroll view along one axis, free of views and clocks.
//
//  - Rubber band: past an edge the content moves (1 - 1 / (x * 0.55 / d + 1)) * d for a finger
//    travel of x beyond it, d the view's length on the axis: it follows almost 1:1 at first and
//    never gets a whole view length away.
//  - Deceleration: the velocity decays by 0.998 per millisecond (v(t) = v0 * 0.998^(1000 t)),
//    integrated exactly over each frame; it stops below 10 points per second.
//  - Bounce: beyond an edge the content is pulled back by a critically damped spring
//    (x(t) = (x0 + (v0 + w x0) t) e^(-w t), w = 12 per second) and rests within half a point.
//  - Paging: a release faster than 250 points per second goes on to the next page in its
//    direction, a slower one to the nearest page; never more than one page from the drag's start.
class ScrollPhysics {
public:
    static constexpr double kRubberBandCoefficient = 0.55;
    static constexpr double kDecelerationPerMillisecond = 0.998;
    static constexpr double kMinimumVelocity = 10;
    static constexpr double kSpringFrequency = 12;
    static constexpr double kRestDistance = 0.5;
    static constexpr double kPagingVelocity = 250;

    // How far the content moves past an edge for `travel` points of finger travel beyond it.
    static double rubberBand(double travel, double dimension);
    // The finger travel that puts the content `overshoot` past an edge.
    static double inverseRubberBand(double overshoot, double dimension);
    // How fast the content moves per point of finger travel at `travel` beyond the edge.
    static double rubberBandSlope(double travel, double dimension);

    struct AxisState {
        double position { 0 };
        double velocity { 0 };
        bool resting { false };
    };
    // One frame of `dt` seconds of deceleration inside [lo, hi] and spring-back outside it.
    // Without bouncing the content stops at the edge it reaches.
    static AxisState step(AxisState state, double lo, double hi, double dt, bool bounces);

    // The page to settle on, from the page the drag started on, the fractional page at release
    // and the velocity in points per second along the axis; within [0, lastPage].
    static long targetPage(long startPage, double pageAtRelease, double velocity, long lastPage);
};

}  // namespace ui
