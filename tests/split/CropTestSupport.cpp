/*
 * Draws photos in code through CGContext and puts a photo-tweak view on a launched headless
 * screen, so that crop tests need no image files. Every noise value comes from a position and a
 * seed, which makes the panorama the same on each run. show has to come before the fixture's other
 * two methods: it fills the driver and tweak that applyGrid and advance dereference.
 */
#include "tests/split/CropTestSupport.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace CropTestSupport {

using namespace UIKit;
using CoreGraphics::CGColor;
using CoreGraphics::CGContext;
using CoreGraphics::CGPath;

namespace {

class CropDelegate : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window;
    // Made with the delegate rather than at launch, so show can take it from the delegate
    // afterwards.
    std::shared_ptr<UIViewController> controller = UIViewController::create();

    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override
    {
        // 0.13 of 255 is 33, the grey the snapshot tests compare with outside the crop.
        controller->view()->setBackgroundColor(UIColor::create(0.13, 0.13, 0.13, 1));
        window = UIWindow::create();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        return true;
    }
};

// Smooth value noise in 0...1, for ridges and ripples that look natural.
double noise(double x, int seed)
{
    // Gives each whole number a fixed pseudo-random value: the low 16 bits divided by 65535, so 0
    // and 1 are both possible.
    auto hash = [seed](long i) {
        unsigned long h = static_cast<unsigned long>(i * 374761393L + seed * 668265263L);
        h = (h ^ (h >> 13)) * 1274126177UL;
        return double((h ^ (h >> 16)) & 0xffff) / 65535.0;
    };
    // Floor, not a plain cast, keeps t within 0...1 for negative x too.
    long i = static_cast<long>(std::floor(x));
    double t = x - double(i);
    // Flattens the slope to zero at both ends, so neighbouring pieces join without a kink; t =
    // 0.25 becomes 0.15625.
    t = t * t * (3 - 2 * t);
    return hash(i) * (1 - t) + hash(i + 1) * t;
}

// Sums four octaves, each finer and half as strong as the one before. The weights add up to
// 0.9375, so a ridge never quite reaches its full amplitude.
double ridge(double x, int seed)
{
    return 0.5 * noise(x, seed) + 0.25 * noise(x * 2.1, seed + 1) + 0.125 * noise(x * 4.3, seed + 2)
        + 0.0625 * noise(x * 9.7, seed + 3);
}

// A band of hills: the ground below a ridge line that rises `amplitude` above `base` (fractions of
// the height, from the top).
void fillHills(CGContext& context, double width, double height, double base, double amplitude,
    double features, int seed, const CGColor& color)
{
    CGPath path;
    path.move({ 0, 0 });
    // At least one unit per step and about 2000 steps at most: a width of 4800 moves 2.4 at a
    // time.
    for (double x = 0; x <= width; x += std::max(1.0, width / 2000)) {
        // With base 0.38, amplitude 0.22 and a ridge of 0.5, top is 0.27, and the flip below puts
        // the point at 0.73 of the height.
        double top = base - amplitude * ridge(x / width * features, seed);
        path.addLine({ x, height * (1 - top) });
    }
    path.addLine({ width, 0 });
    path.closeSubpath();
    context.setFillColor(color);
    context.beginPath();
    context.addPath(path);
    context.fillPath();
}

} // namespace

std::shared_ptr<UIImage> photoOfSize(CGFloat width, CGFloat height)
{
    auto context = CGContext::create(std::size_t(width), std::size_t(height));
    return UIImage::create(context->makeImage());
}

std::shared_ptr<UIImage> panoramaPhoto(std::size_t pixelsWide, std::size_t pixelsHigh)
{
    auto context = CGContext::create(pixelsWide, pixelsHigh);
    double w = double(pixelsWide);
    double h = double(pixelsHigh);
    // Sky from deep blue overhead to orange at the horizon (y grows upwards here).
    const int bands = 64;
    for (int band = 0; band < bands; ++band) {
        // Divided by 63, not 64, so that the last band reaches t = 1 and the full overhead colour.
        double t = double(band) / (bands - 1);
        context->setFillColor({ 0.95 - 0.75 * t, 0.55 - 0.3 * t, 0.35 + 0.35 * t, 1 });
        // The extra unit of height overlaps the next band and hides seams where edges fall between
        // pixels.
        context->fill({ 0, h * (0.45 + 0.55 * double(band) / bands), w, h * 0.55 / bands + 1 });
    }
    // The sun low over the hills, with a glow.
    for (int ring = 6; ring >= 0; --ring) {
        // From 0.2 of the height down to 0.05: the largest ring comes first, so the faint layers
        // add up towards the opaque disc.
        double r = h * (0.05 + 0.025 * ring);
        CGPath sun;
        sun.addRoundedRect({ w * 0.62 - r, h * 0.58 - r, 2 * r, 2 * r }, r, r);
        context->setFillColor({ 1, 0.85 - 0.05 * ring, 0.55 - 0.05 * ring, ring == 0 ? 1 : 0.12 });
        context->beginPath();
        context->addPath(sun);
        context->fillPath();
    }
    // Painted back to front: the nearer, darker hills cover these, and the lake then covers the
    // foot of both.
    fillHills(*context, w, h, 0.38, 0.22, 9, 3, { 0.36, 0.33, 0.52, 1 });
    fillHills(*context, w, h, 0.5, 0.16, 17, 11, { 0.20, 0.24, 0.33, 1 });
    // The lake with ripples of light.
    context->setFillColor({ 0.16, 0.22, 0.34, 1 });
    context->fill({ 0, 0, w, h * 0.3 });
    for (int ripple = 0; ripple < 160; ++ripple) {
        // Noise of at most 1 keeps each ripple's lower edge within the lake's 0.3 of the height.
        double y = h * 0.3 * noise(ripple * 3.7, 5);
        double x = w * noise(ripple * 1.3, 9);
        context->setFillColor({ 1, 0.75, 0.5, 0.25 });
        context->fill({ x, y, w * 0.01 * (1 + noise(ripple, 2)), std::max(1.0, h * 0.004) });
    }
    // Dark pines along the near shore.
    context->setFillColor({ 0.07, 0.11, 0.1, 1 });
    for (double x = 0; x < w; x += w / 260) {
        double tall = h * (0.06 + 0.12 * noise(x / w * 80, 21));
        double wide = tall * 0.35;
        CGPath tree;
        tree.move({ x - wide / 2, h * 0.28 });
        tree.addLine({ x, h * 0.28 + tall });
        tree.addLine({ x + wide / 2, h * 0.28 });
        tree.closeSubpath();
        context->beginPath();
        context->addPath(tree);
        context->fillPath();
    }
    return UIImage::create(context->makeImage());
}

CGRect gridCropRect(CGFloat width, int rows, int columns, bool portrait)
{
    // Each slide is square, or 1.25 times as tall as wide in portrait. A width of 380 with 1 × 3
    // gives 126.67, or 158.33 in portrait. columns must not be 0.
    CGFloat height = width / columns * rows * (portrait ? 1.25 : 1);
    return { 0, 0, width, height };
}

void CropViewTest::show(const std::shared_ptr<UIImage>& image, CGRect frame)
{
    auto delegate = std::make_shared<CropDelegate>();
    driver = Shell::TestDriver::launch(delegate);
    controller = delegate->controller;
    photo = image;
    tweak = Kasels::TWKPhotoTweakView::create(frame, photo);
    tweak->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    controller->view()->addSubview(tweak);
    controller->view()->layoutIfNeeded();
}

void CropViewTest::applyGrid(int rows, int columns, bool portrait)
{
    auto crop = tweak->cropView();
    auto rect = gridCropRect(crop->bounds().width(), rows, columns, portrait);
    tweak->setCropRect({ crop->bounds().origin, rect.size });
    // Lines run between slides, hence one fewer than the rows or columns.
    crop->setNumberOfHorizontalCropLines(rows - 1);
    crop->setNumberOfVerticalCropLines(columns - 1);
    // Last, so that the photo is fitted to the rectangle just set.
    tweak->refitPhotoToCrop();
}

void CropViewTest::advance(double seconds)
{
    driver->advance(seconds);
    // After the clock has moved, so that values read next belong to the new time.
    Animator::shared().tick();
}

} // namespace CropTestSupport
