/*
 * Tests a gallery that shows three pictures in an endless loop: which picture, dot and caption
 * appear after paging, how far it zooms and how it closes. The fixture presents a gallery from a
 * plain root controller and returns it with its view loaded. Paging is mostly simulated: a helper
 * places the outer scroll view and calls the delegate method for the end of deceleration, upon
 * which the gallery updates its index and views. Inputs have to be set before the view loads,
 * because later changes have no effect. Real touches are driven only for the swipe, the pinch and
 * the close button.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "news/gallery/VTScrollViewController.h"
#include "platform/render/Headless.h"
#include "platform/ui/Image.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"
#include "tests/support/TouchDriver.h"

namespace {

using news::VTScrollViewController;

// Expected frames and touch points are computed from this size, so it must agree with the size of
// the test window.
constexpr double W = 375;
constexpr double H = 667;

// ScrollView hides View::frame() behind a private method of the same name.
ui::Rect frameOf(const ui::View& view) { return view.frame(); }

// The tests compare address texts rather than pixels, and the placeholder checks count on no
// picture having been loaded from here.
std::string picture(int i) { return "http://127.0.0.1:9/big" + std::to_string(i) + ".jpg"; }

// Split at the bars, parts 1, 3 and 5 are pictures 0, 1 and 2, the ones the tests expect on
// screen. Parts 0, 2 and 4 are the t addresses, which no test expects to see shown.
const std::string kLink = "http://127.0.0.1:9/t0.jpg|" + picture(0) + "|http://127.0.0.1:9/t1.jpg|" + picture(1) +
                          "|http://127.0.0.1:9/t2.jpg|" + picture(2);
const std::string kCaptions = "第一张|第二张|第三张";

class GalleryTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        // The override replaces the base version, so it has to be called by hand, and before app()
        // is used.
        AppTest::SetUp();
        root = std::make_shared<ui::ViewController>();
        app().setRoot(root);
    }

    std::shared_ptr<VTScrollViewController> open(const std::string& link = kLink, const std::string& captions = kCaptions) {
        // All three inputs are set before the presentation, because the gallery reads them when
        // its view loads and not again afterwards.
        auto gallery = std::make_shared<VTScrollViewController>();
        gallery->setShow_title("图集");
        gallery->setShow_link(link);
        gallery->setShow_subtitle(captions);
        root->presentViewController(gallery, false);
        runUntilIdle();
        return gallery;
    }

    // The outer view comes to rest at x and reports the end of its deceleration.
    static void pageEndAt(VTScrollViewController& gallery, double x) {
        // The move is not animated, so the offset is already exact when the delegate method reads
        // it. Moving the view from code ends no deceleration, which is why the callback is called
        // directly.
        gallery.scrollView()->setContentOffset(ui::Point(x, 0), false);
        gallery.scrollViewDidEndDecelerating(*gallery.scrollView());
    }

    std::shared_ptr<ui::ViewController> root;
};

// The order of the subviews is also their stacking order: dots, caption and button come after the
// scroll view and so lie on top of it. The remaining checks fix the geometry, tags and colours, so
// a change to the layout has to be repeated here.
TEST_F(GalleryTest, BuildsTheViewTreeItsOwnWay) {
    auto gallery = open();
    const auto& subviews = gallery->view()->subviews();
    ASSERT_EQ(subviews.size(), 4u);
    EXPECT_EQ(subviews[0], gallery->scrollView());
    EXPECT_EQ(subviews[1], gallery->pageControl());
    EXPECT_EQ(subviews[2], gallery->label());
    EXPECT_EQ(subviews[3], gallery->backbtn());

    auto& outer = *gallery->scrollView();
    EXPECT_EQ(frameOf(outer), ui::Rect(0, 0, W, H));
    EXPECT_EQ(outer.contentSize(), ui::Size(3 * W, H));
    EXPECT_TRUE(outer.isPagingEnabled());
    EXPECT_FALSE(outer.showsHorizontalScrollIndicator());
    EXPECT_EQ(outer.backgroundColor(), ui::Color::rgb(0, 0, 0));
    EXPECT_EQ(outer.tag(), 0);

    const std::vector<std::shared_ptr<ui::ScrollView>> zooms = { gallery->scv_left(), gallery->scv_center(), gallery->scv_right() };
    const std::vector<std::shared_ptr<ui::ImageView>> images = { gallery->leftImageView(), gallery->centerImageView(), gallery->rightImageView() };
    // The three zoom views stand side by side at x = 0, 375 and 750, which fills the content width
    // of 3 * 375 = 1125. Tags run on from the outer view's 0: zoom views have 1 to 3 and their
    // image views 4 to 6.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frameOf(*zooms[i]), ui::Rect(i * W, 0, W, H));
        EXPECT_EQ(zooms[i]->tag(), i + 1);
        EXPECT_FALSE(zooms[i]->isScrollEnabled());
        EXPECT_EQ(zooms[i]->minimumZoomScale(), 0.5);
        EXPECT_EQ(zooms[i]->maximumZoomScale(), 2.0);
        EXPECT_EQ(zooms[i]->isMultipleTouchEnabled(), i == 0);
        EXPECT_EQ(images[i]->superview(), zooms[i]);
        EXPECT_EQ(images[i]->tag(), i + 4);
        EXPECT_EQ(images[i]->contentMode(), ui::ContentMode::ScaleAspectFit);
        EXPECT_EQ(gallery->viewForZoomingInScrollView(*zooms[i]), images[i]);
    }
    // The outer view has the same delegate method, and a null answer there is what keeps a pinch
    // from zooming the whole strip.
    EXPECT_EQ(gallery->viewForZoomingInScrollView(outer), nullptr);

    auto& dots = *gallery->pageControl();
    EXPECT_EQ(dots.numberOfPages(), 3);
    // The centre lies at (187.5, 602), 15 points above the top edge of the close button at y =
    // 617.
    EXPECT_EQ(dots.center(), ui::Point(W * 0.5, H - 65));
    EXPECT_EQ(dots.bounds().size, ui::PageControl::sizeForNumberOfPages(3));
    EXPECT_EQ(dots.pageIndicatorTintColor(), ui::Color::rgb(193, 219, 249));
    EXPECT_EQ(dots.currentPageIndicatorTintColor(), ui::Color::rgb(0, 150, 255));

    EXPECT_EQ(gallery->label()->numberOfLines(), 0);
    EXPECT_EQ(gallery->label()->backgroundColor(), ui::Color::white(1, 0.15));
    EXPECT_EQ(gallery->label()->textColor(), ui::Color::white(1));

    auto& close = *gallery->backbtn();
    EXPECT_EQ(close.frame(), ui::Rect(10, H - 50, W - 20, 50));
    EXPECT_EQ(close.titleForState(ui::ControlStateNormal), std::optional<std::string>("返 回"));
    EXPECT_EQ(close.backgroundColor(), ui::Color::white(1, 0.3));
}

// After a sequence of page ends: the index, the pictures of the three views, the dot and
// the caption.
struct PageEnds {
    // Becomes part of the test name, so it must be unique and hold only letters, digits or
    // underscores, as gtest demands.
    const char* name;
    // 0 stands for the left view, 1 for the centre and 2 for the right one.
    std::vector<double> offsets;  // in screen widths
    int index;
};

// GalleryTest is a plain fixture, so the parameter interface has to be mixed in for TEST_P to
// work.
class PageEndTable : public GalleryTest, public ::testing::WithParamInterface<PageEnds> {};

// The index starts at 1 with the outer view at offset 0. A first end at page 1 therefore keeps
// index 1, while a first end at page 0 steps back to 0. For { 1, 2, 2 } the index goes 1, 2 and
// then wraps to 0; for { 0, 0 } it goes 0 and then wraps to 2.
TEST_P(PageEndTable, CentreDotAndCaptionFollowTheIndex) {
    auto gallery = open();
    for (double pages : GetParam().offsets) {
        pageEndAt(*gallery, pages * W);
        // The return to the centre is checked after each step, since the next offset only means
        // back or forward when it is measured from there.
        EXPECT_EQ(gallery->scrollView()->contentOffset(), ui::Point(W, 0)) << "re-centred";
    }
    const int i = GetParam().index;
    const char* captions[] = { "第一张", "第二张", "第三张" };
    EXPECT_EQ(gallery->currentImageIndex(), i);
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->centerImageView()), picture(i));
    // Adding 2 modulo 3 is one step back without a negative number: for index 0 the left view
    // holds picture 2 and the right view picture 1.
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->leftImageView()), picture((i + 2) % 3));
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->rightImageView()), picture((i + 1) % 3));
    EXPECT_EQ(gallery->pageControl()->currentPage(), i);
    EXPECT_EQ(gallery->label()->text(), std::optional<std::string>(captions[i]));
    // The value is the same whether the sequence began at page 0 or at page 1.
    EXPECT_EQ(gallery->first_pan(), 1);
}

INSTANTIATE_TEST_SUITE_P(Gallery, PageEndTable,
                         ::testing::Values(PageEnds { "forwardToTheSecond", { 1 }, 1 },
                                           PageEnds { "forwardTwice", { 1, 2 }, 2 },
                                           PageEnds { "forwardWrapsToTheFirst", { 1, 2, 2 }, 0 },
                                           PageEnds { "backAtTheStart", { 0 }, 0 },
                                           PageEnds { "backWrapsToTheLast", { 0, 0 }, 2 },
                                           PageEnds { "forwardThenBack", { 1, 2, 0 }, 1 }),
                         [](const auto& info) { return std::string(info.param.name); });

// Before any paging, the visible view is the left one at offset 0, so dot and caption belong to
// picture 0 although the index already names the centre view's picture 1. The first page end
// depends on this starting state.
TEST_F(GalleryTest, StartShowsPictureZeroOnTheLeftWhileTheIndexIsOne) {
    auto gallery = open();
    EXPECT_EQ(gallery->scrollView()->contentOffset(), ui::Point(0, 0));
    EXPECT_EQ(gallery->currentImageIndex(), 1);
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->leftImageView()), picture(0));
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->centerImageView()), picture(1));
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->rightImageView()), picture(2));
    EXPECT_EQ(gallery->pageControl()->currentPage(), 0);
    EXPECT_EQ(gallery->label()->text(), std::optional<std::string>("第一张"));
    auto placeholder = gallery->centerImageView()->image();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->name(), std::optional<std::string>("na_mini.fw.png"));
}

// The three views get different scales, none of them 1, so a reset that missed one of them would
// show up.
TEST_F(GalleryTest, APageEndResetsEveryZoom) {
    auto gallery = open();
    gallery->scv_center()->setZoomScale(2.0);
    gallery->scv_left()->setZoomScale(0.5);
    gallery->scv_right()->setZoomScale(1.5);
    pageEndAt(*gallery, W);
    EXPECT_EQ(gallery->scv_left()->zoomScale(), 1.0);
    EXPECT_EQ(gallery->scv_center()->zoomScale(), 1.0);
    EXPECT_EQ(gallery->scv_right()->zoomScale(), 1.0);
}

TEST_F(GalleryTest, ARealSwipeMovesOnePictureForward) {
    auto gallery = open();
    pageEndAt(*gallery, W);  // rest on the centre view, showing picture 1
    testsupport::TouchDriver touches(window());
    // The finger travels 240 points to the left, which brings in the view on the right and raises
    // the index from 1 to 2.
    touches.flick(ui::Point(300, 300), ui::Point(60, 300));
    // Leaves time for the deceleration to finish, because the index only changes at its end.
    advance(3);
    EXPECT_EQ(gallery->currentImageIndex(), 2);
    EXPECT_EQ(gallery->scrollView()->contentOffset(), ui::Point(W, 0));
    EXPECT_EQ(gallery->pageControl()->currentPage(), 2);
    EXPECT_EQ(gallery->label()->text(), std::optional<std::string>("第三张"));
}

// Without any paging the left view is the one under the fingers. The first pinch spreads them
// tenfold, from 40 to 400, and is held at 2.0. The second shrinks them to a thirtieth, which would
// give about 0.07 from there, and is held at 0.5.
TEST_F(GalleryTest, PinchingStopsAtHalfAndDoubleSize) {
    auto gallery = open();
    testsupport::TouchDriver touches(window());
    touches.pinch(ui::Point(W / 2, H / 2), 40, 400);
    advance(1);
    EXPECT_DOUBLE_EQ(gallery->scv_left()->zoomScale(), 2.0);
    touches.pinch(ui::Point(W / 2, H / 2), 300, 10);
    advance(1);
    EXPECT_DOUBLE_EQ(gallery->scv_left()->zoomScale(), 0.5);
    EXPECT_DOUBLE_EQ(gallery->scrollView()->zoomScale(), 1.0) << "the outer view never zooms";
}

TEST_F(GalleryTest, PaintsPicturesDotsCaptionAndButton) {
    auto gallery = open(kLink, "春日校园的樱花大道，游人如织|第二张|第三张");
    const auto path = std::filesystem::temp_directory_path() / "marlune-gallery.png";
    // Only the success of the painting is checked; the picture stays in the temporary folder and
    // is overwritten by the next run.
    EXPECT_TRUE(render::renderToPng(window(), 1, path));
}

TEST_F(GalleryTest, CaptionLabelGrowsDownwardWithItsText) {
    // Parentheses matter here: they give 400 letters, whereas braces would give a string of two
    // characters.
    const std::string longCaption(400, 'x');
    auto gallery = open(kLink, "short|" + longCaption + "|");
    const auto font = gallery->label()->font();
    // The width is fixed at 355 points and the height is the measured text height, so the label
    // grows downward from y = 30.
    EXPECT_EQ(gallery->label()->frame(), ui::Rect(10, 30, W - 20, ui::measureText("short", font, W - 20)));
    pageEndAt(*gallery, W);
    const double tall = gallery->label()->frame().size.height;
    EXPECT_GT(tall, 3 * ui::measureText("short", font, W - 20));
    EXPECT_EQ(gallery->label()->frame().origin, ui::Point(10, 30));
    // The bar at the end of the captions leaves an empty third part, so the label has to shrink
    // again to the height of an empty text.
    pageEndAt(*gallery, 2 * W);
    EXPECT_EQ(gallery->label()->text(), std::optional<std::string>(""));
    EXPECT_EQ(gallery->label()->frame().size.height, ui::measureText("", font, W - 20));
}

TEST_F(GalleryTest, ShortListsLeaveTheMissingPartsEmpty) {
    // This list has parts 0 to 2 only, so picture 0 is found in part 1, while parts 3 and 5 are
    // missing and count as empty addresses.
    auto gallery = open("t0|" + picture(0) + "|t1", "only");
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->leftImageView()), picture(0));
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->centerImageView()), "");
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->rightImageView()), "");
    EXPECT_EQ(gallery->centerImageView()->image()->name(), std::optional<std::string>("na_mini.fw.png"));
    // The index runs 1, 2, 0 and then back to 2, a position for which there is neither a picture
    // nor a caption.
    for (double pages : { 1.0, 2.0, 2.0, 0.0 })
        pageEndAt(*gallery, pages * W);
    EXPECT_EQ(gallery->currentImageIndex(), 2);
    EXPECT_EQ(gallery->label()->text(), std::optional<std::string>(""));

    auto empty = std::make_shared<VTScrollViewController>();
    // Asking for the view loads it, which has to work with no link, title or captions set.
    empty->view();  // no inputs at all
    EXPECT_EQ(empty->label()->text(), std::optional<std::string>(""));
}

TEST_F(GalleryTest, LongListsReadOnlyTheNamedParts) {
    // The extra parts would make a fourth picture and caption by the same pattern. Two steps back
    // lead from index 1 to 0 and then to 2; if the extra entries counted, the second step would
    // end at 3 instead.
    auto gallery = open(kLink + "|extra|" + picture(9), kCaptions + "|第四张");
    pageEndAt(*gallery, 0);
    pageEndAt(*gallery, 0);
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->centerImageView()), picture(2));
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->rightImageView()), picture(0));
    EXPECT_EQ(gallery->label()->text(), std::optional<std::string>("第三张"));
}

TEST_F(GalleryTest, InputsSetAfterLoadingChangeNothing) {
    auto gallery = open();
    // If the new link were read, the centre view would show part 3, "d", and the caption would be
    // "y".
    gallery->setShow_link("a|b|c|d|e|f");
    gallery->setShow_subtitle("x|y|z");
    pageEndAt(*gallery, W);
    EXPECT_EQ(gallery->imageAddressShownBy(*gallery->centerImageView()), picture(1));
    EXPECT_EQ(gallery->label()->text(), std::optional<std::string>("第二张"));
}

TEST_F(GalleryTest, CloseButtonPushesFromTheLeftAndDismisses) {
    auto gallery = open();
    ASSERT_EQ(root->presentedViewController(), gallery);
    testsupport::TouchDriver touches(window());
    // The point (187.5, 642) is the middle of the button, whose frame is 50 points high and starts
    // at y = 617.
    touches.tap(ui::Point(W / 2, H - 25));
    // The animation sits on the window's layer and is looked up before the loop runs on, while the
    // closing is still in progress.
    auto animation = window().layer().animationForKey("transition");
    ASSERT_NE(animation, nullptr);
    auto transition = std::dynamic_pointer_cast<ui::Transition>(animation);
    ASSERT_NE(transition, nullptr);
    EXPECT_DOUBLE_EQ(transition->duration(), 0.3);
    EXPECT_EQ(transition->type(), ui::Transition::Type::Push);
    EXPECT_EQ(transition->subtype(), ui::Transition::Subtype::FromLeft);
    EXPECT_EQ(transition->timingFunction(), ui::AnimationCurve::EaseInOut);
    runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(gallery->view()->window(), nullptr);
}

}  // namespace
