#pragma once

#include "platform/ui/Animation.h"

namespace ui {

// A change of a layer's transform from one value to another: what a transaction adds to a
// layer when its transform is set (an implicit animation), or what code adds explicitly.
class BasicAnimation : public Animation {
public:
    BasicAnimation() { setKeyPath("transform"); }
    BasicAnimation(Transform3D from, Transform3D to) : BasicAnimation() {
        _from = from;
        _to = to;
    }
    std::shared_ptr<Animation> copy() const override { return std::make_shared<BasicAnimation>(*this); }

    const Transform3D& fromValue() const { return _from; }
    void setFromValue(const Transform3D& value) { _from = value; }
    const Transform3D& toValue() const { return _to; }
    void setToValue(const Transform3D& value) { _to = value; }

    std::optional<Transform3D> transformAt(double elapsed) const override {
        return Transform3D::interpolate(_from, _to, phaseAt(elapsed).progress);
    }

private:
    Transform3D _from;
    Transform3D _to;
};

}  // namespace ui
