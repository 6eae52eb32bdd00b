// Text for bitmap contexts, set with pango.
#include "platform/coregraphics/CGContext.h"

#include <algorithm>
#include <cmath>
#include <pango/pangocairo.h>

namespace CoreGraphics {

namespace {

// Metrics are left unhinted so a text measures the same at every scale and in every band.
PangoLayout* makeLayout(cairo_t* cr, std::string_view text, const CGTextAttributes& attributes)
{
    // The caller owns the returned layout and must release it with g_object_unref. Pango copies
    // the font options and the font description, so both are freed here.
    auto* layout = pango_cairo_create_layout(cr);
    auto* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);

    auto* font = pango_font_description_new();
    pango_font_description_set_family(font, attributes.fontFamily.c_str());
    // An absolute size is in device units, not points, so no screen resolution enters. Pango
    // counts in steps of 1/PANGO_SCALE, that is 1/1024, so a size of 12 becomes 12288; a negative
    // size counts as 0.
    pango_font_description_set_absolute_size(font, std::max(0.0, attributes.fontSize) * PANGO_SCALE);
    pango_font_description_set_weight(
        font, static_cast<PangoWeight>(std::clamp(attributes.fontWeight, 100, 1000)));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    // The font options were set on the context after the layout was made, so the layout is told to
    // drop anything it computed from the old ones.
    pango_layout_context_changed(layout);
    return layout;
}

CGSize logicalSize(PangoLayout* layout)
{
    PangoRectangle logical;
    // The logical rectangle covers advances and line heights, not the ink, so glyphs may reach
    // outside the returned size.
    pango_layout_get_extents(layout, nullptr, &logical);
    return { static_cast<CGFloat>(logical.width) / PANGO_SCALE,
        static_cast<CGFloat>(logical.height) / PANGO_SCALE };
}

} // namespace

CGSize CGContext::measureText(std::string_view text, const CGTextAttributes& attributes)
{
    if (text.empty())
        return {};
    // Measuring needs a cairo context but no pixels, so a 1×1 surface is enough.
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    auto* cr = cairo_create(surface);
    auto* layout = makeLayout(cr, text, attributes);
    auto size = logicalSize(layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return size;
}

void CGContext::drawText(std::string_view text, const CGRect& r, const CGTextAttributes& attributes)
{
    auto finite = std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
        && std::isfinite(r.size.height);
    // prepareToDraw() comes last because it may copy the whole bitmap, which would be wasted on a
    // call that draws nothing.
    if (text.empty() || r.isNull() || !finite || !std::isfinite(attributes.fontSize) || !prepareToDraw())
        return;
    auto rect = r.standardized();
    auto size = measureText(text, attributes);
    // The layout gets no width, so lines end at the breaks in the text alone and may run past the
    // rectangle. The extent grows to the measured size so that bands reached by such text are not
    // skipped.
    auto extent = CGRect(rect.minX(), rect.maxY() - size.height, std::max(rect.width(), size.width),
        std::max(rect.height(), size.height));
    // Slanted or tall glyphs can leave the logical box, so the band test below gets a margin of
    // fontSize pixels.
    auto pixelBounds = extent.applying(m_state.ctm).insetBy(-attributes.fontSize, -attributes.fontSize);
    auto color = attributes.foregroundColor;
    // Sequential: pango's font maps belong to the thread that made them.
    forEachBand(false, [&](const Band& band) {
        auto bandRect
            = CGRect(static_cast<CGFloat>(band.x), static_cast<CGFloat>(m_height - band.y - band.height),
                static_cast<CGFloat>(band.width), static_cast<CGFloat>(band.height));
        if (!pixelBounds.intersects(bandRect))
            return;
        auto* cr = createCairo(band, m_state.ctm);
        if (!cr)
            return;
        // Pango sets lines downwards from the top-left corner: move there and turn y around.
        cairo_translate(cr, rect.minX(), rect.maxY());
        cairo_scale(cr, 1, -1);
        auto* layout = makeLayout(cr, text, attributes);
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
        cairo_destroy(cr);
    });
}

} // namespace CoreGraphics
