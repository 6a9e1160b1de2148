#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Transform3D.h"

namespace ui {

// Timing curves as cubic Béziers from (0, 0) to (1, 1):
//   EaseInOut    (0.42, 0) (0.58, 1)   view animations, sections, ease-in-ease-out transitions
//   EaseIn       (0.42, 0) (1, 1)
//   EaseOut      (0, 0) (0.58, 1)
//   Linear                             keyframe and layer animations unless told otherwise
//   LayerDefault (0.25, 0.1) (0.25, 1) implicit layer animations in a transaction
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear, LayerDefault };

// Times closer than this count as equal, so an animation that ends at 0.6 s has ended when a
// clock advanced by 0.3 twice reads 0.59999999999.
inline constexpr double kAnimationTimeTolerance = 1e-9;

// Eased progress for linear progress 0..1 (clamped).
double applyCurve(AnimationCurve curve, double progress);

// An explicit animation a layer holds (keyframes, a property change, a transition). Layers keep
// a copy made when it is added, with the time it was added as its start.
class Animation {
public:
    static constexpr double forever = std::numeric_limits<double>::infinity();
    static constexpr double defaultDuration = 0.25;

    virtual ~Animation() = default;
    virtual std::shared_ptr<Animation> copy() const = 0;

    // 0 means the default of 0.25 s.
    double duration() const { return _duration > 0 ? _duration : defaultDuration; }
    void setDuration(double seconds) { _duration = seconds; }
    // 0 plays once; fractions play part of the last pass; `forever` never ends.
    double repeatCount() const { return _repeatCount; }
    void setRepeatCount(double count) { _repeatCount = count; }
    bool isRemovedOnCompletion() const { return _removedOnCompletion; }
    void setRemovedOnCompletion(bool removed) { _removedOnCompletion = removed; }
    AnimationCurve timingFunction() const { return _timingFunction; }
    void setTimingFunction(AnimationCurve curve) { _timingFunction = curve; }
    // The animated property ("transform", "transform.rotation.z"); empty: the key it is added under.
    const std::string& keyPath() const { return _keyPath; }
    void setKeyPath(std::string keyPath) { _keyPath = std::move(keyPath); }

    // Duration times repeats: how long after its start the animation ends.
    double activeDuration() const;
    bool hasEndedAt(double elapsed) const { return elapsed >= activeDuration() - kAnimationTimeTolerance; }

    struct Phase {
        double pass { 0 };      // completed passes
        double progress { 0 };  // eased progress within the current pass
    };
    Phase phaseAt(double elapsed) const;

    // The layer transform this animation shows `elapsed` seconds after its start, if it
    // animates the transform (key path, or key when the key path is empty, "transform...").
    virtual std::optional<Transform3D> transformAt(double elapsed) const {
        (void)elapsed;
        return std::nullopt;
    }

private:
    double _duration { 0 };
    double _repeatCount { 0 };
    bool _removedOnCompletion { true };
    AnimationCurve _timingFunction { AnimationCurve::Linear };
    std::string _keyPath;
};

}  // namespace ui
