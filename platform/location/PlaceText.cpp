/*
 * Prepares place names for comparison and display. folded() brings both names and queries to one
 * form, and words() and startsWordsAt() rely on that form's single spaces. Pure ASCII text takes
 * short paths; other text goes through ICU. Country names are looked up through ICU once for each
 * language and code, then served from a cache guarded by a mutex.
 */
#include "platform/location/PlaceText.h"

#include "platform/foundation/PreferredLanguages.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace Location::PlaceText {

namespace {

void appendSeparator(std::string& out)
{
    // Refusing a space at the start or after another space collapses runs of punctuation. One may
    // still remain at the end, which both folding functions remove.
    if (!out.empty() && out.back() != ' ')
        out.push_back(' ');
}

// Letters that carry their mark inside the glyph, so decomposition leaves them alone.
const char* plainSpelling(UChar32 c)
{
    // Only lower-case letters are listed because the text has been case folded by now: Ø arrives
    // as ø. A null result means the letter has no entry and is handled by the caller.
    switch (c) {
    case 0x00F8:
        return "o"; // ø
    case 0x0142:
        return "l"; // ł
    case 0x0111:
        return "d"; // đ
    case 0x00F0:
        return "d"; // ð
    case 0x0127:
        return "h"; // ħ
    case 0x0131:
        return "i"; // dotless ı
    case 0x0167:
        return "t"; // ŧ
    case 0x0140:
        return "l"; // ŀ
    case 0x00E6:
        return "ae"; // æ
    case 0x0153:
        return "oe"; // œ
    case 0x00FE:
        return "th"; // þ
    default:
        return nullptr;
    }
}

std::string foldedASCII(std::string_view text)
{
    // Gives ASCII text the same result as the ICU path without converting it: "St. John's" becomes
    // "st john s".
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c >= 'A' && c <= 'Z')
            out.push_back(char(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out.push_back(c);
        else
            appendSeparator(out);
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool isASCII(std::string_view text)
{
    // The parameter must be unsigned: where char is signed, bytes from 0x80 up would be negative
    // and pass the test.
    return std::ranges::all_of(text, [](unsigned char c) { return c < 0x80; });
}

} // namespace

std::string folded(std::string_view utf8)
{
    if (isASCII(utf8))
        return foldedASCII(utf8);

    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this instance, so it is not deleted here. If it cannot be had, or normalizing fails
    // below, folding goes on with the text undecomposed and precomposed accents stay.
    static const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString text
        = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    // Full case folding first: it can itself produce marks (İ -> i + dot above) that the next steps drop.
    text.foldCase();
    if (nfd) {
        status = U_ZERO_ERROR;
        icu::UnicodeString decomposed = nfd->normalize(text, status);
        if (U_SUCCESS(status))
            text = decomposed;
    }
    std::string out;
    out.reserve(utf8.size());
    for (int32_t i = 0; i < text.length();) {
        // Reads whole code points and advances by one or two UTF-16 units, so surrogate pairs are
        // not split.
        UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        int8_t type = u_charType(c);
        // Marks are dropped without a separator; otherwise the decomposed "ü" would cut "zürich"
        // into two words.
        if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK)
            continue;
        if (const char* plain = plainSpelling(c)) {
            out += plain;
        } else if (u_isalnum(c) && c != 0xFFFD) {
            icu::UnicodeString(c).toUTF8String(out);
        } else {
            appendSeparator(out);
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

size_t characterCount(std::string_view utf8)
{
    // Typed text is mostly ASCII, one character a byte (a typed line break aside).
    if (isASCII(utf8))
        return utf8.size();
    icu::UnicodeString text
        = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the count falls back to code points, so "e" with a combining accent
    // then counts two.
    if (U_FAILURE(status) || !characters)
        return size_t(text.countChar32());
    characters->setText(text);
    size_t count = 0;
    // The first boundary is the start of the text; each further one ends a cluster, so counting
    // the calls that succeed counts the characters. The iterator works on `text`, which has to
    // outlive it.
    characters->first();
    while (characters->next() != icu::BreakIterator::DONE)
        ++count;
    return count;
}

std::vector<std::string_view> words(std::string_view text)
{
    // The views point into the caller's text and are valid only as long as it is. Repeated spaces
    // yield no empty words.
    std::vector<std::string_view> result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

bool startsWordsAt(std::string_view text, std::string_view query, size_t firstWord)
{
    if (query.empty())
        return false;
    // Skip to the word, then the query must be a prefix of the rest whose end falls anywhere in a
    // word; a query's inner spaces line up with the text's because both are folded.
    size_t position = 0;
    // For "new york city" and word 1, the space at 3 moves the position to 4, and "york city" is
    // compared with the query. A text with too few words does not match.
    for (size_t word = 0; word < firstWord; ++word) {
        position = text.find(' ', position);
        if (position == std::string_view::npos)
            return false;
        ++position;
    }
    return text.substr(position).starts_with(query);
}

std::string displayLanguage()
{
    auto languages = Foundation::PreferredLanguages::list();
    return languages.empty() ? std::string("en") : languages.front();
}

std::optional<std::string> userRegion()
{
    for (const auto& tag : Foundation::PreferredLanguages::list()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale locale = icu::Locale::forLanguageTag(tag, status);
        // Tags that cannot be parsed or name no region are passed over: "fr" followed by "en-GB"
        // gives "GB".
        if (U_SUCCESS(status) && locale.getCountry()[0] != '\0')
            return std::string(locale.getCountry());
    }
    return std::nullopt;
}

std::string countryName(std::string_view isoCountryCode, const std::string& language)
{
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::string> cache;
    std::string code(isoCountryCode);
    // Anything not two bytes long comes back unchanged and is not cached.
    if (code.size() != 2)
        return code;
    // Held through the ICU lookup as well, so two threads asking for the same name do not both
    // compute it.
    std::lock_guard lock(mutex);
    auto key = std::make_pair(language, code);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;

    UErrorCode status = U_ZERO_ERROR;
    icu::Locale display = icu::Locale::forLanguageTag(language, status);
    // A language tag that ICU cannot parse falls back to English names, cached under the tag as
    // given.
    if (U_FAILURE(status))
        display = icu::Locale::getEnglish();
    icu::UnicodeString name;
    icu::Locale("", code.c_str()).getDisplayCountry(display, name);
    std::string text;
    name.toUTF8String(text);
    if (text.empty())
        text = code;
    cache.emplace(key, text);
    return text;
}

} // namespace Location::PlaceText
