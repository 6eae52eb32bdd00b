#pragma once

// System answers given from a script, at once: for tests, and for a screen without a desktop. By
// default no scheme has a handler, nothing opens, notifications are refused and mail is unavailable.
// Records what was asked.
#include "platform/uikit/Application/SystemPolicy.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace UIKit {

class ScriptedSystemPolicy : public SystemPolicy {
public:
    static std::shared_ptr<ScriptedSystemPolicy> create() { return std::make_shared<ScriptedSystemPolicy>(); }

    void setHandledSchemes(std::set<std::string> schemes);
    // Whether opening (any URL, and the settings page) succeeds.
    void setOpenAnswer(bool);
    void setNotificationAnswer(bool granted);
    void setCanSendMail(bool);

    std::vector<std::string> openedURLs() const;
    int settingsOpenCount() const;
    int notificationRequestCount() const;

    bool hasHandlerForURL(const Foundation::URL&) override;
    void openURL(const Foundation::URL&, std::function<void(bool)> completion) override;
    void openApplicationSettings(std::function<void(bool)> completion) override;
    void requestNotificationAuthorization(
        unsigned options, std::function<void(bool granted)> answer) override;
    bool canSendMail() override;

private:
    mutable std::mutex m_mutex;
    std::set<std::string> m_schemes;
    bool m_openAnswer { false };
    bool m_notificationAnswer { false };
    bool m_canSendMail { false };
    std::vector<std::string> m_openedURLs;
    int m_settingsOpenCount { 0 };
    int m_notificationRequests { 0 };
};

} // namespace UIKit
