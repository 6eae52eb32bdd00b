#include "platform/coregraphics/PixelBuffer.h"

#include <atomic>
#include <cstdlib>
#include <fmt/format.h>
#include <new>

namespace CoreGraphics {

namespace {

constexpr std::size_t defaultMaximumPixelCount = 256'000'000;

std::size_t initialMaximumPixelCount()
{
    if (auto* text = std::getenv("KASELS_MAX_IMAGE_PIXELS")) {
        char* end = nullptr;
        auto value = std::strtoull(text, &end, 10);
        if (end != text && *end == '\0' && value > 0)
            return value;
    }
    return defaultMaximumPixelCount;
}

std::atomic<std::size_t>& maximumPixels()
{
    static std::atomic<std::size_t> value { initialMaximumPixelCount() };
    return value;
}

} // namespace

std::size_t PixelBuffer::maximumPixelCount()
{
    return maximumPixels().load();
}

void PixelBuffer::setMaximumPixelCount(std::size_t count)
{
    maximumPixels().store(count);
}

std::string PixelBuffer::limitMessage(std::size_t width, std::size_t height)
{
    auto limit = maximumPixelCount();
    auto limitText = limit % 1'000'000 == 0 ? fmt::format("{} megapixels", limit / 1'000'000)
                                            : fmt::format("{} pixels", limit);
    return fmt::format("{} x {} pixels is more than the limit of {}", width, height, limitText);
}

std::shared_ptr<PixelBuffer> PixelBuffer::allocate(std::size_t width, std::size_t height, bool zeroed)
{
    if (width == 0 || height == 0)
        return nullptr;
    // Checked by division so a hostile size cannot overflow the product.
    if (width > maximumPixelCount() / height)
        return nullptr;
    auto bytesPerRow = width * bytesPerPixel;
    auto size = bytesPerRow * height;
    // calloc hands out untouched zero pages for large blocks, so a cleared bitmap costs nothing
    // until it is drawn into.
    void* memory = zeroed ? std::calloc(size, 1) : std::malloc(size);
    if (!memory)
        return nullptr;
    return std::shared_ptr<PixelBuffer>(
        new PixelBuffer(static_cast<std::uint8_t*>(memory), width, height, bytesPerRow));
}

PixelBuffer::PixelBuffer(std::uint8_t* bytes, std::size_t width, std::size_t height, std::size_t bytesPerRow)
    : m_bytes(bytes)
    , m_width(width)
    , m_height(height)
    , m_bytesPerRow(bytesPerRow)
{ }

PixelBuffer::~PixelBuffer()
{
    std::free(m_bytes);
}

} // namespace CoreGraphics
