#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Animation.h"

namespace ui {

// When one view animation (a block or a begin/commit section) runs. Shared by all the property
// changes made inside it; a section's settings may change until it is committed.
struct AnimationTiming {
    double start { 0 };
    double delay { 0 };
    double duration { 0 };
    AnimationCurve curve { AnimationCurve::EaseInOut };

    double end() const { return start + delay + duration; }
    // Eased progress at `now`: 0 until the delay is over, 1 from the end on.
    double progressAt(double now) const;
};

// One animated property of one view: values from -> to over the timing.
struct PropertyTrack {
    std::vector<double> from;
    std::vector<double> to;
    std::shared_ptr<AnimationTiming> timing;

    bool isRunningAt(double now) const { return now < timing->end() - kAnimationTimeTolerance; }
    std::vector<double> valueAt(double now) const;
};

// The animated properties of one view, by key ("center", "bounds", "alpha", ..., or a key of a
// subclass's own). Rules:
//  - a change recorded inside an open animation animates from what is shown now (the running
//    track's present value, else the old model value) to the new value; the new track replaces
//    any track of that key;
//  - a change outside any animation to the value a running track heads for leaves the track
//    running; to any other value it ends the track, and the new value shows at once.
class PropertyTracks {
public:
    void record(const std::string& key, std::vector<double> from, std::vector<double> to);
    // What is shown for the key now; the model values when nothing runs.
    std::vector<double> presentation(const std::string& key, std::vector<double> model) const;
    bool isAnimating(const std::string& key) const;
    bool empty() const { return _tracks.empty(); }
    void clear() { _tracks.clear(); }

private:
    void prune(double now);

    std::map<std::string, PropertyTrack> _tracks;
};

// The open view animations, innermost last (main thread only).
class Animator {
public:
    using Completion = std::function<void(bool finished)>;

    // Whether a block or section is open, so setters record their changes.
    static bool isRecording();
    static std::shared_ptr<AnimationTiming> currentTiming();

    // Runs `changes` inside a new animation; the completion runs on the main loop at the end.
    static void animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& changes,
                        Completion completion);

    static void beginSection();
    static void setSectionDuration(double seconds);
    static void setSectionCurve(AnimationCurve curve);
    static void setSectionDelay(double seconds);
    static void commitSection();

    static constexpr double defaultSectionDuration = 0.2;

    // Until when something started so far animates (view and layer animations, transitions,
    // image frame animations; infinity after an endless one): the host draws frames until then.
    static double busyUntil();
    static void noteBusyUntil(double time);
};

}  // namespace ui
