#pragma once

// The untyped query behind Results: a class, a condition and an order, evaluated against one
// database instance and evaluated again whenever that instance has changed.
#include "platform/foundation/Error.h"
#include "platform/objectstore/Predicate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ObjectStore {

class Database;
class ObjectSchema;
class Record;

struct SortDescriptor {
    std::string keyPath;
    bool ascending { true };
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

    std::shared_ptr<const Query> filtered(const Predicate&) const;
    std::shared_ptr<const Query> sorted(const SortDescriptor&) const;

    // Why the query gives no records: a field the class lacks, the wrong thread, or a storage failure
    // at the last evaluation.
    const std::optional<Foundation::Error>& error() const { return m_error; }
    const std::shared_ptr<Database>& database() const { return m_database; }
    const ObjectSchema* schema() const { return m_schema; }

    // The matching rows in order, each with a digest of its field values, for change notifications.
    struct Row {
        std::int64_t id { 0 };
        std::uint64_t digest { 0 };
    };
    std::optional<std::vector<Row>> rows(Foundation::Error& error) const;

private:
    void evaluate() const;
    std::string selectSQL(const std::string& columns) const;
    std::string idAndFields() const;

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
