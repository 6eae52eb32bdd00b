// Drawing images: stretched or nine-sliced, plain or as a tinted silhouette.
#include "platform/uikit/SVGDocument.h"
#include "platform/uikit/UIGraphicsContext.h"
#include "platform/uikit/UIImage.h"

#include <algorithm>

namespace UIKit {

void UIImage::draw(const CGRect& rect, CGFloat alpha) const
{
    // Without a current context nothing is drawn.
    if (auto* context = UIGraphicsGetCurrentContext())
        draw(context->cairo(), rect, nullptr, alpha);
}

void UIImage::draw(CGPoint point) const
{
    draw(CGRect { point, size() });
}

// Draws inside the rectangle in one of three ways. A tint uses only the image's coverage, a
// lowered alpha fades the finished image as a whole, and otherwise it is drawn directly without
// the cost of a group.
void UIImage::draw(cairo_t* cr, const CGRect& rect, const std::shared_ptr<UIColor>& tint, CGFloat alpha) const
{
    CGRect r = rect.standardized();
    if (r.isEmpty() || (!m_svg && !m_cgImage) || alpha <= 0)
        return;
    cairo_save(cr);
    // Groups below are as large as the clip; the image never draws outside its rectangle.
    cairo_new_path(cr);
    cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
    cairo_clip(cr);
    if (tint) {
        // The image's coverage, filled with the tint.
        cairo_push_group(cr);
        drawUntinted(cr, r);
        cairo_pattern_t* shape = cairo_pop_group(cr);
        auto color = tint->cgColor();
        // Both alphas multiply: a tint of 0.5 drawn at 0.5 gives 0.25 where the image is solid.
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * alpha);
        cairo_mask(cr, shape);
        cairo_pattern_destroy(shape);
    } else if (alpha < 1) {
        // Flattened first, so overlapping parts of the image do not show through one another when
        // faded.
        cairo_push_group(cr);
        drawUntinted(cr, r);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    } else {
        drawUntinted(cr, r);
    }
    cairo_restore(cr);
}

void UIImage::drawUntinted(cairo_t* cr, const CGRect& rect) const
{
    // Vector images stay sharp at any size; resizable ones go on to the bitmap path, because
    // slicing needs pixels.
    if (m_svg && !m_resizable) {
        m_svg->draw(cr, rect);
        return;
    }
    auto bitmap = uprightImage();
    if (!bitmap)
        return;
    cairo_surface_t* surface = bitmap->createCairoSurface();
    if (!surface)
        return;
    if (m_resizable) {
        drawNineSlice(cr, surface, rect);
    } else {
        cairo_save(cr);
        cairo_translate(cr, rect.origin.x, rect.origin.y);
        cairo_scale(
            cr, rect.size.width / double(bitmap->width()), rect.size.height / double(bitmap->height()));
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_new_path(cr);
        cairo_rectangle(cr, 0, 0, double(bitmap->width()), double(bitmap->height()));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(surface);
}

// Splits image and target into a 3 by 3 grid at the cap insets. A source 30 wide with caps of 10,
// drawn 100 wide, has columns of 10, 10, 10 mapped to 10, 80, 10, so only the middle stretches.
void UIImage::drawNineSlice(cairo_t* cr, cairo_surface_t* surface, const CGRect& rect) const
{
    CGSize source = size();
    const UIEdgeInsets& caps = m_capInsets;
    // Columns and rows of the source (in points) and of the destination.
    CGFloat sx[4] = { 0, caps.left, source.width - caps.right, source.width };
    CGFloat sy[4] = { 0, caps.top, source.height - caps.bottom, source.height };
    CGFloat dx[4] = { rect.minX(), rect.minX() + caps.left, rect.maxX() - caps.right, rect.maxX() };
    CGFloat dy[4] = { rect.minY(), rect.minY() + caps.top, rect.maxY() - caps.bottom, rect.maxY() };
    // 60 pixels for 30 points give 2. The width's ratio serves both axes, and the lower bound
    // avoids dividing by zero.
    CGFloat pixelsPerPoint = cairo_image_surface_get_width(surface) / std::max(source.width, 1e-9);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            CGRect from { sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row] };
            CGRect to { dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row] };
            // Zero caps leave empty columns or rows, and a target narrower than both caps gives a
            // negative middle: 15 - 10 - 10 = -5.
            if (from.size.width <= 0 || from.size.height <= 0 || to.size.width <= 0 || to.size.height <= 0)
                continue;
            // Corners keep their size; edges and the centre stretch or repeat.
            bool tile = m_resizingMode == ResizingMode::tile && (row == 1 || column == 1);
            cairo_save(cr);
            cairo_new_path(cr);
            cairo_rectangle(cr, to.origin.x, to.origin.y, to.size.width, to.size.height);
            cairo_clip(cr);
            // A surface of its own gives the piece its own edges, so padding and repeating work
            // from the slice's border, not from its neighbours' pixels.
            cairo_surface_t* piece = cairo_surface_create_for_rectangle(surface,
                from.origin.x * pixelsPerPoint, from.origin.y * pixelsPerPoint,
                from.size.width * pixelsPerPoint, from.size.height * pixelsPerPoint);
            cairo_translate(cr, to.origin.x, to.origin.y);
            // Tiles keep their natural size: at 2 pixels per point the scale is 0.5. Stretching 20
            // pixels over 80 points gives 4.
            if (tile)
                cairo_scale(cr, 1 / pixelsPerPoint, 1 / pixelsPerPoint);
            else
                cairo_scale(cr, to.size.width / (from.size.width * pixelsPerPoint),
                    to.size.height / (from.size.height * pixelsPerPoint));
            cairo_set_source_surface(cr, piece, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(cr), tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(piece);
        }
    }
}

} // namespace UIKit
