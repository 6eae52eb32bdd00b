#pragma once

// The records of one class that match a condition, in a chosen order. Results are live: every read
// reflects the database instance's current state, including the writes of an open transaction.
#include "platform/objectstore/CollectionObserver.h"
#include "platform/objectstore/Database.h"
#include "platform/objectstore/NotificationToken.h"
#include "platform/objectstore/Predicate.h"
#include "platform/objectstore/Query.h"
#include "platform/objectstore/Record.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ObjectStore {

template <typename T> class Results;

template <typename T> struct CollectionChange : ChangeSet {
    Results<T> results;
};

template <typename T> class Results {
public:
    // No records (what a caller gets when the database cannot be opened).
    Results()
        : m_query(std::make_shared<Query>())
    { }
    explicit Results(std::shared_ptr<const Query> query)
        : m_query(std::move(query))
    { }

    std::size_t count() const { return m_query->count(); }
    bool isEmpty() const { return count() == 0; }
    // nullptr past the end.
    std::shared_ptr<T> operator[](std::size_t index) const
    {
        return std::static_pointer_cast<T>(m_query->at(index));
    }
    std::shared_ptr<T> first() const { return (*this)[0]; }
    std::shared_ptr<T> last() const
    {
        auto size = count();
        return size ? (*this)[size - 1] : nullptr;
    }
    // A copy of the records as they match now.
    std::vector<std::shared_ptr<T>> array() const
    {
        std::vector<std::shared_ptr<T>> records;
        for (auto& record : m_query->all())
            records.push_back(std::static_pointer_cast<T>(record));
        return records;
    }

    // The named fields of every record, in order, without making the records (see Query::values).
    std::vector<std::vector<Value>> values(
        const std::vector<std::string>& keyPaths, Foundation::Error* failure = nullptr) const
    {
        return m_query->values(keyPaths, failure);
    }
    // The same fields handed row by row without copies (see Query::readFields).
    std::optional<Foundation::Error> readFields(
        const std::vector<std::string>& keyPaths, const std::function<void(const FieldRow&)>& each) const
    {
        return m_query->readFields(keyPaths, each);
    }
    // Narrowed by a further condition (both must hold).
    Results filter(const Predicate& predicate) const { return Results(m_query->filtered(predicate)); }
    // Ordered by one field; records with equal values keep the order they were added in.
    Results sorted(const std::string& keyPath, bool ascending = true) const
    {
        return Results(m_query->sorted(SortDescriptor { keyPath, ascending }));
    }

    const std::optional<Foundation::Error>& error() const { return m_query->error(); }
    const std::shared_ptr<const Query>& query() const { return m_query; }

    // Calls the block on the main queue, first with the initial results, then after each committed
    // write that changes them (records added, removed, changed or moved), or once with an error. The
    // results must belong to the main thread's instance. Deliveries stop when the token is
    // invalidated or released.
    std::shared_ptr<NotificationToken> observe(std::function<void(const CollectionChange<T>&)> block) const
    {
        Results results = *this;
        auto observer = CollectionObserver::create(
            m_query, [results, block = std::move(block)](const ChangeSet& changes) {
                CollectionChange<T> change { changes, results };
                block(change);
            });
        return std::make_shared<NotificationToken>(std::move(observer));
    }

private:
    std::shared_ptr<const Query> m_query;
};

template <typename T> Results<T> Database::objects()
{
    auto typed = objects(T::schema());
    return Results<T>(typed.query());
}

template <typename T>
std::optional<Foundation::Error> Database::add(const std::vector<std::shared_ptr<T>>& records)
{
    for (auto& record : records) {
        if (auto error = add(std::static_pointer_cast<Record>(record)))
            return error;
    }
    return std::nullopt;
}

template <typename T>
std::optional<Foundation::Error> Database::deleteObjects(const std::vector<std::shared_ptr<T>>& records)
{
    for (auto& record : records) {
        if (auto error = deleteObject(std::static_pointer_cast<Record>(record)))
            return error;
    }
    return std::nullopt;
}

template <typename T> std::optional<Foundation::Error> Database::deleteObjects(const Results<T>& results)
{
    if (results.error())
        return results.error();
    return deleteObjects(results.array());
}

} // namespace ObjectStore
