#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/render/Headless.h"
#include "tests/pullrefresh/PullFixture.h"

using namespace pulltest;
using testsupport::TouchDriver;

namespace {

// ARGB32 premultiplied, native order.
struct Pixel {
    int r, g, b, a;
};

Pixel pixelAt(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const auto* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    const auto value = reinterpret_cast<const std::uint32_t*>(row)[x];
    return { int(value >> 16 & 0xff), int(value >> 8 & 0xff), int(value & 0xff), int(value >> 24) };
}

bool isBlue(const Pixel& p) { return p.b > 150 && p.r < 100 && p.g < 160; }

}  // namespace

// Pictures of the header and the footer in each state. With MARLUNE_PULL_PNG set to a folder,
// they are written there to be looked at.
class PullRenderTest : public PullTest {
protected:
    render::SurfacePtr shoot(const std::string& name) {
        TouchDriver::wait(0.25);  // turns and insets done
        if (const char* folder = std::getenv("MARLUNE_PULL_PNG"))
            render::renderToPng(window(), 2, std::filesystem::path(folder) / (name + ".png"));
        return render::renderToSurface(window(), 1);
    }
    // Whether the arrow's middle (in window points) is painted blue.
    static bool arrowShownAt(cairo_surface_t* surface, double x, double y) { return isBlue(pixelAt(surface, int(x), int(y))); }
};

TEST_F(PullRenderTest, HeaderAndFooterStatesShowTheArrowOrTheSpinner) {
    list->setPullLastRefreshDate(fnd::Date::fromTimeIntervalSince1970(wallClock - 300));
    // The header's arrow spans y -65..-10 above the content, x 25..55; the footer's 10..65 below it.
    auto id = holdPulledDown(40);
    auto normal = shoot("header-normal");
    const double headerArrowMid = -offsetY() - 65 + 27;
    EXPECT_TRUE(arrowShownAt(normal.get(), 40, headerArrowMid));
    driver->moveTo(id, { kFingerX, kTopFinger + travelFor(90) }, 5);
    auto pulling = shoot("header-pulling");
    EXPECT_TRUE(arrowShownAt(pulling.get(), 40, -offsetY() - 65 + 27));
    driver->touchUp(id);
    advance(2);
    auto loading = shoot("header-loading");
    EXPECT_FALSE(arrowShownAt(loading.get(), 40, 60 - 65 + 27));
    list->setPullTableIsRefreshing(false);
    advance(1);

    scrollToEnd();
    id = holdPulledUp(40);
    const double footerTop = kListHeight - (-footer().scrollViewOffsetFromBottom(*list));
    auto footerNormal = shoot("footer-normal");
    EXPECT_TRUE(arrowShownAt(footerNormal.get(), 40, footerTop + 10 + 27));
    driver->moveTo(id, { kFingerX, bottomFinger() - travelFor(90) }, 5);
    auto footerPulling = shoot("footer-pulling");
    driver->touchUp(id);
    advance(2);
    auto footerLoading = shoot("footer-loading");
    EXPECT_FALSE(arrowShownAt(footerLoading.get(), 40, kListHeight - 60 + 10 + 27));
}
