#pragma once

// File operations on the sandbox and the photo library. Failures come back as errors, never exceptions.
#include "platform/foundation/Data.h"
#include "platform/foundation/Error.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace Foundation {

class FileManager {
public:
    static FileManager& defaultManager();

    std::filesystem::path documentsDirectory() const;
    std::filesystem::path cachesDirectory() const;
    std::filesystem::path temporaryDirectory() const;

    bool fileExists(const std::filesystem::path&) const;
    std::optional<Error> removeItem(const std::filesystem::path&) const;
    // Makes the folder and every missing one above it with `mode` (less only what the umask takes
    // away), so a permissive umask never opens private data to others. Folders already there keep
    // their mode.
    std::optional<Error> createDirectory(const std::filesystem::path&, mode_t mode = privateFolderMode) const;
    static constexpr mode_t privateFolderMode = 0700;
    static constexpr mode_t sharedFolderMode = 0755;
    std::vector<std::filesystem::path> contentsOfDirectory(const std::filesystem::path&) const;

    std::optional<Data> contents(const std::filesystem::path&) const;
    // Whether a write waits until its bytes are on the disk. A file that can be made again (a cache
    // entry) may skip the wait: after a crash it is only missing or cut short.
    enum class Durability { flushed, unflushed };

    // Writes to a temporary file beside the target and renames it over the target, so a reader
    // sees either the old contents or the new, never a half-written file.
    std::optional<Error> writeAtomically(
        const std::filesystem::path&, const Data&, Durability = Durability::flushed) const;
    std::optional<Error> writeAtomically(
        const std::filesystem::path&, std::string_view, Durability = Durability::flushed) const;

    // Writes every byte to an open file, going on after interruptions: 0, or the failed write's
    // errno (ENOSPC when the system took nothing more).
    static int writeFully(int descriptor, std::string_view bytes);
    // The pieces one after the other, in as few calls to the system as it allows.
    static int writeFully(int descriptor, std::span<const std::string_view> pieces);
    // "<what> "<file name>": <the system's reason>".
    static Error fileError(const std::filesystem::path&, int code, const std::string& what);
};

} // namespace Foundation
