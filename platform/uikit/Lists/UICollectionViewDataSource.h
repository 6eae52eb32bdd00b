#pragma once

// What a collection view asks of the object that owns its items.
#include "platform/uikit/Lists/IndexPath.h"

#include <memory>

namespace UIKit {

class UICollectionView;
class UICollectionViewCell;

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;

    virtual int numberOfSections(UICollectionView&) { return 1; }
    virtual int numberOfItemsInSection(UICollectionView&, int section) = 0;
    // Usually a cell dequeued from the collection view and configured for the item.
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView&, const IndexPath&) = 0;
};

} // namespace UIKit
