/*
 * Takes a picture of the window and reads colours back from it. paint() stores the surface
 * together with its scale, and pixel() needs both to turn window points into device pixels, so
 * paint() comes first and again after any change to the views. The area searches go through
 * pixel() and compare with colorNear().
 */
#include "tests/platform/render/RenderFixture.h"

#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdint>
#include <sstream>

namespace rendertest {

::testing::AssertionResult colorNear(const ui::Color& actual, const ui::Color& expected, double tolerance) {
    // Each channel, alpha included, must be within the tolerance by itself; the default 0.03
    // allows 7 steps of 255.
    const bool near = std::abs(actual.red - expected.red) <= tolerance &&
                      std::abs(actual.green - expected.green) <= tolerance &&
                      std::abs(actual.blue - expected.blue) <= tolerance &&
                      std::abs(actual.alpha - expected.alpha) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    std::ostringstream message;
    message << actual << " is not " << expected;
    return ::testing::AssertionFailure() << message.str();
}

void RenderTest::SetUp() {
    AppTest::SetUp();
    window().setBackgroundColor(kWhite);
}

std::shared_ptr<ui::View> RenderTest::addView(const ui::Rect& frame, ui::Color color, ui::View* parent) {
    auto view = ui::View::create(frame);
    view->setBackgroundColor(color);
    return add(view, parent);
}

void RenderTest::paint(double scale) {
    _scale = scale;
    _surface = render::renderToSurface(window(), scale);
    ASSERT_TRUE(_surface);
    // RENDER_TEST_DUMP=folder keeps each test's latest picture for a look.
    if (const char* folder = std::getenv("RENDER_TEST_DUMP")) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string(test->test_suite_name()) + "." + test->name() + ".png";
        cairo_surface_write_to_png(_surface.get(), (std::filesystem::path(folder) / name).c_str());
    }
}

ui::Color RenderTest::pixel(double x, double y) const {
    cairo_surface_t* surface = _surface.get();
    // Floor sends -0.2 to -1, which is rejected below, where a plain cast would give 0 and read
    // the edge pixel.
    const int px = static_cast<int>(std::floor(x * _scale)), py = static_cast<int>(std::floor(y * _scale));
    if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(surface) || py >= cairo_image_surface_get_height(surface))
        return ui::Color::clearColor();
    // The stride is in bytes and may exceed four times the width, so the row is found before the
    // cast.
    const unsigned char* row = cairo_image_surface_get_data(surface) + py * cairo_image_surface_get_stride(surface);
    const std::uint32_t value = reinterpret_cast<const std::uint32_t*>(row)[px];
    const double alpha = (value >> 24) / 255.0;
    if (alpha == 0)
        return ui::Color::clearColor();
    // Cairo stores colours multiplied by alpha: 0x80800000 has red and alpha at 128/255, and
    // dividing gives back full red. Zero alpha has returned by now.
    auto channel = [&](int shift) { return ((value >> shift) & 0xff) / 255.0 / alpha; };
    return { channel(16), channel(8), channel(0), alpha };
}

bool RenderTest::hasInk(const ui::Rect& area, const ui::Color& background) const {
    // Points outside the picture read as clear, which counts as ink against opaque white, so the
    // area should stay within the window.
    return anyPixel(area, [&](const ui::Color& color) { return !colorNear(color, background, 0.1); });
}

bool RenderTest::hasColor(const ui::Rect& area, const ui::Color& wanted, double tolerance) const {
    return anyPixel(area, [&](const ui::Color& color) { return bool(colorNear(color, wanted, tolerance)); });
}

}  // namespace rendertest
