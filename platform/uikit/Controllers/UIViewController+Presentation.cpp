// Presenting a controller over another and dismissing it: where the presented view goes for each
// style, which appearance callbacks run, and the refusals the platform reports on the console.
#include "platform/foundation/Console.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Controllers/UIViewTransition.h"

#include <algorithm>

namespace UIKit {

// What a dismissal needs in order to undo a presentation. The presented controller holds it from
// present until the dismissal is over.
struct UIPresentationRecord {
    UIModalPresentationStyle style { UIModalPresentationStyle::fullScreen };
    std::shared_ptr<UIView> dimmingView;
    // Full-screen styles take the presenter's view off the screen until the dismissal.
    bool hidesPresenter { false };
    // Set when the transition in ends and the presenter's view has been taken out of its
    // superview. Null means there is nothing to put back, and dismissPresented then sends the
    // presenter no appearance callbacks.
    std::shared_ptr<UIView> hiddenView;
    std::weak_ptr<UIView> hiddenSuperview;
    // Position among the siblings, so the view returns at its old depth.
    std::size_t hiddenIndex { 0 };
};

namespace {

// Both the choice of host and the layout go through this, so they agree on the style. The custom
// and overFullScreen styles pass unchanged and get the whole window, with the presenter's view
// left in place.
UIModalPresentationStyle resolvedStyle(UIModalPresentationStyle style)
{
    switch (style) {
    case UIModalPresentationStyle::automatic:
    case UIModalPresentationStyle::formSheet:
    case UIModalPresentationStyle::popover:
        return UIModalPresentationStyle::pageSheet;
    case UIModalPresentationStyle::none:
        return UIModalPresentationStyle::fullScreen;
    default:
        return style;
    }
}

constexpr CGFloat sheetTopGap = 10;

} // namespace

// Climbs to the outermost container, or stays at this controller when it has no parent. Most
// presentation state is looked up there, so a child deep in a container finds what its container
// presents.
std::shared_ptr<UIViewController> UIViewController::topOfParentChain() const
{
    auto top = std::const_pointer_cast<UIViewController>(
        std::static_pointer_cast<const UIViewController>(shared_from_this()));
    while (auto parent = top->parent())
        top = parent;
    return top;
}

// The two context styles stop at the nearest controller, this one included, that defines a
// presentation context. Without one, and for the other styles, the outermost container is the
// host.
std::shared_ptr<UIViewController> UIViewController::presentationHost(UIModalPresentationStyle style) const
{
    style = resolvedStyle(style);
    if (style == UIModalPresentationStyle::currentContext
        || style == UIModalPresentationStyle::overCurrentContext) {
        for (auto controller = std::const_pointer_cast<UIViewController>(
                 std::static_pointer_cast<const UIViewController>(shared_from_this()));
             controller; controller = controller->parent()) {
            if (controller->definesPresentationContext)
                return controller;
        }
    }
    return topOfParentChain();
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const
{
    // The own link comes first, because a context style may have made this controller the host
    // even though it has parents.
    if (m_presented)
        return m_presented;
    auto top = topOfParentChain();
    return top.get() == this ? nullptr : top->m_presented;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const
{
    if (auto presenting = m_presenting.lock())
        return presenting;
    // A child inside a presented container has no link of its own; the container at the top of the
    // chain carries it.
    auto top = topOfParentChain();
    return top.get() == this ? nullptr : top->m_presenting.lock();
}

// All refusals come before any state changes, so a refused call leaves both controllers as they
// were, and its completion does not run. After that the order is links, view in the window, will-
// callbacks, animation, did- callbacks, completion.
void UIViewController::present(
    const std::shared_ptr<UIViewController>& controller, bool animated, std::function<void()> completion)
{
    if (!controller)
        return;
    auto host = presentationHost(controller->modalPresentationStyle);
    if (host->m_presented) {
        Foundation::print("Attempt to present " + controller->description() + " on " + host->description()
            + " which is already presenting " + host->m_presented->description());
        return;
    }
    // A controller has room for one presenter and one record, so it cannot be presented twice. One
    // with a parent is shown by that parent, and a host cannot present itself.
    if (controller->m_presenting.lock() || controller->parent() || controller == host) {
        Foundation::print("Application tried to present modally a view controller "
            + controller->description() + " that is already presented or is in a container");
        return;
    }
    // Asks for the view without loading it: a host whose view was never loaded cannot be on
    // screen, and a refusal should not trigger viewDidLoad.
    auto hostView = host->viewIfLoaded();
    auto window = hostView ? hostView->window() : nullptr;
    if (!window) {
        Foundation::print("Attempt to present " + controller->description() + " on " + host->description()
            + " whose view is not in the window hierarchy");
        return;
    }

    // The screen that comes up is not the one being typed into: its keyboard goes, as the field's
    // screen is covered.
    window->endEditing(true);

    auto record = std::make_shared<UIPresentationRecord>();
    record->style = resolvedStyle(controller->modalPresentationStyle);
    record->hidesPresenter = record->style == UIModalPresentationStyle::fullScreen
        || record->style == UIModalPresentationStyle::currentContext;
    // The links are set before view() is called below. Loading may run viewDidLoad, which can then
    // already see its presenter, and a second present on the same host from there is refused. The
    // host owns the controller; the link back is weak.
    host->m_presented = controller;
    controller->m_presenting = host;
    controller->m_presentation = record;
    controller->m_beingPresented = true;

    auto view = controller->view();
    CGRect bounds = window->bounds();
    CGRect frame = bounds;
    switch (record->style) {
    case UIModalPresentationStyle::pageSheet: {
        // In a window 800 high with a top inset of 50, the sheet starts at 60 and is 740 high, so
        // it reaches the bottom edge. That is why only its two top corners are rounded.
        CGFloat top = window->safeAreaInsets().top + sheetTopGap;
        frame = { 0, top, bounds.width(), bounds.height() - top };
        view->layer()->setCornerRadius(10);
        view->layer()->setMaskedCorners(
            CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner);
        view->setClipsToBounds(true);
        record->dimmingView = UIView::create(bounds);
        record->dimmingView->setBackgroundColor(UIColor::create(0, 0, 0, 0.4));
        record->dimmingView->autoresizingMask
            = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
        // Added before the sheet's view, so it covers the presenter but lies under the sheet.
        window->addSubview(record->dimmingView);
        break;
    }
    case UIModalPresentationStyle::currentContext:
    case UIModalPresentationStyle::overCurrentContext:
        // The presented view becomes a child of the window, not of the host's view, so the area it
        // has to cover is converted to window coordinates.
        frame = hostView->convertTo(hostView->bounds(), window.get());
        break;
    default:
        break;
    }
    view->setFrame(frame);
    view->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    window->addSubview(view);

    // A presenter that stays visible gets no appearance callbacks. One that is covered hears
    // will-disappear before the new controller hears will-appear.
    if (record->hidesPresenter)
        host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // Lays the contents out at the final size now, so the animation only has to move or fade the
    // finished view.
    view->layoutIfNeeded();

    // Alerts fade in; everything else comes up from the bottom of the screen.
    std::function<void()> animations;
    if (animated) {
        auto dimming = record->dimmingView;
        if (dimming)
            dimming->setAlpha(0);
        bool fades = std::dynamic_pointer_cast<UIAlertController>(controller) != nullptr;
        if (fades)
            view->setAlpha(0);
        else
            view->setFrame(frame.offsetBy(0, bounds.height()));
        // Returns to the final values from the start state set just above: transparent for an
        // alert, one window height lower for the rest.
        animations = [view, dimming, frame, fades] {
            if (dimming)
                dimming->setAlpha(1);
            if (fades)
                view->setAlpha(1);
            else
                view->setFrame(frame);
        };
    }

    // The closure keeps the presented controller alive until the transition ends, but not the
    // host, which may be released in the meantime.
    std::weak_ptr<UIViewController> weakHost = host;
    runViewTransition(animated, UIPresentationTransitionDuration, animations,
        [controller, weakHost, record, completion = std::move(completion)] {
            controller->endAppearanceTransition();
            auto host = weakHost.lock();
            // The presenter's view is taken out only now, as it can be seen until the new view has
            // fully covered it. Its index and superview are noted before the removal, while it can
            // still be found among its siblings.
            if (host && record->hidesPresenter) {
                if (auto hostView = host->viewIfLoaded(); hostView && hostView->superview()) {
                    auto superview = hostView->superview();
                    auto& siblings = superview->subviews();
                    record->hiddenIndex = static_cast<std::size_t>(
                        std::find(siblings.begin(), siblings.end(), hostView) - siblings.begin());
                    record->hiddenSuperview = superview;
                    record->hiddenView = hostView;
                    hostView->removeFromSuperview();
                }
                // Closes the will-disappear begun before the animation, also when there was no
                // view to take out.
                host->endAppearanceTransition();
            }
            // Cleared after viewDidAppear and before the completion, so isBeingPresented is still
            // true in the first and false in the second.
            controller->m_beingPresented = false;
            if (completion)
                completion();
        });
}

// What the outermost container presents goes first; if it presents nothing, the container itself
// is dismissed by its presenter. With neither, the call does nothing and the completion does not
// run.
void UIViewController::dismiss(bool animated, std::function<void()> completion)
{
    auto host = topOfParentChain();
    std::shared_ptr<UIViewController> presenter;
    if (host->m_presented)
        presenter = host;
    else
        presenter = host->m_presenting.lock();
    if (!presenter)
        return;
    presenter->dismissPresented(animated, std::move(completion));
}

// Removes the views of a presentation and puts a hidden presenter's view back; the links and flags
// are left to the caller. At the end of the target's own dismissal the hidden view has already
// been returned and its pointer reset, so the last step is skipped.
void UIViewController::tearDownPresented(const std::shared_ptr<UIViewController>& presented)
{
    auto record = presented->m_presentation;
    if (auto view = presented->viewIfLoaded()) {
        view->endEditing(true);
        view->removeFromSuperview();
        // A faded-out alert is left at alpha 0. This makes it visible again if it is later
        // presented without animation.
        view->setAlpha(1);
    }
    if (record && record->dimmingView)
        record->dimmingView->removeFromSuperview();
    if (record && record->hiddenView) {
        // The index is clamped because siblings may have left since: an old index of 3 with two
        // views remaining inserts at 2, the end.
        if (auto superview = record->hiddenSuperview.lock())
            superview->insertSubview(
                record->hiddenView, std::min(record->hiddenIndex, superview->subviews().size()));
        record->hiddenView.reset();
    }
}

void UIViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    auto target = m_presented;
    // A second dismissal while the first still runs is ignored, so the callbacks run once.
    if (!target || target->m_beingDismissed)
        return;
    // Captured by the closure below, so the presenter outlives the animation.
    auto keep = sharedController();

    // What the target presents in turn goes at once, topmost first.
    std::vector<std::shared_ptr<UIViewController>> above;
    for (auto controller = target->m_presented; controller; controller = controller->m_presented)
        above.push_back(controller);
    // If the target presents B and B presents C, the list holds B, C and the reverse walk removes
    // C before B. These go without animation; only the target is animated.
    for (auto controller = above.rbegin(); controller != above.rend(); ++controller) {
        auto& presented = *controller;
        auto presenter = presented->m_presenting.lock();
        presented->m_beingDismissed = true;
        presented->beginAppearanceTransition(false, false);
        tearDownPresented(presented);
        presented->endAppearanceTransition();
        // This drops the presenter's owning link; the list still holds the controller while the
        // rest of its state is reset.
        if (presenter)
            presenter->m_presented.reset();
        presented->m_presenting.reset();
        presented->m_presentation.reset();
        presented->m_beingDismissed = false;
    }

    auto record = target->m_presentation;
    target->m_beingDismissed = true;
    // Decided here because hiddenView is reset just below, while the closure still has to know
    // whether the presenter is owed a matching end call.
    bool presenterReturns = record && record->hiddenView;
    // The presenter's view returns before the animation, so it is already there to be uncovered as
    // the target leaves.
    if (presenterReturns) {
        if (auto superview = record->hiddenSuperview.lock()) {
            // Back below the presented view.
            superview->insertSubview(
                record->hiddenView, std::min(record->hiddenIndex, superview->subviews().size()));
        }
        record->hiddenView.reset();
    }
    if (auto view = target->viewIfLoaded())
        view->endEditing(true);
    // The target hears will-disappear before the presenter hears will-appear, and the closure ends
    // them in the same order.
    target->beginAppearanceTransition(false, animated);
    if (presenterReturns)
        beginAppearanceTransition(true, animated);

    std::function<void()> animations;
    if (auto view = target->viewIfLoaded(); animated && view) {
        auto dimming = record ? record->dimmingView : nullptr;
        bool fades = std::dynamic_pointer_cast<UIAlertController>(target) != nullptr;
        // Moving down by the whole window height takes the view off the screen wherever it starts.
        // Without a window, the view's own bottom edge serves as the distance.
        CGFloat height = view->window() ? view->window()->bounds().height() : view->frame().maxY();
        animations = [view, dimming, fades, height] {
            if (dimming)
                dimming->setAlpha(0);
            if (fades)
                view->setAlpha(0);
            else
                view->setFrame(view->frame().offsetBy(0, height));
        };
    }

    runViewTransition(animated, UIPresentationTransitionDuration, animations,
        [keep, target, presenterReturns, completion = std::move(completion)] {
            keep->tearDownPresented(target);
            // The links and the dismissed flag are still set here, so viewDidDisappear can ask for
            // its presenter and see isBeingDismissed as true.
            target->endAppearanceTransition();
            if (presenterReturns)
                keep->endAppearanceTransition();
            if (keep->m_presented == target)
                keep->m_presented.reset();
            target->m_presenting.reset();
            target->m_presentation.reset();
            target->m_beingDismissed = false;
            // Runs last, with the links cleared, so it can present another controller from the
            // same presenter.
            if (completion)
                completion();
        });
}

} // namespace UIKit
