/*
 * Records property changes made while an animation is open and computes the values shown between
 * old and new. animate and beginSection push an AnimationTiming on a stack, PropertyTracks::record
 * ties changes to the timing on top, and presentation evaluates them at the main run loop's time.
 * Tracks share the timing by pointer, so a section's settings also reach changes already recorded
 * in it.
 */
#include "platform/ui/Animator.h"

#include "platform/foundation/RunLoop.h"

namespace ui {

namespace {

struct OpenAnimation {
    std::shared_ptr<AnimationTiming> timing;
    bool isSection { false };
};

std::vector<OpenAnimation>& openAnimations() {
    static std::vector<OpenAnimation> stack;
    return stack;
}

// Null too when a block is on top, so section setters called inside a block leave an outer section
// alone.
OpenAnimation* innermostSection() {
    auto& stack = openAnimations();
    if (stack.empty() || !stack.back().isSection)
        return nullptr;
    return &stack.back();
}

double now() { return fnd::RunLoop::main().now(); }

double& latestEnd() {
    static double end = 0;
    return end;
}

}  // namespace

double Animator::busyUntil() { return latestEnd(); }

void Animator::noteBusyUntil(double time) { latestEnd() = std::max(latestEnd(), time); }

double AnimationTiming::progressAt(double time) const {
    // A zero duration steps from 0 to 1 when the delay is over and never reaches the division
    // below. During the delay of a longer one the quotient is negative, and applyCurve clamps it
    // to 0.
    if (time >= end() - kAnimationTimeTolerance || duration <= 0)
        return time >= start + delay ? 1.0 : 0.0;
    return applyCurve(curve, (time - start - delay) / duration);
}

std::vector<double> PropertyTrack::valueAt(double now) const {
    const double p = timing->progressAt(now);
    std::vector<double> value(to.size());
    // A component with no old value takes the new one at once: from {0} to {10, 5} at progress 0.5
    // gives {5, 5}.
    for (std::size_t i = 0; i < to.size(); ++i)
        value[i] = i < from.size() ? from[i] + (to[i] - from[i]) * p : to[i];
    return value;
}

// --- PropertyTracks ---

void PropertyTracks::prune(double time) {
    std::erase_if(_tracks, [time](const auto& entry) { return !entry.second.isRunningAt(time); });
}

void PropertyTracks::record(const std::string& key, std::vector<double> from, std::vector<double> to) {
    const double time = now();
    // Drops finished tracks first, so that the lookup below finds only a running one.
    prune(time);
    auto running = _tracks.find(key);
    if (!Animator::isRecording()) {
        if (running != _tracks.end() && running->second.to != to)
            _tracks.erase(running);
        return;
    }
    if (from == to)
        return;  // no change, nothing to animate: a running track goes on
    // Starts from what is on show, not the old model value: when a linear alpha track from 1 to 0
    // is reversed halfway, from arrives as 0 but the new track begins at 0.5.
    if (running != _tracks.end())
        from = running->second.valueAt(time);
    _tracks[key] = PropertyTrack { std::move(from), std::move(to), Animator::currentTiming() };
}

std::vector<double> PropertyTracks::presentation(const std::string& key, std::vector<double> model) const {
    auto found = _tracks.find(key);
    const double time = now();
    if (found == _tracks.end() || !found->second.isRunningAt(time) || found->second.to.size() != model.size())
        return model;
    return found->second.valueAt(time);
}

// True during the delay as well, since a track counts as running until its end time.
bool PropertyTracks::isAnimating(const std::string& key) const {
    auto found = _tracks.find(key);
    return found != _tracks.end() && found->second.isRunningAt(now());
}

// --- Animator ---

bool Animator::isRecording() { return !openAnimations().empty(); }

std::shared_ptr<AnimationTiming> Animator::currentTiming() {
    return openAnimations().empty() ? nullptr : openAnimations().back().timing;
}

void Animator::animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& changes,
                       Completion completion) {
    auto timing = std::make_shared<AnimationTiming>(AnimationTiming { now(), delay, duration, curve });
    openAnimations().push_back({ timing, false });
    if (changes)
        changes();
    openAnimations().pop_back();
    noteBusyUntil(timing->end());
    if (!completion)
        return;
    // Always later, on the loop: never inside this call, even with nothing changed.
    fnd::RunLoop::main().performAfter(std::max(0.0, delay + duration - kAnimationTimeTolerance), [completion = std::move(completion)] { completion(true); });
}

void Animator::beginSection() {
    auto timing = std::make_shared<AnimationTiming>(
        AnimationTiming { now(), 0, defaultSectionDuration, AnimationCurve::EaseInOut });
    openAnimations().push_back({ timing, true });
}

void Animator::setSectionDuration(double seconds) {
    if (auto* section = innermostSection())
        section->timing->duration = seconds;
}

void Animator::setSectionCurve(AnimationCurve curve) {
    if (auto* section = innermostSection())
        section->timing->curve = curve;
}

void Animator::setSectionDelay(double seconds) {
    if (auto* section = innermostSection())
        section->timing->delay = seconds;
}

void Animator::commitSection() {
    auto* section = innermostSection();
    if (!section)
        return;
    // The start taken in beginSection was provisional; setting it here makes the section's changes
    // begin together at the commit, and the end noted next depends on it.
    section->timing->start = now();
    noteBusyUntil(section->timing->end());
    openAnimations().pop_back();
}

}  // namespace ui
