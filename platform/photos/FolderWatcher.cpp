/*
 * Keeps inotify watches on the folders of a tree and turns raw events into sets of changed
 * relative paths. start() watches the tree on the calling thread and launches run() last, so the
 * watch map, pending set and overflow flag need no lock. run() sleeps in poll, lets readEvents()
 * gather paths and follow new folders, and hands the set to the handler when a wait is over. The
 * destructor ends that sleep through an eventfd.
 */
#include "platform/photos/FolderWatcher.h"

#include "platform/foundation/Console.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Photos {

namespace fs = std::filesystem;

namespace {

// IN_MODIFY restarts the quiet time while a file is still being written. IN_ONLYDIR makes the add
// fail if the path is not a folder, so watchTree returns early.
constexpr std::uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE
    | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool isHidden(const char* name)
{
    return name && name[0] == '.';
}

std::string joined(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

} // namespace

std::unique_ptr<FolderWatcher> FolderWatcher::start(fs::path root, ChangeHandler changed)
{
    int inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify < 0) {
        Foundation::print(std::string("Photos: cannot watch the photos folder (") + std::strerror(errno)
            + "); changes made outside the program show after a rescan");
        return nullptr;
    }
    int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Nothing owns the inotify descriptor until the constructor takes it, so a failure here closes
    // it by hand.
    if (wake < 0) {
        ::close(inotify);
        return nullptr;
    }
    std::unique_ptr<FolderWatcher> watcher(
        new FolderWatcher(std::move(root), std::move(changed), inotify, wake));
    // Fills m_watches on this thread, so it must be done before run() starts using the same map.
    watcher->watchTree("");
    watcher->m_thread = std::thread([raw = watcher.get()] { raw->run(); });
    return watcher;
}

FolderWatcher::FolderWatcher(fs::path root, ChangeHandler changed, int inotify, int wake)
    : m_root(std::move(root))
    , m_changed(std::move(changed))
    , m_inotify(inotify)
    , m_wake(wake)
{ }

// Wakes run() out of its poll and joins it before closing the descriptors it polls. Changes still
// pending are dropped without a report. The handler runs on the thread joined here, so it must not
// destroy the watcher.
FolderWatcher::~FolderWatcher()
{
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_inotify);
    ::close(m_wake);
}

void FolderWatcher::watchTree(const std::string& folder)
{
    auto path = folder.empty() ? m_root : m_root / folder;
    // The same folder moved keeps its watch, which then learns the new path.
    int descriptor = inotify_add_watch(m_inotify, path.c_str(), watchedEvents | IN_DONT_FOLLOW);
    if (descriptor < 0)
        return;
    // The watch is in place before the listing starts, so a folder made meanwhile is either listed
    // or reported as an event.
    m_watches[descriptor] = folder;
    // Listed by the entries' own types: a folder of thousands of photos is passed over without a
    // look at any of them.
    DIR* listing = ::opendir(path.c_str());
    if (!listing)
        return;
    std::vector<std::string> folders;
    while (auto* entry = ::readdir(listing)) {
        if (isHidden(entry->d_name))
            continue;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat status { };
            // A link is never followed.
            isFolder = ::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISDIR(status.st_mode);
        }
        if (isFolder)
            folders.push_back(joined(folder, entry->d_name));
    }
    ::closedir(listing);
    for (auto& below : folders)
        watchTree(below);
}

bool FolderWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16 * 1024];
    bool relevant = false;
    while (true) {
        auto length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (char* at = buffer; at < buffer + length;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            // Events vary in length: a header plus `len` bytes of name. The step comes before the
            // checks below because several of them continue the loop.
            at += sizeof(inotify_event) + event->len;
            // The kernel dropped events, so the paths gathered are incomplete and the report will
            // carry none.
            if (event->mask & IN_Q_OVERFLOW) {
                m_overflowed = relevant = true;
                continue;
            }
            auto folder = m_watches.find(event->wd);
            if (event->mask & IN_IGNORED) {
                if (folder != m_watches.end())
                    m_watches.erase(folder);
                continue;
            }
            if (folder == m_watches.end())
                continue;
            // An event without a name is about the watched folder itself, so the folder's own path
            // is reported.
            const char* name = event->len ? event->name : nullptr;
            if (isHidden(name))
                continue;
            relevant = true;
            m_pending.insert(name ? joined(folder->second, name) : folder->second);
            // A folder that appears needs watches of its own, all the way down. Files already in
            // it get no paths here; the folder's path stands for them.
            if (name && (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
                watchTree(joined(folder->second, name));
        }
    }
    return relevant;
}

void FolderWatcher::run()
{
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> firstPending;
    Clock::time_point lastEvent;
    while (true) {
        int timeout = -1;
        if (firstPending) {
            auto now = Clock::now();
            auto quietUntil = lastEvent + std::chrono::milliseconds(settleMilliseconds);
            auto latest = *firstPending + std::chrono::milliseconds(longestWaitMilliseconds);
            // With changes from 0 to 1950 ms, the quiet time would end at 2070 and the longest
            // wait at 2000, so 2000 is due. The added 1 makes up for rounding down: 0.4 ms left
            // would otherwise give a timeout of 0 and a busy loop.
            auto due = std::min(quietUntil, latest);
            timeout = due <= now
                ? 0
                : static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count())
                    + 1;
        }
        pollfd descriptors[2] = { { m_inotify, POLLIN, 0 }, { m_wake, POLLIN, 0 } };
        int ready = ::poll(descriptors, 2, timeout);
        if (ready < 0 && errno != EINTR)
            return;
        if (descriptors[1].revents & POLLIN)
            return;
        if (ready > 0 && (descriptors[0].revents & POLLIN) && readEvents()) {
            lastEvent = Clock::now();
            if (!firstPending)
                firstPending = lastEvent;
            continue;
        }
        if (firstPending) {
            auto now = Clock::now();
            if (now >= lastEvent + std::chrono::milliseconds(settleMilliseconds)
                || now >= *firstPending + std::chrono::milliseconds(longestWaitMilliseconds)) {
                firstPending.reset();
                std::optional<std::vector<std::string>> paths;
                if (!m_overflowed)
                    paths.emplace(m_pending.begin(), m_pending.end());
                m_pending.clear();
                m_overflowed = false;
                m_changed(std::move(paths));
            }
        }
    }
}

} // namespace Photos
