// Handing a photo over for editing: the full-size file (after a download from the cloud library when
// allowed) and, when the caller can continue an earlier edit, the original with its adjustment data.
#include "platform/photos/PHAsset.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/CloudSimulator.h"
#include "platform/photos/PHContentEditingInput.h"
#include "platform/photos/PHContentEditingInputRequestOptions.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <atomic>
#include <mutex>
#include <set>

namespace Photos {

namespace {

// Pre-incremented for each request, so the first gets 1 and the next 2. Being atomic, it gives
// requests started on different threads different numbers.
std::atomic<PHContentEditingInputRequestID> lastEditingRequest { 0 };
// Guards cancelledRequests, which is written on the thread that cancels and read on both the
// background and the main queue.
std::mutex cancelledMutex;
std::set<PHContentEditingInputRequestID> cancelledRequests;

bool isCancelled(PHContentEditingInputRequestID request)
{
    std::lock_guard lock(cancelledMutex);
    return cancelledRequests.count(request) > 0;
}

} // namespace

PHContentEditingInputRequestID PHAsset::requestContentEditingInputWithOptions(
    const std::optional<PHContentEditingInputRequestOptions>& givenOptions,
    std::function<void(std::shared_ptr<PHContentEditingInput>, PHInfoDictionary)> completionHandler) const
{
    auto request = ++lastEditingRequest;
    auto options = givenOptions.value_or(PHContentEditingInputRequestOptions {});
    // The background block takes this copy and never captures the asset itself, so the PHAsset may
    // be released while the request runs.
    auto identifier = localIdentifier;
    // Each outcome leaves through here. The cancellation test runs inside the main-queue block,
    // just before the call, so a cancel that arrives after the background work is done still keeps
    // the handler from being called.
    auto finish
        = [request, completionHandler](std::shared_ptr<PHContentEditingInput> input, PHInfoDictionary info) {
              Foundation::DispatchQueue::main().async([request, completionHandler, input, info] {
                  if (completionHandler && !isCancelled(request))
                      completionHandler(input, info);
              });
          };
    Foundation::DispatchQueue::global(Foundation::QualityOfService::userInitiated)
        .async([request, options, identifier, finish] {
            auto library = PHPhotoLibrary::sharedPhotoLibrary();
            PHInfoDictionary info;
            // Looks the photo up again in the current snapshot instead of using the record held
            // since the fetch, so a photo deleted in the meantime ends in identifierNotFound.
            auto record = library->currentView().snapshot->asset(identifier);
            if (!record) {
                info.set(PHContentEditingInputErrorKey,
                    makePhotosError(PHPhotosError::identifierNotFound,
                        "the photo " + identifier + " is no longer in the library"));
                return finish(nullptr, info);
            }
            auto& cloud = library->cloud();
            if (cloud.isInCloud(identifier)) {
                // Set before the download and not cleared, so the handler finds it even when the
                // download succeeds and an input is delivered.
                info.set(PHContentEditingInputResultIsInCloudKey, true);
                if (!options.isNetworkAccessAllowed)
                    return finish(nullptr, info);
                // The lambda captures by reference and must not be called after this block
                // returns.
                auto error = cloud.download(identifier, [&](double progress) {
                    // Starts as true once the request is cancelled; the progress handler can also
                    // set it. Returning false asks the download to stop.
                    bool stop = isCancelled(request);
                    if (options.progressHandler)
                        options.progressHandler(progress, &stop);
                    return !stop;
                });
                if (error) {
                    if (error->code == static_cast<int>(PHPhotosError::userCancelled))
                        info.set(PHContentEditingInputCancelledKey, true);
                    info.set(PHContentEditingInputErrorKey, *error);
                    return finish(nullptr, info);
                }
            }
            std::shared_ptr<PHAdjustmentData> adjustment;
            auto file = library->fileOf(*record);
            // Without an original file there is nothing to reapply the adjustments to, so the
            // edited file is handed over alone.
            if (record->adjustmentData && options.canHandleAdjustmentData && !record->originalPath.empty()) {
                auto candidate = PHAdjustmentData::create(record->adjustmentData->formatIdentifier,
                    record->adjustmentData->formatVersion, record->adjustmentData->data);
                if (options.canHandleAdjustmentData(*candidate)) {
                    adjustment = candidate;
                    // File and adjustment change together: the original goes with the data, while
                    // a declined edit leaves the current file and a null adjustment.
                    file = record->originalPath;
                }
            }
            finish(PHContentEditingInput::create(record, file, adjustment), info);
        });
    return request;
}

void PHAsset::cancelContentEditingInputRequest(PHContentEditingInputRequestID request) const
{
    std::lock_guard lock(cancelledMutex);
    cancelledRequests.insert(request);
}

} // namespace Photos
