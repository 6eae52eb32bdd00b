/*
 * Builds the two lines of a suggestion from a placemark, leaving out of the subtitle whatever an
 * earlier part already said.
 */
#include "platform/location/MKLocalSearchCompletion.h"

#include "platform/location/PlaceText.h"

#include <vector>

namespace Location {

MKLocalSearchCompletion MKLocalSearchCompletion::forPlacemark(const CLPlacemark& placemark)
{
    MKLocalSearchCompletion completion;
    completion.title = placemark.name.value_or(placemark.locality.value_or(""));
    // Seeded with the title, so parts are compared with it too. Name and locality "Paris" with
    // area "Texas" give the title "Paris" and a subtitle starting with "Texas".
    std::vector<std::string> shown { PlaceText::folded(completion.title) };
    auto add = [&](const std::optional<std::string>& part) {
        if (!part || part->empty())
            return;
        auto folded = PlaceText::folded(*part);
        for (const auto& already : shown) {
            if (already == folded)
                return;
        }
        shown.push_back(folded);
        if (!completion.subtitle.empty())
            completion.subtitle += ", ";
        // Folded text serves only for comparison; the reader sees the original spelling.
        completion.subtitle += *part;
    };
    add(placemark.locality);
    add(placemark.administrativeArea);
    add(placemark.country);
    return completion;
}

} // namespace Location
