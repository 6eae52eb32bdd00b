/*
 * Asks the document store for the newest release record and hands its version and compulsory flag
 * to the caller. fetchAppVersion picks the collection by build and answers later through a
 * callback. Errors go to printFailure and an empty result ends quietly; the completion runs in
 * neither case, so a caller must not wait for it.
 */
#include "core/Services/CloudStoreWrapper.h"

#include "platform/cloud/DocumentStore.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"

#include <atomic>

namespace Kasels {

namespace {

// A store that is not set up is how the application is meant to run without one: that is said once a
// run, as a note, not as a failure of every home visit.
void printFailure(const Foundation::Error& error)
{
    if (error.domain != Cloud::DocumentStoreError::domain || error.code != Cloud::DocumentStoreError::notConfigured) {
        Foundation::print("Error getting documents: " + error.description());
        return;
    }
    static std::atomic<bool> said { false };
    // exchange returns the earlier value, so one caller prints the note even when two queries fail
    // at the same moment.
    if (!said.exchange(true))
        Foundation::print("Release check: no document store is configured, so newer releases are not looked for.");
}

} // namespace

bool CloudStoreWrapper::isProduction()
{
    // A bundle without a name compares unequal, so it reads the beta collection.
    return Foundation::Bundle::main()->infoString("CFBundleName") == "Kasels";
}

void CloudStoreWrapper::fetchAppVersion(
    std::function<void(std::optional<std::string> version, bool forceUpdate)> completion)
{
    auto collection = isProduction() ? "app-version" : "app-version-beta";
    // Sorting by "datetime" in descending order and keeping one document leaves just the newest
    // release.
    Cloud::DocumentStore::shared()
        ->collection(collection)
        .order("datetime", true)
        .limit(1)
        .getDocuments(
            Cloud::Query::Source::server, [completion = std::move(completion)](auto snapshot, auto error) {
                if (error) {
                    printFailure(*error);
                    return;
                }
                if (!snapshot || snapshot->isEmpty())
                    return;
                const auto& newest = snapshot->documents.front();
                auto forceUpdate = newest.get("force-update");
                auto version = newest.get("version");
                // A missing flag and one that is not a Boolean both become false, so a malformed
                // record does not force an update.
                bool compulsory = forceUpdate ? forceUpdate->boolValue().value_or(false) : false;
                std::optional<std::string> versionText = version ? version->stringValue() : std::nullopt;
                if (completion)
                    completion(versionText, compulsory);
            });
}

} // namespace Kasels
