#pragma once

// The metadata of one image file, kept as its tags lie (Exif, IPTC, XMP, ICC profile, comment), and
// the property groups the platform shows of it ({TIFF}, {Exif}, {GPS}, {IPTC}, top-level
// orientation). Writing applies a changed property dictionary to a copy and turns the result into
// JPEG marker segments. Immutable once made, so one instance may be shared between threads.
#include "platform/foundation/Data.h"
#include "platform/imageio/JPEGLayout.h"
#include "platform/imageio/PropertyValue.h"

#include <exiv2/exiv2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace ImageIO {

class ImageMetadata {
public:
    static std::shared_ptr<ImageMetadata> empty();
    // From the segments of a JPEG stream.
    static std::shared_ptr<ImageMetadata> fromJPEG(const JPEGLayout&);
    // From a file in any format exiv2 reads (used for PNG).
    static std::shared_ptr<ImageMetadata> fromFile(const std::uint8_t* bytes, std::size_t size);
    // From loose blocks: a TIFF-structured Exif block, an XMP packet, an ICC profile (HEIF).
    static std::shared_ptr<ImageMetadata> fromBlocks(
        const Foundation::Data& exifTIFF, std::string xmpPacket, Foundation::Data iccProfile);

    // The property groups ({TIFF}, {Exif}, {GPS}, {IPTC}; each present exactly when the file has
    // data for it) and the top-level orientation when the file states one.
    const PropertyDictionary& properties() const { return m_properties; }
    std::optional<int> orientation() const;

    // A copy with `properties` applied: every group and key whose value differs from what was read
    // is written; with `removeMissing`, groups and keys that were read but are missing from
    // `properties` are removed. Tags the dictionary does not show (maker notes, unnamed tags) stay.
    // The Exif pixel dimensions become the given size; the embedded thumbnail is dropped unless
    // the file keeps the very picture this metadata was read with.
    std::shared_ptr<ImageMetadata> applying(const PropertyDictionary& properties, bool removeMissing,
        std::size_t pixelWidth, std::size_t pixelHeight, bool samePicture = false) const;
    // As above with nothing to apply.
    std::shared_ptr<ImageMetadata> forImage(
        std::size_t pixelWidth, std::size_t pixelHeight, bool samePicture = false) const;

    // APP1 Exif, APP2 ICC, APP1 XMP, APP13 IPTC and COM segments, in that order. The Exif block
    // read from the file is updated where its tags lie, so everything the changes do not touch
    // (maker notes included) comes back byte for byte, and the file's other Photoshop resources
    // are kept beside the IPTC data.
    std::vector<JPEGLayout::NewSegment> jpegSegments() const;
    bool hasICCProfile() const { return !iccProfile.empty(); }

    // Makes exiv2 quiet and ready for use from several threads. Called by every entry point.
    static void prepareExiv2();

    Exiv2::ExifData exif;
    Exiv2::ByteOrder byteOrder { Exiv2::littleEndian };
    // The TIFF-structured Exif block as the file holds it; empty when there was none.
    Foundation::Data exifBlock;
    Exiv2::IptcData iptc;
    // The file's Photoshop image resources, of which the IPTC data is one.
    Foundation::Data photoshopResources;
    bool iptcChanged { false };
    std::string xmpPacket;
    Foundation::Data iccProfile;
    std::string comment;

private:
    void buildProperties();
    void finishForImage(std::size_t pixelWidth, std::size_t pixelHeight, bool samePicture);
    Foundation::Data exifSegmentBlock() const;

    PropertyDictionary m_properties;
};

} // namespace ImageIO
