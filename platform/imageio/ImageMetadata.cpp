#include "platform/imageio/ImageMetadata.h"

#include "platform/imageio/MetadataText.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace ImageIO {

namespace {

std::mutex xmpToolkitMutex;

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
    if (size < 8 || size > 0xFFFFFFFFu)
        return;
    try {
        metadata.byteOrder
            = Exiv2::ExifParser::decode(metadata.exif, bytes, static_cast<std::uint32_t>(size));
        if (metadata.byteOrder == Exiv2::invalidByteOrder)
            metadata.byteOrder = Exiv2::littleEndian;
    } catch (...) {
        // Damaged Exif is read as no Exif; the picture itself stays readable.
        metadata.exif.clear();
        metadata.byteOrder = Exiv2::littleEndian;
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
            if (Exiv2::IptcParser::decode(metadata.iptc, record + headerSize, iptcSize) != 0)
                metadata.iptc.clear();
        }
    } catch (...) {
        metadata.iptc.clear();
    }
}

void appendChunks(std::vector<JPEGLayout::NewSegment>& segments, std::uint8_t marker,
    std::string_view signature, const std::uint8_t* bytes, std::size_t size, bool numbered)
{
    auto room = JPEGLayout::maximumPayload - signature.size() - (numbered ? 2 : 0);
    auto count = (size + room - 1) / room;
    if (numbered && count > 255)
        return;
    for (std::size_t index = 0; index < count; ++index) {
        JPEGLayout::NewSegment segment { marker, {} };
        segment.payload.assign(signature.begin(), signature.end());
        if (numbered) {
            segment.payload.push_back(static_cast<std::uint8_t>(index + 1));
            segment.payload.push_back(static_cast<std::uint8_t>(count));
        }
        auto start = index * room;
        auto length = std::min(room, size - start);
        segment.payload.insert(segment.payload.end(), bytes + start, bytes + start + length);
        segments.push_back(std::move(segment));
    }
}

} // namespace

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
            decodeExif(*metadata, segment.payload + 6, segment.payloadLength - 6);
        } else if (segment.marker == JPEGLayout::APP1 && !sawXmp
            && segment.startsWith(JPEGLayout::xmpSignature)) {
            sawXmp = true;
            auto size = segment.payloadLength - JPEGLayout::xmpSignature.size();
            metadata->xmpPacket = MetadataText::trimmedTrailing(
                { reinterpret_cast<const char*>(segment.payload) + JPEGLayout::xmpSignature.size(), size });
        } else if (segment.marker == JPEGLayout::APP2 && segment.startsWith(JPEGLayout::iccSignature)
            && segment.payloadLength > 14) {
            int number = segment.payload[12];
            profileChunkCount = segment.payload[13];
            profileChunks[number].assign(segment.payload + 14, segment.payload + segment.payloadLength);
        } else if (segment.marker == JPEGLayout::APP13
            && segment.startsWith(JPEGLayout::photoshopSignature)) {
            photoshop.insert(photoshop.end(), segment.payload + 14, segment.payload + segment.payloadLength);
        } else if (segment.marker == JPEGLayout::COM && !sawComment) {
            sawComment = true;
            metadata->comment.assign(reinterpret_cast<const char*>(segment.payload), segment.payloadLength);
        }
    }
    decodePhotoshop(*metadata, photoshop);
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
                metadata->iccProfile.assign(profile->pData_, profile->pData_ + profile->size_);
            }
        }
    } catch (...) {
        metadata = std::make_shared<ImageMetadata>();
    }
    metadata->buildProperties();
    return metadata;
}

std::shared_ptr<ImageMetadata> ImageMetadata::fromBlocks(
    const Foundation::Data& exifTIFF, std::string xmpPacket, Foundation::Data iccProfile)
{
    prepareExiv2();
    auto metadata = std::make_shared<ImageMetadata>();
    decodeExif(*metadata, exifTIFF.data(), exifTIFF.size());
    metadata->xmpPacket = MetadataText::trimmedTrailing(xmpPacket);
    metadata->iccProfile = std::move(iccProfile);
    metadata->buildProperties();
    return metadata;
}

std::vector<JPEGLayout::NewSegment> ImageMetadata::jpegSegments() const
{
    std::vector<JPEGLayout::NewSegment> segments;
    if (!exif.empty()) {
        try {
            Exiv2::Blob blob;
            Exiv2::ExifParser::encode(blob, nullptr, 0, byteOrder, exif);
            if (!blob.empty()
                && blob.size() <= JPEGLayout::maximumPayload - JPEGLayout::exifSignature.size()) {
                JPEGLayout::NewSegment segment { JPEGLayout::APP1, {} };
                segment.payload.assign(JPEGLayout::exifSignature.begin(), JPEGLayout::exifSignature.end());
                segment.payload.insert(segment.payload.end(), blob.begin(), blob.end());
                segments.push_back(std::move(segment));
            }
        } catch (...) { }
    }
    if (!iccProfile.empty())
        appendChunks(
            segments, JPEGLayout::APP2, JPEGLayout::iccSignature, iccProfile.data(), iccProfile.size(), true);
    if (!xmpPacket.empty()
        && xmpPacket.size() <= JPEGLayout::maximumPayload - JPEGLayout::xmpSignature.size()) {
        JPEGLayout::NewSegment segment { JPEGLayout::APP1, {} };
        segment.payload.assign(JPEGLayout::xmpSignature.begin(), JPEGLayout::xmpSignature.end());
        segment.payload.insert(segment.payload.end(), xmpPacket.begin(), xmpPacket.end());
        segments.push_back(std::move(segment));
    }
    if (!iptc.empty()) {
        try {
            auto resources = Exiv2::Photoshop::setIptcIrb(nullptr, 0, iptc);
            if (resources.size_ > 0)
                appendChunks(segments, JPEGLayout::APP13, JPEGLayout::photoshopSignature, resources.pData_,
                    static_cast<std::size_t>(resources.size_), false);
        } catch (...) { }
    }
    if (!comment.empty() && comment.size() <= JPEGLayout::maximumPayload)
        segments.push_back({ JPEGLayout::COM, Foundation::Data(comment.begin(), comment.end()) });
    return segments;
}

} // namespace ImageIO
