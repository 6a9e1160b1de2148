#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <numbers>

#include "platform/desktop/WebViewPlacement.h"
#include "platform/render/CairoDrawing.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Transition.h"
#include "platform/ui/WebView.h"
#include "tests/support/TestApp.h"

using namespace ui;
using desktop::WebViewPlacement;

namespace {

// Headless: where the host would put the page, and what it paints over it, on a virtual clock.
class WebViewPlacementTest : public testsupport::AppTest {
protected:
    std::shared_ptr<View> addView(const Rect& frame, View& parent, std::optional<Color> color = std::nullopt) {
        auto view = View::create(frame);
        view->setBackgroundColor(color);
        parent.addSubview(view);
        return view;
    }
};

::testing::AssertionResult rectNear(const Rect& actual, const Rect& expected) {
    constexpr double kTolerance = 1e-6;
    const bool near = std::abs(actual.x() - expected.x()) < kTolerance &&
                      std::abs(actual.y() - expected.y()) < kTolerance &&
                      std::abs(actual.width() - expected.width()) < kTolerance &&
                      std::abs(actual.height() - expected.height()) < kTolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

// 0xAARRGGBB, premultiplied: 0 where nothing was painted.
std::uint32_t argbAt(cairo_surface_t* surface, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace

TEST_F(WebViewPlacementTest, ThePageFollowsSlidingContentAndTransformsAndHidesWithAnAncestor) {
    auto page = addView(Rect(0, 64, 375, 603), window());
    auto web = View::create<WebView>(Rect(10, 20, 100, 200));
    page->addSubview(web);
    auto frameNow = [&] { return WebViewPlacement::of(*web, window()); };
    EXPECT_TRUE(frameNow().visible);
    EXPECT_TRUE(rectNear(frameNow().frame, Rect(10, 84, 100, 200)));

    // A screen pushed in from the right, as the lists open an article: the page slides with it.
    auto push = std::make_shared<Transition>();
    push->setType(Transition::Type::Push);
    push->setSubtype(Transition::Subtype::FromRight);
    push->setDuration(1);
    window().layer().addAnimation(push, std::nullopt);
    advance(0.5);
    EXPECT_TRUE(rectNear(frameNow().frame, Rect(10 + 375 / 2.0, 84, 100, 200))) << "half way in";
    advance(0.6);
    EXPECT_TRUE(rectNear(frameNow().frame, Rect(10, 84, 100, 200))) << "arrived";

    // An ancestor's transform applies about its centre; a turned page takes its bounding box.
    page->setTransform(AffineTransform::scale(0.5, 0.5));
    EXPECT_TRUE(rectNear(frameNow().frame, Rect(98.75, 224.75, 50, 100)));
    page->setTransform({});
    web->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    EXPECT_TRUE(rectNear(frameNow().frame, Rect(-40, 134, 200, 100)));

    page->setAlpha(0);
    EXPECT_FALSE(frameNow().visible) << "a clear ancestor";
    page->setAlpha(1);
    page->setHidden(true);
    EXPECT_FALSE(frameNow().visible) << "a hidden ancestor";
    page->setHidden(false);
    web->removeFromSuperview();
    EXPECT_FALSE(frameNow().visible) << "out of the window";
}

// Over the page go the later siblings of the web view and of its ancestors, never the earlier
// ones; a collapsed view among them spoils nothing after it.
TEST_F(WebViewPlacementTest, ViewsAboveThePageArePaintedOverItAndOnlyThose) {
    auto page = addView(Rect(0, 64, 375, 603), window());
    addView(Rect(0, 0, 375, 603), *page, Color::rgb(0, 255, 0));
    auto web = View::create<WebView>(Rect(0, 0, 375, 603));
    page->addSubview(web);
    auto collapsed = addView(Rect(0, 0, 100, 100), *page, Color::rgb(255, 0, 0));
    collapsed->setTransform(AffineTransform::scale(0, 0));
    addView(Rect(300, 500, 50, 50), *page, Color::rgb(0, 0, 255));
    addView(Rect(0, 600, 50, 50), window(), Color::rgb(0, 0, 0));

    auto surface = render::makeImageSurface(window().bounds().size, 1);
    ASSERT_TRUE(surface);
    render::CairoPtr cr(cairo_create(surface.get()));
    WebViewPlacement::paintViewsAbove(cr.get(), *web, window(), render::Renderer::shared());
    EXPECT_EQ(cairo_status(cr.get()), CAIRO_STATUS_SUCCESS);
    cairo_surface_flush(surface.get());

    EXPECT_EQ(argbAt(surface.get(), 325, 589), 0xff0000ffu) << "a later sibling, placed in window points";
    EXPECT_EQ(argbAt(surface.get(), 25, 625), 0xff000000u) << "a later sibling of the parent";
    EXPECT_EQ(argbAt(surface.get(), 200, 300), 0u) << "nothing of the earlier sibling beneath the page";
}
