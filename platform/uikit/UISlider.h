#pragma once

// A value between a minimum and a maximum, chosen by dragging a round thumb along a track; sends
// value changed while dragging (or at the end when not continuous).
#include "platform/uikit/UIControl.h"

namespace UIKit {

class UISlider : public UIControl {
public:
    static std::shared_ptr<UISlider> create(const CGRect& frame = {});

    float value() const { return m_value; }
    // Clamped to the range; sends nothing.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return m_minimumValue; }
    void setMinimumValue(float);
    float maximumValue() const { return m_maximumValue; }
    void setMaximumValue(float);
    bool isContinuous { true };

    std::shared_ptr<UIColor> minimumTrackTintColor;
    std::shared_ptr<UIColor> maximumTrackTintColor;
    std::shared_ptr<UIColor> thumbTintColor;

    static constexpr CGFloat thumbDiameter = 28;
    static constexpr CGFloat height = 31;

    // The thumb's rectangle in the bounds for a value.
    CGRect thumbRect(float value) const;

    CGSize intrinsicContentSize() const override { return { noIntrinsicMetric, height }; }
    CGSize sizeThatFits(CGSize size) const override { return { size.width, height }; }
    void draw(CGRect) override;

protected:
    explicit UISlider(const CGRect& frame);
    bool beginTracking(UITouch&, const UIEvent*) override;
    bool continueTracking(UITouch&, const UIEvent*) override;
    void endTracking(UITouch*, const UIEvent*) override;

private:
    float valueAt(CGFloat x) const;
    void track(UITouch&);

    float m_value { 0 };
    float m_minimumValue { 0 };
    float m_maximumValue { 1 };
    // Where on the thumb the finger took it, so the thumb does not jump under the finger.
    CGFloat m_grabOffset { 0 };
    bool m_changedWhileTracking { false };
};

} // namespace UIKit
