#pragma once

// A bar that fills from the left with the progress, from 0 to 1.
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIView.h"

namespace UIKit {

class UIProgressView : public UIView {
public:
    enum class Style {
        defaultStyle,
        bar,
    };
    static constexpr CGFloat height = 4;

    static std::shared_ptr<UIProgressView> create(Style = Style::defaultStyle);

    float progress() const { return m_progress; }
    // Clamped to 0...1. There is no animation here; the bar shows the new value at once.
    void setProgress(float progress, bool animated = false);

    std::shared_ptr<UIColor> progressTintColor;
    std::shared_ptr<UIColor> trackTintColor;
    // Stretched over the filled part and the whole track, in place of the colours.
    std::shared_ptr<UIImage> progressImage;
    std::shared_ptr<UIImage> trackImage;

    CGSize intrinsicContentSize() const override { return { noIntrinsicMetric, height }; }
    CGSize sizeThatFits(CGSize size) const override { return { size.width, height }; }
    void draw(CGRect) override;

protected:
    explicit UIProgressView(Style);

private:
    Style m_style;
    float m_progress { 0 };
};

} // namespace UIKit
