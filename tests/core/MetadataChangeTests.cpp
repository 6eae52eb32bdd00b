// Changing a photo's image properties: the changes applied group by group, the adjustment data that
// names them, and the photo library's content editing on the real photos folder.
#include "core/Metadata/PHAsset+Metadata.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/photos/ThumbnailStore.h"
#include "tests/core/MetadataTestSupport.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

using namespace Kasels;
using namespace MetadataTest;
using ImageIO::PropertyDictionary;

namespace {

const std::string IPTC(ImageIO::kCGImagePropertyIPTCDictionary);
const std::string GPS(ImageIO::kCGImagePropertyGPSDictionary);

// A change without a value removes its key, and one without a key as well concerns the whole
// group.
std::shared_ptr<PHAssetMetadataChange> change(
    const std::string& group, std::optional<std::string> key, std::optional<ImageIO::PropertyValue> value)
{
    return PHAssetMetadataChange::create(group, std::move(key), std::move(value));
}

std::shared_ptr<CIImage> image(const TestSupport::ImageFixture& fixture)
{
    return CIImage::createWithData(TestSupport::makeJPEG(fixture));
}

// A missing tag gets a marker of its own, so it can't be mistaken for an empty text. Values that
// are not texts are compared in their JSON form, so the number 12 reads as "12".
std::string text(const nlohmann::json& tags, const std::string& key)
{
    if (!tags.contains(key))
        return "<absent>";
    return tags[key].is_string() ? tags[key].get<std::string>() : tags[key].dump();
}

} // namespace

TEST(MetadataChanges, LandInsideTheirGroupsAndAccumulate)
{
    auto camera = image(TestSupport::cameraPhoto());
    ASSERT_TRUE(camera);

    // Two keys are set, one is removed and a whole group is dropped, all in one call. Each change
    // has to build on the result of the one before; if each started from the original picture,
    // just the last would remain.
    auto changed = applyProperties(*camera,
        { change(IPTC, "ObjectName", "New title"), change(IPTC, "CaptionAbstract", "New caption"),
            change(IPTC, "City", std::nullopt), change(GPS, std::nullopt, std::nullopt) });

    auto* iptc = changed->properties().dictionary(IPTC);
    ASSERT_TRUE(iptc);
    EXPECT_EQ(*iptc->find("ObjectName")->string(), "New title");
    EXPECT_EQ(*iptc->find("CaptionAbstract")->string(), "New caption");
    EXPECT_FALSE(iptc->contains("City"));
    // The byline is named by no change, so it shows that the group is edited in place and not
    // rebuilt from the changed keys.
    ASSERT_TRUE(iptc->find("Byline"));
    EXPECT_EQ(iptc->find("Byline")->stringArray(), std::vector<std::string> { "Ada Example" });
    EXPECT_FALSE(changed->properties().contains(GPS));
    // The receiver itself is left as it was.
    EXPECT_TRUE(camera->properties().contains(GPS));
    EXPECT_EQ(*camera->properties().dictionary(IPTC)->find("ObjectName")->string(), "Harbour at dusk");
}

TEST(MetadataChanges, MakeAGroupThePictureLacksHoldingOnlyTheChangedKey)
{
    auto plain = image(TestSupport::ImageFixture {});
    ASSERT_TRUE(plain);
    ASSERT_FALSE(plain->properties().contains(IPTC));

    // A list with one empty text is a value like any other. It is stored as it is and not taken as
    // a request to remove the keywords.
    auto changed = applyProperties(*plain, { change(IPTC, "Keywords", std::vector<std::string> { "" }) });

    auto* iptc = changed->properties().dictionary(IPTC);
    ASSERT_TRUE(iptc);
    EXPECT_EQ(iptc->size(), 1u);
    EXPECT_EQ(iptc->find("Keywords")->stringArray(), std::vector<std::string> { "" });
}

TEST(MetadataChanges, AreNamedInTheAdjustmentText)
{
    // Each change adds its group in braces, its key and its value, joined by colons in the order
    // given. A missing key or value is written as "nil", and a list is written in brackets with
    // quoted entries. With no changes just the leading word remains.
    EXPECT_EQ(metadataAdjustmentText({}), "metadata-change");
    EXPECT_EQ(metadataAdjustmentText({ change(IPTC, "ObjectName", "A"),
                  change(IPTC, "Keywords", std::vector<std::string> { "x", "y" }),
                  change(GPS, std::nullopt, std::nullopt) }),
        "metadata-change:{IPTC}:ObjectName:A:{IPTC}:Keywords:[\"x\", \"y\"]:{GPS}:nil:nil");
}

// Each test gets a library with one fully tagged camera photo. The photo object is fetched once
// during setup, so tests that look at the library after an edit fetch the photo again by its
// identifier.
class MetadataEditingTest : public testing::Test {
protected:
    void SetUp() override
    {
        setUpLibrary();
        identifier = addPhoto(TestSupport::makeJPEG(TestSupport::cameraPhoto()));
        photo = fetchPhoto(identifier);
    }

    // Turns the callback into a return value by waiting for it. The wait is on a separate flag and
    // not on the result, so a delivered null is told apart from no delivery.
    std::shared_ptr<Photos::PHContentEditingInput> input()
    {
        std::shared_ptr<Photos::PHContentEditingInput> result;
        bool delivered = false;
        requestContentEditingInput(
            photo, [&](std::shared_ptr<Photos::PHContentEditingInput> given, Photos::PHInfoDictionary) {
                result = given;
                delivered = true;
            });
        EXPECT_TRUE(waitUntil([&] { return delivered; }));
        return result;
    }

    // Gathers everything one fetch reports. The completion calls are counted because some tests
    // require exactly one, even when the fetch fails.
    struct Fetched {
        bool called { false };
        int calls { 0 };
        std::optional<PropertyDictionary> properties;
        std::shared_ptr<CIImage> image;
        std::shared_ptr<UIKit::UIImage> displayImage;
        std::vector<double> progress;
    };
    Fetched fetch(const std::shared_ptr<Photos::PHAsset>& asset)
    {
        // The callbacks share ownership of the results and the lock, so a call that comes after
        // this function has returned still writes to live objects.
        auto fetched = std::make_shared<Fetched>();
        auto progressLock = std::make_shared<std::mutex>();
        fetchMetadata(
            asset,
            [fetched, progressLock](double value) {
                // Progress values are added under a lock, so they may come from another thread
                // while the results are being copied below.
                std::lock_guard guard(*progressLock);
                fetched->progress.push_back(value);
            },
            [fetched](std::optional<PropertyDictionary> properties, std::shared_ptr<CIImage> image,
                std::shared_ptr<UIKit::UIImage> displayImage) {
                fetched->properties = std::move(properties);
                fetched->image = std::move(image);
                fetched->displayImage = std::move(displayImage);
                fetched->called = true;
                ++fetched->calls;
            });
        EXPECT_TRUE(waitUntil([&] { return fetched->called; }));
        // Waits another 0.2 seconds after the completion, so a second call or late progress would
        // still be recorded before the copy is returned.
        waitUntil([] { return false; }, 0.2);
        std::lock_guard guard(*progressLock);
        return *fetched;
    }

    std::string identifier;
    std::shared_ptr<Photos::PHAsset> photo;
};

// Rewriting a photo's properties replaces the photo's file, keeps every other tag and records the
// adjustment data; an empty list of changes still renders the photo again.
TEST_F(MetadataEditingTest, UpdatingMetadataRendersThePhotoAgainWithTheChangedProperties)
{
    auto editing = input();
    ASSERT_TRUE(editing);
    Foundation::ConsoleCapture capture;
    std::shared_ptr<Photos::PHAssetChangeRequest> request;

    // The request is made inside the library's change block. The file and its adjustment data are
    // examined after this call has returned without an error.
    auto error = Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait(
        [&] { request = updateMetadata(photo, editing, { change(IPTC, "ObjectName", "Rewritten") }); });

    ASSERT_FALSE(error);
    ASSERT_TRUE(request);
    for (auto line : { "#updateMetadata", "#applyProperties(changes)", "   created request" })
        EXPECT_TRUE(capture.contains(line)) << line;
    // The tags are read from the file by a separate tool, so the check doesn't depend on the code
    // that wrote them.
    auto tags = TestSupport::exiftool(photoFile(identifier));
    EXPECT_EQ(text(tags, "IPTC:ObjectName"), "Rewritten");
    EXPECT_EQ(text(tags, "IPTC:Caption-Abstract"), "Boats in the old harbour");
    EXPECT_EQ(TestSupport::exiftoolList(tags, "IPTC:Keywords"),
        (std::vector<std::string> { "harbour", "boats", "dusk" }));
    EXPECT_EQ(text(tags, "ExifIFD:LensModel"), "iPhone 12 Pro back triple camera 4.2mm f/1.6");
    EXPECT_TRUE(hasGPS(tags));
    auto adjustment = fetchPhoto(identifier)->record()->adjustmentData;
    ASSERT_TRUE(adjustment);
    // The adjustment data is stored as bytes, which are the plain text naming the changes.
    EXPECT_EQ(std::string(adjustment->data.begin(), adjustment->data.end()),
        "metadata-change:{IPTC}:ObjectName:Rewritten");

    // Again, with nothing to change: the photo is the rendering of what it now is.
    auto again = input();
    ASSERT_TRUE(again);
    // A new input is used because the first edit replaced the photo's file. The adjustment text
    // now names no change, while the title from the first edit stays in the picture.
    ASSERT_FALSE(Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait(
        [&] { request = updateMetadata(photo, again, {}); }));
    ASSERT_TRUE(request);
    adjustment = fetchPhoto(identifier)->record()->adjustmentData;
    ASSERT_TRUE(adjustment);
    EXPECT_EQ(std::string(adjustment->data.begin(), adjustment->data.end()), "metadata-change");
    EXPECT_EQ(text(TestSupport::exiftool(photoFile(identifier)), "IPTC:ObjectName"), "Rewritten");
}

TEST_F(MetadataEditingTest, APictureThatCannotBeReadGivesNoRequest)
{
    Foundation::ConsoleCapture capture;
    // The input is well formed but its file does not exist, so the failure comes from loading the
    // picture. A null input must be turned down as well, and in both cases no request is returned.
    auto missing
        = Photos::PHContentEditingInput::create(photo->record(), "/nonexistent/picture.jpg", nullptr);

    EXPECT_FALSE(updateMetadata(photo, missing, {}));
    EXPECT_FALSE(updateMetadata(photo, nullptr, {}));

    EXPECT_TRUE(capture.contains("can't load input image to edit"));
}

TEST_F(MetadataEditingTest, FetchingMetadataGivesThePropertiesThePictureAndADisplayImage)
{
    // The photo has to be downloaded first, in four steps, which gives the progress values 1/4,
    // 2/4, 3/4 and 4/4 expected below.
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(identifier, { 0.2, 4, false });
    Foundation::ConsoleCapture capture;

    auto fetched = fetch(photo);

    EXPECT_EQ(fetched.calls, 1);
    EXPECT_TRUE(capture.contains("#fetchMetadata: " + identifier));
    EXPECT_EQ(fetched.progress, (std::vector<double> { 0.25, 0.5, 0.75, 1.0 }));
    ASSERT_TRUE(fetched.properties);
    EXPECT_EQ(*fetched.properties->dictionary(IPTC)->find("ObjectName")->string(), "Harbour at dusk");
    EXPECT_TRUE(fetched.properties->contains(ImageIO::kCGImagePropertyExifDictionary));
    ASSERT_TRUE(fetched.image);
    ASSERT_TRUE(fetched.displayImage);
    // 64 by 48 is the size of the camera fixture, so the display image reports the photo's own
    // size.
    EXPECT_EQ(fetched.displayImage->size().width, 64);
    EXPECT_EQ(fetched.displayImage->size().height, 48);
}

// The split screen shows a large photo at once from a small picture, the library's copy once it has
// one; the full pixels, decoded meanwhile from the same bytes, are those of a whole decode. A damaged
// file is refused before anything is shown.
TEST_F(MetadataEditingTest, ALargePhotoShowsFromASmallPictureWhileItsFullPixelsAreDecoded)
{
    TestSupport::ImageFixture wide;
    wide.width = 4000;
    wide.height = 1000;
    auto bytes = TestSupport::makeJPEG(wide);
    auto wideIdentifier = addPhoto(bytes);

    auto fetched = fetch(fetchPhoto(wideIdentifier));

    ASSERT_TRUE(fetched.displayImage);
    // The image reports the size of the full photo even though it can be shown from a smaller
    // picture.
    EXPECT_EQ(fetched.displayImage->size().width, 4000);
    EXPECT_EQ(fetched.displayImage->size().height, 1000);
    // 300 pixels on the shorter side: the library's small copy (320 pixels high) covers them, so the
    // first picture is the copy's own, made from the file decoded at 3/8, the smallest scale that
    // covers the copy.
    auto screenCopy = fetched.displayImage->screenCopy();
    ASSERT_TRUE(screenCopy);
    // The copy keeps the photo's proportions of 4 to 1, so a height of 320 goes with a width of
    // 320 * 4 = 1280.
    EXPECT_EQ(screenCopy->width(), 1280u);
    EXPECT_EQ(screenCopy->height(), 320u);
    auto full = fetched.displayImage->cgImage();
    auto whole = ImageIO::CGImageSource::createWithData(bytes)->createImageAtIndex(0);
    // The full pixels are still being decoded in the background, so every row must be waited for
    // before its bytes are read.
    ASSERT_TRUE(full && whole && full->waitForRows(full->height()));
    // Rows are compared one at a time because the two images may pad their rows differently. Each
    // comparison covers width * 4 bytes, that is the pixels without the padding.
    for (std::size_t y = 0; y < whole->height(); ++y)
        ASSERT_EQ(std::memcmp(full->bytes() + y * full->bytesPerRow(), whole->bytes() + y * whole->bytesPerRow(),
                      whole->width() * 4),
            0)
            << "row " << y;

    // The first decode left the library a small copy (320 pixels high); the next opening shows from it.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(Photos::ThumbnailStore::shared().entryFile(wideIdentifier)); }));
    // The stored copy must be on disk before this second fetch, or the photo would be opened
    // without it again.
    auto again = fetch(fetchPhoto(wideIdentifier));
    ASSERT_TRUE(again.displayImage && again.displayImage->screenCopy());
    EXPECT_EQ(again.displayImage->screenCopy()->width(), 1280u);
    EXPECT_EQ(again.displayImage->screenCopy()->height(), 320u);

    // Cutting off the last third leaves the start of the file intact, so the damage lies in the
    // missing picture data. The completion must still come once, with neither properties nor an
    // image.
    bytes.resize(bytes.size() * 2 / 3);
    Foundation::ConsoleCapture capture;
    auto damaged = fetch(fetchPhoto(addPhoto(bytes)));
    EXPECT_EQ(damaged.calls, 1);
    EXPECT_FALSE(damaged.properties);
    EXPECT_FALSE(damaged.displayImage);
    EXPECT_TRUE(capture.contains("fetchMetadata: "));
}

// A photo stored on its side shows upright at once: its small picture is turned as its full pixels
// are when they are drawn.
TEST_F(MetadataEditingTest, ATurnedPhotosSmallPictureIsUpright)
{
    TestSupport::ImageFixture turned;
    turned.width = 4000;
    turned.height = 1000;
    // Orientation 6 means the picture must be turned a quarter to stand upright, so 4000 by 1000
    // stored pixels are shown as 1000 by 4000.
    turned.exif = { { "Exif.Image.Orientation", "6" } };

    auto fetched = fetch(fetchPhoto(addPhoto(TestSupport::makeJPEG(turned))));

    ASSERT_TRUE(fetched.displayImage && fetched.displayImage->screenCopy());
    EXPECT_EQ(fetched.displayImage->size().width, 1000);
    EXPECT_EQ(fetched.displayImage->size().height, 4000);
    auto screenCopy = fetched.displayImage->screenCopy();
    EXPECT_GE(screenCopy->width(), 300u);
    // Upright, the small picture is four times as high as it is wide. One that had not been turned
    // would have these proportions reversed.
    EXPECT_EQ(screenCopy->height(), screenCopy->width() * 4);
}

TEST_F(MetadataEditingTest, FetchingAPhotoThatIsGoneGivesNothing)
{
    // The photo object is kept after its photo has been deleted, so the fetch starts from an asset
    // the library no longer holds.
    ASSERT_FALSE(Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait(
        [&] { Photos::PHAssetChangeRequest::deleteAssets({ photo }); }));
    Foundation::ConsoleCapture capture;

    auto fetched = fetch(photo);

    // The completion is called even when there is nothing to give, so a caller waiting for it is
    // not left hanging.
    EXPECT_EQ(fetched.calls, 1);
    EXPECT_TRUE(capture.contains("UNABLE TO FIND FULLSIZE IMAGEURL: " + identifier));
    EXPECT_FALSE(fetched.properties);
    EXPECT_FALSE(fetched.image);
    EXPECT_FALSE(fetched.displayImage);
}

TEST_F(MetadataEditingTest, AnEditingInputIsTheCurrentPhotoWithItsDownloadPrinted)
{
    // Two download steps give the progress values 0.5 and 1.0, which are looked for in the printed
    // lines.
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(identifier, { 0.1, 2, false });
    Foundation::ConsoleCapture capture;

    auto editing = input();

    ASSERT_TRUE(editing);
    // The photo has not been edited in this test, so its input carries no adjustment data.
    EXPECT_FALSE(editing->adjustmentData);
    for (auto line : { "#requestContentEditingInput", "3....0.5", "3....1.0" })
        EXPECT_TRUE(capture.contains(line)) << line;
}
