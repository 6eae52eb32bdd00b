#include "split/edit/EditOption.h"

namespace Kasels {

std::map<std::string, std::string> textsOfRows(const Kasel& record, const std::vector<EditOption>& rows)
{
    std::map<std::string, std::string> texts;
    for (auto& row : rows) {
        if (!row.key)
            continue;
        auto value = record.value(*row.key);
        auto* text = std::get_if<std::string>(&value);
        texts[*row.key] = text ? *text : std::string();
    }
    return texts;
}

} // namespace Kasels
