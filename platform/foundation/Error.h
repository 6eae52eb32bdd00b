#pragma once

// A failure handed to a caller or a completion: what went wrong, in one line.
#include <string>

namespace Foundation {

struct Error {
    std::string domain;
    int code { 0 };
    std::string localizedDescription;

    // The text a console line shows after "...: ".
    std::string description() const
    {
        return domain + " error " + std::to_string(code) + ": " + localizedDescription;
    }
};

} // namespace Foundation
