#pragma once

// A postal address, field by field; every field is empty text when unknown.
#include <string>

namespace Location {

struct CNPostalAddress {
    std::string street;
    std::string subLocality;
    std::string city;
    std::string subAdministrativeArea;
    std::string state;
    std::string postalCode;
    std::string country;
    std::string isoCountryCode;
};

// The platform has a mutable variant for building an address; here both are one value type.
using CNMutablePostalAddress = CNPostalAddress;

} // namespace Location
