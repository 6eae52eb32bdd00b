#pragma once

// What a record class declares: its name, its persisted fields with their defaults, its primary key and
// the names it keeps out of the database.
#include "platform/foundation/Error.h"
#include "platform/objectstore/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ObjectStore {

class Record;

struct Property {
    std::string name;
    PropertyType type { PropertyType::String };
    // The value a new record holds. A date field without one takes the moment the record is made.
    Value defaultValue {};
    // Kept in an index, for fields that queries look records up by.
    bool indexed { false };

    Value makeDefault() const;
};

class ObjectSchema {
public:
    ObjectSchema(std::string className, std::vector<Property> properties, std::string primaryKey,
        std::vector<std::string> ignoredProperties, std::function<std::shared_ptr<Record>()> factory);

    const std::string& className() const { return m_className; }
    const std::vector<Property>& properties() const { return m_properties; }
    // Empty when the class has no primary key.
    const std::string& primaryKey() const { return m_primaryKey; }
    const std::vector<std::string>& ignoredProperties() const { return m_ignoredProperties; }

    std::optional<std::size_t> indexOf(std::string_view name) const;
    std::optional<std::size_t> primaryKeyIndex() const;
    std::shared_ptr<Record> makeRecord() const { return m_factory(); }

    // A declaration the database cannot store (a field named twice, a bad name, a default of the
    // wrong type, a missing or non-text/integer primary key, an ignored name that is also a field).
    std::optional<Foundation::Error> validate() const;

private:
    std::string m_className;
    std::vector<Property> m_properties;
    std::string m_primaryKey;
    std::vector<std::string> m_ignoredProperties;
    std::function<std::shared_ptr<Record>()> m_factory;
};

} // namespace ObjectStore
