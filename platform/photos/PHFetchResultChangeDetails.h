#pragma once

// How the answer to one fetch changed: the results before and after, and which objects were removed
// (indexes in the result before), inserted and changed (indexes in the result after).
#include "platform/photos/PHFetchResult.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Photos {

template <typename T> class PHFetchResultChangeDetails {
public:
    std::shared_ptr<PHFetchResult<T>> fetchResultBeforeChanges;
    std::shared_ptr<PHFetchResult<T>> fetchResultAfterChanges;
    // False when objects that stayed also moved; then only the two results describe the change.
    bool hasIncrementalChanges { true };
    bool hasMoves { false };
    std::vector<std::size_t> removedIndexes;
    std::vector<std::size_t> insertedIndexes;
    std::vector<std::size_t> changedIndexes;
    std::vector<std::shared_ptr<T>> removedObjects;
    std::vector<std::shared_ptr<T>> insertedObjects;
    std::vector<std::shared_ptr<T>> changedObjects;

    // Null when the two results hold the same objects, unchanged, in the same order.
    static std::shared_ptr<PHFetchResultChangeDetails> between(
        std::shared_ptr<PHFetchResult<T>> before, std::shared_ptr<PHFetchResult<T>> after)
    {
        auto details = std::make_shared<PHFetchResultChangeDetails>();
        std::unordered_map<std::string, std::size_t> afterIndexes;
        for (std::size_t index = 0; index < after->count(); ++index)
            afterIndexes.emplace(after->objectAtIndex(index)->localIdentifier, index);
        std::unordered_map<std::string, std::size_t> beforeIndexes;
        std::vector<std::size_t> keptOrder;
        for (std::size_t index = 0; index < before->count(); ++index) {
            auto& object = before->objects()[index];
            beforeIndexes.emplace(object->localIdentifier, index);
            auto found = afterIndexes.find(object->localIdentifier);
            if (found == afterIndexes.end()) {
                details->removedIndexes.push_back(index);
                details->removedObjects.push_back(object);
            } else {
                keptOrder.push_back(found->second);
            }
        }
        for (std::size_t index = 0; index < after->count(); ++index) {
            auto& object = after->objects()[index];
            auto found = beforeIndexes.find(object->localIdentifier);
            if (found == beforeIndexes.end()) {
                details->insertedIndexes.push_back(index);
                details->insertedObjects.push_back(object);
            } else if (before->objects()[found->second]->revisionToken() != object->revisionToken()) {
                details->changedIndexes.push_back(index);
                details->changedObjects.push_back(object);
            }
        }
        for (std::size_t index = 1; index < keptOrder.size(); ++index) {
            if (keptOrder[index] < keptOrder[index - 1])
                details->hasMoves = true;
        }
        details->hasIncrementalChanges = !details->hasMoves;
        if (details->removedIndexes.empty() && details->insertedIndexes.empty()
            && details->changedIndexes.empty() && !details->hasMoves)
            return nullptr;
        details->fetchResultBeforeChanges = std::move(before);
        details->fetchResultAfterChanges = std::move(after);
        return details;
    }
};

template <typename T> class PHObjectChangeDetails {
public:
    std::shared_ptr<T> objectBeforeChanges;
    // Null when the object was deleted.
    std::shared_ptr<T> objectAfterChanges;
    bool assetContentChanged { false };
    bool objectWasDeleted { false };
};

} // namespace Photos
