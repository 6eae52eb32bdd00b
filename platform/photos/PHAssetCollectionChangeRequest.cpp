#include "platform/photos/PHAssetCollectionChangeRequest.h"

#include "platform/foundation/Console.h"
#include "platform/photos/ChangeTransaction.h"

#include <algorithm>

namespace Photos {

std::shared_ptr<PHAssetCollectionChangeRequest>
PHAssetCollectionChangeRequest::creationRequestForAssetCollectionWithTitle(std::string title)
{
    auto transaction = ChangeTransaction::currentOrComplain("an album creation request");
    if (!transaction)
        return nullptr;
    std::shared_ptr<PHAssetCollectionChangeRequest> request(new PHAssetCollectionChangeRequest());
    request->m_collectionIdentifier = makeAlbumIdentifier();
    request->m_title = std::move(title);
    request->m_placeholder = std::make_shared<PHObjectPlaceholder>(request->m_collectionIdentifier);
    transaction->collectionRequests.push_back(request);
    return request;
}

std::shared_ptr<PHAssetCollectionChangeRequest>
PHAssetCollectionChangeRequest::changeRequestForAssetCollection(
    const std::shared_ptr<PHAssetCollection>& collection)
{
    auto transaction = ChangeTransaction::currentOrComplain("an album change request");
    if (!transaction || !collection)
        return nullptr;
    auto& album = *collection->record();
    if (!album.acceptsApplicationPhotos()) {
        Foundation::print("Photos: refused to change the album \"" + album.title
            + "\": this application can add photos only to its own album and to the library");
        return nullptr;
    }
    std::shared_ptr<PHAssetCollectionChangeRequest> request(new PHAssetCollectionChangeRequest());
    request->m_collectionIdentifier = collection->localIdentifier;
    request->m_title = album.title;
    transaction->collectionRequests.push_back(request);
    return request;
}

void PHAssetCollectionChangeRequest::addAssets(const std::vector<std::shared_ptr<PHObject>>& assets)
{
    for (auto& asset : assets) {
        if (asset && std::find(m_added.begin(), m_added.end(), asset->localIdentifier) == m_added.end())
            m_added.push_back(asset->localIdentifier);
    }
}

} // namespace Photos
