#pragma once

// The bar with the big gradient button that starts a split from the home screen. It knows nothing of
// the drawer or the split screen: its owner places it, sets its callback and sets its brightness.
#include "core/Controls/KSLGradientView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIVisualEffectView.h"

#include <functional>
#include <memory>

namespace Kasels {

class KSLSplitButtonContainerView : public UIKit::UIView {
public:
    // Built in code only; both run `setupSubviews`.
    static std::shared_ptr<KSLSplitButtonContainerView> create();
    static std::shared_ptr<KSLSplitButtonContainerView> create(const UIKit::CGRect& frame);

    // Called with the button when it is tapped while the button is not inert.
    std::function<void(UIKit::UIButton&)> splitButtonActionCallback;

    // Each made on first use.
    virtual const std::shared_ptr<UIKit::UIVisualEffectView>& buttonBackgroundView();
    virtual const std::shared_ptr<KSLGradientView>& splitButtonGradientView();
    virtual const std::shared_ptr<UIKit::UIButton>& splitButton();
    virtual void setupSubviews();

    // The button's brightness as the owner sets it, together with the gradient view's alpha; 0.2
    // exactly means no photo is chosen and taps are ignored.
    UIKit::CGFloat buttonAlpha { 0 };

    // The button's action.
    void split(UIKit::UIButton&);

    static constexpr UIKit::CGFloat inertButtonAlpha = 0.2;

protected:
    explicit KSLSplitButtonContainerView(const UIKit::CGRect& frame);

private:
    std::shared_ptr<UIKit::UIVisualEffectView> m_buttonBackgroundView;
    std::shared_ptr<KSLGradientView> m_splitButtonGradientView;
    std::shared_ptr<UIKit::UIButton> m_splitButton;
};

} // namespace Kasels
