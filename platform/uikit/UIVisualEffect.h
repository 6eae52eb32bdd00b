#pragma once

// What a visual-effect view does to what lies behind it. A blur effect blurs the backdrop and tints
// it by its style.
#include "platform/coregraphics/CGColor.h"
#include "platform/uikit/UIGeometry.h"

#include <memory>

namespace UIKit {

class UIVisualEffect {
public:
    virtual ~UIVisualEffect() = default;
};

class UIBlurEffect : public UIVisualEffect {
public:
    enum class Style {
        extraLight,
        light,
        dark,
        regular,
        prominent,
    };

    static std::shared_ptr<UIBlurEffect> create(Style style) { return std::make_shared<UIBlurEffect>(style); }
    explicit UIBlurEffect(Style style)
        : m_style(style)
    { }

    Style style() const { return m_style; }
    // How strongly the backdrop is blurred: a Gaussian's standard deviation, in points.
    CGFloat blurRadius() const { return 10; }
    // Laid over the blurred backdrop.
    CoreGraphics::CGColor tintColor() const;

private:
    Style m_style;
};

} // namespace UIKit
