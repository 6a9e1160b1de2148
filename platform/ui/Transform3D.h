#pragma once

#include <cmath>
#include <optional>
#include <ostream>

#include "platform/ui/AffineTransform.h"

namespace ui {

// A 4 x 4 transform applied to row vectors (x y z 1), like AffineTransform: m41..m43 translate.
// A transform made by rotation() remembers its axis and angle, so an animation between two
// rotations about one axis turns through the angles (0 to pi is a half turn, not a collapse
// through the zero matrix) and a turn by 2 pi is not mistaken for no turn at all.
struct Transform3D {
    struct Rotation {
        double angle { 0 };
        double x { 0 }, y { 0 }, z { 1 };  // unit axis
        bool sameAxis(const Rotation& o) const {
            return std::abs(x - o.x) < 1e-9 && std::abs(y - o.y) < 1e-9 && std::abs(z - o.z) < 1e-9;
        }
    };

    double m11 { 1 }, m12 { 0 }, m13 { 0 }, m14 { 0 };
    double m21 { 0 }, m22 { 1 }, m23 { 0 }, m24 { 0 };
    double m31 { 0 }, m32 { 0 }, m33 { 1 }, m34 { 0 };
    double m41 { 0 }, m42 { 0 }, m43 { 0 }, m44 { 1 };

    static Transform3D identity() { return {}; }
    static Transform3D translation(double tx, double ty, double tz) {
        Transform3D t;
        t.m41 = tx, t.m42 = ty, t.m43 = tz;
        return t;
    }
    static Transform3D scale(double sx, double sy, double sz) {
        Transform3D t;
        t.m11 = sx, t.m22 = sy, t.m33 = sz;
        return t;
    }
    // Right-handed rotation by `angle` radians about the axis (x, y, z); a zero axis gives identity.
    static Transform3D rotation(double angle, double x, double y, double z);
    static Transform3D fromAffine(const AffineTransform& a) {
        Transform3D t;
        t.m11 = a.a, t.m12 = a.b, t.m21 = a.c, t.m22 = a.d, t.m41 = a.tx, t.m42 = a.ty;
        return t;
    }
    // Applies `first`, then `then`.
    static Transform3D concat(const Transform3D& first, const Transform3D& then);
    // Between two rotations about one axis (identity counts as a zero turn about any axis) the
    // angle is interpolated; otherwise the matrix, element by element.
    static Transform3D interpolate(const Transform3D& from, const Transform3D& to, double progress);

    // The turn this transform was made as, if it is one (identity is a zero turn).
    std::optional<Rotation> rotationComponent() const;
    // The axis two turns share, if both are turns about one axis; a zero turn shares any axis.
    // The result's angle is 0.
    static std::optional<Rotation> sharedTurnAxis(const std::optional<Rotation>& a, const std::optional<Rotation>& b);
    // The flat projection (no perspective): what a 2-D drawer applies.
    AffineTransform affine() const { return { m11, m12, m21, m22, m41, m42 }; }
    Point apply(Point p) const { return affine().apply(p); }
    bool isIdentity() const { return *this == Transform3D {}; }
    bool operator==(const Transform3D& o) const;

private:
    std::optional<Rotation> _rotation;
};

std::ostream& operator<<(std::ostream& os, const Transform3D& t);

}  // namespace ui
