/*
 * Makes random version 4 identifiers and converts them to and from their 36-character text. Both
 * conversions walk the sixteen bytes in the same order, so text that parses comes back unchanged
 * except that its letters are upper case.
 */
#include "platform/foundation/UUID.h"

#include <random>

namespace Foundation {

UUID::UUID()
{
    // One generator per thread, seeded on that thread's first use, so drawing from it needs no
    // lock.
    thread_local std::mt19937_64 generator { std::random_device {}()
        ^ (std::random_device {}() * 0x9E3779B97F4A7C15ull) };
    for (size_t i = 0; i < m_bytes.size(); i += 8) {
        auto value = generator();
        for (size_t j = 0; j < 8; ++j)
            m_bytes[i + j] = static_cast<std::uint8_t>(value >> (8 * j));
    }
    // The high half becomes the version digit: 0xAB turns into 0x4B.
    m_bytes[6] = (m_bytes[6] & 0x0F) | 0x40;
    // The top two bits become 10, the variant mark: 0xFF turns into 0xBF.
    m_bytes[8] = (m_bytes[8] & 0x3F) | 0x80;
}

std::optional<UUID> UUID::fromString(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    UUID uuid;
    size_t byte = 0;
    for (size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9')
                return c - '0';
            if (c >= 'a' && c <= 'f')
                return c - 'a' + 10;
            if (c >= 'A' && c <= 'F')
                return c - 'A' + 10;
            return -1;
        };
        // The runs between dashes hold 8, 4, 4, 4 and 12 digits, all even, so i + 1 stays inside
        // the run and the text.
        int high = nibble(text[i]), low = nibble(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        uuid.m_bytes[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return uuid;
}

std::string UUID::uuidString() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[m_bytes[i] >> 4];
        text += digits[m_bytes[i] & 0xF];
    }
    return text;
}

} // namespace Foundation
