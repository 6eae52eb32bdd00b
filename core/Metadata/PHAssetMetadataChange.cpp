/*
 * Builds immutable-looking requests as shared objects and renders each one as text. Instances come
 * from `create` alone, and the three optional parts move through it into the fields without being
 * checked against each other.
 */
#include "core/Metadata/PHAssetMetadataChange.h"

namespace Kasels {

std::shared_ptr<PHAssetMetadataChange> PHAssetMetadataChange::create(std::optional<std::string> group,
    std::optional<std::string> key, std::optional<ImageIO::PropertyValue> value)
{
    // The constructor is private, so `std::make_shared` could not reach it.
    return std::shared_ptr<PHAssetMetadataChange>(
        new PHAssetMetadataChange(std::move(group), std::move(key), std::move(value)));
}

PHAssetMetadataChange::PHAssetMetadataChange(std::optional<std::string> group, std::optional<std::string> key,
    std::optional<ImageIO::PropertyValue> value)
    : group(std::move(group))
    , key(std::move(key))
    , value(std::move(value))
{ }

std::string PHAssetMetadataChange::adjustmentText() const
{
    // A change with group "G" and neither key nor value reads ":G:nil:nil".
    auto text = [](const std::optional<std::string>& part) { return part ? *part : std::string("nil"); };
    return ":" + text(group) + ":" + text(key) + ":" + (value ? value->description() : std::string("nil"));
}

} // namespace Kasels
