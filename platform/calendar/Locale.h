#pragma once

// A locale by its ICU identifier ("en_US", "ru_RU", "en_US_POSIX"); it decides the week rules and the
// texts of formatted dates.
#include <optional>
#include <string>

namespace Calendrical {

class Locale {
public:
    explicit Locale(std::string identifier)
        : m_identifier(std::move(identifier))
    { }

    // The user's locale: the test override when one is set, else ICU's default (from LANG).
    static Locale current();
    static void setCurrentOverride(std::optional<Locale>);

    const std::string& identifier() const { return m_identifier; }

    bool operator==(const Locale&) const = default;

private:
    std::string m_identifier;
};

} // namespace Calendrical
