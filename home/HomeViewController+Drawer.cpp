// The photo drawer as the home screen hosts it: a child controller whose view the screen moves to the
// position or the top the drawer asks for, with the split button container riding on the drawer's
// albums area.
#include "home/HomeViewController.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

#include <algorithm>

namespace Kasels {

using namespace UIKit;

// The callbacks are installed before the drawer's view is first asked for, because that loads the
// view and its loading code may already call them. They hold the screen weakly: the screen owns
// the drawer and the drawer owns the callbacks, so a strong capture would be a cycle that keeps
// both alive.
void HomeViewController::addPhotoDrawer()
{
    auto drawer = PhotoDrawerViewController::create();
    photoDrawerViewController = drawer;
    std::weak_ptr<HomeViewController> weak = self();
    drawer->setDrawerPositionCallback = [weak](KSLDrawerPosition position) {
        if (auto screen = weak.lock())
            screen->moveDrawer(position);
    };
    drawer->updateDrawerTopConstraintCallback = [weak](CGFloat top) {
        if (auto screen = weak.lock())
            screen->moveDrawerTop(top);
    };
    drawer->toggleSplitButtonAlphaCallback = [weak](KSLDrawerPosition, CGFloat alpha) {
        auto screen = weak.lock();
        if (!screen)
            return;
        screen->splitButtonContainerView->buttonAlpha = alpha;
        screen->splitButtonContainerView->splitButtonGradientView()->setAlpha(alpha);
    };
    drawer->albumsLoadedCallback = [weak] {
        if (auto screen = weak.lock())
            screen->updateLimitedLibraryState();
    };
    addChild(drawer);
    auto screenView = view();
    screenView->addSubview(drawer->view());
    // With its top a full screen height down and its bottom on the screen's bottom edge, the
    // drawer starts with no height, out of sight until the first move.
    CGFloat below = screenView->frame().height();
    drawer->view()->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(below);
        rule.left().right().bottom().equalToSuperview();
    });
    // UIKit's containment order: addChild first, then the view is added, then this call completes
    // the move.
    drawer->didMoveToParent(this);
}

// Gives the top edge in the screen's coordinates, so a smaller value means a more open drawer. On
// a screen 844 high with a bottom safe area, collapsed gives 844 - 84 = 760, partly revealed 844 -
// 362 = 482 and more revealed 844 - 564 = 280.
CGFloat HomeViewController::drawerTop(KSLDrawerPosition position)
{
    CGFloat height = view()->frame().height();
    CGFloat inset = view()->safeAreaInsets().bottom > 0 ? 16 : 0;
    switch (position) {
    case KSLDrawerPosition::collapsed:
        return height - (68 + inset);
    case KSLDrawerPosition::partiallyRevealed:
        return height - (346 + inset);
    case KSLDrawerPosition::moreRevealed:
        // At a height of 584 this gives 20; a shorter screen would push the top towards or past
        // the upper edge, so it takes a fixed top instead.
        return height >= 584 ? height - 564 : smallScreenDrawerTop;
    case KSLDrawerPosition::open:
        break;
    }
    return headerHeight;
}

void HomeViewController::moveDrawer(KSLDrawerPosition position)
{
    if (!photoDrawerViewController)
        return;
    CGFloat top = drawerTop(position);
    CGFloat height = view()->frame().height();
    photoDrawerViewController->view()->layoutRules().remake([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(top);
        rule.left().right().equalToSuperview();
        // A fixed height in place of the bottom rule lets the drawer slide as a whole, running
        // past the screen's bottom edge, instead of being stretched or squeezed while the spring
        // moves.
        rule.height().equalTo(height);
    });
    std::weak_ptr<HomeViewController> weak = self();
    UIView::animate(animationDuration, animationDelay, animationSpringDamping, animationSpringInitialVelocity,
        animationOptions, [weak] {
            auto screen = weak.lock();
            if (!screen)
                return;
            // Laying out inside the animation block is what animates the new rules. It must come
            // before the split button is placed, which reads where the albums area has landed.
            screen->view()->layoutIfNeeded();
            screen->updateSplitButtonPosition();
        });
}

// Follows the finger without animation. The bottom is pinned here, so the drawer's height changes
// with its top until the next moveDrawer restores the fixed height.
void HomeViewController::moveDrawerTop(CGFloat top)
{
    if (!photoDrawerViewController)
        return;
    CGFloat highest = view()->frame().height() <= smallScreenHeight ? smallScreenDrawerTop : headerHeight;
    // A top at or above the limit is dropped, not clamped: the drawer stays where the last
    // accepted call put it.
    if (top <= highest)
        return;
    photoDrawerViewController->view()->layoutRules().remake([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(top);
        rule.left().right().bottom().equalToSuperview();
    });
    updateSplitButtonPosition();
}

void HomeViewController::updateSplitButtonPosition()
{
    if (!photoDrawerViewController)
        return;
    auto screenView = view();
    auto albums = photoDrawerViewController->albumsContainerView;
    // The albums area's own bounds are converted, since its frame is relative to its parent inside
    // the drawer. For instance, with a screen 800 high and a container 100 high, the resting top
    // is 700: an albums top of 500 keeps the button at 700, and one of 780 moves it down to 780.
    CGFloat albumsTop = albums->convertTo(albums->bounds(), screenView.get()).minY();
    CGFloat restingTop = screenView->frame().height() - splitButtonContainerHeight;
    // Resting against the screen's bottom edge while the albums area reaches above it, else riding on
    // the albums area's top (out of sight with the drawer collapsed). Called after every move.
    splitButtonContainerView->layoutRules().remake([&](LayoutRuleMaker& rule) {
        rule.height().equalTo(splitButtonContainerHeight);
        rule.left().right().equalToSuperview();
        rule.top().equalToSuperview().offset(std::max(restingTop, albumsTop));
    });
}

} // namespace Kasels
