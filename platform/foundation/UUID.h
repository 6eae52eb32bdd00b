#pragma once

// A random (version 4) UUID; `uuidString` is the canonical upper-case 36-character form.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation {

class UUID {
public:
    UUID();
    static std::optional<UUID> fromString(std::string_view);

    std::string uuidString() const;
    bool operator==(const UUID&) const = default;

private:
    std::array<std::uint8_t, 16> m_bytes {};
};

} // namespace Foundation
