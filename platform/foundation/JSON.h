#pragma once

#include <nlohmann/json.hpp>

namespace Foundation {

using JSON = nlohmann::json;

} // namespace Foundation
