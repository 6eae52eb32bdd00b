#pragma once

// What the crop-and-rotate view's tests share: the view over a whole phone screen, as the split
// screen makes it, on the headless screen with the virtual clock; photos of a chosen size; and a
// camera-like panorama drawn at test time.
#include "platform/coregraphics/CGContext.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/Animation/Animator.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "split/crop/TWKPhotoTweakView.h"

#include <gtest/gtest.h>

namespace CropTestSupport {

// A plain photo of `width` × `height` points.
std::shared_ptr<UIKit::UIImage> photoOfSize(UIKit::CGFloat width, UIKit::CGFloat height);
// A landscape at dusk: sky, sun, hills, a lake and trees, with fine detail, `width` × `height` pixels.
std::shared_ptr<UIKit::UIImage> panoramaPhoto(std::size_t width, std::size_t height);

// The crop view's size for a grid of `rows` × `columns` slides at the crop width, as the split
// screen gives it.
UIKit::CGRect gridCropRect(UIKit::CGFloat width, int rows, int columns, bool portrait);

class CropViewTest : public testing::Test {
protected:
    // Shows a tweak view made with `frame` and `image` as the only content of the screen.
    void show(const std::shared_ptr<UIKit::UIImage>& image, UIKit::CGRect frame = { 0, 0, 390, 844 });
    // The split screen's grid step: the crop rectangle's height, the line counts, the refit.
    void applyGrid(int rows, int columns, bool portrait = false);
    // Moves the clock on, with the animations' values shown.
    void advance(double seconds);

    std::unique_ptr<Shell::TestDriver> driver;
    std::shared_ptr<UIKit::UIViewController> controller;
    std::shared_ptr<UIKit::UIImage> photo;
    std::shared_ptr<Kasels::TWKPhotoTweakView> tweak;
};

} // namespace CropTestSupport
