/*
 * Blurs bitmaps in place by running three box blurs in a row, each one along the rows and then
 * along the columns of every channel. boxWidths() picks the three widths from sigma, and boxLine()
 * filters a single line into a scratch buffer that blur() copies back. The two public functions
 * differ only in channel count and in how samples beyond the edges are treated.
 */
#include "platform/uikit/BoxBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace UIKit {

namespace {

// Widths of three boxes whose succession matches a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma)
{
    double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    // Box widths must be odd to have a centre sample, so the ideal width is bracketed by two
    // neighbouring odd numbers.
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    int upper = lower + 2;
    // Solves for how many of the three boxes take the lower width so that their variances add up
    // to sigma squared. For sigma 2 the ideal is about 4.12, lower is 3, upper is 5 and m is 1.5,
    // which rounds to 2: the widths are 3, 3 and 5.
    double m = (12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4);
    int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, 3> widths {};
    for (int i = 0; i < 3; ++i)
        widths[i] = i < lowerCount ? lower : upper;
    return widths;
}

// One box pass along a line of `count` samples, `step` apart in `in`, written contiguously to `out`.
// Samples beyond the ends count as transparent or, when `extend`, as the end samples.
void boxLine(const std::uint8_t* in, std::uint8_t* out, int count, std::ptrdiff_t step, int radius, bool extend)
{
    // Small sigmas yield boxes of width 1; sigma 1 gives 1, 1 and 3. The samples must still reach
    // `out`, because the caller copies it back.
    if (radius <= 0) {
        for (int i = 0; i < count; ++i)
            out[i] = in[i * step];
        return;
    }
    const int width = 2 * radius + 1;
    auto sample = [&](int i) -> int {
        if (i < 0 || i >= count)
            return extend ? in[std::clamp(i, 0, count - 1) * step] : 0;
        return in[i * step];
    };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += sample(i);
    for (int i = 0; i < count; ++i) {
        // Adding half the width rounds to nearest, and the mean of bytes stays within 255. With
        // radius 1 and samples 10, 20, 60 and transparent ends, the first sum is 30 and gives 10;
        // sliding adds 60 and drops 0, so the next gives 30.
        out[i] = static_cast<std::uint8_t>((sum + width / 2) / width);
        sum += sample(i + radius + 1) - sample(i - radius);
    }
}

void blur(std::uint8_t* pixels, int width, int height, int stride, int channels, double sigma, bool extend)
{
    if (sigma < 0.3 || width <= 0 || height <= 0)
        return;
    // One buffer as long as the longer side serves rows and columns. Filtering straight into the
    // bitmap would overwrite samples that the sliding sum still has to subtract.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(std::max(width, height)));
    for (int box : boxWidths(sigma)) {
        int radius = (box - 1) / 2;
        for (int channel = 0; channel < channels; ++channel) {
            for (int y = 0; y < height; ++y) {
                std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride + channel;
                boxLine(row, line.data(), width, channels, radius, extend);
                for (int x = 0; x < width; ++x)
                    row[x * channels] = line[static_cast<std::size_t>(x)];
            }
            for (int x = 0; x < width; ++x) {
                std::uint8_t* column = pixels + x * channels + channel;
                boxLine(column, line.data(), height, stride, radius, extend);
                for (int y = 0; y < height; ++y)
                    column[static_cast<std::ptrdiff_t>(y) * stride] = line[static_cast<std::size_t>(y)];
            }
        }
    }
}

} // namespace

void blurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma)
{
    blur(pixels, width, height, stride, 1, sigma, false);
}

void blurPixels(std::uint8_t* pixels, int width, int height, int stride, double sigma)
{
    blur(pixels, width, height, stride, 4, sigma, true);
}

} // namespace UIKit
