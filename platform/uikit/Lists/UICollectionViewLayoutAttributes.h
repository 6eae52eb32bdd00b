#pragma once

// Where a layout puts one item of a collection view, and how it shows it.
#include "platform/uikit/Lists/IndexPath.h"
#include "platform/uikit/UIGeometry.h"

namespace UIKit {

struct UICollectionViewLayoutAttributes {
    IndexPath indexPath;
    CGRect frame;
    CGFloat alpha { 1 };
    bool isHidden { false };
    int zIndex { 0 };

    CGPoint center() const { return { frame.midX(), frame.midY() }; }
    CGSize size() const { return frame.size; }
};

} // namespace UIKit
