#pragma once

// Changes to photos, made inside a change block of PHPhotoLibrary and applied together when the
// block ends. Outside a change block the factories print a console line and give null.
#include "platform/foundation/Date.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetResource.h"
#include "platform/photos/PHContentEditingOutput.h"
#include "platform/photos/PHLocation.h"
#include "platform/photos/PHObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Photos {

class PHAssetChangeRequest {
public:
    virtual ~PHAssetChangeRequest() = default;

    // Only photos this application made can be changed; for any other the change fails.
    static std::shared_ptr<PHAssetChangeRequest> changeRequestForAsset(const std::shared_ptr<PHAsset>& asset);
    // The system asks the user to confirm; the photos go to the desktop trash.
    static void deleteAssets(const std::vector<std::shared_ptr<PHAsset>>& assets);
    static void deleteAssets(const PHFetchResult<PHAsset>& assets);

    const std::optional<Foundation::Date>& creationDate() const { return m_creationDate; }
    void setCreationDate(std::optional<Foundation::Date>);
    // None removes the photo's location.
    const std::optional<PHLocation>& location() const { return m_location; }
    void setLocation(std::optional<PHLocation>);
    bool isFavorite() const { return m_favorite; }
    void setFavorite(bool);
    const std::shared_ptr<PHContentEditingOutput>& contentEditingOutput() const
    {
        return m_contentEditingOutput;
    }
    void setContentEditingOutput(std::shared_ptr<PHContentEditingOutput>);

    // The photo a creation request makes; null for other requests.
    std::shared_ptr<PHObjectPlaceholder> placeholderForCreatedAsset() const { return m_placeholder; }

    const std::string& assetIdentifier() const { return m_assetIdentifier; }
    bool changesCreationDate() const { return m_changesCreationDate; }
    bool changesLocation() const { return m_changesLocation; }
    bool changesFavorite() const { return m_changesFavorite; }

protected:
    PHAssetChangeRequest() = default;
    std::string m_assetIdentifier;
    std::shared_ptr<PHObjectPlaceholder> m_placeholder;

private:
    std::optional<Foundation::Date> m_creationDate;
    std::optional<PHLocation> m_location;
    bool m_favorite { false };
    std::shared_ptr<PHContentEditingOutput> m_contentEditingOutput;
    bool m_changesCreationDate { false };
    bool m_changesLocation { false };
    bool m_changesFavorite { false };
};

// Makes a new photo from picture data (JPEG, PNG or HEIF) or a picture file.
class PHAssetCreationRequest : public PHAssetChangeRequest {
public:
    static std::shared_ptr<PHAssetCreationRequest> creationRequestForAsset();

    void addResourceWithType(PHAssetResourceType, Foundation::Data data,
        const std::optional<PHAssetResourceCreationOptions>& options = std::nullopt);
    void addResourceWithType(PHAssetResourceType, const Foundation::URL& fileURL,
        const std::optional<PHAssetResourceCreationOptions>& options = std::nullopt);

    struct Resource {
        PHAssetResourceType type { PHAssetResourceType::photo };
        std::optional<Foundation::Data> data;
        std::optional<std::filesystem::path> file;
        PHAssetResourceCreationOptions options;
    };
    const std::vector<Resource>& resources() const { return m_resources; }

private:
    PHAssetCreationRequest() = default;
    std::vector<Resource> m_resources;
};

} // namespace Photos
