// The desktop window's input, on SDL's offscreen video driver: the mouse is a finger, the wheel
// scrolls, typed text and keys reach the first responder, and closing the window ends the loop.
#include "platform/foundation/RunLoop.h"
#include "platform/shell/SDLScreen.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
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
