#pragma once

#include "platform/foundation/LargeBufferAllocator.h"

#include <cstdint>
#include <vector>

namespace Foundation {

// A run of bytes: file contents, encoded images, request bodies. Large ones live on huge pages.
using Data = std::vector<std::uint8_t, LargeBufferAllocator<std::uint8_t>>;

} // namespace Foundation
