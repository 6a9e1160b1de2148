/*
 * Renders a window at chosen moments of an animation and samples single pixels to see what was
 * painted. The tests change the view tree, move the clock with advance() and call paint() before
 * pixel(), which reads the latest picture and not the live views. The last two cover the PNG
 * writer and the requests that must give no picture.
 */
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Transition.h"
#include "tests/platform/render/RenderFixture.h"

using namespace ui;
using namespace rendertest;

namespace {

// Direction and linear timing are fixed for every type, and the sample points below count on both:
// half the duration means half the distance, coming from the right.
std::shared_ptr<Transition> transition(Transition::Type type, double duration) {
    auto made = std::make_shared<Transition>();
    made->setType(type);
    made->setSubtype(Transition::Subtype::FromRight);
    made->setDuration(duration);
    return made;  // linear timing
}

}  // namespace

TEST_F(RenderTest, AnAnimationHalfWayPaintsThePresentationValues) {
    auto box = addView(Rect(0, 100, 50, 50), kRed);  // centre x 25
    View::animate(1, 0, AnimationOptionCurveLinear, [&] {
        box->setCenter(Point { 225, 125 });
        box->setBackgroundColor(kBlue);
    });
    advance(0.5);
    paint(2);
    // The centre moves from x 25 to 225, so at half time it is at 125 and the box spans 100 to
    // 150; 95 lies just outside it.
    EXPECT_TRUE(colorNear(pixel(125, 125), Color { 0.5, 0, 0.5, 1 })) << "half way, half blue";
    EXPECT_TRUE(colorNear(pixel(95, 125), kWhite));
    EXPECT_TRUE(colorNear(pixel(225, 125), kWhite)) << "not yet at the model position";
    advance(0.6);
    paint(2);
    EXPECT_TRUE(colorNear(pixel(225, 125), kBlue));
}

// A push from the right half way through: the captured old page slid half out to the left,
// the new page half in from the right.
TEST_F(RenderTest, APushInFlightPaintsTheOldPictureAndTheNewTreeSliding) {
    auto oldPage = addView(window().bounds(), kRed);
    // The old page is still in the window when the transition is added, so there is something to
    // capture; with the removal first, only the bare window would slide out.
    window().layer().addAnimation(transition(Transition::Type::Push, 1), std::nullopt);
    oldPage->removeFromSuperview();
    addView(window().bounds(), kBlue);
    advance(0.5);
    paint(2);
    // The window is 375 wide, so the seam stands at 187.5: 185 still shows the old page and 190
    // the new one.
    EXPECT_TRUE(colorNear(pixel(90, 300), kRed));
    EXPECT_TRUE(colorNear(pixel(185, 300), kRed));
    EXPECT_TRUE(colorNear(pixel(190, 300), kBlue));
    EXPECT_TRUE(colorNear(pixel(370, 300), kBlue));
    advance(0.5);
    paint(2);
    EXPECT_TRUE(colorNear(pixel(90, 300), kBlue)) << "over: only the new tree";
}

// Half way through, with a green stripe along the left edge of each page: a move-in brings
// the new page over the old one standing still, a reveal slides the old page off the new one
// standing still, a fade mixes the two.
TEST_F(RenderTest, OtherTransitionsComposeTheTwoPicturesByType) {
    struct Sample {
        double x;
        Color color;
    };
    struct Case {
        Transition::Type type;
        std::vector<Sample> samples;
    };
    const Color halfway { 0.5, 0, 0.5, 1 };
    // In the move-in, the new page starts at 187.5 and its stripe ends at 207.5, so 197 is green.
    // In the reveal, the old stripe has left the window and 197 is plain new page. In the fade
    // both stripes lie at 0 to 20 and mix to the same green.
    const std::vector<Case> cases {
        { Transition::Type::MoveIn, { { 10, kGreen }, { 90, kRed }, { 197, kGreen }, { 280, kBlue } } },
        { Transition::Type::Reveal, { { 10, kRed }, { 90, kRed }, { 197, kBlue }, { 280, kBlue } } },
        { Transition::Type::Fade, { { 10, kGreen }, { 90, halfway }, { 280, halfway } } },
    };
    auto page = [&](Color color) {
        auto view = addView(window().bounds(), color);
        addView(Rect(0, 0, 20, 667), kGreen, view.get());
        return view;
    };
    for (const Case& c : cases) {
        // Walks a copy of the list, as each removal changes the original.
        for (auto& view : std::vector(window().subviews()))
            view->removeFromSuperview();
        auto oldPage = page(kRed);
        window().layer().addAnimation(transition(c.type, 1), std::nullopt);
        oldPage->removeFromSuperview();
        page(kBlue);
        advance(0.5);
        paint(1);
        for (const auto& sample : c.samples)
            EXPECT_TRUE(colorNear(pixel(sample.x, 300), sample.color, 0.04))
                << "type " << static_cast<int>(c.type) << " at x " << sample.x;
        // Takes the transition to 1.5 s, past its end, so the next type starts from a settled
        // window.
        advance(1);
    }
}

TEST_F(RenderTest, APngIsWrittenAndDecodes) {
    addView(Rect(10, 20, 30, 40), kRed);
    const auto file = app().dataFolder() / "screen.png";
    ASSERT_TRUE(render::renderToPng(window(), 2, file));
    auto image = Image::fromFile(file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 750);
    EXPECT_EQ(image->pixelHeight(), 1334);
    // At scale 2 the view covers pixels 20 to 80 across and 40 to 120 down, so (50, 80) is its
    // centre and x 100 is outside.
    EXPECT_EQ(image->pixelAt(50, 80), 0xffff0000u);
    EXPECT_EQ(image->pixelAt(100, 80), 0xffffffffu);
}

TEST_F(RenderTest, NoPictureForAnUnusableScaleSizeOrPath) {
    // NaN needs its own check, since a test such as scale <= 0 is false for it; 1e6 would ask for
    // 375 million pixels across.
    for (double scale : { 0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e6 })
        EXPECT_FALSE(render::renderToSurface(window(), scale)) << scale;
    auto empty = View::create(Rect(0, 0, 0, 10));
    EXPECT_FALSE(render::renderToSurface(*empty, 2));
    EXPECT_FALSE(render::renderToPng(window(), 1, app().dataFolder() / "missing" / "folder" / "x.png"));
}
