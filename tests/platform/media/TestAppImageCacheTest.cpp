#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/media/ImageCache.h"
#include "tests/support/TestApp.h"

namespace {

// Screen tests load pictures through the shared cache; each test must start without the disk
// copies of the one before, and leave nothing behind.
TEST(TestAppImageCache, DiskCopiesStayInsideOneTestsDataFolder) {
    auto& cache = media::ImageCache::shared();
    const std::string url = "http://127.0.0.1:1/picture.png";
    std::filesystem::path firstFolder;
    {
        testsupport::TestApp app;
        firstFolder = app.dataFolder();
        ASSERT_TRUE(cache.disk().write(url, "bytes"));
        EXPECT_EQ(cache.disk().pathFor(url).parent_path(), app.dataFolder() / "cache" / "images");
    }
    EXPECT_FALSE(cache.disk().write(url, "bytes")) << "no disk copies outside a test's folder";
    testsupport::TestApp next;
    EXPECT_FALSE(cache.disk().read(url));
    EXPECT_FALSE(std::filesystem::exists(firstFolder));
}

}  // namespace
