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
using PixelBytes = std::uint8_t __attribute__((vector_size(4)));

// For each new pixel along one side: the first old pixel under it and the weight of each.
struct Footprints {
    std::vector<std::size_t> first;
    std::vector<std::size_t> count;
    std::vector<std::uint16_t> weights;
    std::size_t stride { 0 };
};

Footprints footprints(std::size_t oldLength, std::size_t newLength)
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

} // namespace

std::shared_ptr<CGImage> AreaDownscale::downscaled(
    const CGImage& image, std::size_t width, std::size_t height, Foundation::Error* error)
{
    if (width == 0 || height == 0 || width > image.width() || height > image.height())
        return nullptr;
    auto pixels = PixelBuffer::allocate(width, height, false);
    if (!pixels) {
        report(error, ImageIOErrorCode::outOfMemory,
            fmt::format("there is not enough memory for a {} x {} picture", width, height));
        return nullptr;
    }
    auto columns = footprints(image.width(), width);
    auto rows = footprints(image.height(), height);
    const auto* source = image.bytes();
    auto sourceStride = image.bytesPerRow();
    auto components = image.width() * PixelBuffer::bytesPerPixel;
    bool opaque = image.isOpaque();
    std::vector<std::uint32_t> columnSums(components);
    constexpr int shift = 2 * weightBits - columnShift;
    for (std::size_t y = 0; y < height; ++y) {
        const auto* rowWeights = &rows.weights[y * rows.stride];
        for (std::size_t k = 0; k < rows.count[y]; ++k) {
            const auto* old = source + (rows.first[y] + k) * sourceStride;
            std::uint32_t weight = rowWeights[k];
            if (k == 0) {
                for (std::size_t i = 0; i < components; ++i)
                    columnSums[i] = old[i] * weight;
            } else {
                for (std::size_t i = 0; i < components; ++i)
                    columnSums[i] += old[i] * weight;
            }
        }
        for (auto& sum : columnSums)
            sum >>= columnShift;
        auto* out = pixels->row(y);
        for (std::size_t x = 0; x < width; ++x, out += PixelBuffer::bytesPerPixel) {
            const auto* columnWeights = &columns.weights[x * columns.stride];
            const auto* sums = &columnSums[columns.first[x] * PixelBuffer::bytesPerPixel];
            Components total = { 1u << (shift - 1), 1u << (shift - 1), 1u << (shift - 1), 1u << (shift - 1) };
            for (std::size_t k = 0; k < columns.count[x]; ++k, sums += PixelBuffer::bytesPerPixel) {
                Components pixel;
                std::memcpy(&pixel, sums, sizeof pixel);
                total += pixel * columnWeights[k];
            }
            auto bytes = __builtin_convertvector(total >> shift, PixelBytes);
            std::memcpy(out, &bytes, sizeof bytes);
            if (opaque)
                out[PixelBuffer::alphaByte] = 255;
        }
    }
    return CGImage::create(std::move(pixels),
        opaque ? CoreGraphics::CGImageAlphaInfo::noneSkipLast : CoreGraphics::CGImageAlphaInfo::premultipliedLast);
}

} // namespace ImageIO
