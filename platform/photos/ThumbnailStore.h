#pragma once

// Small copies of photos kept on disk beside the library's index, so that a grid of thumbnails
// fills from files of some tens of kilobytes instead of decoding whole camera files: a 12-megapixel
// JPEG costs tens of milliseconds of entropy decoding even at the smallest reduced scale, its copy
// about one. A copy is the photo upright with its shorter side `copyShortSide` pixels long. The
// first picture of a photo asked for at a size the copy covers is the copy's picture itself, made
// from the file; it is written in the background after it is handed out, and until then it answers
// further requests for the photo from memory. A copy records the size, time and inode of the file
// it was made from, and is passed over once the file has changed. A copy that cannot be read is
// passed over too, and made again. Every operation may be called from any thread.
#include "platform/coregraphics/CGImage.h"
#include "platform/foundation/Error.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/photos/LibraryRecords.h"

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Photos {

class ThumbnailStore {
public:
    // Covers a grid cell 150 points high on a 2x screen with a little to spare.
    static constexpr std::size_t copyShortSide = 320;

    explicit ThumbnailStore(std::filesystem::path folder);
    // The shared library's copies, in a folder beside its index.
    static const ThumbnailStore& shared();

    // Whether a copy serves a picture of an upright `width` x `height` photo whose longer side is
    // `longSide`: the photo is large enough to be worth a copy and the copy covers the picture.
    static bool covers(std::int64_t width, std::int64_t height, std::size_t longSide);

    // The photo's picture for a request the copy covers: the copy's picture while it waits to be
    // written, else the written copy decoded at the smallest reduced scale that covers `longSide`;
    // null when there is no copy, it cannot be read or it was made from another version of the file
    // than `stamp`.
    std::shared_ptr<CoreGraphics::CGImage> picture(
        const std::string& identifier, const FileStamp& stamp, std::size_t longSide) const;
    // The copy's picture of the photo in `source`: decoded at the smallest reduced scale that covers
    // it, made smaller to the copy's size and turned upright. Null with an error when the file
    // cannot be decoded.
    static std::shared_ptr<CoreGraphics::CGImage> makeCopyPicture(
        const ImageIO::CGImageSource& source, Foundation::Error* error);
    // Keeps `copyPicture` (from makeCopyPicture) as the photo's copy, made from the file as `stamp`
    // found it: it answers `picture` at once, and is written at background priority, behind the
    // pictures still to be shown. A copy that cannot be written is only not kept.
    void keepCopy(const std::string& identifier, const FileStamp& stamp,
        std::shared_ptr<CoreGraphics::CGImage> copyPicture) const;

    // Held while a photo's copy is looked for and its picture made, so that a photo several cells
    // ask for at once is decoded once: the others wait, then find the picture. A worker of the
    // shared pool that waits here lets the pool run other work meanwhile.
    std::unique_lock<std::mutex> lockPhoto(const std::string& identifier) const;
    // Where the photo's copy is kept, whether it is made yet or not.
    std::filesystem::path entryFile(const std::string& identifier) const;

private:
    struct Unwritten {
        FileStamp stamp;
        std::shared_ptr<CoreGraphics::CGImage> picture;
    };
    void write(const std::string& identifier, const Unwritten&) const;

    std::filesystem::path m_folder;
    mutable std::mutex m_unwrittenMutex;
    mutable std::unordered_map<std::string, Unwritten> m_unwritten;
    // By the identifier's hash: two photos share a lock rarely enough that the wait costs little.
    mutable std::array<std::mutex, 1024> m_photoLocks;
};

} // namespace Photos
