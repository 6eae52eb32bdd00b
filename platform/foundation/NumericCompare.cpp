#include "platform/foundation/NumericCompare.h"

namespace Foundation {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digit run starting at `position`, without its leading zeros; `position` moves past the run.
std::string_view digitRun(std::string_view text, std::size_t& position)
{
    auto start = position;
    while (position < text.size() && isDigit(text[position]))
        ++position;
    auto run = text.substr(start, position - start);
    while (run.size() > 1 && run.front() == '0')
        run.remove_prefix(1);
    return run;
}

} // namespace

std::strong_ordering compareNumerically(std::string_view a, std::string_view b)
{
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Values compare by length first (leading zeros dropped), then digit by digit, so runs
            // longer than any integer type still compare correctly.
            auto left = digitRun(a, i);
            auto right = digitRun(b, j);
            if (left.size() != right.size())
                return left.size() <=> right.size();
            if (auto order = left.compare(right); order != 0)
                return order <=> 0;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) <=> static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    return (a.size() - i) <=> (b.size() - j);
}

} // namespace Foundation
