#pragma once

// Change notifications on a query: an initial delivery, then one after each committed write that
// changed the query's results, all on the main queue.
#include "platform/foundation/Error.h"
#include "platform/objectstore/Query.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ObjectStore {

// What changed between two deliveries. Deletions and modifications are positions in the previous
// results, insertions positions in the new ones; a record that moved is deleted and inserted.
struct ChangeSet {
    enum class Kind { initial, update, error };
    Kind kind { Kind::initial };
    std::vector<std::size_t> deletions;
    std::vector<std::size_t> insertions;
    std::vector<std::size_t> modifications;
    std::optional<Foundation::Error> error;

    // The positions that turn `before` into `after`.
    static ChangeSet between(const std::vector<Query::Row>& before, const std::vector<Query::Row>& after);
    bool isEmpty() const { return deletions.empty() && insertions.empty() && modifications.empty(); }
};

class CollectionObserver : public std::enable_shared_from_this<CollectionObserver> {
public:
    using Callback = std::function<void(const ChangeSet&)>;

    static std::shared_ptr<CollectionObserver> create(std::shared_ptr<const Query>, Callback);

    void invalidate();
    bool isActive() const { return m_active.load(); }

    // Called on the main queue after commits.
    void check();

    // Tells every observer that a write was committed to some file: on the main queue, the main
    // thread's instances are refreshed and the observers' changes delivered.
    static void didCommit();

private:
    CollectionObserver(std::shared_ptr<const Query>, Callback);
    void deliverInitial();
    // The digests of the initial rows, read after the initial delivery so that it costs no more than
    // the rows' identifiers.
    void readInitialDigests();
    // The query's rows; on failure, none, and the error delivered once (no delivery follows).
    std::optional<std::vector<Query::Row>> readRows(Query::RowDigests);
    void deliver(const ChangeSet&);

    std::shared_ptr<const Query> m_query;
    Callback m_callback;
    std::vector<Query::Row> m_rows;
    std::uint64_t m_checkedVersion { 0 };
    std::atomic<bool> m_active { true };
    bool m_delivered { false };
    bool m_failed { false };
};

} // namespace ObjectStore
