// The export image writer: the source photo's data fetched into the cache, every image of a split
// written as a JPEG with the source's properties, the record's texts and the marker comment, and
// read back from the photo library's files by exiftool.
#include "core/Metadata/ExportImageWriter.h"
#include "core/Metadata/ImageFileCache.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UUID.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/JPEGStripEncoder.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "tests/core/MetadataTestSupport.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <regex>
#include <turbojpeg.h>

using namespace Kasels;
using namespace MetadataTest;

namespace {

// A picture of the given size, upright, without metadata: what the split's renderer produces.
std::shared_ptr<UIKit::UIImage> picture(int width, int height)
{
    TestSupport::ImageFixture fixture;
    fixture.width = width;
    fixture.height = height;
    return UIKit::UIImage::create(TestSupport::makeJPEG(fixture));
}

// The whole picture followed by rows x columns tiles, as the split hands them over.
std::vector<std::shared_ptr<UIKit::UIImage>> splitImages(int rows, int columns)
{
    std::vector<std::shared_ptr<UIKit::UIImage>> images { picture(columns * 16, rows * 16) };
    for (int tile = 0; tile < rows * columns; ++tile)
        images.push_back(picture(16, 16));
    return images;
}

struct WriterResult {
    std::vector<ExportImageEntry> entries;
    std::string uuid;
    int progressCalls { 0 };
    bool progressOffMain { true };
    bool completionOnMain { false };
};

// Into memory, or each file into `folder` as the split writes into its journal's folder.
WriterResult write(Foundation::Data source, std::vector<std::shared_ptr<UIKit::UIImage>> images,
    const std::shared_ptr<Kasel>& kasel, std::optional<std::filesystem::path> folder = std::nullopt)
{
    auto result = std::make_shared<WriterResult>();
    auto progressCalls = std::make_shared<std::atomic<int>>(0);
    auto offMain = std::make_shared<std::atomic<bool>>(true);
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto total = static_cast<int>(images.size());
    ExportImageWriter::saveImagesWithMetadata(std::make_shared<const Foundation::Data>(std::move(source)),
        ExportImageWriter::startEncoding(images, std::move(folder)), kasel, Foundation::UUID().uuidString(),
        [progressCalls, offMain, total](int count, int of) {
            EXPECT_EQ(count, 1);
            EXPECT_EQ(of, total);
            if (Foundation::DispatchQueue::isMainThread())
                *offMain = false;
            ++*progressCalls;
        },
        [result, done](std::vector<ExportImageEntry> entries, std::string uuid) {
            result->entries = std::move(entries);
            result->uuid = std::move(uuid);
            result->completionOnMain = Foundation::DispatchQueue::isMainThread();
            *done = true;
        });
    EXPECT_TRUE(waitUntil([&] { return done->load(); }, 60));
    result->progressCalls = *progressCalls;
    result->progressOffMain = *offMain;
    std::sort(result->entries.begin(), result->entries.end(),
        [](auto& a, auto& b) { return a.creationDate < b.creationDate; });
    return *result;
}

// The bound: the image through TurboJPEG in one piece at quality 100 without subsampling.
std::vector<unsigned char> plainlyEncodedRGB(const CoreGraphics::CGImage& image)
{
    auto handle = tjInitCompress();
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    tjCompress2(handle, image.bytes(), int(image.width()), int(image.bytesPerRow()), int(image.height()),
        TJPF_BGRA, &buffer, &size, TJSAMP_444, 100, TJFLAG_ACCURATEDCT);
    int width = 0, height = 0;
    auto rgb = TestSupport::decodedRGB(buffer, size, width, height);
    tjFree(buffer);
    tjDestroy(handle);
    return rgb;
}

// The camera photo's place as the split screen reads it into the record: the position its file
// states, to the last digit (the file keeps hundredths of a second of arc).
const std::string cameraPhotoPlace = "38.7071,-9.135488888888888";

std::shared_ptr<Kasel> splitRecord(const std::string& keywords = "harbour,,blue hour")
{
    auto kasel = Kasel::create();
    kasel->setTitle("Lisbon, again");
    kasel->setBody("Ünïcödé caption");
    kasel->setKeywords(keywords);
    kasel->setLocation(cameraPhotoPlace);
    return kasel;
}

std::string text(const nlohmann::json& tags, const std::string& key)
{
    if (!tags.contains(key))
        return "<absent>";
    return tags[key].is_string() ? tags[key].get<std::string>() : tags[key].dump();
}

class ExportWriterTest : public testing::Test {
protected:
    void SetUp() override { policy = setUpLibrary(); }
    void TearDown() override
    {
        Foundation::Date::setClock({});
        ExportImageWriter::fetchTimeout = 60;
    }

    std::optional<bool> fetch(const std::shared_ptr<Photos::PHAsset>& photo)
    {
        std::optional<bool> fetched;
        ExportImageWriter::fetchAssetData(photo, [&](bool success) {
            EXPECT_TRUE(Foundation::DispatchQueue::isMainThread());
            EXPECT_FALSE(fetched) << "the completion ran twice";
            fetched = success;
        });
        waitUntil([&] { return fetched.has_value(); });
        return fetched;
    }

    std::shared_ptr<Photos::PHScriptedSystemPolicy> policy;
};

} // namespace

TEST(ExportWriterDates, AreCountSecondsApartOldestFirstEndingNow)
{
    Foundation::Date::setClock([] { return 700000000.0; });
    auto one = ExportImageWriter::creationDates(1);
    auto ten = ExportImageWriter::creationDates(10);
    Foundation::Date::setClock({});

    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].timeIntervalSinceReferenceDate(), 700000000.0);
    ASSERT_EQ(ten.size(), 10u);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(
            ten[static_cast<std::size_t>(k)].timeIntervalSinceReferenceDate(), 700000000.0 - (9 - k) * 10)
            << k;
}

TEST(ExportWriterMarker, NamesTheWholePictureOrTheTilesNumberAndTheBatch)
{
    auto uuid = std::string("0E4B5C8A-1D2F-4A3B-9C8D-7E6F5A4B3C2D");
    EXPECT_EQ(ExportImageWriter::markerComment(0, uuid), "Kasel:cropped:" + uuid);
    EXPECT_EQ(ExportImageWriter::markerComment(3, uuid), "Kasel:3:" + uuid);
    EXPECT_EQ(ExportImageWriter::markerComment(9, uuid), "Kasel:9:" + uuid);
}

// The main road: the source photo's data into the cache, a 3 x 3 split written with its metadata,
// every file saved into the library in date order and read back from the library's folder.
TEST_F(ExportWriterTest, WritesEveryImageOfASplitWithTheSourcesPropertiesAndTheRecordsTexts)
{
    auto fixture = TestSupport::cameraPhoto();
    // Turned by its orientation: the written files must say upright, as the images are drawn upright.
    std::replace(fixture.exif.begin(), fixture.exif.end(),
        std::pair<std::string, std::string>("Exif.Image.Orientation", "1"),
        std::pair<std::string, std::string>("Exif.Image.Orientation", "6"));
    auto source = fetchPhoto(addPhoto(TestSupport::makeJPEG(fixture)));
    Foundation::ConsoleCapture capture;

    EXPECT_EQ(fetch(source), true);
    EXPECT_TRUE(capture.contains("#fetchAssetData"));
    auto cached = ImageFileCache::loadCachedImageData(*source);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached, Foundation::FileManager::defaultManager().contents(photoFile(source->localIdentifier)));

    auto kasel = splitRecord();
    auto result = write(std::move(*cached), splitImages(3, 3), kasel);

    EXPECT_TRUE(std::regex_match(
        result.uuid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    EXPECT_TRUE(result.completionOnMain);
    EXPECT_EQ(result.progressCalls, 10);
    EXPECT_TRUE(result.progressOffMain);
    ASSERT_EQ(result.entries.size(), 10u);
    for (std::size_t k = 1; k < result.entries.size(); ++k)
        EXPECT_EQ(result.entries[k].creationDate.timeIntervalSince(result.entries[k - 1].creationDate), 10.0);

    for (std::size_t k = 0; k < result.entries.size(); ++k) {
        auto identifier = addPhoto(result.entries[k].data, std::nullopt, result.entries[k].creationDate);
        auto tags = TestSupport::exiftool(photoFile(identifier));
        SCOPED_TRACE("image " + std::to_string(k));
        EXPECT_EQ(text(tags, "IPTC:ObjectName"), "Lisbon, again");
        EXPECT_EQ(text(tags, "IPTC:Caption-Abstract"), "Ünïcödé caption");
        EXPECT_EQ(TestSupport::exiftoolList(tags, "IPTC:Keywords"),
            (std::vector<std::string> { "harbour", "", "blue hour" }));
        EXPECT_EQ(text(tags, "ExifIFD:UserComment"),
            ExportImageWriter::markerComment(static_cast<int>(k), result.uuid));
        EXPECT_EQ(text(tags, "IFD0:Orientation"), "1");
        // The record's place is the source's: its position stays whole.
        EXPECT_EQ(text(tags, "GPS:GPSLatitudeRef"), "N");
        EXPECT_EQ(text(tags, "GPS:GPSAltitude"), "12.5");
        // Untouched tags survive.
        EXPECT_EQ(text(tags, "IFD0:Make"), "Apple");
        EXPECT_EQ(text(tags, "IFD0:Model"), "iPhone 12 Pro");
        EXPECT_EQ(text(tags, "IFD0:Artist"), "Ada Example");
        EXPECT_EQ(text(tags, "ExifIFD:LensModel"), "iPhone 12 Pro back triple camera 4.2mm f/1.6");
        EXPECT_EQ(text(tags, "ExifIFD:ExposureTime"), "0.004");
        EXPECT_EQ(text(tags, "IPTC:By-line"), "Ada Example");
        EXPECT_EQ(text(tags, "IPTC:City"), "Lisbon");
        EXPECT_EQ(text(tags, "File:ImageWidth"), k == 0 ? "48" : "16");
    }
    // The library keeps them in the order of the split.
    auto library = Photos::PHAsset::fetchAssetsWithOptions(std::nullopt);
    EXPECT_EQ(library->count(), 11u);

    ImageFileCache::removeCachedImage(*source);
    EXPECT_TRUE(waitUntil([&] { return !ImageFileCache::hasCachedImage(*source); }));
}

// The files are encoded in strips joined by restart markers (here many small ones, from a picture
// still being decoded): they decode to exactly the pixels of a plain one-piece encode of each image,
// and exiftool reads their metadata without a warning.
TEST_F(ExportWriterTest, TheFilesDecodeToThePixelsOfAPlainEncodeAndKeepTheirMetadata)
{
    ImageIO::JPEGStripEncoder::stripPixels = 3000;
    auto fixture = TestSupport::cameraPhoto();
    fixture.width = 250;
    fixture.height = 90;
    auto source = std::make_shared<const Foundation::Data>(TestSupport::makeJPEG(fixture));
    auto whole = ImageIO::CGImageSource::createWithData(source)->createImageAtIndexIncrementally(0);
    ASSERT_TRUE(whole);
    std::vector<std::shared_ptr<CoreGraphics::CGImage>> bitmaps { whole };
    for (int column = 0; column < 3; ++column)
        bitmaps.push_back(whole->cropping({ column * 250.0 / 3, 0, 250.0 / 3, 90 }));
    std::vector<std::shared_ptr<UIKit::UIImage>> images;
    for (auto& bitmap : bitmaps)
        images.push_back(UIKit::UIImage::create(bitmap));

    auto folder = Foundation::Sandbox::temporary() / "split-files";
    for (bool intoFolder : { false, true }) {
        SCOPED_TRACE(intoFolder ? "each written into a folder" : "kept in memory");
        auto result = write(*source, images, splitRecord(), intoFolder ? std::optional(folder) : std::nullopt);
        ASSERT_EQ(result.entries.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            SCOPED_TRACE(k);
            auto& entry = result.entries[k];
            auto file = entry.data;
            if (intoFolder) {
                EXPECT_TRUE(entry.data.empty());
                ASSERT_EQ(entry.file, folder / (std::to_string(k) + ".jpg"));
                file = Foundation::FileManager::defaultManager().contents(*entry.file).value_or(Foundation::Data());
            }
            int width = 0, height = 0;
            EXPECT_EQ(TestSupport::decodedRGB(file.data(), file.size(), width, height), plainlyEncodedRGB(*bitmaps[k]));
            auto tags = exiftoolOfData(file);
            EXPECT_EQ(text(tags, "ExifTool:Warning"), "<absent>");
            EXPECT_EQ(text(tags, "IPTC:ObjectName"), "Lisbon, again");
            EXPECT_EQ(text(tags, "ExifIFD:UserComment"), ExportImageWriter::markerComment(int(k), result.uuid));
            EXPECT_EQ(text(tags, "IFD0:Make"), "Apple");
            EXPECT_EQ(text(tags, "File:ImageHeight"), "90");
        }
    }
    ImageIO::JPEGStripEncoder::stripPixels = 1u << 20;
    // Nothing but the four files: no temporary was left beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 4);

    // A folder that cannot be made gives no file, every progress call, and nothing on the disk.
    auto blocked = Foundation::Sandbox::temporary() / "not-a-folder";
    ASSERT_FALSE(Foundation::FileManager::defaultManager().writeAtomically(blocked, std::string_view("x")));
    auto failed = write(*source, images, splitRecord(), blocked / "split-files");
    EXPECT_TRUE(failed.entries.empty());
    EXPECT_EQ(failed.progressCalls, 4);
}

// The files say where the record says from the first save: the source's own position when the
// place is the source's, a picked place and nothing of the old position, or no position at all when
// the switch is off or the record has no place.
TEST_F(ExportWriterTest, TheFilesSayWhereTheRecordSays)
{
    struct Case {
        const char* name;
        bool storeLocation;
        std::string location;
        std::string latitude, longitudeRef, altitude;
    } cases[] = {
        { "the source's place", true, cameraPhotoPlace, "38.7071", "W", "12.5" },
        { "a picked place", true, "48.85341,2.3488", "48.85341", "E", "<absent>" },
        { "the switch off", false, cameraPhotoPlace, "<absent>", "<absent>", "<absent>" },
        { "no place", true, "", "<absent>", "<absent>", "<absent>" },
    };
    auto source = TestSupport::makeJPEG(TestSupport::cameraPhoto());
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto kasel = splitRecord();
        kasel->setStoreLocation(c.storeLocation);
        kasel->setLocation(c.location);
        auto result = write(source, splitImages(1, 2), kasel);
        ASSERT_EQ(result.entries.size(), 3u);
        for (auto& entry : result.entries) {
            auto tags = exiftoolOfData(entry.data);
            EXPECT_EQ(text(tags, "GPS:GPSLatitude"), c.latitude);
            EXPECT_EQ(text(tags, "GPS:GPSLongitudeRef"), c.longitudeRef);
            EXPECT_EQ(text(tags, "GPS:GPSAltitude"), c.altitude);
            if (c.altitude == "<absent>") {
                EXPECT_EQ(text(tags, "GPS:GPSTimeStamp"), "<absent>");
                EXPECT_EQ(text(tags, "GPS:GPSDateStamp"), "<absent>");
            }
            EXPECT_EQ(hasGPS(tags), c.latitude != "<absent>");
            EXPECT_EQ(text(tags, "IPTC:ObjectName"), "Lisbon, again");
            EXPECT_EQ(text(tags, "IFD0:Make"), "Apple");
        }
    }
}

TEST_F(ExportWriterTest, AnEmptyKeywordsTextWritesOneEmptyKeyword)
{
    auto result
        = write(TestSupport::makeJPEG(TestSupport::cameraPhoto()), { picture(16, 16) }, splitRecord(""));

    ASSERT_EQ(result.entries.size(), 1u);
    auto tags = exiftoolOfData(result.entries[0].data);
    EXPECT_EQ(TestSupport::exiftoolList(tags, "IPTC:Keywords"), std::vector<std::string> { "" });
    EXPECT_EQ(text(tags, "ExifIFD:UserComment"), "Kasel:cropped:" + result.uuid);
}

// What the user typed reaches every file, also one whose source has no IPTC data (marked as UTF-8,
// and mirrored into the source's XMP); the marker goes only where the source has Exif data.
TEST_F(ExportWriterTest, TheRecordsTextsGoIntoEveryFileWhetherOrNotTheSourceHasIptc)
{
    TestSupport::ImageFixture plain;
    TestSupport::ImageFixture exifAndXmp;
    exifAndXmp.exif = { { "Exif.Image.Model", "Pixel 7" }, { "Exif.Photo.ISOSpeedRatings", "50" } };
    exifAndXmp.xmp = { { "Xmp.dc.title", "lang=\"x-default\" PXL_0001" }, { "Xmp.xmp.Rating", "4" } };

    auto bare = write(TestSupport::makeJPEG(plain), { picture(16, 16) }, splitRecord());
    auto withExif = write(TestSupport::makeJPEG(exifAndXmp), { picture(16, 16) }, splitRecord());

    ASSERT_EQ(bare.entries.size(), 1u);
    auto bareTags = exiftoolOfData(bare.entries[0].data, "bare.jpg");
    EXPECT_EQ(text(bareTags, "IPTC:ObjectName"), "Lisbon, again");
    EXPECT_EQ(text(bareTags, "IPTC:Caption-Abstract"), "Ünïcödé caption");
    EXPECT_EQ(text(bareTags, "IPTC:CodedCharacterSet"), "\x1b%G");
    EXPECT_EQ(text(bareTags, "ExifIFD:UserComment"), "<absent>");
    EXPECT_EQ(text(bareTags, "IFD0:Orientation"), "1");

    ASSERT_EQ(withExif.entries.size(), 1u);
    auto exifTags = exiftoolOfData(withExif.entries[0].data, "exif.jpg");
    EXPECT_EQ(text(exifTags, "IPTC:ObjectName"), "Lisbon, again");
    EXPECT_EQ(TestSupport::exiftoolList(exifTags, "IPTC:Keywords"),
        (std::vector<std::string> { "harbour", "", "blue hour" }));
    EXPECT_EQ(text(exifTags, "XMP-dc:Title"), "Lisbon, again");
    EXPECT_EQ(text(exifTags, "XMP-dc:Description"), "Ünïcödé caption");
    // An XMP list holds no empty entry.
    EXPECT_EQ(TestSupport::exiftoolList(exifTags, "XMP-dc:Subject"),
        (std::vector<std::string> { "harbour", "blue hour" }));
    EXPECT_EQ(text(exifTags, "XMP-xmp:Rating"), "4");
    EXPECT_EQ(text(exifTags, "ExifIFD:UserComment"), "Kasel:cropped:" + withExif.uuid);
    EXPECT_EQ(text(exifTags, "IFD0:Model"), "Pixel 7");
    EXPECT_EQ(text(exifTags, "ExifIFD:ISO"), "50");
}

TEST_F(ExportWriterTest, SourceBytesThatAreNoPictureGiveNoFileButEveryProgressAndTheBatch)
{
    Foundation::Data notAPicture { 'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o' };

    auto result = write(notAPicture, splitImages(1, 2), splitRecord());

    EXPECT_TRUE(result.entries.empty());
    EXPECT_EQ(result.progressCalls, 3);
    EXPECT_EQ(result.uuid.size(), 36u);
}

TEST_F(ExportWriterTest, AFetchThatGetsNoDataReportsFalse)
{
    auto source = fetchPhoto(addPhoto(TestSupport::makeJPEG(TestSupport::cameraPhoto())));
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(source->localIdentifier, { 0.2, 4, true });
    Foundation::ConsoleCapture capture;

    EXPECT_EQ(fetch(source), false);

    EXPECT_TRUE(capture.contains("....0.25"));
    EXPECT_FALSE(ImageFileCache::hasCachedImage(*source));
}

// A photo library that never answers does not leave the export waiting for ever.
TEST_F(ExportWriterTest, AFetchWithoutAnswerGivesUpAfterTheTimeout)
{
    auto source = fetchPhoto(addPhoto(TestSupport::makeJPEG(TestSupport::cameraPhoto())));
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(source->localIdentifier, { 3, 1, false });
    ExportImageWriter::fetchTimeout = 30;
    Foundation::ConsoleCapture capture;
    std::optional<bool> fetched;

    ExportImageWriter::fetchAssetData(source, [&](bool success) { fetched = success; });
    Foundation::RunLoop::main().advance(29);
    EXPECT_FALSE(fetched);
    Foundation::RunLoop::main().advance(2);

    EXPECT_EQ(fetched, false);
    EXPECT_TRUE(capture.contains(
        "fetchAssetData: no image data for " + source->localIdentifier + " after 30 seconds"));
    // The cancelled download delivers nothing afterwards.
    Foundation::RunLoop::main().runUntil([] { return false; }, 3.5);
    EXPECT_EQ(fetched, false);
    EXPECT_FALSE(ImageFileCache::hasCachedImage(*source));
}
