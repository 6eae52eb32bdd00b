#pragma once

// Error domains and codes of the geocoder and the map search, as the platform numbers them.
#include "platform/foundation/Error.h"

#include <string>

namespace Location {

inline constexpr const char* kCLErrorDomain = "kCLErrorDomain";
enum class CLError : int {
    network = 2,
    geocodeFoundNoResult = 8,
    geocodeCanceled = 10,
};

inline constexpr const char* MKErrorDomain = "MKErrorDomain";
enum class MKError : int {
    unknown = 1,
    serverFailure = 2,
    placemarkNotFound = 4,
};

inline Foundation::Error makeError(CLError code, std::string description)
{
    return { kCLErrorDomain, int(code), std::move(description) };
}

inline Foundation::Error makeError(MKError code, std::string description)
{
    return { MKErrorDomain, int(code), std::move(description) };
}

} // namespace Location
