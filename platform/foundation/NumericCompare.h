#pragma once

// Text comparison with the platform's numeric option: runs of ASCII digits compare by their value,
// every other byte as itself, with no locale; when one text is a prefix of the other, the longer one
// orders after. So "1.10" orders after "1.9", and "1.2.0" after "1.2".
#include <compare>
#include <string_view>

namespace Foundation {

std::strong_ordering compareNumerically(std::string_view a, std::string_view b);

} // namespace Foundation
