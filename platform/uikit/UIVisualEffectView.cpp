/*
 * Paints a blur effect by reading back pixels already drawn beneath the view. Drawing blurs those
 * pixels in place through the current cairo context, then fills the effect's tint over them, so
 * whatever lies behind must be painted first. The content view is an ordinary subview, made on
 * demand.
 */
#include "platform/uikit/UIVisualEffectView.h"

#include "platform/uikit/BoxBlur.h"
#include "platform/uikit/CairoSupport.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace UIKit {

namespace {

// The pixels of a surface of `width` × `height` under `rect` grown by `margin` pixels.
bool pixelBox(cairo_t* cr, const CGRect& rect, double margin, int width, int height, int box[4])
{
    // Rounds outwards so partly covered pixels count, then clamps to the surface: a left edge at
    // 10.4 with margin 30 gives -20, stored as 0. False means nothing is left to blur.
    CGRect device = deviceBox(cr, rect);
    box[0] = std::max(0, static_cast<int>(std::floor(device.minX() - margin)));
    box[1] = std::max(0, static_cast<int>(std::floor(device.minY() - margin)));
    box[2] = std::min(width, static_cast<int>(std::ceil(device.maxX() + margin)));
    box[3] = std::min(height, static_cast<int>(std::ceil(device.maxY() + margin)));
    return box[2] > box[0] && box[3] > box[1];
}

// Replaces what has been drawn under `rect` with its blur. What lies behind is read from the
// surface being drawn into and, inside a group (a translucent ancestor), from the group too.
void blurBackdrop(cairo_t* cr, const CGRect& rect, CGFloat radius)
{
    cairo_surface_t* target = cairo_get_target(cr);
    // Only an image surface exposes its pixels; on other kinds the backdrop stays sharp and the
    // caller still tints it.
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_surface_flush(target);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    // The root of the determinant is the matrix's mean scale, which turns points into pixels:
    // radius 10 at scale 2 gives sigma 20.
    double sigma = radius * std::sqrt(std::fabs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
    int box[4];
    // The margin of three sigma brings in the neighbouring pixels that bleed into the rectangle; a
    // Gaussian is almost nothing beyond that.
    if (sigma < 0.5
        || !pixelBox(cr, rect, std::ceil(3 * sigma), cairo_image_surface_get_width(target),
            cairo_image_surface_get_height(target), box))
        return;
    // A wide blur is done at a fraction of the resolution: the result is as smooth, and far cheaper.
    int reduction = std::clamp(static_cast<int>(sigma / 4), 1, 4);
    // Rounded up so a last partial block is kept: sigma 20 gives reduction 4, and a box 101 pixels
    // wide becomes 26.
    int width = (box[2] - box[0] + reduction - 1) / reduction;
    int height = (box[3] - box[1] + reduction - 1) / reduction;
    cairo_surface_t* backdrop = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(backdrop) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(backdrop);
        return;
    }
    cairo_t* copy = cairo_create(backdrop);
    cairo_scale(copy, 1.0 / reduction, 1.0 / reduction);
    auto paint = [&](cairo_surface_t* layer) {
        cairo_surface_flush(layer);
        // The offset is in full-size pixels because the copy's matrix already scales down; it puts
        // the box's corner at the buffer's origin.
        cairo_set_source_surface(copy, layer, -box[0], -box[1]);
        cairo_pattern_set_filter(cairo_get_source(copy), CAIRO_FILTER_GOOD);
        cairo_paint(copy);
    };
    paint(target);
    // Without a group this is the target itself, which must not be painted twice.
    if (cairo_surface_t* group = cairo_get_group_target(cr); group != target)
        paint(group);
    cairo_destroy(copy);
    cairo_surface_flush(backdrop);
    // Sigma shrinks with the buffer: 20 at reduction 4 becomes 5.
    blurPixels(cairo_image_surface_get_data(backdrop), width, height, cairo_image_surface_get_stride(backdrop),
        sigma / reduction);
    cairo_surface_mark_dirty(backdrop);

    cairo_save(cr);
    cairo_new_path(cr);
    // The clip is set while the view's matrix still applies, so it follows a rotated view; it
    // stays put when the matrix is then reset to device pixels.
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    cairo_translate(cr, box[0], box[1]);
    cairo_scale(cr, reduction, reduction);
    cairo_set_source_surface(cr, backdrop, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    // Without padding, the bilinear filter would mix in transparency at the buffer's edges.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // Replaces the sharp pixels; painting over them would let them show through where the blurred
    // copy is translucent.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(backdrop);
}

} // namespace

CoreGraphics::CGColor UIBlurEffect::tintColor() const
{
    switch (m_style) {
    case Style::extraLight:
    case Style::prominent:
        return { 0.97, 0.97, 0.97, 0.7 };
    case Style::light:
    case Style::regular:
        return { 1, 1, 1, 0.3 };
    case Style::dark:
        return { 0.11, 0.11, 0.11, 0.73 };
    }
    return { 1, 1, 1, 0.3 };
}

std::shared_ptr<UIVisualEffectView> UIVisualEffectView::create(std::shared_ptr<UIVisualEffect> effect)
{
    // The constructor is protected, so `std::make_shared` can't reach it.
    return std::shared_ptr<UIVisualEffectView>(new UIVisualEffectView(std::move(effect)));
}

UIVisualEffectView::UIVisualEffectView(std::shared_ptr<UIVisualEffect> effect)
    : UIView(CGRect {})
    , m_effect(std::move(effect))
{ }

void UIVisualEffectView::setEffect(std::shared_ptr<UIVisualEffect> effect)
{
    m_effect = std::move(effect);
    setNeedsDisplay();
}

const std::shared_ptr<UIView>& UIVisualEffectView::contentView()
{
    if (!m_contentView) {
        m_contentView = UIView::create(bounds());
        m_contentView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
        // Index 0 keeps it beneath subviews added directly to this view.
        insertSubview(m_contentView, 0);
    }
    return m_contentView;
}

void UIVisualEffectView::draw(CGRect rect)
{
    // Null for no effect as well as for an effect of another kind; both draw nothing here.
    auto blur = std::dynamic_pointer_cast<UIBlurEffect>(m_effect);
    auto* context = UIGraphicsGetCurrentContext();
    if (!blur || !context)
        return;
    // The blur comes before the tint, or the tint would be read back and blurred along with the
    // backdrop.
    blurBackdrop(context->cairo(), rect, blur->blurRadius());
    context->setFillColor(blur->tintColor());
    context->fill(rect);
}

} // namespace UIKit
