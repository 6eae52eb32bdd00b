/*
 * Reads the Exif, IPTC, XMP, colour profile and comment of a picture into an ImageMetadata, from
 * the segments of a JPEG, from a whole file through exiv2, or from blocks supplied separately.
 * Each factory calls prepareExiv2 first and buildProperties last, once the raw fields are filled.
 * Exif or IPTC that cannot be decoded is left empty, so damaged metadata does not stop the picture
 * from being read. The one piece of state shared between calls is the XMP toolkit's mutex, set up
 * once for the process.
 */
#include "platform/imageio/ImageMetadata.h"

#include "platform/imageio/MetadataText.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace ImageIO {

namespace {

// exiv2 keeps a pointer to this mutex after initialization, so it has to live as long as the
// process.
std::mutex xmpToolkitMutex;

// exiv2 calls this once to lock and again to unlock, so a scoped guard cannot be used here.
void lockXmpToolkit(void* data, bool lock)
{
    auto* mutex = static_cast<std::mutex*>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

void decodeExif(ImageMetadata& metadata, const std::uint8_t* bytes, std::size_t size)
{
    // A TIFF header alone takes 8 bytes, and the upper limit keeps the cast to 32 bits below from
    // cutting the size short.
    if (size < 8 || size > 0xFFFFFFFFu)
        return;
    try {
        metadata.byteOrder
            = Exiv2::ExifParser::decode(metadata.exif, bytes, static_cast<std::uint32_t>(size));
        // Ensures a real byte order is set even when exiv2 could not tell one.
        if (metadata.byteOrder == Exiv2::invalidByteOrder)
            metadata.byteOrder = Exiv2::littleEndian;
    } catch (...) {
        // Damaged Exif is read as no Exif; the picture itself stays readable.
        metadata.exif.clear();
        metadata.byteOrder = Exiv2::littleEndian;
    }
}

// exiv2 reads a time without a zone as one at +00:00 and writes it back so. A time the file
// states without a zone is kept as the file's text, so that none is invented.
void keepZonelessTimes(Exiv2::IptcData& iptc, const std::uint8_t* record, std::size_t size)
{
    std::map<std::pair<int, int>, std::vector<std::string>> times;
    // Each dataset starts with 0x1C, record number, dataset number and a two-byte length, high
    // byte first. For 1C 02 3C 00 06 followed by "143005", the length is 6 and the next dataset
    // starts 11 bytes on.
    for (std::size_t at = 0; at + 5 <= size && record[at] == 0x1C;) {
        int recordNumber = record[at + 1], dataSet = record[at + 2];
        std::size_t length = std::size_t(record[at + 3]) << 8 | record[at + 4];
        // The top bit marks an extended length, which this walk does not read. Returning here or
        // at the overrun check below leaves all times as exiv2 decoded them, since nothing is
        // changed until the walk is complete.
        if (length & 0x8000)
            return;
        at += 5;
        if (at + length > size)
            return;
        if (Exiv2::IptcDataSets::dataSetType(static_cast<std::uint16_t>(dataSet),
                static_cast<std::uint16_t>(recordNumber))
            == Exiv2::time)
            times[{ recordNumber, dataSet }].emplace_back(reinterpret_cast<const char*>(record + at), length);
        at += length;
    }
    std::map<std::pair<int, int>, std::size_t> seen;
    for (auto& datum : iptc) {
        auto key = std::pair { static_cast<int>(datum.record()), static_cast<int>(datum.tag()) };
        auto found = times.find(key);
        if (found == times.end())
            continue;
        // A dataset may occur several times, so the nth decoded entry is paired with the nth raw
        // text of the same record and number.
        auto occurrence = seen[key]++;
        if (occurrence < found->second.size() && MetadataText::isZonelessTime(found->second[occurrence])) {
            Exiv2::StringValue text(found->second[occurrence]);
            datum.setValue(&text);
        }
    }
}

void decodePhotoshop(ImageMetadata& metadata, const Foundation::Data& resources)
{
    if (resources.empty())
        return;
    try {
        const Exiv2::byte* record = nullptr;
        std::uint32_t headerSize = 0;
        std::uint32_t iptcSize = 0;
        if (Exiv2::Photoshop::locateIptcIrb(
                resources.data(), static_cast<long>(resources.size()), &record, &headerSize, &iptcSize)
                == 0
            && record && iptcSize > 0) {
            // `record` points at the resource block's header, so the data itself starts headerSize
            // bytes later. A failed decode may have filled in some entries, which are thrown away.
            if (Exiv2::IptcParser::decode(metadata.iptc, record + headerSize, iptcSize) != 0)
                metadata.iptc.clear();
            else
                keepZonelessTimes(metadata.iptc, record + headerSize, iptcSize);
        }
    } catch (...) {
        metadata.iptc.clear();
    }
}

} // namespace

// Setting up the XMP toolkit is not thread-safe, so call_once makes concurrent first callers wait
// until it is done.
void ImageMetadata::prepareExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(lockXmpToolkit, &xmpToolkitMutex);
    });
}

std::shared_ptr<ImageMetadata> ImageMetadata::empty()
{
    prepareExiv2();
    auto metadata = std::make_shared<ImageMetadata>();
    metadata->buildProperties();
    return metadata;
}

// The first Exif, XMP and comment segment counts and later ones are ignored, whereas Photoshop
// resources and colour profiles may be split over several segments and are collected across all of
// them.
std::shared_ptr<ImageMetadata> ImageMetadata::fromJPEG(const JPEGLayout& layout)
{
    prepareExiv2();
    auto metadata = std::make_shared<ImageMetadata>();
    Foundation::Data photoshop;
    std::map<int, Foundation::Data> profileChunks;
    int profileChunkCount = 0;
    bool sawExif = false, sawXmp = false, sawComment = false;
    for (auto& segment : layout.segments()) {
        if (segment.marker == JPEGLayout::APP1 && !sawExif && segment.startsWith(JPEGLayout::exifSignature)) {
            sawExif = true;
            // The 6 bytes skipped are the "Exif" signature with its two zero bytes; the TIFF data
            // starts after them. The raw bytes are also kept, beside the decoded tags.
            decodeExif(*metadata, segment.payload + 6, segment.payloadLength - 6);
            metadata->exifBlock.assign(segment.payload + 6, segment.payload + segment.payloadLength);
        } else if (segment.marker == JPEGLayout::APP1 && !sawXmp
            && segment.startsWith(JPEGLayout::xmpSignature)) {
            sawXmp = true;
            auto size = segment.payloadLength - JPEGLayout::xmpSignature.size();
            metadata->xmpPacket = MetadataText::trimmedTrailing(
                { reinterpret_cast<const char*>(segment.payload) + JPEGLayout::xmpSignature.size(), size });
        } else if (segment.marker == JPEGLayout::APP2 && segment.startsWith(JPEGLayout::iccSignature)
            && segment.payloadLength > 14) {
            // After the 12-byte signature come the chunk's number, counted from 1, and the total.
            // The map sorts by number, so chunks may appear in any order.
            int number = segment.payload[12];
            profileChunkCount = segment.payload[13];
            profileChunks[number].assign(segment.payload + 14, segment.payload + segment.payloadLength);
        } else if (segment.marker == JPEGLayout::APP13
            && segment.startsWith(JPEGLayout::photoshopSignature)) {
            // One resource may run over a segment boundary, so the pieces are joined before
            // anything is decoded.
            photoshop.insert(photoshop.end(), segment.payload + 14, segment.payload + segment.payloadLength);
        } else if (segment.marker == JPEGLayout::COM && !sawComment) {
            sawComment = true;
            metadata->comment.assign(reinterpret_cast<const char*>(segment.payload), segment.payloadLength);
        }
    }
    decodePhotoshop(*metadata, photoshop);
    metadata->photoshopResources = std::move(photoshop);
    // A profile is used only when complete: as many chunks as announced, the first numbered 1 and
    // the last numbered as the total, which leaves no room for a gap. With 1 and 3 out of 3 it is
    // dropped.
    if (profileChunkCount > 0 && static_cast<int>(profileChunks.size()) == profileChunkCount
        && profileChunks.begin()->first == 1 && profileChunks.rbegin()->first == profileChunkCount) {
        for (auto& [number, chunk] : profileChunks)
            metadata->iccProfile.insert(metadata->iccProfile.end(), chunk.begin(), chunk.end());
    }
    metadata->buildProperties();
    return metadata;
}

std::shared_ptr<ImageMetadata> ImageMetadata::fromFile(const std::uint8_t* bytes, std::size_t size)
{
    prepareExiv2();
    auto metadata = std::make_shared<ImageMetadata>();
    try {
        auto image = Exiv2::ImageFactory::open(bytes, static_cast<long>(size));
        if (image.get()) {
            image->readMetadata();
            metadata->exif = image->exifData();
            metadata->byteOrder
                = image->byteOrder() == Exiv2::invalidByteOrder ? Exiv2::littleEndian : image->byteOrder();
            metadata->iptc = image->iptcData();
            metadata->xmpPacket = image->xmpPacket();
            metadata->comment = image->comment();
            if (image->iccProfileDefined()) {
                auto* profile = image->iccProfile();
                // The bytes are copied because the profile belongs to `image`, which is gone at
                // the end of the block.
                metadata->iccProfile.assign(profile->pData_, profile->pData_ + profile->size_);
            }
        }
    } catch (...) {
        // Starts over with an empty object, so that fields filled before the exception do not
        // remain as a partial result.
        metadata = std::make_shared<ImageMetadata>();
    }
    metadata->buildProperties();
    return metadata;
}

// `exifTIFF` has to start at the TIFF header, without the "Exif" signature that a JPEG segment
// carries. Its bytes are kept in exifBlock even if they cannot be decoded.
std::shared_ptr<ImageMetadata> ImageMetadata::fromBlocks(
    const Foundation::Data& exifTIFF, std::string xmpPacket, Foundation::Data iccProfile)
{
    prepareExiv2();
    auto metadata = std::make_shared<ImageMetadata>();
    decodeExif(*metadata, exifTIFF.data(), exifTIFF.size());
    metadata->exifBlock = exifTIFF;
    metadata->xmpPacket = MetadataText::trimmedTrailing(xmpPacket);
    metadata->iccProfile = std::move(iccProfile);
    metadata->buildProperties();
    return metadata;
}

} // namespace ImageIO
