#pragma once

// The answer to a fetch: an ordered, immutable list of photos or albums as they were when fetched.
// It remembers the question, so a change of the library can tell how the answer changed.
#include "platform/photos/PhotosTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Photos {

struct LibraryView;

template <typename T> class PHFetchResult {
public:
    using Query = std::function<std::vector<std::shared_ptr<T>>(const LibraryView&)>;
    // The answer after a change, worked out from the objects held and what the change touched; none
    // when only the query can tell.
    using Update = std::function<std::optional<std::vector<std::shared_ptr<T>>>(
        const LibraryView& before, const LibraryView& after, const std::vector<std::shared_ptr<T>>& held)>;

    static std::shared_ptr<PHFetchResult> create(
        std::vector<std::shared_ptr<T>> objects, Query query = {}, Update update = {})
    {
        return std::shared_ptr<PHFetchResult>(
            new PHFetchResult(std::move(objects), std::move(query), std::move(update)));
    }

    std::size_t count() const { return m_objects.size(); }
    std::shared_ptr<T> firstObject() const { return m_objects.empty() ? nullptr : m_objects.front(); }
    std::shared_ptr<T> lastObject() const { return m_objects.empty() ? nullptr : m_objects.back(); }
    // Null past the end.
    std::shared_ptr<T> objectAtIndex(std::size_t index) const
    {
        return index < m_objects.size() ? m_objects[index] : nullptr;
    }
    std::shared_ptr<T> operator[](std::size_t index) const { return objectAtIndex(index); }

    // By local identifier; NSNotFound when absent.
    std::int64_t indexOfObject(const T& object) const
    {
        for (std::size_t index = 0; index < m_objects.size(); ++index) {
            if (m_objects[index]->localIdentifier == object.localIdentifier)
                return static_cast<std::int64_t>(index);
        }
        return NSNotFound;
    }
    bool containsObject(const T& object) const { return indexOfObject(object) != NSNotFound; }

    // Calls `block` with each object and its index, until it sets `stop`.
    void enumerateObjects(
        const std::function<void(const std::shared_ptr<T>&, std::size_t, bool* stop)>& block) const
    {
        bool stop = false;
        for (std::size_t index = 0; index < m_objects.size() && !stop; ++index)
            block(m_objects[index], index, &stop);
    }

    const std::vector<std::shared_ptr<T>>& objects() const { return m_objects; }
    auto begin() const { return m_objects.begin(); }
    auto end() const { return m_objects.end(); }

    // The fetch this result answers; empty for a result made from a list.
    const Query& query() const { return m_query; }
    const Update& update() const { return m_update; }

private:
    PHFetchResult(std::vector<std::shared_ptr<T>> objects, Query query, Update update)
        : m_objects(std::move(objects))
        , m_query(std::move(query))
        , m_update(std::move(update))
    { }

    std::vector<std::shared_ptr<T>> m_objects;
    Query m_query;
    Update m_update;
};

} // namespace Photos
