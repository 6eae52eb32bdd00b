#pragma once

// Turns a postal address into the lines of a mailing address, laid out the way the address's country
// writes them (the user's region when the address has no country code).
#include "platform/location/CNPostalAddress.h"

#include <string>

namespace Location {

class CNPostalAddressFormatter {
public:
    enum class Style {
        mailingAddress,
    };

    Style style { Style::mailingAddress };

    // One line per part, joined by "\n"; parts the address lacks leave no empty line and no stray
    // space behind.
    std::string string(const CNPostalAddress&) const;
    static std::string string(const CNPostalAddress&, Style);
};

} // namespace Location
