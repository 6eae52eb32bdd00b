#pragma once

// What the home screen hears from the shared asset manager about an import; nothing in the
// application sends these reports.
#include "platform/photos/PHAsset.h"

#include <memory>

namespace Kasels {

class SystemAssetManagerDelegate {
public:
    virtual ~SystemAssetManagerDelegate() = default;

    virtual void systemAssetManagerDidStart() = 0;
    virtual void systemAssetManagerDidImportAsset(
        const std::shared_ptr<Photos::PHAsset>& asset, double progress)
        = 0;
    virtual void systemAssetManagerDidUpdateAsset(
        const std::shared_ptr<Photos::PHAsset>& asset, double progress)
        = 0;
    virtual void systemAssetManagerDidChangeProgress(double progress) = 0;
    virtual void systemAssetManagerDidFinish() = 0;
};

} // namespace Kasels
