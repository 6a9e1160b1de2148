/*
 * A plain colour value made from 0..255 integers or a grey level, with an alpha that defaults to
 * opaque.
 */
#pragma once

#include <ostream>

namespace ui {

// Components 0..1.
struct Color {
    double red { 0 }, green { 0 }, blue { 0 }, alpha { 1 };

    // Only r, g and b are divided by 255; alpha is already 0..1. Nothing is clamped, so rgb(510,
    // 0, 0) stores a red of 2.
    static Color rgb(int r, int g, int b, double a = 1.0) { return { r / 255.0, g / 255.0, b / 255.0, a }; }
    static Color white(double w, double a = 1.0) { return { w, w, w, a }; }
    static Color whiteColor() { return white(1); }
    static Color blackColor() { return white(0); }
    static Color clearColor() { return { 0, 0, 0, 0 }; }
    static Color grayColor() { return white(0.5); }
    static Color lightGrayColor() { return white(2.0 / 3); }
    static Color darkGrayColor() { return white(1.0 / 3); }
    Color withAlphaComponent(double a) const { return { red, green, blue, a }; }
    bool operator==(const Color&) const = default;
};

// Red, green and blue print on the 0..255 scale, alpha as stored.
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "Color(" << c.red * 255 << ", " << c.green * 255 << ", " << c.blue * 255 << ", " << c.alpha << ")";
}

}  // namespace ui
