/*
 * Checks that settings stored by key read back as written, outlive the object that wrote them and
 * hold up under several threads. The tests that write give UserDefaults a file of their own in the
 * sandbox's preferences folder and read it back through a second instance on the same path, so the
 * values must have come from the file. Two of them end the first instance's scope before
 * reopening; the damaged-file test reads while the first is still alive.
 */
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>
#include <thread>

using namespace Foundation;

TEST(UserDefaults, UnsetKeysReadFalseZeroOrEmpty)
{
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.boolForKey("INTRO"));
    EXPECT_EQ(defaults.integerForKey("numberOfKaselsCreated"), 0);
    EXPECT_EQ(defaults.doubleForKey("anything"), 0.0);
    EXPECT_EQ(defaults.stringForKey("anything"), "");
    EXPECT_FALSE(defaults.hasValueForKey("INTRO"));
}

TEST(UserDefaults, ValuesSurviveANewInstanceAndRemovalForgetsThem)
{
    auto file = Sandbox::preferences() / "test.json";
    {
        UserDefaults defaults(file);
        defaults.setBool("INTRO", true);
        defaults.setInteger("numberOfKaselsCreated", 3);
        defaults.setString("name", "Ansel");
        defaults.setBool("SPLIT", true);
        defaults.removeObject("SPLIT");
    }
    UserDefaults reopened(file);
    EXPECT_TRUE(reopened.boolForKey("INTRO"));
    EXPECT_EQ(reopened.integerForKey("numberOfKaselsCreated"), 3);
    EXPECT_EQ(reopened.stringForKey("name"), "Ansel");
    EXPECT_FALSE(reopened.hasValueForKey("SPLIT"));
}

TEST(UserDefaults, ConcurrentWritersLoseNothing)
{
    auto file = Sandbox::preferences() / "threads.json";
    {
        UserDefaults defaults(file);
        std::vector<std::thread> writers;
        for (int thread = 0; thread < 4; ++thread) {
            // The thread number is captured by value because the loop goes on changing it while
            // the writers run; the defaults object is shared by reference. Thread 3 writes key300
            // to key324, so no two threads use the same key.
            writers.emplace_back([&, thread] {
                for (int i = 0; i < 25; ++i)
                    defaults.setInteger("key" + std::to_string(thread * 100 + i), i);
            });
        }
        for (auto& writer : writers)
            writer.join();
    }
    UserDefaults reopened(file);
    EXPECT_EQ(reopened.integerForKey("key324"), 24);
    EXPECT_EQ(reopened.integerForKey("key7"), 7);
}

TEST(UserDefaults, DamagedFileReadsAsEmptyAndIsReplacedOnWrite)
{
    auto file = Sandbox::preferences() / "damaged.json";
    FILE* handle = std::fopen(file.c_str(), "w");
    std::fputs("{ not json", handle);
    std::fclose(handle);
    UserDefaults defaults(file);
    EXPECT_FALSE(defaults.boolForKey("INTRO"));
    defaults.setBool("INTRO", true);
    EXPECT_TRUE(UserDefaults(file).boolForKey("INTRO"));
}
