/*
 * Tests loading pictures into image views from memory, disk or a local HTTP server.
 * media::setImage() shows a placeholder or a memory copy before it returns; otherwise workers read
 * the disk or download, and the result reaches the view only when the main run loop is pumped. So
 * the tests start a load, look at the view at once, call settle() and then check the view, the
 * cached files and the number of requests the server saw. The cache, the loader and the run loop
 * are shared by the whole process, which is why set-up gives them a new clock and folder and
 * tear-down waits for quiet.
 */
#include "platform/media/ImageLoader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/media/ImageCache.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "tests/platform/foundation/TempFolder.h"
#include "tests/platform/media/TestPictures.h"
#include "tests/support/LoopbackServer.h"

namespace fs = std::filesystem;
using testsupport::LoopbackServer;
using testsupport::Reply;

namespace {

// Sends image/png whatever the bytes are, so the JPEG, GIF and HTML replies below carry that type
// as well.
Reply picture(std::string bytes, double delaySeconds = 0) {
    Reply reply;
    reply.body = std::move(bytes);
    reply.contentType = "image/png";
    reply.delaySeconds = delaySeconds;
    return reply;
}

class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fnd::RunLoop::main().reset(std::make_shared<fnd::VirtualClock>());
        cache.useFolder(folder);
    }
    // Runs before the fixture's members are destroyed, so no worker is still using the server or
    // the folder when they go away.
    void TearDown() override { EXPECT_TRUE(settle()); }

    // Results come back through the main loop: pump it until the workers are idle and nothing is
    // left to run, within a real-time bound.
    bool settle(double seconds = 10) {
        // Real time is used because the main loop's own clock is virtual.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        do {
            fnd::RunLoop::main().runUntilIdle();
            // Both conditions must hold in the same pass: a worker may have posted its result
            // after the loop was last pumped. The short wait of 5 ms lets pumping and waiting
            // alternate.
            if (cache.waitUntilIdle(0.005) && fnd::RunLoop::main().pendingCount() == 0)
                return true;
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    std::shared_ptr<ui::ImageView> newView() const { return ui::View::create<ui::ImageView>(); }
    // The caller owns the view. A test that ignores the result lets the view go at once, while the
    // load carries on.
    std::shared_ptr<ui::ImageView> load(const std::string& url) const {
        auto view = newView();
        media::setImage(view, url, placeholder);
        return view;
    }
    // No image counts as an empty size, so a failed load shows up as a wrong size and not as a
    // crash.
    static ui::Size pixelSize(const std::shared_ptr<ui::Image>& image) {
        return image ? ui::Size { double(image->pixelWidth()), double(image->pixelHeight()) } : ui::Size {};
    }
    // The worker has begun the download: the server has seen the request.
    bool waitForRequest(const std::string& path, std::size_t count = 1) const {
        // The count is the total since the server started, so waiting for a second request to the
        // same path takes a count of 2. It gives up after five seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (server.requestsTo(path).size() < count) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::vector<fs::path> cachedFiles() const {
        std::vector<fs::path> files;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            files.push_back(entry.path());
        return files;
    }

    TempFolder temp;
    // Uses temp and must stay declared after it.
    fs::path folder { temp / "images" };
    // The process-wide cache, not one made for the test; SetUp points it at this test's folder.
    media::ImageCache& cache { media::ImageCache::shared() };
    LoopbackServer server;
    // A single pixel, so a size of 1 by 1 also identifies the placeholder where only sizes are
    // compared.
    std::shared_ptr<ui::Image> placeholder { ui::Image::fromPixels(1, 1, { 0xff000000u }) };
};

TEST_F(ImageLoaderTest, ThePlaceholderShowsInsideTheCallAndThePictureOnTheMainLoop) {
    server.on("/a.png", picture(testpictures::png(3, 2)));
    auto view = newView();
    // The view starts with another picture, as a reused one would, so the placeholder has to
    // replace something.
    view->setImage(ui::Image::fromPixels(2, 2, std::vector<std::uint32_t>(4)));
    media::setImage(view, server.url("/a.png"), placeholder);
    EXPECT_EQ(view->image(), placeholder);

    // Waits for the workers without pumping the main loop. The picture is ready by then, but
    // nothing has delivered it to the view yet.
    ASSERT_TRUE(cache.waitUntilIdle(10));
    EXPECT_EQ(view->image(), placeholder) << "nothing a worker does touches the view";
    ASSERT_TRUE(settle());
    EXPECT_EQ(pixelSize(view->image()), (ui::Size { 3, 2 }));

    const auto files = cachedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(), std::regex("[0-9a-f]{64}")));
}

TEST_F(ImageLoaderTest, ANullPlaceholderClearsTheViewUntilThePictureArrives) {
    server.on("/a.png", picture(testpictures::png(3, 2)));
    auto view = newView();
    view->setImage(placeholder);
    media::setImage(view, server.url("/a.png"), nullptr);
    EXPECT_EQ(view->image(), nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(pixelSize(view->image()), (ui::Size { 3, 2 }));
}

TEST_F(ImageLoaderTest, AMemoryCopyIsShownWithinTheCallWithoutARequest) {
    server.on("/a.png", picture(testpictures::png(3, 2)));
    const auto first = load(server.url("/a.png"));
    ASSERT_TRUE(settle());

    const auto second = load(server.url("/a.png"));
    // Compared before the loop is pumped, and by pointer: the second view gets the very same image
    // object during the call.
    EXPECT_EQ(second->image(), first->image());
    ASSERT_TRUE(settle());
    EXPECT_EQ(server.requestsTo("/a.png").size(), 1u);
}

TEST_F(ImageLoaderTest, ADiskCopyServesAfterTheMemoryIsClearedWithoutARequest) {
    server.on("/a.jpg", picture(testpictures::jpeg(8, 6)));
    load(server.url("/a.jpg"));
    ASSERT_TRUE(settle());
    // Leaves only the disk copy, so the picture has to come from there if no new request is made.
    cache.clearMemory();

    const auto view = load(server.url("/a.jpg"));
    // A disk copy is not read within the call, so the placeholder shows first, as it does for a
    // download.
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(settle());
    EXPECT_EQ(pixelSize(view->image()), (ui::Size { 8, 6 }));
    EXPECT_EQ(server.requestsTo("/a.jpg").size(), 1u);
}

TEST_F(ImageLoaderTest, AnUndecodableDiskCopyIsFetchedAgain) {
    server.on("/a.png", picture(testpictures::png(3, 2)));
    load(server.url("/a.png"));
    ASSERT_TRUE(settle());
    cache.clearMemory();
    // Overwrites the cached file with bytes that are no picture. The second request counted below
    // shows that the loader downloads again and does not give up.
    temp.write("images/" + media::DiskCache::fileNameFor(server.url("/a.png")), "half a pict");

    const auto view = load(server.url("/a.png"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(pixelSize(view->image()), (ui::Size { 3, 2 }));
    EXPECT_EQ(server.requestsTo("/a.png").size(), 2u);
}

// A reused cell: its view is handed a new URL while the old picture is still on its way.
TEST_F(ImageLoaderTest, ALaterCallForTheSameViewSupersedesALateReply) {
    // The 0.4 second delay leaves time to give the view a new address before this reply arrives.
    server.on("/slow.png", picture(testpictures::png(5, 5), 0.4));
    server.on("/fast.png", picture(testpictures::png(3, 2)));
    const struct {
        const char* name;
        std::string secondUrl;
        ui::Size expected;
    } cases[] = {
        { "newer picture", server.url("/fast.png"), { 3, 2 } },
        { "empty address", "", { 1, 1 } },
        { "invalid address", "not a url", { 1, 1 } },
    };
    // The server keeps counting across the rows, so each pass waits for one request more than the
    // last.
    std::size_t slowRequests = 0;
    for (const auto& c : cases) {
        // Without clearing both, the second pass would find the slow picture from the first one in
        // the cache, and no request would be made.
        cache.clearMemory();
        cache.clearDisk();
        const auto view = load(server.url("/slow.png"));
        ASSERT_TRUE(waitForRequest("/slow.png", ++slowRequests)) << c.name;
        // An empty or invalid address also replaces the earlier load, so the view ends with the 1
        // by 1 placeholder and not the late 5 by 5 picture.
        media::setImage(view, c.secondUrl, placeholder);
        ASSERT_TRUE(settle()) << c.name;
        EXPECT_EQ(pixelSize(view->image()), c.expected) << c.name;
    }
    EXPECT_EQ(server.requestsTo("/slow.png").size(), 3u) << "the slow reply did arrive each time";
    EXPECT_EQ(media::ImageLoader::shared().pendingCount(), 0u);
}

TEST_F(ImageLoaderTest, TheSameAddressAgainKeepsTheRequestOnItsWay) {
    server.on("/slow.png", picture(testpictures::png(3, 2), 0.2));
    const auto view = load(server.url("/slow.png"));
    ASSERT_TRUE(waitForRequest("/slow.png"));
    // Emptied so that the next check proves the repeated call shows the placeholder again,
    // although it starts no second request.
    view->setImage(nullptr);
    media::setImage(view, server.url("/slow.png"), placeholder);
    EXPECT_EQ(view->image(), placeholder);
    ASSERT_TRUE(settle());
    EXPECT_EQ(pixelSize(view->image()), (ui::Size { 3, 2 }));
    EXPECT_EQ(server.requestsTo("/slow.png").size(), 1u);
}

TEST_F(ImageLoaderTest, FailuresLeaveThePlaceholderAndKeepNothing) {
    // The 404 and 500 replies carry a good picture, so only the status can be the reason it is not
    // shown.
    Reply notFound = picture(testpictures::png(3, 2));
    notFound.status = 404;
    Reply serverError = picture(testpictures::png(3, 2));
    serverError.status = 500;
    Reply cutShort = picture(testpictures::png(64, 64));
    // The connection closes after 40 bytes, so the picture never arrives whole.
    cutShort.closeAfterBytes = 40;
    const struct {
        const char* path;
        Reply reply;
    } cases[] = {
        { "/404.png", notFound },
        { "/500.png", serverError },
        { "/text.png", picture("<html>no picture here</html>") },
        { "/empty.png", picture("") },
        { "/cut.png", cutShort },
        { "/bmp.png", picture("BM" + std::string(60, '\0')) },
        { "/huge.png", picture(testpictures::oversizedPng()) },
        { "/auth.png", Reply::authDemand() },
    };
    // Holds the views until the replies are in; otherwise they would be gone and there would be
    // nothing to check.
    std::vector<std::shared_ptr<ui::ImageView>> views;
    for (const auto& c : cases) {
        server.on(c.path, c.reply);
        views.push_back(load(server.url(c.path)));
    }
    ASSERT_TRUE(settle());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(views[i]->image(), placeholder) << cases[i].path;
    EXPECT_TRUE(cachedFiles().empty());
    EXPECT_EQ(media::ImageLoader::shared().pendingCount(), 0u);
}

TEST_F(ImageLoaderTest, AnUnreachableServerLeavesThePlaceholder) {
    std::string url;
    {
        // The server lives only inside this block, so its address is no longer served by the time
        // the load starts.
        LoopbackServer gone;
        url = gone.url("/a.png");
    }
    const auto view = load(url);
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->image(), placeholder);
}

TEST_F(ImageLoaderTest, AnAddressThatIsNoFetchableUrlMakesNoRequest) {
    server.on("/a.png", picture(testpictures::png(3, 2)));
    const auto valid = server.url("/a.png");
    // The first six and the one with raw non-ASCII bytes are not strict absolute URLs. The file
    // and ftp addresses are well formed, but their schemes are not fetched. The ftp one names the
    // test server's port, so an attempt to fetch it could reach the server.
    const std::vector<std::string> urls { "", "a.png", "/a.png", valid + " ", " " + valid, server.url("/a|b.png"),
                                          server.url("/\xe5\x9b\xbe.png"), "file:///etc/hostname",
                                          "ftp://127.0.0.1:" + std::to_string(server.port()) + "/a.png" };
    for (const auto& url : urls) {
        const auto view = load(url);
        EXPECT_EQ(view->image(), placeholder) << url;
    }
    ASSERT_TRUE(settle());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(media::ImageLoader::shared().pendingCount(), 0u);
}

TEST_F(ImageLoaderTest, AViewThatWentAwayIsSimplyNotSet) {
    server.on("/a.png", picture(testpictures::png(3, 2), 0.1));
    // The returned view is dropped here and dies while the reply is still 0.1 seconds away. The
    // next call passes no view at all.
    load(server.url("/a.png"));
    media::setImage(nullptr, server.url("/a.png"), placeholder);
    ASSERT_TRUE(settle());
    EXPECT_EQ(media::ImageLoader::shared().pendingCount(), 0u);
    EXPECT_EQ(cache.memory().count(), 1u) << "the picture is still kept for the next view";
}

TEST_F(ImageLoaderTest, ClearDiskEmptiesTheFolder) {
    server.on("/a.png", picture(testpictures::png(3, 2)));
    server.on("/b.gif", picture(testpictures::gif()));
    load(server.url("/a.png"));
    load(server.url("/b.gif"));
    ASSERT_TRUE(settle());
    ASSERT_EQ(cachedFiles().size(), 2u);

    cache.clearDisk();
    // Checked before settle(), so the folder is empty as soon as clearDisk() returns. The files it
    // moved aside are deleted by the workers afterwards.
    EXPECT_TRUE(cachedFiles().empty());
    ASSERT_TRUE(settle());
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<fs::path> { "images" }) << "the moved-aside copies are deleted too";
}

TEST_F(ImageLoaderTest, ADownloadThatStartedBeforeClearDiskDoesNotBringItsFileBack) {
    server.on("/slow.png", picture(testpictures::png(3, 2), 0.3));
    const auto view = load(server.url("/slow.png"));
    ASSERT_TRUE(waitForRequest("/slow.png"));
    // Falls between the request and its reply 0.3 seconds later. The download goes on and reaches
    // the view, but its bytes must not be stored in the folder that was just cleared.
    cache.clearDisk();
    ASSERT_TRUE(settle());
    EXPECT_EQ(pixelSize(view->image()), (ui::Size { 3, 2 })) << "the view still gets its picture";
    EXPECT_TRUE(cachedFiles().empty());
}

}  // namespace
