#pragma once

// Turns the images of one split (the whole picture, then the tiles in row order) into the JPEG
// files saved into the photo library: each carries the source photo's image properties, the split
// record's title, description and keywords, and a marker comment naming the split and the image's
// place in it; each gets a creation date that keeps the list's order. Also fetches the source
// photo's current data into the image file cache, where the properties are copied from.
#include "core/Records/Kasel.h"
#include "platform/foundation/Data.h"
#include "platform/foundation/Date.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/PropertyValue.h"
#include "platform/photos/PHAsset.h"
#include "platform/uikit/UIImage.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

// One written file and the creation date that gives its place in the split; `position` is its place
// in the list given to the writer (0 for the whole picture), which stays right when others fail. The
// file is in `data`, or at `file` when the writer wrote it out.
struct ExportImageEntry {
    Foundation::Data data;
    Foundation::Date creationDate;
    int position { 0 };
    std::optional<std::filesystem::path> file {};
};

class ExportImageWriter {
public:
    using ProgressCallback = std::function<void(int done, int total)>;
    using CompletionCallback = std::function<void(std::vector<ExportImageEntry> entries, std::string uuid)>;

    // Fetches the photo's current image data (with its edits, downloaded when kept in the cloud) into
    // the image file cache. True, on the main queue, once the bytes are on disk; false when the
    // library delivered no data or stayed silent for `fetchTimeout` seconds.
    static void fetchAssetData(
        const std::shared_ptr<Photos::PHAsset>& asset, std::function<void(bool)> completion);

    // Writes every image, at most four at a time. `progress` is called with (1, N) after each image,
    // written or not, on the thread that finished it; `completion` runs on the main queue with the
    // written entries in the order they finished and the batch UUID.
    static void saveImagesWithMetadata(Foundation::Data sourceData,
        std::vector<std::shared_ptr<UIKit::UIImage>> images, const std::shared_ptr<Kasel>& kasel,
        ProgressCallback progress, CompletionCallback completion);

    // One image's encoding, started before the source's data is at hand: its destination (null for
    // an image without a bitmap) and the file it writes, when it writes one.
    struct Encoding {
        std::shared_ptr<ImageIO::CGImageDestination> destination;
        std::optional<std::filesystem::path> file;
    };
    // One per image, in the list's order.
    using Encodings = std::vector<Encoding>;
    // Starts encoding every image at once, in strips on every core, following pictures still being
    // decoded: each into the file "<position>.jpg" of `folder` while it is encoded (so no file
    // waits in memory), else into memory. The files' heads wait for `saveImagesWithMetadata`.
    static Encodings startEncoding(
        const std::vector<std::shared_ptr<UIKit::UIImage>>& images, std::optional<std::filesystem::path> folder);
    // The same as above for encodings already started and a batch whose UUID is already made, over
    // bytes shared with a reader that still needs them, so they are never copied. An entry written
    // into a folder names its file.
    static void saveImagesWithMetadata(std::shared_ptr<const Foundation::Data> sourceData, Encodings encodings,
        const std::shared_ptr<Kasel>& kasel, std::string uuid, ProgressCallback progress,
        CompletionCallback completion);

    // One image's JPEG bytes rewritten with the source photo's properties as changed for the split;
    // none when the source or the image cannot be read or the file cannot be made.
    static std::optional<ExportImageEntry> copyMetadata(const Foundation::Data& sourceData,
        Foundation::Data jpegData, const Kasel& kasel, const std::optional<std::string>& comment,
        const Foundation::Date& creationDate);

    // `count` dates, `count` seconds apart, oldest first, the last one now.
    static std::vector<Foundation::Date> creationDates(int count);
    // "Kasel:cropped:<uuid>" for the whole picture (position 0), "Kasel:<position>:<uuid>" for a tile.
    static std::string markerComment(int position, const std::string& uuid);

    // Seconds without any answer or progress from the photo library before a data fetch gives up.
    static inline std::atomic<double> fetchTimeout { 60 };

private:
    // What of the record goes into every file, read once on the caller's thread.
    struct RecordTexts {
        std::string title;
        std::string body;
        std::string keywords;
        // The record's place when storing it is on; none takes the file's place away.
        std::optional<Photos::PHLocationCoordinate> place;
    };
    static RecordTexts recordTexts(const Kasel&);
    // The source's properties as every file of the split carries them.
    static ImageIO::PropertyDictionary changedProperties(ImageIO::PropertyDictionary sourceProperties,
        const RecordTexts& texts, const std::optional<std::string>& comment);
    // A destination already encoding one image (at quality 1.0), into `file` when there is one,
    // waiting for its properties; null when the image has no bitmap.
    static std::shared_ptr<ImageIO::CGImageDestination> startWriting(
        const std::shared_ptr<UIKit::UIImage>& image, const std::optional<std::filesystem::path>& file);
};

} // namespace Kasels
