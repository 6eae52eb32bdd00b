#pragma once

// A bar that fills from the left with the progress, from 0 to 1. The filled part is a subview laid
// out by the progress, so a change moves it at the next layout pass, inside an animation block when
// the caller lays out in one, or over a quarter of a second when set animated.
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

    static constexpr double animationDuration = 0.25;

    float progress() const { return m_progress; }
    // Clamped to 0...1.
    void setProgress(float progress, bool animated = false);

    std::shared_ptr<UIColor> progressTintColor;
    std::shared_ptr<UIColor> trackTintColor;
    // Stretched over the filled part and the whole track, in place of the colours.
    std::shared_ptr<UIImage> progressImage;
    std::shared_ptr<UIImage> trackImage;

    CGSize intrinsicContentSize() const override { return { noIntrinsicMetric, height }; }
    CGSize sizeThatFits(CGSize size) const override { return { size.width, height }; }
    void layoutSubviews() override;
    void draw(CGRect) override;

protected:
    explicit UIProgressView(Style);

private:
    friend class UIProgressFillView;
    void placeFill();
    CGFloat cornerRadius() const;
    void drawFill(CGRect bounds);

    Style m_style;
    float m_progress { 0 };
    std::shared_ptr<UIView> m_fill;
};

} // namespace UIKit
