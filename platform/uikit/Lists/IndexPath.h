#pragma once

// The position of a row or item in a table or collection view: a section and, within it, a row
// (tables) or item (collections). Ordered section first.
#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

namespace UIKit {

class IndexPath {
public:
    IndexPath() = default;
    // The labels' order of the platform: IndexPath(item:section:) and IndexPath(row:section:).
    constexpr IndexPath(int item, int section)
        : m_section(section)
        , m_item(item)
    { }

    constexpr int section() const { return m_section; }
    constexpr int item() const { return m_item; }
    constexpr int row() const { return m_item; }

    constexpr auto operator<=>(const IndexPath&) const = default;

private:
    // Section first, so that the default ordering is the order of the list.
    int m_section { 0 };
    int m_item { 0 };
};

// "[section, item]", for messages and test output.
std::string toString(const IndexPath&);
std::ostream& operator<<(std::ostream&, const IndexPath&);

} // namespace UIKit

template <> struct std::hash<UIKit::IndexPath> {
    std::size_t operator()(const UIKit::IndexPath& indexPath) const noexcept
    {
        return std::hash<long long> {}(
            (static_cast<long long>(indexPath.section()) << 32) ^ static_cast<unsigned>(indexPath.item()));
    }
};
