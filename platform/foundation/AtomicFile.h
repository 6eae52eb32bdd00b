#pragma once

// A file written piece by piece under a temporary name beside its place. It takes the place's name
// only when committed, so a reader sees either what was there before or the whole new file, never a
// part of it; dropped before that, it leaves nothing behind.
#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace Foundation {

class AtomicFile {
public:
    // None, with the reason in `error`, when the temporary file cannot be made.
    static std::unique_ptr<AtomicFile> create(const std::filesystem::path&, Error* error = nullptr);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // After a failure nothing more is written and `commit` fails.
    std::optional<Error> append(std::string_view bytes);
    // The pieces one after the other.
    std::optional<Error> append(std::span<const std::string_view> pieces);
    // Flushed when asked (the file, then its folder once it has its name), closed and renamed into
    // its place. Called once.
    std::optional<Error> commit(FileManager::Durability = FileManager::Durability::flushed);

private:
    AtomicFile(std::filesystem::path, std::filesystem::path temporary, int descriptor);
    // Notes the failure with its reason and drops the temporary file, if still open.
    std::optional<Error> fail(int code);
    void discard();

    std::filesystem::path m_path;
    std::filesystem::path m_temporary;
    int m_descriptor { -1 };
    std::optional<Error> m_failure;
};

} // namespace Foundation
