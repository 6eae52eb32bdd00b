#pragma once

// One change of the library as an observer sees it: ask it how a fetch result or an object changed.
#include "platform/photos/LibraryFetch.h"
#include "platform/photos/LibraryRecords.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHAssetCollection.h"
#include "platform/photos/PHFetchResultChangeDetails.h"

#include <memory>

namespace Photos {

class PHChange {
public:
    PHChange(LibraryView before, LibraryView after)
        : m_before(std::move(before))
        , m_after(std::move(after))
    { }

    // Null when the fetch's answer is the same as before (or the result was not made by a fetch).
    template <typename T>
    std::shared_ptr<PHFetchResultChangeDetails<T>> changeDetailsForFetchResult(
        const std::shared_ptr<PHFetchResult<T>>& result) const
    {
        if (!result || !result->query())
            return nullptr;
        std::optional<std::vector<std::shared_ptr<T>>> objects;
        if (result->update())
            objects = result->update()(m_before, m_after, result->objects());
        if (!objects)
            objects = result->query()(m_after);
        auto after = PHFetchResult<T>::create(std::move(*objects), result->query(), result->update());
        return PHFetchResultChangeDetails<T>::between(result, after);
    }

    // Null when the photo did not change.
    std::shared_ptr<PHObjectChangeDetails<PHAsset>> changeDetailsForObject(
        const std::shared_ptr<PHAsset>&) const;
    std::shared_ptr<PHObjectChangeDetails<PHAssetCollection>> changeDetailsForObject(
        const std::shared_ptr<PHAssetCollection>&) const;

    const LibraryView& viewBefore() const { return m_before; }
    const LibraryView& viewAfter() const { return m_after; }

private:
    LibraryView m_before;
    LibraryView m_after;
};

} // namespace Photos
