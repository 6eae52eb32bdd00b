#pragma once

// printf-style formatting for texts that come from resources (%@, %d, %ld, %.0f, %1$@, %%). A text with
// the wrong or extra placeholders never reads past the arguments: a missing argument prints nothing and
// an argument of another kind is printed as its own text.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Foundation {

using FormatArgument = std::variant<std::string, long long, double>;

std::string formatString(std::string_view format, const std::vector<FormatArgument>& arguments);

} // namespace Foundation
