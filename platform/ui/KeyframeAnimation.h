#pragma once

#include <vector>

#include "platform/ui/Animation.h"

namespace ui {

// Steps a layer's transform through values evenly spaced over the duration (the first at 0, the
// last at the end), linearly between neighbours. Turns about one axis are interpolated by angle.
// With key path "transform.rotation.x|y|z" the values may be given as angles in radians.
// Cumulative: each pass starts where the previous one ended (a full turn per pass keeps turning).
class KeyframeAnimation : public Animation {
public:
    KeyframeAnimation() = default;
    explicit KeyframeAnimation(std::string keyPath) { setKeyPath(std::move(keyPath)); }
    std::shared_ptr<Animation> copy() const override { return std::make_shared<KeyframeAnimation>(*this); }

    const std::vector<Transform3D>& values() const { return _values; }
    void setValues(std::vector<Transform3D> values) { _values = std::move(values); }
    // Angles about the key path's axis (z when the key path names none).
    void setValues(const std::vector<double>& angles);
    bool isCumulative() const { return _cumulative; }
    void setCumulative(bool cumulative) { _cumulative = cumulative; }

    std::optional<Transform3D> transformAt(double elapsed) const override;

private:
    Transform3D valueInPass(double progress) const;

    std::vector<Transform3D> _values;
    bool _cumulative { false };
};

}  // namespace ui
