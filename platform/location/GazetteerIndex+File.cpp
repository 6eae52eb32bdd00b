// The index's binary file: a header, the records in tree order, the regions, the sorted words and the
// texts, then a checksum of all of it. Every offset is checked on reading, so a damaged file is
// refused rather than trusted.
#include "platform/location/GazetteerIndex.h"

#include "platform/foundation/LargeMemory.h"
#include "platform/location/GazetteerFields.h"

#include <cstring>
#include <fstream>

namespace Location {

namespace {

constexpr char magic[8] = { 'K', 'P', 'L', 'A', 'C', 'E', 'S', '2' };

struct Header {
    char magic[8];
    uint64_t stamp;
    uint32_t recordCount;
    uint32_t regionCount;
    uint32_t textSize;
    uint32_t wordCount;
};
static_assert(sizeof(Header) == 32);

// A checksum that takes the bytes in pieces and eight at a time: reading it costs a fraction of reading
// the file. It finds damage, not forgery: the file is the application's own.
class Checksum {
public:
    void add(const void* data, size_t size)
    {
        auto bytes = static_cast<const uint8_t*>(data);
        for (; size > 0 && m_filled > 0; ++bytes, --size)
            addByte(*bytes);
        for (; size >= 8; bytes += 8, size -= 8) {
            uint64_t word;
            std::memcpy(&word, bytes, 8);
            mix(word);
        }
        for (; size > 0; ++bytes, --size)
            addByte(*bytes);
    }
    uint64_t value() const
    {
        Checksum last = *this;
        last.mix(last.m_word ^ (uint64_t(last.m_filled) << 56));
        return last.m_hash;
    }

private:
    void addByte(uint8_t byte)
    {
        m_word |= uint64_t(byte) << (8 * m_filled);
        if (++m_filled == 8) {
            mix(m_word);
            m_word = 0;
            m_filled = 0;
        }
    }
    void mix(uint64_t word)
    {
        m_hash = (m_hash ^ word) * 0x9e3779b97f4a7c15ull;
        m_hash ^= m_hash >> 29;
    }

    uint64_t m_hash { 0xcbf29ce484222325ull };
    uint64_t m_word { 0 };
    unsigned m_filled { 0 };
};

template <typename T> void append(Foundation::Data& data, const T* values, size_t count)
{
    auto bytes = reinterpret_cast<const uint8_t*>(values);
    data.insert(data.end(), bytes, bytes + sizeof(T) * count);
}

} // namespace

Foundation::Data GazetteerIndex::serialized(uint64_t stamp) const
{
    Header header {};
    std::memcpy(header.magic, magic, sizeof magic);
    header.stamp = stamp;
    header.recordCount = uint32_t(m_records.size());
    header.regionCount = uint32_t(m_regions.size());
    header.textSize = uint32_t(m_texts.size());
    header.wordCount = uint32_t(m_words.size());
    Foundation::Data data;
    data.reserve(sizeof header + m_records.size() * sizeof(Record) + m_regions.size() * sizeof(Region)
        + m_words.size() * sizeof(Word) + m_texts.size() + sizeof(uint64_t));
    append(data, &header, 1);
    append(data, m_records.data(), m_records.size());
    append(data, m_regions.data(), m_regions.size());
    append(data, m_words.data(), m_words.size());
    append(data, m_texts.data(), m_texts.size());
    Checksum sum;
    sum.add(data.data(), data.size());
    uint64_t value = sum.value();
    append(data, &value, 1);
    return data;
}

std::shared_ptr<GazetteerIndex> GazetteerIndex::read(const std::filesystem::path& file, uint64_t stamp)
{
    std::ifstream stream(file, std::ios::binary);
    Header header {};
    if (!stream.read(reinterpret_cast<char*>(&header), sizeof header))
        return nullptr;
    if (std::memcmp(header.magic, magic, sizeof magic) != 0 || header.stamp != stamp)
        return nullptr;
    uint64_t expectedSize = sizeof header + uint64_t(header.recordCount) * sizeof(Record)
        + uint64_t(header.regionCount) * sizeof(Region) + uint64_t(header.wordCount) * sizeof(Word)
        + header.textSize + sizeof(uint64_t);
    std::error_code error;
    if (std::filesystem::file_size(file, error) != expectedSize || error || header.regionCount == 0
        || header.textSize == 0)
        return nullptr;

    // Each part straight into its place, so the file's bytes are copied once and held once; on huge
    // pages, as touching each small page of fresh memory costs more than reading into it.
    auto index = std::make_shared<GazetteerIndex>();
    Checksum sum;
    sum.add(&header, sizeof header);
    auto readInto = [&](auto& container, size_t count) {
        container.reserve(count);
        Foundation::LargeMemory::adviseHugePages(
            container.data(), container.capacity() * sizeof(container[0]));
        container.resize(count);
        size_t bytes = count * sizeof(container[0]);
        if (!stream.read(reinterpret_cast<char*>(container.data()), std::streamsize(bytes)))
            return false;
        sum.add(container.data(), bytes);
        return true;
    };
    uint64_t expectedSum = 0;
    if (!readInto(index->m_records, header.recordCount) || !readInto(index->m_regions, header.regionCount)
        || !readInto(index->m_words, header.wordCount) || !readInto(index->m_texts, header.textSize)
        || !stream.read(reinterpret_cast<char*>(&expectedSum), sizeof expectedSum)
        || sum.value() != expectedSum)
        return nullptr;

    // Texts are read up to their terminating zero, so the last byte must be one.
    auto validText = [&](uint32_t offset) { return offset < header.textSize; };
    if (index->m_texts.back() != '\0')
        return nullptr;
    for (const auto& region : index->m_regions) {
        if (!validText(region.name) || !validText(region.code) || !validText(region.foldedName))
            return nullptr;
    }
    for (const auto& record : index->m_records) {
        bool valid = validText(record.name) && validText(record.foldedName) && validText(record.district)
            && record.region < header.regionCount
            && GazetteerFields::isCountryCode(std::string_view(record.country, 2))
            && record.latitude >= -90'00000 && record.latitude <= 90'00000 && record.longitude >= -180'00000
            && record.longitude <= 180'00000;
        if (!valid)
            return nullptr;
    }
    // A word's text is read from the byte before it on, to tell whether it begins its name.
    for (const auto& word : index->m_words) {
        if (word.text == 0 || !validText(word.text) || (word.place & ~ownName) >= header.recordCount)
            return nullptr;
    }
    index->prepare();
    return index;
}

} // namespace Location
