#pragma once

// File sizes as the platform writes them in its binary count style: "Zero KB", "1 byte", "512 bytes",
// "977 KB", "2.4 MB", "1.25 GB".
#include <string>

namespace Foundation {

std::string byteCountText(long long bytes);

} // namespace Foundation
