#pragma once

// Paints, in black, the outside of a rounded corner: the part of an 80-point square outside its
// inscribed circle, so a 40-point view shows the bottom-left (`left`) or bottom-right outer corner.
#include "platform/uikit/UIView.h"

namespace Kasels {

class KaselOuterCornerView : public UIKit::UIView {
public:
    // The frame (code) and nib initialiser.
    static std::shared_ptr<KaselOuterCornerView> create(const UIKit::CGRect& frame = {});

    bool left() const { return m_left; }
    // Redraws.
    void setLeft(bool);

    void draw(UIKit::CGRect) override;

protected:
    using UIView::UIView;

private:
    bool m_left { true };
};

} // namespace Kasels
