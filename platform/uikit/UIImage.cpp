/*
 * Turns image files, encoded data and SVG documents into shared image objects, and gives back
 * their size, pixels and PNG or JPEG bytes. Factories fill in a fresh object, while the modifiers
 * change a clone, so an image already handed out keeps its look. The size and pixel methods branch
 * on whether the object holds a vector document, a bitmap with scale and orientation, or nothing.
 * One lazily made bitmap, guarded by a mutex in each image, holds either the rasterised vector or
 * the turned bitmap, and the encoders read their pixels through it.
 */
#include "platform/uikit/UIImage.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/ImageOrientation.h"
#include "platform/imageio/ImageProperties.h"
#include "platform/imageio/JPEGStripEncoder.h"
#include "platform/uikit/SVGDocument.h"
#include "platform/uikit/UIGraphicsContext.h"

#include <cmath>
#include <map>

namespace UIKit {

namespace {

// Vector images hand out bitmaps at the largest screen scale.
constexpr CGFloat vectorScale = 3;

std::shared_ptr<UIImage> loadAsset(const std::filesystem::path& folder, const std::string& name)
{
    struct Candidate {
        std::string file;
        CGFloat scale;
    };
    const Candidate candidates[] = { { name + ".svg", 1 }, { name + "@3x.png", 3 }, { name + "@2x.png", 2 },
        { name + ".png", 1 }, { name + ".jpg", 1 }, { name + ".jpeg", 1 }, { name, 1 } };
    for (const auto& candidate : candidates) {
        auto path = folder / candidate.file;
        // With an error code the check does not throw; a path that cannot be examined counts as
        // absent and the search goes on.
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        // The first file that exists decides the result: if it cannot be read or decoded, the
        // answer is null and later candidates are not tried.
        auto data = Foundation::FileManager::defaultManager().contents(path);
        if (!data)
            return nullptr;
        if (path.extension() == ".svg") {
            auto document = SVGDocument::create(*data);
            return document ? UIImage::create(document) : nullptr;
        }
        return UIImage::create(*data, candidate.scale);
    }
    return nullptr;
}

UIImage::Orientation orientationOf(const ImageIO::CGImageSource& source)
{
    // Stays at 1, upright, when there are no properties, no orientation entry, or an entry without
    // an integer value.
    int orientation = 1;
    if (auto properties = source.copyPropertiesAtIndex(0)) {
        if (const auto* value = properties->find(ImageIO::kCGImagePropertyOrientation))
            orientation = static_cast<int>(value->integerValue().value_or(1));
    }
    return UIImage::orientationFromExif(orientation);
}

} // namespace

std::shared_ptr<UIImage> UIImage::named(const std::string& name)
{
    static std::mutex cacheMutex;
    static std::map<std::string, std::shared_ptr<UIImage>> cache;
    // Held during loading as well as lookup, so two threads asking for the same new name get one
    // object; the second waits and then finds it in the cache.
    std::lock_guard lock(cacheMutex);
    if (auto found = cache.find(name); found != cache.end())
        return found->second;
    auto bundle = Foundation::Bundle::main();
    if (!bundle || name.empty())
        return nullptr;
    auto image = loadAsset(bundle->bundlePath() / "Assets", name);
    // Only successes are remembered, so a missing name is searched for on disk again at the next
    // call. Cached images stay referenced until the process ends.
    if (image)
        cache[name] = image;
    return image;
}

std::shared_ptr<UIImage> UIImage::create(const Foundation::Data& data, CGFloat scale)
{
    auto source = ImageIO::CGImageSource::createWithData(data);
    if (!source || source->getCount() == 0)
        return nullptr;
    auto bitmap = source->createImageAtIndex(0);
    if (!bitmap)
        return nullptr;
    return create(std::move(bitmap), scale, orientationOf(*source));
}

std::shared_ptr<UIImage> UIImage::createDecodingInBackground(
    const ImageIO::CGImageSource& source, Foundation::Error* error)
{
    // The orientation is only recorded, not applied to the pixels here, and the scale of 1 makes
    // one pixel one point.
    auto pixels = source.createImageAtIndexIncrementally(0, error);
    return pixels ? create(std::move(pixels), 1, orientationOf(source)) : nullptr;
}

std::shared_ptr<UIImage> UIImage::withScreenCopy(std::shared_ptr<CoreGraphics::CGImage> screenCopy) const
{
    auto image = clone();
    image->m_screenCopy = std::move(screenCopy);
    return image;
}

std::shared_ptr<UIImage> UIImage::create(
    std::shared_ptr<CoreGraphics::CGImage> bitmap, CGFloat scale, Orientation orientation)
{
    if (!bitmap)
        return nullptr;
    auto image = std::make_shared<UIImage>();
    image->m_cgImage = std::move(bitmap);
    // size() divides by the scale, so zero, negative and NaN values are replaced by 1.
    image->m_scale = scale > 0 ? scale : 1;
    image->m_orientation = orientation;
    return image;
}

std::shared_ptr<UIImage> UIImage::create(std::shared_ptr<SVGDocument> document)
{
    if (!document)
        return nullptr;
    auto image = std::make_shared<UIImage>();
    image->m_svg = std::move(document);
    // This scale only sets how many pixels cgImage() rasterises; size() takes the document's
    // points undivided.
    image->m_scale = vectorScale;
    return image;
}

std::shared_ptr<UIImage> UIImage::createWithContentsOfFile(const std::filesystem::path& path)
{
    auto data = Foundation::FileManager::defaultManager().contents(path);
    if (!data)
        return nullptr;
    if (path.extension() == ".svg")
        return create(SVGDocument::create(*data));
    return create(*data);
}

std::shared_ptr<UIImage> UIImage::create()
{
    return std::make_shared<UIImage>();
}

int UIImage::exifOrientation(Orientation orientation)
{
    switch (orientation) {
    case Orientation::up:
        return 1;
    case Orientation::upMirrored:
        return 2;
    case Orientation::down:
        return 3;
    case Orientation::downMirrored:
        return 4;
    case Orientation::leftMirrored:
        return 5;
    case Orientation::right:
        return 6;
    case Orientation::rightMirrored:
        return 7;
    case Orientation::left:
        return 8;
    }
    return 1;
}

UIImage::Orientation UIImage::orientationFromExif(int value)
{
    // Indexed directly by the EXIF value, so entry 0 is only a filler: 6 gives right. The order
    // must remain the inverse of exifOrientation().
    static constexpr Orientation table[] = { Orientation::up, Orientation::up, Orientation::upMirrored,
        Orientation::down, Orientation::downMirrored, Orientation::leftMirrored, Orientation::right,
        Orientation::rightMirrored, Orientation::left };
    return value >= 1 && value <= 8 ? table[value] : Orientation::up;
}

CGSize UIImage::size() const
{
    if (m_svg)
        return m_svg->size();
    if (!m_cgImage)
        return {};
    // A stored bitmap of 4000 by 3000 pixels with orientation right and scale 2 is swapped to 3000
    // by 4000 and reported as 1500 by 2000 points.
    CGSize pixels { double(m_cgImage->width()), double(m_cgImage->height()) };
    if (ImageIO::ImageOrientation::swapsSides(exifOrientation(m_orientation)))
        std::swap(pixels.width, pixels.height);
    return { pixels.width / m_scale, pixels.height / m_scale };
}

std::shared_ptr<CoreGraphics::CGImage> UIImage::cgImage() const
{
    if (m_cgImage || !m_svg)
        return m_cgImage;
    // The first caller rasterises while others wait, then all share the result. A failed
    // allocation leaves the cache empty, so a later call tries again.
    std::lock_guard lock(m_cacheMutex);
    if (!m_upright) {
        CGSize points = m_svg->size();
        // Rounding up keeps a fractional edge: 10.5 points at scale 3 is 31.5, which becomes 32
        // pixels.
        auto width = static_cast<std::size_t>(std::ceil(points.width * m_scale));
        auto height = static_cast<std::size_t>(std::ceil(points.height * m_scale));
        auto pixels = CoreGraphics::PixelBuffer::allocate(width, height, true);
        if (!pixels)
            return nullptr;
        // Cairo draws straight into the buffer without owning it, so the surface must be flushed
        // and destroyed before the buffer is moved into the image below.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels->bytes(), CAIRO_FORMAT_ARGB32,
            static_cast<int>(width), static_cast<int>(height), static_cast<int>(pixels->bytesPerRow()));
        cairo_t* cr = cairo_create(surface);
        m_svg->draw(cr, { 0, 0, double(width), double(height) });
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
        m_upright = CoreGraphics::CGImage::create(std::move(pixels));
    }
    return m_upright;
}

std::shared_ptr<CoreGraphics::CGImage> UIImage::uprightImage() const
{
    // Must come before the lock: cgImage() takes the same mutex, which is not recursive.
    if (m_svg)
        return cgImage();
    if (!m_cgImage || m_orientation == Orientation::up)
        return m_cgImage;
    std::lock_guard lock(m_cacheMutex);
    if (!m_upright)
        m_upright = ImageIO::ImageOrientation::upright(m_cgImage, exifOrientation(m_orientation));
    return m_upright;
}

std::shared_ptr<UIImage> UIImage::clone() const
{
    // Fields are copied one by one because the mutex makes the class uncopyable. A new field has
    // to be added here or the modifiers will drop it. The cached bitmap is left out, so the clone
    // makes its own when needed.
    auto image = std::make_shared<UIImage>();
    image->m_cgImage = m_cgImage;
    image->m_screenCopy = m_screenCopy;
    image->m_svg = m_svg;
    image->m_scale = m_scale;
    image->m_orientation = m_orientation;
    image->m_renderingMode = m_renderingMode;
    image->m_capInsets = m_capInsets;
    image->m_resizingMode = m_resizingMode;
    image->m_resizable = m_resizable;
    return image;
}

std::shared_ptr<UIImage> UIImage::withRenderingMode(RenderingMode mode) const
{
    auto image = clone();
    image->m_renderingMode = mode;
    return image;
}

std::shared_ptr<UIImage> UIImage::resizableImage(const UIEdgeInsets& capInsets, ResizingMode mode) const
{
    auto image = clone();
    image->m_capInsets = capInsets;
    image->m_resizingMode = mode;
    image->m_resizable = true;
    return image;
}

std::optional<Foundation::Data> UIImage::pngData() const
{
    auto bitmap = uprightImage();
    if (!bitmap)
        return std::nullopt;
    cairo_surface_t* surface = bitmap->createCairoSurface();
    if (!surface)
        return std::nullopt;
    Foundation::Data data;
    // Cairo delivers the file in pieces, each appended in turn. The lambda captures nothing so
    // that it converts to a C callback, and the output arrives through the closure pointer.
    auto write = [](void* closure, const unsigned char* bytes, unsigned int length) {
        auto* out = static_cast<Foundation::Data*>(closure);
        out->insert(out->end(), bytes, bytes + length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_status_t status = cairo_surface_write_to_png_stream(surface, write, &data);
    // Released before the status is looked at, so success and failure both free the surface.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return data;
}

std::optional<Foundation::Data> UIImage::jpegData(CGFloat compressionQuality) const
{
    auto bitmap = uprightImage();
    if (!bitmap)
        return std::nullopt;
    // Starts the encoder and waits for it in the same call, so the caller blocks until the result
    // is there.
    return ImageIO::JPEGStripEncoder::start(std::move(bitmap), compressionQuality, {})->wait(nullptr);
}

} // namespace UIKit
