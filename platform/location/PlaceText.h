#pragma once

// Texts of place names: the folded form that searches compare (case, accents and punctuation ignored),
// and country names in the user's language.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Location::PlaceText {

// Lower-cased, accents and other marks removed, letters without a decomposition spelled plainly
// ("ø" -> "o", "ß" -> "ss"), and every run of characters that are neither letters nor digits turned
// into one space, with none at either end: "Zürich (Kreis 1)" -> "zurich kreis 1". Invalid UTF-8
// folds its bad bytes into separators.
std::string folded(std::string_view utf8);

// The characters a reader sees in a text (grapheme clusters): "é" counts one whether it is written as
// one code point or as "e" and a combining accent, "東京" two. Invalid UTF-8 counts each bad byte.
size_t characterCount(std::string_view utf8);

// The words of a folded text.
std::vector<std::string_view> words(std::string_view foldedText);

// Whether `text` (folded), from its word `firstWord` on, begins with `query` (folded): the query's
// words but the last as whole words, the last as the start of one. "new yo" matches "new york city"
// at 0, "york" at 1.
bool startsWordsAt(std::string_view text, std::string_view query, size_t firstWord);

// The language names are shown in: the user's first preferred language.
std::string displayLanguage();
// The region of the first preferred language that names one ("en-GB" -> "GB"), if any.
std::optional<std::string> userRegion();

// The country's name for an ISO 3166-1 alpha-2 code, in the language given ("FR", "en" -> "France");
// the code itself when ICU does not know it.
std::string countryName(std::string_view isoCountryCode, const std::string& language);

} // namespace Location::PlaceText
