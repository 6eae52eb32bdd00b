// A split record reads its photo's details and place: the nine display texts from the photo and its
// image properties, the postal address from offline reverse geocoding, and the photo's pixel size.
#include "core/Records/Kasel+Metadata.h"
#include "platform/foundation/ByteCountFormatter.h"
#include "platform/foundation/Console.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/location/CLError.h"
#include "platform/location/ScriptedPlaceDataSource.h"
#include "tests/core/MetadataTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Kasels;
using namespace MetadataTest;
using ImageIO::PropertyDictionary;
using ImageIO::PropertyValue;

namespace {

const std::string notAvailable = "Not available";

// The camera group is set even when it is empty, while an empty TIFF group is left out altogether.
// Cases that pass no TIFF values therefore test properties without that group, not with a blank
// one.
PropertyDictionary withGroups(PropertyDictionary exif, PropertyDictionary tiff = {})
{
    PropertyDictionary properties;
    properties.set(ImageIO::kCGImagePropertyExifDictionary, std::move(exif));
    if (!tiff.empty())
        properties.set(ImageIO::kCGImagePropertyTIFFDictionary, std::move(tiff));
    return properties;
}

// Each test starts with a library holding one plain photo that has no place. The records built
// here are new objects outside any database, so whatever they hold after parsing came from the
// photo or from the properties passed in.
class KaselMetadataTest : public testing::Test {
protected:
    void SetUp() override
    {
        setUpLibrary();
        TestSupport::ImageFixture plain;
        photoIdentifier = addPhoto(TestSupport::makeJPEG(plain));
    }
    // The place source is shared by the whole process, so it is cleared after every test, even one
    // that never set it. Otherwise a scripted answer could serve the next test. Derived fixtures
    // rely on this too and add no teardown of their own.
    void TearDown() override { Location::PlaceDataSource::setShared(nullptr); }

    std::shared_ptr<Kasel> record(const std::string& localIdentifier)
    {
        auto kasel = Kasel::create();
        kasel->setLocalIdentifier(localIdentifier);
        return kasel;
    }
    // A new record of the photo, filled from these properties.
    std::shared_ptr<Kasel> parsed(const PropertyDictionary& properties)
    {
        // Parsing only works out the change and returns it as a callable; the record stays as it
        // was until that is called. An empty result means there is nothing to change, so it is
        // tested before the call.
        auto kasel = record(photoIdentifier);
        if (auto change = parseMetadata(kasel, properties))
            change();
        return kasel;
    }

    std::string photoIdentifier;
};

} // namespace

TEST_F(KaselMetadataTest, APhotoWithoutPropertyGroupsGivesItsFileNameAndNothingElse)
{
    Foundation::ConsoleCapture capture;
    auto kasel = parsed({});

    EXPECT_TRUE(capture.contains("#parseMetadata"));
    // The expected title is read back from the library, because the test does not choose the
    // file's name. The check that it isn't empty keeps the title comparison from passing on two
    // empty texts.
    auto fileName = std::get<std::string>(fetchPhoto(photoIdentifier)->valueForKey("filename"));
    EXPECT_FALSE(fileName.empty());
    EXPECT_EQ(kasel->title(), fileName);
    EXPECT_EQ(kasel->body(), "");
    EXPECT_EQ(kasel->keywords(), "");
    EXPECT_EQ(kasel->location(), "");
    for (auto detail : { kasel->exposure(), kasel->focal(), kasel->iso(), kasel->lens() })
        EXPECT_EQ(detail, notAvailable);
    // The expected size comes from the file on disk, so the test holds whatever number of bytes
    // the encoder produces.
    EXPECT_EQ(kasel->filesize(),
        Foundation::byteCountText(
            static_cast<long long>(std::filesystem::file_size(photoFile(photoIdentifier)))));
    EXPECT_NE(kasel->filesize(), notAvailable);
}

TEST_F(KaselMetadataTest, CameraDetailsBecomeDisplayTexts)
{
    using ImageIO::kCGImagePropertyExifExposureTime;
    using ImageIO::kCGImagePropertyExifFNumber;
    auto nan = std::numeric_limits<double>::quiet_NaN();
    auto infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        PropertyDictionary exif;
        std::string exposure;
    };
    // The f-number decides whether there is a text at all: without a usable one the result is "Not
    // available", even with a good time. A time below one second is shown as a fraction, so 0.004
    // gives 1 / 0.004 = 250 and "1/250s", while 2.0 gives "2s". A missing or unusable time leaves
    // just the "s", as in "s ƒ/2.8". The value 1e300 is finite as a double but far above the
    // largest float, about 3.4e38.
    std::vector<Case> exposures {
        { "short", { { kCGImagePropertyExifExposureTime, 0.004 }, { kCGImagePropertyExifFNumber, 1.8 } },
            "1/250s ƒ/1.8" },
        { "long", { { kCGImagePropertyExifExposureTime, 2.0 }, { kCGImagePropertyExifFNumber, 8.0 } },
            "2s ƒ/8" },
        { "whole f-number as integer",
            { { kCGImagePropertyExifExposureTime, 0.5 }, { kCGImagePropertyExifFNumber, 2 } }, "1/2s ƒ/2" },
        { "no exposure time", { { kCGImagePropertyExifFNumber, 2.8 } }, "s ƒ/2.8" },
        { "no f-number", { { kCGImagePropertyExifExposureTime, 0.01 } }, notAvailable },
        { "f-number as text", { { kCGImagePropertyExifFNumber, "2.8" } }, notAvailable },
        { "f-number not a number",
            { { kCGImagePropertyExifExposureTime, 0.01 }, { kCGImagePropertyExifFNumber, nan } },
            notAvailable },
        { "infinite f-number", { { kCGImagePropertyExifFNumber, infinity } }, notAvailable },
        { "huge f-number", { { kCGImagePropertyExifFNumber, 1e300 } }, notAvailable },
        // A bad exposure time hides only itself.
        { "exposure of no time",
            { { kCGImagePropertyExifExposureTime, 0.0 }, { kCGImagePropertyExifFNumber, 2.0 } }, "s ƒ/2" },
        { "infinite exposure",
            { { kCGImagePropertyExifExposureTime, infinity }, { kCGImagePropertyExifFNumber, 2.0 } },
            "s ƒ/2" },
        { "exposure not a number",
            { { kCGImagePropertyExifExposureTime, nan }, { kCGImagePropertyExifFNumber, 1.8 } }, "s ƒ/1.8" },
        { "exposure past single precision",
            { { kCGImagePropertyExifExposureTime, 1e300 }, { kCGImagePropertyExifFNumber, 1.8 } }, "s ƒ/1.8" },
    };
    // Each case is parsed into a new record, so a text left by one case can't make the next one
    // pass.
    for (auto& example : exposures)
        EXPECT_EQ(parsed(withGroups(example.exif))->exposure(), example.exposure) << example.name;

    auto iso = [&](PropertyValue ratings) {
        return parsed(withGroups({ { ImageIO::kCGImagePropertyExifISOSpeedRatings, std::move(ratings) } }))
            ->iso();
    };
    // The ratings must be a list, and its first entry is the one shown: 100 and 200 give "ISO
    // 100". An empty list has no first entry, and a bare number is not taken for a list of one.
    EXPECT_EQ(iso(PropertyValue::Array { 100, 200 }), "ISO 100");
    EXPECT_EQ(iso(PropertyValue::Array {}), notAvailable);
    EXPECT_EQ(iso(100), notAvailable);

    auto focal = [&](PropertyValue length) {
        return parsed(withGroups({ { ImageIO::kCGImagePropertyExifFocalLenIn35mmFilm, std::move(length) } }))
            ->focal();
    };
    // A length stored as a floating-point number counts if it is whole, so 26 and 26.0 read the
    // same. 26.5 is refused, neither rounded nor cut to 26.
    EXPECT_EQ(focal(26), "26mm");
    EXPECT_EQ(focal(26.0), "26mm");
    EXPECT_EQ(focal(26.5), notAvailable);

    auto lens = [&](PropertyDictionary tiff, const char* lensModel) {
        return parsed(withGroups({ { ImageIO::kCGImagePropertyExifLensModel, lensModel } }, std::move(tiff)))
            ->lens();
    };
    PropertyDictionary iPhone { { ImageIO::kCGImagePropertyTIFFModel, "iPhone 12 Pro" } };
    // For this model the lens text only chooses between two endings, front or back camera; the
    // focal length, aperture and the word "triple" are dropped. A text that starts with a capital
    // "Front" and lacks the model name still gives the back camera, which is the default.
    EXPECT_EQ(lens(iPhone, "iPhone 12 Pro front camera 2.71mm f/2.2"), "iPhone 12 Pro front camera");
    EXPECT_EQ(lens(iPhone, "iPhone 12 Pro back triple camera 4.2mm f/1.6"), "iPhone 12 Pro back camera");
    EXPECT_EQ(lens(iPhone, "Front lens of another maker"), "iPhone 12 Pro back camera");
    // Another model is shown by its name alone, although the lens text says "front". A maker
    // without a model is not enough for a name.
    EXPECT_EQ(lens({ { ImageIO::kCGImagePropertyTIFFModel, "Pixel 7" } }, "front"), "Pixel 7");
    EXPECT_EQ(lens({ { ImageIO::kCGImagePropertyTIFFMake, "Apple" } }, "front"), notAvailable);
}

TEST_F(KaselMetadataTest, IPTCGivesTitleCaptionAndKeywords)
{
    PropertyDictionary iptc { { ImageIO::kCGImagePropertyIPTCObjectName, "Harbour at dusk" },
        { ImageIO::kCGImagePropertyIPTCCaptionAbstract, "Boats in the old harbour" },
        { ImageIO::kCGImagePropertyIPTCKeywords, std::vector<std::string> { "harbour", "boats", "dusk" } } };
    auto kasel = parsed({ { ImageIO::kCGImagePropertyIPTCDictionary, iptc } });

    EXPECT_EQ(kasel->title(), "Harbour at dusk");
    EXPECT_EQ(kasel->body(), "Boats in the old harbour");
    // The keywords keep the order of the list and are joined by a comma without a space.
    EXPECT_EQ(kasel->keywords(), "harbour,boats,dusk");

    // An empty object name is a title too; values of another kind count as absent.
    PropertyDictionary odd { { ImageIO::kCGImagePropertyIPTCObjectName, "" },
        { ImageIO::kCGImagePropertyIPTCCaptionAbstract, 12 },
        { ImageIO::kCGImagePropertyIPTCKeywords, "single" } };
    auto other = parsed({ { ImageIO::kCGImagePropertyIPTCDictionary, odd } });
    // A missing object name falls back to the file name, but an empty one does not. That is why
    // the title stays empty here, whereas a photo without this group gets a name.
    EXPECT_EQ(other->title(), "");
    EXPECT_EQ(other->body(), "");
    // A single text is not read as a list of one keyword.
    EXPECT_EQ(other->keywords(), "");
}

TEST_F(KaselMetadataTest, ParsingTheSamePhotoAgainFindsNothingToChange)
{
    auto properties = withGroups({ { ImageIO::kCGImagePropertyExifFNumber, 1.8 } });
    auto kasel = record(photoIdentifier);

    // The change is worked out against what the record holds at the time of the call. Once the
    // first change is applied the record matches the photo, so the second parse returns nothing to
    // call.
    auto first = parseMetadata(kasel, properties);
    ASSERT_TRUE(first);
    first();
    EXPECT_FALSE(parseMetadata(kasel, properties));

    // One differing field is enough to produce a change again. Applying it puts the file name back
    // over the edited title, so parsing does not preserve edits.
    kasel->setTitle("Edited");
    auto again = parseMetadata(kasel, properties);
    ASSERT_TRUE(again);
    again();
    EXPECT_EQ(kasel->title(), std::get<std::string>(fetchPhoto(photoIdentifier)->valueForKey("filename")));
}

TEST_F(KaselMetadataTest, TheLocationIsLatitudeAndLongitudeInTheirShortestTexts)
{
    TestSupport::ImageFixture plain;
    auto paris = addPhoto(TestSupport::makeJPEG(plain), Photos::PHLocation { { 48.8584, 2.2945 } });
    // Whole degrees show that the shortest text still keeps one decimal: 45 becomes "45.0" and -7
    // becomes "-7.0".
    auto whole = addPhoto(TestSupport::makeJPEG(plain), Photos::PHLocation { { 45, -7 } });

    auto first = record(paris);
    // The result is called without a check because a new record has no title yet and the photo
    // supplies one, so there is a change to apply.
    parseMetadata(first, {})();
    auto second = record(whole);
    parseMetadata(second, {})();

    EXPECT_EQ(first->location(), "48.8584,2.2945");
    EXPECT_EQ(second->location(), "45.0,-7.0");
}

TEST_F(KaselMetadataTest, APhotoNoLongerInTheLibraryGivesNothing)
{
    // This identifier has the form of a library identifier but belongs to no photo added by the
    // test. The title set next shows that a failed parse leaves earlier values alone.
    auto kasel = record("5D1C1E9A-0000-4000-8000-000000000000/L0/001");
    kasel->setTitle("kept");
    auto source = Location::ScriptedPlaceDataSource::create();
    Location::PlaceDataSource::setShared(source);

    // The properties hold a usable f-number, so the empty result comes from the missing photo and
    // not from a lack of details.
    EXPECT_FALSE(parseMetadata(kasel, withGroups({ { ImageIO::kCGImagePropertyExifFNumber, 1.8 } })));
    parseLocation(kasel);
    EXPECT_EQ(dimensionsText(*kasel), notAvailable);

    EXPECT_EQ(kasel->title(), "kept");
    EXPECT_TRUE(source->reverseGeocodeRequests().empty());
}

TEST_F(KaselMetadataTest, DimensionsAreThePhotosPixelSize)
{
    TestSupport::ImageFixture wide;
    // The sides differ widely, so swapping width and height would be noticed.
    wide.width = 400;
    wide.height = 30;
    EXPECT_EQ(dimensionsText(*record(addPhoto(TestSupport::makeJPEG(wide)))), "400 x 30");
}

// Adds a photo with coordinates and a scripted geocoder that keeps a list of its requests. The
// photo from the base fixture remains available as the one without a place.
class KaselLocationTest : public KaselMetadataTest {
protected:
    void SetUp() override
    {
        KaselMetadataTest::SetUp();
        source = Location::ScriptedPlaceDataSource::create();
        Location::PlaceDataSource::setShared(source);
        TestSupport::ImageFixture plain;
        locatedPhoto = addPhoto(TestSupport::makeJPEG(plain), Photos::PHLocation { { 38.7101, -9.1366 } });
    }

    // A placemark with every part of the address filled in, which reads "24 Rua Augusta, 1100-053
    // Lisbon, Portugal". It is returned by value, so a test can remove a part without affecting
    // the others.
    static Location::CLPlacemark lisbon()
    {
        auto place = Location::ScriptedPlaceDataSource::place(
            "Lisbon", 38.7101, -9.1366, "Lisbon", "Portugal", "PT");
        place.thoroughfare = "Rua Augusta";
        place.subThoroughfare = "24";
        place.postalCode = "1100-053";
        return place;
    }

    std::shared_ptr<Location::ScriptedPlaceDataSource> source;
    std::string locatedPhoto;
};

// The split screen's record is not stored yet; the address arrives later on the main queue.
TEST_F(KaselLocationTest, TheAddressArrivesOnOneLine)
{
    setUpDatabase();
    // An answer is a list of places and an optional error. It has to be set before the lookup
    // starts.
    source->setReverseGeocodeAnswer({ { lisbon() }, std::nullopt });
    auto kasel = record(locatedPhoto);
    Foundation::ConsoleCapture capture;

    parseLocation(kasel);
    // The address must still be empty straight after the call, which shows that the caller is not
    // held up by the lookup.
    EXPECT_EQ(kasel->locationString(), "");
    EXPECT_TRUE(waitUntil([&] { return !kasel->locationString().empty(); }));

    EXPECT_EQ(kasel->locationString(), "24 Rua Augusta, 1100-053 Lisbon, Portugal");
    EXPECT_TRUE(capture.contains("#parseLocation"));
    EXPECT_TRUE(capture.contains(" - location found: 24 Rua Augusta, 1100-053 Lisbon, Portugal"));
    // A failed count ends the test here, before the first request is read from a list that might
    // be empty.
    ASSERT_EQ(source->reverseGeocodeRequests().size(), 1u);
    EXPECT_EQ(source->reverseGeocodeRequests()[0].coordinate.latitude, 38.7101);
}

TEST_F(KaselLocationTest, ALateAddressIsDroppedWhenTheLocationChangedMeanwhile)
{
    source->setReverseGeocodeAnswer({ { lisbon() }, std::nullopt });
    auto kasel = record(locatedPhoto);
    // The earlier address makes a dropped answer visible: it would be replaced if the late one
    // were used.
    kasel->setLocationString("Porto, Portugal");
    Foundation::ConsoleCapture capture;

    parseLocation(kasel);
    // The location has to change after the lookup has started and before its answer is handled, so
    // this line stands between the call and the wait.
    kasel->setLocation("41.1579,-8.6291");
    // The record is not supposed to change, so the printed line is the one sign that the answer
    // has arrived and been refused.
    EXPECT_TRUE(waitUntil([&] { return capture.contains("address not used"); }));

    EXPECT_EQ(kasel->locationString(), "Porto, Portugal");
}

TEST_F(KaselLocationTest, AStoredRecordTakesTheAddressInAWrite)
{
    auto database = setUpDatabase();
    auto place = lisbon();
    // Without a house number the line must begin with the street itself, with no leading space or
    // comma.
    place.subThoroughfare.reset();
    source->setReverseGeocodeAnswer({ { place }, std::nullopt });
    auto kasel = record(locatedPhoto);
    // The write returns an error if it fails, so false means the record was stored. From here on
    // the address has to reach it through a database write.
    ASSERT_FALSE(database->write([&] { database->add(kasel); }));

    parseLocation(kasel);
    EXPECT_TRUE(waitUntil([&] { return !kasel->locationString().empty(); }));

    EXPECT_EQ(kasel->locationString(), "Rua Augusta, 1100-053 Lisbon, Portugal");
    // The record is looked up again after a refresh, to show that the address is in the database
    // and not just in the object at hand.
    database->refresh();
    EXPECT_EQ(
        kaselWithLocalIdentifier(locatedPhoto)->locationString(), "Rua Augusta, 1100-053 Lisbon, Portugal");
}

TEST_F(KaselLocationTest, AGeocodingErrorIsPrintedAndChangesNothing)
{
    // No places and an error stand for a failed lookup. The address set below must survive it and
    // not be cleared.
    source->setReverseGeocodeAnswer(
        { {}, Foundation::Error { "kCLErrorDomain", 2, "the network is unavailable" } });
    auto kasel = record(locatedPhoto);
    kasel->setLocationString("before");
    Foundation::ConsoleCapture capture;

    parseLocation(kasel);
    EXPECT_TRUE(waitUntil([&] { return capture.contains("the network is unavailable"); }));

    EXPECT_EQ(kasel->locationString(), "before");
}

TEST_F(KaselLocationTest, APhotoWithoutAPlaceIsNotLookedUp)
{
    // An answer is ready although none should be asked for, so a mistaken lookup would fill in the
    // address and fail the test.
    source->setReverseGeocodeAnswer({ { lisbon() }, std::nullopt });
    auto kasel = record(photoIdentifier);

    parseLocation(kasel);
    // The condition is never true, so this waits the full 0.3 seconds. It gives an unwanted
    // address time to arrive before its absence is checked.
    waitUntil([] { return false; }, 0.3);

    EXPECT_EQ(kasel->locationString(), "");
    EXPECT_TRUE(source->reverseGeocodeRequests().empty());
}
