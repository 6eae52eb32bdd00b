/*
 * Resolves the application's folders from environment variables, falling back to places under the
 * user's home, and has each folder created before its path is returned. The sandbox folders build
 * on home(), so asking for preferences() ensures the home, then Library, then Preferences. Nothing
 * is cached: the variables are read again on each call, so a changed one takes effect at the next
 * call.
 */
#include "platform/foundation/Sandbox.h"

#include "platform/foundation/FileManager.h"

#include <cstdlib>
#include <system_error>

namespace Foundation {

namespace fs = std::filesystem;

namespace {

// A variable that is unset and one that is set but empty both give an empty path, so callers need
// only test empty().
fs::path fromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (value && *value)
        return fs::path(value);
    return {};
}

fs::path userHome()
{
    auto home = fromEnvironment("HOME");
    return home.empty() ? fs::temp_directory_path() : home;
}

// The sandbox holds the user's private data: only the user may enter it, whatever the umask.
fs::path ensured(fs::path path, mode_t mode = FileManager::privateFolderMode)
{
    FileManager::defaultManager().createDirectory(path, mode);
    return path;
}

// The pictures folder the desktop names in user-dirs.dirs, else ~/Pictures.
fs::path userPicturesFolder()
{
    auto configHome = fromEnvironment("XDG_CONFIG_HOME");
    if (configHome.empty())
        configHome = userHome() / ".config";
    if (FILE* file = std::fopen((configHome / "user-dirs.dirs").c_str(), "r")) {
        char buffer[1024];
        std::string found;
        while (std::fgets(buffer, sizeof buffer, file)) {
            std::string line(buffer);
            const std::string key = "XDG_PICTURES_DIR=\"";
            // The key must open the line, so a commented-out entry that begins with '#' is
            // skipped.
            if (line.rfind(key, 0) != 0)
                continue;
            auto end = line.find('"', key.size());
            found = line.substr(key.size(), end - key.size());
            // The file may write paths relative to the home folder: with HOME=/home/user,
            // "$HOME/Images" becomes "/home/user/Images". The 5 is the length of "$HOME". The loop
            // does not stop at a match, so the last entry wins.
            if (found.rfind("$HOME", 0) == 0)
                found = userHome().string() + found.substr(5);
        }
        std::fclose(file);
        if (!found.empty())
            return found;
    }
    return userHome() / "Pictures";
}

} // namespace

fs::path Sandbox::home()
{
    auto explicitHome = fromEnvironment("KASELS_HOME");
    if (!explicitHome.empty())
        return ensured(explicitHome);
    auto dataHome = fromEnvironment("XDG_DATA_HOME");
    if (dataHome.empty())
        dataHome = userHome() / ".local" / "share";
    return ensured(dataHome / "kasels");
}

fs::path Sandbox::documents()
{
    return ensured(home() / "Documents");
}
fs::path Sandbox::library()
{
    return ensured(home() / "Library");
}
fs::path Sandbox::preferences()
{
    return ensured(library() / "Preferences");
}
fs::path Sandbox::caches()
{
    return ensured(library() / "Caches");
}
fs::path Sandbox::temporary()
{
    return ensured(home() / "tmp");
}

fs::path Sandbox::photoLibrary()
{
    auto explicitLibrary = fromEnvironment("KASELS_PHOTO_LIBRARY");
    // The pictures folder is the user's own, shown in the file manager like any other.
    return ensured(explicitLibrary.empty() ? userPicturesFolder() : explicitLibrary, FileManager::sharedFolderMode);
}

} // namespace Foundation
