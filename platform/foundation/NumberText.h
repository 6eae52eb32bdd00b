#pragma once

// Number texts in the platform's own forms: the shortest text that reads back as the same value
// ("45.0", "48.8584", "1e-05", "1.5e+16"), and a strict parse of such texts.
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

std::string shortestText(double);
std::string shortestText(float);

// The whole text must be a decimal number: no spaces around it, nothing after it.
std::optional<double> parseDecimal(std::string_view);

} // namespace Foundation
