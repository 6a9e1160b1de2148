/*
 * Exercises a byte-bounded cache with one-pixel images whose sizes are simply declared on insert,
 * so a tiny picture can stand for any weight. Lookups count as use and change which entry goes
 * next, so the order of find() and insert() calls is part of each case.
 */
#include "platform/media/MemoryCache.h"

#include <gtest/gtest.h>

#include "platform/ui/Image.h"

using media::MemoryCache;

namespace {

std::shared_ptr<ui::Image> anImage() {
    return ui::Image::fromPixels(1, 1, { 0xffffffffu });
}

TEST(MemoryCache, TheLeastRecentlyUsedGoFirstOnceTheBytesRunOver) {
    MemoryCache cache(300);
    const auto a = anImage(), b = anImage(), c = anImage(), d = anImage();
    cache.insert("a", a, 100);
    cache.insert("b", b, 100);
    cache.insert("c", c, 100);
    EXPECT_EQ(cache.find("a"), a);  // a is now the most recent, b the least
    cache.insert("d", d, 100);
    EXPECT_EQ(cache.find("b"), nullptr);
    EXPECT_EQ(cache.find("a"), a);
    EXPECT_EQ(cache.find("c"), c);
    EXPECT_EQ(cache.find("d"), d);
    EXPECT_EQ(cache.totalBytes(), 300u);

    // 250 fits under 300 only on its own: even one 100-byte entry beside it would make 350, so all
    // three go.
    cache.insert("big", anImage(), 250);
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(cache.totalBytes(), 250u);
}

TEST(MemoryCache, ReplacingAKeyCountsOnlyTheNewPicture) {
    MemoryCache cache(300);
    const auto newer = anImage();
    cache.insert("a", anImage(), 200);
    cache.insert("a", newer, 150);
    EXPECT_EQ(cache.find("a"), newer);
    EXPECT_EQ(cache.totalBytes(), 150u);
}

TEST(MemoryCache, APictureLargerThanTheBoundIsNotKeptAndEvictsNothing) {
    MemoryCache cache(300);
    const auto kept = anImage();
    cache.insert("kept", kept, 100);
    // One byte over the bound: emptying the whole cache would still not make room for it.
    cache.insert("huge", anImage(), 301);
    EXPECT_EQ(cache.find("huge"), nullptr);
    EXPECT_EQ(cache.find("kept"), kept);
    cache.clear();
    EXPECT_EQ(cache.find("kept"), nullptr);
    EXPECT_EQ(cache.totalBytes(), 0u);
}

}  // namespace
