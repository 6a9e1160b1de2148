/*
 * Exercises a key-value store that keeps its values in memory and puts them into defaults.json
 * when synchronize() is called. The tests set values, synchronize, and then build another store on
 * the same folder to see what reached the disk. They also cover damaged files, writes that fail
 * and moving the shared store to another folder. The last test forks children that write in a
 * loop, kills them at random moments and checks that the file still holds one whole generation.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Strings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace {

TEST(UserDefaults, AbsentValuesAndRemoval) {
    TempFolder folder;
    fnd::UserDefaults defaults(folder.path());
    EXPECT_FALSE(defaults.boolForKey("isFirst2.4.0"));
    EXPECT_EQ(defaults.stringForKey("lastData_0"), std::nullopt);
    EXPECT_EQ(defaults.objectForKey("lastData_0"), std::nullopt);

    defaults.setValue("", "lastData_0");
    // An empty string is a stored value, not an absent one.
    EXPECT_EQ(defaults.stringForKey("lastData_0"), "");
    defaults.setBool(true, "isLastTimeSuccessfullyLoaded_0");
    EXPECT_TRUE(defaults.boolForKey("isLastTimeSuccessfullyLoaded_0"));
    // Values are not converted between types: reading a bool as text gives nothing, and reading
    // text as a bool gives false.
    EXPECT_EQ(defaults.stringForKey("isLastTimeSuccessfullyLoaded_0"), std::nullopt);
    EXPECT_FALSE(defaults.boolForKey("lastData_0"));

    defaults.removeObjectForKey("lastData_0");
    // Removing a key that was never set does nothing.
    defaults.removeObjectForKey("never-set");
    EXPECT_EQ(defaults.objectForKey("lastData_0"), std::nullopt);
}

TEST(UserDefaults, ValuesRoundTripByteExactThroughTheFile) {
    TempFolder folder;
    // More than 3 MB of records with quotes, backslashes, line ends and multi-byte characters,
    // which need escaping in the JSON file and must come back unchanged.
    std::string large;
    for (int i = 0; large.size() < 3'000'000; ++i)
        large += "{\"title\":\"校园新闻 " + std::to_string(i) + "\",\"x\":\"\\u00e9\\n\"}\t\r\n";
    // The explicit length is needed because the text holds a NUL after the first letter. Ten bytes
    // also take in the literal's closing NUL, so the value ends in one too.
    const std::string controls("a\0b\x01\x1f\"\\/\x7f", 10);
    {
        // Neither of the two nested folders exists yet; synchronize() has to create them.
        fnd::UserDefaults defaults(folder.path() / "created" / "on demand");
        defaults.setValue(large, "lastData_3");
        defaults.setObject(controls, "controls");
        defaults.setValue("", "lastData_4");
        defaults.setValue("😀 中文", "键");
        defaults.setBool(false, "isLastTimeSuccessfullyLoaded_3");
        defaults.setBool(true, "isFirst2.4.0");
        ASSERT_TRUE(defaults.synchronize());
    }
    const fnd::UserDefaults reread(folder.path() / "created" / "on demand");
    // Comparing inside EXPECT_TRUE keeps a failure from printing both 3 MB strings.
    EXPECT_TRUE(reread.stringForKey("lastData_3") == large);
    EXPECT_EQ(reread.stringForKey("controls"), controls);
    EXPECT_EQ(reread.stringForKey("lastData_4"), "");
    EXPECT_EQ(reread.stringForKey("键"), "😀 中文");
    EXPECT_FALSE(reread.boolForKey("isLastTimeSuccessfullyLoaded_3"));
    EXPECT_TRUE(reread.boolForKey("isFirst2.4.0"));
}

TEST(UserDefaults, UnparsableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The first two are not complete JSON. The other two are valid JSON, but their top level is
    // not an object, which counts as unusable as well.
    for (const std::string bytes : { "{\"isFirst2.4.0\": tru", "", "[true]", "\"text\"" }) {
        TempFolder folder;
        folder.write("defaults.json", bytes);
        fnd::UserDefaults defaults(folder.path());
        EXPECT_FALSE(defaults.boolForKey("isFirst2.4.0"));
        // The damaged bytes are kept unchanged under another name, so a later synchronize() does
        // not overwrite them.
        EXPECT_EQ(folder.read("defaults.json.corrupt"), bytes);
        EXPECT_FALSE(std::filesystem::exists(folder / "defaults.json"));

        defaults.setBool(true, "isFirst2.4.0");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_TRUE(fnd::UserDefaults(folder.path()).boolForKey("isFirst2.4.0"));
    }
}

TEST(UserDefaults, SynchronizeReportsFailureAndKeepsTheValues) {
    TempFolder folder;
    // A plain file stands where the store wants its folder, so nothing can be created below it and
    // the write has to fail, whatever the user's permissions.
    folder.write("not-a-folder", "x");
    fnd::UserDefaults defaults(folder / "not-a-folder");
    defaults.setValue("kept", "k");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_EQ(defaults.stringForKey("k"), "kept");

    // Bytes that are not UTF-8 cannot be written as JSON text; they must not break the store.
    fnd::UserDefaults other(folder.path());
    other.setValue("ok", "a");
    // The bytes 0xff and 0xfe never occur in UTF-8. Only the fate of "a" is checked: the write
    // succeeds and the good value survives.
    other.setValue("\xff\xfe", "b");
    EXPECT_TRUE(other.synchronize());
    EXPECT_EQ(fnd::UserDefaults(folder.path()).stringForKey("a"), "ok");
}

TEST(UserDefaults, StandardCanBeRepointed) {
    TempFolder first;
    TempFolder second;
    fnd::UserDefaults::resetStandard(first.path());
    fnd::UserDefaults& standard = fnd::UserDefaults::standard();
    standard.setBool(true, "isFirst2.4.0");
    ASSERT_TRUE(standard.synchronize());
    EXPECT_EQ(standard.filePath(), first / "defaults.json");

    fnd::UserDefaults::resetStandard(second.path());
    // Repointing reloads the same object, so a reference taken earlier stays valid but now shows
    // the other folder's values.
    EXPECT_EQ(&fnd::UserDefaults::standard(), &standard);
    EXPECT_FALSE(standard.boolForKey("isFirst2.4.0"));
    // Going back finds the flag again because it was synchronized to the first folder before the
    // switch.
    fnd::UserDefaults::resetStandard(first.path());
    EXPECT_TRUE(standard.boolForKey("isFirst2.4.0"));
}

// Generation g stores the text for g under "payload"; a file mixing generations is torn.
std::string payloadFor(int generation) {
    std::string text = "第" + std::to_string(generation) + "版";
    // Brings each payload to 8,000 bytes by padding with a letter chosen by generation, so 27 is
    // padded with "b". The number in front tells apart generations that share a letter.
    text.resize(8'000, static_cast<char>('a' + generation % 26));
    return text;
}

[[noreturn]] void synchronizeForever(const std::filesystem::path& folder) {
    fnd::UserDefaults defaults(folder);
    // Picks up from the number on disk, so generations keep climbing from one child to the next
    // and the parent can spot a step backwards.
    int generation = fnd::intValue(defaults.stringForKey("generation").value_or("0"));
    for (;;) {
        ++generation;
        defaults.setValue(std::to_string(generation), "generation");
        defaults.setValue(payloadFor(generation), "payload");
        defaults.synchronize();
    }
}

// A SIGKILL tests the rename, not the disk: memory-backed files keep each round short.
std::filesystem::path fastFolderBase() {
    const std::filesystem::path shm = "/dev/shm";
    return access(shm.c_str(), W_OK) == 0 ? shm : std::filesystem::temp_directory_path();
}

TEST(UserDefaults, KilledWhileSynchronizingLeavesOldOrNewValues) {
    TempFolder folder(fastFolderBase());
    {
        // Generation 0 is on disk before the first fork, so a child killed before it writes
        // anything still leaves a complete file.
        fnd::UserDefaults defaults(folder.path());
        defaults.setValue("0", "generation");
        defaults.setValue(payloadFor(0), "payload");
        ASSERT_TRUE(defaults.synchronize());
    }
    // Printed when a check fails, so that the same series of delays can be run again.
    const unsigned seed = std::random_device()();
    std::mt19937 random(seed);
    // Up to 20 ms, which spreads the kills over the child's start and its writes.
    std::uniform_int_distribution<int> delayMicros(0, 20'000);
    int lastGeneration = 0;
    int advanced = 0;
    for (int round = 0; round < 200; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never returns from this call, so it cannot run on into the parent's loop.
        if (child == 0)
            synchronizeForever(folder.path());
        usleep(static_cast<useconds_t>(delayMicros(random)));
        kill(child, SIGKILL);
        // Waiting for the child to end makes sure nothing is still writing when the file is read,
        // and leaves no zombie behind.
        waitpid(child, nullptr, 0);

        const auto file = fnd::Json::parse(folder.read("defaults.json"));
        ASSERT_TRUE(file && file->isObject()) << "round " << round << ", seed " << seed;
        // A missing number reads as -1, which is below any earlier generation and fails the next
        // check.
        const int generation = fnd::intValue(file->stringMember("generation").value_or("-1"));
        ASSERT_GE(generation, lastGeneration) << "round " << round << ", seed " << seed;
        ASSERT_TRUE(file->stringMember("payload") == payloadFor(generation)) << "round " << round << ", seed " << seed;
        // Adds 1 for a round in which the child completed at least one new write.
        advanced += generation > lastGeneration;
        lastGeneration = generation;
    }
    EXPECT_GT(advanced, 0) << "no child ever finished a write: the kills prove nothing";
}

}  // namespace
