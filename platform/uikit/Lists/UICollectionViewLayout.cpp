/*
 * Marks the layout stale and recomputes it on demand; the flag drops before prepare runs, so an
 * invalidation made during prepare is kept.
 */
#include "platform/uikit/Lists/UICollectionViewLayout.h"

#include "platform/uikit/Lists/UICollectionView.h"

namespace UIKit {

void UICollectionViewLayout::invalidateLayout()
{
    m_needsPrepare = true;
    if (m_collectionView)
        m_collectionView->layoutDidInvalidate();
}

void UICollectionViewLayout::prepareIfNeeded()
{
    if (!m_needsPrepare)
        return;
    m_needsPrepare = false;
    prepare();
}

} // namespace UIKit
