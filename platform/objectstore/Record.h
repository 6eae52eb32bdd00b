#pragma once

// The base of every record class. A record is unmanaged until it is added to a database: then it is
// managed, belongs to that thread's database instance, changes only inside a write transaction, and
// is invalidated when it is deleted.
#include "platform/foundation/Error.h"
#include "platform/objectstore/ObjectSchema.h"
#include "platform/objectstore/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ObjectStore {

class Database;

class Record : public std::enable_shared_from_this<Record> {
public:
    virtual ~Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    const ObjectSchema& objectSchema() const { return *m_schema; }

    // Fields by name. `value` gives std::monostate for a name that is not a persisted field, for a
    // deleted record, and for a managed record read on another thread.
    Value value(std::string_view key) const;
    // Refused, with the reason, for an unknown name, a value of the wrong type, a managed record
    // outside a write transaction or on another thread, a deleted record, or a new primary key of a
    // stored record.
    std::optional<Foundation::Error> setValue(std::string_view key, Value value);

    // Belongs to a database (stays true after deletion, as the record still names where it lived).
    bool isManaged() const { return m_database != nullptr; }
    // Deleted from its database, by this instance or, once refreshed, by any other.
    bool isInvalidated() const { return m_invalidated; }
    std::shared_ptr<Database> database() const { return m_database; }
    // The same stored record: same database file, same class and same row. Unmanaged records are
    // only the same object as themselves.
    bool isSameObject(const Record& other) const;

    // "Kasel { uuid = "..."; ... }", for console lines.
    std::string description() const;

protected:
    explicit Record(const ObjectSchema& schema);

    // Typed reads for the record classes' accessors; a missing value reads as the type's empty value.
    std::string stringValue(std::string_view key) const;
    bool boolValue(std::string_view key) const;
    std::int64_t integerValue(std::string_view key) const;
    double doubleValue(std::string_view key) const;
    Foundation::Date dateValue(std::string_view key) const;
    // Typed writes for the record classes' setters: a refused write prints one console line and
    // changes nothing.
    void assign(std::string_view key, Value value);

private:
    friend class Database;

    const ObjectSchema* m_schema { nullptr };
    std::vector<Value> m_values;
    std::shared_ptr<Database> m_database;
    std::int64_t m_id { 0 };
    bool m_invalidated { false };
};

} // namespace ObjectStore
