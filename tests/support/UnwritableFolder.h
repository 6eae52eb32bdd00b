#pragma once

// A folder nobody may change while the object lives: its write permission taken away, or, for the
// superuser whom permissions do not stop, the file system's immutable flag set on it. Put back as it
// was when the object goes.
#include <filesystem>
#include <string>

namespace TestSupport {

class UnwritableFolder {
public:
    explicit UnwritableFolder(std::filesystem::path folder);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // False when this process cannot make the folder unwritable (a file system without the flag).
    bool isSet() const { return m_set; }
    // Why the folder could not be made unwritable, for a skipped test.
    static std::string unavailableReason()
    {
        return "this file system cannot make a folder unwritable for the superuser";
    }

private:
    bool setImmutable(bool on);

    std::filesystem::path m_folder;
    std::filesystem::perms m_permissions { std::filesystem::perms::none };
    bool m_asSuperuser { false };
    bool m_set { false };
};

} // namespace TestSupport
