/*
 * Edits the TIFF structure of an Exif block in memory without rebuilding it. parse checks the
 * header and notes where the directories start; find and numberAt read values, while set, erase
 * and dropThumbnail change them. A directory is read into a list of entries, changed there and
 * written back, and a value or directory that no longer fits its place is appended at the end.
 * Space given up is zeroed and noted in m_released, so that usedEnd can cut it from the tail.
 * m_directories holds the offsets all this relies on, with 0 for an absent directory.
 */
#include "platform/imageio/ExifBlockEditor.h"

#include "platform/imageio/JPEGLayout.h"

#include <algorithm>
#include <cstring>

namespace ImageIO {

namespace {

constexpr std::uint16_t exifPointer = 0x8769, gpsPointer = 0x8825, interoperabilityPointer = 0xA005;
constexpr std::uint16_t thumbnailOffset = 0x0201, thumbnailLength = 0x0202;
constexpr std::uint16_t typeLong = 4;
constexpr std::size_t entrySize = 12;
constexpr std::size_t largestBlock = JPEGLayout::maximumPayload - JPEGLayout::exifSignature.size();

// A two-byte entry count, the entries, then the four-byte offset of the next directory: 3 entries
// take 2 + 36 + 4 = 42 bytes.
std::size_t directorySize(std::size_t count) { return 2 + count * entrySize + 4; }

} // namespace

Foundation::Data ExifBlockEditor::bytes() const
{
    return Foundation::Data(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(usedEnd()));
}

std::size_t ExifBlockEditor::typeSize(std::uint16_t type)
{
    // Indexed by the TIFF type number: type 3 gives 2 bytes, type 5 gives 8. An unknown type gives
    // 0, which set and isWellFormed refuse.
    static constexpr std::size_t sizes[] = { 0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4 };
    return type < std::size(sizes) ? sizes[type] : 0;
}

ExifBlockEditor::ExifBlockEditor(Foundation::Data bytes, bool littleEndian)
    : m_bytes(std::move(bytes))
    , m_littleEndian(littleEndian)
{ }

std::optional<ExifBlockEditor> ExifBlockEditor::parse(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 8 || size > largestBlock)
        return std::nullopt;
    bool little = bytes[0] == 'I' && bytes[1] == 'I';
    if (!little && !(bytes[0] == 'M' && bytes[1] == 'M'))
        return std::nullopt;
    ExifBlockEditor editor(Foundation::Data(bytes, bytes + size), little);
    if (editor.read16(2) != 42 || !editor.locateDirectories())
        return std::nullopt;
    return editor;
}

std::uint16_t ExifBlockEditor::read16(std::size_t offset) const
{
    // No bounds check is made; callers must know that both bytes lie inside the block. Bytes 0x69
    // 0x87 read as 0x8769 in a little-endian block and as 0x6987 otherwise.
    auto* p = m_bytes.data() + offset;
    return m_littleEndian ? static_cast<std::uint16_t>(p[0] | p[1] << 8)
                          : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

std::uint32_t ExifBlockEditor::read32(std::size_t offset) const
{
    auto* p = m_bytes.data() + offset;
    std::uint32_t b0 = p[0], b1 = p[1], b2 = p[2], b3 = p[3];
    return m_littleEndian ? b0 | b1 << 8 | b2 << 16 | b3 << 24 : b0 << 24 | b1 << 16 | b2 << 8 | b3;
}

void ExifBlockEditor::write16(std::size_t offset, std::uint16_t value)
{
    auto* p = m_bytes.data() + offset;
    p[m_littleEndian ? 0 : 1] = static_cast<std::uint8_t>(value);
    p[m_littleEndian ? 1 : 0] = static_cast<std::uint8_t>(value >> 8);
}

void ExifBlockEditor::write32(std::size_t offset, std::uint32_t value)
{
    auto* p = m_bytes.data() + offset;
    for (int i = 0; i < 4; ++i)
        p[m_littleEndian ? i : 3 - i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t ExifBlockEditor::fieldValue(const Entry& entry) const
{
    // The field keeps its four bytes in the block's own order, because it may hold a short value
    // itself instead of an offset.
    std::uint32_t b0 = entry.field[0], b1 = entry.field[1], b2 = entry.field[2], b3 = entry.field[3];
    return m_littleEndian ? b0 | b1 << 8 | b2 << 16 | b3 << 24 : b0 << 24 | b1 << 16 | b2 << 8 | b3;
}

void ExifBlockEditor::setFieldValue(Entry& entry, std::uint32_t value) const
{
    for (int i = 0; i < 4; ++i)
        entry.field[m_littleEndian ? i : 3 - i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::optional<std::vector<ExifBlockEditor::Entry>> ExifBlockEditor::readDirectory(std::size_t offset) const
{
    // The first 8 bytes are the header, so a smaller offset is refused. This also makes the offset
    // 0 of an absent directory give none.
    if (offset < 8 || offset + 2 > m_bytes.size())
        return std::nullopt;
    std::size_t count = read16(offset);
    if (offset + directorySize(count) > m_bytes.size())
        return std::nullopt;
    std::vector<Entry> entries(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto at = offset + 2 + i * entrySize;
        entries[i].tag = read16(at);
        entries[i].type = read16(at + 2);
        entries[i].count = read32(at + 4);
        std::memcpy(entries[i].field, m_bytes.data() + at + 8, 4);
    }
    return entries;
}

bool ExifBlockEditor::locateDirectories()
{
    auto primary = read32(4);
    auto entries = readDirectory(primary);
    if (!entries)
        return false;
    m_directories[index(Directory::primary)] = primary;
    // A pointer that is malformed or leads to no readable directory counts as absent; only the
    // primary directory is required.
    auto pointed = [&](const std::vector<Entry>& list, std::uint16_t tag) -> std::size_t {
        for (auto& entry : list) {
            if (entry.tag == tag && entry.count == 1 && typeSize(entry.type) == 4
                && readDirectory(fieldValue(entry)))
                return fieldValue(entry);
        }
        return 0;
    };
    m_directories[index(Directory::exif)] = pointed(*entries, exifPointer);
    m_directories[index(Directory::gps)] = pointed(*entries, gpsPointer);
    if (auto exif = readDirectory(m_directories[index(Directory::exif)]))
        m_directories[index(Directory::interoperability)] = pointed(*exif, interoperabilityPointer);
    // The thumbnail directory has no tag of its own; it is found through the next offset that ends
    // the primary directory.
    auto next = read32(primary + 2 + entries->size() * entrySize);
    m_directories[index(Directory::thumbnail)] = readDirectory(next) ? next : 0;
    return true;
}

std::optional<ExifBlockEditor::Range> ExifBlockEditor::outOfLine(const Entry& entry) const
{
    // Widened to 64 bits so a large count cannot wrap: 0x20000001 items of 8 bytes would come out
    // as 8 in 32 bits. None means either a value that fits the field or one outside the block;
    // find and isWellFormed check the size themselves to tell these apart.
    auto size = static_cast<std::uint64_t>(typeSize(entry.type)) * entry.count;
    if (size <= 4)
        return std::nullopt;
    std::uint64_t start = fieldValue(entry);
    if (start < 8 || start + size > m_bytes.size())
        return std::nullopt;
    return Range { static_cast<std::size_t>(start), static_cast<std::size_t>(start + size) };
}

bool ExifBlockEditor::isReferencedElsewhere(const Range& range, const Entry& except) const
{
    for (auto offset : m_directories) {
        auto entries = readDirectory(offset);
        if (!entries)
            continue;
        for (auto& entry : *entries) {
            auto other = outOfLine(entry);
            bool same = entry.tag == except.tag && std::memcmp(entry.field, except.field, 4) == 0;
            // Ranges exclude their end, so 100 to 108 and 108 to 116 do not overlap. A partial
            // overlap is enough, since wiping part of another entry's value would damage it.
            if (other && !same && other->start < range.end && range.start < other->end)
                return true;
        }
    }
    return false;
}

std::optional<ExifBlockEditor::Value> ExifBlockEditor::find(Directory directory, std::uint16_t tag) const
{
    auto offset = m_directories[index(directory)];
    auto entries = offset ? readDirectory(offset) : std::nullopt;
    if (!entries)
        return std::nullopt;
    for (std::size_t i = 0; i < entries->size(); ++i) {
        auto& entry = (*entries)[i];
        if (entry.tag != tag)
            continue;
        auto size = static_cast<std::uint64_t>(typeSize(entry.type)) * entry.count;
        // A value of up to four bytes lives in the entry, whose field starts 8 bytes in. Either
        // way the result points into m_bytes and must not be kept across a set, which may
        // reallocate them.
        if (size <= 4)
            return Value { entry.type, entry.count, m_bytes.data() + offset + 2 + i * entrySize + 8,
                static_cast<std::size_t>(size) };
        auto range = outOfLine(entry);
        if (!range)
            return std::nullopt;
        return Value { entry.type, entry.count, m_bytes.data() + range->start, range->end - range->start };
    }
    return std::nullopt;
}

std::uint32_t ExifBlockEditor::numberAt(const Value& value, std::size_t index) const
{
    // The read functions take offsets, so the position is worked out from the pointer. index is
    // not checked against the count. Types of 8 bytes are read in 4-byte halves: for rationals,
    // index 0 is the first numerator and index 1 its denominator.
    auto at = static_cast<std::size_t>(value.bytes - m_bytes.data());
    switch (typeSize(value.type)) {
    case 1:
        return value.bytes[index];
    case 2:
        return read16(at + 2 * index);
    default:
        return read32(at + 4 * index);
    }
}

bool ExifBlockEditor::isWellFormed() const
{
    // Bounds the pairwise search for repeated tags to 256 * 255 / 2 = 32640 comparisons per
    // directory.
    constexpr std::size_t mostEntries = 256;
    for (auto offset : m_directories) {
        auto entries = offset ? readDirectory(offset) : std::nullopt;
        if (!offset)
            continue;
        if (!entries || entries->size() > mostEntries)
            return false;
        for (std::size_t i = 0; i < entries->size(); ++i) {
            auto& entry = (*entries)[i];
            auto size = static_cast<std::uint64_t>(typeSize(entry.type)) * entry.count;
            if (size == 0 || (size > 4 && !outOfLine(entry)))
                return false;
            // find, set and erase act on the first entry with a tag, so a repeated one would be
            // missed.
            for (std::size_t j = 0; j < i; ++j) {
                if ((*entries)[j].tag == entry.tag)
                    return false;
            }
        }
    }
    return true;
}

void ExifBlockEditor::release(const Range& range)
{
    // writeEntryValue passes an empty range when a new value fills the old space exactly; it is
    // ignored here.
    if (range.start >= range.end || range.end > m_bytes.size())
        return;
    std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(range.start),
        m_bytes.begin() + static_cast<std::ptrdiff_t>(range.end), 0);
    m_released.push_back(range);
}

std::size_t ExifBlockEditor::usedEnd() const
{
    // Released ranges at the tail are cut off; one padding byte after a range goes with it.
    auto end = m_bytes.size();
    // Repeated because ranges are noted in any order. With 140 bytes and 100 to 120 and 121 to 140
    // released in that order, the first pass cuts to 121 and the second, across the padding byte,
    // to 100. Each cut lowers end, so the loop finishes.
    for (bool shortened = true; shortened;) {
        shortened = false;
        for (auto& range : m_released) {
            if (range.start < end && range.end + 1 >= end) {
                end = range.start;
                shortened = true;
            }
        }
    }
    return std::max<std::size_t>(end, 8);
}

std::optional<std::uint32_t> ExifBlockEditor::append(const std::vector<std::uint8_t>& value)
{
    auto used = usedEnd();
    auto start = used + used % 2;
    if (start + value.size() > largestBlock)
        return std::nullopt;
    // These ranges are about to be written over. Left in the list, they would let usedEnd cut off
    // the new data.
    std::erase_if(m_released, [&](const Range& range) { return range.start >= used; });
    m_bytes.resize(start);
    m_bytes.insert(m_bytes.end(), value.begin(), value.end());
    return static_cast<std::uint32_t>(start);
}

bool ExifBlockEditor::writeEntryValue(
    Entry& entry, std::uint16_t type, std::uint32_t count, const std::vector<std::uint8_t>& value)
{
    auto old = outOfLine(entry);
    // Space that another entry's value overlaps is neither overwritten nor released; the new value
    // goes elsewhere.
    if (old && isReferencedElsewhere(*old, entry))
        old.reset();
    if (value.size() <= 4) {
        std::memset(entry.field, 0, 4);
        std::memcpy(entry.field, value.data(), value.size());
        if (old)
            release(*old);
    } else if (old && value.size() <= old->end - old->start) {
        std::copy(value.begin(), value.end(), m_bytes.begin() + static_cast<std::ptrdiff_t>(old->start));
        release({ old->start + value.size(), old->end });
    } else {
        // Appended before the old space is released, so a block without room returns false with
        // the entry and its old value untouched.
        auto offset = append(value);
        if (!offset)
            return false;
        if (old)
            release(*old);
        setFieldValue(entry, *offset);
    }
    entry.type = type;
    entry.count = count;
    return true;
}

void ExifBlockEditor::writeDirectoryInPlace(
    std::size_t offset, const std::vector<Entry>& entries, std::size_t oldCount)
{
    // Read first, because the zeroing below wipes its old place when entries are fewer. From 5
    // entries to 4 it moves from offset + 62 to offset + 50, and the 12 bytes from offset + 54 are
    // zeroed. entries must not outnumber oldCount, or the writes run into whatever follows.
    auto next = read32(offset + 2 + oldCount * entrySize);
    write16(offset, static_cast<std::uint16_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto at = offset + 2 + i * entrySize;
        write16(at, entries[i].tag);
        write16(at + 2, entries[i].type);
        write32(at + 4, entries[i].count);
        std::memcpy(m_bytes.data() + at + 8, entries[i].field, 4);
    }
    auto end = offset + 2 + entries.size() * entrySize;
    write32(end, next);
    std::fill(m_bytes.begin() + static_cast<std::ptrdiff_t>(end + 4),
        m_bytes.begin() + static_cast<std::ptrdiff_t>(offset + directorySize(oldCount)), 0);
}

bool ExifBlockEditor::moveDirectory(Directory directory, const std::vector<Entry>& entries)
{
    auto old = m_directories[index(directory)];
    std::size_t oldCount = old ? read16(old) : 0;
    std::uint32_t next = old ? read32(old + 2 + oldCount * entrySize) : 0;
    // Zeros hold the place until the offset is known. The old next offset is carried over
    // separately, as writeDirectoryInPlace finds only zero in the new place.
    std::vector<std::uint8_t> bytes(directorySize(entries.size()));
    auto offset = append(bytes);
    if (!offset)
        return false;
    m_directories[index(directory)] = *offset;
    writeDirectoryInPlace(*offset, entries, entries.size());
    write32(*offset + 2 + entries.size() * entrySize, next);
    if (old)
        release({ old, old + directorySize(oldCount) });
    return pointTo(directory, *offset);
}

bool ExifBlockEditor::pointTo(Directory directory, std::uint32_t offset)
{
    std::vector<std::uint8_t> value(4);
    // The parent's tag is changed through set, which may have to add it and so move the parent as
    // well. The chain ends at the primary directory, whose offset stands in the header at byte 4.
    auto pointer = [&](Directory parent, std::uint16_t tag) {
        Entry entry;
        setFieldValue(entry, offset);
        std::memcpy(value.data(), entry.field, 4);
        return set(parent, tag, typeLong, 1, value);
    };
    switch (directory) {
    case Directory::primary:
        write32(4, offset);
        return true;
    case Directory::exif:
        return pointer(Directory::primary, exifPointer);
    case Directory::gps:
        return pointer(Directory::primary, gpsPointer);
    case Directory::interoperability:
        return pointer(Directory::exif, interoperabilityPointer);
    case Directory::thumbnail:
        break;
    }
    auto primary = m_directories[index(Directory::primary)];
    write32(primary + 2 + read16(primary) * entrySize, offset);
    return true;
}

bool ExifBlockEditor::set(Directory directory, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
    const std::vector<std::uint8_t>& value)
{
    if (typeSize(type) == 0 || value.size() != typeSize(type) * count)
        return false;
    auto offset = m_directories[index(directory)];
    std::vector<Entry> entries;
    if (offset) {
        entries = *readDirectory(offset);
    } else if (directory == Directory::primary || directory == Directory::thumbnail) {
        // An absent Exif, GPS or interoperability directory starts from an empty list and is
        // created by moveDirectory; these two are not.
        return false;
    }
    auto found = std::find_if(entries.begin(), entries.end(), [&](auto& entry) { return entry.tag == tag; });
    if (found != entries.end()) {
        if (!writeEntryValue(*found, type, count, value))
            return false;
        writeDirectoryInPlace(offset, entries, entries.size());
        return true;
    }
    Entry added;
    added.tag = tag;
    if (!writeEntryValue(added, type, count, value))
        return false;
    // TIFF wants entries in ascending tag order. One more entry needs 12 more bytes than the old
    // place has, so the directory moves.
    entries.insert(std::upper_bound(entries.begin(), entries.end(), tag,
                       [](std::uint16_t wanted, const Entry& entry) { return wanted < entry.tag; }),
        added);
    return moveDirectory(directory, entries);
}

void ExifBlockEditor::erase(Directory directory, std::uint16_t tag)
{
    auto offset = m_directories[index(directory)];
    auto entries = offset ? readDirectory(offset) : std::nullopt;
    if (!entries)
        return;
    auto found = std::find_if(entries->begin(), entries->end(), [&](auto& entry) { return entry.tag == tag; });
    if (found == entries->end())
        return;
    if (auto range = outOfLine(*found); range && !isReferencedElsewhere(*range, *found))
        release(*range);
    auto oldCount = entries->size();
    entries->erase(found);
    // The primary and thumbnail directories may stay with no entries. Another one is removed when
    // empty, and erasing its pointer can empty the parent in turn: the last interoperability entry
    // may take the Exif directory with it.
    if (!entries->empty() || directory == Directory::primary || directory == Directory::thumbnail) {
        writeDirectoryInPlace(offset, *entries, oldCount);
        return;
    }
    release({ offset, offset + directorySize(oldCount) });
    m_directories[index(directory)] = 0;
    if (directory == Directory::exif)
        erase(Directory::primary, exifPointer);
    else if (directory == Directory::gps)
        erase(Directory::primary, gpsPointer);
    else
        erase(Directory::exif, interoperabilityPointer);
}

void ExifBlockEditor::dropThumbnail()
{
    auto offset = m_directories[index(Directory::thumbnail)];
    auto entries = offset ? readDirectory(offset) : std::nullopt;
    if (!entries)
        return;
    std::optional<std::uint32_t> pictureStart, pictureLength;
    for (auto& entry : *entries) {
        // isReferencedElsewhere reads the directories from the block, so this one is released only
        // after the loop.
        if (auto range = outOfLine(entry); range && !isReferencedElsewhere(*range, entry))
            release(*range);
        if (entry.count == 1 && typeSize(entry.type) == 4 && entry.tag == thumbnailOffset)
            pictureStart = fieldValue(entry);
        if (entry.count == 1 && typeSize(entry.type) == 4 && entry.tag == thumbnailLength)
            pictureLength = fieldValue(entry);
    }
    // The picture is not the value of an entry but a range that two tags describe, so it is
    // released separately. The sum is taken in 64 bits to keep it from wrapping.
    if (pictureStart && pictureLength && *pictureStart >= 8
        && std::uint64_t(*pictureStart) + *pictureLength <= m_bytes.size())
        release({ *pictureStart, std::size_t(*pictureStart) + *pictureLength });
    release({ offset, offset + directorySize(entries->size()) });
    m_directories[index(Directory::thumbnail)] = 0;
    pointTo(Directory::thumbnail, 0);
}

} // namespace ImageIO
