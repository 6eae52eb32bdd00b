/*
 * Loads a controller's view on first use, keeps the controller in a tree of containers and drives
 * its appearance callbacks. A begin call marks it as appearing or disappearing and runs the will-
 * callback; the matching end call settles the state and runs the did- callback, and both pass the
 * change on to children. Parents own their children, which point back weakly. Methods that use
 * sharedController() need the object to be owned by a shared_ptr, so they cannot run in a
 * constructor.
 */
#include "platform/uikit/Controllers/UIViewController.h"

#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UINavigationItem.h"
#include "platform/uikit/Controllers/UIStoryboardSegue.h"

#include <algorithm>
#include <cstdio>
#include <cxxabi.h>
#include <typeinfo>

namespace UIKit {

std::shared_ptr<UIViewController> UIViewController::create()
{
    return std::shared_ptr<UIViewController>(new UIViewController());
}

UIViewController::UIViewController() = default;

UIViewController::~UIViewController()
{
    // The view may outlive the controller and was given a plain pointer to it as delegate. It is
    // cleared only if no one else has become the delegate since.
    if (m_view && m_view->viewDelegate() == this)
        m_view->setViewDelegate(nullptr);
}

std::string UIViewController::description() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The returned buffer comes from malloc, hence the free below. On failure the mangled name is
    // used, and freeing null does nothing.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Keeps what follows the last "::", so UIKit::UIViewController becomes UIViewController.
    if (auto colons = name.rfind("::"); colons != std::string::npos)
        name = name.substr(colons + 2);
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + name + ": " + address + ">";
}

// MARK: The view

std::shared_ptr<UIView> UIViewController::view()
{
    // While loading runs, a nested call returns whatever is set so far, possibly null, instead of
    // starting to load again.
    if (m_view || m_loadingView)
        return m_view;
    auto keep = sharedController();
    m_loadingView = true;
    if (m_viewLoader)
        m_viewLoader(*this);
    // Skipped when the loader has already set a view.
    if (!m_view)
        loadView();
    m_loadingView = false;
    // Covers a loadView override that sets nothing, so a view is in place before viewDidLoad runs.
    if (!m_view)
        setView(UIView::create(UIScreen::main()->bounds()));
    viewDidLoad();
    return m_view;
}

void UIViewController::loadView()
{
    setView(UIView::create(UIScreen::main()->bounds()));
}

void UIViewController::setView(std::shared_ptr<UIView> view)
{
    if (m_view == view)
        return;
    if (m_view && m_view->viewDelegate() == this)
        m_view->setViewDelegate(nullptr);
    m_view = std::move(view);
    if (m_view)
        m_view->setViewDelegate(this);
}

void UIViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    navigationItem()->setTitle(m_title);
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = UINavigationItem::create();
        if (!m_title.empty())
            m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const
{
    for (auto controller = parent(); controller; controller = controller->parent()) {
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller))
            return navigation;
    }
    return nullptr;
}

UIResponder* UIViewController::next() const
{
    // The chain goes on to the view around this controller's view; only without one does it go to
    // the presenter.
    if (m_view && m_view->superview())
        return m_view->superview().get();
    if (auto presenting = m_presenting.lock())
        return presenting.get();
    return nullptr;
}

void UIViewController::rootViewWillLayoutSubviews()
{
    // The controller's own callback comes first, so the container layout works with whatever it
    // changed.
    viewWillLayoutSubviews();
    layoutContainerViews();
}

void UIViewController::rootViewDidLayoutSubviews()
{
    viewDidLayoutSubviews();
}

// MARK: Containment

void UIViewController::addChild(const std::shared_ptr<UIViewController>& child)
{
    if (!child || child.get() == this)
        return;
    // Adding a child to the same parent twice changes nothing, so the list has no duplicates. A
    // child of another parent leaves that one first. The caller reports didMoveToParent later,
    // once the child's view is in place.
    if (child->parent().get() == this)
        return;
    if (child->parent())
        child->removeFromParent();
    child->willMoveToParent(this);
    m_children.push_back(child);
    child->m_parent = sharedController();
}

void UIViewController::removeFromParent()
{
    auto parent = this->parent();
    if (!parent)
        return;
    // The parent's list may hold the last owning reference, and the erase below would then destroy
    // this object in the middle of the method.
    auto keep = sharedController();
    // A child leaving a parent on screen disappears with its view.
    if (m_appearance == Appearance::appeared || m_appearance == Appearance::appearing) {
        // The old value is put back instead of false, in case the flag was already set when the
        // call came in.
        bool wasMoving = m_movingFromParent;
        m_movingFromParent = true;
        beginAppearanceTransition(false, false);
        endAppearanceTransition();
        m_movingFromParent = wasMoving;
    }
    std::erase(parent->m_children, keep);
    m_parent.reset();
    didMoveToParent(nullptr);
}

void UIViewController::willMoveToParent(UIViewController*)
{ }

void UIViewController::didMoveToParent(UIViewController* parent)
{
    // A child added to a parent already on screen, whose view the parent has shown, appears now.
    if (!parent || !parent->isAppeared() || !m_view || !parent->m_view
        || m_appearance != Appearance::disappeared)
        return;
    // A visible parent is not enough: until the child's view is inside the parent's, the child is
    // not on screen and gets no callbacks.
    if (!m_view->isDescendant(parent->m_view.get()))
        return;
    bool wasMoving = m_movingToParent;
    m_movingToParent = true;
    beginAppearanceTransition(true, false);
    endAppearanceTransition();
    m_movingToParent = wasMoving;
}

// MARK: Appearance

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    auto keep = sharedController();
    if (isAppearing) {
        // A repeated begin does nothing, so the will- callback runs once per change. A begin in
        // the other direction is accepted midway: from disappearing the state goes straight to
        // appearing, and viewDidDisappear is not run for the interrupted change.
        if (m_appearance == Appearance::appeared || m_appearance == Appearance::appearing)
            return;
        // Loads the view before the state changes, so viewDidLoad comes ahead of viewWillAppear.
        auto view = this->view();
        m_appearance = Appearance::appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
        // Works on a copy, because a callback may add or remove children during the loop.
        auto children = m_children;
        for (auto& child : children) {
            if (child->m_view && child->m_view->isDescendant(view.get()))
                child->beginAppearanceTransition(true, animated);
        }
        return;
    }
    if (m_appearance == Appearance::disappeared || m_appearance == Appearance::disappearing)
        return;
    m_appearance = Appearance::disappearing;
    m_appearanceAnimated = animated;
    viewWillDisappear(animated);
    auto children = m_children;
    for (auto& child : children) {
        // Goes by the child's state and not by where its view is, so a child that has appeared
        // also hears of the disappearance when its view has been moved out.
        if (child->m_appearance == Appearance::appeared || child->m_appearance == Appearance::appearing)
            child->beginAppearanceTransition(false, animated);
    }
}

void UIViewController::endAppearanceTransition()
{
    auto keep = sharedController();
    bool animated = m_appearanceAnimated;
    if (m_appearance == Appearance::appearing) {
        // Set before the callback, so isAppeared() is already true inside viewDidAppear.
        m_appearance = Appearance::appeared;
        viewDidAppear(animated);
    } else if (m_appearance == Appearance::disappearing) {
        m_appearance = Appearance::disappeared;
        viewDidDisappear(animated);
    } else {
        // An end without a begin is ignored and does not reach the children.
        return;
    }
    auto children = m_children;
    for (auto& child : children) {
        if (child->m_appearance == Appearance::appearing || child->m_appearance == Appearance::disappearing)
            child->endAppearanceTransition();
    }
}

// MARK: Segues

void UIViewController::prepareForSegue(UIStoryboardSegue&, const void*)
{ }

void UIViewController::performEmbedSegue(const std::string& identifier,
    const std::shared_ptr<UIViewController>& destination, const std::shared_ptr<UIView>& containerView)
{
    if (!destination || !containerView)
        return;
    // The segue lives only for this call. The source gets it before the destination's view is
    // requested below, so it can pass data on ahead of viewDidLoad if that view is not loaded yet.
    UIStoryboardSegue segue(identifier, sharedController(), destination);
    prepareForSegue(segue, nullptr);
    addChild(destination);
    auto childView = destination->view();
    childView->setFrame(containerView->bounds());
    childView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    containerView->addSubview(childView);
    // Comes last because didMoveToParent checks that the child's view is inside the parent's.
    // While the parent is still loading it has not appeared, so nothing runs yet, and the child
    // appears along with it later.
    destination->didMoveToParent(this);
}

} // namespace UIKit
