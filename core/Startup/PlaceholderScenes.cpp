/*
 * Builds a simple screen with the application's name and a storyboard's name, and registers it as
 * a scene of the storyboard "Main". The one public function runs registerPlaceholder, which leaves
 * a storyboard that already has an initial scene alone; the view is built later, when the
 * controller's loader runs.
 */
#include "core/Startup/PlaceholderScenes.h"

#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

namespace {

std::shared_ptr<UIKit::UIViewController> placeholder(const std::string& storyboardName)
{
    auto controller = UIKit::UIViewController::create();
    // The loader runs after this function has returned, so it holds its own copy of the name.
    controller->setViewLoader([storyboardName](UIKit::UIViewController& owner) {
        auto view = UIKit::UIView::create();
        view->setBackgroundColor(UIKit::UIColor::create(0.07, 0.07, 0.09, 1));
        auto title = UIKit::UILabel::create();
        title->setText("Kasels");
        title->setFont(UIKit::UIFont::systemFont(34, UIKit::UIFont::Weight::bold));
        title->setTextColor(UIKit::UIColor::white());
        title->setTextAlignment(UIKit::NSTextAlignment::center);
        title->accessibilityIdentifier = "PlaceholderTitle";
        auto caption = UIKit::UILabel::create();
        caption->setText(storyboardName);
        caption->setFont(UIKit::UIFont::systemFont(17));
        caption->setTextColor(UIKit::UIColor::create(1, 1, 1, 0.6));
        caption->setTextAlignment(UIKit::NSTextAlignment::center);
        caption->accessibilityIdentifier = "PlaceholderScene";
        view->addSubview(title);
        view->addSubview(caption);
        for (auto& label : { title, caption })
            label->autoresizingMask = UIKit::UIViewAutoresizing::flexibleWidth
                | UIKit::UIViewAutoresizing::flexibleTopMargin
                | UIKit::UIViewAutoresizing::flexibleBottomMargin;
        // The labels are placed for a 390 by 844 screen: midY is 422, so the title spans 378 to
        // 419 and the caption 426 to 448. The autoresizing masks then keep them full width and
        // near the middle at other sizes, which needs the view's frame set before theirs.
        UIKit::CGRect bounds { 0, 0, 390, 844 };
        view->setFrame(bounds);
        title->setFrame({ 0, bounds.midY() - 44, bounds.width(), 41 });
        caption->setFrame({ 0, bounds.midY() + 4, bounds.width(), 22 });
        owner.setView(view);
    });
    return controller;
}

void registerPlaceholder(const std::string& name)
{
    if (UIKit::UIStoryboard::hasInitialScene(name))
        return;
    UIKit::UIStoryboard::registerScene(
        name, "Initial",
        [name](UIKit::UIStoryboard&) -> std::shared_ptr<UIKit::UIViewController> {
            // The factory builds a new navigation controller on each call; its bar is hidden
            // without animation.
            auto navigation = UIKit::UINavigationController::create(placeholder(name));
            navigation->setNavigationBarHidden(true, false);
            return navigation;
        },
        true);
}

} // namespace

void registerPlaceholderScenes()
{
    registerPlaceholder("Main");
}

} // namespace Kasels
