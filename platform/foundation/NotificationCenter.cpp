/*
 * Keeps a list of registrations and calls the matching handlers on the posting thread. Both ways
 * of registering append to the same list under the mutex, and each entry takes a fresh id. post
 * first copies the matches, then calls them one by one without the lock, checking before each call
 * that its id is still listed.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace Foundation {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::add(const void* observer, const std::string& name, const void* sender,
    std::function<void(const Notification&)> handler)
{
    std::lock_guard lock(m_mutex);
    // The handler sits behind a shared_ptr, so post can hold on to it while the registration
    // itself is erased, even by the handler that is running.
    m_registrations.push_back({ m_nextID++, observer, name, sender,
        std::make_shared<std::function<void(const Notification&)>>(std::move(handler)) });
}

std::shared_ptr<NotificationCenter::Token> NotificationCenter::addObserver(
    const std::string& name, const void* sender, std::function<void(const Notification&)> block)
{
    std::lock_guard lock(m_mutex);
    // The token carries the registration's id and its address serves as the observer, so removal
    // works through either. The list does not own the token: dropping it leaves the block
    // registered.
    auto token = std::make_shared<Token>(m_nextID++);
    m_registrations.push_back({ token->id(), token.get(), name, sender,
        std::make_shared<std::function<void(const Notification&)>>(std::move(block)) });
    return token;
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [&](const Registration& r) { return r.observer == observer; });
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(
        m_registrations, [&](const Registration& r) { return r.observer == observer && r.name == name; });
}

void NotificationCenter::removeObserver(const std::shared_ptr<Token>& token)
{
    if (!token)
        return;
    std::lock_guard lock(m_mutex);
    // Matched by id, which is not reused, whereas an address may be taken again by a later object.
    std::erase_if(m_registrations, [&](const Registration& r) { return r.id == token->id(); });
}

void NotificationCenter::post(const Notification& notification)
{
    // Handlers run unlocked, so they may register, remove or post; one removed meanwhile by an
    // earlier handler of this post is no longer called.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<std::function<void(const Notification&)>>>> matching;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& registration : m_registrations) {
            // An empty registered name or a null registered sender matches anything. The reverse
            // does not hold: a post without a sender reaches only registrations that accept any
            // sender.
            bool nameMatches = registration.name.empty() || registration.name == notification.name;
            bool senderMatches = !registration.sender || registration.sender == notification.object;
            if (nameMatches && senderMatches)
                matching.emplace_back(registration.id, registration.handler);
        }
    }
    // Works from the copy, so a handler registered during this post first hears the next one.
    for (auto& [id, handler] : matching) {
        {
            // Held just for the lookup: the mutex is not recursive, so a handler that registers or
            // posts would deadlock if it were still locked.
            std::lock_guard lock(m_mutex);
            bool stillRegistered = std::any_of(m_registrations.begin(), m_registrations.end(),
                [id = id](const Registration& r) { return r.id == id; });
            if (!stillRegistered)
                continue;
        }
        (*handler)(notification);
    }
}

void NotificationCenter::post(
    const std::string& name, const void* sender, std::map<std::string, std::any> userInfo)
{
    post(Notification { name, sender, std::move(userInfo) });
}

} // namespace Foundation
