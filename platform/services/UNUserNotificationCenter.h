#pragma once

// The user-notification centre: the permission request (asked once through the system policy, the
// answer kept in the sandbox like the system keeps it) and the delegate that decides how a
// notification arriving while the application is in the foreground is presented.
#include "platform/foundation/Error.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Services {

struct UNAuthorizationOptions {
    static constexpr unsigned badge = 1 << 0;
    static constexpr unsigned sound = 1 << 1;
    static constexpr unsigned alert = 1 << 2;
};

struct UNNotificationPresentationOptions {
    static constexpr unsigned badge = 1 << 0;
    static constexpr unsigned sound = 1 << 1;
    static constexpr unsigned alert = 1 << 2;
    static constexpr unsigned list = 1 << 3;
    static constexpr unsigned banner = 1 << 4;
};

enum class UNAuthorizationStatus {
    notDetermined,
    denied,
    authorized,
};

struct UNNotification {
    std::string identifier;
    std::string title;
    std::string body;
};

class UNUserNotificationCenter;

class UNUserNotificationCenterDelegate {
public:
    virtual ~UNUserNotificationCenterDelegate() = default;
    // A notification arriving in the foreground: the handler gets how to present it.
    virtual void willPresent(UNUserNotificationCenter&, const UNNotification&,
        std::function<void(unsigned presentationOptions)> completionHandler)
    {
        completionHandler(0);
    }
};

class UNUserNotificationCenter : public std::enable_shared_from_this<UNUserNotificationCenter> {
public:
    static std::shared_ptr<UNUserNotificationCenter> current();

    std::weak_ptr<UNUserNotificationCenterDelegate> delegate;

    UNAuthorizationStatus authorizationStatus() const;
    // Asks the user while the status is not determined; the completion runs on a background queue.
    void requestAuthorization(unsigned options,
        std::function<void(bool granted, std::optional<Foundation::Error>)> completionHandler);

    // A notification arrives while the application is in the foreground: the delegate decides, and
    // `presented` hears the options it chose (none without a delegate).
    void deliver(const UNNotification&, std::function<void(unsigned presentationOptions)> presented = {});

    UNUserNotificationCenter() = default;

private:
    void store(UNAuthorizationStatus);

    mutable std::mutex m_mutex;
};

} // namespace Services
