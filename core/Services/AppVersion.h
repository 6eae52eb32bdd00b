#pragma once

// A release record of the document store: the newest released version and whether updating is
// compulsory, kept under the keys "version" and "force-update".
#include "platform/cloud/FieldValue.h"

#include <optional>
#include <string>

namespace Kasels {

struct AppVersion {
    std::string version;
    bool forceUpdate { false };

    // Both keys are required, with a text and a Boolean.
    static std::optional<AppVersion> decode(const Cloud::DocumentData&);
    Cloud::DocumentData encode() const;

    bool operator==(const AppVersion&) const = default;
};

} // namespace Kasels
