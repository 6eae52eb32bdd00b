/*
 * Checks, converts and trims the byte strings met in photo metadata. The encoding functions meet
 * in `iptcText`, which keeps the bytes or has them converted from Latin-1; the others are
 * independent tests and filters. None keeps state, and those that return text build a new string.
 */
#include "platform/imageio/MetadataText.h"

#include <cstdint>

namespace ImageIO::MetadataText {

bool isValidUTF8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<std::uint8_t>(text[i]);
        std::size_t extra = 0;
        std::uint32_t codePoint = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // Also keeps the loop below inside the text: a three-byte character starting at 4 needs
        // bytes 4 to 6, so a text of 6 bytes is refused.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto next = static_cast<std::uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past the Unicode range are not UTF-8.
        static constexpr std::uint32_t smallest[] = { 0, 0x80, 0x800, 0x10000 };
        // `smallest` is indexed by the number of continuation bytes. 0xC0 0x80 decodes to 0, below
        // the 0x80 that two bytes must reach, and is refused.
        if (codePoint < smallest[extra] || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string latin1ToUTF8(std::string_view text)
{
    std::string result;
    result.reserve(text.size() * 2);
    for (char ch : text) {
        auto c = static_cast<std::uint8_t>(ch);
        if (c < 0x80) {
            result += ch;
        } else {
            // Latin-1 values equal their code points, so two bytes always suffice: 0xE9 becomes
            // 0xC3 0xA9.
            result += static_cast<char>(0xC0 | (c >> 6));
            result += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return result;
}

std::string iptcText(std::string_view raw, bool declaredUTF8)
{
    if (declaredUTF8 || isValidUTF8(raw))
        return std::string(raw);
    return latin1ToUTF8(raw);
}

bool isASCII(std::string_view text)
{
    for (char ch : text) {
        if (static_cast<std::uint8_t>(ch) >= 0x80)
            return false;
    }
    return true;
}

std::string withoutControlCharacters(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<std::uint8_t>(ch);
        // The unsigned value matters: where char is signed, bytes from 0x80 up would compare as
        // negative and every non-ASCII character would be lost.
        if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r')
            result += ch;
    }
    return result;
}

std::string trimmedTrailing(std::string_view text)
{
    // The length is given because the literal begins with NUL; without it the set of characters
    // would be empty.
    auto end = text.find_last_not_of(std::string_view("\0 ", 2));
    return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

bool isZonelessTime(std::string_view text)
{
    // A time with a zone, such as "143000+0200", has eleven characters and fails on the length.
    return text.size() == 6 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace ImageIO::MetadataText
