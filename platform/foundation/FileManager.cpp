/*
 * Wraps the system's file calls and std::filesystem, turning failures into an Error, an empty
 * optional or, for a folder listing, a shorter list. Replacing a file goes through AtomicFile in a
 * fixed order, create, append, commit, and stops at the first error. writeFully stands apart: it
 * works on a descriptor that is already open and returns a bare errno.
 */
#include "platform/foundation/FileManager.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace Foundation {

namespace fs = std::filesystem;

int FileManager::writeFully(int descriptor, std::string_view bytes)
{
    return writeFully(descriptor, std::span(&bytes, 1));
}

int FileManager::writeFully(int descriptor, std::span<const std::string_view> pieces)
{
    std::vector<iovec> left;
    left.reserve(pieces.size());
    for (auto piece : pieces) {
        // Empty pieces are dropped because a call with nothing to write returns 0, which the loop
        // below reports as ENOSPC.
        if (!piece.empty())
            left.push_back({ const_cast<char*>(piece.data()), piece.size() });
    }
    std::size_t first = 0;
    while (first < left.size()) {
        // writev refuses more than IOV_MAX pieces at once, so a longer list goes out over several
        // rounds.
        auto count = static_cast<int>(std::min<std::size_t>(left.size() - first, IOV_MAX));
        auto written = ::writev(descriptor, left.data() + first, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : ENOSPC;
        // Past the pieces written whole; one cut short goes on from where the system stopped.
        auto done = static_cast<std::size_t>(written);
        // With pieces of 5 and 7 bytes and 8 written, the first piece is passed and done falls to
        // 3; the second then starts 3 bytes further on with 4 left. The bound on first matters
        // when everything was written, as no piece is left to look at.
        while (first < left.size() && done >= left[first].iov_len)
            done -= left[first++].iov_len;
        if (done > 0) {
            left[first].iov_base = static_cast<char*>(left[first].iov_base) + done;
            left[first].iov_len -= done;
        }
    }
    return 0;
}

Error FileManager::fileError(const fs::path& path, int code, const std::string& what)
{
    return Error { "NSCocoaErrorDomain", code,
        what + " \"" + path.filename().string() + "\": " + std::strerror(code) };
}

FileManager& FileManager::defaultManager()
{
    static FileManager manager;
    return manager;
}

fs::path FileManager::documentsDirectory() const
{
    return Sandbox::documents();
}
fs::path FileManager::cachesDirectory() const
{
    return Sandbox::caches();
}
fs::path FileManager::temporaryDirectory() const
{
    return Sandbox::temporary();
}

bool FileManager::fileExists(const fs::path& path) const
{
    std::error_code error;
    return fs::exists(path, error);
}

std::optional<Error> FileManager::removeItem(const fs::path& path) const
{
    std::error_code error;
    // symlink_status does not follow links, so a dangling link still counts as present and can be
    // removed. The check is needed because remove_all treats a missing path as success.
    if (!fs::exists(fs::symlink_status(path, error)))
        return fileError(path, ENOENT, "Could not remove");
    fs::remove_all(path, error);
    if (error)
        return fileError(path, error.value(), "Could not remove");
    return std::nullopt;
}

std::optional<Error> FileManager::createDirectory(const fs::path& path, mode_t mode) const
{
    struct stat facts {};
    if (::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode))
        return std::nullopt;
    std::error_code ignored;
    // Made absolute and normalised first, so "a/../b" does not create "a" on the way to "b".
    auto absolute = fs::absolute(path, ignored).lexically_normal();
    fs::path made;
    int failure = 0;
    // Walks down from the root, so "/x/y/z" tries "/x", "/x/y" and "/x/y/z" in turn. A trailing
    // slash yields an empty last part, which is skipped.
    for (auto& part : absolute) {
        made /= part;
        if (part.empty() || made == made.root_path())
            continue;
        // A failure does not stop the walk, since a parent that refuses mkdir may still exist and
        // hold the folder wanted. EEXIST is the normal answer for parents already there, or for a
        // folder another process made meanwhile.
        if (::mkdir(made.c_str(), mode) != 0 && errno != EEXIST)
            failure = errno;
    }
    // The outcome decides, not the steps: errors noted above matter only if the folder is still
    // not there. The last mkdir failure is then preferred, as it explains more than the plain "not
    // found" from stat.
    if (::stat(absolute.c_str(), &facts) != 0)
        return fileError(path, failure ? failure : errno, "Could not create folder");
    if (!S_ISDIR(facts.st_mode))
        return fileError(path, ENOTDIR, "Could not create folder");
    return std::nullopt;
}

std::vector<fs::path> FileManager::contentsOfDirectory(const fs::path& path) const
{
    std::vector<fs::path> entries;
    std::error_code error;
    // The error_code overloads keep this from throwing on filesystem errors. A missing or
    // unreadable folder gives an empty list, and an error partway ends the list with the entries
    // found so far.
    for (auto it = fs::directory_iterator(path, error); !error && it != fs::directory_iterator();
         it.increment(error))
        entries.push_back(it->path());
    return entries;
}

std::optional<Data> FileManager::contents(const fs::path& path) const
{
    int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct stat facts {};
    Data data;
    bool failed = ::fstat(descriptor, &facts) != 0;
    // Sized from the file, so the bytes land in their buffer once; a file that grows while it is
    // read (or reports no size) is read on to its end.
    std::size_t used = 0;
    try {
        // The extra byte leaves room to notice the end without growing: a 10-byte file gets 11
        // bytes, the first read fills 10 and the next returns 0.
        auto expected = failed ? 0 : static_cast<std::size_t>(std::max<off_t>(facts.st_size, 0)) + 1;
        data.reserve(expected);
        data.resize(expected);
        while (!failed) {
            if (used == data.size())
                data.resize(data.size() + (1 << 16));
            auto count = ::read(descriptor, data.data() + used, data.size() - used);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                failed = true;
            if (count <= 0)
                break;
            used += static_cast<std::size_t>(count);
        }
    } catch (...) {
        // A failed allocation ends up here, so the descriptor is still closed and the caller gets
        // an empty optional instead of an exception.
        failed = true;
    }
    ::close(descriptor);
    if (failed)
        return std::nullopt;
    // Cuts off the spare byte and whatever the file did not fill, for instance when it shrank
    // after fstat.
    data.resize(used);
    return data;
}

std::optional<Error> FileManager::writeAtomically(const fs::path& path, const Data& data, Durability durability) const
{
    return writeAtomically(
        path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), durability);
}

std::optional<Error> FileManager::writeAtomically(
    const fs::path& path, std::string_view bytes, Durability durability) const
{
    Error failure;
    auto file = AtomicFile::create(path, &failure);
    if (!file)
        return failure;
    if (auto error = file->append(bytes))
        return error;
    return file->commit(durability);
}

} // namespace Foundation
