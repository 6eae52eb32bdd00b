#pragma once

// The database record of one split: the source photo's details as shown and edited on the split
// screen, the watermark, and the identifiers that tie it to its saved photos.
#include "core/Records/EditCopyrightPosition.h"
#include "platform/location/CLLocation.h"
#include "platform/objectstore/Record.h"
#include "platform/objectstore/Results.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Kasels {

class Kasel : public ObjectStore::Record {
public:
    // The text of a photo detail the photo lacks.
    static constexpr const char* notAvailable = "Not available";

    static const ObjectStore::ObjectSchema& schema();
    static std::shared_ptr<Kasel> create();

    bool isDeleted() const { return boolValue("isDeleted"); }
    void setIsDeleted(bool value) { assign("isDeleted", value); }
    std::string uuid() const { return stringValue("uuid"); }
    void setUuid(const std::string& value) { assign("uuid", value); }
    std::string localIdentifier() const { return stringValue("localIdentifier"); }
    void setLocalIdentifier(const std::string& value) { assign("localIdentifier", value); }
    std::string title() const { return stringValue("title"); }
    void setTitle(const std::string& value) { assign("title", value); }
    std::string originalTitle() const { return stringValue("originalTitle"); }
    std::string body() const { return stringValue("body"); }
    void setBody(const std::string& value) { assign("body", value); }
    std::string keywords() const { return stringValue("keywords"); }
    void setKeywords(const std::string& value) { assign("keywords", value); }
    std::string appVersion() const { return stringValue("appVersion"); }
    void setAppVersion(const std::string& value) { assign("appVersion", value); }
    std::string location() const { return stringValue("location"); }
    void setLocation(const std::string& value) { assign("location", value); }
    std::string locationString() const { return stringValue("locationString"); }
    void setLocationString(const std::string& value) { assign("locationString", value); }
    bool storeLocation() const { return boolValue("storeLocation"); }
    void setStoreLocation(bool value) { assign("storeLocation", value); }
    std::string lens() const { return stringValue("lens"); }
    void setLens(const std::string& value) { assign("lens", value); }
    std::string exposure() const { return stringValue("exposure"); }
    void setExposure(const std::string& value) { assign("exposure", value); }
    std::string focal() const { return stringValue("focal"); }
    void setFocal(const std::string& value) { assign("focal", value); }
    std::string iso() const { return stringValue("iso"); }
    void setIso(const std::string& value) { assign("iso", value); }
    std::string filesize() const { return stringValue("filesize"); }
    void setFilesize(const std::string& value) { assign("filesize", value); }
    Foundation::Date assetCreationDate() const { return dateValue("assetCreationDate"); }
    void setAssetCreationDate(const Foundation::Date& value) { assign("assetCreationDate", value); }
    Foundation::Date assetModificationDate() const { return dateValue("assetModificationDate"); }
    void setAssetModificationDate(const Foundation::Date& value) { assign("assetModificationDate", value); }
    std::string copyrightName() const { return stringValue("copyrightName"); }
    void setCopyrightName(const std::string& value) { assign("copyrightName", value); }
    std::string copyrightNotice() const { return stringValue("copyrightNotice"); }
    void setCopyrightNotice(const std::string& value) { assign("copyrightNotice", value); }
    // The stored raw text of the watermark corner.
    std::string _copyrightPosition() const { return stringValue("_copyrightPosition"); }

    // The watermark corner, read from its stored raw text (topLeft if that text is not a corner);
    // setting it stores the corner's raw text.
    EditCopyrightPosition copyrightPosition() const;
    void setCopyrightPosition(EditCopyrightPosition);

    // A name or a notice is set.
    bool isCopyrightEnabled() const;
    // The name, the notice, or both on two lines; nothing without either.
    std::optional<std::string> copyrightText() const;

    // `location` read as exactly two decimal numbers joined with ",", latitude first; nothing otherwise.
    std::optional<Location::CLLocation> geoLocation() const;

private:
    Kasel();
};

// A location text as `location` holds it ("latitude,longitude") read as a place on Earth; nothing for
// any other text.
std::optional<Location::CLLocation> placeOfLocationText(std::string_view text);

// The first split whose `localIdentifier` is this one (deleted ones too), or nullptr. Any thread: the
// record belongs to the calling thread's database instance.
std::shared_ptr<Kasel> kaselWithLocalIdentifier(const std::string& localIdentifier);

} // namespace Kasels
