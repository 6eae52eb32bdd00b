#pragma once

// A view that applies its effect to whatever is drawn behind it: with a blur effect, the backdrop
// within its bounds (and its corner radius, when it clips) is blurred and tinted; without an effect
// it is a plain view showing its background colour. Its content goes into `contentView`, above the
// effect.
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIVisualEffect.h"

namespace UIKit {

class UIVisualEffectView : public UIView {
public:
    static std::shared_ptr<UIVisualEffectView> create(std::shared_ptr<UIVisualEffect> effect = nullptr);

    const std::shared_ptr<UIVisualEffect>& effect() const { return m_effect; }
    void setEffect(std::shared_ptr<UIVisualEffect>);
    // Made on first use, filling the view.
    const std::shared_ptr<UIView>& contentView();

    void draw(CGRect) override;

protected:
    explicit UIVisualEffectView(std::shared_ptr<UIVisualEffect> effect);

private:
    std::shared_ptr<UIVisualEffect> m_effect;
    std::shared_ptr<UIView> m_contentView;
};

} // namespace UIKit
