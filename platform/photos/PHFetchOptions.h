#pragma once

// How to fetch: which objects (predicate), in what order, and how many at most (0: all).
#include "platform/photos/NSPredicate.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Photos {

struct PHFetchOptions {
    std::shared_ptr<NSPredicate> predicate;
    std::vector<NSSortDescriptor> sortDescriptors;
    std::size_t fetchLimit { 0 };
};

} // namespace Photos
