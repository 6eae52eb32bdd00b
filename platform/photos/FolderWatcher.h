#pragma once

// Watches a folder tree with inotify and reports, on its own thread, that something below it changed
// once the changes have settled (a file being copied in reports once, when it is complete).
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace Photos {

class FolderWatcher {
public:
    // Null with a console line when inotify cannot be used; the library then changes only on a rescan.
    static std::unique_ptr<FolderWatcher> start(std::filesystem::path root, std::function<void()> changed);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Quiet time before reporting, and the longest a report waits while changes keep coming.
    static constexpr int settleMilliseconds = 120;
    static constexpr int longestWaitMilliseconds = 2000;

private:
    FolderWatcher(std::filesystem::path root, std::function<void()> changed, int inotify, int wake);
    void run();
    void watchTree(const std::filesystem::path& folder);
    bool readEvents();

    std::filesystem::path m_root;
    std::function<void()> m_changed;
    int m_inotify { -1 };
    int m_wake { -1 };
    std::map<int, std::filesystem::path> m_watches;
    std::thread m_thread;
};

} // namespace Photos
