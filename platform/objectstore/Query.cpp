/*
 * Runs a predicate and a sort order against one class's table. The constructor compiles both into
 * SQL pieces once, and selectSQL() joins them with whichever columns a reader asks for. count()
 * and at() work from a list of ids that evaluate() keeps until the database's version changes;
 * all() refreshes that list and then runs its own select, while readFields(), values() and rows()
 * go straight to the database. m_compileError is permanent and stops every read, whereas m_error
 * also takes the failures of evaluate() and is cleared when it runs the select again.
 */
#include "platform/objectstore/Query.h"

#include "platform/objectstore/Connection.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/ObjectSchema.h"
#include "platform/objectstore/ObjectStoreError.h"
#include "platform/objectstore/Record.h"

#include <sqlite3.h>

namespace ObjectStore {

namespace {

// FNV-1a over a row's stored columns, enough to tell a changed row from an unchanged one; never
// `Query::Row::unread`.
struct Digest {
    std::uint64_t value { 1469598103934665603ull };
    void add(const void* bytes, std::size_t size)
    {
        auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    void addColumn(const Statement& row, int column)
    {
        auto type = static_cast<unsigned char>(row.columnType(column));
        // The type goes in first, so that values of different types with the same bytes still feed
        // different input to the digest. For a null it is the only thing added.
        add(&type, 1);
        switch (type) {
        case SQLITE_INTEGER: {
            auto integer = row.integer(column);
            add(&integer, sizeof integer);
            break;
        }
        case SQLITE_FLOAT: {
            auto number = row.real(column);
            add(&number, sizeof number);
            break;
        }
        case SQLITE_NULL:
            break;
        default: {
            auto text = row.textView(column);
            std::uint64_t size = text.size();
            // The length marks where one column ends. Without it, the neighbouring texts "ab", "c"
            // and "a", "bc" would add the same characters in the same order.
            add(&size, sizeof size);
            add(text.data(), text.size());
        }
        }
    }
    // Row::unread means that no digest was taken, so a real digest that happens to equal it is
    // moved to 1.
    std::uint64_t finished() const { return value == Query::Row::unread ? 1 : value; }
};

} // namespace

// A query that can only report its failure. It has no database, and the other methods test for
// that before they use m_database or m_schema.
Query::Query(std::optional<Foundation::Error> failure)
    : m_compileError(failure)
    , m_error(std::move(failure))
{ }

Query::Query(std::shared_ptr<Database> database, const ObjectSchema& schema, Predicate predicate,
    std::optional<SortDescriptor> sort)
    : m_database(std::move(database))
    , m_schema(&schema)
    , m_predicate(std::move(predicate))
    , m_sort(std::move(sort))
{
    // On failure m_condition and m_arguments may be half written, so whatever runs the SQL has to
    // look at m_compileError first.
    m_compileError = m_predicate.compile(schema, m_condition, m_arguments);
    if (!m_compileError && m_sort) {
        // A column name cannot be a bound parameter and becomes part of the SQL text, so it has to
        // be a declared field.
        if (!schema.indexOf(m_sort->keyPath))
            m_compileError = makeError(ErrorCode::invalidQuery,
                schema.className() + " has no field \"" + m_sort->keyPath + "\" to sort by");
        else
            m_order = Connection::quoted(m_sort->keyPath) + (m_sort->ascending ? " ASC, " : " DESC, ");
    }
    // The id settles ties, so rows with equal sort values keep a fixed order between runs. Sorting
    // by title downwards gives title DESC, _id ASC; without a sort, records come in id order.
    m_order += "_id ASC";
    m_error = m_compileError;
}

std::shared_ptr<const Query> Query::filtered(const Predicate& predicate) const
{
    if (!m_database)
        return std::make_shared<Query>(m_error);
    // The new query compiles the joined predicate from the start, so its arguments are numbered
    // afresh. A condition that failed to compile is still part of the tree and fails again there.
    return std::make_shared<Query>(m_database, *m_schema, m_predicate && predicate, m_sort);
}

std::shared_ptr<const Query> Query::sorted(const SortDescriptor& sort) const
{
    if (!m_database)
        return std::make_shared<Query>(m_error);
    // The given sort replaces an earlier one; the two are not combined.
    return std::make_shared<Query>(m_database, *m_schema, m_predicate, sort);
}

std::string Query::selectSQL(const std::string& columns) const
{
    return "SELECT " + columns + " FROM " + Connection::quoted(m_schema->className()) + " WHERE "
        + m_condition + " ORDER BY " + m_order;
}

void Query::evaluate() const
{
    if (!m_database || m_compileError)
        return;
    if (!m_database->isOwnerThread()) {
        m_ids.clear();
        m_error = makeError(ErrorCode::wrongThread, "results are read on a thread they do not belong to");
        return;
    }
    // The ids already match this version of the database, so repeated count() and at() calls, as
    // in a loop over the results, cost no further select.
    if (m_evaluatedVersion == m_database->m_version)
        return;
    m_ids.clear();
    m_error.reset();
    Foundation::Error error;
    auto statement = m_database->m_connection->prepare(selectSQL("_id"), error);
    if (!statement) {
        m_error = error;
        return;
    }
    // SQLite numbers parameters from 1 but result columns from 0, hence the i + 1 here and the 0
    // below.
    for (std::size_t i = 0; i < m_arguments.size(); ++i)
        statement->bind(static_cast<int>(i + 1), m_arguments[i]);
    while (statement->step())
        m_ids.push_back(statement->integer(0));
    if (statement->error()) {
        m_ids.clear();
        m_error = statement->error();
        return;
    }
    // Set only after a complete read. A failed one leaves the old version in place, so the next
    // call tries again.
    m_evaluatedVersion = m_database->m_version;
}

std::size_t Query::count() const
{
    evaluate();
    return m_ids.size();
}

std::shared_ptr<Record> Query::at(std::size_t index) const
{
    evaluate();
    // m_ids is empty when there is no database or the query did not compile, so this return also
    // keeps the lines below from using a null m_database.
    if (index >= m_ids.size())
        return nullptr;
    auto* table = m_database->table(m_schema->className());
    return table ? m_database->record(*table, m_ids[index]) : nullptr;
}

// One pass over the matching rows, rather than one read per record.
std::vector<std::shared_ptr<Record>> Query::all() const
{
    evaluate();
    if (!m_database || m_error)
        return {};
    auto* table = m_database->table(m_schema->className());
    Foundation::Error error;
    auto statement
        = table ? m_database->m_connection->prepare(selectSQL(idAndFields()), error) : std::nullopt;
    if (!statement)
        return {};
    for (std::size_t i = 0; i < m_arguments.size(); ++i)
        statement->bind(static_cast<int>(i + 1), m_arguments[i]);
    std::vector<std::shared_ptr<Record>> records;
    records.reserve(m_ids.size());
    // The 1 is the column where the fields start, since idAndFields() puts _id in column 0 and the
    // properties after it in schema order.
    while (statement->step())
        records.push_back(m_database->record(*table, statement->integer(0), *statement, 1));
    return records;
}

Value FieldRow::value(std::size_t field) const
{
    // Here field i is column i, with no id in front, because fieldStatement() selects only the
    // requested fields. The index must be below the number of key paths asked for.
    return m_statement.value(static_cast<int>(field), m_types[field]);
}

std::string_view FieldRow::text(std::size_t field) const
{
    return m_statement.textView(static_cast<int>(field));
}

std::int64_t FieldRow::integer(std::size_t field) const
{
    return m_statement.integer(static_cast<int>(field));
}

double FieldRow::number(std::size_t field) const
{
    return m_statement.real(static_cast<int>(field));
}

std::optional<Statement> Query::fieldStatement(
    const std::vector<std::string>& keyPaths, std::vector<PropertyType>& types, Foundation::Error& error) const
{
    if (m_compileError || !m_database) {
        error = m_error.value_or(makeError(ErrorCode::invalidQuery, "the results belong to no database"));
        return std::nullopt;
    }
    if (!m_database->isOwnerThread()) {
        error = makeError(ErrorCode::wrongThread, "results are read on a thread they do not belong to");
        return std::nullopt;
    }
    std::string columns;
    // Columns and types grow together, so types[i] describes column i in the order of keyPaths. A
    // key path given twice is simply selected twice.
    for (auto& keyPath : keyPaths) {
        auto index = m_schema->indexOf(keyPath);
        if (!index) {
            error = makeError(
                ErrorCode::invalidQuery, m_schema->className() + " has no field \"" + keyPath + "\" to read");
            return std::nullopt;
        }
        columns += (columns.empty() ? "" : ", ") + Connection::quoted(keyPath);
        types.push_back(m_schema->properties()[*index].type);
    }
    // With no key paths, _id stands in so that the select remains valid SQL.
    auto statement = m_database->m_connection->prepare(selectSQL(columns.empty() ? "_id" : columns), error);
    if (!statement)
        return std::nullopt;
    for (std::size_t i = 0; i < m_arguments.size(); ++i)
        statement->bind(static_cast<int>(i + 1), m_arguments[i]);
    return statement;
}

std::optional<Foundation::Error> Query::readFields(
    const std::vector<std::string>& keyPaths, const std::function<void(const FieldRow&)>& each) const
{
    std::vector<PropertyType> types;
    Foundation::Error error;
    auto statement = fieldStatement(keyPaths, types, error);
    if (!statement)
        return error;
    // Nothing was asked for, so the callback is not run, but the query has still been checked and
    // prepared and its errors reported.
    if (types.empty())
        return std::nullopt;
    FieldRow row(*statement, types);
    while (statement->step())
        each(row);
    // step() also stops on a failure, so the callback may have seen some rows before an error is
    // returned.
    return statement->error();
}

std::vector<std::vector<Value>> Query::values(
    const std::vector<std::string>& keyPaths, Foundation::Error* failure) const
{
    std::vector<std::vector<Value>> rows;
    auto error = readFields(keyPaths, [&](const FieldRow& fields) {
        auto& row = rows.emplace_back();
        row.reserve(keyPaths.size());
        for (std::size_t i = 0; i < keyPaths.size(); ++i)
            row.push_back(fields.value(i));
    });
    // Rows collected before a failure are dropped, so an empty result can mean no matches or an
    // error; pass failure to tell them apart.
    if (!error)
        return rows;
    if (failure)
        *failure = std::move(*error);
    return {};
}

std::string Query::idAndFields() const
{
    std::string columns = "_id";
    for (auto& property : m_schema->properties())
        columns += ", " + Connection::quoted(property.name);
    return columns;
}

std::optional<std::vector<Query::Row>> Query::rows(Foundation::Error& error, RowDigests digests) const
{
    if (m_compileError) {
        error = *m_compileError;
        return std::nullopt;
    }
    if (!m_database) {
        error = m_error.value_or(makeError(ErrorCode::invalidQuery, "the results belong to no database"));
        return std::nullopt;
    }
    if (!m_database->isOwnerThread()) {
        error = makeError(ErrorCode::wrongThread, "results are observed on a thread they do not belong to");
        return std::nullopt;
    }
    bool readDigests = digests == RowDigests::read;
    auto statement = m_database->m_connection->prepare(selectSQL(readDigests ? idAndFields() : "_id"), error);
    if (!statement)
        return std::nullopt;
    for (std::size_t i = 0; i < m_arguments.size(); ++i)
        statement->bind(static_cast<int>(i + 1), m_arguments[i]);
    std::vector<Row> rows;
    int fields = readDigests ? static_cast<int>(m_schema->properties().size()) : 0;
    while (statement->step()) {
        // Without digests only ids are selected and each row keeps Row::unread, which shows which
        // records match and in what order but not whether their fields changed.
        Row row { statement->integer(0), Row::unread };
        if (readDigests) {
            Digest digest;
            for (int column = 1; column <= fields; ++column)
                digest.addColumn(*statement, column);
            row.digest = digest.finished();
        }
        rows.push_back(row);
    }
    // A partial list would look as if the remaining records had gone, so a failed read gives no
    // rows at all.
    if (statement->error()) {
        error = *statement->error();
        return std::nullopt;
    }
    return rows;
}

} // namespace ObjectStore
