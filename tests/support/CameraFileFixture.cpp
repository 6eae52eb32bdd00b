/*
 * Builds a JPEG in memory whose metadata is laid out byte by byte, and takes such metadata back
 * out of a JPEG. makeCameraFile gets a TIFF-structured block from exifBlock and a run of resources
 * from photoshopResources, wraps each in its own segment and splices both into a plain JPEG.
 * BlockWriter grows one buffer and works in offsets from its start: space is appended first, and
 * pointers are patched once their targets have been placed. exifBlockOf and photoshopResourcesOf
 * undo the wrapping, so their results can be compared with the fields of CameraFile.
 */
#include "tests/support/CameraFileFixture.h"

#include "platform/imageio/JPEGLayout.h"
#include "tests/support/ImageFixtures.h"

#include <exiv2/exiv2.hpp>
#include <functional>
#include <string_view>

namespace TestSupport {

using ImageIO::JPEGLayout;

namespace {

constexpr std::uint16_t ascii = 2, shortType = 3, longType = 4, rational = 5, undefined = 7;

struct Tag {
    std::uint16_t tag { 0 };
    std::uint16_t type { 0 };
    // In units of `type`, not bytes; left at 0 for a tag with `placed`, as directory() then fills
    // in the byte size.
    std::uint32_t count { 0 };
    Foundation::Data value;
    // For values that point into the block themselves: made once their own offset is known.
    std::function<Foundation::Data(std::uint32_t offset)> placed;
};

class BlockWriter {
public:
    explicit BlockWriter(bool little)
        : m_little(little)
    {
        // The header takes 8 bytes: byte-order mark, 42, then the offset of the first directory.
        // That offset is fixed at 8, so the first directory must be the next thing appended.
        m_out = { static_cast<std::uint8_t>(little ? 'I' : 'M'), static_cast<std::uint8_t>(little ? 'I' : 'M') };
        append(u16(42));
        append(u32(8));
    }

    Foundation::Data u16(std::uint16_t v) const
    {
        return m_little ? Foundation::Data { std::uint8_t(v), std::uint8_t(v >> 8) }
                        : Foundation::Data { std::uint8_t(v >> 8), std::uint8_t(v) };
    }
    Foundation::Data u32(std::uint32_t v) const
    {
        Foundation::Data bytes(4);
        for (int i = 0; i < 4; ++i)
            bytes[m_little ? i : 3 - i] = std::uint8_t(v >> (8 * i));
        return bytes;
    }
    Foundation::Data rationals(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> values) const
    {
        Foundation::Data bytes;
        for (auto [numerator, denominator] : values) {
            auto n = u32(numerator), d = u32(denominator);
            bytes.insert(bytes.end(), n.begin(), n.end());
            bytes.insert(bytes.end(), d.begin(), d.end());
        }
        return bytes;
    }

    std::uint32_t append(const Foundation::Data& bytes)
    {
        // TIFF wants values on even offsets. The returned offset is taken after the padding, so it
        // points at the data itself.
        if (m_out.size() % 2)
            m_out.push_back(0);
        auto at = static_cast<std::uint32_t>(m_out.size());
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
        return at;
    }
    void patch(std::size_t at, const Foundation::Data& bytes) { std::copy(bytes.begin(), bytes.end(), m_out.begin() + long(at)); }

    // Writes a directory and its values; returns its offset. `fields` gets the offset of each
    // entry's value field, for pointers patched later.
    std::uint32_t directory(std::vector<Tag> tags, std::map<std::uint16_t, std::size_t>& fields)
    {
        // Reserves count, entries and next-directory offset in one piece, so values land behind
        // the directory. The zero in the last four bytes ends the chain unless patched through
        // nextField(). Six tags take 2 + 72 + 4 = 78 bytes, so for a directory at 8 the first long
        // value lies at 86.
        auto at = append(Foundation::Data(2 + tags.size() * 12 + 4, 0));
        patch(at, u16(static_cast<std::uint16_t>(tags.size())));
        for (std::size_t i = 0; i < tags.size(); ++i) {
            auto& tag = tags[i];
            auto entry = at + 2 + i * 12;
            patch(entry, u16(tag.tag));
            patch(entry + 2, u16(tag.type));
            patch(entry + 4, u32(tag.count));
            fields[tag.tag] = entry + 8;
            if (tag.placed) {
                // Called twice: with offset 0 only to learn the size, then with the real offset.
                // The size must therefore not depend on the offset. The count is the size in
                // bytes, which fits the one-byte type `undefined`.
                auto size = tag.placed(0).size();
                patch(entry + 4, u32(static_cast<std::uint32_t>(size)));
                auto offset = append(Foundation::Data(size, 0));
                patch(offset, tag.placed(offset));
                patch(entry + 8, u32(offset));
            } else if (tag.value.size() <= 4) {
                // Up to four bytes sit in the field itself, left-aligned in both byte orders; the
                // rest stays zero. A short 6 reads 06 00 00 00 or 00 06 00 00.
                patch(entry + 8, tag.value);
            } else {
                patch(entry + 8, u32(append(tag.value)));
            }
        }
        return at;
    }
    std::size_t nextField(std::uint32_t directory) const
    {
        std::size_t count = m_little ? m_out[directory] | m_out[directory + 1] << 8
                                     : m_out[directory] << 8 | m_out[directory + 1];
        return directory + 2 + count * 12;
    }
    const Foundation::Data& bytes() const { return m_out; }

private:
    bool m_little;
    Foundation::Data m_out;
};

Foundation::Data text(std::string_view value) { return Foundation::Data(value.begin(), value.end()); }

// A Canon maker note: a directory whose string value lies at an absolute offset in the block.
Foundation::Data canonMakerNote(const BlockWriter& writer, std::uint32_t at)
{
    auto name = text(std::string_view("Canon EOS Fixture\0", 18));
    Foundation::Data note = writer.u16(2);
    auto add = [&](const Foundation::Data& bytes) { note.insert(note.end(), bytes.begin(), bytes.end()); };
    add(writer.u16(0x0006));
    add(writer.u16(ascii));
    add(writer.u32(static_cast<std::uint32_t>(name.size())));
    // Offset of the name from the start of the Exif block, not of the note: it follows the count,
    // two entries and the closing zero, 30 bytes after `at`. If the note is moved without
    // rewriting this, the name is lost.
    add(writer.u32(at + 2 + 2 * 12 + 4));
    add(writer.u16(0x0010));
    add(writer.u16(longType));
    add(writer.u32(1));
    add(writer.u32(0x80000001));
    add(writer.u32(0));
    add(name);
    return note;
}

Foundation::Data exifBlock(bool little, const Foundation::Data& thumbnail)
{
    BlockWriter w(little);
    // `otherFields` is shared by three directories and keeps the later position of a repeated tag.
    // Only 0x0201 is looked up in it, which the thumbnail directory alone holds.
    std::map<std::uint16_t, std::size_t> primaryFields, otherFields;
    // The string lengths are spelled out so that the closing NUL is part of the value and of the
    // count. The two zero longs are pointers to the directories below.
    auto primary = w.directory(
        {
            { 0x010F, ascii, 6, text(std::string_view("Canon\0", 6)), {} },
            { 0x0110, ascii, 18, text(std::string_view("Canon EOS Fixture\0", 18)), {} },
            { 0x0112, shortType, 1, w.u16(6), {} },
            { 0x011A, rational, 1, w.rationals({ { 72, 1 } }), {} },
            { 0x8769, longType, 1, w.u32(0), {} },
            { 0x8825, longType, 1, w.u32(0), {} },
        },
        primaryFields);
    auto exif = w.directory(
        {
            { 0x829A, rational, 1, w.rationals({ { 1, 250 } }), {} },
            { 0x829D, rational, 1, w.rationals({ { 28, 10 } }), {} },
            { 0x8827, shortType, 1, w.u16(200), {} },
            { 0x927C, undefined, 0, {}, [&](std::uint32_t at) { return canonMakerNote(w, at); } },
            { 0xA002, shortType, 1, w.u16(64), {} },
            { 0xA003, shortType, 1, w.u16(48), {} },
        },
        otherFields);
    w.patch(primaryFields[0x8769], w.u32(exif));
    // In degrees, minutes and seconds: 1668/100 is 16.68 seconds, so the latitude is 51 + 30/60 +
    // 16.68/3600, about 51.5046 north.
    auto gps = w.directory(
        {
            { 0x0001, ascii, 2, text(std::string_view("N\0", 2)), {} },
            { 0x0002, rational, 3, w.rationals({ { 51, 1 }, { 30, 1 }, { 1668, 100 } }), {} },
            { 0x0003, ascii, 2, text(std::string_view("W\0", 2)), {} },
            { 0x0004, rational, 3, w.rationals({ { 0, 1 }, { 22, 1 }, { 1668, 100 } }), {} },
        },
        otherFields);
    w.patch(primaryFields[0x8825], w.u32(gps));
    auto thumbnailDirectory = w.directory(
        {
            { 0x0103, shortType, 1, w.u16(6), {} },
            { 0x0201, longType, 1, w.u32(0), {} },
            { 0x0202, longType, 1, w.u32(static_cast<std::uint32_t>(thumbnail.size())), {} },
        },
        otherFields);
    // No tag points at the thumbnail directory; it is reached as the next one in the chain after
    // the primary.
    w.patch(w.nextField(primary), w.u32(thumbnailDirectory));
    w.patch(otherFields[0x0201], w.u32(w.append(thumbnail)));
    return w.bytes();
}

// Numbers here are big-endian whatever byte order the Exif block uses. The stated size leaves out
// the padding byte, so 5 bytes of data say 5 but take 6.
Foundation::Data resource(std::uint16_t identifier, const Foundation::Data& data)
{
    Foundation::Data bytes = text("8BIM");
    bytes.push_back(std::uint8_t(identifier >> 8));
    bytes.push_back(std::uint8_t(identifier));
    bytes.insert(bytes.end(), { 0, 0 });
    auto size = static_cast<std::uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(std::uint8_t(size >> shift));
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (data.size() % 2)
        bytes.push_back(0);
    return bytes;
}

Foundation::Data photoshopResources()
{
    Exiv2::IptcData iptc;
    iptc["Iptc.Envelope.CharacterSet"] = "\x1b%G";
    iptc["Iptc.Application2.ObjectName"] = "Harbour";
    // A time without a zone, as the dataset allows; exiv2's time value would add "+0000".
    Exiv2::StringValue time("180311");
    iptc.add(Exiv2::IptcKey("Iptc.Application2.TimeCreated"), &time);
    auto encoded = Exiv2::IptcParser::encode(iptc);
    Foundation::Data record(encoded.pData_, encoded.pData_ + encoded.size_);
    // Resolution information and a caption digest: resources a writer must not drop.
    Foundation::Data resolution { 0, 72, 0, 0, 0, 1, 0, 1, 0, 72, 0, 0, 0, 1, 0, 1 };
    Foundation::Data digest(16, 0xA5);
    Foundation::Data resources = resource(0x03ED, resolution);
    for (auto& piece : { resource(0x0404, record), resource(0x0425, digest) })
        resources.insert(resources.end(), piece.begin(), piece.end());
    return resources;
}

// Joins the segments of one kind in file order, each without its signature, as a long block may be
// split over several. A stream that does not parse gives the same empty result as one without such
// segments.
Foundation::Data segmentPayloads(const Foundation::Data& jpeg, std::uint8_t marker, std::string_view signature)
{
    Foundation::Data joined;
    auto layout = JPEGLayout::parse(jpeg.data(), jpeg.size());
    if (!layout)
        return joined;
    for (auto& segment : layout->segments()) {
        if (segment.marker == marker && segment.startsWith(signature))
            joined.insert(joined.end(), segment.payload + signature.size(), segment.payload + segment.payloadLength);
    }
    return joined;
}

} // namespace

CameraFile makeCameraFile(bool littleEndian)
{
    ImageFixture picture;
    ImageFixture small;
    small.width = 16;
    small.height = 12;
    CameraFile file;
    file.exifBlock = exifBlock(littleEndian, makeJPEG(small));
    file.photoshopResources = photoshopResources();
    JPEGLayout::NewSegment exif { JPEGLayout::APP1, text(JPEGLayout::exifSignature) };
    exif.payload.insert(exif.payload.end(), file.exifBlock.begin(), file.exifBlock.end());
    JPEGLayout::NewSegment photoshop { JPEGLayout::APP13, text(JPEGLayout::photoshopSignature) };
    photoshop.payload.insert(photoshop.payload.end(), file.photoshopResources.begin(), file.photoshopResources.end());
    auto plain = makeJPEG(picture);
    file.jpeg = JPEGLayout::parse(plain.data(), plain.size())->splicing(plain.data(), plain.size(), { exif, photoshop }, true);
    return file;
}

Foundation::Data exifBlockOf(const Foundation::Data& jpeg)
{
    return segmentPayloads(jpeg, JPEGLayout::APP1, JPEGLayout::exifSignature);
}

Foundation::Data photoshopResourcesOf(const Foundation::Data& jpeg)
{
    return segmentPayloads(jpeg, JPEGLayout::APP13, JPEGLayout::photoshopSignature);
}

std::vector<std::pair<std::uint16_t, Foundation::Data>> photoshopResourceList(const Foundation::Data& resources)
{
    std::vector<std::pair<std::uint16_t, Foundation::Data>> list;
    std::size_t at = 0;
    // 12 bytes is the smallest resource: mark, identifier, empty name and size. The length test
    // must come first, as it keeps the comparison inside the data.
    while (at + 12 <= resources.size() && std::equal(resources.begin() + long(at), resources.begin() + long(at) + 4, "8BIM")) {
        auto identifier = std::uint16_t(resources[at + 4] << 8 | resources[at + 5]);
        std::size_t nameLength = resources[at + 6];
        // Length byte plus name, rounded up to even: a length of 0 gives 2, 3 gives 4 and 4 gives
        // 6.
        auto nameSize = (nameLength + 2) & ~std::size_t(1);
        auto sizeAt = at + 4 + 2 + nameSize;
        if (sizeAt + 4 > resources.size())
            break;
        std::size_t size = std::size_t(resources[sizeAt]) << 24 | std::size_t(resources[sizeAt + 1]) << 16
            | std::size_t(resources[sizeAt + 2]) << 8 | resources[sizeAt + 3];
        // A size that runs past the data is cut to what is there, so a truncated last resource is
        // still listed and the loop ends.
        auto end = std::min(resources.size(), sizeAt + 4 + size + (size % 2));
        list.emplace_back(identifier, Foundation::Data(resources.begin() + long(at), resources.begin() + long(end)));
        at = end;
    }
    return list;
}

} // namespace TestSupport
