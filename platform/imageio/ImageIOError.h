#pragma once

// The failures of reading and writing images, as Foundation errors of the domain "ImageIO".
#include "platform/foundation/Error.h"

#include <string>

namespace ImageIO {

enum class ImageIOErrorCode {
    unknownFormat = 1,
    damaged = 2,
    tooLarge = 3,
    unsupported = 4,
    outOfMemory = 5,
    badIndex = 6,
    unreadable = 7,
    writeFailed = 8,
};

inline constexpr const char* imageIOErrorDomain = "ImageIO";

inline Foundation::Error makeImageIOError(ImageIOErrorCode code, std::string description)
{
    return { imageIOErrorDomain, static_cast<int>(code), std::move(description) };
}

// Stores `error` where the caller asked for it.
inline void report(Foundation::Error* destination, ImageIOErrorCode code, std::string description)
{
    if (destination)
        *destination = makeImageIOError(code, std::move(description));
}

} // namespace ImageIO
