/*
 * Value types for points, sizes, rectangles and insets, plus the rule that places content in a
 * box. A rectangle may have a negative width or height: its min and max edges are sorted, and the
 * hit and overlap tests build on those edges rather than on the origin. fitRect first settles the
 * size of the content, then centres it, then moves it to the edges its mode names.
 */
#pragma once

#include <algorithm>
#include <ostream>

namespace ui {

struct Point {
    double x { 0 };
    double y { 0 };
    bool operator==(const Point&) const = default;
    Point operator+(Point o) const { return { x + o.x, y + o.y }; }
    Point operator-(Point o) const { return { x - o.x, y - o.y }; }
};

struct Size {
    double width { 0 };
    double height { 0 };
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin { x, y }, size { width, height } {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // With x 5 and width -10, minX is -5 and maxX is 5, so the edges stay in order although
    // isEmpty reports true.
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return { midX(), midY() }; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // The max edges are outside, so a point on the border shared by two adjacent rectangles
    // belongs to just one of them.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Rectangles that merely touch do not intersect. A zero-sized one strictly inside another
    // does, as isEmpty is not consulted.
    bool intersects(const Rect& o) const {
        return minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() && o.minY() < maxY();
    }
    Rect offsetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width, size.height }; }
    // Negative values grow the rectangle. The size is not clamped: insetting a width of 10 by 6
    // gives a width of -2.
    Rect insetBy(double dx, double dy) const {
        return { origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy };
    }
    bool operator==(const Rect&) const = default;
};

// Brace initialisation follows this order: top, left, bottom, right.
struct EdgeInsets {
    double top { 0 };
    double left { 0 };
    double bottom { 0 };
    double right { 0 };
    bool operator==(const EdgeInsets&) const = default;
};

// How content of one size is placed in a box (the platform's values, as interface files give them).
enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit = 1,
    ScaleAspectFill = 2,
    Redraw = 3,
    Center = 4,
    Top = 5,
    Bottom = 6,
    Left = 7,
    Right = 8,
    TopLeft = 9,
    TopRight = 10,
    BottomLeft = 11,
    BottomRight = 12,
};

// Where content of `content` size is drawn inside `box` for the mode (may overflow the box).
inline Rect fitRect(Size content, const Rect& box, ContentMode mode) {
    // Content without area would lead to a division by zero in the aspect scaling below.
    if (content.width <= 0 || content.height <= 0)
        return box;
    if (mode == ContentMode::ScaleToFill || mode == ContentMode::Redraw)
        return box;
    Size size = content;
    if (mode == ContentMode::ScaleAspectFit || mode == ContentMode::ScaleAspectFill) {
        const double sx = box.width() / content.width, sy = box.height() / content.height;
        // The smaller scale keeps all the content in the box, the larger covers the box. For 200 x
        // 100 in a 100 x 100 box at the origin, fit scales by 0.5 to 100 x 50 at (0, 25); fill
        // scales by 1 and stays 200 x 100 at (-50, 0).
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        size = { content.width * s, content.height * s };
    }
    double x = box.x() + (box.width() - size.width) / 2;
    double y = box.y() + (box.height() - size.height) / 2;
    // The first switch settles the vertical edge and the second the horizontal one, so corner
    // modes appear in both, while the aspect modes and Center keep the centred position. 20 x 10
    // content at BottomRight of a 100 x 100 box at the origin lands at (80, 90).
    switch (mode) {
    case ContentMode::Top: case ContentMode::TopLeft: case ContentMode::TopRight: y = box.y(); break;
    case ContentMode::Bottom: case ContentMode::BottomLeft: case ContentMode::BottomRight: y = box.maxY() - size.height; break;
    default: break;
    }
    switch (mode) {
    case ContentMode::Left: case ContentMode::TopLeft: case ContentMode::BottomLeft: x = box.x(); break;
    case ContentMode::Right: case ContentMode::TopRight: case ContentMode::BottomRight: x = box.maxX() - size.width; break;
    default: break;
    }
    return Rect(x, y, size.width, size.height);
}

inline std::ostream& operator<<(std::ostream& os, Point p) { return os << "(" << p.x << ", " << p.y << ")"; }
inline std::ostream& operator<<(std::ostream& os, Size s) { return os << "(" << s.width << " x " << s.height << ")"; }
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "Rect(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
inline std::ostream& operator<<(std::ostream& os, const EdgeInsets& i) {
    return os << "Insets(" << i.top << ", " << i.left << ", " << i.bottom << ", " << i.right << ")";
}

}  // namespace ui
