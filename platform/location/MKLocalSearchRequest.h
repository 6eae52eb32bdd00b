#pragma once

// What a map search looks for: a suggestion the user picked, or free text.
#include "platform/location/MKLocalSearchCompletion.h"

#include <optional>
#include <string>

namespace Location {

struct MKLocalSearchRequest {
    MKLocalSearchRequest() = default;
    // Looks for the suggested place: its title and, when there is one, its subtitle.
    explicit MKLocalSearchRequest(const MKLocalSearchCompletion& completion)
        : naturalLanguageQuery(
            completion.subtitle.empty() ? completion.title : completion.title + ", " + completion.subtitle)
    { }

    std::optional<std::string> naturalLanguageQuery;
};

} // namespace Location
