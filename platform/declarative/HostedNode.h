#pragma once

// A node of a declarative page made into platform views: each node gets one view (a label, an image
// view, a gradient, a control for a button, a scroll view for scroll views and lists, a plain view
// for the rest) inside its parent's, and the page is laid out the way the declarative framework
// lays out: a parent proposes a size, the child answers with the size it takes, and the parent
// places it. Stacks give their fixed children what they ask first, then share what is left among
// their flexible children (shapes, lists, scroll views) and then among their spacers.
#include "platform/declarative/Node.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <vector>

namespace Declarative {

class HostedNode {
public:
    // Builds the views of the node and its subtree, with the environment inherited from above.
    static std::unique_ptr<HostedNode> build(const NodeRef&, const Node& environment);

    const NodeRef& node() const { return m_node; }
    const std::shared_ptr<UIKit::UIView>& view() const { return m_view; }
    const std::vector<std::unique_ptr<HostedNode>>& children() const { return m_children; }

    // The size the node takes for a proposal; a proposed dimension may be infinite (unbounded).
    UIKit::CGSize sizeThatFits(UIKit::CGSize proposal) const;
    // Gives the node's view this frame (in its parent's view) and lays out the subtree.
    void place(const UIKit::CGRect& frame);

    // The node's appear or disappear actions, then its subtree's.
    void sendAppear() const;
    void sendDisappear() const;

private:
    HostedNode(NodeRef node, std::shared_ptr<UIKit::UIView> view)
        : m_node(std::move(node))
        , m_view(std::move(view))
    { }

    bool isFlexible(int axis) const;
    bool isSpacer() const { return m_node->kind == NodeKind::spacer; }
    // Stacks: sizes of the children along `axis` (0 horizontal, 1 vertical) for a proposal.
    std::vector<UIKit::CGSize> stackSizes(UIKit::CGSize proposal, int axis) const;
    UIKit::CGSize stackSize(UIKit::CGSize proposal, int axis) const;
    void placeStack(UIKit::CGSize size, int axis);
    void placeList(UIKit::CGSize size);

    NodeRef m_node;
    std::shared_ptr<UIKit::UIView> m_view;
    std::vector<std::unique_ptr<HostedNode>> m_children;
    // List rows: the row's background view, which holds the row's own view.
    std::vector<std::shared_ptr<UIKit::UIView>> m_rowViews;
};

} // namespace Declarative
