#include "platform/objectstore/Query.h"

#include "platform/objectstore/Connection.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/ObjectSchema.h"
#include "platform/objectstore/ObjectStoreError.h"
#include "platform/objectstore/Record.h"

#include <cstring>

namespace ObjectStore {

namespace {

// FNV-1a, enough to tell a changed row from an unchanged one.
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
    void add(const Value& v)
    {
        auto tag = static_cast<unsigned char>(v.index());
        add(&tag, 1);
        std::visit(
            [&](auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    std::uint64_t size = x.size();
                    add(&size, sizeof size);
                    add(x.data(), x.size());
                } else if constexpr (std::is_same_v<T, Foundation::Date>) {
                    double seconds = x.timeIntervalSinceReferenceDate();
                    add(&seconds, sizeof seconds);
                } else if constexpr (!std::is_same_v<T, std::monostate>) {
                    add(&x, sizeof x);
                }
            },
            v);
    }
};

} // namespace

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
    m_compileError = m_predicate.compile(schema, m_condition, m_arguments);
    if (!m_compileError && m_sort) {
        if (!schema.indexOf(m_sort->keyPath))
            m_compileError = makeError(ErrorCode::invalidQuery,
                schema.className() + " has no field \"" + m_sort->keyPath + "\" to sort by");
        else
            m_order = Connection::quoted(m_sort->keyPath) + (m_sort->ascending ? " ASC, " : " DESC, ");
    }
    m_order += "_id ASC";
    m_error = m_compileError;
}

std::shared_ptr<const Query> Query::filtered(const Predicate& predicate) const
{
    if (!m_database)
        return std::make_shared<Query>(m_error);
    return std::make_shared<Query>(m_database, *m_schema, m_predicate && predicate, m_sort);
}

std::shared_ptr<const Query> Query::sorted(const SortDescriptor& sort) const
{
    if (!m_database)
        return std::make_shared<Query>(m_error);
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
    for (std::size_t i = 0; i < m_arguments.size(); ++i)
        statement->bind(static_cast<int>(i + 1), m_arguments[i]);
    while (statement->step())
        m_ids.push_back(statement->integer(0));
    if (statement->error()) {
        m_ids.clear();
        m_error = statement->error();
        return;
    }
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
    while (statement->step())
        records.push_back(m_database->record(*table, statement->integer(0), *statement, 1));
    return records;
}

std::vector<std::vector<Value>> Query::values(
    const std::vector<std::string>& keyPaths, Foundation::Error* failure) const
{
    auto fail = [&](Foundation::Error error) {
        if (failure)
            *failure = std::move(error);
        return std::vector<std::vector<Value>> {};
    };
    if (m_compileError || !m_database)
        return fail(m_error.value_or(makeError(ErrorCode::invalidQuery, "the results belong to no database")));
    if (!m_database->isOwnerThread())
        return fail(makeError(ErrorCode::wrongThread, "results are read on a thread they do not belong to"));
    std::string columns;
    std::vector<PropertyType> types;
    for (auto& keyPath : keyPaths) {
        auto index = m_schema->indexOf(keyPath);
        if (!index)
            return fail(makeError(
                ErrorCode::invalidQuery, m_schema->className() + " has no field \"" + keyPath + "\" to read"));
        columns += (columns.empty() ? "" : ", ") + Connection::quoted(keyPath);
        types.push_back(m_schema->properties()[*index].type);
    }
    if (columns.empty())
        return {};
    Foundation::Error error;
    auto statement = m_database->m_connection->prepare(selectSQL(columns), error);
    if (!statement)
        return fail(error);
    for (std::size_t i = 0; i < m_arguments.size(); ++i)
        statement->bind(static_cast<int>(i + 1), m_arguments[i]);
    std::vector<std::vector<Value>> rows;
    while (statement->step()) {
        auto& row = rows.emplace_back();
        row.reserve(types.size());
        for (std::size_t i = 0; i < types.size(); ++i)
            row.push_back(statement->value(static_cast<int>(i), types[i]));
    }
    if (statement->error())
        return fail(*statement->error());
    return rows;
}

std::string Query::idAndFields() const
{
    std::string columns = "_id";
    for (auto& property : m_schema->properties())
        columns += ", " + Connection::quoted(property.name);
    return columns;
}

std::optional<std::vector<Query::Row>> Query::rows(Foundation::Error& error) const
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
    auto statement = m_database->m_connection->prepare(selectSQL(idAndFields()), error);
    if (!statement)
        return std::nullopt;
    for (std::size_t i = 0; i < m_arguments.size(); ++i)
        statement->bind(static_cast<int>(i + 1), m_arguments[i]);
    std::vector<Row> rows;
    auto& properties = m_schema->properties();
    while (statement->step()) {
        Digest digest;
        for (std::size_t i = 0; i < properties.size(); ++i)
            digest.add(statement->value(static_cast<int>(i + 1), properties[i].type));
        rows.push_back({ statement->integer(0), digest.value });
    }
    if (statement->error()) {
        error = *statement->error();
        return std::nullopt;
    }
    return rows;
}

} // namespace ObjectStore
