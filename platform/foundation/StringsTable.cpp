/*
 * Turns the bytes of a strings file into a lookup table. decode() first brings the bytes to UTF-8
 * according to their byte-order mark, then Parser walks the text once from front to back and
 * reports each finished entry through a callback, which stores it in the table. Parsing ends
 * silently at the first thing that does not fit the grammar, and the entries already reported
 * stay.
 */
#include "platform/foundation/StringsTable.h"

#include <cctype>

namespace Foundation {

namespace {

// Writes one code point as one to four bytes, with six bits in each continuation byte. U+20AC
// falls in the three-byte range and becomes E2 82 AC.
void appendUTF8(std::string& text, char32_t codePoint)
{
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string decodeUTF16(const Data& data, bool bigEndian)
{
    std::string text;
    // Starts behind the two-byte mark. An odd byte at the end is dropped, as it cannot form a
    // unit.
    for (size_t i = 2; i + 1 < data.size(); i += 2) {
        char32_t unit = bigEndian ? (data[i] << 8 | data[i + 1]) : (data[i + 1] << 8 | data[i]);
        // Code points above U+FFFF come as two units, ten bits in each. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. The extra step of 2 skips the low unit, which would
        // otherwise be decoded again.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < data.size()) {
            char32_t low = bigEndian ? (data[i + 2] << 8 | data[i + 3]) : (data[i + 3] << 8 | data[i + 2]);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendUTF8(text, unit);
    }
    return text;
}

std::string decode(const Data& data)
{
    if (data.size() >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        return decodeUTF16(data, false);
    if (data.size() >= 2 && data[0] == 0xFE && data[1] == 0xFF)
        return decodeUTF16(data, true);
    // Without a UTF-16 mark the bytes are taken as UTF-8 and copied unchecked. The UTF-8 mark is
    // left out, or it would stand in front of the first key.
    size_t start = (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) ? 3 : 0;
    return std::string(data.begin() + start, data.end());
}

// Keeps a reference to the text, which must therefore outlive the parser. The position only moves
// forward.
class Parser {
public:
    explicit Parser(const std::string& text)
        : m_text(text)
    { }

    template <typename Callback> void parse(Callback&& onEntry)
    {
        while (true) {
            skipSpaceAndComments();
            if (atEnd())
                return;
            auto key = token();
            skipSpaceAndComments();
            if (!key)
                return;
            if (peek() == ';') { // "key"; stands for "key" = "key";
                ++m_position;
                onEntry(*key, *key);
                continue;
            }
            if (peek() != '=')
                return;
            ++m_position;
            skipSpaceAndComments();
            auto value = token();
            skipSpaceAndComments();
            // An entry is reported only once its ';' has been seen, so a value cut off by the end
            // of the file is not stored.
            if (!value || peek() != ';')
                return;
            ++m_position;
            onEntry(*key, *value);
        }
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    // The '\0' at the end matches none of the characters the callers look for, so they need no
    // bounds check of their own.
    char peek() const { return atEnd() ? '\0' : m_text[m_position]; }

    void skipSpaceAndComments()
    {
        while (!atEnd()) {
            if (std::isspace(static_cast<unsigned char>(peek()))) {
                ++m_position;
            } else if (m_text.compare(m_position, 2, "/*") == 0) {
                auto end = m_text.find("*/", m_position + 2);
                m_position = end == std::string::npos ? m_text.size() : end + 2;
            } else if (m_text.compare(m_position, 2, "//") == 0) {
                auto end = m_text.find('\n', m_position);
                m_position = end == std::string::npos ? m_text.size() : end + 1;
            } else {
                return;
            }
        }
    }

    // Reads a quoted string or a bare word of letters, digits, '_', '.' and '-'. An empty result
    // means that no token starts here or that a quoted one is never closed; parse() stops on
    // either.
    std::optional<std::string> token()
    {
        if (peek() == '"')
            return quoted();
        std::string bare;
        while (!atEnd()
            && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_' || peek() == '.'
                || peek() == '-'))
            bare += m_text[m_position++];
        if (bare.empty())
            return std::nullopt;
        return bare;
    }

    // Expects the position to be on the opening quote. An empty string in quotes is a valid token,
    // unlike an empty bare word.
    std::optional<std::string> quoted()
    {
        ++m_position;
        std::string value;
        while (!atEnd()) {
            char c = m_text[m_position++];
            if (c == '"')
                return value;
            if (c != '\\') {
                value += c;
                continue;
            }
            if (atEnd())
                return std::nullopt;
            char escaped = m_text[m_position++];
            switch (escaped) {
            case 'n':
                value += '\n';
                break;
            case 't':
                value += '\t';
                break;
            case 'r':
                value += '\r';
                break;
            case '0':
                value += '\0';
                break;
            case 'U':
            case 'u': {
                char32_t codePoint = 0;
                int digits = 0;
                while (digits < 4 && !atEnd() && std::isxdigit(static_cast<unsigned char>(peek()))) {
                    codePoint = codePoint * 16 + std::stoi(std::string(1, m_text[m_position++]), nullptr, 16);
                    ++digits;
                }
                appendUTF8(value, codePoint);
                break;
            }
            // Any other escaped character stands for itself, which covers \" and \\.
            default:
                value += escaped;
                break;
            }
        }
        return std::nullopt;
    }

    const std::string& m_text;
    size_t m_position { 0 };
};

} // namespace

StringsTable StringsTable::parse(const Data& data)
{
    StringsTable table;
    auto text = decode(data);
    // Assignment makes the last entry win when a key is repeated.
    Parser(text).parse(
        [&](const std::string& key, const std::string& value) { table.m_entries[key] = value; });
    return table;
}

// An absent key gives no value, which callers can tell apart from a key whose text is empty.
std::optional<std::string> StringsTable::value(const std::string& key) const
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        return std::nullopt;
    return it->second;
}

} // namespace Foundation
