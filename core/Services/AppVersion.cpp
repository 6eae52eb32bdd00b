/*
 * Converts a release record to and from the document store's fields, refusing a document that
 * lacks a key or holds another type.
 */
#include "core/Services/AppVersion.h"

namespace Kasels {

std::optional<AppVersion> AppVersion::decode(const Cloud::DocumentData& document)
{
    auto version = document.find("version");
    auto forceUpdate = document.find("force-update");
    if (version == document.end() || forceUpdate == document.end())
        return std::nullopt;
    auto versionText = version->second.stringValue();
    auto compulsory = forceUpdate->second.boolValue();
    // This tests presence, not value: a "force-update" of false is a valid record and passes.
    if (!versionText || !compulsory)
        return std::nullopt;
    return AppVersion { *versionText, *compulsory };
}

Cloud::DocumentData AppVersion::encode() const
{
    return { { "version", Cloud::FieldValue(version) }, { "force-update", Cloud::FieldValue(forceUpdate) } };
}

} // namespace Kasels
