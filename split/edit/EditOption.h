#pragma once

// One row of an edit panel or of the edit screen: what it shows, which kind of row it is, and the
// `Kasel` field it edits. The split screen reads only `key`.
#include "core/Records/Kasel.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

enum class EditOptionType {
    header,
    largeImage,
    exports,
    textField,
    details,
    tags,
    location,
    copyright,
};

struct EditOption {
    // The localized text the row shows (header text, placeholder).
    std::optional<std::string> label;
    EditOptionType type { EditOptionType::textField };
    // The name of the `Kasel` field the row edits; none for a row that edits nothing (camera details).
    std::optional<std::string> key;
};

// The record's text of every keyed row, by key (an empty text for a field that is not a text).
std::map<std::string, std::string> textsOfRows(const Kasel&, const std::vector<EditOption>& rows);

// The record's text of every keyed row whose field is a text, by key.
std::map<std::string, std::string> recordTexts(const Kasel&, const std::vector<EditOption>& rows);

// Each keyed row's entry takes the record's text, or goes when the field is not a text; absent values
// stay absent.
void takeRecordTexts(std::optional<std::map<std::string, std::string>>& values, const Kasel&,
    const std::vector<EditOption>& rows);

} // namespace Kasels
