#pragma once

// What an editing application records of an edit, so it (and only it) can continue the edit later.
#include "platform/foundation/Data.h"

#include <memory>
#include <string>

namespace Photos {

class PHAdjustmentData {
public:
    static std::shared_ptr<PHAdjustmentData> create(
        std::string formatIdentifier, std::string formatVersion, Foundation::Data data)
    {
        return std::make_shared<PHAdjustmentData>(
            std::move(formatIdentifier), std::move(formatVersion), std::move(data));
    }
    PHAdjustmentData(std::string formatIdentifier, std::string formatVersion, Foundation::Data data)
        : formatIdentifier(std::move(formatIdentifier))
        , formatVersion(std::move(formatVersion))
        , data(std::move(data))
    { }

    std::string formatIdentifier;
    std::string formatVersion;
    Foundation::Data data;
};

} // namespace Photos
