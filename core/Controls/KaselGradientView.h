#pragma once

// A view whose own layer is a gradient, made by nibs: blue on the left to purple on the right by
// default, or one flat colour (its background) while the gradient is off. Setting a colour or a
// position shows at once; a change of `isGradientEnabled` shows at the next `updateGradient`.
#include "platform/uikit/CAGradientLayer.h"
#include "platform/uikit/UIView.h"

namespace Kasels {

class KaselGradientView : public UIKit::UIView {
public:
    // The nib initialiser: what a nib's factory calls, with the frame the nib gives. The view has no
    // code initialiser.
    static std::shared_ptr<KaselGradientView> createFromNib(const UIKit::CGRect& frame);

    const std::shared_ptr<UIKit::UIColor>& startColor() const { return m_startColor; }
    void setStartColor(std::shared_ptr<UIKit::UIColor>);
    const std::shared_ptr<UIKit::UIColor>& endColor() const { return m_endColor; }
    void setEndColor(std::shared_ptr<UIKit::UIColor>);
    UIKit::CGPoint startPosition() const { return m_startPosition; }
    void setStartPosition(UIKit::CGPoint);
    UIKit::CGPoint endPosition() const { return m_endPosition; }
    void setEndPosition(UIKit::CGPoint);
    bool isGradientEnabled { true };

    UIKit::CAGradientLayer& gradientLayer() const;
    virtual void updateGradient();

protected:
    explicit KaselGradientView(const UIKit::CGRect& frame);

private:
    std::shared_ptr<UIKit::UIColor> m_startColor;
    std::shared_ptr<UIKit::UIColor> m_endColor;
    UIKit::CGPoint m_startPosition { 0, 0 };
    UIKit::CGPoint m_endPosition { 1, 0 };
};

} // namespace Kasels
