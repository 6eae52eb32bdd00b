#pragma once

// An on/off switch of the platform's size (51 × 31 points): a capsule track, green when on, and a
// white thumb. A tap flips it and sends value changed.
#include "platform/uikit/UIControl.h"

namespace UIKit {

class UISwitch : public UIControl {
public:
    static constexpr CGSize size { 51, 31 };

    static std::shared_ptr<UISwitch> create(CGPoint origin = {});

    bool isOn() const { return m_on; }
    // Changes the state without sending value changed. There is no animation here; the thumb moves
    // at once either way.
    void setOn(bool on, bool animated = false);

    const std::shared_ptr<UIColor>& onTintColor() const { return m_onTintColor; }
    void setOnTintColor(std::shared_ptr<UIColor>);
    const std::shared_ptr<UIColor>& thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(std::shared_ptr<UIColor>);

    CGSize intrinsicContentSize() const override { return size; }
    CGSize sizeThatFits(CGSize) const override { return size; }
    void draw(CGRect) override;

protected:
    explicit UISwitch(CGPoint origin);
    void endTracking(UITouch*, const UIEvent*) override;

private:
    bool m_on { false };
    std::shared_ptr<UIColor> m_onTintColor;
    std::shared_ptr<UIColor> m_thumbTintColor;
};

} // namespace UIKit
