/*
 * Checks how pictures are decoded, found by name and shown in an image view. Test pictures are
 * made in memory: encoded() yields real PNG or JPEG bytes for the decoder and the bundle lookup,
 * while picture() yields small images told apart by pointer alone. The bundle tests write such
 * bytes to a temporary folder that serves as the main bundle path until teardown. The animation
 * tests step time with advance(), which takes the seconds since the previous step, not an absolute
 * time.
 */
#include <gtest/gtest.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/ui/AnimationClock.h"

using namespace ui;

namespace {

// A w x h picture of one RGBA colour, encoded in the given format ("png", "jpeg").
std::string encoded(int w, int h, guint32 rgba, const char* format) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
    gdk_pixbuf_fill(pixbuf, rgba);
    // JPEG has no alpha channel, so the picture is first blended onto an opaque pixbuf of the same
    // size. Both checker colours are 0, so the backdrop is plain black. For other formats flat
    // stays null and the original is saved.
    GdkPixbuf* flat = std::string(format) == "jpeg" ? gdk_pixbuf_composite_color_simple(pixbuf, w, h, GDK_INTERP_NEAREST, 255, 8, 0, 0) : nullptr;
    gchar* buffer = nullptr;
    gsize size = 0;
    gdk_pixbuf_save_to_buffer(flat ? flat : pixbuf, &buffer, &size, format, nullptr, nullptr);
    // Encoded bytes can contain zeros, so the length is passed explicitly. The string takes its
    // own copy, after which the buffer has to be released with g_free.
    std::string bytes(buffer, size);
    g_free(buffer);
    if (flat)
        g_object_unref(flat);
    g_object_unref(pixbuf);
    return bytes;
}

// A distinct picture for frame tests.
std::shared_ptr<Image> picture() { return Image::fromPixels(2, 2, std::vector<std::uint32_t>(4, 0xff000000)); }

}  // namespace

TEST(Images, DecodesToPremultipliedPixelsAndRefusesWhatItCannotRead) {
    // Red 0xff at alpha 0x80 is stored as 255 * 128 / 255 = 128, so the RGBA input 0xff000080
    // reads back as 0x80800000, with alpha in the top byte. Three pixels of 4 bytes give the
    // stride of 12.
    auto png = Image::fromData(encoded(3, 2, 0xff000080, "png"));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->pixelWidth(), 3);
    EXPECT_EQ(png->size(), (Size { 3, 2 }));
    EXPECT_EQ(png->stride(), 12);
    EXPECT_EQ(png->pixelAt(2, 1), 0x80800000u) << "half-transparent red, premultiplied";
    // Size is pixels divided by scale: 16 x 8 at scale 2 gives 8 x 4. JPEG is lossy, so only the
    // opaque alpha byte is compared, not the exact green.
    auto jpeg = Image::fromData(encoded(16, 8, 0x00ff00ff, "jpeg"), 2);
    ASSERT_NE(jpeg, nullptr);
    EXPECT_EQ(jpeg->size(), (Size { 8, 4 }));
    EXPECT_EQ(jpeg->scale(), 2);
    EXPECT_EQ(jpeg->pixelAt(0, 0) >> 24, 0xffu);

    const std::string whole = encoded(8, 8, 0xffffffff, "png");
    EXPECT_EQ(Image::fromData(""), nullptr);
    EXPECT_EQ(Image::fromData("<html>not found</html>"), nullptr);
    EXPECT_EQ(Image::fromData(whole.substr(0, whole.size() / 2)), nullptr);
    // The picture has 8 * 8 = 64 pixels and the cap is inclusive: 63 refuses it, 64 accepts it.
    EXPECT_EQ(Image::fromData(whole, 1, 63), nullptr) << "above the pixel cap";
    EXPECT_NE(Image::fromData(whole, 1, 64), nullptr);
    EXPECT_EQ(Image::fromPixels(2, 2, { 1, 2, 3 }), nullptr);
}

class BundleImages : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder. The images directory must exist before write() is called, since an ofstream
        // creates no directories.
        folder = std::filesystem::temp_directory_path() / ("marlune-images-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "images");
        write("lone@2x.png", encoded(40, 20, 0xffffffff, "png"));
        write("pair.png", encoded(10, 10, 0xffffffff, "png"));
        write("pair@2x.png", encoded(20, 20, 0xffffffff, "png"));
        write("head1.jpg", encoded(100, 100, 0x808080ff, "jpeg"));
        write("broken.png", "not a picture");
        fnd::Bundle::setMainPath(folder);
    }
    void TearDown() override {
        // The bundle path is static state that would outlast this test, so it is reset before the
        // folder it points to is deleted.
        fnd::Bundle::setMainPath(std::nullopt);
        std::filesystem::remove_all(folder);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / "images" / name, std::ios::binary) << bytes;
    }

    std::filesystem::path folder;
};

TEST_F(BundleImages, ImageNamedReadsTheScaleFromTheFileAndCachesByFile) {
    auto lone = Image::imageNamed("lone");
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->scale(), 2);
    EXPECT_EQ(lone->size(), (Size { 20, 10 }));
    EXPECT_EQ(lone->name(), "lone");
    // Comparing shared pointers compares addresses, so the second lookup must return the same
    // object, not an equal copy.
    EXPECT_EQ(Image::imageNamed("lone"), lone);
    auto pair = Image::imageNamed("pair.png");
    ASSERT_NE(pair, nullptr);
    // Both files measure 10 x 10 after scaling (10 / 1 and 20 / 2), so only the scale tells which
    // one was picked for the screen.
    EXPECT_EQ(pair->size(), (Size { 10, 10 }));
    EXPECT_EQ(pair->scale(), fnd::Settings::current().screenScale() >= 2 ? 2 : 1);
    EXPECT_NE(Image::imageNamed("head1.jpg"), nullptr);
    EXPECT_EQ(Image::imageNamed("missing.png"), nullptr);
    EXPECT_EQ(Image::imageNamed("broken.png"), nullptr);
    EXPECT_EQ(Image::imageNamed(""), nullptr);
}

class ImageViews : public AnimationClockTest {};

TEST_F(ImageViews, TakeTheImagesSizeAndNoTouchesByDefault) {
    auto image = Image::fromPixels(20, 10, std::vector<std::uint32_t>(200), 2);
    auto view = View::create<ImageView>(image);
    EXPECT_EQ(view->frame(), Rect(0, 0, 10, 5));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->className(), "UIImageView");
    EXPECT_EQ(View::create<ImageView>(nullptr)->frame(), Rect());
}

TEST_F(ImageViews, ContentModesPlaceTheImage) {
    auto view = View::create<ImageView>(Rect(0, 0, 100, 50));
    EXPECT_EQ(view->imageRect(), Rect());
    view->setImage(Image::fromPixels(40, 40, std::vector<std::uint32_t>(1600)));
    struct Case {
        ContentMode mode;
        Rect expected;
    };
    // The 40 x 40 image sits in a 100 x 50 view. Fitting scales by min(2.5, 1.25) to 50 x 50,
    // centred at x = (100 - 50) / 2 = 25. Filling scales by 2.5 to 100 x 100, so y = (50 - 100) /
    // 2 = -25 and the image overhangs the view.
    const Case cases[] = {
        { ContentMode::ScaleToFill, Rect(0, 0, 100, 50) },   { ContentMode::ScaleAspectFit, Rect(25, 0, 50, 50) },
        { ContentMode::ScaleAspectFill, Rect(0, -25, 100, 100) }, { ContentMode::Center, Rect(30, 5, 40, 40) },
        { ContentMode::TopLeft, Rect(0, 0, 40, 40) },         { ContentMode::Right, Rect(60, 5, 40, 40) },
    };
    for (const Case& c : cases) {
        view->setContentMode(c.mode);
        EXPECT_EQ(view->imageRect(), c.expected) << static_cast<int>(c.mode);
    }
}

TEST_F(ImageViews, FramesPlayForTheirShareOfThePassThenTheImageReturns) {
    auto head1 = picture(), head2 = picture();
    auto photo = View::create<ImageView>(head1);
    photo->setAnimationImages({ head1, head2, head2, head2, head2, head1 });
    photo->setAnimationDuration(2.0);
    photo->setAnimationRepeatCount(1);
    photo->startAnimating();
    struct Case {
        double at;
        std::shared_ptr<Image> shown;
    };
    // Six frames share 2 seconds, a third of a second each. At 0.3 the first still shows, at 0.34
    // the second, at 1.6 the fifth and at 1.67 the sixth.
    const Case cases[] = { { 0.0, head1 }, { 0.3, head1 }, { 0.34, head2 }, { 1.6, head2 }, { 1.67, head1 }, { 1.99, head1 } };
    double elapsed = 0;
    for (const Case& c : cases) {
        advance(c.at - elapsed);
        elapsed = c.at;
        EXPECT_EQ(photo->displayedImage(), c.shown) << "at " << c.at;
        EXPECT_TRUE(photo->isAnimating());
    }
    advance(0.01);
    EXPECT_FALSE(photo->isAnimating());
    EXPECT_EQ(photo->displayedImage(), head1);
    // head1 is both the last frame and the view's own image, so the image is cleared to show that
    // the finished animation leaves no frame behind.
    photo->setImage(nullptr);
    EXPECT_EQ(photo->displayedImage(), nullptr);
    // Started again: the run starts over, and exactly at a frame's boundary the next frame shows.
    photo->startAnimating();
    advance(1.0 / 3);
    EXPECT_EQ(photo->displayedImage(), head2);
}

TEST_F(ImageViews, AnEndlessAnimationRunsHiddenUntilStopped) {
    auto comp1 = picture(), comp2 = picture(), comp3 = picture(), still = picture();
    auto loading = View::create<ImageView>(still);
    loading->setAnimationImages({ comp1, comp2, comp3 });
    loading->setAnimationDuration(0.25);
    loading->setAnimationRepeatCount(0);
    loading->startAnimating();
    loading->setHidden(true);
    // 100 seconds are 400 whole passes of 0.25. The rest is one frame's share plus 0.01, which
    // lands just inside the second frame.
    advance(100.0 + 0.25 / 3 + 0.01);
    EXPECT_TRUE(loading->isAnimating());
    EXPECT_EQ(loading->displayedImage(), comp2);
    loading->stopAnimating();
    EXPECT_FALSE(loading->isAnimating());
    EXPECT_EQ(loading->displayedImage(), still);

    auto defaultPace = View::create<ImageView>();
    defaultPace->setAnimationImages({ comp1, comp2, comp3 });
    defaultPace->startAnimating();
    advance(1.0 / 30 + 0.001);
    EXPECT_EQ(defaultPace->displayedImage(), comp2) << "a thirtieth of a second per frame when no duration is set";
    // Taking the frames away stops a running animation, and this view has no image of its own to
    // fall back on.
    defaultPace->setAnimationImages({});
    EXPECT_FALSE(defaultPace->isAnimating());
    EXPECT_EQ(defaultPace->displayedImage(), nullptr);
}
