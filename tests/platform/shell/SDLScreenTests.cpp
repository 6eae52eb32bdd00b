// The desktop window's input, on SDL's offscreen video driver: the mouse is a finger, the wheel
// scrolls, typed text and keys reach the first responder, and closing the window ends the loop.
#include "platform/foundation/RunLoop.h"
#include "platform/shell/SDLScreen.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
#include "platform/uikit/Lists/UIScrollView.h"
#include "platform/uikit/Text/UITextField.h"

#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace UIKit;

namespace {

struct SDLScreenFixture : testing::Test {
    std::unique_ptr<Shell::SDLScreen> screen;
    std::shared_ptr<UIViewController> root = UIViewController::create();
    std::shared_ptr<UIWindow> window;

    void SetUp() override
    {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        std::string error;
        screen = Shell::SDLScreen::open(error);
        ASSERT_TRUE(screen) << error;
        window = UIWindow::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Window coordinates of a point.
    int pixel(CGFloat points) { return static_cast<int>(std::lround(points * screen->zoom())); }
    void push(SDL_Event event) { SDL_PushEvent(&event); }
    void mouse(Uint32 type, CGPoint point)
    {
        SDL_Event event {};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = pixel(point.x);
            event.motion.y = pixel(point.y);
            event.motion.state = SDL_BUTTON_LMASK;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = pixel(point.x);
            event.button.y = pixel(point.y);
        }
        push(event);
        screen->step(0);
    }
};

} // namespace

TEST_F(SDLScreenFixture, TheMouseIsAFingerAndTheWheelScrolls)
{
    auto pan = UIPanGestureRecognizer::create();
    pan->allowedScrollTypesMask = UIScrollTypeMask::all;
    CGFloat dragged = 0;
    CGFloat scrolled = 0;
    pan->addAction([&](UIGestureRecognizer& sender) {
        auto& recognizer = static_cast<UIPanGestureRecognizer&>(sender);
        (recognizer.isScrolling() ? scrolled : dragged) = recognizer.translation(nullptr).y;
    });
    root->view()->addGestureRecognizer(pan);

    mouse(SDL_MOUSEBUTTONDOWN, { 200, 300 });
    mouse(SDL_MOUSEMOTION, { 200, 350 });
    mouse(SDL_MOUSEMOTION, { 200, 400 });
    mouse(SDL_MOUSEBUTTONUP, { 200, 400 });
    EXPECT_NEAR(dragged, 100, 2);

    SDL_Event wheel {};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    wheel.wheel.preciseY = -1;
    wheel.wheel.mouseX = pixel(200);
    wheel.wheel.mouseY = pixel(300);
    push(wheel);
    screen->step(0);
    // Towards the user: the content goes up, as under a finger moving up.
    EXPECT_EQ(scrolled, -40);
}

namespace {

struct ZoomingDelegate : UIScrollViewDelegate {
    std::shared_ptr<UIView> zoomView;
    std::shared_ptr<UIView> viewForZooming(UIScrollView&) override { return zoomView; }
};

} // namespace

TEST_F(SDLScreenFixture, CtrlWheelPinchesTheScrollViewUnderThePointerAndShiftWheelScrollsSideways)
{
    // Two scroll views side by side: only the one under the pointer zooms.
    auto left = UIScrollView::create({ 0, 100, 195, 400 });
    auto right = UIScrollView::create({ 195, 100, 195, 400 });
    auto delegate = std::make_shared<ZoomingDelegate>();
    for (auto& scrollView : { left, right }) {
        scrollView->maximumZoomScale = 4;
        scrollView->setContentSize({ 195, 400 });
        scrollView->setDelegate(delegate);
        root->view()->addSubview(scrollView);
    }
    auto photo = UIView::create({ 0, 0, 195, 400 });
    right->addSubview(photo);
    delegate->zoomView = photo;

    // The modifier goes down and up around the wheel step, and all three wait in the queue for one
    // turn, as when the application is busy: the step still sees the key held.
    auto wheel = [&](CGPoint at, float steps, SDL_Keymod modifiers) {
        auto key = [&](Uint32 type, SDL_Keycode sym, Uint16 held) {
            SDL_Event event {};
            event.type = type;
            event.key.keysym.sym = sym;
            event.key.keysym.mod = held;
            push(event);
        };
        SDL_Keycode sym = modifiers & KMOD_CTRL ? SDLK_LCTRL : SDLK_LSHIFT;
        key(SDL_KEYDOWN, sym, modifiers);
        SDL_Event event {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = static_cast<Sint32>(steps);
        event.wheel.preciseY = steps;
        event.wheel.mouseX = pixel(at.x);
        event.wheel.mouseY = pixel(at.y);
        push(event);
        key(SDL_KEYUP, sym, KMOD_NONE);
        screen->step(0);
    };
    wheel({ 300, 300 }, 1, KMOD_LCTRL);
    wheel({ 300, 300 }, 1, KMOD_LCTRL);
    EXPECT_TRUE(right->isZooming());
    EXPECT_NEAR(right->zoomScale(), 1.21, 1e-6) << "two steps of 1.1";
    EXPECT_DOUBLE_EQ(left->zoomScale(), 1);
    // The pinch ends a moment after the last step.
    for (int i = 0; i < 40 && right->isZooming(); ++i)
        screen->step(0.02);
    EXPECT_FALSE(right->isZooming());
    EXPECT_NEAR(right->zoomScale(), 1.21, 1e-6);

    // Shift+wheel towards the user moves wide content to the right.
    left->setContentSize({ 800, 400 });
    wheel({ 100, 300 }, -1, KMOD_LSHIFT);
    EXPECT_EQ(left->contentOffset(), CGPoint(40, 0));
}

TEST_F(SDLScreenFixture, TypingReachesTheFirstResponderAndClosingEndsTheLoop)
{
    auto field = UITextField::create({ 20, 100, 350, 40 });
    root->view()->addSubview(field);
    mouse(SDL_MOUSEBUTTONDOWN, { 100, 120 });
    mouse(SDL_MOUSEBUTTONUP, { 100, 120 });
    ASSERT_TRUE(field->isFirstResponder());

    SDL_Event text {};
    text.type = SDL_TEXTINPUT;
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Kasels!");
    push(text);
    SDL_Event key {};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    push(key);
    screen->step(0);
    EXPECT_EQ(field->text(), "Kasels");

    SDL_Event quit {};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_FALSE(screen->step(0));
}
