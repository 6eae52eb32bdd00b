/*
 * Checks exported and re-edited JPEGs as other programs see them. exportImage encodes a picture or
 * a tile, then writes it again with the source photo's properties and a new title, caption,
 * keywords and comment; the result is read back through exiv2, exiftool or CGImageSource. Other
 * tests change a photo without decoding it and compare the compressed data, run exports on several
 * threads at once, and inspect the encoder's tables at two quality settings.
 */
#include "platform/foundation/FileManager.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JPEGLayout.h"
#include "tests/support/ImageFixtures.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>

using namespace ImageIO;
using TestSupport::ImageFixture;

namespace {

constexpr const char* batch = "0F8E3A9C-5B1D-4C6E-9A7B-2D4F6E8A0C1B";

// Splits at commas, keeping spaces and empty pieces. getline yields nothing for an empty text and
// drops an empty piece after a final comma, so that piece is added by hand: an empty text gives
// one empty string, "a,b,,c" gives four pieces with the third empty, and "a," gives "a" and an
// empty string.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string piece;
    std::istringstream stream(text);
    while (std::getline(stream, piece, ','))
        pieces.push_back(piece);
    if (text.empty() || text.back() == ',')
        pieces.push_back("");
    return pieces;
}

// A failed finalize is recorded as a test failure but does not stop the function, so the caller
// still gets whatever takeData returns.
Foundation::Data encode(std::shared_ptr<const CoreGraphics::CGImage> image)
{
    auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    destination->addImage(
        std::move(image), PropertyDictionary { { kCGImageDestinationLossyCompressionQuality, 1.0 } });
    Foundation::Error error;
    EXPECT_TRUE(destination->finalize(&error)) << error.description();
    return destination->takeData();
}

// The export writer's steps: the image at quality 1.0, then copied into a new JPEG with the source
// photo's properties, changed as a split changes them.
Foundation::Data exportImage(const Foundation::Data& sourcePhoto,
    std::shared_ptr<const CoreGraphics::CGImage> image, const std::string& title, const std::string& body,
    const std::string& keywords, const std::string& comment)
{
    auto jpeg = encode(std::move(image));
    // The properties come from the original photo, not from the new JPEG, which was encoded from
    // pixels alone.
    auto properties = CGImageSource::createWithData(sourcePhoto)->copyPropertiesAtIndex(0);
    EXPECT_TRUE(properties);
    // Groups are changed only where the photo has them and none is created, which is why a source
    // without IPTC or Exif exports without them.
    if (auto* iptc = properties->dictionary(kCGImagePropertyIPTCDictionary)) {
        iptc->set(kCGImagePropertyIPTCObjectName, title);
        iptc->set(kCGImagePropertyIPTCCaptionAbstract, body);
        iptc->set(kCGImagePropertyIPTCKeywords, split(keywords));
    }
    if (auto* exif = properties->dictionary(kCGImagePropertyExifDictionary))
        exif->set(kCGImagePropertyExifUserComment, comment);
    if (auto* tiff = properties->dictionary(kCGImagePropertyTIFFDictionary))
        tiff->set(kCGImagePropertyTIFFOrientation, 1);
    // Set whether or not there is a TIFF group, so the export states orientation 1 even for a
    // photo that had none.
    properties->set(kCGImagePropertyOrientation, 1);

    auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    destination->addImageFromSource(CGImageSource::createWithData(jpeg), 0, *properties);
    Foundation::Error error;
    EXPECT_TRUE(destination->finalize(&error)) << error.description();
    return destination->takeData();
}

// One file's metadata as exiv2 reads it, copied out so that it outlives the image object that read
// it.
struct Exiv2File {
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    // The key's prefix picks the container, since exiv2 has a separate key class for each family.
    // A missing tag gives the text "<absent>", so a failed comparison prints something readable.
    // Of a repeated tag only the first is returned; values() gives them all.
    std::string value(const char* key) const
    {
        if (std::string_view(key).starts_with("Iptc.")) {
            auto it = iptc.findKey(Exiv2::IptcKey(key));
            return it == iptc.end() ? "<absent>" : it->toString();
        }
        auto it = exif.findKey(Exiv2::ExifKey(key));
        return it == exif.end() ? "<absent>" : it->toString();
    }
    // Looks at IPTC only, where each keyword is an entry of its own under the same key. The
    // entries come in the order exiv2 holds them.
    std::vector<std::string> values(const char* key) const
    {
        std::vector<std::string> list;
        for (auto& datum : iptc) {
            if (datum.key() == key)
                list.push_back(datum.toString());
        }
        return list;
    }
};

Exiv2File readWithExiv2(const std::filesystem::path& path)
{
    auto image = Exiv2::ImageFactory::open(path.string());
    image->readMetadata();
    return { image->exifData(), image->iptcData(), image->xmpData() };
}

// Where the compressed picture starts. A file that does not parse gives 0, and a comparison from
// there takes in the headers too.
std::size_t scanOffset(const Foundation::Data& jpeg)
{
    auto layout = JPEGLayout::parse(jpeg.data(), jpeg.size());
    return layout ? layout->scanOffset() : 0;
}

} // namespace

TEST(ExportedFiles, CarryTheEditedMetadataAndEveryUntouchedTagForTwoReaders)
{
    auto fixture = TestSupport::cameraPhoto();
    // Leaves 6 as the only orientation: the new entry goes in, then the fixture's own 1 is erased
    // by its value. Starting from 6, the 1 expected below has to come from the export.
    fixture.exif.push_back({ "Exif.Image.Orientation", "6" });
    std::erase_if(fixture.exif,
        [](auto& entry) { return entry.first == "Exif.Image.Orientation" && entry.second == "1"; });
    auto photo = TestSupport::makeJPEG(fixture);
    auto picture = CGImageSource::createWithData(photo)->createImageAtIndex(0);
    ASSERT_TRUE(picture);
    // The photo is 64 by 48, so this is its top-left quarter.
    auto tile = picture->cropping({ 0, 0, 32, 24 });
    auto comment = std::string("Kasel:1:") + batch;
    auto path = TestSupport::writeFixture(
        "tile.jpg", exportImage(photo, tile, "Zürich – 東京", "Two lakes, one city", "alps,lake", comment));

    auto read = readWithExiv2(path);
    EXPECT_EQ(read.value("Iptc.Application2.ObjectName"), "Zürich – 東京");
    EXPECT_EQ(read.value("Iptc.Application2.Caption"), "Two lakes, one city");
    EXPECT_EQ(read.values("Iptc.Application2.Keywords"), (std::vector<std::string> { "alps", "lake" }));
    // Escape, percent and G declare the IPTC text to be UTF-8; without this marker a reader may
    // take the title for Latin-1.
    EXPECT_EQ(read.value("Iptc.Envelope.CharacterSet"), "\x1b%G");
    // exiv2 puts the stored character code before the text; exiftool, further down, gives the text
    // alone.
    EXPECT_EQ(read.value("Exif.Photo.UserComment"), "charset=Ascii " + comment);
    EXPECT_EQ(read.value("Exif.Image.Orientation"), "1");
    // The whole photo measures 64 by 48; these two tags must follow the tile instead of being
    // carried over.
    EXPECT_EQ(read.value("Exif.Photo.PixelXDimension"), "32") << "the tile's own size";
    EXPECT_EQ(read.value("Exif.Photo.PixelYDimension"), "24");
    EXPECT_EQ(Exiv2::ExifThumbC(read.exif).copy().size_, 0) << "no stale thumbnail";
    // The values are exiv2's text of what is stored, with fractions left unreduced: 1250/100, not
    // 25/2. A rewrite that went through floating point and back could keep the number and still
    // fail here.
    struct Untouched {
        const char* key;
        const char* value;
    } untouched[] = {
        { "Exif.Image.Make", "Apple" },
        { "Exif.Image.Model", "iPhone 12 Pro" },
        { "Exif.Image.Artist", "Ada Example" },
        { "Exif.Image.Copyright", "(c) Ada Example" },
        { "Exif.Image.Software", "16.1" },
        { "Exif.Image.XResolution", "72/1" },
        { "Exif.Photo.ExposureTime", "1/250" },
        { "Exif.Photo.FNumber", "9/5" },
        { "Exif.Photo.ISOSpeedRatings", "100" },
        { "Exif.Photo.DateTimeOriginal", "2022:08:14 18:03:11" },
        { "Exif.Photo.FocalLengthIn35mmFilm", "26" },
        { "Exif.Photo.LensModel", "iPhone 12 Pro back triple camera 4.2mm f/1.6" },
        { "Exif.Photo.SubjectArea", "2009 1503 2208 1327" },
        { "Exif.GPSInfo.GPSLatitudeRef", "N" },
        { "Exif.GPSInfo.GPSLatitude", "38/1 42/1 2556/100" },
        { "Exif.GPSInfo.GPSLongitudeRef", "W" },
        { "Exif.GPSInfo.GPSAltitude", "1250/100" },
        { "Exif.GPSInfo.GPSDateStamp", "2022:08:14" },
        { "Iptc.Application2.Byline", "Ada Example" },
        { "Iptc.Application2.City", "Lisbon" },
    };
    for (auto& tag : untouched)
        EXPECT_EQ(read.value(tag.key), tag.value) << tag.key;

    auto tool = TestSupport::exiftool(path);
    // Stops the test here, since the lookups below would otherwise all fail for this one reason.
    ASSERT_FALSE(tool.empty()) << "exiftool could not read the file";
    EXPECT_EQ(tool["IPTC:ObjectName"], "Zürich – 東京");
    EXPECT_EQ(tool["IPTC:Caption-Abstract"], "Two lakes, one city");
    EXPECT_EQ(
        TestSupport::exiftoolList(tool, "IPTC:Keywords"), (std::vector<std::string> { "alps", "lake" }));
    EXPECT_EQ(tool["ExifIFD:UserComment"], comment);
    EXPECT_EQ(tool["IFD0:Orientation"], 1);
    EXPECT_EQ(tool["File:ImageWidth"], 32);
    EXPECT_EQ(tool["File:ImageHeight"], 24);
    EXPECT_FALSE(tool.contains("IFD1:ThumbnailImage") || tool.contains("IFD1:ThumbnailLength"));
    // exiftool gives decimal degrees, hence a tolerance. The longitude is positive although it
    // lies west; the W is in its Ref tag.
    EXPECT_NEAR(tool["GPS:GPSLatitude"].get<double>(), 38.7071, 1e-4);
    EXPECT_NEAR(tool["GPS:GPSLongitude"].get<double>(), 9.13549, 1e-4);
    EXPECT_EQ(tool["GPS:GPSLongitudeRef"], "W");
    EXPECT_EQ(tool["IFD0:Make"], "Apple");
    EXPECT_EQ(tool["ExifIFD:ExposureTime"], 0.004);
    EXPECT_EQ(tool["ExifIFD:ISO"], 100);
    EXPECT_EQ(tool["ExifIFD:LensModel"], "iPhone 12 Pro back triple camera 4.2mm f/1.6");
    EXPECT_EQ(tool["IPTC:City"], "Lisbon");

    auto written = CGImageSource::createWithData(*Foundation::FileManager::defaultManager().contents(path));
    auto decoded = written->createImageAtIndex(0);
    ASSERT_TRUE(decoded);
    // The middle of the 32 by 24 tile, away from its edges. JPEG is lossy, hence bounds instead of
    // exactly 255 and 0.
    EXPECT_GT(decoded->pixel(16, 12).red, 240) << "the tile is the top-left quadrant, red";
    EXPECT_LT(decoded->pixel(16, 12).green, 15);
}

TEST(ExportedFiles, KeywordListsSurviveIncludingOneEmptyKeyword)
{
    auto photo = TestSupport::makeJPEG(TestSupport::cameraPhoto());
    auto picture = CGImageSource::createWithData(photo)->createImageAtIndex(0);
    // Covers an empty text, which still means one empty keyword, a single word, an empty keyword
    // between others, and spaces, which nobody trims.
    struct Case {
        std::string keywords;
        std::vector<std::string> expected;
    } cases[] = { { "", { "" } }, { "one", { "one" } }, { "a,b,,c", { "a", "b", "", "c" } },
        { " spaced , out", { " spaced ", " out" } } };
    for (auto& c : cases) {
        auto file = exportImage(photo, picture, "t", "b", c.keywords, "Kasel:cropped:x");
        auto properties = CGImageSource::createWithData(file)->copyPropertiesAtIndex(0);
        EXPECT_EQ(properties->dictionary(kCGImagePropertyIPTCDictionary)
                      ->find(kCGImagePropertyIPTCKeywords)
                      ->stringArray(),
            c.expected)
            << c.keywords;
        // The same name serves each case, so both readers have to finish with the file before the
        // next pass writes it.
        auto path = TestSupport::writeFixture("keywords.jpg", file);
        EXPECT_EQ(readWithExiv2(path).values("Iptc.Application2.Keywords"), c.expected) << c.keywords;
        EXPECT_EQ(TestSupport::exiftoolList(TestSupport::exiftool(path), "IPTC:Keywords"), c.expected)
            << c.keywords;
    }
}

TEST(ExportedFiles, ASourceWithoutIPTCOrExifGetsNoneOfThem)
{
    ImageFixture fixture;
    // With GPS alone, exportImage finds no IPTC or Exif group to change, and the title, body,
    // keywords and comment passed to it go nowhere.
    fixture.gps = TestSupport::GPSPosition { 1, 2, 3 };
    auto photo = TestSupport::makeJPEG(fixture);
    auto picture = CGImageSource::createWithData(photo)->createImageAtIndex(0);
    auto file = exportImage(photo, picture, "title", "body", "k", "Kasel:cropped:x");
    auto properties = CGImageSource::createWithData(file)->copyPropertiesAtIndex(0);
    EXPECT_FALSE(properties->dictionary(kCGImagePropertyIPTCDictionary));
    EXPECT_FALSE(properties->dictionary(kCGImagePropertyExifDictionary));
    ASSERT_TRUE(properties->dictionary(kCGImagePropertyGPSDictionary)) << "GPS is copied unchanged";
    EXPECT_NEAR(*properties->dictionary(kCGImagePropertyGPSDictionary)
                     ->find(kCGImagePropertyGPSLatitude)
                     ->numberValue(),
        1, 1e-6);
    EXPECT_EQ(properties->find(kCGImagePropertyOrientation)->integerValue(), 1);
}

TEST(ExportedFiles, MakerNotesAndXmpStayAndXmpAgreesWithTheNewTitle)
{
    ImageFixture fixture = TestSupport::cameraPhoto();
    fixture.exif.push_back({ "Exif.Image.Make", "Kasels Test Camera" });
    // Given as raw byte values, which have to come back as the same ten in the same order.
    fixture.exif.push_back({ "Exif.Photo.MakerNote", "75 65 83 69 76 83 0 1 2 3" });
    // Only a title and a rating are given. The export has to replace the title, add a description
    // and subjects from the new caption and keywords, and leave the rating alone.
    fixture.xmp = { { "Xmp.dc.title", "lang=x-default Harbour at dusk" }, { "Xmp.xmp.Rating", "4" } };
    auto photo = TestSupport::makeJPEG(fixture);
    auto picture = CGImageSource::createWithData(photo)->createImageAtIndex(0);
    auto path = TestSupport::writeFixture(
        "maker.jpg", exportImage(photo, picture, "New title", "New caption", "x,y", "c"));

    auto read = readWithExiv2(path);
    EXPECT_EQ(read.value("Exif.Photo.MakerNote"), "75 65 83 69 76 83 0 1 2 3");
    auto tool = TestSupport::exiftool(path);
    EXPECT_EQ(tool["XMP-dc:Title"], "New title");
    EXPECT_EQ(tool["XMP-dc:Description"], "New caption");
    EXPECT_EQ(TestSupport::exiftoolList(tool, "XMP-dc:Subject"), (std::vector<std::string> { "x", "y" }));
    EXPECT_EQ(tool["XMP-xmp:Rating"], 4) << "other XMP stays";
}

TEST(ChangedPhotos, KeepTheirCompressedPictureAndApplyChangesRemovalsAndNewGroups)
{
    auto photo = TestSupport::makeJPEG(TestSupport::cameraPhoto());
    auto source = CGImageSource::createWithData(photo);
    auto properties = *source->copyPropertiesAtIndex(0);
    // iptc points into properties, so edits made through it reach the dictionary handed to the
    // destination below.
    auto* iptc = properties.dictionary(kCGImagePropertyIPTCDictionary);
    iptc->set(kCGImagePropertyIPTCObjectName, "First");
    iptc->set(kCGImagePropertyIPTCCaptionAbstract, "Second");
    iptc->remove(kCGImagePropertyIPTCKeywords);
    properties.dictionary(kCGImagePropertyExifDictionary)->remove(kCGImagePropertyExifLensModel);

    auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    destination->addImageFromSource(source, 0, properties);
    ASSERT_TRUE(destination->finalize());
    auto& written = destination->data();
    // The headers may differ in length, so each file is measured from its own scan offset. The
    // lengths must be known to match before std::equal runs, because it reads as many bytes from
    // photo as written has left.
    ASSERT_EQ(written.size() - scanOffset(written), photo.size() - scanOffset(photo));
    EXPECT_TRUE(std::equal(written.begin() + static_cast<long>(scanOffset(written)), written.end(),
        photo.begin() + static_cast<long>(scanOffset(photo))))
        << "the compressed picture is copied byte for byte";

    auto reread = *CGImageSource::createWithData(written)->copyPropertiesAtIndex(0);
    auto* group = reread.dictionary(kCGImagePropertyIPTCDictionary);
    EXPECT_EQ(*group->find(kCGImagePropertyIPTCObjectName)->string(), "First");
    EXPECT_EQ(*group->find(kCGImagePropertyIPTCCaptionAbstract)->string(), "Second")
        << "two changes to one group both land";
    EXPECT_FALSE(group->contains(kCGImagePropertyIPTCKeywords)) << "a removed key is gone";
    EXPECT_EQ(*group->find(kCGImagePropertyIPTCCity)->string(), "Lisbon") << "the group's other keys stay";
    EXPECT_FALSE(reread.dictionary(kCGImagePropertyExifDictionary)->contains(kCGImagePropertyExifLensModel));
    EXPECT_TRUE(reread.dictionary(kCGImagePropertyExifDictionary)->contains(kCGImagePropertyExifFNumber));

    // A group the photo lacks is created holding only the changed key.
    ImageFixture bare;
    bare.exif = { { "Exif.Image.Make", "Kasels" } };
    auto bareSource = CGImageSource::createWithData(TestSupport::makeJPEG(bare));
    auto bareProperties = *bareSource->copyPropertiesAtIndex(0);
    bareProperties.set(
        kCGImagePropertyIPTCDictionary, PropertyDictionary { { kCGImagePropertyIPTCObjectName, "Only" } });
    auto bareDestination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    bareDestination->addImageFromSource(bareSource, 0, bareProperties);
    ASSERT_TRUE(bareDestination->finalize());
    auto created = *CGImageSource::createWithData(bareDestination->data())->copyPropertiesAtIndex(0);
    // Compares the whole group, so any key besides the title would fail.
    EXPECT_EQ(*created.dictionary(kCGImagePropertyIPTCDictionary),
        (PropertyDictionary { { kCGImagePropertyIPTCObjectName, "Only" } }));
    EXPECT_EQ(*created.dictionary(kCGImagePropertyTIFFDictionary)->find(kCGImagePropertyTIFFMake)->string(),
        "Kasels");
}

TEST(ExportedFiles, TilesEncodedOnManyThreadsEqualTilesEncodedOneByOne)
{
    ImageFixture fixture = TestSupport::cameraPhoto();
    // 600 pixels divide evenly into the five columns of 120 cut below.
    fixture.width = 600;
    fixture.height = 200;
    auto photo = TestSupport::makeJPEG(fixture);
    auto picture = CGImageSource::createWithData(photo)->createImageAtIndex(0);
    // The whole picture comes first, so tiles[k] is column k - 1: tiles[3] starts at x = 240 and
    // is 120 wide, as the last check expects.
    std::vector<std::shared_ptr<const CoreGraphics::CGImage>> tiles { picture };
    for (int column = 0; column < 5; ++column)
        tiles.push_back(picture->cropping({ column * 120.0, 0, 120, 200 }));
    // together has its full size before the threads start. Each thread then assigns only its own
    // element and the vector is never reallocated, so no lock is needed.
    std::vector<Foundation::Data> oneByOne, together(tiles.size());
    for (std::size_t k = 0; k < tiles.size(); ++k)
        oneByOne.push_back(exportImage(photo, tiles[k], "t", "b", "k", "Kasel:" + std::to_string(k) + ":x"));
    std::vector<std::thread> threads;
    // k is captured by value because the loop goes on changing it while the threads run. The rest
    // is captured by reference and stays valid because every thread is joined before the test goes
    // on.
    for (std::size_t k = 0; k < tiles.size(); ++k)
        threads.emplace_back([&, k] {
            together[k] = exportImage(photo, tiles[k], "t", "b", "k", "Kasel:" + std::to_string(k) + ":x");
        });
    for (auto& thread : threads)
        thread.join();
    // Byte equality requires that a file depend on nothing but its inputs: a time stamp or state
    // shared between encoders would show up here.
    EXPECT_EQ(together, oneByOne);
    EXPECT_EQ(CGImageSource::createWithData(oneByOne[3])->pixelWidth(), 120u);
}

TEST(ImageDestination, QualityOneIsLibjpegQuality100WithFullResolutionColour)
{
    auto picture
        = CGImageSource::createWithData(TestSupport::makeJPEG(ImageFixture {}))->createImageAtIndex(0);
    // At quality 100 libjpeg scales every quantizer down to 1, so tables of ones identify that
    // setting. At 0.5 both the tables and the colour sampling have to come out different.
    struct Case {
        double quality;
        bool fullColour;
        bool allQuantizersOne;
    } cases[] = { { 1.0, true, true }, { 0.5, false, false } };
    for (auto& c : cases) {
        auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
        destination->addImage(
            picture, PropertyDictionary { { kCGImageDestinationLossyCompressionQuality, c.quality } });
        ASSERT_TRUE(destination->finalize());
        auto& jpeg = destination->data();
        auto layout = JPEGLayout::parse(jpeg.data(), jpeg.size());
        ASSERT_TRUE(layout);
        bool allOne = true, fullColour = false;
        for (auto& segment : layout->segments()) {
            // 0xDB marks quantization tables. One segment may hold several: a payload of 130 bytes
            // is read at i = 0 and i = 65, and a remainder shorter than 65 bytes is left unread.
            if (segment.marker == 0xDB) {
                // 8-bit tables of 64 values, each after a one-byte table number.
                for (std::size_t i = 0; i + 65 <= segment.payloadLength; i += 65) {
                    for (std::size_t k = 1; k <= 64; ++k)
                        allOne = allOne && segment.payload[i + k] == 1;
                }
            }
            // 0xC0 is the baseline frame header. Its payload has one byte of precision, two each
            // of height and width, and a component count, six bytes in all. The first component's
            // number follows at 6 and its sampling factors at 7, horizontal in the high four bits
            // and vertical in the low four.
            if (segment.marker == 0xC0)
                fullColour = segment.payload[7] == 0x11; // luma sampling 1x1 like the chroma
        }
        EXPECT_EQ(allOne, c.allQuantizersOne) << c.quality;
        EXPECT_EQ(fullColour, c.fullColour) << c.quality;
        EXPECT_EQ(layout->width(), 64u);
    }
}
