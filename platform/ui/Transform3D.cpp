/*
 * Builds, combines and blends 4 x 4 transforms. The work is done on flat arrays of 16 numbers,
 * while a remembered axis and angle travel beside the matrix where they still describe it.
 * Combining and blending first ask sharedTurnAxis() whether both sides are turns about one axis,
 * and fall back to plain matrix arithmetic if not.
 */
#include "platform/ui/Transform3D.h"

#include <array>

namespace ui {

namespace {

using Matrix = std::array<double, 16>;

// Row by row: element (row, col) sits at index row * 4 + col, so m41 is at 12.
Matrix elements(const Transform3D& t) {
    return { t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
             t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44 };
}

Transform3D fromElements(const Matrix& e) {
    Transform3D t;
    t.m11 = e[0], t.m12 = e[1], t.m13 = e[2], t.m14 = e[3];
    t.m21 = e[4], t.m22 = e[5], t.m23 = e[6], t.m24 = e[7];
    t.m31 = e[8], t.m32 = e[9], t.m33 = e[10], t.m34 = e[11];
    t.m41 = e[12], t.m42 = e[13], t.m43 = e[14], t.m44 = e[15];
    return t;
}

}  // namespace

// A quarter turn about z gives m11 = 0 and m12 = 1, which takes the point (1, 0) to (0, 1).
Transform3D Transform3D::rotation(double angle, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    // A zero axis has no direction, and dividing by its length would fill the matrix with NaN.
    if (length == 0)
        return {};
    x /= length, y /= length, z /= length;
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    // The transpose of the column-vector rotation matrix, for row vectors.
    Transform3D t = fromElements({ x * x * k + c, x * y * k + z * s, x * z * k - y * s, 0,
                                   x * y * k - z * s, y * y * k + c, y * z * k + x * s, 0,
                                   x * z * k + y * s, y * z * k - x * s, z * z * k + c, 0,
                                   0, 0, 0, 1 });
    // The angle is stored as given, not reduced to one turn, which the matrix alone could not
    // tell.
    t._rotation = Rotation { angle, x, y, z };
    return t;
}

Transform3D Transform3D::concat(const Transform3D& first, const Transform3D& then) {
    const Matrix a = elements(first), b = elements(then);
    // Must start at zero, since the loop below adds into it.
    Matrix r {};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            for (int k = 0; k < 4; ++k)
                r[row * 4 + col] += a[row * 4 + k] * b[k * 4 + col];
    Transform3D result = fromElements(r);
    // Turns about one axis add up; anything else is only a matrix.
    auto ra = first.rotationComponent(), rb = then.rotationComponent();
    // Two quarter turns about z are remembered as a half turn. Opposite axes do not count as
    // shared, so such a pair keeps just its matrix.
    if (auto axis = sharedTurnAxis(ra, rb))
        result._rotation = Rotation { ra->angle + rb->angle, axis->x, axis->y, axis->z };
    return result;
}

Transform3D Transform3D::interpolate(const Transform3D& from, const Transform3D& to, double progress) {
    auto ra = from.rotationComponent(), rb = to.rotationComponent();
    // From 0 to 2 pi, progress 0.5 gives a turn by pi, where blending the two nearly equal
    // matrices would show no motion. Progress is not clamped, so values outside 0..1 overshoot.
    if (auto axis = sharedTurnAxis(ra, rb))
        return rotation(ra->angle + (rb->angle - ra->angle) * progress, axis->x, axis->y, axis->z);
    const Matrix a = elements(from), b = elements(to);
    Matrix r {};
    for (std::size_t i = 0; i < r.size(); ++i)
        r[i] = a[i] + (b[i] - a[i]) * progress;
    return fromElements(r);
}

std::optional<Transform3D::Rotation> Transform3D::rotationComponent() const {
    if (_rotation)
        return _rotation;
    // Matrix values equal to identity count as a zero turn, with z as a placeholder axis.
    if (isIdentity())
        return Rotation {};
    return std::nullopt;
}

std::optional<Transform3D::Rotation> Transform3D::sharedTurnAxis(const std::optional<Rotation>& a,
                                                                 const std::optional<Rotation>& b) {
    if (!a || !b)
        return std::nullopt;
    // A zero turn's axis means nothing, so the other side's is used: identity and a turn about x
    // share x.
    const Rotation& turned = a->angle == 0 ? *b : *a;
    if (a->angle != 0 && b->angle != 0 && !a->sameAxis(*b))
        return std::nullopt;
    return Rotation { 0, turned.x, turned.y, turned.z };
}

// Compares the numbers exactly and ignores the remembered turn, so equal matrices match even if
// just one came from rotation().
bool Transform3D::operator==(const Transform3D& o) const { return elements(*this) == elements(o); }

std::ostream& operator<<(std::ostream& os, const Transform3D& t) {
    os << "Transform3D[";
    const Matrix e = elements(t);
    for (std::size_t i = 0; i < e.size(); ++i)
        os << (i ? (i % 4 ? " " : "; ") : "") << e[i];
    if (auto r = t.rotationComponent(); r && r->angle != 0)
        os << " rotation " << r->angle << " about (" << r->x << ", " << r->y << ", " << r->z << ")";
    return os << "]";
}

}  // namespace ui
