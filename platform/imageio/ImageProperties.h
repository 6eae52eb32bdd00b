/*
 * Gives the fixed texts for the keys of a property dictionary, for a few of their values and for
 * file types, so that code reading or writing properties shares one spelling. The keys form two
 * levels: a top-level key names a value directly, while a key in braces names a group whose own
 * keys are listed under that group's heading. Nothing here maps a key to a tag in the file or
 * states its value's type. Each constant is a compile-time view of a literal, and `inline` lets
 * any number of sources include it without clashing definitions.
 */
#pragma once

// The platform's names of image properties, property groups, type identifiers and options.
#include <string_view>

namespace ImageIO {

// Type identifiers.
inline constexpr std::string_view kUTTypeJPEG = "public.jpeg";
inline constexpr std::string_view kUTTypePNG = "public.png";
inline constexpr std::string_view kUTTypeHEIC = "public.heic";

// Top level.
inline constexpr std::string_view kCGImagePropertyPixelWidth = "PixelWidth";
inline constexpr std::string_view kCGImagePropertyPixelHeight = "PixelHeight";
inline constexpr std::string_view kCGImagePropertyDepth = "Depth";
// Has the same text as the {TIFF} key further down, so only the dictionary a value sits in tells
// the two apart. Code that moves entries between levels must keep track of the level.
inline constexpr std::string_view kCGImagePropertyOrientation = "Orientation";
// States dots per inch outright, unlike the {TIFF} resolutions, which mean nothing without their
// unit.
inline constexpr std::string_view kCGImagePropertyDPIWidth = "DPIWidth";
inline constexpr std::string_view kCGImagePropertyDPIHeight = "DPIHeight";
inline constexpr std::string_view kCGImagePropertyHasAlpha = "HasAlpha";
inline constexpr std::string_view kCGImagePropertyColorModel = "ColorModel";
// This and the next two are values stored under ColorModel, not keys.
inline constexpr std::string_view kCGImagePropertyColorModelRGB = "RGB";
inline constexpr std::string_view kCGImagePropertyColorModelGray = "Gray";
inline constexpr std::string_view kCGImagePropertyColorModelCMYK = "CMYK";

// Groups.
inline constexpr std::string_view kCGImagePropertyExifDictionary = "{Exif}";
// The braces are part of the text, so a lookup for "TIFF" without them finds nothing.
inline constexpr std::string_view kCGImagePropertyTIFFDictionary = "{TIFF}";
inline constexpr std::string_view kCGImagePropertyIPTCDictionary = "{IPTC}";
inline constexpr std::string_view kCGImagePropertyGPSDictionary = "{GPS}";

// {TIFF}
inline constexpr std::string_view kCGImagePropertyTIFFMake = "Make";
inline constexpr std::string_view kCGImagePropertyTIFFModel = "Model";
inline constexpr std::string_view kCGImagePropertyTIFFOrientation = "Orientation";
inline constexpr std::string_view kCGImagePropertyTIFFXResolution = "XResolution";
inline constexpr std::string_view kCGImagePropertyTIFFYResolution = "YResolution";
// Gives the unit of both resolutions: 2 stands for inches and 3 for centimetres. An XResolution of
// 118 with unit 3 is therefore about 300 dots per inch (118 x 2.54), so changing the unit alone
// changes the meaning of the other two.
inline constexpr std::string_view kCGImagePropertyTIFFResolutionUnit = "ResolutionUnit";
inline constexpr std::string_view kCGImagePropertyTIFFSoftware = "Software";
// The time the file was last changed; the time the picture was taken is DateTimeOriginal in
// {Exif}.
inline constexpr std::string_view kCGImagePropertyTIFFDateTime = "DateTime";
inline constexpr std::string_view kCGImagePropertyTIFFArtist = "Artist";
inline constexpr std::string_view kCGImagePropertyTIFFCopyright = "Copyright";
inline constexpr std::string_view kCGImagePropertyTIFFImageDescription = "ImageDescription";
inline constexpr std::string_view kCGImagePropertyTIFFHostComputer = "HostComputer";

// {Exif}
inline constexpr std::string_view kCGImagePropertyExifExposureTime = "ExposureTime";
inline constexpr std::string_view kCGImagePropertyExifFNumber = "FNumber";
inline constexpr std::string_view kCGImagePropertyExifExposureProgram = "ExposureProgram";
inline constexpr std::string_view kCGImagePropertyExifISOSpeedRatings = "ISOSpeedRatings";
inline constexpr std::string_view kCGImagePropertyExifVersion = "ExifVersion";
inline constexpr std::string_view kCGImagePropertyExifDateTimeOriginal = "DateTimeOriginal";
inline constexpr std::string_view kCGImagePropertyExifDateTimeDigitized = "DateTimeDigitized";
// Exif times carry no zone of their own; this holds it as text such as "+02:00".
inline constexpr std::string_view kCGImagePropertyExifOffsetTimeOriginal = "OffsetTimeOriginal";
// A logarithmic value, not seconds: 7 means 1/128 s (2 to the power of -7), which ExposureTime
// would state as the fraction itself.
inline constexpr std::string_view kCGImagePropertyExifShutterSpeedValue = "ShutterSpeedValue";
// Logarithmic too: 4 means F4, as the square root of 2 to the power of 4 is 4, while 6 means F8.
inline constexpr std::string_view kCGImagePropertyExifApertureValue = "ApertureValue";
inline constexpr std::string_view kCGImagePropertyExifBrightnessValue = "BrightnessValue";
inline constexpr std::string_view kCGImagePropertyExifExposureBiasValue = "ExposureBiasValue";
inline constexpr std::string_view kCGImagePropertyExifMeteringMode = "MeteringMode";
inline constexpr std::string_view kCGImagePropertyExifFlash = "Flash";
inline constexpr std::string_view kCGImagePropertyExifFocalLength = "FocalLength";
inline constexpr std::string_view kCGImagePropertyExifSubjectArea = "SubjectArea";
inline constexpr std::string_view kCGImagePropertyExifUserComment = "UserComment";
// Spelled with a small "s" in "sec", where the Exif tag is SubSecTimeOriginal. Keys are compared
// letter by letter, so the tag name cannot serve as the key.
inline constexpr std::string_view kCGImagePropertyExifSubsecTimeOriginal = "SubsecTimeOriginal";
inline constexpr std::string_view kCGImagePropertyExifColorSpace = "ColorSpace";
// This and PixelYDimension describe the stored picture, so ImageMetadata sets them to the new size
// when it prepares metadata for an image.
inline constexpr std::string_view kCGImagePropertyExifPixelXDimension = "PixelXDimension";
inline constexpr std::string_view kCGImagePropertyExifPixelYDimension = "PixelYDimension";
inline constexpr std::string_view kCGImagePropertyExifSensingMethod = "SensingMethod";
inline constexpr std::string_view kCGImagePropertyExifSceneType = "SceneType";
inline constexpr std::string_view kCGImagePropertyExifExposureMode = "ExposureMode";
inline constexpr std::string_view kCGImagePropertyExifWhiteBalance = "WhiteBalance";
// Shorter than the Exif tag name, FocalLengthIn35mmFilm, so it too needs translating.
inline constexpr std::string_view kCGImagePropertyExifFocalLenIn35mmFilm = "FocalLenIn35mmFilm";
inline constexpr std::string_view kCGImagePropertyExifSceneCaptureType = "SceneCaptureType";
inline constexpr std::string_view kCGImagePropertyExifBodySerialNumber = "BodySerialNumber";
// Holds four numbers: the shortest and longest focal length, then the smallest F number at each of
// them.
inline constexpr std::string_view kCGImagePropertyExifLensSpecification = "LensSpecification";
inline constexpr std::string_view kCGImagePropertyExifLensMake = "LensMake";
inline constexpr std::string_view kCGImagePropertyExifLensModel = "LensModel";

// {IPTC}
inline constexpr std::string_view kCGImagePropertyIPTCObjectName = "ObjectName";
// IPTC allows this entry to be repeated, one keyword each, so a file can hold several.
inline constexpr std::string_view kCGImagePropertyIPTCKeywords = "Keywords";
inline constexpr std::string_view kCGImagePropertyIPTCCaptionAbstract = "CaptionAbstract";
inline constexpr std::string_view kCGImagePropertyIPTCHeadline = "Headline";
inline constexpr std::string_view kCGImagePropertyIPTCByline = "Byline";
inline constexpr std::string_view kCGImagePropertyIPTCCopyrightNotice = "CopyrightNotice";
inline constexpr std::string_view kCGImagePropertyIPTCCredit = "Credit";
inline constexpr std::string_view kCGImagePropertyIPTCSource = "Source";
inline constexpr std::string_view kCGImagePropertyIPTCCity = "City";
inline constexpr std::string_view kCGImagePropertyIPTCSubLocation = "SubLocation";
inline constexpr std::string_view kCGImagePropertyIPTCProvinceState = "ProvinceState";
inline constexpr std::string_view kCGImagePropertyIPTCCountryPrimaryLocationName
    = "CountryPrimaryLocationName";
// Date and time are separate IPTC entries; a full moment needs this one and TimeCreated.
inline constexpr std::string_view kCGImagePropertyIPTCDateCreated = "DateCreated";
inline constexpr std::string_view kCGImagePropertyIPTCTimeCreated = "TimeCreated";

// {GPS}
inline constexpr std::string_view kCGImagePropertyGPSVersion = "Version";
// Keys in this group leave out the "GPS" that begins the Exif tag names. The latitude itself has
// no sign, so this letter is needed to place it: 33.5 with "S" lies at -33.5 degrees. Longitude
// works likewise with "E" and "W".
inline constexpr std::string_view kCGImagePropertyGPSLatitudeRef = "LatitudeRef";
inline constexpr std::string_view kCGImagePropertyGPSLatitude = "Latitude";
inline constexpr std::string_view kCGImagePropertyGPSLongitudeRef = "LongitudeRef";
inline constexpr std::string_view kCGImagePropertyGPSLongitude = "Longitude";
// Tells whether the altitude, itself unsigned, lies above (0) or below (1) sea level.
inline constexpr std::string_view kCGImagePropertyGPSAltitudeRef = "AltitudeRef";
inline constexpr std::string_view kCGImagePropertyGPSAltitude = "Altitude";
// Time of day in UTC, without a date; DateStamp supplies the day.
inline constexpr std::string_view kCGImagePropertyGPSTimeStamp = "TimeStamp";
inline constexpr std::string_view kCGImagePropertyGPSDateStamp = "DateStamp";
// Unit of the speed: "K" for km/h, "M" for miles per hour, "N" for knots.
inline constexpr std::string_view kCGImagePropertyGPSSpeedRef = "SpeedRef";
inline constexpr std::string_view kCGImagePropertyGPSSpeed = "Speed";
// Says whether the direction is measured from true ("T") or magnetic ("M") north.
inline constexpr std::string_view kCGImagePropertyGPSImgDirectionRef = "ImgDirectionRef";
inline constexpr std::string_view kCGImagePropertyGPSImgDirection = "ImgDirection";
inline constexpr std::string_view kCGImagePropertyGPSDestBearingRef = "DestBearingRef";
inline constexpr std::string_view kCGImagePropertyGPSDestBearing = "DestBearing";
inline constexpr std::string_view kCGImagePropertyGPSHPositioningError = "HPositioningError";

// Destination options, given among an image's properties.
inline constexpr std::string_view kCGImageDestinationLossyCompressionQuality
    = "kCGImageDestinationLossyCompressionQuality";

} // namespace ImageIO
