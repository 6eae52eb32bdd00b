// The tags the library indexes, read straight from a JPEG's Exif block, against what the full
// metadata reader shows of the same file; files the quick reader cannot be sure of are left to the
// full one.
#include "tests/platform/photos/PhotosTestSupport.h"

#include "platform/imageio/CGImageSource.h"
#include "platform/photos/FileFacts.h"
#include "platform/photos/PictureTags.h"
#include "tests/support/CameraFileFixture.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Photos;
using namespace PhotosTest;

namespace {

// One row of the comparison. The name appears in the failure trace, since all rows run through the
// same test body.
struct TaggedFile {
    std::string name;
    Foundation::Data jpeg;
    // False for files the quick reader must leave to the full one.
    bool readQuickly { true };
};

// Takes the tag values as raw text, so a test can write dates, orientations and fractions that
// PhotoFile's own setters would not produce.
Foundation::Data withExif(std::vector<std::pair<std::string, std::string>> tags)
{
    TestSupport::ImageFixture fixture;
    fixture.exif = std::move(tags);
    return TestSupport::makeJPEG(fixture);
}

std::vector<TaggedFile> taggedFiles()
{
    // In the "GPS time" row the values are fractions: 1234/100 is 12.34 seconds, so the latitude
    // is 10 + 30/60 + 12.34/3600, about 10.5034 degrees, and the time ends in 5.99 seconds. An
    // unreadable date and an orientation of 9 are still read quickly and must agree with the full
    // reader. Only the last two rows are refused: 1/0 has no value, and 48/1 51/1 lacks the
    // seconds part.
    return {
        { "camera file, little-endian", TestSupport::makeCameraFile(true).jpeg },
        { "camera file, big-endian", TestSupport::makeCameraFile(false).jpeg },
        { "phone photo", TestSupport::makeJPEG(TestSupport::cameraPhoto()) },
        { "no metadata", jpeg() },
        { "date and thumbnail", jpeg(PhotoFile().taken("2019:07:14 18:30:05").withThumbnail()) },
        { "turned", jpeg(PhotoFile().size(80, 60).oriented(6)) },
        { "south-west, below the sea", jpeg(PhotoFile().located({ -33.8688, -70.6693, -12.5 })) },
        { "north-east", jpeg(PhotoFile().located({ 48.8584, 2.2945, 30 })) },
        { "digitized only, with trailing spaces",
            withExif({ { "Exif.Photo.DateTimeDigitized", "2021:03:04 05:06:07  " } }) },
        { "offset", withExif({ { "Exif.Photo.DateTimeOriginal", "2021:03:04 05:06:07" },
                        { "Exif.Photo.OffsetTimeOriginal", "-03:30" } }) },
        { "file date only", withExif({ { "Exif.Image.DateTime", "2018:01:01 00:00:00" } }) },
        { "unreadable date", withExif({ { "Exif.Photo.DateTimeOriginal", "yesterday" } }) },
        { "orientation out of range", withExif({ { "Exif.Image.Orientation", "9" } }) },
        { "GPS time",
            withExif({ { "Exif.GPSInfo.GPSLatitudeRef", "N" }, { "Exif.GPSInfo.GPSLatitude", "10/1 30/1 1234/100" },
                { "Exif.GPSInfo.GPSLongitudeRef", "E" }, { "Exif.GPSInfo.GPSLongitude", "20/1 0/1 0/1" },
                { "Exif.GPSInfo.GPSDateStamp", "2021:03:04" },
                { "Exif.GPSInfo.GPSTimeStamp", "14/1 30/1 599/100" } }) },
        { "latitude with a zero denominator",
            withExif({ { "Exif.GPSInfo.GPSLatitude", "1/0 0/1 0/1" }, { "Exif.GPSInfo.GPSLongitude", "2/1 0/1 0/1" } }),
            false },
        { "latitude in two parts",
            withExif({ { "Exif.GPSInfo.GPSLatitude", "48/1 51/1" }, { "Exif.GPSInfo.GPSLongitude", "2/1 0/1 0/1" } }),
            false },
    };
}

} // namespace

namespace Photos {

// GoogleTest finds this by argument-dependent lookup, so it must stand in the namespace of
// PictureTags. It makes a failed comparison of two tag sets readable.
void PrintTo(const PictureTags& tags, std::ostream* out)
{
    // Generic because the tags hold different types; a tag that is not set is left out of the
    // text.
    auto show = [&](const char* name, const auto& value) {
        if (value)
            *out << name << "=" << *value << " ";
    };
    show("orientation", tags.orientation);
    show("original", tags.dateTimeOriginal);
    show("digitized", tags.dateTimeDigitized);
    show("offset", tags.offsetTimeOriginal);
    show("dateTime", tags.dateTime);
    show("latitude", tags.latitude);
    show("latitudeRef", tags.latitudeRef);
    show("longitude", tags.longitude);
    show("longitudeRef", tags.longitudeRef);
    show("altitude", tags.altitude);
    show("altitudeRef", tags.altitudeRef);
    show("dateStamp", tags.dateStamp);
    show("timeStamp", tags.timeStamp);
}

} // namespace Photos

TEST(PictureTags, AreReadFromTheExifBlockAsTheFullReaderShowsThem)
{
    for (auto& file : taggedFiles()) {
        SCOPED_TRACE(file.name);
        auto layout = ImageIO::JPEGLayout::parse(file.jpeg.data(), file.jpeg.size());
        // Fatal, since the layout is dereferenced next; a failure here ends the test for the
        // remaining files too.
        ASSERT_TRUE(layout);
        auto quick = readPictureTags(*layout);
        auto properties = ImageIO::CGImageSource::createWithData(file.jpeg)->copyPropertiesAtIndex(0);
        ASSERT_TRUE(properties);
        // The full reader's properties are turned into the same PictureTags type, so one
        // comparison covers the whole set of tags.
        auto full = pictureTags(*properties);
        if (!file.readQuickly) {
            // A refusal is required here, not merely allowed: an answer would count as a failure
            // even if it equalled the full reader's. The full reader must still have given
            // properties for such a file.
            EXPECT_FALSE(quick);
            continue;
        }
        ASSERT_TRUE(quick);
        EXPECT_EQ(*quick, full);
    }
}
