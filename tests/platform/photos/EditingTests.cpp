// Editing the application's own photos: the editing input, the rendered output that replaces the
// photo on commit, the kept original and the adjustment data.
#include "tests/platform/photos/PhotosTestSupport.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHAssetCollectionChangeRequest.h"
#include "platform/photos/PHAssetResource.h"
#include "platform/photos/PHContentEditingInputRequestOptions.h"
#include "platform/photos/PHImageManager.h"

using namespace Photos;
using namespace PhotosTest;

namespace {

// Starts each test with one photo of 120 by 80 pixels that the program saved itself, and with a
// policy that agrees to modifications. The helpers work through photo(), so a second edit begins
// from the state the first one left.
class Editing : public PhotosTestCase {
protected:
    void SetUp() override
    {
        PhotosTestCase::SetUp();
        policy = grantAccess();
        policy->setModificationAnswer(true);
        auto error = change([&] {
            auto request = PHAssetCreationRequest::creationRequestForAsset();
            request->addResourceWithType(PHAssetResourceType::photo, jpeg(PhotoFile().size(120, 80)));
            identifier = request->placeholderForCreatedAsset()->localIdentifier;
        });
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // empty identifier.
        ASSERT_FALSE(error);
    }

    std::shared_ptr<PHAsset> photo() const
    {
        return PHAsset::fetchAssetsWithLocalIdentifiers({ identifier }, std::nullopt)->firstObject();
    }

    // Turns the callback into a plain return value by waiting for it. The result can be null, as
    // it is for a photo kept in the cloud, and info then tells why.
    std::shared_ptr<PHContentEditingInput> input(
        PHContentEditingInputRequestOptions options = {}, PHInfoDictionary* info = nullptr)
    {
        std::shared_ptr<PHContentEditingInput> result;
        std::atomic<bool> done { false };
        photo()->requestContentEditingInputWithOptions(
            options, [&](std::shared_ptr<PHContentEditingInput> given, PHInfoDictionary givenInfo) {
                EXPECT_TRUE(Foundation::DispatchQueue::isMainThread());
                result = given;
                if (info)
                    *info = givenInfo;
                // Set after result and info, because the wait ends as soon as this is true and
                // both are read right away.
                done = true;
            });
        EXPECT_TRUE(waitUntil([&] { return done.load(); }));
        return result;
    }

    // Renders a new version of the photo, with adjustment data unless told otherwise.
    std::optional<Foundation::Error> edit(const Foundation::Data& rendered, bool withAdjustment = true)
    {
        // Begins with a fresh input, so each edit is based on the photo as it is now.
        auto output = PHContentEditingOutput::create(input());
        if (withAdjustment)
            output->adjustmentData
                = PHAdjustmentData::create("com.kasels.app", "1.0", Foundation::Data { 'm', 'e', 't', 'a' });
        // The rendered picture goes to the output's own file before the change starts. The photo
        // itself is replaced by the commit, and an empty return value means that this succeeded.
        Foundation::FileManager::defaultManager().writeAtomically(
            output->renderedContentURL.filePath(), rendered);
        return change(
            [&] { PHAssetChangeRequest::changeRequestForAsset(photo())->setContentEditingOutput(output); });
    }

    std::shared_ptr<PHScriptedSystemPolicy> policy;
    std::string identifier;
};

} // namespace

TEST_F(Editing, TheRenderedPictureReplacesThePhotoAndTheOriginalIsKept)
{
    auto before = input();
    ASSERT_TRUE(before && before->fullSizeImageURL);
    auto file = before->fullSizeImageURL->filePath();
    // Read before the edit, because the edited photo will take the same path.
    auto originalBytes = Foundation::FileManager::defaultManager().contents(file);
    ASSERT_TRUE(before->displaySizeImage());
    EXPECT_EQ(before->displaySizeImage()->width(), 120u);
    EXPECT_FALSE(before->adjustmentData);

    auto rendered = jpeg(PhotoFile().size(60, 40));
    ASSERT_FALSE(edit(rendered));
    // One edit asks the user once, naming this one photo.
    EXPECT_EQ(policy->modificationRequests(), std::vector<std::vector<std::string>> { { identifier } });
    EXPECT_EQ(Foundation::FileManager::defaultManager().contents(file), rendered);
    auto edited = photo();
    EXPECT_TRUE(edited->hasAdjustments);
    EXPECT_EQ(edited->pixelWidth, 60);

    // The original is kept, and given back with the adjustment data to whoever can continue the edit.
    auto resources = PHAssetResource::assetResourcesForAsset(edited);
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0]->type, PHAssetResourceType::photo);
    // The photo resource has the size of the original bytes, not of the rendered ones, so it
    // stands for the kept original.
    EXPECT_EQ(std::get<std::int64_t>(resources[0]->valueForKey("fileSize")),
        static_cast<std::int64_t>(originalBytes->size()));
    PHContentEditingInputRequestOptions continuing;
    // The handler decides which version comes back: accepting the format gives the original
    // together with the adjustment data, so the edit can be redone from its start.
    continuing.canHandleAdjustmentData
        = [](const PHAdjustmentData& data) { return data.formatIdentifier == "com.kasels.app"; };
    auto resumed = input(continuing);
    ASSERT_TRUE(resumed->adjustmentData);
    EXPECT_EQ(resumed->adjustmentData->data, (Foundation::Data { 'm', 'e', 't', 'a' }));
    EXPECT_EQ(Foundation::FileManager::defaultManager().contents(resumed->fullSizeImageURL->filePath()),
        originalBytes);
    // Without a handler the input is the edited picture at the photo's usual path, and the
    // adjustment data is left out.
    auto current = input();
    EXPECT_FALSE(current->adjustmentData);
    EXPECT_EQ(current->fullSizeImageURL->filePath(), file);

    // Image data of either version.
    for (auto version : { PHImageRequestOptionsVersion::current, PHImageRequestOptionsVersion::original }) {
        PHImageRequestOptions options;
        options.version = version;
        // Makes the request fill data before it returns, so the comparison needs no wait.
        options.isSynchronous = true;
        std::optional<Foundation::Data> data;
        PHImageManager::defaultManager().requestImageDataAndOrientationForAsset(edited, options,
            [&](std::optional<Foundation::Data> bytes, std::string, int, std::optional<PHInfoDictionary>) {
                data = bytes;
            });
        // The rendered bytes are wrapped in an optional so that both branches have the same type.
        EXPECT_EQ(
            data, version == PHImageRequestOptionsVersion::current ? std::optional(rendered) : originalBytes);
    }
}

TEST_F(Editing, ARefusedOrIncompleteEditChangesNothing)
{
    auto file = input()->fullSizeImageURL->filePath();
    // Kept for the comparison at the end, which covers all three failed edits at once.
    auto bytes = Foundation::FileManager::defaultManager().contents(file);

    policy->setModificationAnswer(false);
    auto refused = edit(jpeg(PhotoFile().size(60, 40)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, static_cast<int>(PHPhotosError::userCancelled));

    // Agreement is restored so that the next two edits fail because of their content and not
    // because of the user.
    policy->setModificationAnswer(true);
    // The picture is valid here, so the missing adjustment data is the sole reason for the error.
    auto withoutAdjustment = edit(jpeg(PhotoFile().size(60, 40)), false);
    ASSERT_TRUE(withoutAdjustment);
    EXPECT_EQ(withoutAdjustment->code, static_cast<int>(PHPhotosError::invalidResource));

    // The opposite case: the adjustment data is present, but the four bytes are no picture.
    auto notAPicture = edit(Foundation::Data { 'n', 'o', 'p', 'e' });
    ASSERT_TRUE(notAPicture);
    EXPECT_EQ(Foundation::FileManager::defaultManager().contents(file), bytes);
    EXPECT_FALSE(photo()->hasAdjustments);
}

TEST_F(Editing, AnInputKeptInTheCloudIsDownloadedWithProgress)
{
    PHPhotoLibrary::sharedPhotoLibrary()->keepInCloud(identifier, { 0.05, 2, false });
    PHInfoDictionary info;
    // With default options nothing is downloaded: the input is null and the info says that the
    // photo is in the cloud.
    EXPECT_FALSE(input({}, &info));
    EXPECT_EQ(info.boolValue(PHContentEditingInputResultIsInCloudKey), true);

    // Atomic because the handler counts away from the main thread while the test reads the value
    // on its own.
    std::atomic<int> reports { 0 };
    PHContentEditingInputRequestOptions options;
    options.isNetworkAccessAllowed = true;
    options.progressHandler = [&](double, bool*) {
        EXPECT_FALSE(Foundation::DispatchQueue::isMainThread());
        ++reports;
    };
    auto downloaded = input(options);
    ASSERT_TRUE(downloaded);
    EXPECT_TRUE(downloaded->fullSizeImageURL);
    // Read without a further wait, so both reports have to arrive before the input is delivered.
    EXPECT_EQ(reports, 2);
}
