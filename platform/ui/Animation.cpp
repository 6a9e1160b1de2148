/*
 * Turns elapsed time into eased progress. phaseAt splits the time into finished passes and a
 * fraction of the current one, and applyCurve bends that fraction; Bezier has to find the curve
 * parameter for a given x before it can read y.
 */
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

struct Bezier {
    double x1, y1, x2, y2;

    // The end points 0 and 1 are built into the formula, so only the two inner control values are
    // passed.
    static double at(double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    }
    static double slope(double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
    }
    // y for the given x: Newton's method, bisection when the slope is flat.
    double solve(double x) const {
        double t = x;
        for (int i = 0; i < 8; ++i) {
            const double error = at(x1, x2, t) - x;
            const double d = slope(x1, x2, t);
            if (std::abs(error) < 1e-9)
                return at(y1, y2, t);
            if (std::abs(d) < 1e-6)
                break;
            t = std::clamp(t - error / d, 0.0, 1.0);
        }
        // Also reached when eight Newton steps did not get close enough. Halving relies on x
        // rising with t, which keeps the answer between lo and hi.
        double lo = 0, hi = 1;
        t = x;
        for (int i = 0; i < 60 && hi - lo > 1e-12; ++i) {
            (at(x1, x2, t) < x ? lo : hi) = t;
            t = (lo + hi) / 2;
        }
        return at(y1, y2, t);
    }
};

}  // namespace

double applyCurve(AnimationCurve curve, double progress) {
    const double p = std::clamp(progress, 0.0, 1.0);
    if (p == 0 || p == 1)
        return p;
    // EaseIn at 0.6575, for example, solves to t = 0.5 and returns 0.5.
    switch (curve) {
    case AnimationCurve::EaseInOut: return Bezier { 0.42, 0, 0.58, 1 }.solve(p);
    case AnimationCurve::EaseIn: return Bezier { 0.42, 0, 1, 1 }.solve(p);
    case AnimationCurve::EaseOut: return Bezier { 0, 0, 0.58, 1 }.solve(p);
    case AnimationCurve::LayerDefault: return Bezier { 0.25, 0.1, 0.25, 1 }.solve(p);
    case AnimationCurve::Linear: break;
    }
    return p;
}

double Animation::activeDuration() const { return duration() * (_repeatCount > 0 ? _repeatCount : 1); }

Animation::Phase Animation::phaseAt(double elapsed) const {
    const double d = duration();
    if (elapsed <= 0)
        return {};
    if (hasEndedAt(elapsed)) {
        // The end of the last pass: a whole pass shows its final value, a part pass its part.
        const double passes = activeDuration() / d;
        // Not floor: 2 passes give pass 1 with progress 1, where floor would give pass 2 at 0 and
        // jump back to the start. 2.5 passes give pass 2 at 0.5 before easing.
        const double whole = std::ceil(passes) - 1;
        return { whole, applyCurve(_timingFunction, passes - whole) };
    }
    const double whole = std::floor(elapsed / d);
    return { whole, applyCurve(_timingFunction, elapsed / d - whole) };
}

}  // namespace ui
