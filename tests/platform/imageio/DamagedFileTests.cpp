/*
 * Feeds broken, cut, oversized and unwritable input to the image reader and writer and checks that
 * each failure comes back as a result with a readable error. Most inputs start as a valid JPEG or
 * PNG built in memory, which is then cut, overwritten or given false sizes at offsets found by
 * searching for a JPEG marker. The damaged bytes go to a CGImageSource, and in several tests that
 * source is passed on to a CGImageDestination, so that decoding and rewriting are both tried.
 * Random damage uses fixed seeds, so a failing round can be repeated.
 */
#include "platform/coregraphics/PixelBuffer.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageIOError.h"
#include "platform/imageio/ImageProperties.h"
#include "tests/support/ImageFixtures.h"

#include <gtest/gtest.h>
#include <random>

using namespace ImageIO;
using TestSupport::ImageFixture;

namespace {

// Returns the offset of the 0xFF byte that starts the marker. It compares raw bytes without
// following segment lengths, so the first matching pair wins. The search starts at 2, past the
// start-of-image marker, which leaves 0 free to mean that nothing was found.
std::size_t findMarker(const Foundation::Data& jpeg, std::uint8_t marker)
{
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker)
            return i;
    }
    return 0;
}

} // namespace

TEST(DamagedFiles, AreRefusedWithAClearErrorAndNothingElse)
{
    auto jpeg = TestSupport::makeJPEG(TestSupport::cameraPhoto());
    auto png = TestSupport::makePNG(ImageFixture {}, true);
    // 0xDA is the JPEG start-of-scan marker. The cuts below are measured from it, so that they
    // fall in the compressed picture and leave the headers whole.
    auto scan = findMarker(jpeg, 0xDA);
    std::mt19937 random(7);
    Foundation::Data noise(5000);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());

    // Only a reading of the compressed data tells this one: it ends with an end marker as a whole
    // file does (and a re-edit, which copies the data without decoding it, must refuse it too).
    Foundation::Data cutAndClosed(jpeg.begin(), jpeg.begin() + static_cast<long>(scan + (jpeg.size() - scan) * 3 / 4));
    // With a scan starting at byte 1000 of 5000, the copy keeps 1000 + 3000 = 4000 bytes, and the
    // marker makes it 4002.
    cutAndClosed.insert(cutAndClosed.end(), { 0xFF, 0xD9 });

    // The message is a fragment that the error text must contain, not the whole text; the name
    // only labels a failing case.
    struct Case {
        const char* name;
        Foundation::Data data;
        const char* message;
    } cases[] = {
        { "zero bytes", {}, "empty" },
        { "noise", noise, "not a JPEG, PNG or HEIF" },
        { "JPEG cut inside its header", Foundation::Data(jpeg.begin(), jpeg.begin() + 300), "cut short" },
        { "JPEG cut inside its picture",
            Foundation::Data(jpeg.begin(), jpeg.begin() + static_cast<long>(scan + (jpeg.size() - scan) / 2)),
            "cut short" },
        { "JPEG without its end marker", Foundation::Data(jpeg.begin(), jpeg.end() - 2), "cut short" },
        { "JPEG cut inside its picture and closed with an end marker", cutAndClosed, "cut short" },
        { "JPEG signature only", Foundation::Data { 0xFF, 0xD8, 0xFF }, "" },
        { "PNG cut short", Foundation::Data(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
            "PNG" },
        { "PNG signature only", Foundation::Data(png.begin(), png.begin() + 8), "PNG" },
        { "HEIF box only",
            Foundation::Data { 0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f',
                '1', 'h', 'e', 'i', 'c' },
            "HEIF" },
    };
    for (auto& c : cases) {
        auto source = CGImageSource::createWithData(c.data);
        Foundation::Error error;
        auto image = source->createImageAtIndex(0, &error);
        EXPECT_FALSE(image) << c.name;
        EXPECT_EQ(error.domain, imageIOErrorDomain) << c.name;
        EXPECT_NE(error.localizedDescription.find(c.message), std::string::npos)
            << c.name << ": " << error.localizedDescription;
        EXPECT_FALSE(source->createThumbnailAtIndex(0, { 10, true })) << c.name;
        // Properties must be missing only when the source counts no image. A file with readable
        // headers and a broken picture may still count one, and its properties are left unchecked.
        if (source->getCount() == 0) {
            EXPECT_FALSE(source->copyPropertiesAtIndex(0)) << c.name;
        }

        auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
        destination->addImageFromSource(source, 0);
        Foundation::Error writeError;
        EXPECT_FALSE(destination->finalize(&writeError)) << c.name;
        // With one image counted, the write has to give the same reason as the decode. With none,
        // it only has to fail, and its text is left open.
        if (source->getCount() == 1) {
            EXPECT_NE(writeError.localizedDescription.find(c.message), std::string::npos)
                << c.name << ": " << writeError.localizedDescription;
        }
    }
}

TEST(DamagedFiles, CorruptedPicturesAndMetadataNeverCrash)
{
    auto jpeg = TestSupport::makeJPEG(TestSupport::cameraPhoto());
    auto scan = findMarker(jpeg, 0xDA);
    std::mt19937 random(11);
    // Bytes changed all over the file, header and metadata included: each file either decodes or
    // is refused, and reading its properties never fails hard.
    for (int round = 0; round < 200; ++round) {
        auto damaged = jpeg;
        // The index runs from 2 to the last byte: for 1000 bytes, the remainder by 998 is 0 to
        // 997, giving 2 to 999. The start-of-image marker stays intact, so the file still opens as
        // a JPEG.
        for (int k = 0; k < 4; ++k)
            damaged[2 + random() % (damaged.size() - 2)] = static_cast<std::uint8_t>(random());
        auto source = CGImageSource::createWithData(damaged);
        source->copyPropertiesAtIndex(0);
        Foundation::Error error;
        // Either outcome passes, but a refusal has to say why.
        if (!source->createImageAtIndex(0, &error)) {
            EXPECT_FALSE(error.localizedDescription.empty());
        }
        auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
        // The properties read from the damaged file go back in as the new metadata, so the writer
        // meets them too. The result of finalize is ignored, since a round may succeed or fail.
        destination->addImageFromSource(source, 0, source->copyPropertiesAtIndex(0));
        destination->finalize();
    }
    // Garbage in the Exif segment: the picture and the other metadata are still read.
    auto exifAt = findMarker(jpeg, 0xE1);
    // Without this check a missing segment would give offset 0, and the loop would overwrite the
    // start of the file.
    ASSERT_GT(exifAt, 0u);
    auto badExif = jpeg;
    // The first 14 bytes stay: 2 of marker, 2 of length, 6 of Exif signature, and the 4 that hold
    // the TIFF byte order and magic number. The damage therefore begins at the offset of the first
    // directory, and the segment still looks like Exif.
    for (std::size_t i = exifAt + 14; i < exifAt + 60; ++i)
        badExif[i] = 0xEE;
    auto source = CGImageSource::createWithData(badExif);
    ASSERT_TRUE(source->createImageAtIndex(0));
    EXPECT_TRUE(source->copyPropertiesAtIndex(0)->dictionary(kCGImagePropertyIPTCDictionary));
    EXPECT_LT(scan, jpeg.size());
}

TEST(HugeFiles, AreRefusedBeforeAnyPixelMemoryIsTaken)
{
    // Frame headers claiming 60000 x 60000 pixels (14 GB of bitmap) and 16000 x 14000 (under the
    // pixel limit, still 900 MB) in a file of a few hundred bytes, and a PNG whose chunk claims
    // 1.8 GB: each is refused as damaged before anything of that size is allocated.
    auto jpeg = TestSupport::makeJPEG(ImageFixture {});
    auto frame = findMarker(jpeg, 0xC0);
    ASSERT_GT(frame, 0u);
    // Each call changes its own copy, so the cases do not affect one another.
    auto claiming = [&](std::uint16_t width, std::uint16_t height) {
        auto copy = jpeg;
        // After the marker come 2 bytes of length and 1 of sample precision, so the height lies at
        // 5 and 6 and the width at 7 and 8, high byte first. 60000 is 0xEA60 and is written as
        // 0xEA, 0x60.
        copy[frame + 5] = std::uint8_t(height >> 8), copy[frame + 6] = std::uint8_t(height);
        copy[frame + 7] = std::uint8_t(width >> 8), copy[frame + 8] = std::uint8_t(width);
        return copy;
    };
    // The 33 bytes are the 8-byte signature and a 25-byte header chunk: 4 of length, 4 of type, 13
    // of data and 4 of checksum. The new length, high byte first, is the 1800000000 expected in
    // the message.
    auto png = TestSupport::makePNG(ImageFixture {}, false);
    // The first chunk after the header chunk (33 bytes in) gets a length of 0x6B49D200.
    png[33] = 0x6B, png[34] = 0x49, png[35] = 0xD2, png[36] = 0x00;

    struct Case {
        const char* name;
        Foundation::Data data;
        const char* message;
    } cases[] = {
        { "JPEG 60000 x 60000", claiming(60000, 60000), "cannot hold a 60000 x 60000 picture" },
        { "JPEG 16000 x 14000", claiming(16000, 14000), "cannot hold a 16000 x 14000 picture" },
        { "PNG chunk of 1.8 GB", png, "a chunk claims 1800000000 bytes" },
    };
    for (auto& c : cases) {
        auto source = CGImageSource::createWithData(c.data);
        Foundation::Error error;
        EXPECT_FALSE(source->createImageAtIndex(0, &error)) << c.name;
        EXPECT_EQ(error.code, static_cast<int>(ImageIOErrorCode::damaged)) << c.name;
        EXPECT_NE(error.localizedDescription.find(c.message), std::string::npos)
            << c.name << ": " << error.localizedDescription;
    }

    // The fixture's 64 x 48 = 3072 pixels are over this limit, while a quarter-scale decode of 16
    // x 12 = 192 is well under it.
    CoreGraphics::PixelBuffer::setMaximumPixelCount(1000);
    for (auto& data :
        { TestSupport::makeJPEG(ImageFixture {}), TestSupport::makePNG(ImageFixture {}, false) }) {
        Foundation::Error limited;
        EXPECT_FALSE(CGImageSource::createWithData(data)->createImageAtIndex(0, &limited));
        EXPECT_EQ(limited.localizedDescription,
            "the image is too large to open: 64 x 48 pixels is more than the limit of 1000 pixels");
    }
    // A thumbnail decoded at a reduced scale stays under the limit, so it is still made.
    auto thumbnail = CGImageSource::createWithData(TestSupport::makeJPEG(ImageFixture {}))
                         ->createThumbnailAtIndex(0, { 16, true });
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width(), 16u);
}

TEST(ImageDestination, RefusesWhatItCannotWrite)
{
    EXPECT_FALSE(CGImageDestination::createWithData(kUTTypePNG, 1));
    auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    Foundation::Error error;
    EXPECT_FALSE(destination->finalize(&error));
    EXPECT_EQ(error.localizedDescription, "no image was added to the image destination");

    auto image = CGImageSource::createWithData(TestSupport::makeJPEG(ImageFixture {}))->createImageAtIndex(0);
    // The destination is created for one image. The second addImage reports nothing here; the
    // mismatch shows when finalize refuses.
    auto two = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    two->addImage(image);
    two->addImage(image);
    EXPECT_FALSE(two->finalize());

    // A destination for an impossible path is still created, and the failure appears in finalize.
    // The error object already holds the text from the empty destination, so finding the new words
    // shows that it was replaced.
    auto missingFolder = CGImageDestination::createWithURL("/nonexistent-folder/out.jpg", kUTTypeJPEG, 1);
    missingFolder->addImage(image);
    EXPECT_FALSE(missingFolder->finalize(&error));
    EXPECT_NE(error.localizedDescription.find("cannot be written"), std::string::npos);

    Foundation::Error readError;
    // Unlike the destination, a source that cannot be read is refused at creation, so the error is
    // filled in by this call.
    EXPECT_FALSE(CGImageSource::createWithURL("/nonexistent-folder/in.jpg", &readError));
    EXPECT_NE(readError.localizedDescription.find("cannot be read"), std::string::npos);
}

TEST(DamagedFiles, TheEndMarkerIsFoundWhereverItFalls)
{
    // The end of the compressed data at every place within a few blocks of the search's stride.
    auto jpeg = TestSupport::makeJPEG(TestSupport::cameraPhoto());
    for (std::size_t shorter = 0; shorter < 40; ++shorter) {
        Foundation::Data open(jpeg.begin(), jpeg.end() - 2 - static_cast<long>(shorter));
        // The layout is parsed once, from the open copy, and used for the closed ones too. That
        // works because bytes are only added at the end, so the offsets found in the headers stay
        // the same.
        auto layout = JPEGLayout::parse(open.data(), open.size(), nullptr);
        ASSERT_TRUE(layout) << shorter;
        EXPECT_FALSE(layout->holdsWholePicture(open.data(), open.size(), nullptr)) << shorter;
        auto closed = open;
        closed.insert(closed.end(), { 0xFF, 0xD9 });
        EXPECT_TRUE(layout->holdsWholePicture(closed.data(), closed.size(), nullptr)) << shorter;
        // Zero bytes after the end marker must not hide it.
        closed.insert(closed.end(), 7, 0);
        EXPECT_TRUE(layout->holdsWholePicture(closed.data(), closed.size(), nullptr)) << shorter;
    }
}
