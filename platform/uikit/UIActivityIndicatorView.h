#pragma once

// The spinner: eight fading spokes, shown while animating and, by default, hidden when stopped.
#include "platform/uikit/UIView.h"

namespace UIKit {

class UIActivityIndicatorView : public UIView {
public:
    enum class Style {
        medium,
        large,
    };

    static std::shared_ptr<UIActivityIndicatorView> create(Style = Style::medium);

    Style style() const { return m_style; }
    void setStyle(Style);
    // Null gives the style's own grey.
    std::shared_ptr<UIColor> color() const;
    void setColor(std::shared_ptr<UIColor>);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override { return intrinsicContentSize(); }
    void draw(CGRect) override;

protected:
    explicit UIActivityIndicatorView(Style);

private:
    Style m_style { Style::medium };
    std::shared_ptr<UIColor> m_color;
    bool m_hidesWhenStopped { true };
    bool m_animating { false };
};

} // namespace UIKit
