#pragma once

#include <cstdint>
#include <vector>

namespace Foundation {

// A run of bytes: file contents, encoded images, request bodies.
using Data = std::vector<std::uint8_t>;

} // namespace Foundation
