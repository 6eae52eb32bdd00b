// Every saved file says what the user said, whatever camera or program wrote the source: each source
// of the table is split through the application's own screens with a typed title, keywords in
// non-ASCII text and a picked place, then re-edited with the location off, then with a new place.
// After each step every file is read tag by tag with exiftool against the source (and a re-edit
// against the split): only the tags the user changed differ, the user's values are there, and no old
// position is left anywhere.
#include "core/Startup/AppDelegate.h"
#include "platform/imageio/ImageProperties.h"
#include "tests/e2e/SavedPhotos.h"
#include "tests/e2e/UserJourney.h"
#include "tests/support/CameraFileFixture.h"
#include "tests/support/ImageFixtures.h"

#include <exiv2/exiv2.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace Kasels;
using namespace Journey;
namespace fs = std::filesystem;

namespace {

// Another writer's XMP packet: its own toolkit name, a namespace address exiv2 spells differently,
// a title, a rating and, when asked, a position with altitude and time or a panorama's geometry.
std::string xmpPacket(bool position, bool panorama)
{
    std::string properties = R"(MicrosoftPhoto:Rating="50")";
    if (position)
        properties += R"( exif:GPSLatitude="38,42.426N" exif:GPSLongitude="9,8.1294W" exif:GPSAltitude="1250/100")"
                      R"( exif:GPSTimeStamp="2022-08-14T17:03:11Z")";
    if (panorama)
        properties += R"( GPano:ProjectionType="equirectangular" GPano:FullPanoWidthPixels="1500")"
                      R"( GPano:CroppedAreaImageWidthPixels="1500" GPano:CroppedAreaImageHeightPixels="500")";
    return R"(<?xpacket begin="" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/" x:xmptk="Adobe XMP Core 5.6-c140 79.160451">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about="" xmlns:GPano="http://ns.google.com/photos/1.0/panorama/"
    xmlns:exif="http://ns.adobe.com/exif/1.0/" xmlns:MicrosoftPhoto="http://ns.microsoft.com/photo/1.0"
    xmlns:dc="http://purl.org/dc/elements/1.1/" )"
        + properties + R"(>
   <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Harbour at dusk</rdf:li></rdf:Alt></dc:title>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="w"?>)";
}

// A phone's panorama: Exif with its GPS position (altitude, time, date), no IPTC data.
TestSupport::ImageFixture phonePanorama()
{
    auto fixture = TestSupport::cameraPhoto();
    fixture.width = 1500;
    fixture.height = 500;
    fixture.iptc.clear();
    fixture.thumbnail = false;
    return fixture;
}

Foundation::Data noIptc()
{
    return TestSupport::makeJPEG(phonePanorama());
}

Foundation::Data withIptc()
{
    auto fixture = TestSupport::cameraPhoto();
    fixture.width = 1500;
    fixture.height = 500;
    return TestSupport::makeJPEG(fixture);
}

Foundation::Data xmpWithPosition()
{
    auto fixture = phonePanorama();
    fixture.xmpPacket = xmpPacket(true, false);
    return TestSupport::makeJPEG(fixture);
}

Foundation::Data googlePanorama()
{
    auto fixture = phonePanorama();
    fixture.xmpPacket = xmpPacket(false, true);
    return TestSupport::makeJPEG(fixture);
}

// A phone's HEIC: its Exif block with the latitude in signed fractions, as some phones write it.
Foundation::Data phoneHeic()
{
    auto fixture = phonePanorama();
    auto jpeg = TestSupport::withExif(TestSupport::makeJPEG(fixture), [](Exiv2::ExifData& exif) {
        exif.erase(exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude")));
        Exiv2::RationalValue latitude;
        latitude.read("60/1 8/1 4814/100");
        exif.add(Exiv2::ExifKey("Exif.GPSInfo.GPSLatitude"), &latitude);
        exif["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    });
    return TestSupport::makeHEIF(fixture, std::nullopt, TestSupport::exifBlockOf(jpeg));
}

// GIMP-like: exiv2's XMP and an Exif thumbnail whose directory holds nothing but where it lies.
Foundation::Data gimpWithThumbnail()
{
    auto fixture = phonePanorama();
    fixture.thumbnail = true;
    fixture.xmp = { { "Xmp.xmp.CreatorTool", "GIMP 2.10" } };
    return TestSupport::withExif(TestSupport::makeJPEG(fixture), [](Exiv2::ExifData& exif) {
        for (auto it = exif.begin(); it != exif.end();) {
            bool location = it->key() == "Exif.Thumbnail.JPEGInterchangeFormat"
                || it->key() == "Exif.Thumbnail.JPEGInterchangeFormatLength";
            it = it->groupName() == "Thumbnail" && !location ? exif.erase(it) : std::next(it);
        }
    });
}

// A camera file with Photoshop resources beside its IPTC data, Photoshop's digest of it among them.
Foundation::Data photoshopDigest()
{
    return TestSupport::makeCameraFile(true).jpeg;
}

struct Source {
    const char* name;
    const char* fileName;
    Foundation::Data (*make)();
};

const Source sources[] = {
    { "NoIptc", "IMG_0101.jpg", noIptc },
    { "Iptc", "IMG_0102.jpg", withIptc },
    { "XmpWithPosition", "IMG_0103.jpg", xmpWithPosition },
    { "Panorama", "PANO_0104.jpg", googlePanorama },
    { "PhoneHeic", "IMG_0105.heic", phoneHeic },
    { "GimpThumbnail", "gimp-0106.jpg", gimpWithThumbnail },
    { "PhotoshopDigest", "CRW_0107.jpg", photoshopDigest },
};

// The tags a reader compares: the file's metadata, not its container, its encoding or what exiftool
// works out from the rest.
bool isMetadata(const std::string& key)
{
    for (const char* group : { "IFD0:", "ExifIFD:", "GPS:", "IPTC:", "XMP-", "Photoshop:", "IFD1:", "InteropIFD:",
             "ICC", "Canon", "Apple", "MakerNotes:" })
        if (key.starts_with(group))
            return true;
    return false;
}

bool isPosition(const std::string& key)
{
    return key.find("GPS") != std::string::npos;
}

// What the user set: the texts (and the IPTC group's marks and digest that come with them) and the
// place.
bool isUsersChange(const std::string& key)
{
    static const std::set<std::string> keys { "IPTC:ObjectName", "IPTC:Caption-Abstract", "IPTC:Keywords",
        "IPTC:CodedCharacterSet", "IPTC:ApplicationRecordVersion", "XMP-dc:Title", "XMP-dc:Description",
        "XMP-dc:Subject", "Photoshop:IPTCDigest" };
    return keys.contains(key) || isPosition(key);
}

// What a split changes of its own: the picture (size, upright, a thumbnail of another picture, a
// panorama's geometry) and the marker comment.
bool isSplitsChange(const std::string& key)
{
    static const std::set<std::string> keys { "ExifIFD:UserComment", "IFD0:Orientation", "XMP-tiff:Orientation",
        "ExifIFD:ExifImageWidth", "ExifIFD:ExifImageHeight" };
    return keys.contains(key) || key.starts_with("IFD1:") || key.starts_with("XMP-GPano:");
}

// The metadata tags whose values differ between two readings, or that one of them lacks.
std::set<std::string> differingTags(const nlohmann::json& before, const nlohmann::json& after)
{
    std::set<std::string> keys;
    for (auto* reading : { &before, &after })
        for (auto& [key, value] : reading->items())
            if (isMetadata(key) && (!before.contains(key) || !after.contains(key) || before[key] != after[key]))
                keys.insert(key);
    return keys;
}

class SavedFileTags : public testing::TestWithParam<Source> {
protected:
    void SetUp() override
    {
        ::setenv("KASELS_CLOUD_CONFIG", "/nonexistent/CloudServices.json", 1);
        if (std::string(GetParam().name) == "PhoneHeic" && !TestSupport::canCodeHEVC())
            GTEST_SKIP() << "libheif has no HEVC encoder and decoder here";
        source = GetParam().make();
        writeFile(libraryFolder() / GetParam().fileName, source);
        answers = scriptSystemAnswers();
        registerScenes();
        driver = Shell::TestDriver::launch(AppDelegate::create());
        journey = std::make_unique<UserJourney>(*driver);
        ASSERT_TRUE(journey->swipeThroughOnboarding() && journey->allowPhotoAccess() && journey->finishOnboarding());
    }

    void snapshot(const std::string& step)
    {
        driver->runUntilIdle();
        auto* folder = std::getenv("KASELS_SNAPSHOT_DIR");
        auto name = "saved-file-tags-" + std::string(GetParam().name) + "-" + step + ".png";
        EXPECT_FALSE(driver->writePNG(fs::path(folder ? folder : std::getenv("KASELS_TEST_SANDBOX")) / name));
    }

    // Every file of the split, read again after a step.
    std::vector<SavedPhoto> photos() { return splitPhotos(*splitRecords().front()); }

    Foundation::Data source;
    SystemAnswers answers;
    std::unique_ptr<Shell::TestDriver> driver;
    std::unique_ptr<UserJourney> journey;
};

void expectPlace(const SavedPhoto& photo, double latitude, double longitude)
{
    EXPECT_NEAR(std::stod(photo.tag("GPS:GPSLatitude")), std::fabs(latitude), 1e-6);
    EXPECT_NEAR(std::stod(photo.tag("GPS:GPSLongitude")), std::fabs(longitude), 1e-6);
    EXPECT_EQ(photo.tag("GPS:GPSLatitudeRef"), latitude < 0 ? "S" : "N");
    EXPECT_EQ(photo.tag("GPS:GPSLongitudeRef"), longitude < 0 ? "W" : "E");
    // Nothing of another position: no altitude, time, date, direction or satellites.
    for (auto& [key, value] : photo.tags.items()) {
        if (!key.starts_with("GPS:"))
            continue;
        static const std::set<std::string> position { "GPS:GPSVersionID", "GPS:GPSLatitude", "GPS:GPSLatitudeRef",
            "GPS:GPSLongitude", "GPS:GPSLongitudeRef" };
        EXPECT_TRUE(position.contains(key)) << key << " is left from an old position";
    }
    if (photo.tags.contains("XMP-exif:GPSLatitude")) {
        EXPECT_NEAR(photo.tags["XMP-exif:GPSLatitude"].get<double>(), latitude, 1e-6);
        EXPECT_NEAR(photo.tags["XMP-exif:GPSLongitude"].get<double>(), longitude, 1e-6);
        EXPECT_FALSE(photo.tags.contains("XMP-exif:GPSAltitude"));
        EXPECT_FALSE(photo.tags.contains("XMP-exif:GPSTimeStamp"));
    }
}

} // namespace

TEST_P(SavedFileTags, OnlyWhatTheUserChangedDiffersFromTheSourceAndNoOldPositionIsLeft)
{
    auto sourceTags = TestSupport::exiftool(libraryFolder() / GetParam().fileName);
    bool xmpPosition = sourceTags.contains("XMP-exif:GPSLatitude");

    // The split: a typed title, keywords in other scripts, a place found by name.
    ASSERT_TRUE(journey->revealDrawer());
    ASSERT_TRUE(journey->pickPhoto(GetParam().fileName));
    ASSERT_TRUE(journey->tapSplitButton());
    ASSERT_TRUE(journey->openMetadataPanel());
    ASSERT_TRUE(journey->typeTitle("Ålesund at night"));
    ASSERT_TRUE(journey->addKeywords({ "fjord", "nattlys", "夜景" }));
    ASSERT_TRUE(journey->locateByPlaceSearch("Pari", "Paris", "France"));
    ASSERT_TRUE(journey->closePanel());
    ASSERT_TRUE(journey->split());
    ASSERT_TRUE(journey->finishSplit());
    auto record = splitRecords().front();
    auto keywords = TestSupport::exiftoolList(sourceTags, "IPTC:Keywords");
    for (auto added : { "fjord", "nattlys", "夜景" })
        keywords.push_back(added);
    auto paris = *record->geoLocation();
    auto split = photos();
    ASSERT_EQ(split.size(), 4u);
    for (auto& photo : split) {
        SCOPED_TRACE("split " + photo.file.filename().string());
        for (auto& key : differingTags(sourceTags, photo.tags))
            EXPECT_TRUE(isUsersChange(key) || isSplitsChange(key)) << key << " changed from the source";
        EXPECT_EQ(photo.tag("IPTC:ObjectName"), "Ålesund at night");
        EXPECT_EQ(TestSupport::exiftoolList(photo.tags, "IPTC:Keywords"), keywords);
        EXPECT_EQ(photo.tag("IPTC:CodedCharacterSet"), "\x1b%G");
        if (photo.tags.contains("XMP-x:XMPToolkit")) {
            EXPECT_EQ(photo.tag("XMP-dc:Title"), "Ålesund at night");
            EXPECT_EQ(TestSupport::exiftoolList(photo.tags, "XMP-dc:Subject"), keywords);
            EXPECT_EQ(photo.tag("XMP-x:XMPToolkit"), sourceTags.value("XMP-x:XMPToolkit", ""));
        }
        if (sourceTags.contains("Photoshop:IPTCDigest")) {
            EXPECT_EQ(photo.tag("Photoshop:IPTCDigest"), photo.tag("File:CurrentIPTCDigest"));
        }
        EXPECT_EQ(photo.tags.contains("XMP-exif:GPSLatitude"), xmpPosition);
        expectPlace(photo, paris.coordinate.latitude, paris.coordinate.longitude);
        // A tile is no panorama; the whole picture, at the source's very size here, still is.
        bool sourceGeometry = photo.width == sourceTags.value("File:ImageWidth", 0)
            && photo.height == sourceTags.value("File:ImageHeight", 0);
        EXPECT_EQ(photo.tags.contains("XMP-GPano:ProjectionType"),
            sourceTags.contains("XMP-GPano:ProjectionType") && sourceGeometry);
    }
    EXPECT_EQ(split[1].tag("XMP-GPano:ProjectionType"), "<absent>");

    // The first re-edit takes the place away; the texts stay as the split wrote them, and the
    // thumbnail the split made stays.
    ASSERT_TRUE(journey->openSplitFromHomeList(0));
    ASSERT_TRUE(journey->turnLocationOff());
    snapshot("location-off");
    ASSERT_TRUE(journey->saveEdits());
    auto unplaced = photos();
    ASSERT_EQ(unplaced.size(), split.size());
    for (std::size_t k = 0; k < unplaced.size(); ++k) {
        SCOPED_TRACE("without a place " + unplaced[k].file.filename().string());
        for (auto& key : differingTags(split[k].tags, unplaced[k].tags))
            EXPECT_TRUE(isPosition(key)) << key << " changed from the split";
        for (auto& [key, value] : unplaced[k].tags.items())
            EXPECT_FALSE(isPosition(key)) << key << " is left";
    }

    // The second puts another place in, everywhere the files said one.
    ASSERT_TRUE(journey->openSplitFromHomeList(0));
    ASSERT_TRUE(journey->relocateSplit("Lisbo", "Lisbon", "Portugal"));
    snapshot("relocated");
    ASSERT_TRUE(journey->saveEdits());
    auto lisbon = *splitRecords().front()->geoLocation();
    auto replaced = photos();
    ASSERT_EQ(replaced.size(), split.size());
    for (std::size_t k = 0; k < replaced.size(); ++k) {
        SCOPED_TRACE("a new place " + replaced[k].file.filename().string());
        for (auto& key : differingTags(split[k].tags, replaced[k].tags))
            EXPECT_TRUE(isPosition(key)) << key << " changed from the split";
        expectPlace(replaced[k], lisbon.coordinate.latitude, lisbon.coordinate.longitude);
    }

    EXPECT_EQ(contents(libraryFolder() / GetParam().fileName), source) << "the source photo never changes";
}

INSTANTIATE_TEST_SUITE_P(Sources, SavedFileTags, testing::ValuesIn(sources),
    [](const testing::TestParamInfo<Source>& info) { return std::string(info.param.name); });
