/*
 * Checks whether a record class's declaration can be turned into a table, and finds its fields by
 * name. The constructor stores what it is given unchecked; validate() then reports the first
 * problem it meets, or nothing. The positions that indexOf() and primaryKeyIndex() return are
 * positions in properties().
 */
#include "platform/objectstore/ObjectSchema.h"

#include "platform/objectstore/ObjectStoreError.h"

#include <algorithm>
#include <set>

namespace ObjectStore {

namespace {

// Names become table and column names; keeping them to identifiers keeps the SQL plain.
bool isIdentifier(const std::string& name)
{
    // The cast is needed because the character functions are undefined for negative values, which
    // a signed char holds for bytes above 127.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(),
        [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

} // namespace

Value Property::makeDefault() const
{
    // The clock is read on each call, so the moment is that of the new record and not that of the
    // schema's construction.
    if (type == PropertyType::Date && std::holds_alternative<std::monostate>(defaultValue))
        return Foundation::Date::now();
    return defaultValue;
}

ObjectSchema::ObjectSchema(std::string className, std::vector<Property> properties, std::string primaryKey,
    std::vector<std::string> ignoredProperties, std::function<std::shared_ptr<Record>()> factory)
    : m_className(std::move(className))
    , m_properties(std::move(properties))
    , m_primaryKey(std::move(primaryKey))
    , m_ignoredProperties(std::move(ignoredProperties))
    , m_factory(std::move(factory))
{ }

std::optional<std::size_t> ObjectSchema::indexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < m_properties.size(); ++i) {
        if (m_properties[i].name == name)
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> ObjectSchema::primaryKeyIndex() const
{
    // A class without a key and a key that names no field both end in nullopt; validate() is what
    // tells them apart.
    if (m_primaryKey.empty())
        return std::nullopt;
    return indexOf(m_primaryKey);
}

std::optional<Foundation::Error> ObjectSchema::validate() const
{
    auto invalid = [&](const std::string& why) {
        return makeError(ErrorCode::invalidSchema, m_className + ": " + why);
    };
    // rfind from position 0 tests only the start of the name. The prefix is reserved because
    // Migration::oldTableName("Note") gives objectstore_old_Note, which a class of that name would
    // collide with.
    if (!isIdentifier(m_className) || m_className.rfind("objectstore_", 0) == 0)
        return invalid("the class name is not usable");
    if (!m_factory)
        return invalid("no factory");
    std::set<std::string> names;
    for (auto& property : m_properties) {
        if (!isIdentifier(property.name) || property.name == "_id")
            return invalid("the field name \"" + property.name + "\" is not usable");
        if (!names.insert(property.name).second)
            return invalid("the field \"" + property.name + "\" is declared twice");
        // An empty default is accepted for a Date because makeDefault() replaces it with the
        // current time.
        bool defaultFits = valueHasType(property.defaultValue, property.type)
            || (property.type == PropertyType::Date
                && std::holds_alternative<std::monostate>(property.defaultValue));
        if (!defaultFits)
            return invalid(
                "the default of \"" + property.name + "\" is not a " + propertyTypeName(property.type));
    }
    if (!m_primaryKey.empty()) {
        auto index = indexOf(m_primaryKey);
        if (!index)
            return invalid("the primary key \"" + m_primaryKey + "\" is not a field");
        auto type = m_properties[*index].type;
        if (type != PropertyType::String && type != PropertyType::Int)
            return invalid("the primary key must be a text or an integer");
    }
    // This has to follow the field loop, since names holds all the fields only once that has
    // finished.
    for (auto& ignored : m_ignoredProperties) {
        if (names.count(ignored))
            return invalid("\"" + ignored + "\" is both a field and ignored");
    }
    return std::nullopt;
}

} // namespace ObjectStore
