/*
 * Stores property dictionaries and the tagged values they hold; the two nest, since a value can
 * itself be a dictionary or an array of values. A dictionary keeps its map behind a pointer that
 * is null only after a move, and its members treat that state as empty, with operator[] making a
 * new map on the next write. Lookups go through find, and the typed accessors answer null or
 * nullopt instead of converting when a value holds another type.
 */
#include "platform/imageio/PropertyValue.h"

#include <fmt/format.h>

namespace ImageIO {

namespace {

// Stands in for the null map of a moved-from dictionary. It must be one shared object, so that
// begin() and end() return iterators into the same map.
const PropertyDictionary::Storage& emptyStorage()
{
    static const PropertyDictionary::Storage empty;
    return empty;
}

} // namespace

PropertyDictionary::PropertyDictionary()
    : m_entries(std::make_unique<Storage>())
{ }

PropertyDictionary::PropertyDictionary(
    std::initializer_list<std::pair<std::string_view, PropertyValue>> entries)
    : m_entries(std::make_unique<Storage>())
{
    // Goes through set, so a later duplicate wins: {"a", 1} followed by {"a", 2} leaves 2.
    for (auto& [key, value] : entries)
        set(key, value);
}

// Entries are copied deeply, nested dictionaries included, while the origin is shared by pointer.
// Copying a moved-from dictionary yields one with an empty map of its own.
PropertyDictionary::PropertyDictionary(const PropertyDictionary& other)
    : m_entries(std::make_unique<Storage>(other.m_entries ? *other.m_entries : emptyStorage()))
    , m_origin(other.m_origin)
{ }

// Takes over the map without allocating, which is what allows noexcept; `other` is left with a
// null map and no origin.
PropertyDictionary::PropertyDictionary(PropertyDictionary&& other) noexcept
    : m_entries(std::move(other.m_entries))
    , m_origin(std::move(other.m_origin))
{ }

PropertyDictionary& PropertyDictionary::operator=(const PropertyDictionary& other)
{
    if (this != &other) {
        // The new map is complete before the old one is freed, so a copy that throws leaves the
        // entries as they were.
        m_entries = std::make_unique<Storage>(other.m_entries ? *other.m_entries : emptyStorage());
        m_origin = other.m_origin;
    }
    return *this;
}

PropertyDictionary& PropertyDictionary::operator=(PropertyDictionary&& other) noexcept
{
    m_entries = std::move(other.m_entries);
    m_origin = std::move(other.m_origin);
    return *this;
}

PropertyDictionary::~PropertyDictionary() = default;

bool PropertyDictionary::contains(std::string_view key) const
{
    return find(key) != nullptr;
}

const PropertyValue* PropertyDictionary::find(std::string_view key) const
{
    if (!m_entries)
        return nullptr;
    // The map's transparent comparison looks up the string_view without building a std::string.
    // The returned pointer survives insertions of other keys, but not the removal of this one or
    // the replacement of the map.
    auto it = m_entries->find(key);
    return it == m_entries->end() ? nullptr : &it->second;
}

PropertyValue* PropertyDictionary::find(std::string_view key)
{
    if (!m_entries)
        return nullptr;
    auto it = m_entries->find(key);
    return it == m_entries->end() ? nullptr : &it->second;
}

PropertyValue& PropertyDictionary::operator[](std::string_view key)
{
    if (!m_entries)
        m_entries = std::make_unique<Storage>();
    // Searching first means a std::string key is built only when the entry is new.
    auto it = m_entries->find(key);
    if (it == m_entries->end())
        it = m_entries->emplace(std::string(key), PropertyValue()).first;
    return it->second;
}

// Replaces an existing value whatever its type. The value arrives as an argument of its own, so
// one copied from this dictionary is complete before the map changes.
void PropertyDictionary::set(std::string_view key, PropertyValue value)
{
    (*this)[key] = std::move(value);
}

void PropertyDictionary::remove(std::string_view key)
{
    if (!m_entries)
        return;
    auto it = m_entries->find(key);
    if (it != m_entries->end())
        m_entries->erase(it);
}

const PropertyDictionary* PropertyDictionary::dictionary(std::string_view key) const
{
    // A missing key and a value of another type both give null, so callers cannot tell them apart
    // here.
    auto* value = find(key);
    return value ? value->dictionary() : nullptr;
}

PropertyDictionary* PropertyDictionary::dictionary(std::string_view key)
{
    auto* value = find(key);
    return value ? value->dictionary() : nullptr;
}

std::size_t PropertyDictionary::size() const
{
    return m_entries ? m_entries->size() : 0;
}
bool PropertyDictionary::empty() const
{
    return size() == 0;
}
PropertyDictionary::Storage::const_iterator PropertyDictionary::begin() const
{
    return (m_entries ? *m_entries : emptyStorage()).begin();
}
PropertyDictionary::Storage::const_iterator PropertyDictionary::end() const
{
    return (m_entries ? *m_entries : emptyStorage()).end();
}

bool PropertyDictionary::operator==(const PropertyDictionary& other) const
{
    // A moved-from dictionary compares equal to an empty one.
    auto& mine = m_entries ? *m_entries : emptyStorage();
    auto& theirs = other.m_entries ? *other.m_entries : emptyStorage();
    return mine == theirs;
}

std::string PropertyDictionary::description() const
{
    std::string text = "[";
    bool first = true;
    // Entries come in key order, not in the order they were set: "b" set to "x" and then "a" set
    // to 1 gives ["a": 1, "b": "x"].
    for (auto& [key, value] : *this) {
        text += fmt::format("{}\"{}\": {}", first ? "" : ", ", key,
            value.isString() ? fmt::format("\"{}\"", *value.string()) : value.description());
        first = false;
    }
    // `first` is still true when there were no entries, which gives "[:]" and sets an empty
    // dictionary apart from an empty array's "[]".
    return text + (first ? ":]" : "]");
}

const std::shared_ptr<const ImageMetadata>& PropertyDictionary::metadataOrigin() const
{
    return m_origin;
}

void PropertyDictionary::setMetadataOrigin(std::shared_ptr<const ImageMetadata> origin)
{
    m_origin = std::move(origin);
}

PropertyValue::PropertyValue(bool value)
    : m_value(value)
{ }

// Without this overload a text literal would convert to bool, because the language prefers that
// built-in conversion to building a string. A null pointer becomes an empty text, since
// std::string must not be built from null.
PropertyValue::PropertyValue(const char* value)
    : m_value(std::string(value ? value : ""))
{ }

PropertyValue::PropertyValue(std::string value)
    : m_value(std::move(value))
{ }

PropertyValue::PropertyValue(std::string_view value)
    : m_value(std::string(value))
{ }

PropertyValue::PropertyValue(Array value)
    : m_value(std::move(value))
{ }

PropertyValue::PropertyValue(const std::vector<std::string>& values)
    : m_value(Array(values.begin(), values.end()))
{ }

PropertyValue::PropertyValue(PropertyDictionary value)
    : m_value(std::move(value))
{ }

std::optional<bool> PropertyValue::boolValue() const
{
    // Only a stored Boolean counts; an integer 1 gives nullopt.
    if (auto* value = std::get_if<bool>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<std::int64_t> PropertyValue::integerValue() const
{
    if (auto* value = std::get_if<std::int64_t>(&m_value))
        return *value;
    return std::nullopt;
}

std::optional<double> PropertyValue::numberValue() const
{
    // Integers beyond 2^53 in magnitude may be rounded by the conversion to double.
    if (auto* value = std::get_if<std::int64_t>(&m_value))
        return static_cast<double>(*value);
    if (auto* value = std::get_if<double>(&m_value))
        return *value;
    return std::nullopt;
}

const std::string* PropertyValue::string() const
{
    return std::get_if<std::string>(&m_value);
}
const PropertyValue::Array* PropertyValue::array() const
{
    return std::get_if<Array>(&m_value);
}
PropertyValue::Array* PropertyValue::array()
{
    return std::get_if<Array>(&m_value);
}
const PropertyDictionary* PropertyValue::dictionary() const
{
    return std::get_if<PropertyDictionary>(&m_value);
}
PropertyDictionary* PropertyValue::dictionary()
{
    return std::get_if<PropertyDictionary>(&m_value);
}

// One element that is not a text fails the whole call: "a" and 1 give nullopt, while an empty
// array gives an empty vector.
std::optional<std::vector<std::string>> PropertyValue::stringArray() const
{
    auto* elements = array();
    if (!elements)
        return std::nullopt;
    std::vector<std::string> texts;
    for (auto& element : *elements) {
        if (!element.isString())
            return std::nullopt;
        texts.push_back(*element.string());
    }
    return texts;
}

std::string PropertyValue::description() const
{
    // std::visit needs an overload for every alternative of m_value, so a new alternative needs
    // one here too. A text is returned bare at the top level and quoted inside an array, where "a"
    // and 1 read ["a", 1].
    struct Describe {
        std::string operator()(std::monostate) const { return "nil"; }
        std::string operator()(bool value) const { return value ? "true" : "false"; }
        std::string operator()(std::int64_t value) const { return std::to_string(value); }
        std::string operator()(double value) const { return fmt::format("{}", value); }
        std::string operator()(const std::string& value) const { return value; }
        std::string operator()(const Array& values) const
        {
            std::string text = "[";
            for (std::size_t i = 0; i < values.size(); ++i) {
                auto& value = values[i];
                text += (i ? ", " : "")
                    + (value.isString() ? fmt::format("\"{}\"", *value.string()) : value.description());
            }
            return text + "]";
        }
        std::string operator()(const PropertyDictionary& value) const { return value.description(); }
    };
    return std::visit(Describe {}, m_value);
}

bool PropertyValue::operator==(const PropertyValue& other) const
{
    // The variant compares the held type before the value, so integer 1 and real 1.0 differ. A
    // real NaN is unequal even to itself, and so is a dictionary containing it.
    return m_value == other.m_value;
}

} // namespace ImageIO
