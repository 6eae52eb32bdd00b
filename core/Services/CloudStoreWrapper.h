#pragma once

// Reads the newest release record from the cloud document store, for the home screen's update alert.
#include <functional>
#include <optional>
#include <string>

namespace Kasels {

class CloudStoreWrapper {
public:
    CloudStoreWrapper() = delete;

    // True when the main bundle's "CFBundleName" is the text "Kasels": production builds read the
    // collection "app-version", every other build "app-version-beta".
    static bool isProduction();

    // Starts the query and returns at once. The completion runs at most once, on the main queue, and
    // only when a release record was read: with its version (absent when not text) and whether the
    // update is compulsory (false when not given). A failure prints "Error getting documents: ..." and
    // calls nothing; without a configured store one note says so, once a run.
    static void fetchAppVersion(
        std::function<void(std::optional<std::string> version, bool forceUpdate)> completion);
};

} // namespace Kasels
