#pragma once

// The desktop's trash, as freedesktop.org lays it out: $XDG_DATA_HOME/Trash (default
// ~/.local/share/Trash) with the file in files/ and a .trashinfo in info/ that says where it came
// from and when, so the desktop can put it back.
#include "platform/foundation/Error.h"

#include <filesystem>
#include <optional>

namespace Photos {

class DesktopTrash {
public:
    // None when there is neither a data folder nor a home folder to hold it: then nothing can be
    // deleted (a shared folder such as /tmp would let other users read and change the photos).
    static std::optional<std::filesystem::path> folder();

    // Moves `file` into the trash (copying it when the trash is on another disk). Returns where it is
    // now; on failure the file stays where it was.
    static std::optional<std::filesystem::path> moveToTrash(
        const std::filesystem::path& file, Foundation::Error& error);
    // Undoes a move to the trash (for a change that failed half way).
    static bool putBack(const std::filesystem::path& trashed, const std::filesystem::path& original);
};

} // namespace Photos
