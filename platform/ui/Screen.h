#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The device screen: its size in points and its scale, from the settings' "WIDTHxHEIGHT@SCALE"
// (375x667@2 when nothing is set).
class Screen {
public:
    static constexpr double kStatusBarHeight = 20;

    static const Screen& mainScreen();
    // Replaces the main screen until resetMainScreen (tests choose their device).
    static void setMainScreenForTesting(double width, double height, double scale);
    // Reads the settings again on the next mainScreen().
    static void resetMainScreen();

    Screen(double width, double height, double scale) : _bounds(0, 0, width, height), _scale(scale) {}

    // In points, origin at (0, 0).
    Rect bounds() const { return _bounds; }
    double scale() const { return _scale; }
    // The bounds less the status bar at the top.
    Rect applicationFrame() const;

private:
    Rect _bounds;
    double _scale { 2 };
};

}  // namespace ui
