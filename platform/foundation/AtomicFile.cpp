/*
 * Writes to a temporary file in the target's folder and renames it over the target on commit. A
 * descriptor of -1 means that no temporary file is open, and a stored failure makes later calls
 * return it again without touching the disk. Errors after creation go through fail(), and the
 * destructor discards what was not committed.
 */
#include "platform/foundation/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace Foundation {

namespace fs = std::filesystem;

std::unique_ptr<AtomicFile> AtomicFile::create(const fs::path& path, Error* error)
{
    static std::atomic<unsigned> s_counter { 0 };
    auto temporary = path;
    // The process id keeps processes apart and the counter keeps files within one process apart:
    // the third file made by process 42 for "a.json" is "a.json.tmp-42-2".
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++);
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        if (error)
            *error = FileManager::fileError(path, errno, "Could not write");
        return nullptr;
    }
    return std::unique_ptr<AtomicFile>(new AtomicFile(path, std::move(temporary), descriptor));
}

AtomicFile::AtomicFile(fs::path path, fs::path temporary, int descriptor)
    : m_path(std::move(path))
    , m_temporary(std::move(temporary))
    , m_descriptor(descriptor)
{ }

AtomicFile::~AtomicFile()
{
    discard();
}

std::optional<Error> AtomicFile::fail(int code)
{
    m_failure = FileManager::fileError(m_path, code, "Could not write");
    discard();
    return m_failure;
}

void AtomicFile::discard()
{
    if (m_descriptor < 0)
        return;
    ::close(m_descriptor);
    ::unlink(m_temporary.c_str());
    m_descriptor = -1;
}

std::optional<Error> AtomicFile::append(std::string_view bytes)
{
    return append(std::span(&bytes, 1));
}

std::optional<Error> AtomicFile::append(std::span<const std::string_view> pieces)
{
    if (m_failure)
        return m_failure;
    if (m_descriptor < 0)
        return fail(EBADF);
    if (int code = FileManager::writeFully(m_descriptor, pieces))
        return fail(code);
    return std::nullopt;
}

std::optional<Error> AtomicFile::commit(FileManager::Durability durability)
{
    if (m_failure)
        return m_failure;
    if (m_descriptor < 0)
        return fail(EBADF);
    bool flushed = durability == FileManager::Durability::flushed;
    // The contents must reach the disk before the rename, or a crash could leave the new name on
    // an incomplete file.
    if (flushed && ::fsync(m_descriptor) != 0)
        return fail(errno);
    int closed = ::close(m_descriptor);
    // Cleared whatever close returned, so that the destructor does not close the number again
    // after it may have been reused.
    m_descriptor = -1;
    if (closed != 0 || ::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        // fail() takes errno before unlink can change it. Its discard() does nothing now that the
        // descriptor is -1, hence the separate unlink.
        auto failure = fail(errno);
        ::unlink(m_temporary.c_str());
        return failure;
    }
    if (flushed) {
        // The new name is on the disk only once its folder is.
        auto parent = m_path.parent_path();
        int folder = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int code = folder < 0 ? errno : (::fsync(folder) == 0 ? 0 : errno);
        if (folder >= 0)
            ::close(folder);
        // EINVAL is let through because it means the folder does not support fsync. Other codes
        // are reported although the new file already stands in its place.
        if (code && code != EINVAL)
            return fail(code);
    }
    return std::nullopt;
}

} // namespace Foundation
