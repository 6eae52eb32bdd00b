// The crop-and-rotate view over a 64-megapixel panorama (20,000 × 3,200 pixels, held at full size as
// the split screen holds it) on the 390 × 844 point screen at 2x, in the screen's frame loop: each
// frame takes one step of input (a finger dragging the photo, a pinch zooming it in and out, the
// rotation panel turning it), runs the run loop for 1/60 s, lays the window out and draws all of it.
// Prints the time per frame (median, 95th percentile, worst; wall and the thread's processor time,
// which a busy machine does not stretch) of each gesture against the 16 ms frame budget, and, for
// scale, what drawing the full bitmap for each frame would cost.
//
// Run: build-x/bench/split-crop/split_crop_bench [frame.png]
#include "platform/coregraphics/CGContext.h"
#include "platform/shell/ScreenRenderer.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/ViewRenderer.h"
#include "split/crop/TWKPhotoTweakView.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace UIKit;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double frameBudgetMs = 16;
constexpr double frameSeconds = 1.0 / 60;

class BenchDelegate : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> controller = UIViewController::create();
    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override
    {
        window = UIWindow::create();
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        return true;
    }
};

// Sky bands over a ridge of 64 megapixels, with fine stripes so that every reduction has detail.
std::shared_ptr<UIImage> panorama(std::size_t width, std::size_t height)
{
    auto context = CoreGraphics::CGContext::create(width, height);
    double w = double(width);
    double h = double(height);
    for (int band = 0; band < 32; ++band) {
        double t = band / 31.0;
        context->setFillColor({ 0.9 - 0.7 * t, 0.5 - 0.3 * t, 0.3 + 0.4 * t, 1 });
        context->fill({ 0, h * (0.4 + 0.6 * band / 32.0), w, h * 0.6 / 32 + 1 });
    }
    context->setFillColor({ 0.2, 0.25, 0.3, 1 });
    for (double x = 0; x < w; x += 40) {
        double top = h * (0.25 + 0.15 * std::sin(x / 900) + 0.05 * std::sin(x / 97));
        context->fill({ x, 0, 40, top });
    }
    return UIImage::create(context->makeImage());
}

struct Figures {
    double median { 0 };
    double p95 { 0 };
    double worst { 0 };
};

Figures figures(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, std::size_t(q * double(ms.size())))]; };
    return { at(0.5), at(0.95), ms.back() };
}

class FrameLoop {
public:
    explicit FrameLoop(Shell::TestDriver& driver)
        : m_driver(driver)
        , m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 780, 1688))
    { }
    ~FrameLoop() { cairo_surface_destroy(m_surface); }

    // One frame: the input step, 1/60 s of the run loop, layout and drawing at 2x. Returns the
    // wall time; `lastCpu` keeps the thread's processor time, which other load on the machine
    // does not stretch.
    double frame(const std::function<void()>& input)
    {
        timespec cpuStart;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
        auto start = Clock::now();
        input();
        m_driver.advance(frameSeconds);
        cairo_t* cr = cairo_create(m_surface);
        Shell::ScreenRenderer::draw(cr, 2);
        cairo_destroy(cr);
        cairo_surface_flush(m_surface);
        timespec cpuEnd;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
        lastCpu = double(cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3 + double(cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    cairo_surface_t* surface() const { return m_surface; }
    double lastCpu { 0 };

private:
    Shell::TestDriver& m_driver;
    cairo_surface_t* m_surface;
};

struct Timings {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(FrameLoop& loop, const std::function<void()>& input)
    {
        wall.push_back(loop.frame(input));
        cpu.push_back(loop.lastCpu);
    }
    void append(const Timings& other)
    {
        wall.insert(wall.end(), other.wall.begin(), other.wall.end());
        cpu.insert(cpu.end(), other.cpu.begin(), other.cpu.end());
    }
};

void report(const char* what, const Timings& t)
{
    auto wall = figures(t.wall);
    auto cpu = figures(t.cpu);
    std::printf("%-32s %3zu frames  wall: median %6.2f p95 %6.2f worst %6.2f ms  cpu: median %6.2f p95 %6.2f "
                "ms  cpu p95/budget %.2f\n",
        what, t.wall.size(), wall.median, wall.p95, wall.worst, cpu.median, cpu.p95, cpu.p95 / frameBudgetMs);
}

} // namespace

int main(int argc, char** argv)
{
    auto delegate = std::make_shared<BenchDelegate>();
    auto driver = Shell::TestDriver::launch(delegate);
    auto root = delegate->controller->view();

    auto made = Clock::now();
    auto photo = panorama(20000, 3200);
    std::printf("panorama of %zu × %zu pixels made in %.0f ms\n", photo->cgImage()->width(),
        photo->cgImage()->height(), std::chrono::duration<double, std::milli>(Clock::now() - made).count());

    auto tweak = Kasels::TWKPhotoTweakView::create(root->bounds(), photo);
    root->addSubview(tweak);
    // The split screen's default grid: one row of three square slides.
    auto crop = tweak->cropView();
    tweak->setCropRect({ 0, 0, crop->bounds().width(), crop->bounds().width() / 3 });
    crop->setNumberOfHorizontalCropLines(0);
    crop->setNumberOfVerticalCropLines(2);
    tweak->refitPhotoToCrop();

    FrameLoop loop(*driver);
    // The first frame makes the reduced copies, once.
    std::printf("first frame (reduced copies made) %.0f ms\n", loop.frame([] { }));
    for (int i = 0; i < 10; ++i)
        loop.frame([] { });

    auto& screen = driver->screen();
    Timings pan;
    CGPoint finger { 300, 422 };
    screen.touchDown(finger);
    for (int i = 0; i < 180; ++i) {
        pan.add(loop, ([&] {
            // Back and forth along the panorama.
            finger.x += (i / 45) % 2 ? 6 : -6;
            screen.touchMove(finger);
        }));
    }
    screen.touchUp(finger);
    for (int i = 0; i < 30; ++i)
        pan.add(loop, ([] { }));
    report("pan (drag, then deceleration)", pan);

    Timings zoom;
    CGPoint centre { 195, 422 };
    UIScrollView::dispatchPinch(*driver->keyWindow(), UIScrollView::GesturePhase::began, 1, centre);
    for (int i = 0; i < 180; ++i) {
        zoom.add(loop, ([&] {
            // In to ten times and back out.
            double t = i < 90 ? i / 89.0 : (179 - i) / 89.0;
            UIScrollView::dispatchPinch(
                *driver->keyWindow(), UIScrollView::GesturePhase::changed, std::pow(10.0, t), centre);
        }));
    }
    UIScrollView::dispatchPinch(*driver->keyWindow(), UIScrollView::GesturePhase::ended, 1, centre);
    report("zoom (pinch 1x to 10x and back)", zoom);

    Timings rotate;
    for (int i = 0; i < 181; ++i) {
        rotate.add(loop, ([&] {
            int degrees = i <= 45 ? i : (i <= 135 ? 90 - i : i - 180);
            tweak->applyRotationAngle(degrees * M_PI / 180);
        }));
    }
    report("rotate (ruler -45 to 45 degrees)", rotate);

    Timings all = pan;
    all.append(zoom);
    all.append(rotate);
    report("all frames", all);

    if (argc > 1)
        cairo_surface_write_to_png(loop.surface(), argv[1]);

    // For scale: the same screen with the full bitmap drawn for each frame.
    auto full = UIImageView::create(photo);
    full->setFrame(tweak->photoContentView()->bounds());
    tweak->photoContentView()->imageView()->setHidden(true);
    tweak->photoContentView()->addSubview(full);
    Timings naive;
    for (int i = 0; i < 8; ++i)
        naive.add(loop, ([&] { tweak->applyRotationAngle(i * M_PI / 180); }));
    report("full bitmap drawn each frame", naive);
    std::printf("the reduced copies draw %.0f times faster (median processor time)\n",
        figures(naive.cpu).median / figures(all.cpu).median);
    return 0;
}
