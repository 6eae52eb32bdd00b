#pragma once

// The user's preferred languages, most preferred first, as language tags ("ru-RU", "en"), read from
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
#include <optional>
#include <string>
#include <vector>

namespace Foundation {

class PreferredLanguages {
public:
    static std::vector<std::string> list();
    // Replaces what the environment says (tests); nullopt goes back to the environment.
    static void setOverride(std::optional<std::vector<std::string>>);
};

} // namespace Foundation
