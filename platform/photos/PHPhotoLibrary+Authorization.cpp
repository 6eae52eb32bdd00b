// What the user allowed: read-write access (full or limited to chosen photos) and add-only access,
// asked once through the system policy and kept in the index.
#include "platform/photos/PHPhotoLibrary.h"

#include "platform/foundation/Console.h"
#include "platform/photos/LibraryIndex.h"
#include "platform/photos/PHAsset.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace Photos {

namespace {

const char* metaKey(PHAccessLevel level)
{
    return level == PHAccessLevel::readWrite ? "authorization.readWrite" : "authorization.addOnly";
}

} // namespace

PHAuthorizationStatus PHPhotoLibrary::storedStatus(PHAccessLevel level) const
{
    awaitStage(Stage::accessKnown);
    std::lock_guard state(m_stateMutex);
    if (level == PHAccessLevel::readWrite)
        return m_access.status;
    if (m_access.status == PHAuthorizationStatus::authorized
        || m_access.status == PHAuthorizationStatus::limited)
        return PHAuthorizationStatus::authorized;
    return m_addOnlyStatus;
}

PHAuthorizationStatus PHPhotoLibrary::authorizationStatus()
{
    auto status = sharedPhotoLibrary()->storedStatus(PHAccessLevel::readWrite);
    return status == PHAuthorizationStatus::limited ? PHAuthorizationStatus::authorized : status;
}

PHAuthorizationStatus PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel level)
{
    return sharedPhotoLibrary()->storedStatus(level);
}

void PHPhotoLibrary::requestAuthorization(std::function<void(PHAuthorizationStatus)> handler)
{
    sharedPhotoLibrary()->requestAccess(
        PHAccessLevel::readWrite, [handler = std::move(handler)](PHAuthorizationStatus status) {
            if (handler)
                handler(
                    status == PHAuthorizationStatus::limited ? PHAuthorizationStatus::authorized : status);
        });
}

void PHPhotoLibrary::requestAuthorizationForAccessLevel(
    PHAccessLevel level, std::function<void(PHAuthorizationStatus)> handler)
{
    sharedPhotoLibrary()->requestAccess(level, std::move(handler));
}

void PHPhotoLibrary::requestAccess(PHAccessLevel level, std::function<void(PHAuthorizationStatus)> handler)
{
    auto status = storedStatus(level);
    if (status != PHAuthorizationStatus::notDetermined) {
        m_queue->addOperation([handler, status] {
            if (handler)
                handler(status);
        });
        return;
    }
    {
        std::lock_guard lock(m_requestMutex);
        auto& pending = m_pendingRequests[level];
        pending.push_back(std::move(handler));
        // One prompt at a time: later requests wait for the same answer.
        if (pending.size() > 1)
            return;
    }
    std::weak_ptr<PHPhotoLibrary> weakSelf = weak_from_this();
    // Taking the answer waits for a library that is still opening: that wait belongs on the
    // library's queue, never on the caller's thread, which may be the main one.
    m_queue->addOperation([weakSelf, level] {
        auto self = weakSelf.lock();
        if (self)
            self->promptForAccess(level);
    });
}

void PHPhotoLibrary::promptForAccess(PHAccessLevel level)
{
    std::weak_ptr<PHPhotoLibrary> weakSelf = weak_from_this();
    // The folder is listed for the picker only when the user chooses to pick: a grant of full access
    // reads it once, to index it.
    auto pickable = [weakSelf] {
        auto self = weakSelf.lock();
        return self ? self->pickableAssets() : std::vector<std::shared_ptr<PHAsset>>();
    };
    systemPolicy()->requestAuthorization(
        level, pickable, [weakSelf, level](PHAuthorizationAnswer answer) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->setAccess(level, std::move(answer));
            auto status = self->storedStatus(level);
            std::vector<std::function<void(PHAuthorizationStatus)>> handlers;
            {
                std::lock_guard lock(self->m_requestMutex);
                handlers.swap(self->m_pendingRequests[level]);
            }
            // The answer comes once the folder has been read, so what was allowed can be seen.
            self->m_queue->addOperation([weakSelf, handlers, status] {
                if (auto self = weakSelf.lock())
                    self->followFolder();
                for (auto& handler : handlers) {
                    if (handler)
                        handler(status);
                }
            });
        });
}

void PHPhotoLibrary::setAccess(PHAccessLevel level, PHAuthorizationAnswer answer)
{
    std::lock_guard writer(m_writerMutex);
    auto status = answer.status;
    if (status == PHAuthorizationStatus::notDetermined)
        status = PHAuthorizationStatus::denied;
    if (level == PHAccessLevel::addOnly && status == PHAuthorizationStatus::limited)
        status = PHAuthorizationStatus::authorized;
    if (m_index)
        m_index->setMeta(metaKey(level), std::to_string(static_cast<int>(status)));
    if (level == PHAccessLevel::addOnly) {
        std::lock_guard state(m_stateMutex);
        m_addOnlyStatus = status;
        return;
    }
    auto view = currentView();
    LibraryAccess access = view.access;
    access.status = status;
    if (status == PHAuthorizationStatus::limited) {
        // Photos the picker listed before the folder was read are known by the identifiers they
        // will be read with.
        std::unordered_set<std::string> listed;
        for (auto& [path, identifier] : m_pickerIdentifiers)
            listed.insert(identifier);
        std::set<std::string> selection;
        for (auto& identifier : answer.selectedLocalIdentifiers) {
            if (listed.count(identifier) || view.snapshot->asset(identifier))
                selection.insert(identifier);
        }
        if (m_index)
            m_index->saveLimitedSelection(selection);
        access.limitedSelection
            = std::make_shared<const std::unordered_set<std::string>>(selection.begin(), selection.end());
    }
    publish(nullptr, access, true);
}

void PHPhotoLibrary::changeAccessInSettings(PHAuthorizationStatus status)
{
    if (status == PHAuthorizationStatus::notDetermined)
        return;
    PHAuthorizationAnswer answer { status, {} };
    if (auto selection = currentView().access.limitedSelection)
        answer.selectedLocalIdentifiers.assign(selection->begin(), selection->end());
    setAccess(PHAccessLevel::readWrite, std::move(answer));
    std::weak_ptr<PHPhotoLibrary> weakSelf = weak_from_this();
    // Access given for the first time reads the folder, as after the prompt.
    m_queue->addOperation([weakSelf] {
        if (auto self = weakSelf.lock())
            self->followFolder();
    });
}

std::vector<std::shared_ptr<PHAsset>> PHPhotoLibrary::pickableAssets()
{
    // The picker is the system's: it may show the folder before the application has read it.
    if (!m_followsFolder)
        return listFolderForPicker();
    auto view = currentView();
    std::vector<std::shared_ptr<PHAsset>> assets;
    for (auto& record : view.snapshot->assets) {
        if (!record->createdByApp)
            assets.push_back(PHAsset::fromRecord(record));
    }
    return assets;
}

void PHPhotoLibrary::presentLimitedLibraryPicker(
    std::function<void(std::vector<std::string>)> completionHandler)
{
    auto view = currentView();
    if (view.access.status != PHAuthorizationStatus::limited) {
        Foundation::print("Photos: the limited-library picker is shown only under limited access");
        return;
    }
    std::vector<std::string> selected;
    if (view.access.limitedSelection)
        selected.assign(view.access.limitedSelection->begin(), view.access.limitedSelection->end());
    std::sort(selected.begin(), selected.end());
    std::weak_ptr<PHPhotoLibrary> weakSelf = weak_from_this();
    systemPolicy()->presentLimitedLibraryPicker(pickableAssets(), selected,
        [weakSelf, completionHandler = std::move(completionHandler)](std::vector<std::string> chosen) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            PHAuthorizationAnswer answer { PHAuthorizationStatus::limited, chosen };
            // The user may have given full access meanwhile; the picker only changes a limited choice.
            if (self->storedStatus(PHAccessLevel::readWrite) == PHAuthorizationStatus::limited)
                self->setAccess(PHAccessLevel::readWrite, answer);
            self->m_queue->addOperation([completionHandler, chosen] {
                if (completionHandler)
                    completionHandler(chosen);
            });
        });
}

} // namespace Photos
