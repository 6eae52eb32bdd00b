/*
 * Collects the text fields of a record for the rows that carry a key. The functions differ in how
 * they treat a field that holds no text: it becomes an empty entry, gets no entry, or loses the
 * entry it had.
 */
#include "split/edit/EditOption.h"

namespace Kasels {

std::map<std::string, std::string> textsOfRows(const Kasel& record, const std::vector<EditOption>& rows)
{
    std::map<std::string, std::string> texts;
    for (auto& row : rows) {
        // A row without a key edits no field, so there is nothing to look up.
        if (!row.key)
            continue;
        auto value = record.value(*row.key);
        auto* text = std::get_if<std::string>(&value);
        // Two rows with the same key share one entry, and the later one writes the same text
        // again.
        texts[*row.key] = text ? *text : std::string();
    }
    return texts;
}

namespace {

std::optional<std::string> recordText(const Kasel& record, const std::string& key)
{
    auto value = record.value(key);
    if (auto* text = std::get_if<std::string>(&value))
        return *text;
    return std::nullopt;
}

} // namespace

std::map<std::string, std::string> recordTexts(const Kasel& record, const std::vector<EditOption>& rows)
{
    std::map<std::string, std::string> texts;
    for (auto& row : rows) {
        if (!row.key)
            continue;
        if (auto text = recordText(record, *row.key))
            texts[*row.key] = *text;
    }
    return texts;
}

void takeRecordTexts(std::optional<std::map<std::string, std::string>>& values, const Kasel& record,
    const std::vector<EditOption>& rows)
{
    if (!values)
        return;
    // Entries under keys that no given row has are left as they are.
    for (auto& row : rows) {
        if (!row.key)
            continue;
        if (auto text = recordText(record, *row.key))
            (*values)[*row.key] = *text;
        else
            values->erase(*row.key);
    }
}

} // namespace Kasels
