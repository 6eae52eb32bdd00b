#pragma once

// The result of an edit: the caller writes the edited picture (a JPEG) to `renderedContentURL` and
// sets the adjustment data; a change request then makes it the photo's new version, keeping the
// original.
#include "platform/foundation/URL.h"
#include "platform/photos/PHAdjustmentData.h"
#include "platform/photos/PHContentEditingInput.h"

#include <memory>
#include <string>

namespace Photos {

class PHContentEditingOutput {
public:
    static std::shared_ptr<PHContentEditingOutput> create(
        const std::shared_ptr<PHContentEditingInput>& input);
    ~PHContentEditingOutput();

    std::shared_ptr<PHAdjustmentData> adjustmentData;
    // A new file in the sandbox's temporary folder, not there until the caller writes it.
    Foundation::URL renderedContentURL;

    const std::string& assetIdentifier() const { return m_assetIdentifier; }
    std::uint64_t baseContentRevision() const { return m_baseContentRevision; }

private:
    explicit PHContentEditingOutput(Foundation::URL url)
        : renderedContentURL(std::move(url))
    { }
    std::string m_assetIdentifier;
    std::uint64_t m_baseContentRevision { 0 };
};

} // namespace Photos
