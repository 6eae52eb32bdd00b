/*
 * Keeps the user's notification permission in a small JSON file and routes foreground
 * notifications to the delegate. requestAuthorization first reads the file through
 * authorizationStatus and turns to the system policy only when no usable answer is stored; store
 * then writes the reply for later requests. One mutex guards the file access of both methods and
 * is not recursive, so neither may call the other while holding it.
 */
#include "platform/services/UNUserNotificationCenter.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/Application/UIApplication.h"

namespace Services {

namespace {

std::filesystem::path answerFile()
{
    return Foundation::Sandbox::library() / "Notifications" / "authorization.json";
}

} // namespace

std::shared_ptr<UNUserNotificationCenter> UNUserNotificationCenter::current()
{
    static auto center = std::make_shared<UNUserNotificationCenter>();
    return center;
}

UNAuthorizationStatus UNUserNotificationCenter::authorizationStatus() const
{
    std::lock_guard lock(m_mutex);
    auto data = Foundation::FileManager::defaultManager().contents(answerFile());
    if (!data)
        return UNAuthorizationStatus::notDetermined;
    // Parsing with exceptions turned off yields a discarded value for malformed text, which
    // is_object rejects. A damaged file therefore reads as notDetermined, and the user can be
    // asked again.
    auto json = Foundation::JSON::parse(data->begin(), data->end(), nullptr, false);
    if (!json.is_object() || !json.contains("granted") || !json["granted"].is_boolean())
        return UNAuthorizationStatus::notDetermined;
    return json["granted"].get<bool>() ? UNAuthorizationStatus::authorized : UNAuthorizationStatus::denied;
}

void UNUserNotificationCenter::store(UNAuthorizationStatus status)
{
    std::lock_guard lock(m_mutex);
    // Only authorized is written as true. Storing notDetermined would read back as denied, so
    // callers pass one of the two real answers.
    Foundation::JSON json = { { "granted", status == UNAuthorizationStatus::authorized } };
    std::string text = json.dump();
    auto& files = Foundation::FileManager::defaultManager();
    files.createDirectory(answerFile().parent_path());
    files.writeAtomically(answerFile(), Foundation::Data(text.begin(), text.end()));
}

void UNUserNotificationCenter::requestAuthorization(
    unsigned options, std::function<void(bool, std::optional<Foundation::Error>)> completionHandler)
{
    // Both the stored and the fresh answer go through this closure, so the handler runs on the
    // global queue in either case and never inside the call itself. An empty handler is accepted,
    // and the error is always empty.
    auto answer = [completionHandler = std::move(completionHandler)](bool granted) {
        Foundation::DispatchQueue::global().async([completionHandler, granted] {
            if (completionHandler)
                completionHandler(granted, std::nullopt);
        });
    };
    UNAuthorizationStatus status = authorizationStatus();
    if (status != UNAuthorizationStatus::notDetermined) {
        answer(status == UNAuthorizationStatus::authorized);
        return;
    }
    // shared_from_this needs an instance owned by a shared_ptr, as current provides.
    std::weak_ptr<UNUserNotificationCenter> weak = shared_from_this();
    UIKit::UIApplication::systemPolicy()->requestNotificationAuthorization(
        options, [weak, answer](bool granted) {
            // Stored before answering, so a handler that asks for authorizationStatus finds the
            // new value. If the centre is gone, the handler still gets its answer but nothing is
            // saved.
            if (auto center = weak.lock())
                center->store(granted ? UNAuthorizationStatus::authorized : UNAuthorizationStatus::denied);
            answer(granted);
        });
}

void UNUserNotificationCenter::deliver(
    const UNNotification& notification, std::function<void(unsigned)> presented)
{
    auto delegate = this->delegate.lock();
    if (!delegate) {
        // Without a delegate the reply is immediate, before deliver returns; with one, it comes
        // when the delegate calls its handler.
        if (presented)
            presented(0);
        return;
    }
    delegate->willPresent(*this, notification, [presented](unsigned options) {
        if (presented)
            presented(options);
    });
}

} // namespace Services
