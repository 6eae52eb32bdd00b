/*
 * Blurs one 8-bit channel in place by running three box averages in a row, close to a Gaussian.
 * Each box goes over all rows and then all columns, using a line buffer because the running sum
 * still needs samples that writing in place would have replaced.
 */
#include "platform/uikit/ShadowBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace UIKit {

namespace {

// Widths of three boxes whose succession matches a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma)
{
    // Widths stay odd so that each box is centred on a sample. For sigma 2 the ideal is about
    // 4.12, so lower is 3 and upper 5; m is 1.5, rounded to 2, which gives 3, 3 and 5.
    double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    int upper = lower + 2;
    double m = (12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4);
    int lowerCount = static_cast<int>(std::lround(m));
    std::array<int, 3> widths {};
    for (int i = 0; i < 3; ++i)
        widths[i] = i < lowerCount ? lower : upper;
    return widths;
}

// One box pass along a line of `count` samples, `step` apart in `in`, written contiguously to `out`.
void boxLine(const std::uint8_t* in, std::uint8_t* out, int count, std::ptrdiff_t step, int radius)
{
    if (radius <= 0) {
        for (int i = 0; i < count; ++i)
            out[i] = in[i * step];
        return;
    }
    const int width = 2 * radius + 1;
    // The sum slides along the line, one sample in and one out, so the cost per sample does not
    // grow with the radius.
    int sum = 0;
    // Samples outside the line count as transparent.
    for (int i = 0; i <= std::min(radius, count - 1); ++i)
        sum += in[i * step];
    for (int i = 0; i < count; ++i) {
        // Half the width is added to round to nearest. The divisor stays the full width at the
        // ends, so edges fade: at radius 1, a line starting 255, 255 gives 510 / 3 = 170 first.
        out[i] = static_cast<std::uint8_t>((sum + width / 2) / width);
        int entering = i + radius + 1;
        int leaving = i - radius;
        if (entering < count)
            sum += in[entering * step];
        if (leaving >= 0)
            sum -= in[leaving * step];
    }
}

} // namespace

void blurAlpha(std::uint8_t* pixels, int width, int height, int stride, double sigma)
{
    if (sigma < 0.3 || width <= 0 || height <= 0)
        return;
    // Sized for the longer side, as rows and columns share it.
    std::vector<std::uint8_t> line(static_cast<std::size_t>(std::max(width, height)));
    for (int box : boxWidths(sigma)) {
        int radius = (box - 1) / 2;
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            boxLine(row, line.data(), width, 1, radius);
            std::copy(line.begin(), line.begin() + width, row);
        }
        for (int x = 0; x < width; ++x) {
            // A column is read with the stride as its step, then copied back sample by sample.
            boxLine(pixels + x, line.data(), height, stride, radius);
            for (int y = 0; y < height; ++y)
                pixels[static_cast<std::ptrdiff_t>(y) * stride + x] = line[static_cast<std::size_t>(y)];
        }
    }
}

} // namespace UIKit
