#pragma once

// The database record of one saved tile of a split. A split's tiles share its `uuid`.
#include "platform/objectstore/Record.h"
#include "platform/objectstore/Results.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kasels {

class KaselImage : public ObjectStore::Record {
public:
    static const ObjectStore::ObjectSchema& schema();
    static std::shared_ptr<KaselImage> create();

    bool isDeleted() const { return boolValue("isDeleted"); }
    void setIsDeleted(bool value) { assign("isDeleted", value); }
    std::string uuid() const { return stringValue("uuid"); }
    void setUuid(const std::string& value) { assign("uuid", value); }
    std::string localIdentifier() const { return stringValue("localIdentifier"); }
    void setLocalIdentifier(const std::string& value) { assign("localIdentifier", value); }
    std::int64_t index() const { return integerValue("index"); }
    void setIndex(std::int64_t value) { assign("index", value); }
    Foundation::Date assetCreationDate() const { return dateValue("assetCreationDate"); }
    void setAssetCreationDate(const Foundation::Date& value) { assign("assetCreationDate", value); }

private:
    KaselImage();
};

// The tiles of the split with this `uuid`, live and in stored order (callers sort by "index"); no
// results when there are none or the database cannot be opened.
ObjectStore::Results<KaselImage> images(const std::string& forUuid);
// The record at `position` of a list that shows `records` from the last to the first (position 0 is
// the last record), or nullptr outside the list. The screens show tiles sorted by "index" descending
// this way, so position p is the tile whose index is p.
std::shared_ptr<KaselImage> recordFromLast(const ObjectStore::Results<KaselImage>& records, int position);
// The first tile whose photo has this local identifier, or nullptr. Any thread.
std::shared_ptr<KaselImage> kaselImageWithLocalIdentifier(const std::string& localIdentifier);

} // namespace Kasels
