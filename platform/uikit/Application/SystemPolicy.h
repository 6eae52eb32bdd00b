#pragma once

// The answers the system gives on the user's behalf, outside the application: whether an application
// that opens a URL scheme is installed, handing a URL to it, the application's own page in the
// system settings, the notification permission prompt and whether mail can be sent. In the window
// they are real (the desktop opens web pages, prompts are system-style alerts); tests script them
// (ScriptedSystemPolicy). Every answer may come later; each callback is called exactly once.
#include "platform/foundation/URL.h"

#include <functional>

namespace UIKit {

class SystemPolicy {
public:
    virtual ~SystemPolicy() = default;

    // For schemes other than http and https: whether an installed application opens the URL.
    virtual bool hasHandlerForURL(const Foundation::URL&) = 0;
    // Hands the URL to the desktop (http, https) or to the scheme's handler; whether it was opened.
    virtual void openURL(const Foundation::URL&, std::function<void(bool)> completion) = 0;
    // Shows the application's page in the system settings; whether it was shown.
    virtual void openApplicationSettings(std::function<void(bool)> completion) = 0;
    // The notification permission prompt; `options` are the asked authorization options.
    virtual void requestNotificationAuthorization(unsigned options, std::function<void(bool granted)> answer)
        = 0;
    virtual bool canSendMail() = 0;
};

} // namespace UIKit
