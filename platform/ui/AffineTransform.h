/*
 * A value type for 2D affine maps: the factories build a single step, concat multiplies two
 * transforms in the order they act, and apply maps a point. translated and scaled put their step
 * first in concat, so it acts in the transform's own coordinates.
 */
#pragma once

#include <cmath>
#include <ostream>

#include "platform/ui/Geometry.h"

namespace ui {

// [a b 0; c d 0; tx ty 1], applied to row vectors: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    double a { 1 }, b { 0 }, c { 0 }, d { 1 }, tx { 0 }, ty { 0 };

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static AffineTransform scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    // The angle is in radians; a quarter turn takes (1, 0) to (0, 1), up to rounding.
    static AffineTransform rotation(double angle) {
        return { std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), 0, 0 };
    }
    // Applies `first`, then `then`.
    static AffineTransform concat(const AffineTransform& first, const AffineTransform& then) {
        return { first.a * then.a + first.b * then.c, first.a * then.b + first.b * then.d,
                 first.c * then.a + first.d * then.c, first.c * then.b + first.d * then.d,
                 first.tx * then.a + first.ty * then.c + then.tx, first.tx * then.b + first.ty * then.d + then.ty };
    }
    // The move happens before this transform: scale(2, 2).translated(3, 0) takes (1, 0) to (4, 0)
    // and then to (8, 0), so its tx is 6.
    AffineTransform translated(double x, double y) const { return concat(translation(x, y), *this); }
    AffineTransform scaled(double sx, double sy) const { return concat(scale(sx, sy), *this); }

    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    bool isIdentity() const { return *this == AffineTransform {}; }
    AffineTransform inverted() const {
        const double det = a * d - b * c;
        // A transform that collapses the plane has no inverse and comes back unchanged; a caller
        // that must tell the difference has to check the determinant.
        if (det == 0)
            return *this;
        return { d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det };
    }
    bool operator==(const AffineTransform&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const AffineTransform& t) {
    return os << "[" << t.a << " " << t.b << " " << t.c << " " << t.d << " " << t.tx << " " << t.ty << "]";
}

}  // namespace ui
