/*
 * Tests a cache that stores the bytes for a URL as a file named by the hash of that URL. Most
 * tests write through a DiskCache and then look at both read() and the folder itself, shifting
 * file times back where age matters. They cover expiry, the size limit, the cleaning done at the
 * first write, and clearing, which first moves the files away and deletes them later. The last one
 * changes environment variables of the process and puts them back.
 */
#include "platform/media/DiskCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

#include "tests/platform/foundation/TempFolder.h"

namespace fs = std::filesystem;
using media::DiskCache;

namespace {

class DiskCacheTest : public ::testing::Test {
protected:
    TempFolder temp;
    // Uses temp, so it must be declared after it. The folder does not exist yet; the cache creates
    // it when it writes.
    fs::path folder { temp / "images" };

    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        // While the folder does not exist, the ignored error leaves the list empty and no
        // exception is thrown.
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }
    // Shifts the file's modification time back in place of waiting. The copy must already be
    // written, since last_write_time throws for a missing file.
    void age(const std::string& url, std::chrono::hours by) {
        const auto path = folder / DiskCache::fileNameFor(url);
        fs::last_write_time(path, fs::last_write_time(path) - by);
    }
};

TEST_F(DiskCacheTest, FileNamesAreSha256HexWhateverTheUrlHolds) {
    // The SHA-256 of empty input, so even an empty URL has a usable name.
    EXPECT_EQ(DiskCache::fileNameFor(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    DiskCache cache(folder);
    // Slashes, ".." and raw bytes in a URL would be trouble in a file name. Hashing keeps the
    // files directly inside the folder.
    for (const std::string url : { "http://h/a.png", "http://h/../../etc/passwd", "http://h/x?y=/z%2F..", "http://h/\xe5\x9b\xbe" }) {
        ASSERT_TRUE(cache.write(url, "bytes"));
        EXPECT_EQ(cache.pathFor(url).parent_path(), folder);
    }
    const auto names = fileNames();
    ASSERT_EQ(names.size(), 4u);
    for (const auto& name : names)
        EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{64}"))) << name;
}

TEST_F(DiskCacheTest, ReadsBackWhatWasWrittenAndReplacesIt) {
    DiskCache cache(folder);
    EXPECT_FALSE(cache.read("http://h/a"));
    // The length is given so that the NUL in the middle is stored and does not end the text.
    ASSERT_TRUE(cache.write("http://h/a", std::string("one\0two", 7)));
    EXPECT_EQ(cache.read("http://h/a"), std::string("one\0two", 7));
    ASSERT_TRUE(cache.write("http://h/a", "three"));
    EXPECT_EQ(cache.read("http://h/a"), "three");
    EXPECT_FALSE(cache.read("http://h/b"));
    EXPECT_EQ(fileNames().size(), 1u) << "no temporary file is left behind";
}

TEST_F(DiskCacheTest, AnExpiredCopyIsNotReadAndIsRemoved) {
    DiskCache cache(folder, DiskCache::defaultMaxBytes, std::chrono::hours(24 * 7));
    cache.write("http://h/old", "old");
    cache.write("http://h/recent", "recent");
    // With a limit of seven days, one copy ends up an hour past it and the other a day inside it.
    age("http://h/old", std::chrono::hours(24 * 7 + 1));
    age("http://h/recent", std::chrono::hours(24 * 6));
    EXPECT_FALSE(cache.read("http://h/old"));
    EXPECT_EQ(cache.read("http://h/recent"), "recent");
    EXPECT_FALSE(fs::exists(cache.pathFor("http://h/old")));
}

TEST_F(DiskCacheTest, TheFirstWriteSweepsExpiredCopiesAndOldLeftoverTemporaries) {
    {
        // This object's own first write happens before any file is aged, so the expired copy is
        // still there for the second cache to find.
        DiskCache earlierRun(folder);
        earlierRun.write("http://h/expired", "x");
        earlierRun.write("http://h/fresh", "x");
        age("http://h/expired", std::chrono::hours(24 * 8));
    }
    temp.write("images/.tmp-1-1", "crashed writer");
    temp.write("images/.tmp-2-1", "another process, still writing");
    // Only this temporary file is made two hours old. The other is new and may belong to a writer
    // still at work, so it has to stay.
    fs::last_write_time(folder / ".tmp-1-1", fs::last_write_time(folder / ".tmp-1-1") - std::chrono::hours(2));

    DiskCache cache(folder);
    cache.write("http://h/new", "x");
    auto names = fileNames();
    // Directory order is unspecified, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    auto expected = std::vector<std::string> { ".tmp-2-1", DiskCache::fileNameFor("http://h/fresh"), DiskCache::fileNameFor("http://h/new") };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST_F(DiskCacheTest, OverTheBoundTheOldestWrittenGoFirst) {
    DiskCache cache(folder, 1000);
    const std::string block(300, 'x');
    for (int i = 0; i < 3; ++i) {
        // Ages of 10, 9 and 8 hours give a clear order. The three blocks take 900 of the 1000
        // bytes; a fourth makes 1200, and dropping the oldest brings it back to 900.
        cache.write("http://h/" + std::to_string(i), block);
        age("http://h/" + std::to_string(i), std::chrono::hours(10 - i));
    }
    cache.write("http://h/3", block);
    EXPECT_FALSE(cache.read("http://h/0"));
    EXPECT_TRUE(cache.read("http://h/1"));
    EXPECT_TRUE(cache.read("http://h/3"));
    EXPECT_LE(cache.totalBytes(), 1000u);
    // At one byte over the limit, no amount of removing other files could make room, so the write
    // is refused.
    EXPECT_FALSE(cache.write("http://h/huge", std::string(1001, 'x'))) << "larger than the whole bound";
}

TEST_F(DiskCacheTest, ClearEmptiesTheFolderAtOnceAndDropsWritesStampedBefore) {
    DiskCache cache(folder);
    cache.write("http://h/a", "a");
    // Taken before the clear, as a download already under way would hold it. Clearing changes the
    // generation, so a write with the old stamp is dropped and one with the current stamp goes
    // through.
    const auto stampedBefore = cache.generation();
    cache.detachForClear();
    EXPECT_TRUE(fileNames().empty());
    EXPECT_FALSE(cache.read("http://h/a"));

    EXPECT_FALSE(cache.write("http://h/late", "late", stampedBefore));
    EXPECT_TRUE(cache.write("http://h/new", "new", cache.generation()));
    EXPECT_EQ(fileNames().size(), 1u);

    // The cleared files were only moved aside. Looking in the parent folder shows that they are
    // now gone and that "images" is all that is left.
    cache.removeTrash();
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string> { "images" });
}

TEST_F(DiskCacheTest, NoFolderKeepsNothing) {
    DiskCache cache;
    EXPECT_FALSE(cache.write("http://h/a", "a"));
    EXPECT_FALSE(cache.read("http://h/a"));
}

TEST(DiskCacheFolder, FollowsMarluneHomeThenXdgCacheHome) {
    const auto* savedHome = std::getenv("MARLUNE_HOME");
    const auto* savedXdg = std::getenv("XDG_CACHE_HOME");
    // Copied because setenv and unsetenv may invalidate what getenv returned. Afterwards the old
    // pointers serve only to tell whether a variable was set.
    const std::string home = savedHome ? savedHome : "";
    const std::string xdg = savedXdg ? savedXdg : "";

    setenv("XDG_CACHE_HOME", "/x/cache", 1);
    unsetenv("MARLUNE_HOME");
    EXPECT_EQ(DiskCache::defaultFolder(), fs::path("/x/cache/marlune/images"));
    // XDG_CACHE_HOME is still set here, so the result shows that MARLUNE_HOME wins.
    setenv("MARLUNE_HOME", "/m", 1);
    EXPECT_EQ(DiskCache::defaultFolder(), fs::path("/m/cache/images"));

    // A variable that was not set before is removed again, since leaving it empty would not be the
    // same state.
    savedHome ? setenv("MARLUNE_HOME", home.c_str(), 1) : unsetenv("MARLUNE_HOME");
    savedXdg ? setenv("XDG_CACHE_HOME", xdg.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
}

}  // namespace
