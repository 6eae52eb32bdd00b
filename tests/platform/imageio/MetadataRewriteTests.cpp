/*
 * Checks what rewriting a JPEG's properties leaves of its Exif block and Photoshop resources. A
 * fixture file goes through rewrite, which keeps the compressed picture, or through exportWith,
 * which encodes the picture anew; a callback edits the property dictionary on the way. The written
 * bytes are compared with the fixture's, or read back through exiv2 and exiftool so that the code
 * under test does not judge itself. The last tests cover exact coordinates and numbers too large
 * for their tags.
 */
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "tests/support/CameraFileFixture.h"
#include "tests/platform/imageio/RewriteSupport.h"
#include "tests/support/ImageFixtures.h"

#include <exiv2/exiv2.hpp>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace ImageIO;
using namespace TestSupport;

namespace {

using Change = std::function<void(PropertyDictionary&)>;

// An export: a newly encoded picture carrying the source file's properties, changed.
Foundation::Data exportWith(const Foundation::Data& file, const Change& change)
{
    // The first pass encodes the pixels with no properties; the source file's metadata enters only
    // with the dictionary given to the second pass.
    auto picture = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    picture->addImage(CGImageSource::createWithData(file)->createImageAtIndex(0), std::nullopt);
    auto encoded = finalize(picture);
    auto properties = *CGImageSource::createWithData(file)->copyPropertiesAtIndex(0);
    change(properties);
    auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    destination->addImageFromSource(CGImageSource::createWithData(encoded), 0, properties);
    return finalize(destination);
}

void setTitle(PropertyDictionary& properties)
{
    // The pointer from dictionary() is used unchecked, so the file must already have an IPTC
    // group.
    properties.dictionary(kCGImagePropertyIPTCDictionary)->set(kCGImagePropertyIPTCObjectName, "Quay");
}

void exportChanges(PropertyDictionary& properties)
{
    setTitle(properties);
    properties.dictionary(kCGImagePropertyExifDictionary)->set(kCGImagePropertyExifUserComment, "Kasel:cropped:X");
    // Orientation is held twice, in the TIFF group and at the top level, and both are set so that
    // they agree.
    properties.dictionary(kCGImagePropertyTIFFDictionary)->set(kCGImagePropertyTIFFOrientation, 1);
    properties.set(kCGImagePropertyOrientation, 1);
}

// Every tag exiv2 reads from the block (maker note tags included) with its type and raw bytes.
std::map<std::string, std::pair<int, Foundation::Data>> tagBytes(const Foundation::Data& block)
{
    Exiv2::ExifData exif;
    auto order = Exiv2::ExifParser::decode(exif, block.data(), static_cast<std::uint32_t>(block.size()));
    std::map<std::string, std::pair<int, Foundation::Data>> tags;
    for (auto& datum : exif) {
        Foundation::Data bytes(static_cast<std::size_t>(datum.size()));
        // decode reports the block's byte order, and copying with that same order gives the bytes
        // as they lie in the block. Two blocks of different order would therefore differ here even
        // where their values are equal.
        datum.copy(bytes.data(), order);
        // A key met twice keeps its last datum.
        tags[datum.key()] = { datum.typeId(), bytes };
    }
    return tags;
}

std::vector<std::pair<std::uint16_t, Foundation::Data>> withoutIPTC(const Foundation::Data& resources)
{
    auto list = photoshopResourceList(resources);
    // The IPTC data and Photoshop's digest of it.
    std::erase_if(list, [](auto& resource) { return resource.first == 0x0404 || resource.first == 0x0425; });
    return list;
}

// The parameter goes to makeCameraFile as the byte order: true for little-endian, false for
// big-endian.
class MetadataRewrite : public testing::TestWithParam<bool> { };

INSTANTIATE_TEST_SUITE_P(ByteOrders, MetadataRewrite, testing::Values(true, false),
    [](auto& info) { return info.param ? "LittleEndian" : "BigEndian"; });

TEST_P(MetadataRewrite, WithoutChangesGivesTheExifBlockAndPhotoshopResourcesBackByteForByte)
{
    auto file = makeCameraFile(GetParam());
    // Even an empty change sends the properties through a full read and write, so equality shows
    // that untouched values are not encoded again in another form.
    auto written = rewrite(file.jpeg, [](PropertyDictionary&) { });
    EXPECT_EQ(exifBlockOf(written), file.exifBlock);
    EXPECT_EQ(photoshopResourcesOf(written), file.photoshopResources);
}

TEST_P(MetadataRewrite, ReEditChangesOnlyTheIPTCResource)
{
    auto file = makeCameraFile(GetParam());
    auto written = rewrite(file.jpeg, setTitle);
    // The title lives in the Photoshop resources, so the Exif block has to stay identical.
    EXPECT_EQ(exifBlockOf(written), file.exifBlock);
    auto resources = photoshopResourcesOf(written);
    EXPECT_EQ(withoutIPTC(resources), withoutIPTC(file.photoshopResources));
    auto properties = *CGImageSource::createWithData(written)->copyPropertiesAtIndex(0);
    auto* iptc = properties.dictionary(kCGImagePropertyIPTCDictionary);
    EXPECT_EQ(*iptc->find(kCGImagePropertyIPTCObjectName), PropertyValue("Quay"));
    // An IPTC time stated without a zone keeps having none.
    EXPECT_EQ(*iptc->find(kCGImagePropertyIPTCTimeCreated), PropertyValue("180311"));
}

TEST_P(MetadataRewrite, ExportKeepsEveryTagItDoesNotSetAndTheMakerNoteReadable)
{
    auto file = makeCameraFile(GetParam());
    auto written = exportWith(file.jpeg, exportChanges);
    auto block = exifBlockOf(written);
    auto before = tagBytes(file.exifBlock), after = tagBytes(block);
    // The tags the export sets, and the pointers to directories that moved to take a new tag.
    static const std::set<std::string> changed { "Exif.Image.Orientation", "Exif.Photo.UserComment",
        "Exif.Image.ExifTag", "Exif.Image.GPSTag" };
    // Only the fixture's tags are walked, so tags that the export adds are not reported. Thumbnail
    // tags are passed over because the thumbnail is dropped, which is checked after the loop.
    for (auto& [key, value] : before) {
        if (changed.contains(key) || key.starts_with("Exif.Thumbnail."))
            continue;
        // Tested first because after[key] would insert an empty entry for a missing key.
        ASSERT_TRUE(after.contains(key)) << key;
        EXPECT_EQ(after[key], value) << key;
    }
    EXPECT_FALSE(after.contains("Exif.Thumbnail.JPEGInterchangeFormat"));
    EXPECT_EQ(withoutIPTC(photoshopResourcesOf(written)), withoutIPTC(file.photoshopResources));

    auto path = writeFixture("exported-canon.jpg", written);
    auto read = exiftool(path);
    EXPECT_EQ(read.value("Canon:CanonImageType", ""), "Canon EOS Fixture");
    // 0x80000001 is 2147483649, more than a signed 32-bit integer holds, so the default is a long
    // long and the value is read as one.
    EXPECT_EQ(read.value("Canon:CanonModelID", 0LL), 0x80000001LL);
    EXPECT_EQ(read.value("ExifIFD:UserComment", ""), "Kasel:cropped:X");
    EXPECT_EQ(read.value("IFD0:Orientation", 0), 1);
    EXPECT_FALSE(read.contains("IFD1:ThumbnailImage"));
}

TEST_P(MetadataRewrite, RemovedGPSLeavesNoCoordinatesInTheBlock)
{
    auto file = makeCameraFile(GetParam());
    auto written = rewrite(file.jpeg, [](PropertyDictionary& properties) {
        properties.remove(kCGImagePropertyGPSDictionary);
    });
    auto block = exifBlockOf(written);
    EXPECT_FALSE(tagBytes(block).contains("Exif.GPSInfo.GPSLatitude"));
    // The latitude's seconds, 1668/100, as they lie in the block.
    Foundation::Data seconds = GetParam() ? Foundation::Data { 0x84, 0x06, 0, 0, 100, 0, 0, 0 }
                                          : Foundation::Data { 0, 0, 0x06, 0x84, 0, 0, 0, 100 };
    // search returns the end of the block when the pattern is nowhere in it. This finds bytes left
    // behind after the directory entry is gone, which a tag reader would not show. 1668 is 0x0684,
    // hence 84 06 00 00 or 00 00 06 84, followed by 100 as a second 32-bit number.
    EXPECT_EQ(std::search(block.begin(), block.end(), seconds.begin(), seconds.end()), block.end());
    EXPECT_EQ(exiftool(writeFixture("no-gps.jpg", written)).value("Canon:CanonImageType", ""),
        "Canon EOS Fixture");
}

TEST(MetadataWriting, NewDirectoriesAndLongerValuesGoToTheEndOfTheBlock)
{
    auto file = makeCameraFile(true);
    // GPS is removed first so that the second rewrite has to build a GPS directory from nothing.
    auto withoutGPS = rewrite(file.jpeg, [](PropertyDictionary& properties) {
        properties.remove(kCGImagePropertyGPSDictionary);
    });
    auto written = rewrite(withoutGPS, [](PropertyDictionary& properties) {
        properties.dictionary(kCGImagePropertyTIFFDictionary)
            ->set(kCGImagePropertyTIFFModel, "Canon EOS Fixture with a much longer model name");
        PropertyDictionary gps;
        gps.set(kCGImagePropertyGPSLatitudeRef, "S");
        gps.set(kCGImagePropertyGPSLatitude, 33.8568);
        gps.set(kCGImagePropertyGPSLongitudeRef, "E");
        gps.set(kCGImagePropertyGPSLongitude, 151.2153);
        properties.set(kCGImagePropertyGPSDictionary, std::move(gps));
    });
    auto before = exifBlockOf(withoutGPS), block = exifBlockOf(written);
    ASSERT_GT(block.size(), before.size());
    auto read = exiftool(writeFixture("moved.jpg", written));
    EXPECT_EQ(read.value("IFD0:Model", ""), "Canon EOS Fixture with a much longer model name");
    EXPECT_EQ(read.value("GPS:GPSLatitude", 0.0), 33.8568);
    EXPECT_EQ(read.value("GPS:GPSLatitudeRef", ""), "S");
    EXPECT_EQ(read.value("Canon:CanonImageType", ""), "Canon EOS Fixture");
    // The maker note did not move.
    auto makerNote = [](const Foundation::Data& exif) {
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, exif.data(), static_cast<std::uint32_t>(exif.size()));
        // exiv2 supplies this key while decoding; it is not a tag stored in the block. The result
        // is -1 for a block in which exiv2 finds no maker note.
        auto offset = data.findKey(Exiv2::ExifKey("Exif.MakerNote.Offset"));
        return offset == data.end() ? -1L : offset->toLong();
    };
    // Without this check two missing maker notes would compare equal as -1 and pass.
    EXPECT_GT(makerNote(before), 0);
    EXPECT_EQ(makerNote(block), makerNote(before));
}

TEST(MetadataReading, GPSCoordinatesAreReadWithoutDriftingDigits)
{
    auto file = makeCameraFile(true);
    auto properties = *CGImageSource::createWithData(file.jpeg)->copyPropertiesAtIndex(0);
    auto* gps = properties.dictionary(kCGImagePropertyGPSDictionary);
    // 0° 22' 16.68" is exactly 0.3713°; 51° 30' 16.68" is exactly 51.5046333...°.
    EXPECT_EQ(*gps->find(kCGImagePropertyGPSLongitude)->numberValue(), 0.3713);
    // 51 * 3600 + 30 * 60 + 16.68 is 185416.68 seconds, so 18541668 hundredths over 360000. The
    // comparison is exact, and adding up separately rounded degrees, minutes and seconds could
    // miss it in the last digit.
    EXPECT_EQ(*gps->find(kCGImagePropertyGPSLatitude)->numberValue(), 18541668.0 / 360000);
}

TEST(MetadataReading, OutOfRangeNumbersAreLeftOutInsteadOfConverted)
{
    ImageFixture fixture;
    // 4294967295 is the largest unsigned 32-bit numerator. As hours it has to be left out, but as
    // degrees it still fits a double: 4294967295 * (1 + 1/60 + 1/3600) is about 4.368e9, above the
    // bound tested below.
    fixture.exif = { { "Exif.GPSInfo.GPSTimeStamp", "4294967295/1 4294967295/1 1/1" },
        { "Exif.GPSInfo.GPSLatitude", "4294967295/1 4294967295/1 4294967295/1" } };
    auto properties = *CGImageSource::createWithData(makeJPEG(fixture))->copyPropertiesAtIndex(0);
    auto* gps = properties.dictionary(kCGImagePropertyGPSDictionary);
    ASSERT_TRUE(gps);
    EXPECT_FALSE(gps->contains(kCGImagePropertyGPSTimeStamp));
    EXPECT_GT(*gps->find(kCGImagePropertyGPSLatitude)->numberValue(), 4294967295.0);
}

TEST(MetadataWriting, OutOfRangeNumbersAreNotWritten)
{
    auto file = makeCameraFile(true);
    auto written = rewrite(file.jpeg, [](PropertyDictionary& properties) {
        auto* exif = properties.dictionary(kCGImagePropertyExifDictionary);
        // 1e300 and -1e300 are far beyond 32-bit integers, and 99999999999 hours is more than
        // 4294967295.
        exif->set(kCGImagePropertyExifExposureTime, 1e300);
        exif->set(kCGImagePropertyExifISOSpeedRatings, PropertyValue::Array { PropertyValue(-1e300) });
        properties.dictionary(kCGImagePropertyGPSDictionary)->set(kCGImagePropertyGPSTimeStamp, "99999999999:0:0");
    });
    // A refused value leaves the old tag as it was, so the whole block stays identical instead of
    // losing three tags.
    EXPECT_EQ(exifBlockOf(written), file.exifBlock);
}

} // namespace
