#pragma once

// How a session loads: this platform only offers the ephemeral kind (no cookies, no cache, no
// credentials kept on disk), which is what every caller asks for.
#include <cstddef>

namespace Cloud {

struct URLSessionConfiguration {
    static URLSessionConfiguration ephemeral() { return {}; }

    // The longest a whole transfer may take, redirects included.
    double timeoutIntervalForResource { 7 * 24 * 60 * 60 };
    // An answer larger than this fails with URLError::dataLengthExceedsMaximum instead of filling memory.
    std::size_t maximumResponseLength { 64 * 1024 * 1024 };
};

} // namespace Cloud
