// Captures of printed lines: the newest live capture gets each line, whichever capture ends first.
#include "platform/foundation/Console.h"

#include <gtest/gtest.h>
#include <memory>

using Foundation::ConsoleCapture;

TEST(Console, TheNewestLiveCaptureGetsTheLinesWhicheverEndsFirst)
{
    auto outer = std::make_unique<ConsoleCapture>();
    auto inner = std::make_unique<ConsoleCapture>();
    Foundation::print("to the inner");
    EXPECT_TRUE(inner->contains("to the inner"));
    EXPECT_FALSE(outer->contains("to the inner"));

    // The outer one ends first; a line printed after the inner one ends must reach neither.
    outer.reset();
    Foundation::print("still inner");
    EXPECT_TRUE(inner->contains("still inner"));
    inner.reset();

    // With no capture left the line is printed, not kept in a capture that is gone.
    testing::internal::CaptureStdout();
    Foundation::print("after both");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "after both\n");
}
