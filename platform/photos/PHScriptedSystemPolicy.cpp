/*
 * Answers each system question at once, on the calling thread, from values set beforehand, and
 * keeps a record of what was asked. Setters, getters and request methods share one mutex, so a
 * script may change on one thread while the library asks on another. Each request method records
 * the question and copies the scripted answer under the lock, then calls back once the lock is
 * released.
 */
#include "platform/photos/PHScriptedSystemPolicy.h"

#include "platform/photos/PHAsset.h"

namespace Photos {

namespace {

// Keeps the order of the photos and any duplicates; every pointer must be non-null, since each is
// dereferenced.
std::vector<std::string> identifiersOf(const std::vector<std::shared_ptr<PHAsset>>& assets)
{
    std::vector<std::string> identifiers;
    for (auto& asset : assets)
        identifiers.push_back(asset->localIdentifier);
    return identifiers;
}

} // namespace

void PHScriptedSystemPolicy::setAuthorizationAnswer(PHAuthorizationAnswer answer)
{
    std::lock_guard lock(m_mutex);
    m_authorizationAnswer = std::move(answer);
}

void PHScriptedSystemPolicy::setDeletionAnswer(bool answer)
{
    std::lock_guard lock(m_mutex);
    m_deletionAnswer = answer;
}

void PHScriptedSystemPolicy::setModificationAnswer(bool answer)
{
    std::lock_guard lock(m_mutex);
    m_modificationAnswer = answer;
}

void PHScriptedSystemPolicy::setPickerAnswer(std::optional<std::vector<std::string>> answer)
{
    std::lock_guard lock(m_mutex);
    m_pickerAnswer = std::move(answer);
}

int PHScriptedSystemPolicy::authorizationRequestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_authorizationRequests;
}

// Returned by copy, so the caller can go through it while further requests are being appended.
std::vector<std::vector<std::string>> PHScriptedSystemPolicy::deletionRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_deletionRequests;
}

std::vector<std::vector<std::string>> PHScriptedSystemPolicy::modificationRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_modificationRequests;
}

int PHScriptedSystemPolicy::pickerPresentationCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pickerPresentations;
}

// The pickable library is never called, so no folder is listed: a limited answer carries just the
// identifiers the script gave. Requests for both access levels add to the same count.
void PHScriptedSystemPolicy::requestAuthorization(
    PHAccessLevel, PHPickableLibrary, std::function<void(PHAuthorizationAnswer)> answer)
{
    PHAuthorizationAnswer given;
    {
        std::lock_guard lock(m_mutex);
        ++m_authorizationRequests;
        given = m_authorizationAnswer;
    }
    // Called outside the lock because the mutex is not recursive: a callback that sets the next
    // answer or reads a count would otherwise deadlock.
    answer(given);
}

void PHScriptedSystemPolicy::confirmDeletion(
    const std::vector<std::shared_ptr<PHAsset>>& assets, std::function<void(bool)> answer)
{
    bool given;
    {
        std::lock_guard lock(m_mutex);
        m_deletionRequests.push_back(identifiersOf(assets));
        given = m_deletionAnswer;
    }
    answer(given);
}

void PHScriptedSystemPolicy::confirmModification(
    const std::vector<std::shared_ptr<PHAsset>>& assets, std::function<void(bool)> answer)
{
    bool given;
    {
        std::lock_guard lock(m_mutex);
        m_modificationRequests.push_back(identifiersOf(assets));
        given = m_modificationAnswer;
    }
    answer(given);
}

void PHScriptedSystemPolicy::presentLimitedLibraryPicker(const std::vector<std::shared_ptr<PHAsset>>&,
    const std::vector<std::string>& selectedLocalIdentifiers,
    std::function<void(std::vector<std::string>)> answer)
{
    std::vector<std::string> given;
    {
        std::lock_guard lock(m_mutex);
        ++m_pickerPresentations;
        // An empty list is a choice of its own. With "a" and "b" selected, no scripted answer
        // gives both back, while a scripted empty list gives none.
        given = m_pickerAnswer.value_or(selectedLocalIdentifiers);
    }
    answer(given);
}

} // namespace Photos
