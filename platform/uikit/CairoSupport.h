#pragma once

// Small bridges from Core Graphics values to cairo, shared by the layers, the renderer and the
// drawing functions.
#include "platform/coregraphics/CGColor.h"
#include "platform/coregraphics/CGPath.h"
#include "platform/uikit/UIGeometry.h"

#include <cairo.h>

namespace UIKit {

cairo_matrix_t cairoMatrix(const CGAffineTransform&);
void setSourceColor(cairo_t*, const CoreGraphics::CGColor&);
// Appends the path to cairo's current path.
void appendPath(cairo_t*, const CoreGraphics::CGPath&);
// The fill rule for the paths filled next.
void setFillRule(cairo_t*, CoreGraphics::CGPathFillRule);
// A rectangle whose chosen corners (CACornerMask bits) are quarter circles of `radius`, clamped to
// half the shorter side.
void appendRoundedRect(cairo_t*, const CGRect&, CGFloat radius, unsigned corners = 15);
CoreGraphics::CGPath roundedRectPath(const CGRect&, CGFloat radius, unsigned corners = 15);
// The box a user-space rectangle covers in device space.
CGRect deviceBox(cairo_t*, const CGRect&);

} // namespace UIKit
