/*
 * Finds the marker segments ahead of a JPEG stream's first scan and rebuilds them around
 * compressed data that is left as it is. `parse` records where the segments lie, the frame's size
 * and the scan's offset, and the other methods of the layout work from that record. Those that
 * take the stream again need the same bytes, because the record holds offsets and pointers into
 * them. `header` writes a new head with segments exchanged, and both `splicing` overloads join it
 * to the bytes from the scan on, one in a new buffer and the other in place.
 */
#include "platform/imageio/JPEGLayout.h"

#include <algorithm>
#include <cstring>

namespace ImageIO {

namespace {

// Three codes inside the frame range are not frame headers: 0xC4 defines Huffman tables, 0xC8 is
// reserved and 0xCC sets arithmetic conditioning. Taken for a frame, their bytes would be read as
// a width and height.
bool isFrameMarker(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// These markers have no length field, so `parse` must step over them before it reads one.
bool isStandalone(std::uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The first 0xFF 0xD9 in [from, end). Sixteen places are tested at once: compressed data holds an
// 0xFF every few hundred bytes, and stopping at each costs more than reading past it.
const std::uint8_t* findEndMarker(const std::uint8_t* from, const std::uint8_t* end)
{
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Halves = std::uint64_t __attribute__((vector_size(16)));
    auto* at = from;
    // A round reads 17 bytes, because `next` is loaded one byte further on, so more than 16 must
    // remain. That also catches a pair whose 0xD9 is the first byte of the following round.
    for (; end - at > static_cast<std::ptrdiff_t>(sizeof(Bytes)); at += sizeof(Bytes)) {
        Bytes here, next;
        std::memcpy(&here, at, sizeof here);
        std::memcpy(&next, at + 1, sizeof next);
        auto found = reinterpret_cast<Halves>((here == 0xFF) & (next == 0xD9));
        if (found[0] | found[1])
            break;
    }
    // Finds the exact place inside the sixteen where the loop above stopped, or goes through the
    // short rest it could not load.
    for (; at + 1 < end; ++at) {
        if (at[0] == 0xFF && at[1] == 0xD9)
            return at;
    }
    return nullptr;
}

} // namespace

bool JPEGLayout::Segment::startsWith(std::string_view signature) const
{
    return payloadLength >= signature.size() && std::memcmp(payload, signature.data(), signature.size()) == 0;
}

std::optional<JPEGLayout> JPEGLayout::parse(const std::uint8_t* bytes, std::size_t size, std::string* reason)
{
    auto fail = [&](const char* why) -> std::optional<JPEGLayout> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return fail("the data does not start like a JPEG file");
    JPEGLayout layout;
    std::size_t position = 2;
    bool sawFrame = false;
    while (true) {
        if (position >= size || bytes[position] != 0xFF)
            return fail("the JPEG file is damaged or cut short before its image data");
        // Extra 0xFF bytes may fill the space before a marker. With FF FF E1 at offset 20,
        // `position` stops at 22 and the segment starts at 21, so the filling is not part of it.
        while (position < size && bytes[position] == 0xFF)
            ++position;
        if (position >= size)
            return fail("the JPEG file is cut short before its image data");
        auto marker = bytes[position];
        auto markerOffset = position - 1;
        ++position;
        if (isStandalone(marker))
            continue;
        if (marker == 0xD9)
            return fail("the JPEG file ends before its image data");
        if (position + 2 > size)
            return fail("the JPEG file is cut short before its image data");
        // Big-endian, and counting its own two bytes but not the marker. A value below 2 would
        // make the payload length wrap around.
        std::size_t length = (std::size_t(bytes[position]) << 8) | bytes[position + 1];
        if (length < 2 || position + length > size)
            return fail("the JPEG file is damaged or cut short before its image data");
        if (marker == 0xDA) {
            if (!sawFrame)
                return fail("the JPEG file has image data but no frame header");
            // The scan's own header is not recorded as a segment: it belongs to the part that is
            // copied unchanged.
            layout.m_scanOffset = markerOffset;
            return layout;
        }
        Segment segment { marker, markerOffset, position + length - markerOffset, bytes + position + 2,
            length - 2 };
        if (isFrameMarker(marker)) {
            // The payload starts with one byte of sample precision, then the height, the width and
            // the component count, six bytes together.
            if (segment.payloadLength < 6)
                return fail("the JPEG frame header is damaged");
            layout.m_height = (std::size_t(segment.payload[1]) << 8) | segment.payload[2];
            layout.m_width = (std::size_t(segment.payload[3]) << 8) | segment.payload[4];
            layout.m_components = segment.payload[5];
            layout.m_arithmetic = marker >= 0xC9;
            if (layout.m_width == 0 || layout.m_height == 0)
                return fail("the JPEG frame header gives an empty image");
            sawFrame = true;
        }
        layout.m_segments.push_back(segment);
        position += length;
    }
}

bool JPEGLayout::holdsWholePicture(const std::uint8_t* bytes, std::size_t size, std::string* reason) const
{
    auto fail = [&](std::string why) {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    // Inside the compressed data every 0xFF byte is followed by 0x00 or a restart marker, so the
    // first 0xFF 0xD9 after the scan begins is the end marker.
    auto* end = m_scanOffset < size ? findEndMarker(bytes + m_scanOffset, bytes + size) : nullptr;
    if (!end)
        return fail("the JPEG file is cut short");
    // Huffman coding spends at least one bit on every 8 x 8 block; half that is allowed.
    auto blocks = ((m_width + 7) / 8) * ((m_height + 7) / 8);
    // Sixteen times the byte count is twice the number of bits, which is compared with the blocks:
    // 8000 x 8000 pixels are 1,000,000 blocks and need 62,500 bytes. Arithmetic coding can spend
    // less than a bit on a block, so it is not held to this.
    auto compressed = static_cast<std::size_t>(end - bytes) - m_scanOffset;
    if (!m_arithmetic && compressed * 16 < blocks)
        return fail("the JPEG file is damaged: " + std::to_string(size) + " bytes cannot hold a "
            + std::to_string(m_width) + " x " + std::to_string(m_height) + " picture");
    return true;
}

bool JPEGLayout::isAdobe() const
{
    for (auto& segment : m_segments) {
        if (segment.marker == APP14 && segment.startsWith("Adobe"))
            return true;
    }
    return false;
}

Foundation::Data JPEGLayout::header(
    const std::uint8_t* bytes, const std::vector<NewSegment>& inserted, bool replaceProfile) const
{
    // What a new segment replaces: the file's segments of its kind.
    enum class Kind { exif, xmp, profile, photoshop, comment, other };
    // Takes the bare parts because both the file's segments and the new ones are sorted with it.
    // APP1 carries Exif as well as XMP, so the marker alone does not decide.
    auto kindOf = [](std::uint8_t marker, const std::uint8_t* payload, std::size_t length) {
        auto starts = [&](std::string_view signature) {
            return length >= signature.size() && std::memcmp(payload, signature.data(), signature.size()) == 0;
        };
        if (marker == APP1 && starts(exifSignature))
            return Kind::exif;
        if (marker == APP1 && starts(xmpSignature))
            return Kind::xmp;
        if (marker == APP2 && starts(iccSignature))
            return Kind::profile;
        if (marker == APP13)
            return Kind::photoshop;
        return marker == COM ? Kind::comment : Kind::other;
    };
    auto replacedKind = [&](const Segment& segment) {
        auto kind = kindOf(segment.marker, segment.payload, segment.payloadLength);
        return kind == Kind::profile && !replaceProfile ? Kind::other : kind;
    };

    // The file's segments in their order, each of a replaced kind giving way to the new segments of
    // that kind at its first place; a new segment of a kind the file lacks follows the new segment
    // before it, or the file's leading JFIF segment.
    struct Piece {
        bool isNew { false };
        std::size_t index { 0 };
    };
    std::vector<Piece> pieces;
    std::vector<bool> placed(inserted.size(), false);
    // A segment of a replaced kind is not added to `pieces`, so it disappears even when nothing
    // new takes its place. `placed` keeps a second Exif segment in the file from bringing the new
    // one in twice.
    for (std::size_t index = 0; index < m_segments.size(); ++index) {
        auto kind = replacedKind(m_segments[index]);
        if (kind == Kind::other) {
            pieces.push_back({ false, index });
            continue;
        }
        for (std::size_t k = 0; k < inserted.size(); ++k) {
            auto& segment = inserted[k];
            if (!placed[k] && kindOf(segment.marker, segment.payload.data(), segment.payload.size()) == kind) {
                pieces.push_back({ true, k });
                placed[k] = true;
            }
        }
    }
    bool leadingJFIF = !m_segments.empty() && m_segments[0].marker == APP0 && m_segments[0].startsWith({ "JFIF\0", 5 });
    // Going up in `k` means the new segment before this one already has its place. With a file of
    // JFIF and tables and Exif and XMP to insert, Exif goes after JFIF and XMP after Exif, ahead
    // of the tables.
    for (std::size_t k = 0; k < inserted.size(); ++k) {
        if (placed[k])
            continue;
        auto after = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& piece) {
            return k > 0 && piece.isNew && piece.index == k - 1;
        });
        auto at = after != pieces.end() ? after + 1 : pieces.begin() + (leadingJFIF ? 1 : 0);
        pieces.insert(at, { true, k });
        placed[k] = true;
    }

    Foundation::Data output { 0xFF, 0xD8 };
    for (auto& piece : pieces) {
        if (!piece.isNew) {
            auto& segment = m_segments[piece.index];
            output.insert(output.end(), bytes + segment.offset, bytes + segment.offset + segment.length);
            continue;
        }
        auto& segment = inserted[piece.index];
        // The field has two bytes and counts itself, so a payload may have at most
        // `maximumPayload` bytes: 65533 + 2 = 65535.
        auto length = segment.payload.size() + 2;
        output.insert(
            output.end(), { 0xFF, segment.marker, std::uint8_t(length >> 8), std::uint8_t(length & 0xFF) });
        output.insert(output.end(), segment.payload.begin(), segment.payload.end());
    }
    return output;
}

Foundation::Data JPEGLayout::splicing(const std::uint8_t* bytes, std::size_t size,
    const std::vector<NewSegment>& inserted, bool replaceProfile) const
{
    // Room for metadata written later, so that rewrite happens in place.
    constexpr std::size_t headroom = 256 * 1024;
    auto output = header(bytes, inserted, replaceProfile);
    output.reserve(output.size() + (size - m_scanOffset) + headroom);
    output.insert(output.end(), bytes + m_scanOffset, bytes + size);
    return output;
}

Foundation::Data JPEGLayout::splicing(
    Foundation::Data&& stream, const std::vector<NewSegment>& inserted, bool replaceProfile) const
{
    // Built before anything moves, since it copies kept segments out of `stream`.
    auto newHeader = header(stream.data(), inserted, replaceProfile);
    auto tail = stream.size() - m_scanOffset;
    if (newHeader.size() + tail > stream.capacity())
        return splicing(stream.data(), stream.size(), inserted, replaceProfile);
    // A longer head needs the buffer grown before the tail moves up; a shorter one needs the tail
    // moved down before the buffer is cut, or its end would be lost. With the scan at 1000 and a
    // tail of 5000, a head of 1200 grows the stream to 6200 first, while a head of 700 moves the
    // tail first and then cuts to 5700.
    if (newHeader.size() > m_scanOffset) {
        stream.resize(newHeader.size() + tail);
        std::memmove(stream.data() + newHeader.size(), stream.data() + m_scanOffset, tail);
    } else {
        std::memmove(stream.data() + newHeader.size(), stream.data() + m_scanOffset, tail);
        stream.resize(newHeader.size() + tail);
    }
    std::memcpy(stream.data(), newHeader.data(), newHeader.size());
    return std::move(stream);
}

} // namespace ImageIO
