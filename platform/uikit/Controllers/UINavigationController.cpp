/*
 * Shows the last of a stack of child controllers beneath a navigation bar. The push, pop and set
 * methods first finish any running transition, then edit `m_children` and call transition(). That
 * refreshes the bar's items, puts the new top view in place and, when on screen, starts the slide.
 * The closing work, such as removing the old view and sending the parent and appearance notices,
 * is one stored completion. It is run by the end of the animation or by the next stack change,
 * whichever comes first.
 */
#include "platform/uikit/Controllers/UINavigationController.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Controllers/UIViewTransition.h"

#include <algorithm>

namespace UIKit {

std::shared_ptr<UINavigationController> UINavigationController::create()
{
    return std::shared_ptr<UINavigationController>(new UINavigationController());
}

std::shared_ptr<UINavigationController> UINavigationController::create(
    const std::shared_ptr<UIViewController>& rootViewController)
{
    auto navigation = create();
    if (rootViewController)
        navigation->setViewControllers({ rootViewController }, false);
    return navigation;
}

UINavigationController::UINavigationController() = default;

const std::shared_ptr<UINavigationBar>& UINavigationController::navigationBar()
{
    // The bar is created on first use, so it can be styled before the view is loaded.
    if (!m_navigationBar) {
        m_navigationBar = UINavigationBar::create();
        // The controller owns the bar, so the bar's callback holds the controller weakly.
        std::weak_ptr<UIViewController> weak = sharedController();
        m_navigationBar->backButtonCallback = [weak] {
            if (auto navigation = std::static_pointer_cast<UINavigationController>(weak.lock()))
                navigation->popViewController(true);
        };
        // Picks up children added before the bar existed. It must follow the assignment above,
        // since updateBarItems() returns at once without a bar.
        updateBarItems();
    }
    return m_navigationBar;
}

void UINavigationController::loadView()
{
    auto view = UIView::create(UIScreen::main()->bounds());
    // The view has to be set before installTopView(), which does nothing without a loaded view,
    // and the bar has to be in it because the top view is inserted beneath the bar.
    setView(view);
    auto& bar = navigationBar();
    bar->setHidden(m_navigationBarHidden);
    view->addSubview(bar);
    installTopView();
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const
{
    return children().empty() ? nullptr : children().back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const
{
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

unsigned UINavigationController::supportedInterfaceOrientations() const
{
    // A delegate decides alone, without the top controller being asked. The cast is needed because
    // this method is const and the delegate takes a mutable reference.
    if (auto delegate = this->delegate.lock())
        return delegate->navigationControllerSupportedInterfaceOrientations(
            const_cast<UINavigationController&>(*this));
    if (auto top = topViewController())
        return top->supportedInterfaceOrientations();
    return UIViewController::supportedInterfaceOrientations();
}

UIStatusBarStyle UINavigationController::preferredStatusBarStyle() const
{
    // A visible bar decides by its style: black gives light content. The top controller is asked
    // only when the bar is hidden or was never made.
    if (m_navigationBar && !m_navigationBarHidden)
        return m_navigationBar->barStyle() == UIBarStyle::black ? UIStatusBarStyle::lightContent
                                                                : UIStatusBarStyle::defaultStyle;
    if (auto top = topViewController())
        return top->preferredStatusBarStyle();
    return UIStatusBarStyle::defaultStyle;
}

void UINavigationController::updateBarItems()
{
    if (!m_navigationBar)
        return;
    // The items keep the order of the stack, so the bar's top and back items match the top
    // controller and the one below it.
    std::vector<std::shared_ptr<UINavigationItem>> items;
    for (auto& controller : children())
        items.push_back(controller->navigationItem());
    m_navigationBar->setItems(std::move(items), false);
    if (isViewLoaded())
        viewIfLoaded()->setNeedsLayout();
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_navigationBarHidden = hidden;
    if (m_navigationBar)
        m_navigationBar->setHidden(hidden);
    if (auto view = viewIfLoaded())
        view->setNeedsLayout();
    // The top child is laid out now as well, so its insets match the bar without waiting for the
    // next layout pass.
    if (auto top = topViewController())
        layoutChild(*top);
}

void UINavigationController::layoutChild(UIViewController& child)
{
    auto view = viewIfLoaded();
    auto childView = child.viewIfLoaded();
    if (!view || !childView)
        return;
    // The child covers the whole container and runs under the bar; the bar's bottom edge becomes
    // its top inset. With a safe area of 20 and a 44 point bar, that inset is 64.
    childView->setFrame(view->bounds());
    CGFloat barBottom = 0;
    if (m_navigationBar && !m_navigationBarHidden) {
        CGFloat top = view->safeAreaInsets().top;
        m_navigationBar->setFrame({ 0, top, view->bounds().width(), m_navigationBar->barHeight() });
        barBottom = m_navigationBar->frame().maxY();
    }
    childView->setSafeAreaInsets({ barBottom, 0, 0, 0 });
}

void UINavigationController::layoutContainerViews()
{
    auto view = viewIfLoaded();
    if (!view)
        return;
    if (m_navigationBar && !m_navigationBarHidden) {
        CGFloat top = view->safeAreaInsets().top;
        m_navigationBar->setFrame({ 0, top, view->bounds().width(), m_navigationBar->barHeight() });
    }
    for (auto& child : children()) {
        // Covered children may have a loaded view that is not in the container; those are skipped
        // until they are shown again.
        if (auto childView = child->viewIfLoaded(); childView && childView->superview() == view)
            layoutChild(*child);
    }
}

void UINavigationController::installTopView()
{
    auto view = viewIfLoaded();
    auto top = topViewController();
    if (!view || !top)
        return;
    // This loads the top controller's view if needed. The view gets its frame and insets before it
    // is inserted, and it goes below the bar so the bar stays visible.
    auto topView = top->view();
    layoutChild(*top);
    if (topView->superview() != view)
        view->insertSubviewBelow(topView, navigationBar().get());
}

void UINavigationController::finishPendingTransition()
{
    if (!m_pendingCompletion)
        return;
    // The member is emptied before the call, so the completion cannot run twice, and anything it
    // calls may store a completion for a new transition.
    auto completion = std::move(m_pendingCompletion);
    m_pendingCompletion = nullptr;
    m_finishedGeneration = m_transitionGeneration;
    completion();
}

void UINavigationController::pushViewController(
    const std::shared_ptr<UIViewController>& controller, bool animated)
{
    if (!controller)
        return;
    auto& stack = children();
    if (std::find(stack.begin(), stack.end(), controller) != stack.end()) {
        Foundation::print("Pushing the same view controller instance (" + controller->description()
            + ") more than once is not supported");
        return;
    }
    if (std::dynamic_pointer_cast<UINavigationController>(controller)) {
        Foundation::print(
            "Pushing a navigation controller (" + controller->description() + ") is not supported");
        return;
    }
    finishPendingTransition();
    // Read after the pending transition is finished, because its callbacks may have changed the
    // stack.
    auto leaving = topViewController();
    // Editing ends with the screen that is covered, so its keyboard does not stay over the new one.
    if (auto leavingView = leaving ? leaving->viewIfLoaded() : nullptr)
        leavingView->endEditing(true);
    // A controller still held by another container leaves it first.
    if (controller->parent())
        controller->removeFromParent();
    // The flag stays set until the transition's finishing step clears it.
    controller->m_movingToParent = true;
    addChild(controller);
    // The first controller has nothing to slide over, so it appears without animation.
    transition(leaving, controller, {}, true, animated && leaving != nullptr);
}

std::shared_ptr<UIViewController> UINavigationController::popViewController(bool animated)
{
    // The root controller cannot be popped; the result is then null.
    if (children().size() < 2)
        return nullptr;
    finishPendingTransition();
    auto leaving = topViewController();
    auto arriving = children()[children().size() - 2];
    if (auto leavingView = leaving->viewIfLoaded())
        leavingView->endEditing(true);
    // The controller is told before it leaves the stack. Its parent link is kept until the
    // transition ends, which is why `m_children` is edited directly here.
    leaving->willMoveToParent(nullptr);
    leaving->m_movingFromParent = true;
    m_children.pop_back();
    transition(leaving, arriving, { leaving }, false, animated);
    return leaving;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewController(bool animated)
{
    if (children().empty())
        return {};
    return popToViewController(children().front(), animated);
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& target, bool animated)
{
    auto& stack = children();
    auto found = std::find(stack.begin(), stack.end(), target);
    // Nothing happens when the target is not in the stack or is already on top.
    if (found == stack.end() || found + 1 == stack.end())
        return {};
    finishPendingTransition();
    auto leaving = topViewController();
    // Copied before the erase, since the caller and the transition both need the list. With A, B,
    // C, D and target B, this holds C and D, and the erase starts at index 2.
    std::vector<std::shared_ptr<UIViewController>> removed(found + 1, stack.end());
    for (auto& controller : removed)
        controller->willMoveToParent(nullptr);
    leaving->m_movingFromParent = true;
    m_children.erase(m_children.begin() + (found - stack.begin()) + 1, m_children.end());
    transition(leaving, target, removed, false, animated);
    return removed;
}

void UINavigationController::setViewControllers(
    std::vector<std::shared_ptr<UIViewController>> controllers, bool animated)
{
    finishPendingTransition();
    auto leaving = topViewController();
    std::vector<std::shared_ptr<UIViewController>> removed;
    for (auto& controller : children()) {
        // Controllers found in both lists stay children and get no parent notices.
        if (std::find(controllers.begin(), controllers.end(), controller) == controllers.end())
            removed.push_back(controller);
    }
    for (auto& controller : removed)
        controller->willMoveToParent(nullptr);
    std::vector<std::shared_ptr<UIViewController>> added;
    for (auto& controller : controllers) {
        // Newcomers leave any other container first. Their parent is set by hand, because the
        // child list is rebuilt as a whole below.
        if (controller && controller->parent().get() != this) {
            if (controller->parent())
                controller->removeFromParent();
            controller->willMoveToParent(this);
            controller->m_parent = sharedController();
            added.push_back(controller);
        }
    }
    m_children.clear();
    for (auto& controller : controllers) {
        if (controller)
            m_children.push_back(controller);
    }
    auto arriving = topViewController();
    // A top controller new to the stack slides in like a push; one that was already there is
    // revealed like a pop. Going from A, B to A, C is forward, and from A, B to A is backward.
    bool forward = std::find(added.begin(), added.end(), arriving) != added.end();
    if (leaving && std::find(removed.begin(), removed.end(), leaving) != removed.end())
        leaving->m_movingFromParent = true;
    if (arriving && forward)
        arriving->m_movingToParent = true;
    transition(leaving, arriving, removed, forward, animated && leaving && leaving != arriving);
    for (auto& controller : added) {
        // An arriving newcomer gets this notice from the transition's finishing step, so it is
        // left out here and is not told twice.
        if (controller != arriving)
            controller->didMoveToParent(this);
    }
}

void UINavigationController::transition(const std::shared_ptr<UIViewController>& leaving,
    const std::shared_ptr<UIViewController>& arriving, std::vector<std::shared_ptr<UIViewController>> removed,
    bool forward, bool animated)
{
    // The finishing step holds this reference, so the navigation controller stays alive until a
    // stored completion has run.
    auto keep = sharedController();
    updateBarItems();
    // `appeared` tells whether the begin calls below were made. The end calls and the delegate's
    // didShow are sent only in that case, so they stay paired.
    auto finish = [this, keep, leaving, arriving, removed, forward, animated](bool appeared) {
        if (leaving && leaving != arriving) {
            // The view is removed only if it is still in this container, as it may have been moved
            // elsewhere in the meantime.
            if (auto leavingView = leaving->viewIfLoaded();
                leavingView && leavingView->superview() == viewIfLoaded())
                leavingView->removeFromSuperview();
            if (appeared)
                leaving->endAppearanceTransition();
        }
        if (arriving && appeared && leaving != arriving)
            arriving->endAppearanceTransition();
        for (auto& controller : removed) {
            // The parent link is cleared before the notice, so a controller told it has no parent
            // no longer has one.
            controller->m_parent.reset();
            controller->m_movingFromParent = false;
            controller->didMoveToParent(nullptr);
        }
        if (arriving && forward) {
            arriving->m_movingToParent = false;
            arriving->didMoveToParent(this);
        }
        if (appeared && arriving) {
            if (auto delegate = this->delegate.lock())
                delegate->didShow(*this, *arriving, animated);
        }
    };

    bool onScreen = m_appearance == Appearance::appeared || m_appearance == Appearance::appearing;
    // Before the view is loaded only the bookkeeping is done; loadView() installs the top view
    // later.
    if (!isViewLoaded() || !arriving) {
        finish(false);
        return;
    }
    installTopView();
    // Off screen, or with an unchanged top controller, the views are put right without appearance
    // calls or delegate calls.
    if (!onScreen || leaving == arriving) {
        finish(false);
        return;
    }
    if (leaving)
        leaving->beginAppearanceTransition(false, animated);
    arriving->beginAppearanceTransition(true, animated);
    if (auto delegate = this->delegate.lock())
        delegate->willShow(*this, *arriving, animated);
    // Settles the layout before the frames are read, since the slide uses them as its start and
    // end points.
    viewIfLoaded()->layoutIfNeeded();

    // The arriving view slides in over the leaving one on a push, and the leaving one slides off it
    // on a pop; the one underneath moves by a third of the width.
    std::function<void()> animations;
    auto container = viewIfLoaded();
    auto arrivingView = arriving->viewIfLoaded();
    auto leavingView = leaving ? leaving->viewIfLoaded() : nullptr;
    if (animated && arrivingView && leavingView && leavingView->superview() == container) {
        CGFloat width = container->bounds().width();
        CGRect arrivingFrame = arrivingView->frame();
        CGRect leavingFrame = leavingView->frame();
        // installTopView() put the arriving view just below the bar, which is above the leaving
        // one. That suits a push, but on a pop the leaving view must be on top to slide off.
        if (!forward)
            container->insertSubviewBelow(arrivingView, leavingView.get());
        // With a width of 300, a push starts the arriving view at 300 and ends the leaving one at
        // -100. A pop starts the arriving view at -100 and ends the leaving one at 300.
        arrivingView->setFrame(arrivingFrame.offsetBy(forward ? width : -width / 3, 0));
        animations = [arrivingView, leavingView, arrivingFrame, leavingFrame, width, forward] {
            arrivingView->setFrame(arrivingFrame);
            leavingView->setFrame(leavingFrame.offsetBy(forward ? -width / 3 : width, 0));
        };
    }

    // Numbers this transition. If another one starts before this animation reports its end, the
    // numbers differ and the late report does not finish the newer transition.
    unsigned generation = ++m_transitionGeneration;
    // Stored before the animation starts, so it is in place however early the end is reported.
    m_pendingCompletion = [finish] { finish(true); };
    std::weak_ptr<UIViewController> weak = keep;
    runViewTransition(animated, UINavigationTransitionDuration, animations, [weak, generation] {
        auto navigation = std::static_pointer_cast<UINavigationController>(weak.lock());
        if (navigation && navigation->m_transitionGeneration == generation)
            navigation->finishPendingTransition();
    });
}

} // namespace UIKit
