#pragma once

// What a migration block sees while an older file is updated: every stored record of a class, as it
// was (read only) and as it now is (writable by field name).
#include "platform/foundation/Error.h"
#include "platform/objectstore/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ObjectStore {

class Connection;
class ObjectSchema;
class Migration;

class MigrationObject {
public:
    // std::monostate for a field the record does not have (in that version).
    Value value(std::string_view key) const;
    // Only the new version can be written; refused for an unknown field or a value of the wrong type.
    std::optional<Foundation::Error> setValue(std::string_view key, Value value);

private:
    friend class Migration;
    std::vector<std::pair<std::string, PropertyType>> m_fields;
    std::vector<Value> m_values;
    std::int64_t m_id { 0 };
    Migration* m_migration { nullptr }; // set on the writable version only
    const ObjectSchema* m_schema { nullptr };
};

class Migration {
public:
    std::uint64_t oldSchemaVersion() const { return m_oldSchemaVersion; }

    // Calls the block once for every stored record of the class, in the order they were stored.
    // A class the old file did not have has no records to enumerate.
    void enumerateObjects(const std::string& className,
        const std::function<void(const MigrationObject& oldObject, MigrationObject& newObject)>& block);

    // The first failure of a write; the migration, and with it the open, fails when there is one.
    const std::optional<Foundation::Error>& error() const { return m_error; }

    // The name of the table that holds a class's records as they were, during the update.
    static std::string oldTableName(const std::string& className) { return "objectstore_old_" + className; }

    Migration(Connection&, std::uint64_t oldSchemaVersion, std::vector<const ObjectSchema*> newSchema,
        std::vector<std::string> migratedClasses);

private:
    friend class MigrationObject;
    std::optional<Foundation::Error> write(MigrationObject&, std::size_t index, const Value&);

    Connection& m_connection;
    std::uint64_t m_oldSchemaVersion { 0 };
    std::vector<const ObjectSchema*> m_newSchema;
    std::vector<std::string> m_migratedClasses; // classes whose old records sit in an old table
    std::optional<Foundation::Error> m_error;
};

} // namespace ObjectStore
