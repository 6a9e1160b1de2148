/*
 * Checks how views and layers are painted: placement, transforms, group opacity, clipping, layer
 * decoration, pictures, scrolling and the cache of shrunken images. The tests build a small view
 * tree, paint it at some number of pixels per point, then compare single points with the colour
 * that the geometry predicts. Probes sit close to either side of an edge, or where a wrong result
 * would show another colour. Time-dependent views are moved on with advance and painted again, and
 * the cache test reads the shared renderer's state between paints.
 */
#include <cmath>
#include <numbers>

#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Transform3D.h"
#include "tests/platform/render/RenderFixture.h"

using namespace ui;
using namespace rendertest;

namespace {

// Four quadrants: red, green / blue, white; `side` pixels square.
std::shared_ptr<Image> quadrantImage(int side, double scale = 1) {
    // Pixels are stored row by row as alpha, red, green, blue. With a side of 20 the halves split
    // at 10, so x = 10, y = 0 is index 10 and green. The scale is pixels per point: 20 pixels at
    // scale 2 make a picture of 10 points.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool right = x >= side / 2, bottom = y >= side / 2;
            pixels[static_cast<std::size_t>(y * side + x)] =
                !bottom ? (right ? 0xff00ff00 : 0xffff0000) : (right ? 0xffffffff : 0xff0000ff);
        }
    return Image::fromPixels(side, side, std::move(pixels), scale);
}

}  // namespace

// The parameter is the number of pixels per point.
class ViewPainting : public RenderTest, public ::testing::WithParamInterface<double> {};

TEST_P(ViewPainting, NestedViewsLandAtTheirFramesAtEveryScale) {
    // In window coordinates red covers (10, 10) to (110, 60), blue (30, 20) to (60, 50) and green
    // (50, 30) to (80, 60). The point (55, 35) lies in both children.
    auto red = addView(Rect(10, 10, 100, 50), kRed);
    addView(Rect(20, 10, 30, 30), kBlue, red.get());
    addView(Rect(40, 20, 30, 30), kGreen, red.get());  // later sibling on top
    paint(GetParam());

    EXPECT_TRUE(colorNear(pixel(5, 5), kWhite));
    EXPECT_TRUE(colorNear(pixel(12, 12), kRed));
    EXPECT_TRUE(colorNear(pixel(35, 25), kBlue)) << "(20, 10) inside the red view";
    EXPECT_TRUE(colorNear(pixel(55, 35), kGreen)) << "overlap: the later subview wins";
    // The red view ends at (110, 60). This point and the next are 0.4 to either side of that
    // corner, so an edge off by one pixel fails even at scale 1.
    EXPECT_TRUE(colorNear(pixel(109.6, 59.6), kRed));
    EXPECT_TRUE(colorNear(pixel(110.4, 60.4), kWhite));
    EXPECT_EQ(cairo_image_surface_get_width(_surface.get()), static_cast<int>(std::ceil(375 * GetParam())));
}

INSTANTIATE_TEST_SUITE_P(Scales, ViewPainting, ::testing::Values(1.0, 2.0, 3.0));

TEST_F(RenderTest, HiddenAndTransparentViewsAndCollapsedTransformsPaintNothingButSpoilNothing) {
    addView(Rect(0, 0, 50, 50), kRed)->setHidden(true);
    addView(Rect(50, 0, 50, 50), kRed)->setAlpha(0);
    // A zero scale gives a matrix with no inverse. Cairo refuses such a matrix and the context
    // then stays in an error state, which would silently drop all later drawing.
    addView(Rect(100, 0, 50, 50), kRed)->setTransform(AffineTransform::scale(0, 1));
    // A quarter turn about the vertical axis shows the view edge-on, with a width of cos 90°,
    // practically zero.
    addView(Rect(150, 0, 50, 50), kRed)->layer().setTransform(Transform3D::rotation(std::numbers::pi / 2, 0, 1, 0));
    // The last view is the real test of the collapsed ones: it disappears if any of them leaves
    // the drawing context broken.
    addView(Rect(200, 0, 50, 50), kBlue);  // after the collapsed ones
    paint(2);
    for (double x : { 25.0, 75.0, 125.0, 175.0 })
        EXPECT_TRUE(colorNear(pixel(x, 25), kWhite)) << x;
    EXPECT_TRUE(colorNear(pixel(225, 25), kBlue));
}

TEST_F(RenderTest, AffineTransformsTurnAboutTheCentre) {
    auto bar = addView(Rect(100, 190, 100, 20), kRed);  // centre (150, 200)
    // Turning about the centre moves the bar to x 140..160, y 150..250. So (150, 240) becomes red,
    // and (190, 200), which the unturned bar covered, becomes white.
    bar->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    auto scaled = addView(Rect(250, 100, 40, 40), kBlue);  // centre (270, 120)
    // 40 by 40 becomes 80 by 20 around (270, 120), that is x 230..310, y 110..130. The point (270,
    // 106) lies inside the unscaled view but outside the scaled one.
    scaled->setTransform(AffineTransform::scale(2, 0.5));
    paint(2);
    EXPECT_TRUE(colorNear(pixel(150, 240), kRed)) << "now vertical";
    EXPECT_TRUE(colorNear(pixel(190, 200), kWhite));
    EXPECT_TRUE(colorNear(pixel(232, 120), kBlue));
    EXPECT_TRUE(colorNear(pixel(270, 106), kWhite));
}

// A turn about the vertical axis draws as a horizontal scale by cos θ, mirrored past 90°: a
// card at x 100..200, red on its left half and blue on its right.
TEST_F(RenderTest, TurnsAboutTheVerticalAxisNarrowAndThenMirror) {
    struct Sample {
        double x;
        Color color;
    };
    struct Case {
        double degrees;
        std::vector<Sample> samples;
    };
    // At 60° and 120° the width is 100 × 0.5, so the card spans 125..175 around x = 150. The
    // samples at 122 and 178 are just outside it, 130 and 170 just inside. Past 90° the two
    // colours change sides.
    const std::vector<Case> cases {
        { 0, { { 112.5, kRed }, { 187.5, kBlue } } },
        { 60, { { 112.5, kWhite }, { 122, kWhite }, { 130, kRed }, { 170, kBlue }, { 178, kWhite } } },
        { 120, { { 122, kWhite }, { 130, kBlue }, { 170, kRed }, { 178, kWhite } } },
        { 180, { { 112.5, kBlue }, { 187.5, kRed } } },
    };
    auto card = addView(Rect(100, 100, 100, 100), kRed);
    addView(Rect(50, 0, 50, 100), kBlue, card.get());
    for (const auto& c : cases) {
        // The angles are absolute: every case expects a turn from the flat card, not one added to
        // the case before.
        card->layer().setTransform(Transform3D::rotation(c.degrees * std::numbers::pi / 180, 0, 1, 0));
        paint(2);
        for (const auto& sample : c.samples)
            EXPECT_TRUE(colorNear(pixel(sample.x, 150), sample.color)) << c.degrees << "° at x " << sample.x;
    }
}

TEST_F(RenderTest, AlphaAppliesToASubtreeAsOneGroup) {
    auto group = addView(Rect(0, 0, 200, 200), Color::clearColor());
    addView(Rect(0, 0, 100, 100), kRed, group.get());
    addView(Rect(50, 50, 100, 100), kGreen, group.get());
    // Fading each child by itself would give (0.5, 0.75, 0.25) at (75, 75), since half green would
    // lie over half red. Drawing the subtree first and fading the result gives (0.5, 1, 0.5).
    group->setAlpha(0.5);
    paint(1);
    // Half green over white, with no red showing through the green.
    EXPECT_TRUE(colorNear(pixel(75, 75), Color { 0.5, 1, 0.5, 1 }));
    EXPECT_TRUE(colorNear(pixel(25, 25), Color { 1, 0.5, 0.5, 1 }));
}

TEST_F(RenderTest, ClipsToRoundedBoundsOnlyWhenAsked) {
    auto clipped = addView(Rect(20, 20, 100, 100), kBlue);
    clipped->setClipsToBounds(true);
    clipped->layer().setCornerRadius(30);
    // Covers (0, 0) to (200, 60) in the window, well past its parent's 20..120, so red outside the
    // parent would show a missing clip.
    addView(Rect(-20, -20, 200, 60), kRed, clipped.get());
    auto open = addView(Rect(200, 20, 100, 100), kBlue);
    addView(Rect(-20, -20, 60, 60), kRed, open.get());
    paint(2);
    EXPECT_TRUE(colorNear(pixel(15, 30), kWhite)) << "child cut at the edge";
    // The corner's circle has its centre at (50, 50) and radius 30. This point is about 39.6 away,
    // inside the square bounds but outside the rounding.
    EXPECT_TRUE(colorNear(pixel(22, 22), kWhite)) << "cut by the rounded corner";
    EXPECT_TRUE(colorNear(pixel(70, 30), kRed));
    EXPECT_TRUE(colorNear(pixel(70, 90), kBlue));
    EXPECT_TRUE(colorNear(pixel(185, 5), kRed)) << "no clipping without clipsToBounds";
}

TEST_F(RenderTest, CornerRadiusBorderShadowAndSublayers) {
    auto card = addView(Rect(50, 50, 100, 100), kWhite);
    card->layer().setCornerRadius(20);
    card->layer().setBorderWidth(4);
    card->layer().setBorderColor(kBlack);
    card->layer().setShadowOpacity(1);
    // Without blur the shadow has a hard edge, so it is exactly the card's shape moved to 60..160
    // and can be probed just inside and beyond.
    card->layer().setShadowRadius(0);
    card->layer().setShadowOffset(Size { 10, 10 });
    card->layer().setShadowColor(kBlue);
    auto badge = Layer::create();
    // Offset by the card's origin of 50, this lands at 90..110 in the window, around the probe at
    // (100, 100).
    badge->setFrame(Rect(40, 40, 20, 20));
    badge->setBackgroundColor(kRed);
    card->layer().addSublayer(badge);
    paint(2);
    EXPECT_TRUE(colorNear(pixel(100, 51), kBlack)) << "border inside the top edge";
    EXPECT_TRUE(colorNear(pixel(100, 60), kWhite));
    EXPECT_TRUE(colorNear(pixel(100, 100), kRed)) << "sublayer in the card's coordinates";
    EXPECT_TRUE(colorNear(pixel(155, 100), kBlue)) << "shadow offset to the right";
    // About 25.5 from the corner circle's centre at (70, 70), so outside its radius of 20, and
    // still short of the shadow, which begins at 60.
    EXPECT_TRUE(colorNear(pixel(52, 52), kWhite)) << "rounded corner, shadow starts lower right";
    EXPECT_TRUE(colorNear(pixel(100, 165), kWhite)) << "beyond shadow";
}

TEST_F(RenderTest, LayerContentsFollowTheGravity) {
    auto view = addView(Rect(0, 0, 100, 100), kWhite);
    view->layer().setContents(quadrantImage(20));
    // At scale 1 the picture is 20 points square and keeps that size, filling 80..100 both ways in
    // quadrants of 10. Its white quadrant matches the background, so the red and blue probes are
    // what fix its position.
    view->layer().setContentsGravity(ContentsGravity::BottomRight);
    paint(1);
    EXPECT_TRUE(colorNear(pixel(85, 85), kRed));
    EXPECT_TRUE(colorNear(pixel(95, 95), kWhite));
    EXPECT_TRUE(colorNear(pixel(85, 95), kBlue));
    EXPECT_TRUE(colorNear(pixel(50, 50), kWhite));
}

TEST_F(RenderTest, ImageViewsPlaceTheirPictureByContentMode) {
    auto fill = add(std::make_shared<ImageView>(Rect(0, 0, 100, 100)));
    fill->setImage(quadrantImage(20));
    auto fit = add(std::make_shared<ImageView>(Rect(150, 0, 100, 50)));
    fit->setImage(quadrantImage(20, 2));
    // The square picture shrinks to the height of 50 and is centred in the width of 100, so it
    // spans x 175..225.
    fit->setContentMode(ContentMode::ScaleAspectFit);
    auto centred = add(std::make_shared<ImageView>(Rect(0, 150, 100, 100)));
    centred->setImage(quadrantImage(20, 2));  // 10 points square
    // The view's centre is (50, 200), so the 10-point picture covers 45..55 by 195..205.
    centred->setContentMode(ContentMode::Center);
    paint(2);
    EXPECT_TRUE(colorNear(pixel(25, 25), kRed));
    EXPECT_TRUE(colorNear(pixel(75, 25), kGreen));
    EXPECT_TRUE(colorNear(pixel(25, 75), kBlue));
    EXPECT_TRUE(colorNear(pixel(160, 25), kWhite)) << "aspect fit leaves the sides";
    EXPECT_TRUE(colorNear(pixel(180, 10), kRed));
    EXPECT_TRUE(colorNear(pixel(220, 10), kGreen));
    EXPECT_TRUE(colorNear(pixel(47, 197), kRed));
    EXPECT_TRUE(colorNear(pixel(40, 197), kWhite));
}

TEST_F(RenderTest, AnImageViewShowsTheCurrentFrameOfItsAnimation) {
    auto solid = [](std::uint32_t argb) { return Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, argb)); };
    auto view = add(std::make_shared<ImageView>(Rect(0, 0, 50, 50)));
    view->setAnimationImages({ solid(0xffff0000), solid(0xff00ff00), solid(0xff0000ff) });
    // Three frames in 0.3 seconds last 0.1 each, which is the step below. The fourth paint comes a
    // full cycle later and expects red again.
    view->setAnimationDuration(0.3);
    view->startAnimating();
    for (const Color expected : { kRed, kGreen, kBlue, kRed }) {
        paint(1);
        EXPECT_TRUE(colorNear(pixel(25, 25), expected)) << expected;
        advance(0.1);
    }
}

TEST_F(RenderTest, AScrollViewShowsItsContentAtTheOffset) {
    auto scroll = add(std::make_shared<ScrollView>(Rect(0, 100, 375, 300)));
    scroll->setContentSize(Size { 375, 1000 });
    addView(Rect(0, 300, 375, 20), kRed, scroll.get());
    addView(Rect(0, 800, 375, 20), kBlue, scroll.get());  // far below: culled by nothing, clipped
    scroll->setClipsToBounds(true);
    // The red strip moves to 100 + 300 - 250 = 150 in the window. The blue one moves to 650, still
    // above the window's bottom at 667, so without the clip it would leave ink in the last probe.
    scroll->setContentOffset(Point { 0, 250 });
    paint(2);
    EXPECT_TRUE(colorNear(pixel(100, 160), kRed)) << "300 - 250 below the scroll view's top";
    EXPECT_TRUE(colorNear(pixel(100, 140), kWhite));
    EXPECT_FALSE(hasInk(Rect(0, 400, 375, 267)));
}

TEST_F(RenderTest, PicturesShownMuchSmallerAreResampledOnceWhileTheirImageLives) {
    auto& cache = render::Renderer::shared().resampledImages();
    auto thumb = add(std::make_shared<ImageView>(Rect(0, 0, 20, 20)));
    // The view is given the sole reference to the picture. A local variable holding it would keep
    // the image, and with it its cached copy, alive past the replacement below.
    thumb->setImage(quadrantImage(200));
    paint(2);
    EXPECT_TRUE(colorNear(pixel(5, 5), kRed));
    EXPECT_TRUE(colorNear(pixel(15, 5), kGreen));
    EXPECT_TRUE(colorNear(pixel(5, 15), kBlue));
    EXPECT_TRUE(colorNear(pixel(15, 15), kWhite));
    EXPECT_EQ(cache.size(), 1u);
    paint(2);
    EXPECT_EQ(cache.size(), 1u) << "drawn again from the same copy";
    thumb->setImage(quadrantImage(100));
    paint(2);
    EXPECT_EQ(cache.size(), 1u) << "the copy of the released image is gone";
    // At scale 1 the 20-point view needs 20 pixels where scale 2 needed 40, so the existing copy
    // does not fit.
    paint(1);
    EXPECT_EQ(cache.size(), 2u) << "another size is another copy";
}
