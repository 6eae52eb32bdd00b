/*
 * Walks the old table of a migrated class row by row and hands a block each record twice: as it
 * was, and as the row with the same id in the new table. Values are copied out of the statements
 * into two reused MigrationObjects, whose m_fields and m_values run in parallel. A setValue on the
 * new one goes through Migration::write to the database and then into the copy. m_error keeps the
 * first failure of a read or write; once it is set, the loop ends and later enumerateObjects calls
 * return at once.
 */
#include "platform/objectstore/Migration.h"

#include "platform/objectstore/Connection.h"
#include "platform/objectstore/ObjectSchema.h"
#include "platform/objectstore/ObjectStoreError.h"
#include "platform/objectstore/StoreFile.h"

#include <algorithm>

namespace ObjectStore {

Value MigrationObject::value(std::string_view key) const
{
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].first == key)
            return m_values[i];
    }
    return {};
}

std::optional<Foundation::Error> MigrationObject::setValue(std::string_view key, Value value)
{
    // enumerateObjects sets m_migration and m_schema together, on the new object only, so this
    // check also keeps write() from following a null schema.
    if (!m_migration)
        return makeError(ErrorCode::invalidatedObject, "the old version of a record cannot be changed");
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].first != key)
            continue;
        if (!valueHasType(value, m_fields[i].second)) {
            return makeError(ErrorCode::typeMismatch,
                std::string(key) + " is a " + propertyTypeName(m_fields[i].second) + " field, not "
                    + valueDescription(value));
        }
        // The database is written first, so after a failure m_values still holds the earlier
        // value. A failed write also lands in m_error and ends the enumeration, while a refused
        // type or name is only returned to the block.
        if (auto error = m_migration->write(*this, i, value))
            return error;
        m_values[i] = std::move(value);
        return std::nullopt;
    }
    return makeError(ErrorCode::unknownProperty, "no field \"" + std::string(key) + "\"");
}

Migration::Migration(Connection& connection, std::uint64_t oldSchemaVersion,
    std::vector<const ObjectSchema*> newSchema, std::vector<std::string> migratedClasses)
    : m_connection(connection)
    , m_oldSchemaVersion(oldSchemaVersion)
    , m_newSchema(std::move(newSchema))
    , m_migratedClasses(std::move(migratedClasses))
{ }

void Migration::enumerateObjects(const std::string& className,
    const std::function<void(const MigrationObject& oldObject, MigrationObject& newObject)>& block)
{
    if (m_error
        || std::find(m_migratedClasses.begin(), m_migratedClasses.end(), className)
            == m_migratedClasses.end())
        return;
    auto schema = std::find_if(
        m_newSchema.begin(), m_newSchema.end(), [&](auto* s) { return s->className() == className; });
    if (schema == m_newSchema.end())
        return;

    Foundation::Error error;
    auto oldTable = oldTableName(className);
    auto oldColumns = StoreFile::columns(m_connection, oldTable, error);
    if (oldColumns.empty()) {
        m_error = error;
        return;
    }
    MigrationObject oldObject;
    std::string selectOld = "SELECT rowid";
    for (auto& column : oldColumns) {
        // A column without a type is left out, so value() gives std::monostate for it. _id is
        // skipped because the rowid already fills column 0, which puts field i in column i + 1.
        if (column.name == "_id" || !column.type)
            continue;
        oldObject.m_fields.emplace_back(column.name, *column.type);
        selectOld += ", " + Connection::quoted(column.name);
    }
    selectOld += " FROM " + Connection::quoted(oldTable) + " ORDER BY rowid";

    MigrationObject newObject;
    newObject.m_migration = this;
    newObject.m_schema = *schema;
    std::string selectNew = "SELECT ";
    for (auto& property : (*schema)->properties()) {
        newObject.m_fields.emplace_back(property.name, property.type);
        // The field was added just above, so a size of 1 means the first column and no comma:
        // fields title and count give SELECT title, count, with the names quoted.
        selectNew += (newObject.m_fields.size() > 1 ? ", " : "") + Connection::quoted(property.name);
    }
    selectNew += " FROM " + Connection::quoted(className) + " WHERE _id = ?";

    auto oldRows = m_connection.prepare(selectOld, error);
    if (!oldRows) {
        m_error = error;
        return;
    }
    while (!m_error && oldRows->step()) {
        oldObject.m_id = oldRows->integer(0);
        oldObject.m_values.clear();
        for (std::size_t i = 0; i < oldObject.m_fields.size(); ++i)
            oldObject.m_values.push_back(
                oldRows->value(static_cast<int>(i + 1), oldObject.m_fields[i].second));

        auto newRow = m_connection.prepare(selectNew, error);
        if (!newRow) {
            m_error = error;
            return;
        }
        newRow->bind(1, oldObject.m_id);
        // A record with no row in the new table is passed over without an error. A failed read
        // sets m_error, and the continue then ends the loop through its condition.
        if (!newRow->step()) {
            if (newRow->error())
                m_error = newRow->error();
            continue;
        }
        newObject.m_id = oldObject.m_id;
        newObject.m_values.clear();
        for (std::size_t i = 0; i < newObject.m_fields.size(); ++i)
            newObject.m_values.push_back(newRow->value(static_cast<int>(i), newObject.m_fields[i].second));
        // The values are already copied, so the select is released before the block runs and is
        // not left open on the row that setValue may update.
        newRow.reset();
        block(oldObject, newObject);
    }
    if (!m_error && oldRows->error())
        m_error = oldRows->error();
}

std::optional<Foundation::Error> Migration::write(
    MigrationObject& object, std::size_t index, const Value& value)
{
    auto& field = object.m_fields[index].first;
    auto error = m_connection.execute("UPDATE " + Connection::quoted(object.m_schema->className()) + " SET "
            + Connection::quoted(field) + " = ? WHERE _id = ?",
        { value, object.m_id });
    if (error && !m_error)
        m_error = error;
    return error;
}

} // namespace ObjectStore
