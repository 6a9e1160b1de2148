#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/render/Headless.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

namespace rendertest {

const ui::Color kWhite = ui::Color::whiteColor();
const ui::Color kRed = ui::Color::rgb(255, 0, 0);
const ui::Color kGreen = ui::Color::rgb(0, 255, 0);
const ui::Color kBlue = ui::Color::rgb(0, 0, 255);
const ui::Color kBlack = ui::Color::blackColor();

::testing::AssertionResult colorNear(const ui::Color& actual, const ui::Color& expected, double tolerance = 0.03);

// A white 375 x 667 window on a virtual clock; paint() takes its picture, pixel() reads it
// (straight, not premultiplied, colours) at a point in window coordinates.
class RenderTest : public testsupport::AppTest {
protected:
    void SetUp() override;

    std::shared_ptr<ui::View> addView(const ui::Rect& frame, ui::Color color, ui::View* parent = nullptr);
    template <class T>
    std::shared_ptr<T> add(std::shared_ptr<T> view, ui::View* parent = nullptr) {
        (parent ? *parent : window()).addSubview(view);
        return view;
    }

    void paint(double scale = 1);
    ui::Color pixel(double x, double y) const;
    // Whether any pixel inside `area` (points) differs from `background`.
    bool hasInk(const ui::Rect& area, const ui::Color& background = kWhite) const;
    // Whether some pixel inside `area` is near `color`.
    bool hasColor(const ui::Rect& area, const ui::Color& color, double tolerance = 0.1) const;

    template <class Predicate>
    bool anyPixel(const ui::Rect& area, Predicate predicate) const {
        const double step = 1 / _scale;
        for (double y = area.minY(); y < area.maxY(); y += step)
            for (double x = area.minX(); x < area.maxX(); x += step)
                if (predicate(pixel(x, y)))
                    return true;
        return false;
    }

    render::SurfacePtr _surface;
    double _scale { 1 };
};

}  // namespace rendertest
