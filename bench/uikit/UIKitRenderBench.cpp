// How long the renderer takes to draw a phone-sized screen with one of every control (text,
// shadows, gradients, rounded clipping, images) at 1x, 2x and 3x, and how long laying out and
// measuring a screenful of labels takes. With an argument, also writes the 3x frame there as PNG.
//
// Run: build-x/bench/uikit/uikit_bench [frame.png]
#include "platform/uikit/ViewRenderer.h"
#include "tests/platform/uikit/SampleScreen.h"

#include <chrono>
#include <cstdio>

using Clock = std::chrono::steady_clock;

namespace {

double milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    auto screen = SampleScreen::make();
    UIKit::ViewRenderer::render(*screen, 1); // fonts and caches warm up
    for (double scale : { 1.0, 2.0, 3.0 }) {
        constexpr int frames = 20;
        auto start = Clock::now();
        for (int frame = 0; frame < frames; ++frame)
            UIKit::ViewRenderer::render(*screen, scale);
        std::printf("render %.0fx (%.0f x %.0f pixels): %.1f ms per frame\n", scale, 375 * scale, 720 * scale,
            milliseconds(start) / frames);
    }

    constexpr int labels = 200;
    auto start = Clock::now();
    for (int i = 0; i < labels; ++i) {
        auto label = UIKit::UILabel::create();
        label->setNumberOfLines(0);
        label->setPreferredMaxLayoutWidth(300);
        label->setText(
            "Row " + std::to_string(i) + ": a caption long enough to wrap onto a second line of text");
        label->intrinsicContentSize();
    }
    std::printf("measure a wrapping label: %.3f ms each\n", milliseconds(start) / labels);

    if (argc > 1) {
        auto image = UIKit::ViewRenderer::render(*screen, 3);
        if (auto error = UIKit::ViewRenderer::writePNG(*image, argv[1]))
            std::printf("%s\n", error->description().c_str());
    }
    return 0;
}
