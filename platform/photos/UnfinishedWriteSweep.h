#pragma once

// Clears what a change block cut short by a crash left in the library's folders: its hidden
// temporary files (".kasels-*.tmp"), and a new photo's name that was placed but never recorded in
// the index. Such a name is always a second link of its temporary file, so it is found by the
// temporary file's inode and removed only when the index does not know it.
#include "platform/photos/LibraryRecords.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Photos {

class UnfinishedWriteSweep {
public:
    // `folders` are relative to the library folder ("" for the folder itself); the snapshot is the
    // index as loaded. Returns how many files were removed. On the library's opening thread, before
    // the folder is first read, so the scan never takes a placed name for a photo of the user's.
    static int sweep(const std::filesystem::path& library, const std::vector<std::string>& folders,
        const LibrarySnapshot& known);

    static bool isTemporaryName(const std::string& name);
    // A new name for a temporary file of a change.
    static std::string temporaryName();
};

} // namespace Photos
