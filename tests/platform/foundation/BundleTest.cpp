/*
 * Checks how a bundle resolves names to files and reads strings from its Info.json. A temporary
 * folder with a known set of files stands in for the application's resources, so lookups have
 * exact expected results. The main bundle is shared by the whole process, so the test that
 * repoints it also puts it back.
 */
#include "platform/foundation/Bundle.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

namespace {

class BundleTest : public testing::Test {
protected:
    void SetUp() override {
        resources.write("Info.json", R"({"CFBundleShortVersionString":"9.9"})");
        // Only the names matter to the lookups, so each file holds a single letter instead of real
        // image or layout data.
        for (const char* name : { "images/icon.png", "images/icon@2x.png", "images/only@2x.png",
                                  "images/photo.jpg", "images/loadingpic.png", "layouts/launchScreen.json" })
            resources.write(name, "x");
    }

    std::string imageName(std::string_view name, double scale) const {
        const auto path = fnd::Bundle(resources.path()).imagePath(name, scale);
        // A missing image becomes a plain word so that the table can compare every case as a
        // string.
        return path ? path->filename().string() : "(none)";
    }

    TempFolder resources;
};

TEST_F(BundleTest, FindsImagesByExactNameAndPrefersTheScaledVariant) {
    // Scale 3 still picks the @2x file, and scale 1 falls back to it when no plain file exists. A
    // name without an extension finds only PNG files, so "photo" misses photo.jpg. Letter case
    // must match, so "loadingPic.png" misses loadingpic.png.
    const struct {
        const char* name;
        double scale;
        const char* found;
    } cases[] = {
        { "icon", 1, "icon.png" }, { "icon.png", 1, "icon.png" }, { "icon", 2, "icon@2x.png" },
        { "icon.png", 3, "icon@2x.png" }, { "only", 1, "only@2x.png" }, { "photo.jpg", 2, "photo.jpg" },
        { "photo", 1, "(none)" }, { "loadingPic.png", 2, "(none)" }, { "loadingpic.png", 2, "loadingpic.png" },
        { "", 1, "(none)" }, { "missing", 2, "(none)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(imageName(c.name, c.scale), c.found) << c.name << " @" << c.scale;
}

TEST_F(BundleTest, FindsLayoutsAndInfoStrings) {
    const fnd::Bundle bundle(resources.path());
    EXPECT_EQ(bundle.layoutPath("launchScreen"), resources / "layouts/launchScreen.json");
    EXPECT_FALSE(bundle.layoutPath("LaunchScreen"));
    EXPECT_EQ(bundle.infoString("CFBundleShortVersionString"), "9.9");
    EXPECT_FALSE(bundle.infoString("CFBundleName"));
}

TEST_F(BundleTest, MainFindsTheShippedResourcesAndCanBeRepointed) {
    fnd::Bundle& main = fnd::Bundle::main();
    EXPECT_EQ(main.infoString("CFBundleShortVersionString"), "2.4.0");
    EXPECT_EQ(main.infoString("CFBundleName"), "Marlune");

    fnd::Bundle::setMainPath(resources.path());
    // Repointing changes the existing object in place, so references taken earlier stay valid and
    // read the new folder's strings.
    EXPECT_EQ(&fnd::Bundle::main(), &main);
    EXPECT_EQ(main.infoString("CFBundleShortVersionString"), "9.9");
    fnd::Bundle::setMainPath(std::nullopt);
    EXPECT_EQ(main.infoString("CFBundleShortVersionString"), "2.4.0");
}

TEST(Bundle, MissingInfoFileGivesNothing) {
    TempFolder empty;
    EXPECT_FALSE(fnd::Bundle(empty.path()).infoString("CFBundleShortVersionString"));
}

}  // namespace
