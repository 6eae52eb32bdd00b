/*
 * Moves files into the desktop trash and back again. Moving in first reserves a name by creating
 * its info file, then moves the file under that name, and gives the reservation up if the name is
 * taken or the move fails. Putting back reverses this: the file goes first, its info file after.
 * Both directions share one helper, which renames and falls back to copying between disks.
 */
#include "platform/photos/DesktopTrash.h"

#include "platform/foundation/FileManager.h"
#include "platform/photos/PHInfoDictionary.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace Photos {

namespace fs = std::filesystem;

namespace {

std::string percentEncoded(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    // Bytes are taken as unsigned so that the shift below gives an index from 0 to 15. Text in
    // UTF-8 is encoded byte by byte: é becomes %C3%A9. The slash stays, as it separates folders.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            result += static_cast<char>(c);
        else {
            result += '%';
            result += hex[c >> 4];
            result += hex[c & 15];
        }
    }
    return result;
}

std::string deletionDate()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Renames when both paths are on one file system; only the cross-device error leads to a copy
// followed by removing the source. A rename replaces an existing target without an error, so both
// callers check first that the target is free.
bool moveFile(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return true;
    if (error != std::errc::cross_device_link)
        return false;
    fs::copy_file(from, to, fs::copy_options::none, error);
    if (error) {
        fs::remove(to, error);
        return false;
    }
    fs::remove(from, error);
    return !error;
}

} // namespace

std::optional<fs::path> DesktopTrash::folder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is passed over and the home folder is tried, so the trash does not
    // depend on the working directory.
    if (dataHome && *dataHome == '/')
        return fs::path(dataHome) / "Trash";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/')
        return std::nullopt;
    return fs::path(home) / ".local" / "share" / "Trash";
}

std::optional<fs::path> DesktopTrash::moveToTrash(const fs::path& file, Foundation::Error& error)
{
    auto trashFolder = folder();
    if (!trashFolder) {
        error = makePhotosError(PHPhotosError::internalError,
            "the photo " + file.filename().string()
                + " cannot be deleted: there is no home folder and no data folder to hold the trash");
        return std::nullopt;
    }
    auto& trash = *trashFolder;
    auto& files = Foundation::FileManager::defaultManager();
    auto failure = files.createDirectory(trash / "files");
    if (!failure)
        failure = files.createDirectory(trash / "info");
    if (failure) {
        error = makePhotosError(PHPhotosError::internalError,
            "the trash folder " + trash.string() + " cannot be made: " + failure->localizedDescription);
        return std::nullopt;
    }
    // The info file outlives this process and its working directory, so the recorded path must be
    // absolute.
    auto absolute = fs::absolute(file).lexically_normal();
    auto stem = file.stem().string();
    auto extension = file.extension().string();
    std::string contents = "[Trash Info]\nPath=" + percentEncoded(absolute.string())
        + "\nDeletionDate=" + deletionDate() + "\n";
    // Names tried for photo.jpg are photo.jpg, photo.2.jpg, photo.3.jpg and so on up to 9999. Any
    // error other than a taken name ends the search at once.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        auto name
            = attempt == 1 ? file.filename().string() : stem + "." + std::to_string(attempt) + extension;
        auto info = trash / "info" / (name + ".trashinfo");
        // The info file is made first and exclusively: it reserves the name.
        int descriptor = ::open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            error = makePhotosError(PHPhotosError::internalError,
                "the trash cannot be written: " + std::string(std::strerror(errno)));
            return std::nullopt;
        }
        bool written
            = ::write(descriptor, contents.data(), contents.size()) == static_cast<ssize_t>(contents.size());
        ::close(descriptor);
        auto target = trash / "files" / name;
        std::error_code ignored;
        // A file can lie in files/ with no info file beside it. The name just reserved is then
        // released and the next one tried, as moving would overwrite that file.
        if (fs::exists(target, ignored)) {
            fs::remove(info, ignored);
            continue;
        }
        // The move starts only once the info file is completely written, so no photo enters the
        // trash without a record of its origin.
        if (!written || !moveFile(file, target)) {
            fs::remove(info, ignored);
            error = makePhotosError(
                PHPhotosError::internalError, "the photo " + file.string() + " cannot be moved to the trash");
            return std::nullopt;
        }
        return target;
    }
    error = makePhotosError(PHPhotosError::internalError, "the trash has no free name for " + file.string());
    return std::nullopt;
}

// Expects the path moveToTrash returned, because the info file's name is derived from it. An
// original path that is occupied again is left alone and gives false. Failing to remove the info
// file does not count as failure, since the photo is already back.
bool DesktopTrash::putBack(const fs::path& trashed, const fs::path& original)
{
    std::error_code failure;
    if (fs::exists(original, failure) || !moveFile(trashed, original))
        return false;
    if (auto trash = folder())
        fs::remove(*trash / "info" / (trashed.filename().string() + ".trashinfo"), failure);
    return true;
}

} // namespace Photos
