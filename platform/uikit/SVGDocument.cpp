#include "platform/uikit/SVGDocument.h"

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
    if (width <= 0 || height <= 0) {
        g_object_unref(handle);
        return nullptr;
    }
    return std::shared_ptr<SVGDocument>(new SVGDocument(handle, { width, height }));
}

SVGDocument::SVGDocument(RsvgHandle* handle, CGSize size)
    : m_handle(handle)
    , m_size(size)
{ }

SVGDocument::~SVGDocument()
{
    g_object_unref(m_handle);
}

void SVGDocument::draw(cairo_t* cr, const CGRect& rect) const
{
    CGRect r = rect.standardized();
    if (r.isEmpty())
        return;
    std::lock_guard lock(m_mutex);
    cairo_save(cr);
    // Stretch, as a bitmap would be, rather than letting librsvg keep the aspect ratio.
    cairo_translate(cr, r.origin.x, r.origin.y);
    cairo_scale(cr, r.size.width / m_size.width, r.size.height / m_size.height);
    RsvgRectangle viewport { 0, 0, m_size.width, m_size.height };
    rsvg_handle_render_document(m_handle, cr, &viewport, nullptr);
    cairo_restore(cr);
}

} // namespace UIKit
