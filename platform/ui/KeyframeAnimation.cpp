/*
 * Computes a layer's transform for an elapsed time. transformAt() gets the pass and the progress
 * within it from phaseAt(), valueInPass() blends the two neighbouring values, and a cumulative
 * animation then adds the completed passes.
 */
#include "platform/ui/KeyframeAnimation.h"

#include <algorithm>
#include <cmath>

namespace ui {

void KeyframeAnimation::setValues(const std::vector<double>& angles) {
    const std::string& path = keyPath();
    // The axis is read now, so the key path must be set before the angles. A path of another
    // length, or another last letter, means z.
    const char axis = path.size() == std::string("transform.rotation.x").size() ? path.back() : 'z';
    _values.clear();
    for (double angle : angles)
        _values.push_back(Transform3D::rotation(angle, axis == 'x', axis == 'y', axis != 'x' && axis != 'y'));
}

Transform3D KeyframeAnimation::valueInPass(double progress) const {
    if (_values.size() == 1)
        return _values.front();
    // With 5 values, progress 0.6 gives position 2.4: 0.4 of the way from value 2 to value 3. At
    // progress 1 the index is capped at 3, so its right-hand neighbour still exists.
    const double position = progress * static_cast<double>(_values.size() - 1);
    const auto index = std::min(static_cast<std::size_t>(position), _values.size() - 2);
    return Transform3D::interpolate(_values[index], _values[index + 1], position - static_cast<double>(index));
}

std::optional<Transform3D> KeyframeAnimation::transformAt(double elapsed) const {
    if (_values.empty())
        return std::nullopt;
    const Phase phase = phaseAt(elapsed);
    Transform3D value = valueInPass(phase.progress);
    if (!_cumulative || phase.pass == 0)
        return value;
    // Add the last value once per completed pass.
    const Transform3D& last = _values.back();
    // Angles are summed because a full turn is lost in a matrix: a quarter turn in pass 2 of a
    // full-turn animation becomes 4.5 pi.
    auto turn = value.rotationComponent(), lastTurn = last.rotationComponent();
    if (auto axis = Transform3D::sharedTurnAxis(turn, lastTurn))
        return Transform3D::rotation(turn->angle + lastTurn->angle * phase.pass, axis->x, axis->y, axis->z);
    // Other transforms are multiplied out; a bound keeps an endless one cheap.
    for (double i = 0; i < std::min(phase.pass, 1000.0); ++i)
        value = Transform3D::concat(value, last);
    return value;
}

}  // namespace ui
