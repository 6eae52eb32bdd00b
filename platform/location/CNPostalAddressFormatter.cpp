/*
 * Builds the text of a mailing address from a table of layouts, each a list of lines and each line
 * a list of address fields. The country code picks the layout, then one loop trims the fields,
 * joins those that have text and skips lines left empty. A district (`subLocality`) or county
 * (`subAdministrativeArea`) appears in no layout, so neither is printed.
 */
#include "platform/location/CNPostalAddressFormatter.h"

#include "platform/location/PlaceText.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace Location {

namespace {

using Field = std::string CNPostalAddress::*;
using Line = std::vector<Field>;
using Layout = std::vector<Line>;

// Matches capital letters exactly, so the caller normalises the code first. An unlisted or empty
// code gets the international layout. The layouts are static, which keeps the returned reference
// valid.
const Layout& layoutFor(std::string_view isoCountryCode)
{
    using A = CNPostalAddress;
    // Town, region and postal code on one line, as North America and Australia write them.
    static const Layout cityStatePostal { { &A::street }, { &A::city, &A::state, &A::postalCode },
        { &A::country } };
    // Postal code before the town, and no region, as most of continental Europe writes them.
    static const Layout postalCity { { &A::street }, { &A::postalCode, &A::city }, { &A::country } };
    // Town and postal code on lines of their own, no county.
    static const Layout cityThenPostal { { &A::street }, { &A::city }, { &A::postalCode }, { &A::country } };
    static const Layout international { { &A::street }, { &A::city }, { &A::state }, { &A::postalCode },
        { &A::country } };

    static constexpr std::array<std::string_view, 3> cityStatePostalCountries { "US", "CA", "AU" };
    static constexpr std::array<std::string_view, 17> postalCityCountries { "FR", "DE", "CH", "AT", "BE",
        "NL", "LU", "LI", "DK", "NO", "SE", "FI", "IS", "PL", "CZ", "SK", "PT" };
    static constexpr std::array<std::string_view, 1> cityThenPostalCountries { "GB" };

    auto contains = [&](const auto& list) { return std::ranges::find(list, isoCountryCode) != list.end(); };
    if (contains(cityStatePostalCountries))
        return cityStatePostal;
    if (contains(postalCityCountries))
        return postalCity;
    if (contains(cityThenPostalCountries))
        return cityThenPostal;
    return international;
}

// Changes ASCII letters only, whatever the locale, and leaves other bytes as they are.
std::string upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    }
    return text;
}

std::string trimmed(const std::string& text)
{
    auto first = text.find_first_not_of(" \t\n\r");
    // Text of nothing but white space becomes empty, which the formatter treats as a missing
    // field.
    if (first == std::string::npos)
        return {};
    auto last = text.find_last_not_of(" \t\n\r");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string CNPostalAddressFormatter::string(const CNPostalAddress& address) const
{
    return string(address, style);
}

std::string CNPostalAddressFormatter::string(const CNPostalAddress& address, Style)
{
    std::string country = upper(trimmed(address.isoCountryCode));
    // Without a user region either, the code stays empty and selects the international layout.
    if (country.empty())
        country = PlaceText::userRegion().value_or("");

    std::string result;
    for (const auto& line : layoutFor(country)) {
        std::string text;
        for (auto field : line) {
            std::string value = trimmed(address.*field);
            if (value.empty())
                continue;
            // The space goes in only between two values: with no state, "Austin" and "78701" give
            // "Austin 78701" with a single space.
            if (!text.empty())
                text += ' ';
            text += value;
        }
        if (text.empty())
            continue;
        if (!result.empty())
            result += '\n';
        result += text;
    }
    return result;
}

} // namespace Location
