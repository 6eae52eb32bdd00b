#pragma once

// A button whose width follows its title (12 points of room on each side), on a rounded
// purple-to-blue gradient or a flat grey background, with a white spinner for a busy state and a
// spare label the owner may place. Its parts are made on first use and kept.
#include "core/Controls/KSLGradientView.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <functional>

namespace Kasels {

class KSLResizableTextButtonView : public UIKit::UIView {
public:
    // Zero frame; sized by its owner's constraints and the button's content.
    static std::shared_ptr<KSLResizableTextButtonView> create();

    // Called with the view when the button is tapped.
    std::function<void(KSLResizableTextButtonView&)> tapCallback;

    const std::shared_ptr<UIKit::UIButton>& resizeableButton();
    const std::shared_ptr<UIKit::UILabel>& growingTextLabel();
    const std::shared_ptr<UIKit::UIActivityIndicatorView>& loadingView();
    const std::shared_ptr<KSLGradientView>& buttonGradientView();
    const std::shared_ptr<UIKit::UIView>& buttonBackground();

    void tapView(UIKit::UIControl& sender);

protected:
    KSLResizableTextButtonView();

private:
    std::shared_ptr<UIKit::UIButton> m_resizeableButton;
    std::shared_ptr<UIKit::UILabel> m_growingTextLabel;
    std::shared_ptr<UIKit::UIActivityIndicatorView> m_loadingView;
    std::shared_ptr<KSLGradientView> m_buttonGradientView;
    std::shared_ptr<UIKit::UIView> m_buttonBackground;
};

} // namespace Kasels
