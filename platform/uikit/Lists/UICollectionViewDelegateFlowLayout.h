#pragma once

// A collection view delegate that sizes and spaces the items of a flow layout per item and section.
// The defaults are the flow layout's own settings.
#include "platform/uikit/Lists/UICollectionViewDelegate.h"
#include "platform/uikit/UIGeometry.h"

namespace UIKit {

class UICollectionViewLayout;

class UICollectionViewDelegateFlowLayout : public virtual UICollectionViewDelegate {
public:
    virtual CGSize sizeForItemAt(UICollectionView&, UICollectionViewLayout&, const IndexPath&);
    virtual UIEdgeInsets insetForSectionAt(UICollectionView&, UICollectionViewLayout&, int section);
    virtual CGFloat minimumLineSpacingForSectionAt(UICollectionView&, UICollectionViewLayout&, int section);
    virtual CGFloat minimumInteritemSpacingForSectionAt(
        UICollectionView&, UICollectionViewLayout&, int section);
};

} // namespace UIKit
