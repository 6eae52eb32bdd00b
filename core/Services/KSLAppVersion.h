#pragma once

// The application's own short version string, which the release check's caller, the About page and the
// settings screen show or compare.
#include <string>

namespace Kasels {

class KSLAppVersion {
public:
    KSLAppVersion() = delete;

    // "CFBundleShortVersionString" of the main bundle's Info values; empty when it is missing or not text.
    static std::string versionString();
};

} // namespace Kasels
