#pragma once

// Where the application keeps its files: the sandbox (KASELS_HOME) and the photo library
// (KASELS_PHOTO_LIBRARY). Folders are created on first use.
#include <filesystem>

namespace Foundation {

class Sandbox {
public:
    static std::filesystem::path home();
    static std::filesystem::path documents();
    static std::filesystem::path library();
    static std::filesystem::path preferences();
    static std::filesystem::path caches();
    static std::filesystem::path temporary();
    static std::filesystem::path photoLibrary();
};

} // namespace Foundation
