#pragma once

// The requests made by one change block. While a block runs, its transaction is the current one of
// that thread, and the request factories add to it.
#include <memory>
#include <string>
#include <vector>

namespace Photos {

class PHAssetChangeRequest;
class PHAssetCreationRequest;
class PHAssetCollectionChangeRequest;

class ChangeTransaction {
public:
    // Null outside a change block.
    static ChangeTransaction* current();
    // Prints the console line of a request made outside a change block.
    static ChangeTransaction* currentOrComplain(const char* what);

    class Scope {
    public:
        explicit Scope(ChangeTransaction&);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ChangeTransaction* m_previous { nullptr };
    };

    std::vector<std::shared_ptr<PHAssetCreationRequest>> creations;
    std::vector<std::shared_ptr<PHAssetChangeRequest>> assetChanges;
    std::vector<std::string> deletions;
    std::vector<std::shared_ptr<PHAssetCollectionChangeRequest>> collectionRequests;

    bool isEmpty() const
    {
        return creations.empty() && assetChanges.empty() && deletions.empty() && collectionRequests.empty();
    }
};

// "<UUID>/L0/001" for photos, "<UUID>/L0/040" for albums.
std::string makeAssetIdentifier();
std::string makeAlbumIdentifier();

} // namespace Photos
