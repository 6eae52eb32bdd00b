#pragma once

// A small picture of a grid type: one 4-point rounded square per slide, 8 points apart across and
// 7 points down, sized to fit them exactly; bright when selected.
#include "core/Records/KaselGridType.h"
#include "platform/uikit/AutoLayout/NSLayoutConstraint.h"
#include "platform/uikit/UIView.h"

namespace Kasels {

class KaselGridIconView : public UIKit::UIView {
public:
    static std::shared_ptr<KaselGridIconView> create(const UIKit::CGRect& frame = {});

    std::shared_ptr<UIKit::NSLayoutConstraint> widthConstraint;
    std::shared_ptr<UIKit::NSLayoutConstraint> heightConstraint;
    bool isSelected { false };
    std::shared_ptr<KaselGridType> gridType;

    // Width 8 x columns - 4, height 7 x rows - 3, and a redraw.
    void updateIconSize();
    void draw(UIKit::CGRect) override;

protected:
    explicit KaselGridIconView(const UIKit::CGRect& frame);
};

} // namespace Kasels
