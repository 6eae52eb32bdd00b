#pragma once

// Watches a folder tree with inotify and reports, on its own thread, which paths below it changed
// once the changes have settled (a file being copied in reports once, when it is complete).
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Photos {

class FolderWatcher {
public:
    // The changed paths, relative to the root ("" for the root itself); none when the changes were
    // too many to tell apart, so the whole tree must be looked at.
    using ChangeHandler = std::function<void(std::optional<std::vector<std::string>>)>;
    // Null with a console line when inotify cannot be used; the library then changes only on a rescan.
    static std::unique_ptr<FolderWatcher> start(std::filesystem::path root, ChangeHandler changed);
    ~FolderWatcher();
    FolderWatcher(const FolderWatcher&) = delete;
    FolderWatcher& operator=(const FolderWatcher&) = delete;

    // Quiet time before reporting, and the longest a report waits while changes keep coming.
    static constexpr int settleMilliseconds = 120;
    static constexpr int longestWaitMilliseconds = 2000;

private:
    FolderWatcher(std::filesystem::path root, ChangeHandler changed, int inotify, int wake);
    void run();
    // `folder` relative to the root.
    void watchTree(const std::string& folder);
    // Reads what is waiting; true when something that matters happened.
    bool readEvents();

    std::filesystem::path m_root;
    ChangeHandler m_changed;
    int m_inotify { -1 };
    int m_wake { -1 };
    // Folders by watch, relative to the root.
    std::map<int, std::string> m_watches;
    std::set<std::string> m_pending;
    bool m_overflowed { false };
    std::thread m_thread;
};

} // namespace Photos
