/*
 * Keeps a record's field values in memory and decides which reads and writes are allowed. The
 * values sit in one vector in the schema's property order, so the index a name resolves to finds
 * both the property and its value. The typed readers go through value and assign goes through
 * setValue, which is where deletion, thread, type and transaction are checked. A write to a
 * managed record reaches the database first and the vector only after that succeeds.
 */
#include "platform/objectstore/Record.h"

#include "platform/foundation/Console.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/ObjectStoreError.h"

namespace ObjectStore {

// Only the schema's address is kept, so the schema must outlive the record.
Record::Record(const ObjectSchema& schema)
    : m_schema(&schema)
{
    m_values.reserve(schema.properties().size());
    // One default per property, in schema order: m_values[i] belongs to properties()[i] from here
    // on.
    for (auto& property : schema.properties())
        m_values.push_back(property.makeDefault());
}

Value Record::value(std::string_view key) const
{
    if (m_invalidated)
        return {};
    if (m_database && !m_database->isOwnerThread()) {
        Foundation::print("ObjectStore: " + m_schema->className() + "." + std::string(key)
            + " read on a thread the record does not belong to");
        return {};
    }
    auto index = m_schema->indexOf(key);
    if (!index)
        return {};
    return m_values[*index];
}

std::optional<Foundation::Error> Record::setValue(std::string_view key, Value value)
{
    auto& className = m_schema->className();
    if (m_invalidated)
        return makeError(ErrorCode::invalidatedObject, "the " + className + " record was deleted");
    auto index = m_schema->indexOf(key);
    if (!index)
        return makeError(
            ErrorCode::unknownProperty, className + " has no field \"" + std::string(key) + "\"");
    auto& property = m_schema->properties()[*index];
    // Checked for unmanaged records too, so a wrong type is refused before the record is ever
    // stored.
    if (!valueHasType(value, property.type)) {
        return makeError(ErrorCode::typeMismatch,
            className + "." + property.name + " is a " + propertyTypeName(property.type) + " field, not "
                + valueDescription(value));
    }
    if (m_database) {
        if (!m_database->isOwnerThread())
            return makeError(ErrorCode::wrongThread,
                "a " + className + " record is changed on a thread it does not belong to");
        if (!m_database->isInWriteTransaction())
            return makeError(ErrorCode::notInWriteTransaction,
                "a stored " + className + " changes only inside a write transaction");
        // An equal value succeeds without a database update, and a primary key may be set to the
        // value it already has. The thread and transaction checks come first and still apply.
        if (value == m_values[*index])
            return std::nullopt;
        if (property.name == m_schema->primaryKey())
            return makeError(
                ErrorCode::primaryKeyChange, "the primary key of a stored " + className + " cannot change");
        // If the database refuses the update, the value in memory stays as it was.
        if (auto error = m_database->updateField(*this, *index, value))
            return error;
    }
    m_values[*index] = std::move(value);
    return std::nullopt;
}

bool Record::isSameObject(const Record& other) const
{
    if (this == &other)
        return true;
    if (!m_database || !other.m_database || m_invalidated || other.m_invalidated)
        return false;
    // Row ids are compared only together with class and file, and the file path lets records of
    // two database instances match.
    return m_schema->className() == other.m_schema->className() && m_id == other.m_id
        && m_database->filePath() == other.m_database->filePath();
}

std::string Record::description() const
{
    std::string text = m_schema->className() + " {";
    if (m_invalidated)
        return text + " <deleted> }";
    for (std::size_t i = 0; i < m_values.size(); ++i)
        text += "\n\t" + m_schema->properties()[i].name + " = " + valueDescription(m_values[i]) + ";";
    return text + "\n}";
}

std::string Record::stringValue(std::string_view key) const
{
    auto v = value(key);
    auto* text = std::get_if<std::string>(&v);
    return text ? *text : std::string();
}

bool Record::boolValue(std::string_view key) const
{
    auto v = value(key);
    auto* b = std::get_if<bool>(&v);
    return b && *b;
}

// No conversion takes place: a Double field holding 2.5 reads as 0 here, like a missing value.
std::int64_t Record::integerValue(std::string_view key) const
{
    auto v = value(key);
    auto* i = std::get_if<std::int64_t>(&v);
    return i ? *i : 0;
}

double Record::doubleValue(std::string_view key) const
{
    auto v = value(key);
    auto* d = std::get_if<double>(&v);
    return d ? *d : 0;
}

Foundation::Date Record::dateValue(std::string_view key) const
{
    auto v = value(key);
    auto* d = std::get_if<Foundation::Date>(&v);
    // The fallback is the reference date itself, not the current time.
    return d ? *d : Foundation::Date::fromTimeIntervalSinceReferenceDate(0);
}

void Record::assign(std::string_view key, Value value)
{
    if (auto error = setValue(key, std::move(value)))
        Foundation::print("ObjectStore: " + m_schema->className() + "." + std::string(key)
            + " not changed: " + error->localizedDescription);
}

} // namespace ObjectStore
