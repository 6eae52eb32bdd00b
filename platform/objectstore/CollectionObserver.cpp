/*
 * Tells a callback how a query's rows change from commit to commit. Creating an observer registers
 * it weakly and queues its initial delivery; each later commit leads to one pass on the main queue
 * that lets all live observers compare their stored rows with fresh ones. Rows are matched by id,
 * and their digests reveal changed content. Digests are left out of the first read and fetched in
 * a separate step, so the initial callback need not wait for them. A failed read is delivered as
 * an error and ends the observer's checks.
 */
#include "platform/objectstore/CollectionObserver.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/objectstore/Database.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace ObjectStore {

namespace {

// Guards the list and the flag below. It is released before observers are checked, because a
// callback may create an observer, which takes this same non-recursive mutex.
std::mutex s_mutex;
std::vector<std::weak_ptr<CollectionObserver>> s_observers;
bool s_deliveryScheduled = false;

// Every delivery goes through here.
void onMainQueue(std::function<void()> work)
{
    Foundation::DispatchQueue::main().async(std::move(work));
}

void deliverToAll()
{
    Database::refreshThreadInstances();
    std::vector<std::shared_ptr<CollectionObserver>> observers;
    {
        std::lock_guard lock(s_mutex);
        // Cleared before the checks run, so a commit made during them schedules another pass
        // instead of being missed.
        s_deliveryScheduled = false;
        std::erase_if(s_observers, [](auto& weak) { return weak.expired(); });
        for (auto& weak : s_observers) {
            // Strong references keep the observers alive through the loop below, even if a
            // callback drops one of them.
            if (auto observer = weak.lock())
                observers.push_back(std::move(observer));
        }
    }
    for (auto& observer : observers)
        observer->check();
}

// Positions in `sequence` of a longest strictly increasing run of its values.
std::vector<bool> longestIncreasing(const std::vector<std::size_t>& sequence)
{
    std::vector<std::size_t>
        tails; // position in `sequence` of the last element of the best run of each length
    std::vector<std::ptrdiff_t> previous(sequence.size(), -1);
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        // For {2, 0, 1}: 0 replaces 2 as the best run of length one, then 1 extends it, so
        // positions 1 and 2 are kept. Using lower_bound makes equal values replace rather than
        // extend, which keeps the run strictly increasing.
        auto place = std::lower_bound(tails.begin(), tails.end(), sequence[i],
            [&](std::size_t position, std::size_t value) { return sequence[position] < value; });
        if (place != tails.begin())
            previous[i] = static_cast<std::ptrdiff_t>(*(place - 1));
        if (place == tails.end())
            tails.push_back(i);
        else
            *place = i;
    }
    std::vector<bool> kept(sequence.size(), false);
    // Walks back from the end of the longest run through the recorded predecessors; -1 marks its
    // start.
    for (auto i = tails.empty() ? -1 : static_cast<std::ptrdiff_t>(tails.back()); i >= 0; i = previous[i])
        kept[i] = true;
    return kept;
}

} // namespace

ChangeSet ChangeSet::between(const std::vector<Query::Row>& before, const std::vector<Query::Row>& after)
{
    // Deletions and modifications are positions in `before`, insertions are positions in `after`.
    // If A, B, C becomes C, A, B, the new positions are 1, 2, 0; A and B stay, and C is reported
    // as deletion 2 and insertion 0.
    ChangeSet changes;
    changes.kind = Kind::update;
    std::unordered_map<std::int64_t, std::size_t> newPosition;
    for (std::size_t j = 0; j < after.size(); ++j)
        newPosition[after[j].id] = j;

    // Rows present before and after, in their old order; those outside a longest run that keeps its
    // order have moved.
    std::vector<std::size_t> oldPositions;
    std::vector<std::size_t> newPositions;
    std::vector<bool> stayed(after.size(), false);
    for (std::size_t i = 0; i < before.size(); ++i) {
        auto found = newPosition.find(before[i].id);
        if (found == newPosition.end()) {
            changes.deletions.push_back(i);
            continue;
        }
        oldPositions.push_back(i);
        newPositions.push_back(found->second);
    }
    auto kept = longestIncreasing(newPositions);
    for (std::size_t k = 0; k < oldPositions.size(); ++k) {
        auto i = oldPositions[k];
        auto j = newPositions[k];
        // A moved row is not listed as modified even if its digest differs, since its insertion
        // already makes the receiver load it anew.
        if (!kept[k]) {
            changes.deletions.push_back(i);
            continue;
        }
        stayed[j] = true;
        if (before[i].digest != after[j].digest)
            changes.modifications.push_back(i);
    }
    for (std::size_t j = 0; j < after.size(); ++j) {
        if (!stayed[j])
            changes.insertions.push_back(j);
    }
    // Removed rows were appended before moved ones, so the two groups have to be merged into
    // ascending order. Insertions were collected in order.
    std::sort(changes.deletions.begin(), changes.deletions.end());
    std::sort(changes.modifications.begin(), changes.modifications.end());
    return changes;
}

std::shared_ptr<CollectionObserver> CollectionObserver::create(
    std::shared_ptr<const Query> query, Callback callback)
{
    auto observer
        = std::shared_ptr<CollectionObserver>(new CollectionObserver(std::move(query), std::move(callback)));
    {
        std::lock_guard lock(s_mutex);
        // The list does not keep the observer alive; the caller must hold the returned pointer.
        // Dropping it also turns the queued initial delivery into a no-op.
        s_observers.push_back(observer);
    }
    onMainQueue([weak = std::weak_ptr(observer)] {
        if (auto observer = weak.lock())
            observer->deliverInitial();
    });
    return observer;
}

CollectionObserver::CollectionObserver(std::shared_ptr<const Query> query, Callback callback)
    : m_query(std::move(query))
    , m_callback(std::move(callback))
{ }

void CollectionObserver::invalidate()
{
    // Work already queued still runs, but returns once it sees the flag.
    m_active = false;
}

void CollectionObserver::didCommit()
{
    {
        std::lock_guard lock(s_mutex);
        // Several commits before the main queue gets to run share a single pass, which reads the
        // latest state anyway.
        if (s_deliveryScheduled)
            return;
        s_deliveryScheduled = true;
    }
    onMainQueue(deliverToAll);
}

void CollectionObserver::deliverInitial()
{
    if (!m_active)
        return;
    auto& database = m_query->database();
    if (database)
        database->refresh();
    auto rows = readRows(Query::RowDigests::unread);
    if (!rows)
        return;
    m_rows = std::move(*rows);
    // Remembers which version the rows belong to, so that later steps can tell whether they are
    // still current.
    m_checkedVersion = database->m_version;
    m_delivered = true;
    onMainQueue([weak = weak_from_this()] {
        if (auto observer = weak.lock())
            observer->readInitialDigests();
    });
    ChangeSet initial;
    initial.kind = ChangeSet::Kind::initial;
    deliver(initial);
}

void CollectionObserver::readInitialDigests()
{
    auto& database = m_query->database();
    // If a transaction is open the digests simply stay unread, and the next check that finds a new
    // version compares against unread ones.
    if (!m_active || m_failed || database->isInWriteTransaction())
        return;
    database->refresh();
    // Rows changed since the initial delivery: the next check reports them, and every row whose
    // digest is unread as modified.
    if (database->m_version != m_checkedVersion || m_rows.empty() || m_rows.front().digest != Query::Row::unread)
        return;
    auto rows = readRows(Query::RowDigests::read);
    if (!rows)
        return;
    m_rows = std::move(*rows);
}

void CollectionObserver::check()
{
    auto& database = m_query->database();
    // Until the initial delivery has happened there are no rows to compare with, so earlier passes
    // are ignored.
    if (!m_active || !m_delivered || m_failed || !database || !database->isOwnerThread())
        return;
    // The commit that ends an open transaction asks again.
    if (database->isInWriteTransaction())
        return;
    database->refresh();
    // An unchanged version saves running the query again.
    if (database->m_version == m_checkedVersion)
        return;
    auto rows = readRows(Query::RowDigests::read);
    if (!rows)
        return;
    auto changes = ChangeSet::between(m_rows, *rows);
    // Rows and version are stored before the callback runs, so a check started from within it
    // compares with the new state. They advance even when nothing relevant changed and no callback
    // is made.
    m_rows = std::move(*rows);
    m_checkedVersion = database->m_version;
    if (!changes.isEmpty())
        deliver(changes);
}

std::optional<std::vector<Query::Row>> CollectionObserver::readRows(Query::RowDigests digests)
{
    Foundation::Error error;
    auto rows = m_query->rows(error, digests);
    if (rows)
        return rows;
    // Set before the error is delivered, so that later checks stop and the error is not repeated
    // with each commit.
    m_failed = true;
    ChangeSet failure;
    failure.kind = ChangeSet::Kind::error;
    failure.error = error;
    deliver(failure);
    return std::nullopt;
}

void CollectionObserver::deliver(const ChangeSet& changes)
{
    // The callback may release the token, and with it this observer.
    auto keepAlive = shared_from_this();
    if (m_active && m_callback)
        m_callback(changes);
}

} // namespace ObjectStore
