#pragma once

// The values of image property dictionaries, shaped like the platform's: dictionaries with text
// keys, arrays, texts, integers, reals and Booleans. Integers and reals stay apart, as the
// platform's numbers do (ISO speeds are integers, exposure times reals).
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ImageIO {

class PropertyValue;
class ImageMetadata;

class PropertyDictionary {
public:
    using Storage = std::map<std::string, PropertyValue, std::less<>>;

    PropertyDictionary();
    PropertyDictionary(std::initializer_list<std::pair<std::string_view, PropertyValue>>);
    PropertyDictionary(const PropertyDictionary&);
    PropertyDictionary(PropertyDictionary&&) noexcept;
    PropertyDictionary& operator=(const PropertyDictionary&);
    PropertyDictionary& operator=(PropertyDictionary&&) noexcept;
    ~PropertyDictionary();

    bool contains(std::string_view key) const;
    const PropertyValue* find(std::string_view key) const;
    PropertyValue* find(std::string_view key);
    // Inserts an empty value when the key is new.
    PropertyValue& operator[](std::string_view key);
    void set(std::string_view key, PropertyValue);
    void remove(std::string_view key);
    // The value under `key` when it is a dictionary (a property group); null otherwise.
    const PropertyDictionary* dictionary(std::string_view key) const;
    PropertyDictionary* dictionary(std::string_view key);

    std::size_t size() const;
    bool empty() const;
    Storage::const_iterator begin() const;
    Storage::const_iterator end() const;

    // Compares the entries only.
    bool operator==(const PropertyDictionary&) const;
    std::string description() const;

    // The file metadata a dictionary was read from. Copies keep it, so an image destination given
    // this dictionary (or a changed copy) keeps the tags a dictionary does not spell out, such as
    // maker notes, and changes only what differs from what was read.
    const std::shared_ptr<const ImageMetadata>& metadataOrigin() const;
    void setMetadataOrigin(std::shared_ptr<const ImageMetadata>);

private:
    std::unique_ptr<Storage> m_entries;
    std::shared_ptr<const ImageMetadata> m_origin;
};

class PropertyValue {
public:
    using Array = std::vector<PropertyValue>;

    PropertyValue() = default;
    PropertyValue(bool value);
    template <std::integral T>
    requires(!std::same_as<T, bool>) PropertyValue(T value)
        : m_value(static_cast<std::int64_t>(value))
    { }
    template <std::floating_point T>
    PropertyValue(T value)
        : m_value(static_cast<double>(value))
    { }
    PropertyValue(const char* value);
    PropertyValue(std::string value);
    PropertyValue(std::string_view value);
    PropertyValue(Array value);
    PropertyValue(const std::vector<std::string>& values);
    PropertyValue(PropertyDictionary value);

    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    bool isBool() const { return std::holds_alternative<bool>(m_value); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(m_value); }
    bool isReal() const { return std::holds_alternative<double>(m_value); }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return std::holds_alternative<std::string>(m_value); }
    bool isArray() const { return std::holds_alternative<Array>(m_value); }
    bool isDictionary() const { return std::holds_alternative<PropertyDictionary>(m_value); }

    std::optional<bool> boolValue() const;
    // Integers only; a real is not silently truncated.
    std::optional<std::int64_t> integerValue() const;
    // Integers and reals.
    std::optional<double> numberValue() const;
    const std::string* string() const;
    const Array* array() const;
    Array* array();
    // The array's elements when every one is a text.
    std::optional<std::vector<std::string>> stringArray() const;
    const PropertyDictionary* dictionary() const;
    PropertyDictionary* dictionary();

    // A readable text form: texts as they are, numbers in their shortest exact form, arrays and
    // dictionaries in brackets.
    std::string description() const;

    bool operator==(const PropertyValue&) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, PropertyDictionary> m_value;
};

} // namespace ImageIO
