#pragma once

// An immutable colour object with straight red, green, blue and alpha components from 0 to 1.
// System colours are shared objects; the dynamic ones resolve to their light-appearance value,
// the only appearance this system has.
#include "platform/coregraphics/CGColor.h"
#include "platform/uikit/UIGeometry.h"

#include <memory>
#include <string>

namespace UIKit {

class UIColor {
public:
    static std::shared_ptr<UIColor> create(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static std::shared_ptr<UIColor> create(CGFloat white, CGFloat alpha);
    static std::shared_ptr<UIColor> create(const CoreGraphics::CGColor&);
    // A colour that differs by appearance; here it takes the light value.
    static std::shared_ptr<UIColor> dynamic(
        const std::shared_ptr<UIColor>& light, const std::shared_ptr<UIColor>& dark);

    static const std::shared_ptr<UIColor>& black();
    static const std::shared_ptr<UIColor>& white();
    static const std::shared_ptr<UIColor>& clear();
    static const std::shared_ptr<UIColor>& gray();
    static const std::shared_ptr<UIColor>& lightGray();
    static const std::shared_ptr<UIColor>& darkGray();
    static const std::shared_ptr<UIColor>& red();
    static const std::shared_ptr<UIColor>& green();
    static const std::shared_ptr<UIColor>& blue();
    static const std::shared_ptr<UIColor>& systemBlue();
    static const std::shared_ptr<UIColor>& systemGreen();
    static const std::shared_ptr<UIColor>& systemRed();
    static const std::shared_ptr<UIColor>& systemOrange();
    static const std::shared_ptr<UIColor>& systemGray();
    static const std::shared_ptr<UIColor>& systemGray5();
    static const std::shared_ptr<UIColor>& systemGray6();
    static const std::shared_ptr<UIColor>& label();
    static const std::shared_ptr<UIColor>& secondaryLabel();
    static const std::shared_ptr<UIColor>& tertiaryLabel();
    static const std::shared_ptr<UIColor>& placeholderText();
    static const std::shared_ptr<UIColor>& separator();
    static const std::shared_ptr<UIColor>& systemBackground();
    static const std::shared_ptr<UIColor>& secondarySystemBackground();
    static const std::shared_ptr<UIColor>& systemGroupedBackground();

    // The components as given (getRed:green:blue:alpha:).
    const CoreGraphics::CGColor& components() const { return m_color; }
    CGFloat alpha() const { return m_color.alpha; }

    std::shared_ptr<UIColor> withAlphaComponent(CGFloat alpha) const;
    // Make this the current graphics context's fill colour, stroke colour, or both.
    void setFill() const;
    void setStroke() const;
    void set() const;
    // Components clamped to 0...1.
    CoreGraphics::CGColor cgColor() const;
    // "UIColor(r g b a)" with three decimals, for messages and test output.
    std::string description() const;

    bool operator==(const UIColor& other) const { return m_color == other.m_color; }

    explicit UIColor(const CoreGraphics::CGColor& color)
        : m_color(color)
    { }

private:
    CoreGraphics::CGColor m_color;
};

// Two colours are the same when both are absent or both have equal components.
bool sameColor(const std::shared_ptr<UIColor>&, const std::shared_ptr<UIColor>&);

} // namespace UIKit
