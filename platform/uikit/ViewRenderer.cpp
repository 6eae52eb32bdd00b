#include "platform/uikit/ViewRenderer.h"

#include "platform/coregraphics/PixelBuffer.h"
#include "platform/uikit/CairoSupport.h"
#include "platform/uikit/BoxBlur.h"
#include "platform/uikit/CAShapeLayer.h"
#include "platform/uikit/UIView.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace UIKit {

namespace {

bool hasShadow(const CALayerProperties& p)
{
    return p.shadowColor && p.shadowOpacity > 0 && p.shadowColor->alpha > 0;
}

bool hasBorder(const CALayerProperties& p)
{
    return p.borderWidth > 0 && p.borderColor.alpha > 0;
}

// The background colour in the rounded bounds, its alpha scaled by `opacity`.
void drawBackground(cairo_t* cr, const CALayerProperties& p, CGFloat opacity = 1)
{
    if (!p.backgroundColor || p.backgroundColor->alpha <= 0)
        return;
    auto color = *p.backgroundColor;
    color.alpha *= opacity;
    cairo_new_path(cr);
    appendRoundedRect(cr, p.bounds, p.cornerRadius, p.maskedCorners);
    setSourceColor(cr, color);
    cairo_fill(cr);
}

// A layer that shows nothing but its background colour: no shadow, mask, border, drawing of its own
// or visible sublayers. Its opacity can go into the colour's alpha, with no group, the same pixels
// to rounding.
bool showsOnlyBackground(const CALayer& layer, const CALayerProperties& p)
{
    if (layer.mask() || hasShadow(p) || hasBorder(p))
        return false;
    for (const auto& sublayer : layer.sublayers()) {
        const CALayerProperties& sub = sublayer->presentation();
        if (!sub.isHidden && sub.opacity > 0)
            return false;
    }
    return !layer.drawsContents();
}

// The layer's background, own content, sublayers (clipped when it masks to its bounds) and border,
// in its bounds space.
void drawBody(cairo_t* cr, CALayer& layer, const CALayerProperties& p)
{
    const CGRect& b = p.bounds;
    drawBackground(cr, p);
    cairo_save(cr);
    if (layer.masksToBounds()) {
        cairo_new_path(cr);
        appendRoundedRect(cr, b, p.cornerRadius, p.maskedCorners);
        cairo_clip(cr);
    }
    layer.drawContents(cr);
    auto sublayers = layer.sublayers();
    for (auto& sublayer : sublayers)
        ViewRenderer::renderLayer(cr, *sublayer);
    cairo_restore(cr);
    if (hasBorder(p)) {
        CGFloat width = std::min(p.borderWidth, std::min(b.width(), b.height()) / 2);
        cairo_new_path(cr);
        appendRoundedRect(cr, b, p.cornerRadius, p.maskedCorners);
        appendRoundedRect(
            cr, b.insetBy(width, width), std::max(p.cornerRadius - width, 0.0), p.maskedCorners);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        setSourceColor(cr, p.borderColor);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
}

// Where a layer can draw, in its bounds space: its bounds and, unless it clips to them, wherever its
// visible sublayers can draw.
CGRect drawingExtent(const CALayer& layer)
{
    const CALayerProperties& p = layer.presentation();
    CGRect extent = p.bounds;
    if (layer.masksToBounds())
        return extent;
    for (const auto& sublayer : layer.sublayers()) {
        const CALayerProperties& sub = sublayer->presentation();
        if (sub.isHidden || sub.opacity <= 0)
            continue;
        CGRect inParent = drawingExtent(*sublayer).applying(CALayer::transformToSuperlayer(sub));
        CGFloat minX = std::min(extent.minX(), inParent.minX()),
                minY = std::min(extent.minY(), inParent.minY());
        CGFloat maxX = std::max(extent.maxX(), inParent.maxX()),
                maxY = std::max(extent.maxY(), inParent.maxY());
        extent = { minX, minY, maxX - minX, maxY - minY };
    }
    return extent;
}

// The shadow: the alpha of the shadow path (or of everything the layer draws), blurred, offset and
// painted in the shadow colour, below the layer.
void drawShadow(cairo_t* cr, CALayer& layer, const CALayerProperties& p)
{
    // Only the part of the source that can cast a shadow into the clip is drawn and blurred.
    CGRect box = deviceBox(cr, p.shadowPath ? p.shadowPath->boundingBox() : drawingExtent(layer));
    double x1 = box.minX(), y1 = box.minY(), x2 = box.maxX(), y2 = box.maxY();
    double clipX1, clipY1, clipX2, clipY2;
    cairo_clip_extents(cr, &clipX1, &clipY1, &clipX2, &clipY2);
    cairo_user_to_device(cr, &clipX1, &clipY1);
    cairo_user_to_device(cr, &clipX2, &clipY2);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    double deviceScale = std::sqrt(std::fabs(ctm.xx * ctm.yy - ctm.xy * ctm.yx));
    double sigma = p.shadowRadius / 2 * deviceScale;
    double offsetX = p.shadowOffset.width, offsetY = p.shadowOffset.height;
    cairo_user_to_device_distance(cr, &offsetX, &offsetY);
    // The shadow lands inside the clip; its source may lie outside it by the offset and the blur.
    double margin = std::ceil(3 * sigma) + 1;
    // The source box, grown by the blur, and limited to the clip moved back by the offset.
    int left
        = static_cast<int>(std::floor(std::max(x1 - margin, std::min(clipX1, clipX2) - offsetX - margin)));
    int top
        = static_cast<int>(std::floor(std::max(y1 - margin, std::min(clipY1, clipY2) - offsetY - margin)));
    int right
        = static_cast<int>(std::ceil(std::min(x2 + margin, std::max(clipX1, clipX2) - offsetX + margin)));
    int bottom
        = static_cast<int>(std::ceil(std::min(y2 + margin, std::max(clipY1, clipY2) - offsetY + margin)));
    int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return;

    cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    if (cairo_surface_status(alpha) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(alpha);
        return;
    }
    cairo_t* shape = cairo_create(alpha);
    cairo_matrix_t shifted = ctm;
    shifted.x0 -= left;
    shifted.y0 -= top;
    cairo_set_matrix(shape, &shifted);
    if (p.shadowPath) {
        appendPath(shape, *p.shadowPath);
        cairo_set_source_rgba(shape, 0, 0, 0, 1);
        cairo_fill(shape);
    } else {
        drawBody(shape, layer, p);
    }
    cairo_destroy(shape);
    cairo_surface_flush(alpha);
    blurAlpha(
        cairo_image_surface_get_data(alpha), width, height, cairo_image_surface_get_stride(alpha), sigma);
    cairo_surface_mark_dirty(alpha);

    cairo_save(cr);
    if (layer.masksToBounds()) {
        // A layer that clips to its bounds clips its shadow too.
        cairo_new_path(cr);
        appendRoundedRect(cr, p.bounds, p.cornerRadius, p.maskedCorners);
        cairo_clip(cr);
    }
    cairo_identity_matrix(cr);
    auto color = *p.shadowColor;
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha * p.shadowOpacity);
    cairo_mask_surface(cr, alpha, left + offsetX, top + offsetY);
    cairo_restore(cr);
    cairo_surface_destroy(alpha);
}

// A mask that is nothing but a shape layer's path, either filled or stroked in an opaque colour, lets
// through what painting along that path covers: the content is filled or stroked through it, with
// no second group for the mask. False, having drawn nothing, for any other mask.
bool paintThroughShapeMask(cairo_t* cr, const CALayer& mask, cairo_pattern_t* content)
{
    if (typeid(mask) != typeid(CAShapeLayer))
        return false;
    const auto& shape = static_cast<const CAShapeLayer&>(mask);
    const CALayerProperties& p = mask.presentation();
    if (!shape.path || shape.path->isEmpty() || p.isHidden || p.opacity < 1 || mask.mask() || hasShadow(p)
        || hasBorder(p) || (p.backgroundColor && p.backgroundColor->alpha > 0) || !mask.sublayers().empty()
        || mask.delegate())
        return false;
    bool fills = shape.fillColor && shape.fillColor->alpha > 0;
    bool strokes = shape.strokeColor && shape.strokeColor->alpha > 0 && shape.lineWidth > 0;
    if (fills == strokes || (fills ? shape.fillColor->alpha : shape.strokeColor->alpha) < 1)
        return false;
    cairo_matrix_t matrix = cairoMatrix(CALayer::transformToSuperlayer(p));
    cairo_matrix_t inverse = matrix;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_save(cr);
    // The content stays where it was drawn: its pattern keeps the user space it is set in.
    cairo_set_source(cr, content);
    cairo_transform(cr, &matrix);
    if (mask.masksToBounds()) {
        cairo_new_path(cr);
        appendRoundedRect(cr, p.bounds, p.cornerRadius, p.maskedCorners);
        cairo_clip(cr);
    }
    cairo_new_path(cr);
    appendPath(cr, *shape.path);
    if (fills) {
        setFillRule(cr, shape.fillRule);
        cairo_fill(cr);
    } else {
        cairo_set_line_width(cr, shape.lineWidth);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    return true;
}

cairo_pattern_t* renderMask(cairo_t* cr, CALayer& mask)
{
    cairo_push_group(cr);
    ViewRenderer::renderLayer(cr, mask);
    return cairo_pop_group(cr);
}

void renderWithTransform(cairo_t* cr, CALayer& layer, const CGAffineTransform& toParent)
{
    const CALayerProperties& p = layer.presentation();
    if (p.isHidden || p.opacity <= 0)
        return;
    cairo_matrix_t matrix = cairoMatrix(toParent);
    // A layer scaled to nothing shows nothing. Cairo would refuse its matrix and stay in that error for
    // the rest of the frame, so everything drawn after it would be lost (and librsvg says so on the
    // console).
    cairo_matrix_t inverse = matrix;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_save(cr);
    cairo_transform(cr, &matrix);
    bool translucent = p.opacity < 1;
    if (translucent && showsOnlyBackground(layer, p)) {
        drawBackground(cr, p, p.opacity);
        cairo_restore(cr);
        return;
    }
    auto mask = layer.mask();
    if (translucent || mask) {
        // A group is as large as the clip: keep it to where this layer and its shadow can draw.
        CGRect extent = drawingExtent(layer);
        if (hasShadow(p)) {
            CGFloat reach = 1.5 * p.shadowRadius + 1;
            extent = extent.insetBy(
                -reach - std::fabs(p.shadowOffset.width), -reach - std::fabs(p.shadowOffset.height));
        }
        cairo_new_path(cr);
        cairo_rectangle(cr, extent.origin.x, extent.origin.y, extent.size.width, extent.size.height);
        cairo_clip(cr);
        cairo_push_group(cr);
    }
    if (hasShadow(p))
        drawShadow(cr, layer, p);
    drawBody(cr, layer, p);
    if (translucent || mask) {
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_set_source(cr, content);
        bool paintedThroughPath = mask && !translucent && paintThroughShapeMask(cr, *mask, content);
        if (mask && !paintedThroughPath) {
            cairo_pattern_t* alpha = renderMask(cr, *mask);
            if (translucent)
                cairo_push_group(cr);
            cairo_set_source(cr, content);
            cairo_mask(cr, alpha);
            if (translucent) {
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, p.opacity);
            }
            cairo_pattern_destroy(alpha);
        } else if (!mask) {
            cairo_paint_with_alpha(cr, p.opacity);
        }
        cairo_pattern_destroy(content);
    }
    cairo_restore(cr);
}

} // namespace

void ViewRenderer::renderLayer(cairo_t* cr, CALayer& layer)
{
    renderWithTransform(cr, layer, CALayer::transformToSuperlayer(layer.presentation()));
}

void ViewRenderer::renderRoot(cairo_t* cr, CALayer& layer)
{
    CGPoint origin = layer.presentation().bounds.origin;
    renderWithTransform(cr, layer, CGAffineTransform::translation(-origin.x, -origin.y));
}

std::shared_ptr<CoreGraphics::CGImage> ViewRenderer::render(UIView& view, CGFloat scale)
{
    view.layoutIfNeeded();
    return render(*view.layer(), scale);
}

std::shared_ptr<CoreGraphics::CGImage> ViewRenderer::render(CALayer& layer, CGFloat scale)
{
    CGSize size = layer.presentation().bounds.size;
    auto width = static_cast<std::size_t>(std::ceil(size.width * scale - 1e-9));
    auto height = static_cast<std::size_t>(std::ceil(size.height * scale - 1e-9));
    if (scale <= 0 || width == 0 || height == 0 || width > CoreGraphics::CGImage::maximumCairoSide
        || height > CoreGraphics::CGImage::maximumCairoSide)
        return nullptr;
    auto pixels = CoreGraphics::PixelBuffer::allocate(width, height, true);
    if (!pixels)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels->bytes(), CAIRO_FORMAT_ARGB32,
        static_cast<int>(width), static_cast<int>(height), static_cast<int>(pixels->bytesPerRow()));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    renderRoot(cr, layer);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return CoreGraphics::CGImage::create(std::move(pixels));
}

std::optional<Foundation::Error> ViewRenderer::writePNG(
    const CoreGraphics::CGImage& image, const std::filesystem::path& path)
{
    cairo_surface_t* surface = image.createCairoSurface();
    if (!surface)
        return Foundation::Error { "UIKit", 1, "the image is too large to write as PNG" };
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return Foundation::Error { "UIKit", 2,
            std::string("could not write ") + path.string() + ": " + cairo_status_to_string(status) };
    return std::nullopt;
}

} // namespace UIKit
