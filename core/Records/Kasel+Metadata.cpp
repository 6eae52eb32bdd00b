/*
 * Carries metadata between photos and their record in both directions. For reading,
 * `parseMetadata` turns image properties into nine display texts and returns a function that
 * stores those that differ, while `parseLocation` stores an address once the geocoder answers. For
 * writing, `saveMetadataToImages` collects the editing inputs of the whole picture and its tiles
 * on a background queue, then returns to the main queue to rewrite all of them or none.
 * `deleteKasel` removes the photos first and the records only once that has succeeded.
 */
#include "core/Records/Kasel+Metadata.h"

#include "core/Metadata/GPSPosition.h"
#include "core/Metadata/PHAsset+Metadata.h"
#include "core/Photos/AssetImageRequest.h"
#include "core/Records/DefaultDatabase.h"
#include "core/Records/KaselImage.h"
#include "platform/foundation/ByteCountFormatter.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchGroup.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NumberText.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/location/CLGeocoder.h"
#include "platform/location/CNPostalAddressFormatter.h"
#include "platform/photos/PHAssetChangeRequest.h"
#include "platform/photos/PHAssetResource.h"
#include "platform/photos/PHPhotoLibrary.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>

namespace Kasels {

using namespace ImageIO;
using Photos::PHAsset;

namespace {

const std::string notAvailable = Kasel::notAvailable;

bool contains(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

std::string formatNoDecimals(double value)
{
    // Both callers pass numbers that came from single precision, at most 39 digits and a sign, so
    // 64 characters are enough.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// The nine display values, in the order they are compared and applied.
struct PhotoDetails {
    std::string location;
    std::string title;
    std::string body;
    std::string keywords;
    std::string lens;
    std::string exposure;
    std::string focal;
    std::string iso;
    std::string filesize;
};

// The property is a list of ratings, of which the first is shown: a list starting with 100 gives
// "ISO 100". A missing, empty or differently typed entry gives `notAvailable`.
std::string isoText(const PropertyDictionary* exif)
{
    auto* ratings = exif ? exif->find(kCGImagePropertyExifISOSpeedRatings) : nullptr;
    auto* list = ratings ? ratings->array() : nullptr;
    if (!list || list->empty())
        return notAvailable;
    return "ISO " + list->front().description();
}

// Only whole millimetres are shown: 26 and 26.0 both give "26mm", while 26.5 gives `notAvailable`.
// The bound of 9.0e18 keeps the cast inside the range of `long long`, outside which it would be
// undefined.
std::string focalText(const PropertyDictionary* exif)
{
    auto* focal = exif ? exif->find(kCGImagePropertyExifFocalLenIn35mmFilm) : nullptr;
    if (!focal)
        return notAvailable;
    if (auto whole = focal->integerValue())
        return std::to_string(*whole) + "mm";
    // A real that holds a whole number counts as one, as the platform's number bridging has it.
    if (auto real = focal->numberValue();
        real && std::isfinite(*real) && std::trunc(*real) == *real && std::fabs(*real) < 9.0e18)
        return std::to_string(static_cast<long long>(*real)) + "mm";
    return notAvailable;
}

// A number that single precision holds: converting any other one is undefined.
bool isSingle(std::optional<double> number)
{
    // The range test matters apart from the finite one: 1e39 is a finite double but lies beyond
    // the largest float, about 3.4e38.
    return number && std::isfinite(*number) && std::fabs(*number) <= std::numeric_limits<float>::max();
}

// Joins exposure time and aperture: 0.008 s at 1.8 gives "1/125s ƒ/1.8", and 2 s at 2.0 gives "2s
// ƒ/2". The aperture is required; without a usable one the whole text is `notAvailable`, even if
// the time was read.
std::string exposureText(const PropertyDictionary* exif)
{
    if (!exif)
        return notAvailable;
    std::string exposurePart;
    // An exposure of no time or a damaged one hides only itself; the aperture is still shown.
    if (auto* time = exif->find(kCGImagePropertyExifExposureTime); time && isSingle(time->numberValue())) {
        auto seconds = static_cast<float>(*time->numberValue());
        // Times under one second are shown as a fraction, so the reciprocal is what gets printed.
        // A time of 0 makes it infinite, which the next test filters out.
        auto shown = seconds < 1 ? 1.0f / seconds : seconds;
        if (std::isfinite(shown))
            exposurePart = (seconds < 1 ? "1/" : "") + formatNoDecimals(shown);
    }
    auto* fNumber = exif->find(kCGImagePropertyExifFNumber);
    if (!fNumber || !isSingle(fNumber->numberValue()))
        return notAvailable;
    auto aperture = static_cast<float>(*fNumber->numberValue());
    std::string apertureText;
    // A fraction of at most 0.000001 counts as none, so 2.0 is shown as "2". Shortening the
    // single-precision value rather than the double gives "1.8" and not the long tail that 1.8
    // picks up when widened.
    if (aperture - std::floor(aperture) > 0.000001f) {
        apertureText = Foundation::shortestText(aperture);
    } else {
        double whole = std::trunc(static_cast<double>(aperture));
        // Above the range of `long long` the number is printed as a floating-point value instead
        // of being cast.
        apertureText = std::fabs(whole) < 9.0e18 ? std::to_string(static_cast<long long>(whole))
                                                 : formatNoDecimals(whole);
    }
    return exposurePart + "s ƒ/" + apertureText;
}

// Both words must occur in the lens model, in this exact case. A missing lens model counts as not
// front, so `lensText` then says "back".
bool isFrontCamera(const PropertyDictionary* exif)
{
    auto* lensModel = exif ? exif->find(kCGImagePropertyExifLensModel) : nullptr;
    auto* text = lensModel ? lensModel->string() : nullptr;
    return text && contains(*text, "iPhone") && contains(*text, "front");
}

// A model containing "iPhone" gets the camera side added, as in "iPhone X back camera"; any other
// model is shown unchanged.
std::string lensText(const PropertyDictionary* tiff, bool frontCamera)
{
    auto* model = tiff ? tiff->find(kCGImagePropertyTIFFModel) : nullptr;
    auto* text = model ? model->string() : nullptr;
    if (!text)
        return notAvailable;
    if (!contains(*text, "iPhone"))
        return *text;
    return *text + " " + (frontCamera ? "front" : "back") + " camera";
}

// The size is that of the first resource only, and is shown only when the library gives it as a
// 64-bit integer.
std::string fileSizeText(const std::shared_ptr<PHAsset>& asset)
{
    auto resources = Photos::PHAssetResource::assetResourcesForAsset(asset);
    if (resources.empty())
        return notAvailable;
    auto size = resources.front()->valueForKey("fileSize");
    if (auto* bytes = std::get_if<std::int64_t>(&size))
        return Foundation::byteCountText(*bytes);
    return notAvailable;
}

// Builds all nine texts without touching the record. Location, body and keywords stay empty when
// the photo has none, whereas lens, exposure, focal length, ISO and file size fall back to
// `notAvailable`.
PhotoDetails readDetails(const std::shared_ptr<PHAsset>& asset, const PropertyDictionary& properties)
{
    PhotoDetails details;
    if (auto& location = asset->location)
        details.location = Foundation::shortestText(location->coordinate.latitude) + ","
            + Foundation::shortestText(location->coordinate.longitude);
    // The file name is only the starting title; an IPTC object name found below replaces it, so
    // this step has to come first.
    auto fileName = asset->valueForKey("filename");
    if (auto* name = std::get_if<std::string>(&fileName))
        details.title = *name;

    if (auto* iptc = properties.dictionary(kCGImagePropertyIPTCDictionary)) {
        if (auto* objectName = iptc->find(kCGImagePropertyIPTCObjectName); objectName && objectName->string())
            details.title = *objectName->string();
        if (auto* caption = iptc->find(kCGImagePropertyIPTCCaptionAbstract); caption && caption->string())
            details.body = *caption->string();
        if (auto* keywords = iptc->find(kCGImagePropertyIPTCKeywords)) {
            if (auto list = keywords->stringArray())
                details.keywords = joinedKeywords(*list);
        }
    }
    auto* exif = properties.dictionary(kCGImagePropertyExifDictionary);
    details.iso = isoText(exif);
    details.focal = focalText(exif);
    details.exposure = exposureText(exif);
    details.lens = lensText(properties.dictionary(kCGImagePropertyTIFFDictionary), isFrontCamera(exif));
    details.filesize = fileSizeText(asset);
    return details;
}

struct DetailField {
    std::string PhotoDetails::*value;
    std::string (Kasel::*get)() const;
    void (Kasel::*set)(const std::string&);
};

// Each row ties one text to the getter and setter of the same record field. `parseMetadata` both
// compares and stores by walking this table, so a detail without a row would be read but never
// reach the record.
const DetailField detailFields[] = {
    { &PhotoDetails::location, &Kasel::location, &Kasel::setLocation },
    { &PhotoDetails::title, &Kasel::title, &Kasel::setTitle },
    { &PhotoDetails::body, &Kasel::body, &Kasel::setBody },
    { &PhotoDetails::keywords, &Kasel::keywords, &Kasel::setKeywords },
    { &PhotoDetails::lens, &Kasel::lens, &Kasel::setLens },
    { &PhotoDetails::exposure, &Kasel::exposure, &Kasel::setExposure },
    { &PhotoDetails::focal, &Kasel::focal, &Kasel::setFocal },
    { &PhotoDetails::iso, &Kasel::iso, &Kasel::setIso },
    { &PhotoDetails::filesize, &Kasel::filesize, &Kasel::setFilesize },
};

// Formats a placemark as a single line. Missing parts become empty strings, and the formatter
// decides how the rest is laid out.
std::string addressText(const Location::CLPlacemark& placemark)
{
    auto text = [](const std::optional<std::string>& value) { return value.value_or(""); };
    Location::CNMutablePostalAddress address;
    // House number and street are joined with a space only when both exist: "12" and "High Street"
    // give "12 High Street", and either one alone is used without a stray space.
    if (placemark.subThoroughfare && placemark.thoroughfare)
        address.street = *placemark.subThoroughfare + " " + *placemark.thoroughfare;
    else
        address.street = text(placemark.subThoroughfare ? placemark.subThoroughfare : placemark.thoroughfare);
    address.city = text(placemark.locality);
    address.state = text(placemark.administrativeArea);
    address.postalCode = text(placemark.postalCode);
    address.country = text(placemark.country);
    address.isoCountryCode = text(placemark.isoCountryCode);
    address.subLocality = text(placemark.subLocality);
    address.subAdministrativeArea = text(placemark.subAdministrativeArea);

    auto formatted = Location::CNPostalAddressFormatter().string(address);
    std::string line;
    // The formatter separates lines with newlines; "12 High Street\nLeeds" becomes "12 High
    // Street, Leeds".
    for (char character : formatted) {
        if (character == '\n')
            line += ", ";
        else
            line += character;
    }
    return line;
}

// Stores the address whether or not the record is in a database. An invalidated record is left
// alone, and this is tested first because the later steps read from the record.
void storeLocationString(const std::shared_ptr<Kasel>& kasel, const std::string& text)
{
    if (kasel->isInvalidated())
        return;
    // A managed record must be changed in a write of its own database, so the default one is
    // opened only for a record that has none.
    auto database = kasel->isManaged() ? kasel->database() : openDefaultDatabase();
    if (!database) {
        // A record not yet stored needs no database to take the text.
        if (!kasel->isManaged()) {
            Foundation::print(" - location found: " + text);
            kasel->setLocationString(text);
        }
        return;
    }
    database->write([&] {
        Foundation::print(" - location found: " + text);
        kasel->setLocationString(text);
    });
}

} // namespace

// Cuts at every comma and keeps spaces and empty pieces: "a, b," gives "a", " b" and "". The
// result has at least one element, since an empty text gives one empty string.
std::vector<std::string> splitKeywords(std::string_view keywords)
{
    std::vector<std::string> list;
    std::size_t start = 0;
    while (true) {
        auto comma = keywords.find(',', start);
        list.emplace_back(
            keywords.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return list;
        start = comma + 1;
    }
}

// Reverses `splitKeywords` as long as no keyword contains a comma; one that does would come back
// as two.
std::string joinedKeywords(const std::vector<std::string>& keywords)
{
    std::string joined;
    for (std::size_t index = 0; index < keywords.size(); ++index)
        joined += (index ? "," : "") + keywords[index];
    return joined;
}

// Changes nothing itself: the caller gets a function to run when the record may be written. An
// empty function means there is nothing to do, either because the photo was not found or because
// all nine texts already match, so it must be tested before it is called.
std::function<void()> parseMetadata(const std::shared_ptr<Kasel>& kasel, const PropertyDictionary& properties)
{
    Foundation::print("#parseMetadata");
    auto asset = fetchAsset(kasel->localIdentifier());
    if (!asset)
        return {};
    auto details = readDetails(asset, properties);
    bool differs = false;
    for (auto& field : detailFields)
        differs = differs || (*kasel.*field.get)() != details.*field.value;
    if (!differs)
        return {};
    // The function owns copies of the texts and keeps the record alive. It compares again when
    // run, so fields that came to match in the meantime are not written.
    return [kasel, details] {
        for (auto& field : detailFields) {
            if ((*kasel.*field.get)() != details.*field.value)
                (*kasel.*field.set)(details.*field.value);
        }
    };
}

// Returns before the address is known; the answer arrives in the geocoder's callback. A photo that
// is missing or has no location starts no lookup.
void parseLocation(const std::shared_ptr<Kasel>& kasel)
{
    Foundation::print("#parseLocation");
    auto asset = fetchAsset(kasel->localIdentifier());
    if (!asset || !asset->location)
        return;
    auto& coordinate = asset->location->coordinate;
    // A weak pointer lets the record go away while the lookup is under way, in which case the
    // answer is dropped.
    std::weak_ptr<Kasel> weakKasel = kasel;
    // The user may pick another place while the address is looked up; a late answer must not
    // replace the address of the place they chose.
    auto requestedLocation = kasel->location();
    Location::CLGeocoder::create()->reverseGeocodeLocation(
        Location::CLLocation(coordinate.latitude, coordinate.longitude),
        [weakKasel, requestedLocation](const std::vector<Location::CLPlacemark>& placemarks,
            const std::optional<Foundation::Error>& error) {
            if (error) {
                Foundation::print(error->description());
                return;
            }
            auto kasel = weakKasel.lock();
            if (!kasel || placemarks.empty() || kasel->isInvalidated())
                return;
            if (kasel->location() != requestedLocation) {
                Foundation::print(" - location changed while its address was looked up; address not used");
                return;
            }
            // Only the first placemark is used; the test above has made sure there is one.
            storeLocationString(kasel, addressText(placemarks.front()));
        });
}

std::string dimensionsText(const Kasel& kasel)
{
    auto asset = fetchAsset(kasel.localIdentifier());
    if (!asset)
        return notAvailable;
    // Width comes first, in pixels, as in "4032 x 3024".
    return std::to_string(asset->pixelWidth) + " x " + std::to_string(asset->pixelHeight);
}

namespace {

double steadySeconds()
{
    // The steady clock does not jump when the system time is set, so a clock change cannot cut a
    // wait short or stretch it. Only differences between two readings have a meaning.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The editing inputs of a re-edit's photos, filled by request completions on any queue.
struct EditingInputs {
    // Guards `inputs`, `requests` and `closed`. `lastActivity` is atomic instead, because progress
    // reports and the waiting loop use it without the lock.
    std::mutex lock;
    std::map<std::string, std::shared_ptr<Photos::PHContentEditingInput>> inputs;
    std::vector<std::pair<std::shared_ptr<PHAsset>, Photos::PHContentEditingInputRequestID>> requests;
    bool closed { false };
    std::atomic<double> lastActivity { 0 };
};

// Blocks the calling (background) thread until every photo's request has answered, or until the
// library has been silent for `editingInputTimeout` seconds; then cancels what is still running.
// What arrived, by local identifier.
std::map<std::string, std::shared_ptr<Photos::PHContentEditingInput>> collectEditingInputs(
    const std::vector<std::shared_ptr<PHAsset>>& photos)
{
    auto collected = std::make_shared<EditingInputs>();
    collected->lastActivity = steadySeconds();
    auto group = Foundation::DispatchGroup::create();
    auto queue = Foundation::OperationQueue::create();
    for (auto& photo : photos) {
        // Entering before the operation is queued means the wait cannot finish while a photo has
        // yet to be counted. Each handler leaves only after it has stored its input, so a finished
        // wait finds every delivered input in the map.
        group->enter();
        queue->addOperation([photo, collected, group] {
            auto request = requestContentEditingInput(
                photo,
                [photo, collected, group](
                    std::shared_ptr<Photos::PHContentEditingInput> input, Photos::PHInfoDictionary) {
                    {
                        std::lock_guard guard(collected->lock);
                        collected->lastActivity = steadySeconds();
                        // A null input still counts as an answer and leaves the group; the photo
                        // is then simply absent from the map, which the caller notices by the
                        // size. Once closed, late inputs are ignored.
                        if (input && !collected->closed)
                            collected->inputs[photo->localIdentifier] = input;
                    }
                    group->leave();
                },
                [collected](double) { collected->lastActivity = steadySeconds(); });
            // The lock is taken only after the request has been made. Were it held during the
            // call, a handler that answered at once on this thread would block on the same mutex.
            std::lock_guard guard(collected->lock);
            collected->requests.emplace_back(photo, request);
        });
    }
    bool answered = false;
    while (!answered) {
        // The limit applies to silence, not to the total time. With a limit of 60 and the last
        // sign of life 20 seconds ago, this waits 40; if progress arrives meanwhile, the next
        // round computes a fresh remainder, so a slow but moving download is not given up.
        double remaining = editingInputTimeout - (steadySeconds() - collected->lastActivity);
        if (remaining <= 0)
            break;
        answered = group->wait(remaining);
    }
    // Held until the return value has been copied, so a late handler cannot alter the map during
    // the copy.
    std::lock_guard guard(collected->lock);
    collected->closed = true;
    if (!answered) {
        Foundation::print("saveMetadataToImages: the photo library did not hand over every photo in time");
        for (auto& [photo, request] : collected->requests) {
            // Photos whose input has arrived need no cancelling.
            if (!collected->inputs.count(photo->localIdentifier))
                photo->cancelContentEditingInputRequest(request);
        }
    }
    return collected->inputs;
}

std::optional<Photos::PHLocation> photoLocation(const std::optional<Location::CLLocation>& location)
{
    if (!location)
        return std::nullopt;
    Photos::PHLocation result;
    result.coordinate = { location->coordinate.latitude, location->coordinate.longitude };
    result.altitude = location->altitude;
    result.timestamp = location->timestamp;
    return result;
}

// Reads everything it needs from the record before calling `performChanges`; the change block
// works on copies and never touches the record, whatever queue it runs on.
void writeIntoPhotos(const std::shared_ptr<Kasel>& kasel, const std::vector<std::shared_ptr<PHAsset>>& photos,
    std::map<std::string, std::shared_ptr<Photos::PHContentEditingInput>> inputs,
    std::function<void(bool)> completion)
{
    // These three changes are the same for every photo. Keywords are written as a list, so the
    // record's comma-separated text is split first.
    PHAssetMetadataChanges changes {
        PHAssetMetadataChange::create(std::string(kCGImagePropertyIPTCDictionary),
            std::string(kCGImagePropertyIPTCObjectName), PropertyValue(kasel->title())),
        PHAssetMetadataChange::create(std::string(kCGImagePropertyIPTCDictionary),
            std::string(kCGImagePropertyIPTCCaptionAbstract), PropertyValue(kasel->body())),
        PHAssetMetadataChange::create(std::string(kCGImagePropertyIPTCDictionary),
            std::string(kCGImagePropertyIPTCKeywords), PropertyValue(splitKeywords(kasel->keywords()))),
    };
    // With storing switched off the location is treated as absent, which clears it below instead
    // of leaving the old one.
    auto location = photoLocation(kasel->storeLocation() ? kasel->geoLocation() : std::nullopt);
    // The library is the user's pictures folder and other programs read the files: the place goes
    // into each file's GPS data as well as into the library's record, and a photo without a place
    // keeps none in its file either.
    std::optional<Photos::PHLocationCoordinate> place;
    if (location)
        place = location->coordinate;

    // Shared between the change block and the completion handler. It stays 0 if the block gives up
    // early, so a change set that the library reports as successful but that altered nothing is
    // still told apart.
    auto rewritten = std::make_shared<std::atomic<std::size_t>>(0);
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChanges(
        [photos, inputs = std::move(inputs), changes, place, location, rewritten] {
            // All or nothing: a photo that cannot be rendered again withdraws the new versions of
            // the others, so no photo says something the rest of the split does not.
            std::vector<std::shared_ptr<Photos::PHAssetChangeRequest>> requests;
            for (auto& photo : photos) {
                auto input = inputs.find(photo->localIdentifier);
                std::shared_ptr<Photos::PHAssetChangeRequest> request;
                if (input != inputs.end()) {
                    // Copied for each photo because the place changes also depend on the location
                    // that photo's own input carries.
                    auto photoChanges = changes;
                    for (auto& change : GPSPosition::placeChanges(place, input->second->location))
                        photoChanges.push_back(change);
                    request = updateMetadata(photo, input->second, photoChanges);
                }
                if (!request) {
                    Foundation::print("saveMetadataToImages: " + photo->localIdentifier
                        + " could not be rewritten; no photo was changed");
                    // Clearing the output takes back the new version prepared for each earlier
                    // photo. If the third of ten fails, the first two are withdrawn and the count
                    // stays 0.
                    for (auto& made : requests)
                        made->setContentEditingOutput(nullptr);
                    return;
                }
                requests.push_back(request);
            }
            // Locations are set only after every photo has its request, so giving up in the loop
            // leaves no location changed either.
            for (auto& request : requests)
                request->setLocation(location);
            *rewritten = requests.size();
        },
        [completion, rewritten, expected = photos.size()](bool success, std::optional<Foundation::Error>) {
            // The count is compared before the hop to the main queue. For a whole picture with
            // nine tiles, success needs the library's consent and a count of 10.
            Foundation::DispatchQueue::main().async(
                [completion, success, everyPhoto = *rewritten == expected] {
                    Foundation::print("   saved!");
                    if (completion)
                        completion(success && everyPhoto);
                });
        });
}

} // namespace

// Every photo of the split must exist before anything starts. If one is missing, `completion` gets
// false at once, on the calling thread; all later outcomes are reported on the main queue.
void saveMetadataToImages(const std::shared_ptr<Kasel>& kasel, std::function<void(bool)> completion)
{
    std::vector<std::shared_ptr<PHAsset>> photos;
    auto wholePicture = fetchAsset(kasel->localIdentifier());
    if (!wholePicture) {
        if (completion)
            completion(false);
        return;
    }
    photos.push_back(wholePicture);
    auto tiles = images(kasel->uuid()).sorted("index", false);
    for (std::size_t index = 0; index < tiles.count(); ++index) {
        auto tile = fetchAsset(tiles[index]->localIdentifier());
        if (!tile) {
            if (completion)
                completion(false);
            return;
        }
        photos.push_back(tile);
    }
    // Collecting blocks its thread until the library answers or goes silent, so it must not run on
    // the main queue. The lambda is mutable so that the record can be moved onwards rather than
    // copied.
    Foundation::DispatchQueue::global(Foundation::QualityOfService::background)
        .async([kasel, photos, completion]() mutable {
            auto inputs = collectEditingInputs(photos);
            // The record is handed on, not copied: it is let go of on the main queue, where it lives.
            if (inputs.size() < photos.size()) {
                // Rewriting only the photos that came would leave the split saying two things.
                Foundation::print("saveMetadataToImages: not every photo could be had; no photo was changed");
                Foundation::DispatchQueue::main().async([kasel = std::move(kasel), completion] {
                    if (completion)
                        completion(false);
                });
                return;
            }
            // Back on the main queue the record may be read again, which `writeIntoPhotos` does
            // first.
            Foundation::DispatchQueue::main().async(
                [kasel = std::move(kasel), photos, inputs = std::move(inputs), completion]() mutable {
                    writeIntoPhotos(kasel, photos, std::move(inputs), completion);
                });
        });
}

namespace {

// The split's tile records and the record, in one write; the failure, if any.
std::optional<Foundation::Error> deleteRecords(const std::shared_ptr<Kasel>& kasel)
{
    // A managed record is deleted through the database it belongs to.
    auto database = kasel->isManaged() ? kasel->database() : openDefaultDatabase();
    if (!database)
        return Foundation::Error { "Kasels", 1, "the database cannot be opened" };
    // The tiles are looked up by the record's uuid, so they are deleted while the record can still
    // supply it.
    return database->write([&] {
        database->deleteObjects(images(kasel->uuid()).sorted("index", false));
        database->deleteObject(kasel);
    });
}

} // namespace

// Photos already gone are skipped rather than treated as an error, which is what allows a second
// attempt after a partial failure. The record's identifiers are read here, before the library
// starts its work.
void deleteKasel(const std::shared_ptr<Kasel>& kasel,
    std::function<void(bool success, std::optional<Foundation::Error> error)> completion)
{
    std::vector<std::shared_ptr<PHAsset>> photos;
    if (auto wholePicture = fetchAsset(kasel->localIdentifier()))
        photos.push_back(wholePicture);
    auto tiles = images(kasel->uuid()).sorted("index", false);
    for (std::size_t index = 0; index < tiles.count(); ++index) {
        if (auto tile = fetchAsset(tiles[index]->localIdentifier()))
            photos.push_back(tile);
    }
    Photos::PHPhotoLibrary::sharedPhotoLibrary()->performChanges(
        [photos] { Photos::PHAssetChangeRequest::deleteAssets(photos); },
        [kasel, completion](bool success, std::optional<Foundation::Error> error) mutable {
            // The record is moved along to the main queue, where it is checked and deleted. If the
            // library did not delete the photos, the records stay and the library's error is
            // passed on. A record invalidated in the meantime needs no deletion, and success
            // stands.
            Foundation::DispatchQueue::main().async(
                [kasel = std::move(kasel), completion, success, error]() mutable {
                    // With the photos gone but the records kept, the split is not deleted: the caller
                    // hears failure, and a retry finds no photos and removes the records.
                    if (success && !kasel->isInvalidated()) {
                        if (auto failure = deleteRecords(kasel)) {
                            Foundation::print(
                                "deleteKasel: the records could not be deleted: " + failure->description());
                            // Replaces the library's success, so the caller sees one result for
                            // photos and records together.
                            success = false;
                            error = failure;
                        }
                    }
                    if (completion)
                        completion(success, error);
                });
        });
}

} // namespace Kasels
