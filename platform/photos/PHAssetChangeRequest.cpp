/*
 * Collects the changes asked for inside a change block; nothing here touches the library itself.
 * The factories and deleteAssets find the current ChangeTransaction and add to its lists, and do
 * nothing more when there is none. A request is shared between the caller and the transaction, so
 * setters called after the factory returns still reach the transaction's copy. The setters store a
 * value and also raise a flag, which tells a value the caller set from one merely copied from the
 * photo.
 */
#include "platform/photos/PHAssetChangeRequest.h"

#include "platform/foundation/Console.h"
#include "platform/photos/ChangeTransaction.h"

#include <algorithm>

namespace Photos {

std::shared_ptr<PHAssetChangeRequest> PHAssetChangeRequest::changeRequestForAsset(
    const std::shared_ptr<PHAsset>& asset)
{
    auto transaction = ChangeTransaction::currentOrComplain("a photo change request");
    if (!transaction || !asset)
        return nullptr;
    std::shared_ptr<PHAssetChangeRequest> request(new PHAssetChangeRequest());
    // The fields are filled directly, not through the setters, so the changes flags stay false and
    // a request left untouched reports no change.
    request->m_assetIdentifier = asset->localIdentifier;
    request->m_creationDate = asset->creationDate;
    request->m_location = asset->location;
    request->m_favorite = asset->isFavorite;
    transaction->assetChanges.push_back(request);
    return request;
}

void PHAssetChangeRequest::deleteAssets(const std::vector<std::shared_ptr<PHAsset>>& assets)
{
    auto transaction = ChangeTransaction::currentOrComplain("a photo deletion");
    if (!transaction)
        return;
    for (auto& asset : assets) {
        if (!asset)
            continue;
        auto& deletions = transaction->deletions;
        // An identifier is listed once, even if the same photo comes twice in one call or in
        // several calls of the same block.
        if (std::find(deletions.begin(), deletions.end(), asset->localIdentifier) == deletions.end())
            deletions.push_back(asset->localIdentifier);
    }
}

void PHAssetChangeRequest::deleteAssets(const PHFetchResult<PHAsset>& assets)
{
    deleteAssets(assets.objects());
}

void PHAssetChangeRequest::setCreationDate(std::optional<Foundation::Date> date)
{
    m_creationDate = date;
    m_changesCreationDate = true;
}

void PHAssetChangeRequest::setLocation(std::optional<PHLocation> location)
{
    m_location = location;
    m_changesLocation = true;
}

void PHAssetChangeRequest::setFavorite(bool favorite)
{
    m_favorite = favorite;
    m_changesFavorite = true;
}

void PHAssetChangeRequest::setContentEditingOutput(std::shared_ptr<PHContentEditingOutput> output)
{
    // No flag goes with this one; a null output is the sign that no edited content was given.
    m_contentEditingOutput = std::move(output);
}

std::shared_ptr<PHAssetCreationRequest> PHAssetCreationRequest::creationRequestForAsset()
{
    auto transaction = ChangeTransaction::currentOrComplain("a photo creation request");
    if (!transaction)
        return nullptr;
    std::shared_ptr<PHAssetCreationRequest> request(new PHAssetCreationRequest());
    request->m_assetIdentifier = makeAssetIdentifier();
    // Placeholder and request share the new identifier, so the caller can refer to the photo
    // before it exists.
    request->m_placeholder = std::make_shared<PHObjectPlaceholder>(request->m_assetIdentifier);
    // Goes through the setter, so the date counts as changed; a later setCreationDate by the
    // caller replaces it.
    request->setCreationDate(Foundation::Date::now());
    transaction->creations.push_back(request);
    return request;
}

void PHAssetCreationRequest::addResourceWithType(PHAssetResourceType type, Foundation::Data data,
    const std::optional<PHAssetResourceCreationOptions>& options)
{
    // Exactly one of data and file is filled in each resource: here the bytes, in the URL overload
    // the path.
    m_resources.push_back(
        { type, std::move(data), std::nullopt, options.value_or(PHAssetResourceCreationOptions {}) });
}

void PHAssetCreationRequest::addResourceWithType(PHAssetResourceType type, const Foundation::URL& fileURL,
    const std::optional<PHAssetResourceCreationOptions>& options)
{
    // Only the path is recorded; the file is not opened here.
    m_resources.push_back(
        { type, std::nullopt, fileURL.filePath(), options.value_or(PHAssetResourceCreationOptions {}) });
}

} // namespace Photos
