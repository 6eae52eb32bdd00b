/*
 * Fixes the numbers and texts by which the photo classes and their callers name media kinds,
 * access, request options, result keys and errors. It holds types and constants but no functions
 * or changing state. The constants are inline, so every source file that includes the header
 * shares one definition of each.
 */
#pragma once

// The photo library's enumerations, constants and error codes, with the platform's names and values.
#include "platform/coregraphics/CGGeometry.h"

#include <cstdint>
#include <limits>
#include <string>

namespace Photos {

// What a count reports when it cannot tell (the platform's "not found" value, the largest integer).
inline constexpr std::int64_t NSNotFound = std::numeric_limits<std::int64_t>::max();

enum class PHAssetMediaType : std::int64_t {
    unknown = 0,
    image = 1,
    video = 2,
    audio = 3,
};

// Bits of `PHAsset::mediaSubtypes`.
namespace PHAssetMediaSubtype {
// Flags combine with | and are tested with &: a panorama in HDR is 1 | 2 = 3. This one has no bit
// to test, so compare with == to find a photo without subtypes.
inline constexpr std::uint64_t none = 0;
inline constexpr std::uint64_t photoPanorama = 1u << 0;
inline constexpr std::uint64_t photoHDR = 1u << 1;
inline constexpr std::uint64_t photoScreenshot = 1u << 2;
inline constexpr std::uint64_t photoLive = 1u << 3;
inline constexpr std::uint64_t photoDepthEffect = 1u << 4;
// The video flags start at bit 16, which leaves bits 5 to 15 unused between them and the photo
// flags.
inline constexpr std::uint64_t videoStreamed = 1u << 16;
inline constexpr std::uint64_t videoHighFrameRate = 1u << 17;
inline constexpr std::uint64_t videoTimelapse = 1u << 18;
} // namespace PHAssetMediaSubtype

enum class PHAssetCollectionType : std::int64_t {
    album = 1,
    smartAlbum = 2,
    moment = 3,
};

// The values have gaps (6, then 100, then 200), so they cannot serve as array indexes or be walked
// by counting.
enum class PHAssetCollectionSubtype : std::int64_t {
    albumRegular = 2,
    albumSyncedEvent = 3,
    albumSyncedFaces = 4,
    albumSyncedAlbum = 5,
    albumImported = 6,
    albumMyPhotoStream = 100,
    albumCloudShared = 101,
    smartAlbumGeneric = 200,
    smartAlbumPanoramas = 201,
    smartAlbumVideos = 202,
    smartAlbumFavorites = 203,
    smartAlbumTimelapses = 204,
    smartAlbumAllHidden = 205,
    smartAlbumRecentlyAdded = 206,
    smartAlbumBursts = 207,
    smartAlbumSlomoVideos = 208,
    smartAlbumUserLibrary = 209,
    smartAlbumSelfPortraits = 210,
    smartAlbumScreenshots = 211,
    // The same number as NSNotFound, though of another type; convert neither to a plain integer
    // where the two could meet.
    any = std::numeric_limits<std::int64_t>::max(),
};

// The numbers do not rank the access given: limited (4) is above authorized (3) yet grants less,
// so compare by name. A value-initialized status is notDetermined.
enum class PHAuthorizationStatus : std::int64_t {
    notDetermined = 0,
    restricted = 1,
    denied = 2,
    authorized = 3,
    limited = 4,
};

// There is no enumerator for 0, so a value-initialized level names neither kind of access.
enum class PHAccessLevel : std::int64_t {
    addOnly = 1,
    readWrite = 2,
};

enum class PHAssetEditOperation : std::int64_t {
    deleteAsset = 1,
    content = 2,
    properties = 3,
};

enum class PHImageContentMode : std::int64_t {
    aspectFit = 0,
    aspectFill = 1,
};
// Another name for aspectFit, not a third mode: a switch listing both would have a duplicate case.
inline constexpr PHImageContentMode PHImageContentModeDefault = PHImageContentMode::aspectFit;

enum class PHImageRequestOptionsVersion : std::int64_t {
    current = 0,
    unadjusted = 1,
    original = 2,
};

enum class PHImageRequestOptionsDeliveryMode : std::int64_t {
    opportunistic = 0,
    highQualityFormat = 1,
    fastFormat = 2,
};

enum class PHImageRequestOptionsResizeMode : std::int64_t {
    none = 0,
    fast = 1,
    exact = 2,
};

enum class PHAssetResourceType : std::int64_t {
    photo = 1,
    video = 2,
    audio = 3,
    alternatePhoto = 4,
    fullSizePhoto = 5,
    fullSizeVideo = 6,
    adjustmentData = 7,
    adjustmentBasePhoto = 8,
};

using PHImageRequestID = std::int32_t;
// Zero is reserved to mean no request, so a zero-initialized identifier is invalid and real
// requests must be numbered from something else.
inline constexpr PHImageRequestID PHInvalidImageRequestID = 0;
using PHContentEditingInputRequestID = std::uint64_t;

// Asks for the picture at its full size.
inline constexpr CoreGraphics::CGSize PHImageManagerMaximumSize { -1, -1 };

// Keys of the information dictionary of an image request.
inline constexpr const char* PHImageResultIsInCloudKey = "PHImageResultIsInCloudKey";
// These keys are plain character pointers, and == between two of them compares addresses; compare
// the text instead.
inline constexpr const char* PHImageResultIsDegradedKey = "PHImageResultIsDegradedKey";
inline constexpr const char* PHImageResultRequestIDKey = "PHImageResultRequestIDKey";
inline constexpr const char* PHImageCancelledKey = "PHImageCancelledKey";
inline constexpr const char* PHImageErrorKey = "PHImageErrorKey";
// Keys of the information dictionary of a content-editing input request.
inline constexpr const char* PHContentEditingInputResultIsInCloudKey
    = "PHContentEditingInputResultIsInCloudKey";
inline constexpr const char* PHContentEditingInputCancelledKey = "PHContentEditingInputCancelledKey";
inline constexpr const char* PHContentEditingInputErrorKey = "PHContentEditingInputErrorKey";

// An error code has meaning only together with its domain, as other domains may use the same
// numbers.
inline constexpr const char* PHPhotosErrorDomain = "PHPhotosErrorDomain";

// No enumerator is 0, so a value-initialized code matches none of these errors.
enum class PHPhotosError : int {
    internalError = -1,
    userCancelled = 3072,
    networkAccessRequired = 3164,
    networkError = 3169,
    identifierNotFound = 3201,
    changeNotSupported = 3300,
    operationInterrupted = 3301,
    invalidResource = 3302,
    missingResource = 3303,
    notEnoughSpace = 3305,
    requestNotSupportedForAsset = 3306,
    accessRestricted = 3310,
    accessUserDenied = 3311,
};

} // namespace Photos
