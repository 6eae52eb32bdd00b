/*
 * Gives the metadata tests a scripted photo library and a database, adds photos and reads the
 * results back. setUpLibrary comes before addPhoto, since it installs the policy that grants
 * access and confirms changes. The identifier that addPhoto returns is the key for fetchPhoto, and
 * photoFile goes through fetchPhoto to reach the file on disk. Bytes can also be checked apart
 * from the library, with exiftool or through ImageIO.
 */
#include "tests/core/MetadataTestSupport.h"

#include "core/Startup/DatabaseSetup.h"
#include "platform/foundation/RunLoop.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/objectstore/Configuration.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>

namespace MetadataTest {

using namespace Photos;

std::shared_ptr<PHScriptedSystemPolicy> setUpLibrary()
{
    Foundation::RunLoop::main().useVirtualClock(true);
    // The variable must be set: getenv returns null otherwise, and a path cannot be built from
    // null.
    auto sandbox = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX"));
    ::setenv("XDG_DATA_HOME", (sandbox / "data").c_str(), 1);
    auto policy = PHScriptedSystemPolicy::create();
    policy->setAuthorizationAnswer({ PHAuthorizationStatus::authorized, {} });
    policy->setModificationAnswer(true);
    policy->setDeletionAnswer(true);
    // The policy goes in before the request below, so the scripted answer is the one the request
    // meets.
    PHPhotoLibrary::setSystemPolicy(policy);
    std::atomic<bool> answered { false };
    PHPhotoLibrary::requestAuthorizationForAccessLevel(
        PHAccessLevel::readWrite, [&](PHAuthorizationStatus) { answered = true; });
    // A non-fatal check, because gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(waitUntil([&] { return answered.load(); }));
    return policy;
}

std::shared_ptr<ObjectStore::Database> setUpDatabase()
{
    ObjectStore::Configuration::setDefaultConfiguration(Kasels::databaseConfiguration());
    return ObjectStore::Database::open();
}

bool waitUntil(const std::function<bool()>& condition, double seconds)
{
    return Foundation::RunLoop::main().runUntil(condition, seconds);
}

std::string addPhoto(const Foundation::Data& bytes, std::optional<PHLocation> location,
    std::optional<Foundation::Date> creationDate)
{
    std::string identifier;
    auto error = PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait([&] {
        auto request = PHAssetCreationRequest::creationRequestForAsset();
        request->addResourceWithType(PHAssetResourceType::photo, bytes);
        if (location)
            request->setLocation(location);
        if (creationDate)
            request->setCreationDate(creationDate);
        // Read inside the change block, where the request exists; the captured string carries it
        // out.
        identifier = request->placeholderForCreatedAsset()->localIdentifier;
    });
    EXPECT_FALSE(error) << (error ? error->description() : "");
    return identifier;
}

std::shared_ptr<PHAsset> fetchPhoto(const std::string& localIdentifier)
{
    return PHAsset::fetchAssetsWithLocalIdentifiers({ localIdentifier }, std::nullopt)->firstObject();
}

std::filesystem::path photoFile(const std::string& localIdentifier)
{
    // An identifier that matches no photo ends in an empty path, not in a null dereference.
    auto photo = fetchPhoto(localIdentifier);
    return photo ? PHPhotoLibrary::sharedPhotoLibrary()->fileOf(*photo->record()) : std::filesystem::path();
}

nlohmann::json exiftoolOfData(const Foundation::Data& bytes, const std::string& name)
{
    return TestSupport::exiftool(TestSupport::writeFixture(name, bytes));
}

bool hasGPS(const nlohmann::json& tags)
{
    for (auto& [key, value] : tags.items()) {
        // rfind with position 0 is a prefix test: "GPS:GPSLatitude" and "Composite:GPSPosition"
        // match, "Composite:ImageSize" does not.
        if (key.rfind("GPS:", 0) == 0 || key.rfind("Composite:GPS", 0) == 0)
            return true;
    }
    return false;
}

ImageIO::PropertyDictionary propertiesOf(const Foundation::Data& bytes)
{
    auto source = ImageIO::CGImageSource::createWithData(Foundation::Data(bytes));
    return source->copyPropertiesAtIndex(0).value_or(ImageIO::PropertyDictionary {});
}

} // namespace MetadataTest
