#include "platform/photos/PHContentEditingOutput.h"

#include "platform/foundation/Sandbox.h"
#include "platform/foundation/UUID.h"

#include <system_error>

namespace Photos {

std::shared_ptr<PHContentEditingOutput> PHContentEditingOutput::create(
    const std::shared_ptr<PHContentEditingInput>& input)
{
    auto file = Foundation::Sandbox::temporary()
        / ("PHContentEditingOutput-" + Foundation::UUID().uuidString() + ".JPG");
    std::shared_ptr<PHContentEditingOutput> output(
        new PHContentEditingOutput(Foundation::URL::fileURL(file)));
    if (input) {
        output->m_assetIdentifier = input->assetIdentifier();
        output->m_baseContentRevision = input->contentRevision();
    }
    return output;
}

PHContentEditingOutput::~PHContentEditingOutput()
{
    // A rendering that was never committed is of no further use.
    std::error_code ignored;
    std::filesystem::remove(renderedContentURL.filePath(), ignored);
}

} // namespace Photos
