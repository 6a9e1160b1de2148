/*
 * Checks transforms, layer animations and layer geometry. A layer has a transform that was set and
 * a presentation transform that is shown; the animation tests start a change through a transaction
 * or addAnimation(), step the clock with advance() and compare the two. Angles are read back
 * through angleOf(), because turns are interpolated by angle. The remaining tests cover what a
 * view shares with its layer, the layer tree and the placing of contents.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/Image.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/View.h"
#include "tests/platform/ui/AnimationClock.h"

using namespace ui;

namespace {

// A transform without a rotation component gives NaN, which fails every numeric comparison, so a
// lost rotation can't pass as angle 0.
double angleOf(const Transform3D& t) { return t.rotationComponent().value_or(Transform3D::Rotation { NAN }).angle; }

const Transform3D halfTurnZ = Transform3D::rotation(M_PI, 0, 0, 1);

// The pull arrow's turn: a 0.18 s transaction on a sublayer.
void turnInTransaction(Layer& layer, const Transform3D& to) {
    // Both the duration and the write have to sit between begin and commit: the write is animated
    // because a transaction is open, as the same write outside one takes effect at once.
    Transaction::begin();
    Transaction::setAnimationDuration(0.18);
    layer.setTransform(to);
    Transaction::commit();
}

// The head photo's turn: a full turn about the vertical axis with a hold at half.
std::shared_ptr<KeyframeAnimation> headTurn(double duration, double repeats) {
    auto turn = std::make_shared<KeyframeAnimation>();
    // Four values make three equal stretches: turn to half, hold, turn on to full. With a duration
    // of 2 each lasts 2/3 of a second. The zero angle still names the vertical axis.
    turn->setValues({ Transform3D::rotation(0, 0, 1, 0), Transform3D::rotation(M_PI, 0, 1, 0),
                      Transform3D::rotation(M_PI, 0, 1, 0), Transform3D::rotation(2 * M_PI, 0, 1, 0) });
    // Each repeat adds to where the last one ended, so the angle grows past one turn instead of
    // jumping back to 0.
    turn->setCumulative(true);
    turn->setDuration(duration);
    turn->setRepeatCount(repeats);
    turn->setRemovedOnCompletion(true);
    return turn;
}

}  // namespace

class Layers : public AnimationClockTest {};

TEST(Transform3DValues, RotationConcatAndFlatProjection) {
    const Transform3D quarter = Transform3D::rotation(M_PI / 2, 0, 0, 1);
    const Point turned = quarter.apply({ 1, 0 });
    EXPECT_NEAR(turned.x, 0, 1e-12);
    EXPECT_NEAR(turned.y, 1, 1e-12);
    EXPECT_NEAR(angleOf(Transform3D::concat(quarter, quarter)), M_PI, 1e-12);
    // The first argument is applied first: (1, 1) is scaled to (2, 2), then moved to (12, 2). In
    // the other order it would end at (22, 2).
    const Transform3D moved = Transform3D::concat(Transform3D::scale(2, 2, 1), Transform3D::translation(10, 0, 0));
    EXPECT_EQ(moved.apply({ 1, 1 }), (Point { 12, 2 }));
    EXPECT_FALSE(moved.rotationComponent());
    // A turn about the vertical axis shows flat as a horizontal squeeze.
    EXPECT_NEAR(Transform3D::rotation(M_PI / 3, 0, 1, 0).affine().a, 0.5, 1e-12);
    EXPECT_TRUE(Transform3D::rotation(1, 0, 0, 0).isIdentity());
    // Between turns the angle moves, not the matrix (whose midpoint here would be zero).
    EXPECT_NEAR(angleOf(Transform3D::interpolate(Transform3D::identity(), halfTurnZ, 0.5)), M_PI / 2, 1e-12);
}

TEST_F(Layers, ATransactionAnimatesASublayersTransformFromWhatIsShown) {
    auto arrow = Layer::create();
    turnInTransaction(*arrow, halfTurnZ);
    // The set value changes at once, while the shown one starts from the old angle and catches up
    // over 0.18 seconds.
    EXPECT_EQ(arrow->transform(), halfTurnZ);
    EXPECT_NEAR(angleOf(arrow->presentationTransform()), 0, 1e-12);
    advance(0.09);
    // 0.09 of 0.18 seconds is half the time, but the curve decides how much of the turn that is,
    // so the expected angle goes through applyCurve().
    EXPECT_NEAR(angleOf(arrow->presentationTransform()), M_PI * applyCurve(AnimationCurve::LayerDefault, 0.5), 1e-9);
    EXPECT_NE(arrow->animationForKey("transform"), nullptr);
    // Turned back while turning: from the angle shown now.
    const double shown = angleOf(arrow->presentationTransform());
    turnInTransaction(*arrow, Transform3D::identity());
    EXPECT_NEAR(angleOf(arrow->presentationTransform()), shown, 1e-12);
    advance(0.18);
    EXPECT_TRUE(arrow->presentationTransform().isIdentity());
    EXPECT_EQ(arrow->animationForKey("transform"), nullptr);
}

TEST_F(Layers, ImmediateWritesKeepATurnHeadingThereAndEndOthers) {
    auto arrow = Layer::create();
    turnInTransaction(*arrow, halfTurnZ);
    advance(0.09);
    Transaction::begin();
    // With actions disabled a write starts no animation of its own. What happens to one already
    // running depends on the value: writing the target it is heading for leaves it alone, another
    // value ends it.
    Transaction::setDisableActions(true);
    arrow->setHidden(false);
    arrow->setTransform(halfTurnZ);
    Transaction::commit();
    EXPECT_GT(angleOf(arrow->presentationTransform()), 0.1) << "the same value does not cancel the turn";
    EXPECT_LT(angleOf(arrow->presentationTransform()), M_PI - 0.1);
    Transaction::begin();
    Transaction::setDisableActions(true);
    arrow->setTransform(Transform3D::identity());
    Transaction::commit();
    EXPECT_TRUE(arrow->presentationTransform().isIdentity());
    EXPECT_EQ(arrow->animationCount(), 0u);
}

TEST_F(Layers, NoTransactionOrAViewsOwnLayerChangesAtOnce) {
    auto sublayer = Layer::create();
    sublayer->setTransform(halfTurnZ);
    EXPECT_EQ(sublayer->presentationTransform(), halfTurnZ);
    auto view = View::create(Rect(0, 0, 10, 10));
    // A view's own layer doesn't animate on a plain write, even inside a transaction with a
    // duration; only the separate sublayers do.
    turnInTransaction(view->layer(), halfTurnZ);
    EXPECT_EQ(view->layer().presentationTransform(), halfTurnZ);
    EXPECT_EQ(view->layer().animationCount(), 0u);
}

TEST_F(Layers, KeyframeTurnHoldsAtHalfAndIsRemovedAtTheEnd) {
    auto photo = View::create(Rect(0, 0, 100, 100));
    photo->layer().addAnimation(headTurn(2.0, 1.0), "transform");
    struct Case {
        double at;
        double angle;
    };
    // Each stretch lasts 2/3: at 1/3 the first is half done, giving half of pi, and from 2/3 to
    // 4/3 the angle holds at pi. At 1.9 the last is (1.9 - 4/3) / (2/3) = 0.85 done, giving 1.85
    // pi. Angles above pi are not folded back.
    const Case cases[] = { { 0, 0 }, { 1.0 / 3, M_PI / 2 }, { 2.0 / 3, M_PI }, { 1.0, M_PI },
                           { 4.0 / 3, M_PI }, { 5.0 / 3, 1.5 * M_PI }, { 1.9, 1.85 * M_PI } };
    double elapsed = 0;
    for (const Case& c : cases) {
        advance(c.at - elapsed);
        elapsed = c.at;
        const Transform3D shown = photo->layer().presentationTransform();
        EXPECT_NEAR(angleOf(shown), c.angle, 1e-6) << "at " << c.at;
        EXPECT_NEAR(shown.rotationComponent()->y, 1, 1e-12);
    }
    advance(0.1);
    EXPECT_EQ(photo->layer().animationForKey("transform"), nullptr);
    // The animation never touched the layer's set transform, so once it is removed the identity
    // shows again.
    EXPECT_TRUE(photo->layer().presentationTransform().isIdentity());
}

TEST_F(Layers, CumulativeRepeatsKeepTurningAndForeverNeverEnds) {
    auto layer = Layer::create();
    layer->addAnimation(headTurn(2.0, 2.0), "transform");
    advance(2.5);
    // After one full pass of 2 seconds, 0.5 of the second pass is 0.75 of its first stretch: 2 pi
    // + 0.75 pi. Another 1.5 seconds reach 4.0, the end of both passes.
    EXPECT_NEAR(angleOf(layer->presentationTransform()), 2 * M_PI + 0.75 * M_PI, 1e-9);
    advance(1.5);
    EXPECT_EQ(layer->animationCount(), 0u);
    layer->addAnimation(headTurn(1.0, Animation::forever), "transform");
    advance(1000.25);
    EXPECT_NE(layer->animationForKey("transform"), nullptr);
    // With a pass of 1 second a stretch lasts 1/3, so the 0.25 left after 1000 turns is again 0.75
    // of the first stretch. The tolerance is wider because the angle is in the thousands.
    EXPECT_NEAR(angleOf(layer->presentationTransform()), 1000 * 2 * M_PI + 0.75 * M_PI, 1e-6);
}

TEST_F(Layers, AKeyReplacesItsAnimationWhileNoKeyKeepsEach) {
    auto layer = Layer::create();
    auto spin = std::make_shared<KeyframeAnimation>("transform.rotation.z");
    spin->setValues(std::vector<double> { 0, M_PI });
    spin->setDuration(1);
    layer->addAnimation(headTurn(2.0, 1.0), "transform");
    advance(0.5);
    layer->addAnimation(headTurn(2.0, 1.0), "transform");
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string> { "transform" }));
    EXPECT_NEAR(angleOf(layer->presentationTransform()), 0, 1e-12) << "the new turn starts over";
    // Without a key nothing is replaced, so even the same object added twice counts twice: one
    // keyed turn plus two spins make 3.
    layer->addAnimation(spin, std::nullopt);
    layer->addAnimation(spin, std::nullopt);
    EXPECT_EQ(layer->animationCount(), 3u);
    advance(0.5);
    // The newest running animation of the transform is what shows: half a turn about z.
    EXPECT_NEAR(angleOf(layer->presentationTransform()), M_PI / 2, 1e-9);
    EXPECT_NEAR(layer->presentationTransform().rotationComponent()->z, 1, 1e-12);
    layer->removeAllAnimations();
    EXPECT_EQ(layer->animationCount(), 0u);
}

TEST_F(Layers, RemovingAllAnimationsOfAViewsLayerStopsItsViewAnimations) {
    auto view = View::create(Rect(0, 0, 10, 10));
    View::animate(1.0, [&] { view->setAlpha(0); });
    // The alpha was already set to 0 inside the animate block, so dropping the animation shows
    // that end value immediately.
    view->layer().removeAllAnimations();
    EXPECT_EQ(view->presentationAlpha(), 0);
}

TEST(LayerProperties, AViewsLayerSharesTheViewsGeometryAndFlags) {
    auto view = View::create(Rect(10, 20, 30, 40));
    Layer& layer = view->layer();
    EXPECT_EQ(layer.view(), view);
    EXPECT_EQ(layer.frame(), Rect(10, 20, 30, 40));
    layer.setMasksToBounds(true);
    layer.setHidden(true);
    EXPECT_TRUE(view->clipsToBounds());
    EXPECT_TRUE(view->isHidden());
    layer.setCornerRadius(50);
    layer.setShadowOffset({ 2, 1 });
    layer.setShadowColor(Color::blackColor());
    layer.setShadowOpacity(0.8);
    EXPECT_EQ(view->layer().shadowOffset(), (Size { 2, 1 }));
    EXPECT_EQ(view->layer().shadowOpacity(), 0.8);
}

TEST(LayerProperties, SublayersHaveTheirOwnFrameAndOneSuperlayer) {
    auto header = View::create(Rect(0, 0, 320, 65));
    auto other = Layer::create();
    auto arrow = Layer::create();
    arrow->setFrame(Rect(25, 10, 30, 55));
    header->layer().addSublayer(arrow);
    // Adding a layer elsewhere first takes it out of its old superlayer, and its frame stays as it
    // was.
    other->addSublayer(arrow);
    EXPECT_EQ(arrow->superlayer(), other);
    EXPECT_TRUE(header->layer().sublayers().empty());
    EXPECT_EQ(arrow->frame(), Rect(25, 10, 30, 55));
    EXPECT_EQ(arrow->bounds(), Rect(0, 0, 30, 55));
    // The position is the centre of the frame: 25 + 30 / 2 = 40 and 10 + 55 / 2 = 37.5.
    EXPECT_EQ(arrow->position(), (Point { 40, 37.5 }));
    arrow->removeFromSuperlayer();
    EXPECT_EQ(arrow->superlayer(), nullptr);
    EXPECT_TRUE(other->sublayers().empty());
}

TEST(LayerProperties, ContentsArePlacedByGravityAndScale) {
    auto arrow = Layer::create();
    arrow->setFrame(Rect(25, 10, 30, 55));
    EXPECT_EQ(arrow->contentsRect(), Rect());
    arrow->setContents(Image::fromPixels(40, 40, std::vector<std::uint32_t>(1600, 0xff0000ff)));
    struct Case {
        ContentsGravity gravity;
        double scale;
        Rect expected;
    };
    // The 40 x 40 pixels count as 20 x 20 at scale 2. Fitting the 30 x 55 layer gives 30 x 30 at y
    // = (55 - 30) / 2 = 12.5; filling gives 55 x 55 at x = (30 - 55) / 2 = -12.5. Scale matters
    // only to the modes that don't stretch: centred at scale 1 the contents are 40 wide and start
    // at -5.
    const Case cases[] = {
        { ContentsGravity::Resize, 2, Rect(0, 0, 30, 55) },
        { ContentsGravity::ResizeAspect, 2, Rect(0, 12.5, 30, 30) },
        { ContentsGravity::ResizeAspectFill, 2, Rect(-12.5, 0, 55, 55) },
        { ContentsGravity::Center, 2, Rect(5, 17.5, 20, 20) },
        { ContentsGravity::Center, 1, Rect(-5, 7.5, 40, 40) },
        { ContentsGravity::BottomRight, 2, Rect(10, 35, 20, 20) },
    };
    for (const Case& c : cases) {
        arrow->setContentsGravity(c.gravity);
        arrow->setContentsScale(c.scale);
        EXPECT_EQ(arrow->contentsRect(), c.expected) << static_cast<int>(c.gravity) << " @" << c.scale;
    }
}
