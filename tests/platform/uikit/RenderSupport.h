#pragma once

// Reading rendered pixels in tests: straight (not premultiplied) 0-255 components, compared with a
// tolerance, so snapshot tests check chosen pixels rather than whole images.
#include "platform/uikit/UIView.h"
#include "platform/uikit/ViewRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>

namespace RenderSupport {

struct RGBA {
    int red { 0 };
    int green { 0 };
    int blue { 0 };
    int alpha { 0 };
};

inline std::ostream& operator<<(std::ostream& out, const RGBA& c)
{
    return out << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

inline RGBA pixel(const CoreGraphics::CGImage& image, std::size_t x, std::size_t y)
{
    auto p = image.pixel(x, y);
    if (p.alpha == 0)
        return {};
    auto straight = [&](int c) { return (c * 255 + p.alpha / 2) / p.alpha; };
    return { straight(p.red), straight(p.green), straight(p.blue), p.alpha };
}

inline testing::AssertionResult near(const RGBA& actual, const RGBA& expected, int tolerance = 3)
{
    auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    // Colour does not matter where nothing is drawn.
    bool colourMatters = expected.alpha > 0 && actual.alpha > 0;
    if (close(actual.alpha, expected.alpha)
        && (!colourMatters
            || (close(actual.red, expected.red) && close(actual.green, expected.green)
                && close(actual.blue, expected.blue))))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual << " is not near " << expected;
}

// The largest difference of any stored component between two images of the same size.
inline int largestDifference(const CoreGraphics::CGImage& a, const CoreGraphics::CGImage& b)
{
    int largest = 0;
    for (std::size_t y = 0; y < a.height(); ++y)
        for (std::size_t x = 0; x < a.width(); ++x) {
            auto p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({ largest, std::abs(p.red - q.red), std::abs(p.green - q.green),
                std::abs(p.blue - q.blue), std::abs(p.alpha - q.alpha) });
        }
    return largest;
}

// Renders the view; with KASELS_SNAPSHOT_DIR set, also writes <name>.png there for a look.
inline std::shared_ptr<CoreGraphics::CGImage> render(UIKit::UIView& view, double scale, const char* name)
{
    auto image = UIKit::ViewRenderer::render(view, scale);
    if (image) {
        if (const char* folder = std::getenv("KASELS_SNAPSHOT_DIR"))
            UIKit::ViewRenderer::writePNG(
                *image, std::filesystem::path(folder) / (std::string(name) + ".png"));
    }
    return image;
}

constexpr RGBA clear {};
constexpr RGBA white { 255, 255, 255, 255 };
constexpr RGBA black { 0, 0, 0, 255 };
constexpr RGBA red { 255, 0, 0, 255 };
constexpr RGBA green { 0, 255, 0, 255 };
constexpr RGBA blue { 0, 0, 255, 255 };

} // namespace RenderSupport
