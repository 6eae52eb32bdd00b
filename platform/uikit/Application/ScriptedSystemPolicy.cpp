/*
 * Keeps the scripted answers and the record of requests behind one mutex, so one thread can set or
 * read them while another asks. Requests with a callback read their answer under the lock and call
 * back on the caller's thread before they return.
 */
#include "platform/uikit/Application/ScriptedSystemPolicy.h"

namespace UIKit {

void ScriptedSystemPolicy::setHandledSchemes(std::set<std::string> schemes)
{
    std::lock_guard lock(m_mutex);
    m_schemes = std::move(schemes);
}

void ScriptedSystemPolicy::setOpenAnswer(bool answer)
{
    std::lock_guard lock(m_mutex);
    m_openAnswer = answer;
}

void ScriptedSystemPolicy::setNotificationAnswer(bool granted)
{
    std::lock_guard lock(m_mutex);
    m_notificationAnswer = granted;
}

void ScriptedSystemPolicy::setCanSendMail(bool canSend)
{
    std::lock_guard lock(m_mutex);
    m_canSendMail = canSend;
}

std::vector<std::string> ScriptedSystemPolicy::openedURLs() const
{
    // The copy is made under the lock, so later opens do not alter the list the caller holds.
    std::lock_guard lock(m_mutex);
    return m_openedURLs;
}

int ScriptedSystemPolicy::settingsOpenCount() const
{
    std::lock_guard lock(m_mutex);
    return m_settingsOpenCount;
}

int ScriptedSystemPolicy::notificationRequestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_notificationRequests;
}

bool ScriptedSystemPolicy::hasHandlerForURL(const Foundation::URL& url)
{
    std::lock_guard lock(m_mutex);
    // Independent of the open answer: openURL does not look at the schemes, so a URL without a
    // handler can still open.
    return m_schemes.count(url.scheme()) > 0;
}

void ScriptedSystemPolicy::openURL(const Foundation::URL& url, std::function<void(bool)> completion)
{
    bool answer;
    {
        // The lock ends with this scope, before the completion runs. The completion may call this
        // object again, and std::mutex is not recursive.
        std::lock_guard lock(m_mutex);
        answer = m_openAnswer;
        // Refused URLs leave no trace in the list.
        if (answer)
            m_openedURLs.push_back(url.absoluteString());
    }
    if (completion)
        completion(answer);
}

void ScriptedSystemPolicy::openApplicationSettings(std::function<void(bool)> completion)
{
    bool answer;
    {
        std::lock_guard lock(m_mutex);
        answer = m_openAnswer;
        // Counted even when the answer is false, unlike the URLs in openURL.
        ++m_settingsOpenCount;
    }
    if (completion)
        completion(answer);
}

// The requested options are ignored; one answer covers them all.
void ScriptedSystemPolicy::requestNotificationAuthorization(unsigned, std::function<void(bool)> answer)
{
    bool granted;
    {
        std::lock_guard lock(m_mutex);
        ++m_notificationRequests;
        granted = m_notificationAnswer;
    }
    if (answer)
        answer(granted);
}

bool ScriptedSystemPolicy::canSendMail()
{
    std::lock_guard lock(m_mutex);
    return m_canSendMail;
}

} // namespace UIKit
