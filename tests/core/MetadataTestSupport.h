#pragma once

// The photo library, the database and the run loop as the metadata tests use them: a real photos
// folder with the application's own photos, the scripted system answers, and files read back by
// exiftool.
#include "platform/foundation/Data.h"
#include "platform/imageio/PropertyValue.h"
#include "platform/objectstore/Database.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHLocation.h"
#include "platform/photos/PHScriptedSystemPolicy.h"
#include "tests/support/ImageFixtures.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace MetadataTest {

// Virtual main run-loop clock, the desktop trash inside the sandbox, and full access to the photo
// library with modifications and deletions confirmed.
std::shared_ptr<Photos::PHScriptedSystemPolicy> setUpLibrary();
// The default database, installed with the application's configuration.
std::shared_ptr<ObjectStore::Database> setUpDatabase();

bool waitUntil(const std::function<bool()>& condition, double seconds = 20);

// Saves the bytes as a new photo of the application, with the place when given; its identifier.
std::string addPhoto(const Foundation::Data& bytes, std::optional<Photos::PHLocation> location = std::nullopt,
    std::optional<Foundation::Date> creationDate = std::nullopt);
std::shared_ptr<Photos::PHAsset> fetchPhoto(const std::string& localIdentifier);
// The photo's current file in the photos folder.
std::filesystem::path photoFile(const std::string& localIdentifier);

// Writes the bytes into the test's sandbox and reads them back with exiftool.
nlohmann::json exiftoolOfData(const Foundation::Data& bytes, const std::string& name = "written.jpg");
// Whether exiftool sees any GPS tag.
bool hasGPS(const nlohmann::json& tags);

ImageIO::PropertyDictionary propertiesOf(const Foundation::Data& bytes);

} // namespace MetadataTest
