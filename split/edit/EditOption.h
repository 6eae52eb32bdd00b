#pragma once

// One row of an edit panel or of the edit screen. The split screen reads only `key`.
#include "core/Records/Kasel.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

struct EditOption {
    // The name of the `Kasel` field the row edits; none for a row that edits nothing (camera details).
    std::optional<std::string> key;
};

// The record's text of every keyed row, by key (an empty text for a field that is not a text).
std::map<std::string, std::string> textsOfRows(const Kasel&, const std::vector<EditOption>& rows);

} // namespace Kasels
