// Turning a file's tags, as changed, into JPEG marker segments.
#include "platform/imageio/ImageMetadata.h"

#include "platform/imageio/ExifBlockEditor.h"

#include <map>
#include <openssl/evp.h>

namespace ImageIO {

namespace {

using Directory = ExifBlockEditor::Directory;

struct TagValue {
    std::uint16_t type { 0 };
    std::uint32_t count { 0 };
    std::vector<std::uint8_t> bytes;
    bool operator==(const TagValue&) const = default;
};
using TagValues = std::map<std::pair<Directory, std::uint16_t>, TagValue>;

std::optional<Directory> directoryOf(const std::string& group)
{
    static const std::map<std::string, Directory, std::less<>> directories { { "Image", Directory::primary },
        { "Photo", Directory::exif }, { "GPSInfo", Directory::gps }, { "Iop", Directory::interoperability },
        { "Thumbnail", Directory::thumbnail } };
    auto found = directories.find(group);
    return found == directories.end() ? std::nullopt : std::optional(found->second);
}

// Tags that say where other data lies belong to the block's structure, not to its values.
bool isStructural(std::uint16_t tag)
{
    switch (tag) {
    case 0x8769: // Exif directory
    case 0x8825: // GPS directory
    case 0xA005: // interoperability directory
    case 0x0111: // strip offsets
    case 0x0117: // strip byte counts
    case 0x0144: // tile offsets
    case 0x0145: // tile byte counts
    case 0x0201: // thumbnail offset
    case 0x0202: // thumbnail length
        return true;
    default:
        return false;
    }
}

// The values of the main directories' tags as they would lie in the block (maker note
// directories are not among them: they stay inside their tag's bytes).
TagValues tagValues(const Exiv2::ExifData& exif, Exiv2::ByteOrder byteOrder)
{
    TagValues values;
    for (auto& datum : exif) {
        auto directory = directoryOf(datum.groupName());
        if (!directory || isStructural(datum.tag()))
            continue;
        auto type = static_cast<std::uint16_t>(datum.typeId());
        if (datum.typeId() == Exiv2::comment)
            type = Exiv2::undefined;
        auto unit = ExifBlockEditor::typeSize(type);
        if (unit == 0 || datum.size() == 0 || values.contains(std::pair { *directory, datum.tag() }))
            continue;
        TagValue value { type, static_cast<std::uint32_t>(datum.size() / unit), {} };
        value.bytes.resize(static_cast<std::size_t>(datum.size()));
        datum.copy(value.bytes.data(), byteOrder);
        values[std::pair { *directory, datum.tag() }] = std::move(value);
    }
    return values;
}

// The file's own block with only the tags that differ from it changed; none when the block's
// structure cannot carry the changes.
std::optional<Foundation::Data> updatedBlock(const Foundation::Data& block, const Exiv2::ExifData& wanted)
{
    auto editor = ExifBlockEditor::parse(block.data(), block.size());
    if (!editor)
        return std::nullopt;
    Exiv2::ExifData read;
    if (Exiv2::ExifParser::decode(read, block.data(), static_cast<std::uint32_t>(block.size()))
        == Exiv2::invalidByteOrder)
        return std::nullopt;
    auto byteOrder = editor->isLittleEndian() ? Exiv2::littleEndian : Exiv2::bigEndian;
    auto before = tagValues(read, byteOrder);
    auto after = tagValues(wanted, byteOrder);

    // A thumbnail directory may hold nothing but where its picture lies, which are no values.
    bool keepsThumbnail = false;
    for (auto& datum : wanted)
        keepsThumbnail = keepsThumbnail || datum.groupName() == "Thumbnail";
    if (!keepsThumbnail) {
        editor->dropThumbnail();
        std::erase_if(before, [](auto& item) { return item.first.first == Directory::thumbnail; });
    }
    for (auto& [key, value] : before) {
        if (!after.contains(key))
            editor->erase(key.first, key.second);
    }
    for (auto& [key, value] : after) {
        auto old = before.find(key);
        if ((old == before.end() || !(old->second == value))
            && !editor->set(key.first, key.second, value.type, value.count, value.bytes))
            return std::nullopt;
    }
    return editor->bytes();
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

// One Photoshop image resource: "8BIM", its identifier, a padded name, the data's size and the
// data, padded to an even length.
struct Resource {
    std::uint16_t identifier { 0 };
    std::size_t start { 0 };
    std::size_t dataStart { 0 };
    std::size_t dataLength { 0 };
    std::size_t end { 0 };
};

// The complete resources at the start of `data`, in order, up to the first that is not whole.
std::vector<Resource> resourceList(const Foundation::Data& data)
{
    std::vector<Resource> resources;
    std::size_t position = 0;
    while (data.size() - position >= 12) {
        auto* block = data.data() + position;
        if (!Exiv2::Photoshop::isIrb(block, 4))
            break;
        std::size_t name = 1 + block[6];
        name += name & 1;
        auto sizeAt = position + 6 + name;
        if (sizeAt + 4 > data.size())
            break;
        auto* size = data.data() + sizeAt;
        std::size_t length = (std::size_t(size[0]) << 24) | (std::size_t(size[1]) << 16) | (std::size_t(size[2]) << 8) | size[3];
        auto end = sizeAt + 4 + length;
        if (end > data.size() || end < sizeAt)
            break;
        auto next = std::min(data.size(), end + (length & 1));
        resources.push_back({ static_cast<std::uint16_t>(block[4] << 8 | block[5]), position, sizeAt + 4, length, next });
        position = next;
    }
    return resources;
}

// The length of the run of complete resource blocks at the start of `data`.
std::size_t wholeResourceBlocks(const Foundation::Data& data)
{
    auto resources = resourceList(data);
    return resources.empty() ? 0 : resources.back().end;
}

// Photoshop's digest of the IPTC data (resource 0x0425) tells readers whether a program that did
// not know XMP changed the IPTC data: it is made to match the new data, or goes with it.
Foundation::Data withIptcDigest(Foundation::Data resources)
{
    constexpr std::uint16_t iptcResource = 0x0404, digestResource = 0x0425;
    auto list = resourceList(resources);
    const Resource* iptc = nullptr;
    for (auto& resource : list)
        iptc = resource.identifier == iptcResource ? &resource : iptc;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->identifier != digestResource)
            continue;
        if (iptc && it->dataLength == 16) {
            unsigned int length = 0;
            EVP_Digest(resources.data() + iptc->dataStart, iptc->dataLength, resources.data() + it->dataStart,
                &length, EVP_md5(), nullptr);
        } else {
            resources.erase(resources.begin() + long(it->start), resources.begin() + long(it->end));
        }
    }
    return resources;
}

// The Photoshop resource block that carries IPTC data: "8BIM", resource 0x0404, an empty name,
// the data's size and the data, padded to an even length.
Foundation::Data iptcResourceBlock(const Exiv2::IptcData& iptc)
{
    auto encoded = Exiv2::IptcParser::encode(iptc);
    if (encoded.size_ <= 0)
        return {};
    auto size = static_cast<std::uint32_t>(encoded.size_);
    Foundation::Data block { '8', 'B', 'I', 'M', 0x04, 0x04, 0x00, 0x00, std::uint8_t(size >> 24),
        std::uint8_t(size >> 16), std::uint8_t(size >> 8), std::uint8_t(size) };
    block.insert(block.end(), encoded.pData_, encoded.pData_ + encoded.size_);
    if (block.size() % 2)
        block.push_back(0);
    return block;
}

} // namespace

Foundation::Data ImageMetadata::exifSegmentBlock() const
{
    if (exif.empty())
        return {};
    try {
        if (!exifBlock.empty()) {
            if (auto updated = updatedBlock(exifBlock, exif))
                return std::move(*updated);
        }
        // No block of the file's own to update, or one too damaged to carry the change.
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, nullptr, 0, byteOrder, exif);
        return Foundation::Data(blob.begin(), blob.end());
    } catch (...) {
        return {};
    }
}

std::vector<JPEGLayout::NewSegment> ImageMetadata::jpegSegments() const
{
    std::vector<JPEGLayout::NewSegment> segments;
    auto block = exifSegmentBlock();
    if (!block.empty() && block.size() <= JPEGLayout::maximumPayload - JPEGLayout::exifSignature.size()) {
        JPEGLayout::NewSegment segment { JPEGLayout::APP1, {} };
        segment.payload.assign(JPEGLayout::exifSignature.begin(), JPEGLayout::exifSignature.end());
        segment.payload.insert(segment.payload.end(), block.begin(), block.end());
        segments.push_back(std::move(segment));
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
    Foundation::Data resources;
    if (!iptcChanged) {
        resources = photoshopResources;
    }
    if (resources.empty() && (!iptc.empty() || !photoshopResources.empty())) {
        try {
            // exiv2 reads past the end of resource blocks whose sizes do not add up, and looks for
            // one more block head past the last one: it is given only whole blocks, followed by
            // zeros that cannot start a block.
            auto whole = wholeResourceBlocks(photoshopResources);
            if (whole < 12) {
                resources = iptcResourceBlock(iptc);
            } else {
                Foundation::Data padded(photoshopResources.begin(), photoshopResources.begin() + long(whole));
                padded.resize(whole + 16);
                auto replaced = Exiv2::Photoshop::setIptcIrb(padded.data(), static_cast<long>(whole), iptc);
                resources = withIptcDigest(Foundation::Data(replaced.pData_, replaced.pData_ + replaced.size_));
            }
        } catch (...) { }
    }
    if (!resources.empty())
        appendChunks(segments, JPEGLayout::APP13, JPEGLayout::photoshopSignature, resources.data(),
            resources.size(), false);
    if (!comment.empty() && comment.size() <= JPEGLayout::maximumPayload)
        segments.push_back({ JPEGLayout::COM, Foundation::Data(comment.begin(), comment.end()) });
    return segments;
}

} // namespace ImageIO
