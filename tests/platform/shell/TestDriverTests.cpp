// The test driver uses an application as a person would, on the headless screen, and shows it as a
// PNG.
#include "platform/foundation/Console.h"
#include "platform/shell/TestDriver.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/Text/UITextField.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/ViewRenderer.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// A small application: a screen with a label, a button that pushes a second screen, a text field,
// and a red panel that can be dragged.
class SampleDelegate : public UIApplicationDelegate {
public:
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<UIView> panel;
    CGPoint releaseVelocity;

    bool didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) override
    {
        auto home = UIViewController::create();
        home->setTitle("Home");
        auto view = home->view();
        view->setBackgroundColor(UIColor::white());
        auto label = UILabel::create({ 20, 120, 350, 30 });
        label->setText("Welcome");
        view->addSubview(label);
        auto button = UIButton::create(UIButton::ButtonType::system);
        button->setTitle("Next", UIControl::State::normal);
        button->setFrame({ 20, 160, 100, 44 });
        std::weak_ptr<SampleDelegate> weak = self;
        button->addAction(
            [weak](UIControl&) {
                auto next = UIViewController::create();
                next->setTitle("Second");
                next->view()->setBackgroundColor(UIColor::white());
                if (auto strong = weak.lock())
                    strong->navigation->pushViewController(next, true);
            },
            UIControl::Event::touchUpInside);
        view->addSubview(button);
        field = UITextField::create({ 20, 220, 350, 40 });
        field->setPlaceholder("Your name");
        field->setBorderStyle(UITextField::BorderStyle::roundedRect);
        view->addSubview(field);
        panel = UIView::create({ 20, 300, 350, 200 });
        panel->setBackgroundColor(UIColor::create(1, 0, 0, 1));
        panel->accessibilityIdentifier = "Panel";
        auto pan = UIPanGestureRecognizer::create();
        pan->addAction([weak](UIGestureRecognizer& sender) {
            if (sender.state() == UIGestureRecognizer::State::ended)
                if (auto strong = weak.lock())
                    strong->releaseVelocity = static_cast<UIPanGestureRecognizer&>(sender).velocity(nullptr);
        });
        panel->addGestureRecognizer(pan);
        view->addSubview(panel);

        navigation = UINavigationController::create(home);
        window = UIWindow::create();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return true;
    }
    std::shared_ptr<SampleDelegate> self;
};

std::shared_ptr<SampleDelegate> makeDelegate()
{
    auto delegate = std::make_shared<SampleDelegate>();
    delegate->self = delegate;
    return delegate;
}

// Rows 200 points high, which the list estimates at 44 until it shows them.
class TallRows : public UITableViewDataSource {
public:
    int numberOfRowsInSection(UITableView&, int) override { return 14; }
    std::shared_ptr<UITableViewCell> cellForRowAt(UITableView&, const IndexPath&) override
    {
        auto cell = UITableViewCell::create();
        auto block = UIView::create();
        cell->contentView()->addSubview(block);
        block->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.edges().equalToSuperview();
            rule.height().equalTo(200);
        });
        return cell;
    }
};

} // namespace

TEST(TestDriver, FindsTapsTypesAndPans)
{
    auto delegate = makeDelegate();
    auto driver = Shell::TestDriver::launch(delegate);
    ASSERT_TRUE(driver->findView("Welcome"));
    EXPECT_TRUE(driver->find<UILabel>("Welcome"));
    EXPECT_EQ(driver->find<UIButton>("Welcome"), nullptr);

    EXPECT_TRUE(driver->tap("Your name"));
    driver->type("Ada\n");
    EXPECT_EQ(delegate->field->text(), "Ada");
    EXPECT_TRUE(driver->findView("Ada"));

    EXPECT_TRUE(driver->pan(driver->findView("Panel"), { 0, 150 }, 1200));
    EXPECT_NEAR(delegate->releaseVelocity.y, 1200, 1);

    EXPECT_TRUE(driver->tap("Next"));
    driver->advance(0.5);
    EXPECT_EQ(delegate->navigation->viewControllers().size(), 2u);
    EXPECT_EQ(driver->findView("Welcome"), nullptr);
    EXPECT_TRUE(driver->findView("Second"));
    EXPECT_TRUE(driver->tap("Back"));
    driver->advance(0.5);
    EXPECT_EQ(delegate->navigation->viewControllers().size(), 1u);

    Foundation::ConsoleCapture capture;
    EXPECT_FALSE(driver->tap("Nowhere"));
    EXPECT_TRUE(capture.contains("nothing on screen shows \"Nowhere\""));
}

TEST(TestDriver, RefusesToTapWhatIsCovered)
{
    auto delegate = makeDelegate();
    auto driver = Shell::TestDriver::launch(delegate);
    auto alert = UIAlertController::create("Covered", std::nullopt, UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::create("OK", UIAlertAction::Style::defaultStyle));
    delegate->navigation->present(alert, true);
    driver->advance(0.5);
    Foundation::ConsoleCapture capture;
    EXPECT_FALSE(driver->tap("Next"));
    EXPECT_TRUE(capture.contains("another view takes touches there"));
    EXPECT_TRUE(driver->tap("OK"));
    driver->advance(0.5);
    EXPECT_EQ(delegate->navigation->presentedViewController(), nullptr);
}

TEST(TestDriver, ATapCountsOnlyWhenTheViewOrOneInsideItTakesIt)
{
    auto delegate = makeDelegate();
    auto driver = Shell::TestDriver::launch(delegate);
    // A label takes no touches: its screen does, which is not the label.
    Foundation::ConsoleCapture capture;
    EXPECT_FALSE(driver->tap("Welcome"));
    EXPECT_TRUE(capture.contains("cannot tap \"Welcome\": another view takes touches there"));
    // A control made invisible takes none either: a tap on it reaches the panel it lies on.
    auto hidden = UIButton::create(UIButton::ButtonType::system);
    hidden->setFrame({ 10, 10, 100, 40 });
    hidden->setAlpha(0);
    bool pressed = false;
    hidden->addAction([&](UIControl&) { pressed = true; }, UIControl::Event::touchUpInside);
    delegate->panel->addSubview(hidden);
    EXPECT_FALSE(driver->tap(hidden));
    EXPECT_FALSE(pressed);
    // The button's title shows its text twice, in the button and in its label: the button answers.
    EXPECT_TRUE(driver->tap("Next"));
}

TEST(TestDriver, WritesThePNGOfTheScreen)
{
    auto delegate = makeDelegate();
    auto driver = Shell::TestDriver::launch(delegate, 2);
    auto image = driver->screenshot();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 780u);
    EXPECT_EQ(image->height(), 1688u);
    // The red panel at (20, 300) points is red at (2×) pixel (100, 700).
    auto pixel = image->pixel(100, 700);
    EXPECT_EQ(pixel.alpha, 255);
    EXPECT_GT(pixel.red, 200);
    EXPECT_LT(pixel.green, 50);

    auto path = std::filesystem::path(std::getenv("KASELS_TEST_SANDBOX")) / "screen.png";
    EXPECT_FALSE(driver->writePNG(path));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// The window lays out before the input it delivers, and so does the headless screen: the rows a drag
// brings on screen are measured before the finger lifts, so the list rests where the finger left it
// instead of springing back to the end their estimates gave.
TEST(TestDriver, ADragMeasuresTheRowsItBringsOnScreen)
{
    auto delegate = makeDelegate();
    auto driver = Shell::TestDriver::launch(delegate);
    auto rows = std::make_shared<TallRows>();
    auto list = UITableView::create({ 0, 100, 390, 500 });
    list->setContentInsetAdjustmentBehavior(UIScrollView::ContentInsetAdjustmentBehavior::never);
    list->setEstimatedRowHeight(44);
    list->setDataSource(rows);
    delegate->navigation->topViewController()->view()->addSubview(list);
    list->layoutIfNeeded();
    list->setContentOffset({ 0, 1800 });
    list->layoutIfNeeded();
    // The last two rows are still estimates.
    ASSERT_LT(list->maximumContentOffset().y, 2000);

    // Up by 300 points, held still before the finger lifts.
    auto& screen = driver->screen();
    screen.touchDown({ 195, 500 });
    for (int step = 1; step <= 30; ++step) {
        driver->advance(1.0 / 60);
        screen.touchMove({ 195, 500 - 10.0 * step });
    }
    driver->advance(0.5);
    screen.touchUp({ 195, 200 });
    driver->advance(1);
    EXPECT_NEAR(list->contentOffset().y, 2100, 12);
}
