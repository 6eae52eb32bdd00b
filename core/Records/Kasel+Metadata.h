#pragma once

// What a split record does with photos: fills itself from the source photo's details and place,
// tells the photo's size, writes its edited texts and place into the split's saved photos, and
// deletes those photos together with itself. The platform adds these to the record's class; here
// they take the record.
#include "core/Records/Kasel.h"
#include "platform/foundation/Error.h"
#include "platform/imageio/PropertyValue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kasels {

// The keywords text split at every "," as it stands: no trimming, and "" gives one empty keyword.
std::vector<std::string> splitKeywords(std::string_view keywords);
// The keywords joined into one text with ",", as `keywords` holds them.
std::string joinedKeywords(const std::vector<std::string>& keywords);

// Reads the photo of the record's `localIdentifier` and the photo's image properties into the nine
// display values (location, title, body, keywords, lens, exposure, focal, iso, filesize). Returns
// the change that sets every field whose value differs, or an empty function when the photo is not
// in the library or nothing differs. Run the change inside a write transaction for a stored record.
std::function<void()> parseMetadata(
    const std::shared_ptr<Kasel>& kasel, const ImageIO::PropertyDictionary& properties);

// Looks the photo's place up (offline) and, later on the main queue, writes its postal address on
// one line into `locationString`. Does nothing for a missing photo or one without a location.
void parseLocation(const std::shared_ptr<Kasel>& kasel);

// The photo's pixel size as "4032 x 3024", or "Not available" when the photo is not in the library.
std::string dimensionsText(const Kasel& kasel);

// Writes title, body and keywords into the whole picture and every tile in one photo-library change,
// and gives each the record's place when storing it is on, or takes the place away otherwise (also
// from the file). All or nothing: when a photo is missing, its editing input does not arrive, or it
// cannot be rendered again, no photo is changed. Completion: false at once when a photo is missing;
// otherwise, on the main queue, true exactly when every photo was rewritten (false: none was).
void saveMetadataToImages(const std::shared_ptr<Kasel>& kasel, std::function<void(bool success)> completion);

// Deletes the split's photos in one photo-library change (the system asks the user) and, only when
// that succeeded, the split's tile records and the record in one database write. The completion runs
// once, on the main queue.
void deleteKasel(const std::shared_ptr<Kasel>& kasel,
    std::function<void(bool success, std::optional<Foundation::Error> error)> completion);

// Seconds without any answer or download progress from the photo library before a re-edit stops
// waiting for its photos' editing inputs (and reports failure).
inline std::atomic<double> editingInputTimeout { 60 };

} // namespace Kasels
