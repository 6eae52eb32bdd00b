// Searching the gazetteer by name: the sorted words of every name, and the ranking of what they find.
#include "platform/location/GazetteerIndex.h"

#include "platform/location/PlaceText.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace Location {

// Lists each word of each name and sorts the list by text. An entry's text runs from its word to
// the end of the name, so "san francisco" yields "san francisco" and "francisco", both pointing
// into the same stored name. The records must already be in their final order.
void GazetteerIndex::indexWords(
    const std::vector<uint32_t>& oldPositions, const std::vector<std::vector<uint32_t>>& names)
{
    m_words.clear();
    auto addWords = [&](uint32_t offset, uint32_t place) {
        std::string_view name = text(offset);
        // An empty name adds nothing, so no entry has text offset 0; read refuses one that does,
        // and search looks at the byte before.
        for (size_t at = 0; at < name.size(); ++at) {
            if (at == 0 || name[at - 1] == ' ')
                m_words.push_back({ offset + uint32_t(at), place });
        }
    };
    for (uint32_t place = 0; place < m_records.size(); ++place) {
        addWords(m_records[place].foldedName, place | ownName);
        for (uint32_t name : names[oldPositions[place]])
            addWords(name & ~ownName, place | (name & ownName));
    }
    // Texts compare as their bytes, so UTF-8 sorts by code point, as `wordsStartingWith` expects. Most
    // words differ in their first eight bytes, compared here as one number.
    struct Keyed {
        uint64_t prefix;
        Word word;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(m_words.size());
    for (const auto& word : m_words) {
        uint64_t prefix = 0;
        const char* text = m_texts.data() + word.text;
        for (int i = 0, ended = 0; i < 8; ++i) {
            // Once the terminating zero is met, the bytes after it belong to another text or lie
            // past the end. They are not read, and count as 0: "paris" gives five letters and
            // three zeros.
            ended = ended || text[i] == '\0';
            prefix = prefix << 8 | (ended ? 0 : uint8_t(text[i]));
        }
        keyed.push_back({ prefix, word });
    }
    std::ranges::sort(keyed, [this](const Keyed& a, const Keyed& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        // Equal first eight bytes without the end among them: the rest decides.
        int order = (a.prefix & 0xff) == 0
            ? 0
            : std::strcmp(m_texts.data() + a.word.text + 8, m_texts.data() + b.word.text + 8);
        // Equal texts are ordered by place and then offset, so the same data gives the same order.
        return order != 0 ? order < 0
                          : std::tie(a.word.place, a.word.text) < std::tie(b.word.place, b.word.text);
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        m_words[i] = keyed[i].word;
}

// Two binary searches over the sorted words give the half-open range of those that begin with the
// prefix. For "par", "palma" compares below, "paris" equal and "perth" above. The prefix needs no
// terminating zero; an empty one selects all words.
std::pair<const GazetteerIndex::Word*, const GazetteerIndex::Word*> GazetteerIndex::wordsStartingWith(
    std::string_view prefix) const
{
    auto compared = [&](const Word& word) {
        return std::strncmp(m_texts.data() + word.text, prefix.data(), prefix.size());
    };
    auto first = std::partition_point(
        m_words.begin(), m_words.end(), [&](const Word& word) { return compared(word) < 0; });
    auto last
        = std::partition_point(first, m_words.end(), [&](const Word& word) { return compared(word) == 0; });
    return { std::to_address(first), std::to_address(last) };
}

// Expects a folded query. Candidates are the words that begin with its first token; each is tested
// against the whole query, reduced to one match per place and ranked. Returns at most limit record
// positions, best first.
std::vector<size_t> GazetteerIndex::search(std::string_view query,
    const std::map<std::string, std::string, std::less<>>& foldedCountries, size_t limit) const
{
    auto tokens = PlaceText::words(query);
    if (tokens.empty() || limit == 0)
        return {};
    // The query's first k words as one text: they are separated by single spaces once folded.
    std::vector<std::string_view> leading;
    // "san francisco ca" gives "san", "san francisco" and "san francisco ca", as views into the
    // query.
    for (auto& token : tokens)
        leading.push_back(query.substr(0, size_t(token.data() + token.size() - query.data())));

    auto startsSomeWord = [](std::string_view text, std::string_view token) {
        return std::ranges::any_of(
            PlaceText::words(text), [&](auto word) { return word.starts_with(token); });
    };
    // Words after the name's: each starts a word of the place's region or country, or its region's code.
    auto restMatches = [&](uint32_t place, size_t from) {
        auto country = foldedCountries.find(countryCode(place));
        std::string_view countryText
            = country == foldedCountries.end() ? std::string_view() : country->second;
        std::string foldedCode = PlaceText::folded(regionCode(place));
        return std::all_of(tokens.begin() + long(from), tokens.end(), [&](std::string_view token) {
            return startsSomeWord(foldedRegionName(place), token) || startsSomeWord(countryText, token)
                || foldedCode.starts_with(token);
        });
    };

    // One way a place was found; a place can have several until the repeats are removed.
    struct Match {
        int quality; // 0: the whole name, 1: a word of it begins with the query
        bool own;
        uint32_t place;
    };
    std::vector<Match> matches;
    auto [first, last] = wordsStartingWith(tokens[0]);
    for (auto word = first; word != last; ++word) {
        uint32_t place = word->place & ~ownName;
        std::string_view rest = text(word->text);
        // A later word of a name has a space before it instead of the previous text's zero.
        bool startsName = m_texts[word->text - 1] == '\0';
        // Tries the longest run of query words as the name first, leaving the others to region and
        // country. For "paris texas", the entry "paris" fails with two words, then matches with
        // one if "texas" fits its region. The break keeps one match per entry.
        for (size_t count = tokens.size(); count >= 1; --count) {
            std::string_view name = leading[count - 1];
            if (!rest.starts_with(name) || (count < tokens.size() && !restMatches(place, count)))
                continue;
            matches.push_back(
                { startsName && rest.size() == name.size() ? 0 : 1, bool(word->place & ownName), place });
            break;
        }
    }
    // Each place once, by its best name.
    std::ranges::sort(matches, [](const Match& a, const Match& b) {
        // The swapped operands put own names before others of equal quality. The best match of a
        // place thus comes first, and that is the one unique keeps.
        return std::tie(a.place, a.quality, b.own) < std::tie(b.place, b.quality, a.own);
    });
    auto repeats
        = std::ranges::unique(matches, [](const Match& a, const Match& b) { return a.place == b.place; });
    matches.erase(repeats.begin(), repeats.end());

    auto key = [&](const Match& match) {
        // Widened to 64 bits before multiplying. The complement below turns a larger weight into a
        // smaller key, so it sorts first.
        uint64_t weight = uint64_t(population(match.place)) * (match.own ? ownNameWeight : 1);
        int standing = isSeatOfRegion(match.place) ? 0 : isSeatOfDistrict(match.place) ? 1 : 2;
        // Population outranks standing, so being a seat decides between equal weights, such as two
        // places of population 0. Shorter names come next, and the position at the end leaves no
        // ties.
        return std::make_tuple(match.quality, ~weight, standing, name(match.place).size(), name(match.place),
            countryCode(match.place), regionName(match.place), match.place);
    };
    size_t count = std::min(limit, matches.size());
    std::partial_sort(matches.begin(), matches.begin() + long(count), matches.end(),
        [&](const Match& a, const Match& b) { return key(a) < key(b); });
    std::vector<size_t> result;
    for (size_t i = 0; i < count; ++i)
        result.push_back(matches[i].place);
    return result;
}

} // namespace Location
