// The index's binary file: a header, the records in tree order, the regions, the sorted words and the
// texts, then a checksum of all of it. Every offset is checked on reading, so a damaged file is
// refused rather than trusted.
#include "platform/location/GazetteerIndex.h"

#include <cstring>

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

uint64_t checksum(const uint8_t* bytes, size_t size)
{
    uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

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
    uint64_t sum = checksum(data.data(), data.size());
    append(data, &sum, 1);
    return data;
}

std::shared_ptr<GazetteerIndex> GazetteerIndex::read(const Foundation::Data& data, uint64_t stamp)
{
    Header header {};
    if (data.size() < sizeof header + sizeof(uint64_t))
        return nullptr;
    std::memcpy(&header, data.data(), sizeof header);
    if (std::memcmp(header.magic, magic, sizeof magic) != 0 || header.stamp != stamp)
        return nullptr;
    uint64_t expectedSize = sizeof header + uint64_t(header.recordCount) * sizeof(Record)
        + uint64_t(header.regionCount) * sizeof(Region) + uint64_t(header.wordCount) * sizeof(Word)
        + header.textSize + sizeof(uint64_t);
    if (data.size() != expectedSize || header.regionCount == 0 || header.textSize == 0)
        return nullptr;
    uint64_t sum = 0;
    std::memcpy(&sum, data.data() + data.size() - sizeof sum, sizeof sum);
    if (sum != checksum(data.data(), data.size() - sizeof sum))
        return nullptr;

    auto index = std::make_shared<GazetteerIndex>();
    const uint8_t* cursor = data.data() + sizeof header;
    index->m_records.resize(header.recordCount);
    std::memcpy(index->m_records.data(), cursor, header.recordCount * sizeof(Record));
    cursor += header.recordCount * sizeof(Record);
    index->m_regions.resize(header.regionCount);
    std::memcpy(index->m_regions.data(), cursor, header.regionCount * sizeof(Region));
    cursor += header.regionCount * sizeof(Region);
    index->m_words.resize(header.wordCount);
    std::memcpy(index->m_words.data(), cursor, header.wordCount * sizeof(Word));
    cursor += header.wordCount * sizeof(Word);
    index->m_texts.assign(reinterpret_cast<const char*>(cursor), header.textSize);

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
            && record.region < header.regionCount && record.latitude >= -90'00000
            && record.latitude <= 90'00000 && record.longitude >= -180'00000 && record.longitude <= 180'00000;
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
