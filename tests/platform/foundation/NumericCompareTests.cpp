/*
 * Runs a table of text pairs through compareNumerically and checks the ordering it returns in each
 * case.
 */
#include "platform/foundation/NumericCompare.h"

#include <gtest/gtest.h>

#include <string>

// Release numbers: digit runs compare by value, a longer text orders after its prefix.
TEST(NumericCompare, DigitRunsCompareByValue)
{
    struct Case {
        std::string a, b;
        std::strong_ordering order;
    };
    // "1.10" beats "1.9" because 10 > 9, although the character 1 sorts before 9. Leading zeros do
    // not count, so "007" equals "7", and the 30-digit pair is too large for a 64-bit integer, so
    // runs of such length must still compare exactly.
    for (auto& [a, b, order] : std::vector<Case> {
             { "1.10", "1.9", std::strong_ordering::greater },
             { "1.9", "1.10", std::strong_ordering::less },
             { "2.0", "2.0", std::strong_ordering::equal },
             { "1.2.0", "1.2", std::strong_ordering::greater },
             { "1.2", "1.2.0", std::strong_ordering::less },
             { "10", "9", std::strong_ordering::greater },
             { "007", "7", std::strong_ordering::equal },
             { "2.0b", "2.0a", std::strong_ordering::greater },
             { "123456789012345678901234567890", "123456789012345678901234567891", std::strong_ordering::less },
             { "", "1", std::strong_ordering::less },
         })
        EXPECT_EQ(Foundation::compareNumerically(a, b), order) << a << " vs " << b;
}
