#pragma once

// Changes single tags of a TIFF-structured Exif block where they lie. Nothing that is not changed
// moves: maker notes and other data that point at absolute offsets inside the block stay valid,
// and a rewrite without changes gives the block back byte for byte. Values that grow and
// directories that gain a tag go to the end of the block; bytes that nothing refers to any more
// (a removed value, a dropped thumbnail) are zeroed, so no removed data stays readable.
#include "platform/foundation/Data.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ImageIO {

class ExifBlockEditor {
public:
    enum class Directory { primary, exif, gps, interoperability, thumbnail };

    // Null when the block's header or its primary directory cannot be read.
    static std::optional<ExifBlockEditor> parse(const std::uint8_t* bytes, std::size_t size);

    bool isLittleEndian() const { return m_littleEndian; }
    bool hasDirectory(Directory directory) const { return m_directories[index(directory)] != 0; }

    // A tag's value as the block holds it, in the block's byte order.
    struct Value {
        std::uint16_t type { 0 };
        std::uint32_t count { 0 };
        const std::uint8_t* bytes { nullptr };
        std::size_t size { 0 };
    };
    // None when the directory lacks the tag or its value does not lie inside the block.
    std::optional<Value> find(Directory, std::uint16_t tag) const;
    // The index-th number of a BYTE, SHORT, LONG or RATIONAL value (a rational counts as two:
    // numerator, then denominator). The index must lie within the value.
    std::uint32_t numberAt(const Value&, std::size_t index) const;
    // True when every directory found holds each tag once, no more entries than readers accept,
    // only known types, and values that lie inside the block.
    bool isWellFormed() const;

    // `value` holds `count` values of the TIFF `type` in the block's byte order. A missing exif,
    // gps or interoperability directory is created. False when the value cannot be placed.
    bool set(Directory, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
        const std::vector<std::uint8_t>& value);
    // An exif, gps or interoperability directory left empty is removed with its pointer.
    void erase(Directory, std::uint16_t tag);
    // Unlinks the second directory and zeroes it and the thumbnail it points to.
    void dropThumbnail();

    // The edited block, without released bytes at its end.
    Foundation::Data bytes() const;

    static std::size_t typeSize(std::uint16_t type);

private:
    struct Entry {
        std::uint16_t tag { 0 };
        std::uint16_t type { 0 };
        std::uint32_t count { 0 };
        // The four value bytes as they lie: the value itself or its offset.
        std::uint8_t field[4] {};
    };
    struct Range {
        std::size_t start { 0 };
        std::size_t end { 0 };
    };

    ExifBlockEditor(Foundation::Data bytes, bool littleEndian);
    static std::size_t index(Directory directory) { return static_cast<std::size_t>(directory); }

    std::uint16_t read16(std::size_t offset) const;
    std::uint32_t read32(std::size_t offset) const;
    void write16(std::size_t offset, std::uint16_t value);
    void write32(std::size_t offset, std::uint32_t value);
    std::uint32_t fieldValue(const Entry&) const;
    void setFieldValue(Entry&, std::uint32_t value) const;

    std::optional<std::vector<Entry>> readDirectory(std::size_t offset) const;
    bool locateDirectories();
    // Where the entry's value lies when it does not fit the entry; none when it does.
    std::optional<Range> outOfLine(const Entry&) const;
    bool isReferencedElsewhere(const Range&, const Entry& except) const;
    void release(const Range&);
    // Puts `value` at the end of the block, on a word boundary; its offset, or none when the block
    // would pass what a JPEG segment holds.
    std::optional<std::uint32_t> append(const std::vector<std::uint8_t>& value);
    std::size_t usedEnd() const;

    bool writeEntryValue(Entry&, std::uint16_t type, std::uint32_t count, const std::vector<std::uint8_t>& value);
    void writeDirectoryInPlace(std::size_t offset, const std::vector<Entry>&, std::size_t oldCount);
    bool moveDirectory(Directory, const std::vector<Entry>&);
    bool pointTo(Directory, std::uint32_t offset);
    bool createDirectory(Directory);

    Foundation::Data m_bytes;
    bool m_littleEndian { true };
    std::size_t m_directories[5] {};
    std::vector<Range> m_released;
};

} // namespace ImageIO
