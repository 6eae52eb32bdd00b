#include "core/Services/CloudStoreWrapper.h"

#include "platform/cloud/DocumentStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"

namespace Kasels {

bool CloudStoreWrapper::isProduction()
{
    return Foundation::Bundle::main()->infoString("CFBundleName") == "Kasels";
}

void CloudStoreWrapper::fetchAppVersion(
    std::function<void(std::optional<std::string> version, bool forceUpdate)> completion)
{
    auto collection = isProduction() ? "app-version" : "app-version-beta";
    Cloud::DocumentStore::shared()
        ->collection(collection)
        .order("datetime", true)
        .limit(1)
        .getDocuments(
            Cloud::Query::Source::server, [completion = std::move(completion)](auto snapshot, auto error) {
                if (error) {
                    Foundation::print("Error getting documents: " + error->description());
                    return;
                }
                if (!snapshot || snapshot->isEmpty())
                    return;
                const auto& newest = snapshot->documents.front();
                auto forceUpdate = newest.get("force-update");
                auto version = newest.get("version");
                bool compulsory = forceUpdate ? forceUpdate->boolValue().value_or(false) : false;
                std::optional<std::string> versionText = version ? version->stringValue() : std::nullopt;
                if (completion)
                    completion(versionText, compulsory);
            });
}

} // namespace Kasels
