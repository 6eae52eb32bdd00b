#pragma once

// System answers given from a script, at once: for tests, and for running without a window (then
// access is denied and nothing is confirmed). Records what was asked.
#include "platform/photos/PHSystemPolicy.h"

#include <mutex>
#include <optional>

namespace Photos {

class PHScriptedSystemPolicy : public PHSystemPolicy {
public:
    static std::shared_ptr<PHScriptedSystemPolicy> create()
    {
        return std::make_shared<PHScriptedSystemPolicy>();
    }

    void setAuthorizationAnswer(PHAuthorizationAnswer);
    void setDeletionAnswer(bool);
    void setModificationAnswer(bool);
    // None keeps the current choice, as closing the picker does.
    void setPickerAnswer(std::optional<std::vector<std::string>>);

    int authorizationRequestCount() const;
    // The identifiers of the photos of each confirmation asked, in order.
    std::vector<std::vector<std::string>> deletionRequests() const;
    std::vector<std::vector<std::string>> modificationRequests() const;
    int pickerPresentationCount() const;

    void requestAuthorization(
        PHAccessLevel, PHPickableLibrary library, std::function<void(PHAuthorizationAnswer)> answer) override;
    void confirmDeletion(
        const std::vector<std::shared_ptr<PHAsset>>& assets, std::function<void(bool)> answer) override;
    void confirmModification(
        const std::vector<std::shared_ptr<PHAsset>>& assets, std::function<void(bool)> answer) override;
    void presentLimitedLibraryPicker(const std::vector<std::shared_ptr<PHAsset>>& library,
        const std::vector<std::string>& selectedLocalIdentifiers,
        std::function<void(std::vector<std::string>)> answer) override;

private:
    mutable std::mutex m_mutex;
    PHAuthorizationAnswer m_authorizationAnswer;
    bool m_deletionAnswer { false };
    bool m_modificationAnswer { false };
    std::optional<std::vector<std::string>> m_pickerAnswer;
    int m_authorizationRequests { 0 };
    std::vector<std::vector<std::string>> m_deletionRequests;
    std::vector<std::vector<std::string>> m_modificationRequests;
    int m_pickerPresentations { 0 };
};

} // namespace Photos
