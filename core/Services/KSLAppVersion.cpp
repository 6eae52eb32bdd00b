/*
 * Reads the short version from the main bundle, turning a missing value into empty text.
 */
#include "core/Services/KSLAppVersion.h"

#include "platform/foundation/Bundle.h"

namespace Kasels {

std::string KSLAppVersion::versionString()
{
    return Foundation::Bundle::main()->infoString("CFBundleShortVersionString").value_or("");
}

} // namespace Kasels
