#pragma once

// The answers the system gives on the user's behalf: the photo-library permission prompt, the
// confirmations before the application deletes or modifies photos, and the limited-library picker.
// The window shows system-style alerts for them; tests script them (PHScriptedSystemPolicy).
// Every answer may come later and on any thread; each callback must be called exactly once.
#include "platform/photos/PhotosTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Photos {

class PHAsset;

struct PHAuthorizationAnswer {
    PHAuthorizationStatus status { PHAuthorizationStatus::denied };
    // With `limited`: the photos the user chose.
    std::vector<std::string> selectedLocalIdentifiers;
};

// Lists the photos the user may pick from when granting limited access. It reads the whole folder:
// call it only once the user chooses to pick, and off the main thread.
using PHPickableLibrary = std::function<std::vector<std::shared_ptr<PHAsset>>()>;

class PHSystemPolicy {
public:
    virtual ~PHSystemPolicy() = default;

    // Asked once per access level, while its status is not determined.
    virtual void requestAuthorization(
        PHAccessLevel, PHPickableLibrary library, std::function<void(PHAuthorizationAnswer)> answer)
        = 0;
    // "Allow ... to delete these photos?"
    virtual void confirmDeletion(
        const std::vector<std::shared_ptr<PHAsset>>& assets, std::function<void(bool)> answer)
        = 0;
    // "Allow ... to modify these photos?"
    virtual void confirmModification(
        const std::vector<std::shared_ptr<PHAsset>>& assets, std::function<void(bool)> answer)
        = 0;
    // The picker of the photos the application may see under limited access; answers the new choice.
    virtual void presentLimitedLibraryPicker(const std::vector<std::shared_ptr<PHAsset>>& library,
        const std::vector<std::string>& selectedLocalIdentifiers,
        std::function<void(std::vector<std::string>)> answer)
        = 0;
};

} // namespace Photos
