#pragma once

// Creating an album (a folder of the library) and adding photos to an album, inside a change block.
#include "platform/photos/PHAssetCollection.h"
#include "platform/photos/PHObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Photos {

class PHAssetCollectionChangeRequest {
public:
    static std::shared_ptr<PHAssetCollectionChangeRequest> creationRequestForAssetCollectionWithTitle(
        std::string title);
    // Null, with a console line, when photos cannot be added to the album: albums this application did
    // not make (the album "Kasels" is the application's own), and smart albums other than the library.
    static std::shared_ptr<PHAssetCollectionChangeRequest> changeRequestForAssetCollection(
        const std::shared_ptr<PHAssetCollection>& collection);

    // Photos of the library or placeholders of photos created in the same change block. A photo file
    // lives in one folder: a photo already in another album cannot be added.
    void addAssets(const std::vector<std::shared_ptr<PHObject>>& assets);

    std::shared_ptr<PHObjectPlaceholder> placeholderForCreatedAssetCollection() const
    {
        return m_placeholder;
    }

    bool isCreation() const { return m_placeholder != nullptr; }
    const std::string& title() const { return m_title; }
    const std::string& collectionIdentifier() const { return m_collectionIdentifier; }
    const std::vector<std::string>& addedIdentifiers() const { return m_added; }

private:
    PHAssetCollectionChangeRequest() = default;
    std::string m_collectionIdentifier;
    std::string m_title;
    std::shared_ptr<PHObjectPlaceholder> m_placeholder;
    std::vector<std::string> m_added;
};

} // namespace Photos
