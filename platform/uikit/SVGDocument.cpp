/*
 * Parses SVG data into a librsvg handle and draws it stretched to a rectangle. Drawing takes one
 * of two ways: small upright placements go through a single kept bitmap in device pixels, and the
 * rest are rendered straight into the target. Both run under the mutex, which guards the handle
 * and the kept bitmap alike.
 */
#include "platform/uikit/SVGDocument.h"

#include <cmath>
#include <librsvg/rsvg.h>

namespace UIKit {

std::shared_ptr<SVGDocument> SVGDocument::create(const Foundation::Data& data)
{
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(data.data(), data.size(), &error);
    if (!handle) {
        if (error)
            g_error_free(error);
        return nullptr;
    }
    double width = 0, height = 0;
    // This fails when the size depends on a viewport, as with percentages; the view box then
    // supplies it.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean hasViewBox = FALSE;
        RsvgRectangle viewBox {};
        rsvg_handle_get_intrinsic_dimensions(
            handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
        if (hasViewBox) {
            width = viewBox.width;
            height = viewBox.height;
        }
    }
    // render() divides by this size, so it must be above zero. No object owns the handle yet, so
    // it is released here.
    if (width <= 0 || height <= 0) {
        g_object_unref(handle);
        return nullptr;
    }
    return std::shared_ptr<SVGDocument>(new SVGDocument(handle, { width, height }));
}

// Takes over the caller's reference to the handle, which the destructor gives up.
SVGDocument::SVGDocument(RsvgHandle* handle, CGSize size)
    : m_handle(handle)
    , m_size(size)
{ }

SVGDocument::~SVGDocument()
{
    if (m_drawing.surface)
        cairo_surface_destroy(m_drawing.surface);
    g_object_unref(m_handle);
}

void SVGDocument::render(cairo_t* cr, const CGRect& rect) const
{
    cairo_save(cr);
    // Stretch, as a bitmap would be, rather than letting librsvg keep the aspect ratio.
    cairo_translate(cr, rect.origin.x, rect.origin.y);
    // A 20 by 10 document in a 40 by 40 rectangle is scaled by 2 and 4. The viewport keeps the
    // document's own size, so the matrix does all the stretching.
    cairo_scale(cr, rect.size.width / m_size.width, rect.size.height / m_size.height);
    RsvgRectangle viewport { 0, 0, m_size.width, m_size.height };
    rsvg_handle_render_document(m_handle, cr, &viewport, nullptr);
    cairo_restore(cr);
}

// The returned surface still belongs to m_drawing and lasts until another placement replaces it,
// so the caller must hold the mutex until it has finished painting.
cairo_surface_t* SVGDocument::drawingFor(double width, double height, double offsetX, double offsetY) const
{
    auto& drawing = m_drawing;
    if (drawing.surface && drawing.width == width && drawing.height == height && drawing.offsetX == offsetX
        && drawing.offsetY == offsetY)
        return drawing.surface;
    // The offset counts towards the size: 20 pixels starting at 0.25 need 21 columns.
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(offsetX + width)),
        static_cast<int>(std::ceil(offsetY + height)));
    // A failure here leaves the earlier drawing in place.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* target = cairo_create(surface);
    render(target, { offsetX, offsetY, width, height });
    cairo_destroy(target);
    if (drawing.surface)
        cairo_surface_destroy(drawing.surface);
    drawing = { width, height, offsetX, offsetY, surface };
    return surface;
}

void SVGDocument::draw(cairo_t* cr, const CGRect& rect) const
{
    CGRect r = rect.standardized();
    if (r.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    // Only a drawing that is scaled and moved, not turned, lands on whole device pixels; a large one
    // is drawn directly rather than kept.
    constexpr double largestKept = 1024 * 1024;
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    double width = r.size.width * ctm.xx, height = r.size.height * ctm.yy;
    // Negative scales, which mirror the drawing, also fail the tests for above zero and are
    // rendered directly.
    if (ctm.xy != 0 || ctm.yx != 0 || !(width > 0) || !(height > 0) || width * height > largestKept) {
        render(cr, r);
        return;
    }
    double x = r.origin.x * ctm.xx + ctm.x0, y = r.origin.y * ctm.yy + ctm.y0;
    // A corner at 10.25 splits into pixel 10 and offset 0.25. The fraction is drawn into the
    // bitmap, so it is copied without resampling, and a move by whole pixels can reuse it.
    double left = std::floor(x), top = std::floor(y);
    auto* surface = drawingFor(width, height, x - left, y - top);
    if (!surface) {
        render(cr, r);
        return;
    }
    cairo_save(cr);
    // The bitmap is already in device pixels, so the current matrix would scale it a second time.
    // The clip stays in force.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, surface, left, top);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace UIKit
