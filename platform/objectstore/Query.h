#pragma once

// The untyped query behind Results: a class, a condition and an order, evaluated against one
// database instance and evaluated again whenever that instance has changed.
#include "platform/foundation/Error.h"
#include "platform/objectstore/Predicate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ObjectStore {

class Database;
class ObjectSchema;
class Record;
class Statement;

struct SortDescriptor {
    std::string keyPath;
    bool ascending { true };
};

// One row given by Query::readFields: the fields asked for, by their position in the request, read
// in place. Valid only during the call it is given to.
class FieldRow {
public:
    FieldRow(const Statement& statement, const std::vector<PropertyType>& types)
        : m_statement(statement)
        , m_types(types)
    { }

    Value value(std::size_t field) const;
    std::string_view text(std::size_t field) const;
    // An Int or Bool field.
    std::int64_t integer(std::size_t field) const;
    // A Double field, or a Date field's seconds since the reference date.
    double number(std::size_t field) const;

private:
    const Statement& m_statement;
    const std::vector<PropertyType>& m_types;
};

class Query {
public:
    // Matches nothing; `failure` says why, when there is a reason.
    explicit Query(std::optional<Foundation::Error> failure = std::nullopt);
    Query(std::shared_ptr<Database>, const ObjectSchema&, Predicate, std::optional<SortDescriptor>);

    std::size_t count() const;
    std::shared_ptr<Record> at(std::size_t index) const;
    std::vector<std::shared_ptr<Record>> all() const;
    // The named fields of every matching row, in order, read without making records: for the few
    // fields a long list needs. Empty, with `failure` set, when the class lacks one of the fields
    // or the read fails.
    std::vector<std::vector<Value>> values(
        const std::vector<std::string>& keyPaths, Foundation::Error* failure = nullptr) const;
    // The same fields handed row by row, texts not copied: for a long list that keeps little of each
    // row. Returns the failure (the class lacks a field, the read fails); rows given before a failed
    // read stay given.
    std::optional<Foundation::Error> readFields(
        const std::vector<std::string>& keyPaths, const std::function<void(const FieldRow&)>& each) const;

    std::shared_ptr<const Query> filtered(const Predicate&) const;
    std::shared_ptr<const Query> sorted(const SortDescriptor&) const;

    // Why the query gives no records: a field the class lacks, the wrong thread, or a storage failure
    // at the last evaluation.
    const std::optional<Foundation::Error>& error() const { return m_error; }
    const std::shared_ptr<Database>& database() const { return m_database; }
    const ObjectSchema* schema() const { return m_schema; }

    // The matching rows in order, each with a digest of its field values, for change notifications.
    // Reading only the identifiers leaves every digest at `unread`, which matches no digest read.
    struct Row {
        static constexpr std::uint64_t unread = 0;
        std::int64_t id { 0 };
        std::uint64_t digest { unread };
    };
    enum class RowDigests { read, unread };
    std::optional<std::vector<Row>> rows(Foundation::Error& error, RowDigests = RowDigests::read) const;

private:
    void evaluate() const;
    std::string selectSQL(const std::string& columns) const;
    std::string idAndFields() const;
    // The statement of the named fields with the query's values bound, their types in `types`.
    std::optional<Statement> fieldStatement(
        const std::vector<std::string>& keyPaths, std::vector<PropertyType>& types, Foundation::Error&) const;

    std::shared_ptr<Database> m_database;
    const ObjectSchema* m_schema { nullptr };
    Predicate m_predicate;
    std::optional<SortDescriptor> m_sort;
    std::string m_condition;
    std::vector<Value> m_arguments;
    std::string m_order;
    std::optional<Foundation::Error> m_compileError;

    mutable std::optional<Foundation::Error> m_error;
    mutable std::vector<std::int64_t> m_ids;
    mutable std::uint64_t m_evaluatedVersion { 0 };
};

} // namespace ObjectStore
