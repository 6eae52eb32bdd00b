#pragma once

// The drawing target of UIKit's drawing calls (paths, images, strings, colours): a cairo context
// whose user space has a top-left origin with y growing down, in points. Views draw into one in
// `draw(rect)`, image renderers hand one to their actions, and `UIGraphicsGetCurrentContext()`
// returns the innermost pushed one.
#include "platform/coregraphics/CGColor.h"
#include "platform/coregraphics/CGImage.h"
#include "platform/coregraphics/CGPath.h"
#include "platform/uikit/UIGeometry.h"

#include <cairo.h>
#include <vector>

namespace UIKit {

class UIGraphicsContext {
public:
    // Draws through `cr`, which the caller keeps alive.
    explicit UIGraphicsContext(cairo_t* cr);
    UIGraphicsContext(const UIGraphicsContext&) = delete;
    UIGraphicsContext& operator=(const UIGraphicsContext&) = delete;

    cairo_t* cairo() const { return m_cairo; }

    void saveGState();
    void restoreGState();
    void translateBy(CGFloat x, CGFloat y);
    void scaleBy(CGFloat x, CGFloat y);
    void rotate(CGFloat angle);
    void concatenate(const CGAffineTransform&);
    CGAffineTransform ctm() const;
    void clip(const CGRect&);

    void setFillColor(const CoreGraphics::CGColor&);
    void setStrokeColor(const CoreGraphics::CGColor&);
    void setLineWidth(CGFloat);
    CoreGraphics::CGColor fillColor() const { return m_state.fill; }
    CoreGraphics::CGColor strokeColor() const { return m_state.stroke; }

    void fill(const CGRect&);
    void stroke(const CGRect&);
    void clear(const CGRect&);
    void fill(
        const CoreGraphics::CGPath&, CoreGraphics::CGPathFillRule = CoreGraphics::CGPathFillRule::winding);
    void stroke(const CoreGraphics::CGPath&);
    // Draws the image upright, scaled into the rectangle.
    void draw(const CoreGraphics::CGImage&, const CGRect&, CGFloat alpha = 1);

private:
    struct State {
        CoreGraphics::CGColor fill { CoreGraphics::CGColor::black() };
        CoreGraphics::CGColor stroke { CoreGraphics::CGColor::black() };
        CGFloat lineWidth { 1 };
    };

    cairo_t* m_cairo { nullptr };
    State m_state;
    std::vector<State> m_saved;
};

// The innermost context pushed on this thread, or null.
UIGraphicsContext* UIGraphicsGetCurrentContext();
void UIGraphicsPushContext(UIGraphicsContext*);
void UIGraphicsPopContext();

} // namespace UIKit
