#pragma once

// Hosts a declarative page in a view controller: the page's body is built each time the controller
// is about to appear (so it always shows the values of that moment), made into platform views and
// laid out inside the view's safe area; the page's appear actions run when it appears and its
// disappear actions when it has gone.
#include "platform/declarative/HostedNode.h"
#include "platform/declarative/View.h"
#include "platform/uikit/Controllers/UIViewController.h"

#include <functional>
#include <memory>

namespace Declarative {

class UIHostingController : public UIKit::UIViewController {
public:
    // `Root` is a page: a value with `View body() const`.
    template <class Root>
    requires requires(const Root& root) { root.body(); }
    static std::shared_ptr<UIHostingController> create(Root rootView)
    {
        return create(std::function<View()>([rootView] { return rootView.body(); }));
    }
    static std::shared_ptr<UIHostingController> create(std::function<View()> body);

    // The tree shown now (built when the view loads and rebuilt before each appearance).
    const NodeRef& rootNode() const { return m_rootNode; }
    const HostedNode* hostedRoot() const { return m_hosted.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

protected:
    explicit UIHostingController(std::function<View()> body)
        : m_body(std::move(body))
    { }

private:
    void rebuild();

    std::function<View()> m_body;
    NodeRef m_rootNode;
    std::unique_ptr<HostedNode> m_hosted;
    bool m_hasAppeared { false };
};

} // namespace Declarative
