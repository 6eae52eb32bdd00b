/*
 * Walks the given library folders and deletes the temporary files found there, and with them a
 * name that shares a temporary file's inode but is absent from the index. Each folder is opened
 * once, and listing, stat and unlink go through that descriptor, so they act on the same folder
 * even if its path changes meanwhile. A folder that cannot be opened or listed is passed over and
 * the rest are still swept.
 */
#include "platform/photos/UnfinishedWriteSweep.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/UUID.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace Photos {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view prefix = ".kasels-";
constexpr std::string_view suffix = ".tmp";

struct Entry {
    std::string name;
    ino_t inode;
};

// The folder's entries as its listing gives them, read through its descriptor: no look-up per entry,
// since a library folder holds thousands and only its temporary files need one.
std::vector<Entry> entriesOf(int folder)
{
    std::vector<Entry> entries;
    // closedir closes the descriptor it was given, so the listing gets a duplicate and the
    // caller's stays open for fstatat and unlinkat.
    int listing = ::dup(folder);
    DIR* directory = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!directory) {
        if (listing >= 0)
            ::close(listing);
        return entries;
    }
    while (auto* entry = ::readdir(directory)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            entries.push_back({ name, entry->d_ino });
    }
    ::closedir(directory);
    return entries;
}

} // namespace

bool UnfinishedWriteSweep::isTemporaryName(const std::string& name)
{
    // The strict length test keeps prefix and suffix from overlapping and the subtraction from
    // wrapping: with 8 and 4 characters a name needs at least 13, so ".kasels-.tmp" does not
    // count.
    return name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0
        && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string UnfinishedWriteSweep::temporaryName()
{
    return std::string(prefix) + Foundation::UUID().uuidString() + std::string(suffix);
}

int UnfinishedWriteSweep::sweep(
    const fs::path& library, const std::vector<std::string>& folders, const LibrarySnapshot& known)
{
    int removed = 0;
    for (auto& relative : folders) {
        auto path = relative.empty() ? library : library / relative;
        int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0)
            continue;
        auto entries = entriesOf(folder);
        // Made only when a temporary file still has another name, which only a crash leaves.
        std::multimap<ino_t, const Entry*> byInode;
        for (auto& entry : entries) {
            struct stat facts {};
            if (!isTemporaryName(entry.name)
                || ::fstatat(folder, entry.name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(facts.st_mode))
                continue;
            if (facts.st_nlink > 1) {
                if (byInode.empty()) {
                    for (auto& other : entries)
                        byInode.emplace(other.inode, &other);
                }
                auto [first, last] = byInode.equal_range(facts.st_ino);
                for (auto other = first; other != last; ++other) {
                    auto& name = other->second->name;
                    auto recorded = relative.empty() ? name : relative + "/" + name;
                    // Another temporary name gets its own turn in the outer loop. A name the index
                    // knows is a recorded photo, and it keeps the data when the temporary link
                    // goes.
                    if (name == entry.name || isTemporaryName(name) || known.assetsByPath.count(recorded))
                        continue;
                    // The placed name goes before the temporary one, which is the only lead to it:
                    // after an interruption between the two, the next sweep can still find what is
                    // left.
                    if (::unlinkat(folder, name.c_str(), 0) == 0) {
                        Foundation::print("Photos: removed " + recorded + ", placed by a change that never finished");
                        ++removed;
                    }
                }
            }
            if (::unlinkat(folder, entry.name.c_str(), 0) == 0)
                ++removed;
        }
        ::close(folder);
    }
    return removed;
}

} // namespace Photos
