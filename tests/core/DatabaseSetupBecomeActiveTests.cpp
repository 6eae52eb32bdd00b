/*
 * Runs handleDidBecomeActive with counting callbacks for several states of two stored flags: the
 * badge is reset in every case, while the manager is made, and its console line printed, only when
 * INTRO is true and DELETING is not.
 */
#include "core/Startup/BecomeActive.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

using namespace Kasels;

TEST(DatabaseSetupBecomeActive, AssetManagerOnlyAfterOnboardingAndOutsideDeletions)
{
    // An empty optional leaves the key unset, which must act like false.
    struct Case {
        std::optional<bool> intro;
        std::optional<bool> deleting;
        bool checks;
    };
    std::vector<Case> cases {
        { std::nullopt, std::nullopt, false },
        { false, false, false },
        { true, std::nullopt, true },
        { true, false, true },
        { true, true, false },
        { false, true, false },
    };
    auto& defaults = Foundation::UserDefaults::standard();
    for (auto& testCase : cases) {
        // The standard defaults outlive a case; without this, a value from the case before would
        // stand in for an unset key.
        defaults.removeObject("INTRO");
        defaults.removeObject("DELETING");
        if (testCase.intro)
            defaults.setBool("INTRO", *testCase.intro);
        if (testCase.deleting)
            defaults.setBool("DELETING", *testCase.deleting);
        int badgeResets = 0;
        int managers = 0;
        Foundation::ConsoleCapture capture;
        handleDidBecomeActive({ [&] { ++badgeResets; }, [&] { ++managers; } });
        EXPECT_EQ(badgeResets, 1);
        EXPECT_EQ(managers, testCase.checks ? 1 : 0);
        EXPECT_EQ(capture.lines(),
            testCase.checks ? std::vector<std::string> { "#checkForDeletedKasels" }
                            : std::vector<std::string> {});
    }
}
