#pragma once

// A stack of controllers under a navigation bar: the top one's view fills the controller's view
// (reaching under the bar, whose height becomes the child's top safe area); pushing and popping move
// between them with their appearance callbacks in the platform's order.
#include "platform/uikit/Controllers/UINavigationBar.h"
#include "platform/uikit/Controllers/UIViewController.h"

namespace UIKit {

class UINavigationController;

class UINavigationControllerDelegate {
public:
    virtual ~UINavigationControllerDelegate() = default;
    virtual void willShow(UINavigationController&, UIViewController&, bool /*animated*/) { }
    virtual void didShow(UINavigationController&, UIViewController&, bool /*animated*/) { }
    virtual unsigned navigationControllerSupportedInterfaceOrientations(UINavigationController&)
    {
        return UIInterfaceOrientationMask::allButUpsideDown;
    }
};

class UINavigationController : public UIViewController {
public:
    static std::shared_ptr<UINavigationController> create();
    static std::shared_ptr<UINavigationController> create(
        const std::shared_ptr<UIViewController>& rootViewController);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return children(); }
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>>, bool animated);
    std::shared_ptr<UIViewController> topViewController() const;
    // What is on screen: the top controller, or what it presents.
    std::shared_ptr<UIViewController> visibleViewController() const;

    void pushViewController(const std::shared_ptr<UIViewController>&, bool animated);
    // The controller taken off, or nil when only the root is left.
    std::shared_ptr<UIViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<UIViewController>> popToViewController(
        const std::shared_ptr<UIViewController>&, bool animated);

    const std::shared_ptr<UINavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated);

    std::weak_ptr<UINavigationControllerDelegate> delegate;
    bool isTransitioning() const { return m_transitionGeneration != m_finishedGeneration; }

    void loadView() override;
    unsigned supportedInterfaceOrientations() const override;
    UIStatusBarStyle preferredStatusBarStyle() const override;

protected:
    UINavigationController();
    void layoutContainerViews() override;

private:
    void updateBarItems();
    void installTopView();
    void layoutChild(UIViewController&);
    // Replaces the top of the stack: `leaving` goes, `arriving` comes; `forward` for a push.
    void transition(const std::shared_ptr<UIViewController>& leaving,
        const std::shared_ptr<UIViewController>& arriving,
        std::vector<std::shared_ptr<UIViewController>> removed, bool forward, bool animated);
    void finishPendingTransition();

    std::shared_ptr<UINavigationBar> m_navigationBar;
    bool m_navigationBarHidden { false };
    std::function<void()> m_pendingCompletion;
    unsigned m_transitionGeneration { 0 };
    unsigned m_finishedGeneration { 0 };
};

} // namespace UIKit
