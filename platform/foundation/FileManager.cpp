#include "platform/foundation/FileManager.h"

#include "platform/foundation/Sandbox.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Foundation {

namespace fs = std::filesystem;

namespace {

Error fileError(const fs::path& path, int code, const std::string& what)
{
    return Error { "NSCocoaErrorDomain", code,
        what + " \"" + path.filename().string() + "\": " + std::strerror(code) };
}

} // namespace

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
    if (!fs::exists(fs::symlink_status(path, error)))
        return fileError(path, ENOENT, "Could not remove");
    fs::remove_all(path, error);
    if (error)
        return fileError(path, error.value(), "Could not remove");
    return std::nullopt;
}

std::optional<Error> FileManager::createDirectory(const fs::path& path) const
{
    std::error_code error;
    fs::create_directories(path, error);
    if (error)
        return fileError(path, error.value(), "Could not create folder");
    return std::nullopt;
}

std::vector<fs::path> FileManager::contentsOfDirectory(const fs::path& path) const
{
    std::vector<fs::path> entries;
    std::error_code error;
    for (auto it = fs::directory_iterator(path, error); !error && it != fs::directory_iterator();
         it.increment(error))
        entries.push_back(it->path());
    return entries;
}

std::optional<Data> FileManager::contents(const fs::path& path) const
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    Data data;
    unsigned char buffer[1 << 16];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        data.insert(data.end(), buffer, buffer + count);
    bool failed = std::ferror(file);
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return data;
}

std::optional<Error> FileManager::writeAtomically(const fs::path& path, const Data& data) const
{
    return writeAtomically(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::optional<Error> FileManager::writeAtomically(const fs::path& path, std::string_view bytes) const
{
    static std::atomic<unsigned> s_counter { 0 };
    auto temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++);
    int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return fileError(path, errno, "Could not write");
    size_t written = 0;
    while (written < bytes.size()) {
        ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0) {
            int code = errno ? errno : EIO;
            ::close(descriptor);
            ::unlink(temporary.c_str());
            return fileError(path, code, "Could not write");
        }
        written += static_cast<size_t>(result);
    }
    if (::fsync(descriptor) != 0 || ::close(descriptor) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return fileError(path, code, "Could not write");
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int code = errno;
        ::unlink(temporary.c_str());
        return fileError(path, code, "Could not write");
    }
    return std::nullopt;
}

} // namespace Foundation
