#include "platform/imageio/AreaDownscale.h"

#include "platform/imageio/ImageIOError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <vector>

namespace ImageIO {

using CoreGraphics::CGImage;
using CoreGraphics::PixelBuffer;

namespace {

// Weights are fractions of 1 << 14, so a column sum of 8-bit components stays below 1 << 22 and,
// cut to 16 bits, a row sum of those below 1 << 32.
constexpr int weightBits = 14;
constexpr std::uint32_t weightOne = 1u << weightBits;
constexpr int columnShift = 6;
// The four components of a pixel, worked on at once.
using Components = std::uint32_t __attribute__((vector_size(16)));
using ComponentBytes = std::uint8_t __attribute__((vector_size(16)));

// Processors with AVX2 multiply eight 32-bit sums at once, where the baseline instruction set has
// no 32-bit multiply across a register at all; the choice is made once, when the program loads.
// Clang refuses clones of a function used before its definition, so its builds keep the baseline.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KASELS_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define KASELS_WIDE_VECTORS
#endif

} // namespace

AreaDownscale::Footprints AreaDownscale::footprints(std::size_t oldLength, std::size_t newLength)
{
    Footprints result;
    auto ratio = static_cast<double>(oldLength) / static_cast<double>(newLength);
    result.stride = static_cast<std::size_t>(std::ceil(ratio)) + 1;
    result.first.resize(newLength);
    result.count.resize(newLength);
    result.weights.assign(newLength * result.stride, 0);
    for (std::size_t index = 0; index < newLength; ++index) {
        auto start = static_cast<double>(index) * ratio;
        auto end = std::min(static_cast<double>(oldLength), static_cast<double>(index + 1) * ratio);
        auto first = std::min(oldLength - 1, static_cast<std::size_t>(start));
        auto last = std::clamp<std::size_t>(static_cast<std::size_t>(std::ceil(end)), first + 1,
            std::min(oldLength, first + result.stride));
        auto* weights = &result.weights[index * result.stride];
        std::uint32_t total = 0;
        std::size_t heaviest = 0;
        for (auto old = first; old < last; ++old) {
            auto covered = std::min(end, static_cast<double>(old + 1)) - std::max(start, static_cast<double>(old));
            auto weight = static_cast<std::uint16_t>(std::lround(std::max(0.0, covered) / ratio * weightOne));
            weights[old - first] = weight;
            total += weight;
            if (weight > weights[heaviest])
                heaviest = old - first;
        }
        // Rounding must not brighten or darken: the weights add up to exactly one.
        weights[heaviest] = static_cast<std::uint16_t>(weights[heaviest] + weightOne - total);
        result.first[index] = first;
        result.count[index] = last - first;
    }
    return result;
}

std::pair<std::size_t, std::size_t> AreaDownscale::sizeWithLongSide(
    std::size_t width, std::size_t height, std::size_t longSide)
{
    auto longer = std::max(width, height);
    if (longSide == 0 || longer <= longSide)
        return { width, height };
    auto scale = static_cast<double>(longSide) / static_cast<double>(longer);
    return { std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(static_cast<double>(width) * scale))),
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(static_cast<double>(height) * scale))) };
}

AreaDownscale::AreaDownscale(
    std::size_t width, std::size_t height, std::size_t newWidth, std::size_t newHeight, bool opaque)
    : m_width(width)
    , m_height(height)
    , m_newWidth(newWidth)
    , m_newHeight(newHeight)
    , m_opaque(opaque)
{
    if (newWidth == 0 || newHeight == 0 || newWidth > width || newHeight > height)
        return;
    m_pixels = PixelBuffer::allocate(newWidth, newHeight, false);
    if (!m_pixels)
        return;
    m_columns = footprints(width, newWidth);
    m_rows = footprints(height, newHeight);
    for (auto& sums : m_sums)
        sums.resize(width * PixelBuffer::bytesPerPixel);
}

KASELS_WIDE_VECTORS void AreaDownscale::addRow(const std::uint8_t* row)
{
    if (failed() || m_oldRow >= m_height)
        return;
    auto oldRow = m_oldRow++;
    auto components = m_width * PixelBuffer::bytesPerPixel;
    for (auto newRow = m_newRow; newRow < m_newHeight && m_rows.first[newRow] <= oldRow; ++newRow) {
        auto offset = oldRow - m_rows.first[newRow];
        if (offset >= m_rows.count[newRow])
            continue;
        std::uint32_t weight = m_rows.weights[newRow * m_rows.stride + offset];
        auto* sums = m_sums[newRow % 2].data();
        if (offset == 0) {
            for (std::size_t i = 0; i < components; ++i)
                sums[i] = row[i] * weight;
        } else {
            for (std::size_t i = 0; i < components; ++i)
                sums[i] += row[i] * weight;
        }
        if (offset + 1 == m_rows.count[newRow]) {
            finishRow(newRow);
            m_newRow = newRow + 1;
        }
    }
}

KASELS_WIDE_VECTORS void AreaDownscale::finishRow(std::size_t newRow)
{
    constexpr int shift = 2 * weightBits - columnShift;
    const auto* columnSums = m_sums[newRow % 2].data();
    auto* out = m_pixels->row(newRow);
    // Read once into locals: the stores of bytes below could change any member as far as the
    // compiler knows, which would have it read them again for every pixel.
    const auto* firsts = m_columns.first.data();
    const auto* counts = m_columns.count.data();
    const auto* weights = m_columns.weights.data();
    const auto stride = m_columns.stride;
    const auto newWidth = m_newWidth;
    const std::uint32_t alpha = m_opaque ? 0xFFu << (8 * PixelBuffer::alphaByte) : 0;
    for (std::size_t x = 0; x < newWidth; ++x) {
        const auto* columnWeights = &weights[x * stride];
        const auto* sums = &columnSums[firsts[x] * PixelBuffer::bytesPerPixel];
        Components total = { 1u << (shift - 1), 1u << (shift - 1), 1u << (shift - 1), 1u << (shift - 1) };
        for (std::size_t k = 0; k < counts[x]; ++k, sums += PixelBuffer::bytesPerPixel) {
            Components pixel;
            std::memcpy(&pixel, sums, sizeof pixel);
            total += (pixel >> columnShift) * columnWeights[k];
        }
        // Each component is below 256 now: its low byte is all of it.
        auto bytes = reinterpret_cast<ComponentBytes>(total >> shift);
        auto packed = __builtin_shufflevector(bytes, bytes, 0, 4, 8, 12);
        std::uint32_t value;
        std::memcpy(&value, &packed, sizeof value);
        value |= alpha;
        std::memcpy(out + x * PixelBuffer::bytesPerPixel, &value, sizeof value);
    }
}

std::shared_ptr<CGImage> AreaDownscale::finish()
{
    if (failed() || m_newRow < m_newHeight)
        return nullptr;
    return CGImage::create(std::move(m_pixels),
        m_opaque ? CoreGraphics::CGImageAlphaInfo::noneSkipLast : CoreGraphics::CGImageAlphaInfo::premultipliedLast);
}

std::shared_ptr<CGImage> AreaDownscale::downscaled(
    const CGImage& image, std::size_t width, std::size_t height, Foundation::Error* error)
{
    if (width == 0 || height == 0 || width > image.width() || height > image.height())
        return nullptr;
    AreaDownscale scaling(image.width(), image.height(), width, height, image.isOpaque());
    if (scaling.failed()) {
        report(error, ImageIOErrorCode::outOfMemory,
            fmt::format("there is not enough memory for a {} x {} picture", width, height));
        return nullptr;
    }
    const auto* rows = image.bytes();
    for (std::size_t y = 0; y < image.height(); ++y)
        scaling.addRow(rows + y * image.bytesPerRow());
    return scaling.finish();
}

} // namespace ImageIO
