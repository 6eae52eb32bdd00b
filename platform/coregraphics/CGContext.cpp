/*
 * Draws into a pixel buffer through cairo surfaces that point straight into it, one per band, so
 * that huge bitmaps stay within cairo's size limit and large ones are drawn on several threads. A
 * drawing call checks its input, calls prepareToDraw() and lets forEachBand() run the drawing,
 * with a cairo context from createCairo() for each band it touches. Bands count rows from the top,
 * while paths and rectangles are y-up. Images from makeImage() may share the buffer, so it is
 * replaced by a copy before drawing while others hold it. An empty band list means that nothing
 * can be drawn.
 */
#include "platform/coregraphics/CGContext.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

namespace CoreGraphics {

namespace {

// Bitmaps from this many pixels on are cut into bands drawn on several threads.
constexpr std::size_t parallelPixelCount = 4'000'000;
// Sides of the parts a huge image is cut into for drawing, well inside cairo's limit.
constexpr std::size_t sourceChunkSide = 16384;
// A filtered image drawn over this many pixels of a one-band bitmap is drawn in bands of rows.
constexpr double splitImagePixelCount = 65536;
// Keeps threads from being started for a few rows each: a bitmap of 100 rows is split into at most
// 100 / 32 = 3 bands.
constexpr std::size_t minimumRowsPerBand = 32;

bool isOpaqueLayout(CGImageAlphaInfo info)
{
    return info == CGImageAlphaInfo::noneSkipLast || info == CGImageAlphaInfo::noneSkipFirst;
}

cairo_filter_t cairoFilter(CGInterpolationQuality quality)
{
    switch (quality) {
    case CGInterpolationQuality::none:
        return CAIRO_FILTER_NEAREST;
    case CGInterpolationQuality::low:
        return CAIRO_FILTER_BILINEAR;
    default:
        return CAIRO_FILTER_GOOD;
    }
}

bool isFinite(const CGRect& r)
{
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
        && std::isfinite(r.size.height);
}

bool isUsable(const CGAffineTransform& t)
{
    // An infinite or NaN value in a, b, c or d makes the determinant non-finite as well, so this
    // one test covers all four. Cairo puts a context into an error state when it is given a matrix
    // without an inverse.
    auto determinant = t.a * t.d - t.b * t.c;
    return std::isfinite(determinant) && determinant != 0 && std::isfinite(t.tx) && std::isfinite(t.ty);
}

void appendPath(cairo_t* cr, const CGPath& path)
{
    for (auto& element : path.elements()) {
        auto& p = element.points;
        switch (element.type) {
        case CGPath::ElementType::moveToPoint:
            cairo_move_to(cr, p[0].x, p[0].y);
            break;
        case CGPath::ElementType::addLineToPoint:
            cairo_line_to(cr, p[0].x, p[0].y);
            break;
        case CGPath::ElementType::addCurveToPoint:
            cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case CGPath::ElementType::closeSubpath:
            cairo_close_path(cr);
            break;
        }
    }
}

// One part of a source image: the pixels that get drawn (`core`) and the pixels around them that
// the interpolation filter may read (`region`).
struct SourceChunk {
    std::size_t coreX0, coreY0, coreX1, coreY1;
    std::size_t regionX, regionY, regionWidth, regionHeight;
};

std::vector<SourceChunk> sourceChunks(const CGImage& image, std::size_t margin)
{
    auto w = image.width();
    auto h = image.height();
    if (w <= CGImage::maximumCairoSide && h <= CGImage::maximumCairoSide)
        return { { 0, 0, w, h, 0, 0, w, h } };
    std::vector<SourceChunk> chunks;
    // Rounded up, so no part is wider than sourceChunkSide. A width of 40000 gives (40000 + 16383)
    // / 16384 = 3 columns, cut at 0, 13333, 26666 and 40000: multiplying before dividing spreads
    // the remainder and leaves neither gap nor overlap.
    auto columns = (w + sourceChunkSide - 1) / sourceChunkSide;
    auto rows = (h + sourceChunkSide - 1) / sourceChunkSide;
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t column = 0; column < columns; ++column) {
            auto x0 = column * w / columns, x1 = (column + 1) * w / columns;
            auto y0 = row * h / rows, y1 = (row + 1) * h / rows;
            // The sizes are unsigned, so the margin is compared before it is subtracted; at the
            // image's edges the region simply ends there.
            auto rx0 = x0 > margin ? x0 - margin : 0, ry0 = y0 > margin ? y0 - margin : 0;
            auto rx1 = std::min(w, x1 + margin), ry1 = std::min(h, y1 + margin);
            chunks.push_back({ x0, y0, x1, y1, rx0, ry0, rx1 - rx0, ry1 - ry0 });
        }
    }
    return chunks;
}

} // namespace

std::shared_ptr<CGContext> CGContext::create(std::size_t width, std::size_t height,
    std::size_t bitsPerComponent, std::size_t bytesPerRow, std::optional<CGColorSpace> colorSpace,
    CGImageAlphaInfo alphaInfo)
{
    if (bitsPerComponent != 8 || !colorSpace)
        return nullptr;
    switch (alphaInfo) {
    case CGImageAlphaInfo::premultipliedLast:
    case CGImageAlphaInfo::premultipliedFirst:
    case CGImageAlphaInfo::noneSkipLast:
    case CGImageAlphaInfo::noneSkipFirst:
        break;
    default:
        return nullptr;
    }
    // A bytesPerRow of 0 leaves the choice to the buffer; another value is checked but not used,
    // as the buffer sets its own row length. Dividing instead of multiplying keeps a huge width
    // from overflowing.
    if (bytesPerRow != 0 && (width == 0 || bytesPerRow / width < PixelBuffer::bytesPerPixel))
        return nullptr;
    auto pixels = PixelBuffer::allocate(width, height, true);
    if (!pixels)
        return nullptr;
    auto context = std::shared_ptr<CGContext>(new CGContext(std::move(pixels), alphaInfo));
    context->makeBands();
    if (context->m_bands.empty())
        return nullptr;
    return context;
}

CGContext::CGContext(std::shared_ptr<PixelBuffer> pixels, CGImageAlphaInfo alphaInfo)
    : m_pixels(std::move(pixels))
    , m_width(m_pixels->width())
    , m_height(m_pixels->height())
    , m_alphaInfo(alphaInfo)
{ }

CGContext::~CGContext()
{
    // The surfaces point into m_pixels, which is released after this body, so they have to go
    // first.
    destroyBands();
}

void CGContext::makeBands()
{
    std::vector<Band> bands;
    auto tooLarge = m_width > CGImage::maximumCairoSide || m_height > CGImage::maximumCairoSide;
    if (!tooLarge && m_width * m_height < parallelPixelCount) {
        bands.push_back({ 0, 0, m_width, m_height });
    } else {
        // Aims at two bands per thread, so a thread that finishes early can take another one. With
        // 8 threads and 4000 rows, (4000 + 15) / 16 = 250 is raised to 256, which gives 16 bands,
        // the last with 160 rows.
        std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
        std::size_t columns
            = m_width > CGImage::maximumCairoSide ? (m_width + sourceChunkSide - 1) / sourceChunkSide : 1;
        std::size_t bandHeight
            = std::clamp<std::size_t>((m_height + 2 * threads - 1) / (2 * threads), 256, sourceChunkSide);
        for (std::size_t y = 0; y < m_height; y += bandHeight) {
            for (std::size_t column = 0; column < columns; ++column) {
                auto x0 = column * m_width / columns, x1 = (column + 1) * m_width / columns;
                bands.push_back({ x0, y, x1 - x0, std::min(bandHeight, m_height - y) });
            }
        }
    }
    m_bands = std::move(bands);
    if (!makeSurfaces(m_bands))
        destroyBands();
}

bool CGContext::makeSurfaces(std::vector<Band>& bands) const
{
    auto format = isOpaqueLayout(m_alphaInfo) ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    for (auto& band : bands) {
        // Each surface starts at its band's first pixel but steps by the row length of the whole
        // bitmap, so bands side by side share rows without sharing pixels. Cairo does not own this
        // memory. After a failure the surfaces made so far stay in the list, and the caller must
        // destroy them.
        auto* data = m_pixels->row(band.y) + band.x * PixelBuffer::bytesPerPixel;
        band.surface = cairo_image_surface_create_for_data(data, format, static_cast<int>(band.width),
            static_cast<int>(band.height), static_cast<int>(m_pixels->bytesPerRow()));
        if (cairo_surface_status(band.surface) != CAIRO_STATUS_SUCCESS)
            return false;
    }
    return true;
}

// Makes temporary full-width bands over the same pixels as m_bands; 100 rows in 3 bands are cut at
// 33 and 66. The result is empty on failure, otherwise the caller must pass it to
// destroySurfaces().
std::vector<CGContext::Band> CGContext::rowBands(std::size_t count) const
{
    std::vector<Band> bands;
    for (std::size_t index = 0; index < count; ++index) {
        auto y0 = index * m_height / count, y1 = (index + 1) * m_height / count;
        bands.push_back({ 0, y0, m_width, y1 - y0 });
    }
    if (!makeSurfaces(bands)) {
        destroySurfaces(bands);
        bands.clear();
    }
    return bands;
}

void CGContext::destroySurfaces(std::vector<Band>& bands)
{
    for (auto& band : bands) {
        if (band.surface)
            cairo_surface_destroy(band.surface);
    }
    bands.clear();
}

void CGContext::destroyBands()
{
    destroySurfaces(m_bands);
}

// Makes the buffer this context's own before it is written, so that images made earlier keep their
// pixels. It may replace the buffer and every band, so call it before taking references to either.
// When it returns false because the copy could not be allocated, the old bitmap stays as it was.
bool CGContext::prepareToDraw()
{
    if (m_bands.empty())
        return false;
    if (m_pixels.use_count() == 1)
        return true;
    auto copy = PixelBuffer::allocate(m_width, m_height, false);
    if (!copy)
        return false;
    // Cairo may still hold back drawing for these surfaces; without the flush the copy could miss
    // it.
    for (auto& band : m_bands)
        cairo_surface_flush(band.surface);
    for (std::size_t y = 0; y < m_height; ++y)
        std::memcpy(copy->row(y), m_pixels->row(y), m_width * PixelBuffer::bytesPerPixel);
    // The old surfaces point into the old buffer and must be gone before the assignment lets go of
    // it.
    destroyBands();
    m_pixels = std::move(copy);
    makeBands();
    return !m_bands.empty();
}

void CGContext::forEachBand(bool parallel, const std::function<void(const Band&)>& draw)
{
    forEachBand(m_bands, parallel, draw);
}

void CGContext::forEachBand(
    const std::vector<Band>& bands, bool parallel, const std::function<void(const Band&)>& draw)
{
    if (!parallel || bands.size() == 1) {
        for (auto& band : bands)
            draw(band);
        return;
    }
    // Threads draw the next free index until none is left, so each band is drawn once whatever the
    // bands cost. The callback runs on several threads at once and must write to nothing but its
    // own band.
    std::atomic<std::size_t> next { 0 };
    auto work = [&] {
        for (auto index = next++; index < bands.size(); index = next++)
            draw(bands[index]);
    };
    std::size_t threadCount
        = std::min<std::size_t>(bands.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too. All threads are joined before returning,
    // which keeps the captured references valid.
    for (std::size_t i = 1; i < threadCount; ++i)
        threads.emplace_back(work);
    work();
    for (auto& thread : threads)
        thread.join();
}

cairo_t* CGContext::createCairo(const Band& band, const CGAffineTransform& t) const
{
    if (!isUsable(t))
        return nullptr;
    auto* cr = cairo_create(band.surface);
    // User space -> y-up bitmap pixels (the CTM) -> cairo's y-down rows -> this band.
    cairo_matrix_t matrix;
    // The y row is negated and moved by the bitmap's height, then by the band's first row. With an
    // identity transform, height 100 and a band from row 40, y = 50 becomes -50 + 100 - 40 = 10,
    // the band's row 10 and the bitmap's row 50.
    cairo_matrix_init(&matrix, t.a, -t.b, t.c, -t.d, t.tx - static_cast<double>(band.x),
        static_cast<double>(m_height) - t.ty - static_cast<double>(band.y));
    cairo_set_matrix(cr, &matrix);
    cairo_set_antialias(cr, m_state.shouldAntialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return nullptr;
    }
    return cr;
}

void CGContext::saveGState()
{
    m_savedStates.push_back(m_state);
}

void CGContext::restoreGState()
{
    // A restore without a matching save leaves the state unchanged. The current path is kept
    // outside the saved state, so neither call affects it.
    if (m_savedStates.empty())
        return;
    m_state = m_savedStates.back();
    m_savedStates.pop_back();
}

void CGContext::translateBy(CGFloat x, CGFloat y)
{
    m_state.ctm = m_state.ctm.translatedBy(x, y);
}
void CGContext::scaleBy(CGFloat x, CGFloat y)
{
    m_state.ctm = m_state.ctm.scaledBy(x, y);
}
void CGContext::rotate(CGFloat angle)
{
    m_state.ctm = m_state.ctm.rotated(angle);
}
void CGContext::concatenate(const CGAffineTransform& t)
{
    // t acts on a point first and the existing CTM after it, the same order as in the three calls
    // above.
    m_state.ctm = t.concatenating(m_state.ctm);
}

void CGContext::setFillColor(const CGColor& color)
{
    m_state.fillColor = color;
}
void CGContext::setInterpolationQuality(CGInterpolationQuality quality)
{
    m_state.interpolationQuality = quality;
}
void CGContext::setShouldAntialias(bool antialias)
{
    m_state.shouldAntialias = antialias;
}

void CGContext::fill(const CGRect& rect)
{
    if (rect.isEmpty() || !isFinite(rect))
        return;
    // The corners go through the CTM here, so a rotated rectangle stays exact as a path, and
    // fillDevicePath() must not apply the CTM again.
    fillDevicePath(CGPath::rect(rect).applying(m_state.ctm), CGPathFillRule::winding, CAIRO_OPERATOR_OVER,
        m_state.fillColor);
}

void CGContext::clear(const CGRect& rect)
{
    if (rect.isEmpty() || !isFinite(rect))
        return;
    // The clear operator erases the covered pixels whatever the source colour is, so the colour
    // passed here has no effect.
    fillDevicePath(CGPath::rect(rect).applying(m_state.ctm), CGPathFillRule::winding, CAIRO_OPERATOR_CLEAR,
        CGColor::clear());
}

void CGContext::beginPath()
{
    m_path = CGPath();
}

void CGContext::addPath(const CGPath& path)
{
    // Points are stored in bitmap pixels, using the CTM of this moment; changing the CTM later
    // does not move what was already added.
    auto transformed = path.applying(m_state.ctm);
    for (auto& element : transformed.elements()) {
        auto& p = element.points;
        switch (element.type) {
        case CGPath::ElementType::moveToPoint:
            m_path.move(p[0]);
            break;
        case CGPath::ElementType::addLineToPoint:
            m_path.addLine(p[0]);
            break;
        case CGPath::ElementType::addCurveToPoint:
            // An element keeps its two control points first and its end point last, while
            // addCurve() takes the end point first.
            m_path.addCurve(p[2], p[0], p[1]);
            break;
        case CGPath::ElementType::closeSubpath:
            m_path.closeSubpath();
            break;
        }
    }
}

void CGContext::addRect(const CGRect& rect)
{
    addPath(CGPath::rect(rect));
}

void CGContext::fillPath(CGPathFillRule rule)
{
    // The path is used up even when nothing gets drawn, so the next fill starts from an empty one.
    auto path = std::move(m_path);
    m_path = CGPath();
    if (!path.isEmpty())
        fillDevicePath(path, rule, CAIRO_OPERATOR_OVER, m_state.fillColor);
}

void CGContext::fillDevicePath(
    const CGPath& path, CGPathFillRule rule, cairo_operator_t op, const CGColor& color)
{
    auto bounds = path.boundingBox();
    if (!isFinite(bounds) || !prepareToDraw())
        return;
    forEachBand(true, [&](const Band& band) {
        // Turns the band's top-down rows into the y-up space of the path: with height 1000, a band
        // of 256 rows from row 256 covers y from 488 to 744.
        auto bandRect
            = CGRect(static_cast<CGFloat>(band.x), static_cast<CGFloat>(m_height - band.y - band.height),
                static_cast<CGFloat>(band.width), static_cast<CGFloat>(band.height));
        // The extra pixel on each side keeps bands that antialiased edges may just touch.
        if (!bounds.insetBy(-1, -1).intersects(bandRect))
            return;
        // The path is in bitmap pixels already, so the identity takes the CTM's place.
        auto* cr = createCairo(band, CGAffineTransform::identity());
        if (!cr)
            return;
        appendPath(cr, path);
        cairo_set_fill_rule(
            cr, rule == CGPathFillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_set_operator(cr, op);
        cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
        cairo_fill(cr);
        cairo_destroy(cr);
    });
}

void CGContext::draw(const CGImage& image, const CGRect& r)
{
    if (r.isEmpty() || !isFinite(r) || image.width() == 0 || image.height() == 0 || !isUsable(m_state.ctm))
        return;
    if (!prepareToDraw())
        return;
    auto rect = r.standardized();
    auto iw = static_cast<double>(image.width());
    auto ih = static_cast<double>(image.height());
    // Source pixels -> user space: x = minX + u·w/iw, y = maxY − v·h/ih; then the CTM.
    auto sourceToPixels
        = CGAffineTransform { rect.width() / iw, 0, 0, -rect.height() / ih, rect.minX(), rect.maxY() }
              .concatenating(m_state.ctm);
    // Lengths of one source pixel's sides in the bitmap, which hold under rotation too. At a scale
    // of 0.25 the margin below is 2 / 0.25 + 2 = 10 source pixels; the floor of 1e-3 keeps it near
    // 2000 for tiny scales.
    auto scaleX = std::hypot(sourceToPixels.a, sourceToPixels.b);
    auto scaleY = std::hypot(sourceToPixels.c, sourceToPixels.d);
    // A downscaling filter reads about 1/scale source pixels around each one it draws.
    auto margin = static_cast<std::size_t>(
        std::min(4096.0, std::ceil(2 / std::max(1e-3, std::min(scaleX, scaleY))) + 2));
    auto chunks = sourceChunks(image, margin);
    auto pixelBounds = rect.applying(m_state.ctm);
    auto filter = cairoFilter(m_state.interpolationQuality);
    // A filtered image costs tens of nanoseconds a pixel drawn: a bitmap small enough to be one band
    // is drawn in bands of rows on every core when the image covers enough of it.
    std::vector<Band> rows;
    // hardware_concurrency() may return 0 when the number is unknown; the count is then 0 and the
    // image is drawn in the single band.
    std::size_t rowBandCount = std::min<std::size_t>(std::thread::hardware_concurrency(), m_height / minimumRowsPerBand);
    if (m_bands.size() == 1 && filter != CAIRO_FILTER_NEAREST && rowBandCount > 1) {
        auto covered = pixelBounds.intersection({ 0, 0, CGFloat(m_width), CGFloat(m_height) });
        if (!covered.isNull() && covered.width() * covered.height() >= splitImagePixelCount)
            rows = rowBands(rowBandCount);
        // The row bands write to the same memory as the main surface, so its pending drawing has
        // to land there first.
        if (!rows.empty())
            cairo_surface_flush(m_bands.front().surface);
    }
    // If the row bands could not be made, the context's own band is used and the result is drawn
    // without the split.
    const auto& bands = rows.empty() ? m_bands : rows;

    forEachBand(bands, true, [&](const Band& band) {
        auto bandRect
            = CGRect(static_cast<CGFloat>(band.x), static_cast<CGFloat>(m_height - band.y - band.height),
                static_cast<CGFloat>(band.width), static_cast<CGFloat>(band.height));
        if (!pixelBounds.insetBy(-1, -1).intersects(bandRect))
            return;
        auto* cr = createCairo(band, m_state.ctm);
        if (!cr)
            return;
        for (auto& chunk : chunks) {
            auto* surface = image.createCairoSurface(
                chunk.regionX, chunk.regionY, chunk.regionWidth, chunk.regionHeight);
            // A part whose surface cannot be made is left out, while the others are still drawn.
            if (!surface)
                continue;
            auto* pattern = cairo_pattern_create_for_surface(surface);
            // The pattern holds its own reference to the surface, as the context does to the
            // pattern further down, so both are released early.
            cairo_surface_destroy(surface);
            cairo_pattern_set_filter(pattern, filter);
            // Repeats the border pixels outwards, so the filter does not blend the image's edges
            // with transparency.
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
            cairo_matrix_t matrix;
            // A pattern matrix maps user space to source pixels, the reverse of sourceToPixels
            // without the CTM, shifted to the part's region. A 100×50 image in a rectangle at (10,
            // 20) of 200×100 maps (110, 70) to x = 55 - 5 = 50 and y = -35 + 60 = 25, its centre.
            cairo_matrix_init(&matrix, iw / rect.width(), 0, 0, -ih / rect.height(),
                -rect.minX() * iw / rect.width() - static_cast<double>(chunk.regionX),
                rect.maxY() * ih / rect.height() - static_cast<double>(chunk.regionY));
            cairo_pattern_set_matrix(pattern, &matrix);
            cairo_set_source(cr, pattern);
            cairo_pattern_destroy(pattern);
            if (chunks.size() == 1) {
                cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
            } else {
                // Neighbouring parts must share every pixel exactly once, so no antialiased seams.
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
                // The core is placed without the margin, and y is measured down from maxY because
                // source rows run downwards. Neighbours get their common edge from the same source
                // column or row, so they meet there.
                auto x0 = rect.minX() + static_cast<double>(chunk.coreX0) * rect.width() / iw;
                auto x1 = rect.minX() + static_cast<double>(chunk.coreX1) * rect.width() / iw;
                auto y0 = rect.maxY() - static_cast<double>(chunk.coreY1) * rect.height() / ih;
                auto y1 = rect.maxY() - static_cast<double>(chunk.coreY0) * rect.height() / ih;
                cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
            }
            cairo_fill(cr);
        }
        cairo_destroy(cr);
    });
    if (!rows.empty()) {
        // The row bands' drawing is written out first, then the main surface is told that its
        // memory changed behind its back; otherwise cairo could go on with stale contents.
        for (auto& band : rows)
            cairo_surface_flush(band.surface);
        cairo_surface_mark_dirty(m_bands.front().surface);
        destroySurfaces(rows);
    }
}

std::shared_ptr<CGImage> CGContext::makeImage()
{
    if (m_bands.empty())
        return nullptr;
    // Pending drawing must be in the buffer before the image reads it. No pixels are copied here:
    // while the image holds the buffer, the next drawing call moves this context to a copy in
    // prepareToDraw().
    for (auto& band : m_bands)
        cairo_surface_flush(band.surface);
    return CGImage::create(m_pixels, m_alphaInfo);
}

} // namespace CoreGraphics
