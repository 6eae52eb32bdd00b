/*
 * Turns exported slides into JPEG files that carry the source picture's metadata plus the record's
 * texts, place and a marker comment. startEncoding hands each slide's upright pixels to a
 * destination, saveImagesWithMetadata then sets the properties on the calling thread, and queued
 * operations finalize the files. Their results gather in one locked list, which a last operation
 * on the main queue passes to the completion. Apart from that path, fetchAssetData loads an
 * asset's image data into ImageFileCache under a watchdog, and copyMetadata treats one finished
 * JPEG synchronously.
 */
#include "core/Metadata/ExportImageWriter.h"

#include "core/Metadata/GPSPosition.h"
#include "core/Metadata/ImageFileCache.h"
#include "core/Records/Kasel+Metadata.h"
#include "platform/foundation/BlockOperation.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UUID.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/photos/PHImageManager.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace Kasels {

using namespace ImageIO;

namespace {

// One data fetch: answered at most once, by the library or by the watchdog.
struct DataFetch {
    // Claimed with exchange, so the first of the result handler and the watchdog wins and the
    // other does nothing.
    std::atomic<bool> reported { false };
    std::atomic<double> lastActivity { 0 };
    std::atomic<Photos::PHImageRequestID> requestID { Photos::PHInvalidImageRequestID };
    std::string identifier;
};

// Posts itself again until the fetch is answered or has been silent for the whole timeout.
// Progress reports move `lastActivity`, so a slow download that keeps reporting is not cut off.
void watchDataFetch(const std::shared_ptr<DataFetch>& fetch, const std::function<void(bool)>& completion)
{
    double timeout = ExportImageWriter::fetchTimeout;
    double silent = Foundation::RunLoop::main().now() - fetch->lastActivity;
    if (silent < timeout) {
        // Waits only for the time left: with a timeout of 30 seconds and the last activity 12
        // seconds ago, it looks again in 18.
        Foundation::DispatchQueue::main().asyncAfter(timeout - silent, [fetch, completion] {
            if (!fetch->reported)
                watchDataFetch(fetch, completion);
        });
        return;
    }
    if (fetch->reported.exchange(true))
        return;
    // The fetch is already claimed at this point, so an answer caused by the cancellation is
    // ignored by the handler.
    Photos::PHImageManager::defaultManager().cancelImageRequest(fetch->requestID);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", timeout);
    Foundation::print(
        "fetchAssetData: no image data for " + fetch->identifier + " after " + seconds + " seconds");
    if (completion)
        completion(false);
}

} // namespace

void ExportImageWriter::fetchAssetData(
    const std::shared_ptr<Photos::PHAsset>& asset, std::function<void(bool)> completion)
{
    Foundation::print("#fetchAssetData");
    auto fetch = std::make_shared<DataFetch>();
    fetch->identifier = asset->localIdentifier;
    fetch->lastActivity = Foundation::RunLoop::main().now();

    Photos::PHImageRequestOptions options;
    options.version = Photos::PHImageRequestOptionsVersion::current;
    options.isNetworkAccessAllowed = true;
    options.progressHandler = [fetch](double progress, const std::optional<Foundation::Error>&, bool*,
                                  const Photos::PHInfoDictionary&) {
        fetch->lastActivity = Foundation::RunLoop::main().now();
        Foundation::print("...." + Foundation::shortestText(progress));
    };
    fetch->requestID = Photos::PHImageManager::defaultManager().requestImageDataForAsset(asset, options,
        [fetch, asset, completion](std::optional<Foundation::Data> data, std::string, int,
            std::optional<Photos::PHInfoDictionary> info) {
            // A degraded picture counts as activity and not as the answer: `reported` stays false
            // and the fetch waits for a later call.
            if (info && info->boolValue(Photos::PHImageResultIsDegradedKey).value_or(false)) {
                fetch->lastActivity = Foundation::RunLoop::main().now();
                Foundation::print("Degraded = keep trying!");
                return;
            }
            // Data that comes after the watchdog gave up stops here and is not cached.
            if (fetch->reported.exchange(true))
                return;
            if (!data) {
                if (completion)
                    completion(false);
                return;
            }
            auto bytes = std::make_shared<const Foundation::Data>(std::move(*data));
            // Success is reported from the cache's callback and not as soon as the bytes arrive.
            ImageFileCache::saveCachedImage(*asset, bytes, [completion] {
                if (completion)
                    completion(true);
            });
        });
    // Posted after the request is made, so `requestID` is already stored when the watchdog needs
    // it to cancel.
    Foundation::DispatchQueue::main().async([fetch, completion] {
        if (!fetch->reported)
            watchDataFetch(fetch, completion);
    });
}

void ExportImageWriter::saveImagesWithMetadata(Foundation::Data sourceData,
    std::vector<std::shared_ptr<UIKit::UIImage>> images, const std::shared_ptr<Kasel>& kasel,
    ProgressCallback progress, CompletionCallback completion)
{
    // Without a folder the files are encoded in memory. One new UUID goes into the marker comments
    // of the whole set.
    saveImagesWithMetadata(std::make_shared<const Foundation::Data>(std::move(sourceData)),
        startEncoding(images, std::nullopt), kasel, Foundation::UUID().uuidString(), std::move(progress),
        std::move(completion));
}

// Starts one encoding for each image, in order. A null image still takes a slot, with a null
// destination, so that an index remains the slide's position; with a folder, position 2 goes to
// "2.jpg".
ExportImageWriter::Encodings ExportImageWriter::startEncoding(
    const std::vector<std::shared_ptr<UIKit::UIImage>>& images, std::optional<std::filesystem::path> folder)
{
    if (folder)
        Foundation::FileManager::defaultManager().createDirectory(*folder);
    Encodings encodings;
    for (std::size_t position = 0; position < images.size(); ++position) {
        std::optional<std::filesystem::path> file;
        if (folder)
            file = *folder / (std::to_string(position) + ".jpg");
        encodings.push_back({ images[position] ? startWriting(images[position], file) : nullptr, file });
    }
    return encodings;
}

// Finishes encodings that startEncoding began, and returns before the files are done. A file that
// fails is left out and does not stop the others, so the completion can get fewer entries than
// there were encodings, or none.
void ExportImageWriter::saveImagesWithMetadata(std::shared_ptr<const Foundation::Data> sourceData,
    Encodings encodings, const std::shared_ptr<Kasel>& kasel, std::string uuid, ProgressCallback progress,
    CompletionCallback completion)
{
    struct Results {
        // Guards `entries`, as several operations may append at the same time.
        std::mutex lock;
        std::vector<ExportImageEntry> entries;
    };
    auto results = std::make_shared<Results>();
    auto queue = Foundation::OperationQueue::create();
    queue->setMaxConcurrentOperationCount(4);

    int count = static_cast<int>(encodings.size());
    auto dates = creationDates(count);
    // The record is read once, here, so the operations never touch it. A null record gives empty
    // texts.
    auto texts = kasel ? recordTexts(*kasel) : RecordTexts {};
    // The source is read once; every file copies its properties from the same reading.
    auto sourceProperties = CGImageSource::createWithData(std::move(sourceData))->copyPropertiesAtIndex(0);

    auto finalOperation = Foundation::BlockOperation::create([results, uuid, completion] {
        std::vector<ExportImageEntry> entries;
        {
            std::lock_guard guard(results->lock);
            // The entries stand in the order in which the files finished, so a reader must go by
            // the position each one carries and not by its index.
            entries = std::move(results->entries);
        }
        if (completion)
            completion(std::move(entries), uuid);
    });

    for (int position = 0; position < count; ++position) {
        auto [destination, file] = std::move(encodings[static_cast<std::size_t>(position)]);
        // A source without properties gives no file: its encodings are dropped unfinished.
        if (destination && sourceProperties)
            destination->setImageProperties(changedProperties(*sourceProperties, texts, markerComment(position, uuid)));
        else
            destination.reset();
        // The operations, four at a time, each wait for one file.
        auto operation = Foundation::BlockOperation::create(
            [destination, date = dates[static_cast<std::size_t>(position)], position, file, results]() mutable {
                Foundation::Error failure;
                if (!destination || !destination->finalize(&failure)) {
                    if (destination)
                        Foundation::print("saveImagesWithMetadata: " + failure.localizedDescription);
                    return;
                }
                ExportImageEntry entry { destination->takeData(), date, position, file };
                // Lets go of the encoder now; the block would otherwise hold it for as long as the
                // operation exists.
                destination.reset();
                std::lock_guard guard(results->lock);
                results->entries.push_back(std::move(entry));
            });
        operation->completionBlock = [progress, count] {
            // The first argument is 1 each time, a step and not a running total. Failed files are
            // reported too.
            if (progress)
                progress(1, count);
        };
        finalOperation->addDependency(operation);
        queue->addOperation(operation);
    }
    // Queued after all dependencies have been added, so it cannot run early. With no encodings it
    // has none, and the completion gets an empty list.
    Foundation::OperationQueue::main()->addOperation(finalOperation);
}

// `image` must not be null. The pixels are made upright because changedProperties writes
// orientation 1. The properties are not known yet: setImageProperties supplies them before the
// file is finalized.
std::shared_ptr<CGImageDestination> ExportImageWriter::startWriting(
    const std::shared_ptr<UIKit::UIImage>& image, const std::optional<std::filesystem::path>& file)
{
    Foundation::print("#copyMetadata");
    auto bitmap = image->uprightImage();
    auto destination = file ? CGImageDestination::createWithURL(*file, kUTTypeJPEG, 1)
                            : CGImageDestination::createWithData(kUTTypeJPEG, 1);
    if (!bitmap || !destination)
        return nullptr;
    destination->addImageBeforeProperties(std::move(bitmap));
    return destination;
}

// Gives a finished JPEG the properties of `sourceData`. Its pixels must already be upright, as the
// orientation is set to 1. Returns nothing when the source has no properties, the JPEG holds no
// picture, or writing fails.
std::optional<ExportImageEntry> ExportImageWriter::copyMetadata(const Foundation::Data& sourceData,
    Foundation::Data jpegData, const Kasel& kasel, const std::optional<std::string>& comment,
    const Foundation::Date& creationDate)
{
    Foundation::print("#copyMetadata");
    auto source = CGImageSource::createWithData(std::make_shared<const Foundation::Data>(sourceData));
    auto sourceProperties = source->copyPropertiesAtIndex(0);
    if (!sourceProperties)
        return std::nullopt;
    auto properties = changedProperties(std::move(*sourceProperties), recordTexts(kasel), comment);
    auto destination = CGImageDestination::createWithData(kUTTypeJPEG, 1);
    auto image = CGImageSource::createWithData(std::move(jpegData));
    if (!destination || image->getCount() == 0)
        return std::nullopt;
    destination->addImageFromSource(std::move(image), 0, std::move(properties));
    if (!destination->finalize())
        return std::nullopt;
    return ExportImageEntry { destination->takeData(), creationDate };
}

// Takes the dictionary by value, so the caller's source properties stay unchanged for the next
// file.
PropertyDictionary ExportImageWriter::changedProperties(
    PropertyDictionary properties, const RecordTexts& texts, const std::optional<std::string>& comment)
{
    // What the user typed goes into every file, also one whose source had no IPTC data (the writer
    // marks the group as UTF-8 and mirrors it into XMP), exactly as a re-edit writes it.
    if (!properties.dictionary(kCGImagePropertyIPTCDictionary))
        properties.set(kCGImagePropertyIPTCDictionary, PropertyDictionary());
    // Cannot be null, as a missing group has just been added.
    auto* iptc = properties.dictionary(kCGImagePropertyIPTCDictionary);
    iptc->set(kCGImagePropertyIPTCObjectName, texts.title);
    iptc->set(kCGImagePropertyIPTCCaptionAbstract, texts.body);
    iptc->set(kCGImagePropertyIPTCKeywords, splitKeywords(texts.keywords));
    // The comment goes only into an Exif group the source already had; none is made for it.
    if (auto* exif = properties.dictionary(kCGImagePropertyExifDictionary); exif && comment)
        exif->set(kCGImagePropertyExifUserComment, *comment);
    if (auto* tiff = properties.dictionary(kCGImagePropertyTIFFDictionary))
        tiff->set(kCGImagePropertyTIFFOrientation, 1);
    // Both orientation entries must agree with the upright pixels. A source tagged 6 would
    // otherwise have its slides turned once more by a viewer.
    properties.set(kCGImagePropertyOrientation, 1);
    // The files say where the record says, from the first save: the picked place, or none at all
    // when the switch is off.
    GPSPosition::applyPlace(properties, texts.place);
    return properties;
}

// Gives dates that rise with the position, `count` seconds apart, and end at now: for 3 files they
// are now - 6, now - 3 and now. Sorting by date thus keeps the slide order.
std::vector<Foundation::Date> ExportImageWriter::creationDates(int count)
{
    auto now = Foundation::Date::now();
    std::vector<Foundation::Date> dates;
    for (int step = 0; step < count; ++step)
        dates.push_back(now.addingTimeInterval(-static_cast<double>(step) * count));
    std::reverse(dates.begin(), dates.end());
    return dates;
}

std::string ExportImageWriter::markerComment(int position, const std::string& uuid)
{
    // Position 0 gives "Kasel:cropped:" and the uuid, position 2 gives "Kasel:2:" and the uuid.
    return "Kasel:" + (position == 0 ? std::string("cropped:") : std::to_string(position) + ":") + uuid;
}

ExportImageWriter::RecordTexts ExportImageWriter::recordTexts(const Kasel& kasel)
{
    std::optional<Photos::PHLocationCoordinate> place;
    // `place` stays empty both when storing the location is off and when it is on but the record
    // has no location.
    if (auto location = kasel.storeLocation() ? kasel.geoLocation() : std::nullopt)
        place = Photos::PHLocationCoordinate { location->coordinate.latitude, location->coordinate.longitude };
    return RecordTexts { kasel.title(), kasel.body(), kasel.keywords(), place };
}

} // namespace Kasels
