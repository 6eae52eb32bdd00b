#include "split/crop/PhotoPreviewImageView.h"

#include "platform/coregraphics/CGContext.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/imageio/ImageOrientation.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace Kasels {

using namespace UIKit;
using CoreGraphics::CGContext;
using CoreGraphics::CGImage;

namespace {

// Copies smaller than this are not worth another level.
constexpr std::size_t smallestPreviewSide = 256;

std::shared_ptr<CGImage> reduced(const CGImage& source, std::size_t width, std::size_t height)
{
    auto context = CGContext::create(std::max<std::size_t>(width, 1), std::max<std::size_t>(height, 1));
    if (!context)
        return nullptr;
    context->setInterpolationQuality(CoreGraphics::CGInterpolationQuality::high);
    context->draw(source, { 0, 0, CGFloat(context->width()), CGFloat(context->height()) });
    return context->makeImage();
}

void drawBitmap(cairo_t* cr, const CGImage& bitmap, const CGRect& rect, cairo_filter_t filter)
{
    cairo_surface_t* surface = bitmap.createCairoSurface();
    if (!surface)
        return;
    cairo_save(cr);
    cairo_translate(cr, rect.minX(), rect.minY());
    cairo_scale(cr, rect.width() / double(bitmap.width()), rect.height() / double(bitmap.height()));
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, double(bitmap.width()), double(bitmap.height()));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// The reduced copies of a bitmap as stored, turned upright, largest first, down to the last one wider
// than `above`. Only the largest is made here; each of the others is made from the one before it
// when a draw first asks for it.
std::vector<PhotoPreviewImageView::Level> previewLevels(
    const std::shared_ptr<CGImage>& stored, int orientation, std::size_t above = 0)
{
    std::vector<PhotoPreviewImageView::Level> levels;
    auto upright = ImageIO::ImageOrientation::upright(stored, orientation);
    if (!upright)
        return levels;
    std::size_t width = upright->width();
    std::size_t height = upright->height();
    double fit = std::min(1.0, double(PhotoPreviewImageView::maximumPreviewSide) / double(std::max(width, height)));
    width = std::max<std::size_t>(1, std::size_t(std::lround(width * fit)));
    height = std::max<std::size_t>(1, std::size_t(std::lround(height * fit)));
    auto largest = fit < 1 ? reduced(*upright, width, height) : upright;
    if (!largest || largest->width() <= above)
        return levels;
    levels.push_back({ width, height, UIImage::create(largest) });
    while (std::max(width, height) >= smallestPreviewSide * 1.5) {
        // Steps of a square root of two keep the copy drawn within 1.4 times what it covers, which
        // keeps the pixels a turned photo reads close together.
        width = std::max<std::size_t>(1, std::size_t(std::lround(double(width) * M_SQRT1_2)));
        height = std::max<std::size_t>(1, std::size_t(std::lround(double(height) * M_SQRT1_2)));
        if (width <= above)
            break;
        levels.push_back({ width, height, nullptr });
    }
    return levels;
}

} // namespace

std::shared_ptr<PhotoPreviewImageView> PhotoPreviewImageView::create(const CGRect& frame)
{
    return std::shared_ptr<PhotoPreviewImageView>(new PhotoPreviewImageView(frame));
}

const std::vector<PhotoPreviewImageView::Level>& PhotoPreviewImageView::previews()
{
    auto current = image();
    if (current != m_previewedImage.lock() || (current && m_previews.empty()))
        makePreviews();
    return m_previews;
}

std::shared_ptr<UIImage> PhotoPreviewImageView::previewAt(std::size_t index)
{
    auto made = index;
    while (made > 0 && !m_previews[made].image)
        --made;
    auto start = made;
    for (; made < index; ++made) {
        auto& next = m_previews[made + 1];
        auto bitmap = reduced(*m_previews[made].image->cgImage(), next.width, next.height);
        if (!bitmap)
            return m_previews[made].image;
        next.image = UIImage::create(bitmap);
    }
    // The copies made only on the way to this one are not kept: a draw that needs one makes it again,
    // the same way.
    for (auto between = start + 1; between < index; ++between)
        m_previews[between].image.reset();
    return m_previews[index].image;
}

void PhotoPreviewImageView::makePreviews()
{
    m_previews.clear();
    m_finerPreviewsPending = false;
    auto source = image();
    m_previewedImage = source;
    if (!source || source->isVector())
        return;
    auto stored = source->cgImage();
    if (!stored)
        return;
    auto screenCopy = source->screenCopy();
    if (!screenCopy) {
        m_previews = previewLevels(stored, UIImage::exifOrientation(source->imageOrientation()));
        return;
    }
    // The photo shows at once from its screen copy; finer copies are made from the full pixels
    // once they are decoded and zooming in asks for them.
    m_previews = previewLevels(screenCopy, 1);
    m_finerPreviewsPending = true;
}

void PhotoPreviewImageView::makeFinerPreviews()
{
    auto source = image();
    auto stored = source ? source->cgImage() : nullptr;
    if (!stored)
        return;
    if (stored->isFilling()) {
        redrawOnceDecoded(source);
        return;
    }
    m_finerPreviewsPending = false;
    // A picture found damaged part-way has no finer copies: it keeps showing its screen copy.
    if (!stored->waitForRows(stored->height()))
        return;
    // Only the copies larger than the screen copy's are added: a size the screen copy's levels
    // serve is drawn from them whatever was drawn before, so the screen shows the same at the same
    // state.
    auto largest = m_previews.empty() ? 0 : m_previews.front().width;
    auto levels = previewLevels(stored, UIImage::exifOrientation(source->imageOrientation()), largest);
    m_previews.insert(m_previews.begin(), levels.begin(), levels.end());
}

void PhotoPreviewImageView::redrawOnceDecoded(const std::shared_ptr<UIImage>& decoding)
{
    if (m_waitingForDecode)
        return;
    m_waitingForDecode = true;
    std::weak_ptr<PhotoPreviewImageView> weakSelf = std::static_pointer_cast<PhotoPreviewImageView>(sharedView());
    std::weak_ptr<UIImage> weakImage = decoding;
    Foundation::DispatchQueue::main().asyncAfter(decodeCheckInterval, [weakSelf, weakImage] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->m_waitingForDecode = false;
        auto decoding = weakImage.lock();
        if (!decoding || decoding != self->image())
            return;
        if (decoding->cgImage()->isFilling())
            self->redrawOnceDecoded(decoding);
        else
            self->setNeedsDisplay();
    });
}

void PhotoPreviewImageView::draw(CGRect)
{
    auto* context = UIGraphicsGetCurrentContext();
    const auto& levels = previews();
    if (!context || levels.empty())
        return;
    CGRect rect = contentRect(contentMode, image()->size(), bounds());
    cairo_matrix_t matrix;
    cairo_get_matrix(context->cairo(), &matrix);
    double pixelsPerPoint = std::sqrt(std::abs(matrix.xx * matrix.yy - matrix.xy * matrix.yx));
    double neededWidth = rect.width() * pixelsPerPoint;
    double neededHeight = rect.height() * pixelsPerPoint;
    // The smallest copy that still gives every pixel drawn a pixel of its own; until the full
    // pixels are decoded, the largest there is.
    if (m_finerPreviewsPending
        && (double(levels.front().width) < neededWidth || double(levels.front().height) < neededHeight))
        makeFinerPreviews();
    std::size_t index = 0;
    while (index + 1 < levels.size() && double(levels[index + 1].width) >= neededWidth
        && double(levels[index + 1].height) >= neededHeight)
        ++index;
    auto chosen = previewAt(index);
    cairo_t* cr = context->cairo();
    auto sharp = sharpArea.lock();
    if (!sharp) {
        drawBitmap(cr, *chosen->cgImage(), rect, CAIRO_FILTER_BILINEAR);
        return;
    }
    // The copy is at most twice as large as what it covers, so a bilinear filter loses nothing a
    // slower one would keep; outside the sharp area the nearest pixel does, at a third of the cost.
    drawBitmap(cr, *chosen->cgImage(), rect, CAIRO_FILTER_FAST);
    // The sharp area lies square to the screen: clipped to whole device pixels, the clip stays a
    // plain rectangle for the drawing library.
    CGRect area = sharp->bounds();
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (CGPoint corner : { CGPoint { area.minX(), area.minY() }, CGPoint { area.maxX(), area.minY() },
             CGPoint { area.maxX(), area.maxY() }, CGPoint { area.minX(), area.maxY() } }) {
        CGPoint point = convertFrom(corner, sharp.get());
        double x = point.x, y = point.y;
        cairo_user_to_device(cr, &x, &y);
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, std::round(left), std::round(top), std::round(right) - std::round(left),
        std::round(bottom) - std::round(top));
    cairo_set_matrix(cr, &matrix);
    cairo_clip(cr);
    drawBitmap(cr, *chosen->cgImage(), rect, CAIRO_FILTER_BILINEAR);
    cairo_restore(cr);
}

} // namespace Kasels
