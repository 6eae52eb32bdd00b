#pragma once

// How to get a photo's editing input: whether it may be downloaded from the cloud library, whether
// the caller can continue an earlier edit (given its adjustment data), and download progress.
#include "platform/photos/PHAdjustmentData.h"

#include <functional>
#include <memory>

namespace Photos {

struct PHContentEditingInputRequestOptions {
    bool isNetworkAccessAllowed { false };
    // Answering true for an edit's adjustment data gives the picture before that edit, with the data;
    // otherwise (and when unset) the picture as it looks now.
    std::function<bool(const PHAdjustmentData&)> canHandleAdjustmentData;
    // From 0 to 1, on a background queue; setting `stop` cancels the download.
    std::function<void(double progress, bool* stop)> progressHandler;
};

} // namespace Photos
