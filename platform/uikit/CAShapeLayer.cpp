#include "platform/uikit/CAShapeLayer.h"

#include "platform/uikit/CairoSupport.h"

namespace UIKit {

std::shared_ptr<CAShapeLayer> CAShapeLayer::create()
{
    return std::shared_ptr<CAShapeLayer>(new CAShapeLayer());
}

void CAShapeLayer::drawContents(cairo_t* cr)
{
    if (path && !path->isEmpty()) {
        cairo_save(cr);
        cairo_new_path(cr);
        appendPath(cr, *path);
        // A clear fill paints nothing; a mask drawn as an outline has one over its whole path.
        if (fillColor && fillColor->alpha > 0) {
            setFillRule(cr, fillRule);
            setSourceColor(cr, *fillColor);
            cairo_fill_preserve(cr);
        }
        if (strokeColor && lineWidth > 0) {
            cairo_set_line_width(cr, lineWidth);
            setSourceColor(cr, *strokeColor);
            cairo_stroke_preserve(cr);
        }
        cairo_new_path(cr);
        cairo_restore(cr);
    }
    CALayer::drawContents(cr);
}

} // namespace UIKit
