#pragma once

// One change of a photo's image properties: the key `key` inside the property group `group` takes
// `value`; an absent value removes the key. A change that names a group without a key removes the
// whole group (how a re-edit takes the location out of a photo's file).
#include "platform/imageio/PropertyValue.h"

#include <memory>
#include <optional>
#include <string>

namespace Kasels {

class PHAssetMetadataChange {
public:
    static std::shared_ptr<PHAssetMetadataChange> create(std::optional<std::string> group,
        std::optional<std::string> key, std::optional<ImageIO::PropertyValue> value);

    std::optional<std::string> group;
    std::optional<std::string> key;
    std::optional<ImageIO::PropertyValue> value;

    // ":" group ":" key ":" value, each "nil" when absent: this change's part of the adjustment text.
    std::string adjustmentText() const;

private:
    PHAssetMetadataChange(std::optional<std::string> group, std::optional<std::string> key,
        std::optional<ImageIO::PropertyValue> value);
};

} // namespace Kasels
