#pragma once

// Manages one screen's view: loads it on first use, tells it when it appears, disappears and lays
// out (in the platform's order), holds child controllers, presents one controller at a time over
// itself, and carries what a navigation bar shows for it.
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class UINavigationController;
class UINavigationItem;
class UIStoryboard;
class UIStoryboardSegue;
class UIWindow;
struct UIPresentationRecord;

enum class UIModalPresentationStyle {
    fullScreen,
    pageSheet,
    formSheet,
    currentContext,
    custom,
    overFullScreen,
    overCurrentContext,
    popover,
    none,
    // The platform's default: a page sheet.
    automatic,
};

enum class UIStatusBarStyle {
    defaultStyle,
    lightContent,
    darkContent,
};

struct UIInterfaceOrientationMask {
    static constexpr unsigned portrait = 1 << 1;
    static constexpr unsigned portraitUpsideDown = 1 << 2;
    static constexpr unsigned landscapeRight = 1 << 3;
    static constexpr unsigned landscapeLeft = 1 << 4;
    static constexpr unsigned landscape = landscapeLeft | landscapeRight;
    static constexpr unsigned all = portrait | portraitUpsideDown | landscape;
    static constexpr unsigned allButUpsideDown = portrait | landscape;
};

class UIViewController : public UIResponder, public UIViewDelegate {
public:
    static std::shared_ptr<UIViewController> create();
    ~UIViewController() override;

    std::shared_ptr<UIViewController> sharedController()
    {
        return std::static_pointer_cast<UIViewController>(shared_from_this());
    }

    // The view, loaded (by `loadView`, then `viewDidLoad`) on first use.
    std::shared_ptr<UIView> view();
    std::shared_ptr<UIView> viewIfLoaded() const { return m_view; }
    bool isViewLoaded() const { return m_view != nullptr; }
    void loadViewIfNeeded() { view(); }
    void setView(std::shared_ptr<UIView>);
    // How a storyboard scene or a nib builds this controller's view and connects its outlets; it
    // must call `setView`. Used by `loadView` in place of a plain view.
    void setViewLoader(std::function<void(UIViewController&)> loader) { m_viewLoader = std::move(loader); }

    const std::string& title() const { return m_title; }
    // Also the navigation item's title.
    void setTitle(std::string);
    std::shared_ptr<UINavigationItem> navigationItem();
    // The nearest navigation controller among the controller and its parents.
    std::shared_ptr<UINavigationController> navigationController() const;
    // The storyboard the controller was made from.
    const std::shared_ptr<UIStoryboard>& storyboard() const { return m_storyboard; }

    // Containment: a child's view goes into the parent's view where the parent puts it.
    const std::vector<std::shared_ptr<UIViewController>>& children() const { return m_children; }
    std::shared_ptr<UIViewController> parent() const { return m_parent.lock(); }
    void addChild(const std::shared_ptr<UIViewController>&);
    void removeFromParent();
    virtual void willMoveToParent(UIViewController* parent);
    virtual void didMoveToParent(UIViewController* parent);

    // Presentation: one presented controller per presenter; presenting over one that already
    // presents is refused with a console line.
    UIModalPresentationStyle modalPresentationStyle { UIModalPresentationStyle::automatic };
    bool definesPresentationContext { false };
    void present(const std::shared_ptr<UIViewController>& controller, bool animated,
        std::function<void()> completion = {});
    // Dismisses what this controller presents, or else this controller (or the presented container
    // it is in); the completion runs once the dismissal is over.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<UIViewController> presentedViewController() const;
    std::shared_ptr<UIViewController> presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    bool isMovingToParent() const { return m_movingToParent; }
    bool isMovingFromParent() const { return m_movingFromParent; }

    // Storyboard segues. An embed segue (run by scene code while the view loads, before
    // `viewDidLoad`) calls `prepareForSegue`, then adds the destination as a child whose view fills
    // `containerView`.
    virtual void prepareForSegue(UIStoryboardSegue&, const void* sender);
    void performEmbedSegue(const std::string& identifier,
        const std::shared_ptr<UIViewController>& destination, const std::shared_ptr<UIView>& containerView);

    // Life cycle, overridden by screens.
    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool /*animated*/) { }
    virtual void viewDidAppear(bool /*animated*/) { }
    virtual void viewWillDisappear(bool /*animated*/) { }
    virtual void viewDidDisappear(bool /*animated*/) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    // Runs in each constraint-update pass that updates the root view's constraints.
    virtual void updateViewConstraints() { }
    virtual void awakeFromNib() { }

    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::defaultStyle; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual unsigned supportedInterfaceOrientations() const
    {
        return UIInterfaceOrientationMask::allButUpsideDown;
    }

    // Appearance as containers drive it: will-appear or will-disappear now, did- at the end; each
    // forwards to the children whose views are in this view.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    bool isAppeared() const { return m_appearance == Appearance::appeared; }

    UIResponder* next() const override;
    UIResponder* viewDelegateResponder() override { return this; }
    void rootViewWillLayoutSubviews() override;
    void rootViewDidUpdateConstraints() override { updateViewConstraints(); }
    void rootViewDidLayoutSubviews() override;

    // "<ClassName: 0x…>", for console lines.
    std::string description() const;

protected:
    UIViewController();
    // Containers lay out their children's views and bars when their own view lays out.
    virtual void layoutContainerViews() { }

private:
    friend class UINavigationController;
    friend class UIStoryboard;
    friend class UIWindow;
    enum class Appearance {
        disappeared,
        appearing,
        appeared,
        disappearing,
    };

    std::shared_ptr<UIViewController> presentationHost(UIModalPresentationStyle) const;
    std::shared_ptr<UIViewController> topOfParentChain() const;
    void finishPresentation(bool animated, std::function<void()> completion);
    void dismissPresented(bool animated, std::function<void()> completion);
    void tearDownPresented(const std::shared_ptr<UIViewController>& presented);

    std::shared_ptr<UIView> m_view;
    std::function<void(UIViewController&)> m_viewLoader;
    std::string m_title;
    std::shared_ptr<UINavigationItem> m_navigationItem;
    std::shared_ptr<UIStoryboard> m_storyboard;
    std::vector<std::shared_ptr<UIViewController>> m_children;
    std::weak_ptr<UIViewController> m_parent;
    std::shared_ptr<UIViewController> m_presented;
    std::weak_ptr<UIViewController> m_presenting;
    std::shared_ptr<UIPresentationRecord> m_presentation;
    Appearance m_appearance { Appearance::disappeared };
    bool m_appearanceAnimated { false };
    bool m_beingPresented { false };
    bool m_beingDismissed { false };
    bool m_movingToParent { false };
    bool m_movingFromParent { false };
    bool m_loadingView { false };
};

} // namespace UIKit
