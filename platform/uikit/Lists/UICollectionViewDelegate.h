#pragma once

// What a collection view tells its delegate and asks it, besides the scroll view's messages. Only
// touches are reported: code that selects or deselects items is not.
#include "platform/uikit/Lists/IndexPath.h"
#include "platform/uikit/Lists/UIScrollViewDelegate.h"

namespace UIKit {

class UICollectionView;
class UICollectionViewCell;

class UICollectionViewDelegate : public virtual UIScrollViewDelegate {
public:
    virtual bool shouldHighlightItemAt(UICollectionView&, const IndexPath&) { return true; }
    virtual bool shouldSelectItemAt(UICollectionView&, const IndexPath&) { return true; }
    virtual void didSelectItemAt(UICollectionView&, const IndexPath&) { }
    virtual bool shouldDeselectItemAt(UICollectionView&, const IndexPath&) { return true; }
    virtual void didDeselectItemAt(UICollectionView&, const IndexPath&) { }

    // A cell about to be shown, or gone from the screen.
    virtual void willDisplay(UICollectionView&, UICollectionViewCell&, const IndexPath&) { }
    virtual void didEndDisplaying(UICollectionView&, UICollectionViewCell&, const IndexPath&) { }
};

} // namespace UIKit
