/*
 * Checks the property dictionaries that an image source builds from JPEGs made in memory: which
 * groups appear, under which keys, and whether a value is an integer, a real, a string or a list.
 * Fixtures describe metadata by exiv2's tag names, makeJPEG turns them into a file, and
 * copyPropertiesAtIndex reads it back. The fixtures range from a full camera photo to no metadata
 * at all. The last test works on PropertyValue and PropertyDictionary alone, without an image.
 */
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>

using namespace ImageIO;
using TestSupport::ImageFixture;

TEST(CGImageSource, PropertiesCarryThePlatformsGroupsKeysAndValueKinds)
{
    auto source = CGImageSource::createWithData(TestSupport::makeJPEG(TestSupport::cameraPhoto()));
    ASSERT_EQ(source->getCount(), 1u);
    EXPECT_EQ(source->getType(), kUTTypeJPEG);
    auto properties = source->copyPropertiesAtIndex(0);
    ASSERT_TRUE(properties);
    EXPECT_EQ(properties->find(kCGImagePropertyPixelWidth)->integerValue(), 64);
    EXPECT_EQ(properties->find(kCGImagePropertyPixelHeight)->integerValue(), 48);
    EXPECT_EQ(properties->find(kCGImagePropertyOrientation)->integerValue(), 1);
    EXPECT_EQ(*properties->find(kCGImagePropertyColorModel)->string(), "RGB");
    EXPECT_EQ(properties->find(kCGImagePropertyDPIWidth)->numberValue(), 72.0);

    auto* exif = properties->dictionary(kCGImagePropertyExifDictionary);
    ASSERT_TRUE(exif);
    // The list form holds even for a single speed, so a caller that asks this value for an integer
    // is using the wrong kind.
    EXPECT_EQ(*exif->find(kCGImagePropertyExifISOSpeedRatings), PropertyValue(PropertyValue::Array { 100 }))
        << "a list of integers";
    EXPECT_TRUE(exif->find(kCGImagePropertyExifExposureTime)->isReal());
    // The photo stores the fractions 1/250 and 9/5; both come out as reals.
    EXPECT_DOUBLE_EQ(*exif->find(kCGImagePropertyExifExposureTime)->numberValue(), 0.004);
    EXPECT_DOUBLE_EQ(*exif->find(kCGImagePropertyExifFNumber)->numberValue(), 1.8);
    EXPECT_EQ(exif->find(kCGImagePropertyExifFocalLenIn35mmFilm)->integerValue(), 26) << "a whole number";
    EXPECT_EQ(
        *exif->find(kCGImagePropertyExifLensModel)->string(), "iPhone 12 Pro back triple camera 4.2mm f/1.6");
    EXPECT_EQ(*exif->find(kCGImagePropertyExifUserComment)->string(), "Original comment");
    EXPECT_EQ(*exif->find(kCGImagePropertyExifVersion), PropertyValue(PropertyValue::Array { 2, 3, 2 }));
    EXPECT_EQ(*exif->find(kCGImagePropertyExifDateTimeOriginal)->string(), "2022:08:14 18:03:11");
    EXPECT_EQ(exif->find(kCGImagePropertyExifSubjectArea)->array()->size(), 4u);

    auto* tiff = properties->dictionary(kCGImagePropertyTIFFDictionary);
    ASSERT_TRUE(tiff);
    EXPECT_EQ(*tiff->find(kCGImagePropertyTIFFModel)->string(), "iPhone 12 Pro");
    EXPECT_EQ(tiff->find(kCGImagePropertyTIFFOrientation)->integerValue(), 1);

    auto* iptc = properties->dictionary(kCGImagePropertyIPTCDictionary);
    ASSERT_TRUE(iptc);
    EXPECT_EQ(*iptc->find(kCGImagePropertyIPTCObjectName)->string(), "Harbour at dusk");
    EXPECT_EQ(*iptc->find(kCGImagePropertyIPTCCaptionAbstract)->string(), "Boats in the old harbour");
    EXPECT_EQ(iptc->find(kCGImagePropertyIPTCKeywords)->stringArray(),
        (std::vector<std::string> { "harbour", "boats", "dusk" }));
    EXPECT_EQ(
        iptc->find(kCGImagePropertyIPTCByline)->stringArray(), (std::vector<std::string> { "Ada Example" }))
        << "repeatable, so a list";

    auto* gps = properties->dictionary(kCGImagePropertyGPSDictionary);
    ASSERT_TRUE(gps);
    // 38° 42' 25.56" is 38 + 0.7 + 0.0071 = 38.7071. The hemisphere is stated only by the Ref key:
    // the longitude below is positive although it lies west.
    EXPECT_NEAR(*gps->find(kCGImagePropertyGPSLatitude)->numberValue(), 38.7071, 1e-5);
    EXPECT_EQ(*gps->find(kCGImagePropertyGPSLatitudeRef)->string(), "N");
    EXPECT_NEAR(*gps->find(kCGImagePropertyGPSLongitude)->numberValue(), 9.13549, 1e-5);
    EXPECT_EQ(*gps->find(kCGImagePropertyGPSLongitudeRef)->string(), "W");
    EXPECT_DOUBLE_EQ(*gps->find(kCGImagePropertyGPSAltitude)->numberValue(), 12.5);
    // 0 stands for an altitude above sea level; the next test expects 1 for an altitude of -3.
    EXPECT_EQ(gps->find(kCGImagePropertyGPSAltitudeRef)->integerValue(), 0);
    EXPECT_EQ(*gps->find(kCGImagePropertyGPSTimeStamp)->string(), "17:03:11.00");
    EXPECT_EQ(*gps->find(kCGImagePropertyGPSVersion), PropertyValue(PropertyValue::Array { 2, 2, 0, 0 }));
}

TEST(CGImageSource, AGroupIsPresentExactlyWhenTheFileHasDataForIt)
{
    // The name appears in failure messages. groups lists what must be present, and the rest of the
    // four groups must be absent.
    struct Case {
        const char* name;
        ImageFixture fixture;
        std::vector<std::string_view> groups;
    };
    ImageFixture plain;
    ImageFixture gpsOnly;
    // Negative latitude and altitude, so that the end of this test can look for the S reference
    // and the altitude reference 1.
    gpsOnly.gps = TestSupport::GPSPosition { -33.9, 18.4, -3 };
    ImageFixture exifOnly;
    exifOnly.exif = { { "Exif.Photo.ISOSpeedRatings", "200" } };
    ImageFixture iptcOnly;
    iptcOnly.iptc = { { "Iptc.Application2.Keywords", "one" } };
    ImageFixture tiffOnly;
    tiffOnly.exif = { { "Exif.Image.Make", "Kasels" } };
    Case cases[] = {
        { "no metadata", plain, {} },
        { "GPS only", gpsOnly, { kCGImagePropertyGPSDictionary } },
        { "Exif only", exifOnly, { kCGImagePropertyExifDictionary } },
        { "IPTC only", iptcOnly, { kCGImagePropertyIPTCDictionary } },
        { "TIFF only", tiffOnly, { kCGImagePropertyTIFFDictionary } },
    };
    std::string_view all[] = { kCGImagePropertyExifDictionary, kCGImagePropertyTIFFDictionary,
        kCGImagePropertyIPTCDictionary, kCGImagePropertyGPSDictionary };
    for (auto& c : cases) {
        auto properties
            = CGImageSource::createWithData(TestSupport::makeJPEG(c.fixture))->copyPropertiesAtIndex(0);
        ASSERT_TRUE(properties) << c.name;
        for (auto group : all) {
            // Presence is compared in both directions, so a stray empty group fails just as a
            // missing one does.
            bool expected = std::find(c.groups.begin(), c.groups.end(), group) != c.groups.end();
            EXPECT_EQ(properties->dictionary(group) != nullptr, expected) << c.name << ": " << group;
        }
        // No fixture here sets an orientation, so the key must be absent and not default to 1.
        EXPECT_EQ(properties->contains(kCGImagePropertyOrientation), false) << c.name;
    }
    auto southWest = CGImageSource::createWithData(TestSupport::makeJPEG(gpsOnly))->copyPropertiesAtIndex(0);
    auto* gps = southWest->dictionary(kCGImagePropertyGPSDictionary);
    EXPECT_EQ(*gps->find(kCGImagePropertyGPSLatitudeRef)->string(), "S");
    EXPECT_EQ(gps->find(kCGImagePropertyGPSAltitudeRef)->integerValue(), 1);
}

TEST(CGImageSource, IPTCWithoutACharacterSetMarkerIsReadAsLatin1)
{
    ImageFixture fixture;
    // In Latin-1 é is the single byte 0xE9, in UTF-8 it takes two, so reading with the wrong
    // character set would change the text. The expected string is this same literal.
    fixture.iptc = { { "Iptc.Application2.ObjectName", "Café in Zürich" } };
    fixture.iptcUTF8 = false;
    auto properties = CGImageSource::createWithData(TestSupport::makeJPEG(fixture))->copyPropertiesAtIndex(0);
    EXPECT_EQ(*properties->dictionary(kCGImagePropertyIPTCDictionary)
                   ->find(kCGImagePropertyIPTCObjectName)
                   ->string(),
        "Café in Zürich");
}

TEST(PropertyValue, DescriptionsAndComparisons)
{
    PropertyDictionary group { { "Keywords", std::vector<std::string> { "a", "" } }, { "Count", 3 },
        { "Ratio", 0.5 } };
    // Keys print in sorted order, not in the order given: Count comes first though it was listed
    // second. Strings are quoted, which keeps the empty one visible.
    EXPECT_EQ(group.description(), R"(["Count": 3, "Keywords": ["a", ""], "Ratio": 0.5])");
    EXPECT_NE(PropertyValue(26), PropertyValue(26.0)) << "integers and reals stay apart";
    // An integer converts to a real on request, but 26.5 gives no integer instead of losing its
    // half.
    EXPECT_EQ(PropertyValue(26).numberValue(), 26.0);
    EXPECT_FALSE(PropertyValue(26.5).integerValue());
    // stringArray is all or nothing: one element that is not a string means no list, not a shorter
    // one.
    EXPECT_FALSE(PropertyValue(PropertyValue::Array { "a", 1 }).stringArray());
    // A copy has its own values; were they shared, setting Count in it would turn the original's 3
    // into 4.
    PropertyDictionary copy = group;
    copy["Count"] = 4;
    EXPECT_EQ(group.find("Count")->integerValue(), 3);
}
