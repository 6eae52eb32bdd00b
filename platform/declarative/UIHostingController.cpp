/*
 * Turns the node that the body closure yields into a HostedNode tree and shows that tree's view
 * inside the controller's own view. Loading the view builds the first tree, later appearances
 * replace it, and each layout pass centres it in the safe area. The appear and disappear callbacks
 * go to whichever tree is hosted at that moment.
 */
#include "platform/declarative/UIHostingController.h"

#include "platform/uikit/Application/UIScreen.h"

namespace Declarative {

using namespace UIKit;

std::shared_ptr<UIHostingController> UIHostingController::create(std::function<View()> body)
{
    return std::shared_ptr<UIHostingController>(new UIHostingController(std::move(body)));
}

void UIHostingController::loadView()
{
    auto view = UIView::create(UIScreen::main()->bounds());
    view->setBackgroundColor(UIColor::white());
    setView(view);
    // rebuild() adds the hosted view to view(), so setView has to come first.
    rebuild();
}

void UIHostingController::rebuild()
{
    // The old root view is detached while m_hosted still refers to it; after the assignment below
    // it could no longer be reached from here.
    if (m_hosted)
        m_hosted->view()->removeFromSuperview();
    // Without a body a clear rectangle stands in, so there is still a node to build.
    m_rootNode = m_body ? m_body().node() : Rectangle().fill(UIColor::clear()).node();
    m_hosted = HostedNode::build(m_rootNode, Node(NodeKind::vStack));
    view()->addSubview(m_hosted->view());
    view()->setNeedsLayout();
}

void UIHostingController::viewWillAppear(bool)
{
    // The first appearance shows the tree the view was loaded with.
    if (m_hasAppeared)
        rebuild();
    m_hasAppeared = true;
}

void UIHostingController::viewDidAppear(bool)
{
    if (m_hosted)
        m_hosted->sendAppear();
}

void UIHostingController::viewDidDisappear(bool)
{
    if (m_hosted)
        m_hosted->sendDisappear();
}

void UIHostingController::viewDidLayoutSubviews()
{
    if (!m_hosted)
        return;
    auto bounds = view()->bounds();
    auto insets = view()->safeAreaInsets();
    CGRect area { insets.left, insets.top, bounds.width() - insets.horizontal(), bounds.height() - insets.vertical() };
    auto size = m_hosted->sizeThatFits(area.size);
    // In an area 300 wide, a tree that asks for 340 is cut to 300 and starts at the area's left
    // edge, while one that asks for 100 starts 100 further in.
    size = { std::min(size.width, area.width()), std::min(size.height, area.height()) };
    // As on the platform, a page smaller than the area sits in its middle.
    m_hosted->place({ area.minX() + (area.width() - size.width) / 2, area.minY() + (area.height() - size.height) / 2,
        size.width, size.height });
}

} // namespace Declarative
