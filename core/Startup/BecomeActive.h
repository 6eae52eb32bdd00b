#pragma once

// What the application does each time it becomes active. The steps that reach into UIKit and the photo
// library are handed in by the application delegate.
#include <functional>

namespace Kasels {

struct BecomeActiveActions {
    // Sets the application's icon badge number to 0.
    std::function<void()> resetBadgeCallback;
    // Makes sure the shared SystemAssetManager exists, which registers it as the photo library's
    // change observer.
    std::function<void()> ensureSystemAssetManagerCallback;
};

// Resets the badge; once the onboarding is finished ("INTRO") and no deletion is under way
// ("DELETING"), makes sure the asset manager exists and prints "#checkForDeletedKasels".
void handleDidBecomeActive(const BecomeActiveActions& actions);

} // namespace Kasels
