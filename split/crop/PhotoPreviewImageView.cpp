#include "split/crop/PhotoPreviewImageView.h"

#include "platform/coregraphics/CGContext.h"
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

} // namespace

std::shared_ptr<PhotoPreviewImageView> PhotoPreviewImageView::create(const CGRect& frame)
{
    return std::shared_ptr<PhotoPreviewImageView>(new PhotoPreviewImageView(frame));
}

const std::vector<std::shared_ptr<UIImage>>& PhotoPreviewImageView::previews()
{
    auto current = image();
    if (current != m_previewedImage.lock() || (current && m_previews.empty()))
        makePreviews();
    return m_previews;
}

void PhotoPreviewImageView::makePreviews()
{
    m_previews.clear();
    auto source = image();
    m_previewedImage = source;
    if (!source || source->isVector())
        return;
    auto stored = source->cgImage();
    if (!stored)
        return;
    auto upright = ImageIO::ImageOrientation::upright(stored, UIImage::exifOrientation(source->imageOrientation()));
    if (!upright)
        return;
    std::size_t width = upright->width();
    std::size_t height = upright->height();
    double fit = std::min(1.0, double(maximumPreviewSide) / double(std::max(width, height)));
    width = std::max<std::size_t>(1, std::size_t(std::lround(width * fit)));
    height = std::max<std::size_t>(1, std::size_t(std::lround(height * fit)));
    auto level = fit < 1 ? reduced(*upright, width, height) : upright;
    while (level) {
        m_previews.push_back(UIImage::create(level));
        if (std::max(width, height) < 2 * smallestPreviewSide)
            break;
        width = std::max<std::size_t>(1, width / 2);
        height = std::max<std::size_t>(1, height / 2);
        level = reduced(*level, width, height);
    }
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
    // The smallest copy that still gives every pixel drawn a pixel of its own.
    auto chosen = levels.front();
    for (const auto& level : levels) {
        auto bitmap = level->cgImage();
        if (double(bitmap->width()) < neededWidth || double(bitmap->height()) < neededHeight)
            break;
        chosen = level;
    }
    chosen->draw(context->cairo(), rect, nullptr);
}

} // namespace Kasels
