/*
 * A tree of nodes is turned into a matching tree of views, then measured and positioned in
 * separate passes. Building goes top down, handing each child the environment merged so far, and
 * attaches each child's view once its subtree is complete. Placing a node sets its view's frame,
 * measures its children again for the final size where needed, and places them in turn. Measuring
 * changes no stored state, so it may be repeated with different proposals. Children are held in
 * node order, which the wrapping kinds rely on when they use the first child as their content.
 */
#include "platform/declarative/HostedNode.h"

#include "platform/uikit/CAGradientLayer.h"
#include "platform/uikit/Lists/UIScrollView.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Declarative {

using namespace UIKit;

namespace {

// Proposed as a height where content may grow freely, as in scroll views and list rows.
constexpr CGFloat unbounded = std::numeric_limits<CGFloat>::infinity();
constexpr CGFloat defaultSpacing = 8;
constexpr CGFloat defaultSpacerLength = 8;
constexpr CGFloat listRowMinimumHeight = 44;
constexpr CGFloat listRowInset = 16;

CGFloat along(CGSize size, int axis)
{
    return axis == 0 ? size.width : size.height;
}

CGFloat across(CGSize size, int axis)
{
    return axis == 0 ? size.height : size.width;
}

// Puts back together what `along` and `across` take apart: main 10 and cross 4 on axis 1 give a
// width of 4 and a height of 10.
CGSize sizeOnAxes(CGFloat main, CGFloat cross, int axis)
{
    return axis == 0 ? CGSize { main, cross } : CGSize { cross, main };
}

// Replaces infinity and NaN alike, so neither reaches a view's frame through the sizes that use
// it.
CGFloat finiteOr(CGFloat value, CGFloat fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// A plain-style button dims its label while pressed; the label's views take no touches of their own.
class ButtonControl : public UIControl {
public:
    static std::shared_ptr<ButtonControl> create() { return std::shared_ptr<ButtonControl>(new ButtonControl()); }

protected:
    void stateDidChange() override { setAlpha(isHighlighted() ? 0.25 : 1); }

private:
    ButtonControl()
        : UIControl(CGRect {})
    { }
};

class GradientView : public UIView {
public:
    static std::shared_ptr<GradientView> create(const Node& node)
    {
        auto view = std::shared_ptr<GradientView>(new GradientView());
        view->m_gradient = CAGradientLayer::create();
        // Each colour is dereferenced, so the list must hold no null entries.
        for (auto& color : node.colors)
            view->m_gradient->colors.push_back(color->cgColor());
        view->m_gradient->startPoint = node.startPoint;
        view->m_gradient->endPoint = node.endPoint;
        view->layer()->addSublayer(view->m_gradient);
        return view;
    }
    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        // The gradient is a plain sublayer and does not follow the view's size by itself; without
        // this it would keep its old frame after a resize.
        m_gradient->setFrame(bounds());
    }

private:
    GradientView()
        : UIView(CGRect {})
    { }
    std::shared_ptr<CAGradientLayer> m_gradient;
};

// The environment values a node passes down: its own where set, else what it inherited.
Node inherit(const Node& environment, const Node& node)
{
    // Only a carrier for the five values below. A Node needs some kind, and this one is never
    // built into a view.
    Node inherited(NodeKind::vStack);
    inherited.font = node.font ? node.font : environment.font;
    inherited.foregroundColor = node.foregroundColor ? node.foregroundColor : environment.foregroundColor;
    inherited.listStyle = node.listStyle ? node.listStyle : environment.listStyle;
    inherited.buttonStyle = node.buttonStyle ? node.buttonStyle : environment.buttonStyle;
    inherited.listRowBackground = node.listRowBackground ? node.listRowBackground : environment.listRowBackground;
    return inherited;
}

// `environment` already includes the node's own values, because build merges them before calling
// this. That is why the text and rectangle cases don't look at the node's font or foreground
// colour.
std::shared_ptr<UIView> makeView(const Node& node, const Node& environment)
{
    switch (node.kind) {
    case NodeKind::text: {
        auto label = UILabel::create();
        label->setText(node.text);
        label->setFont(environment.font ? environment.font : UIFont::systemFont(17));
        label->setTextColor(environment.foregroundColor ? environment.foregroundColor : UIColor::black());
        // Zero means no line limit, so the text wraps to as many lines as its width requires.
        label->setNumberOfLines(0);
        label->setLineBreakMode(NSLineBreakMode::byWordWrapping);
        return label;
    }
    case NodeKind::image: {
        auto imageView = UIImageView::create(node.image);
        // An image that is not resizable keeps its own size in the centre. A resizable one without
        // a content mode is stretched on both axes.
        imageView->contentMode = !node.resizable ? UIViewContentMode::center
            : node.contentMode == ContentMode::fill  ? UIViewContentMode::scaleAspectFill
            : node.contentMode == ContentMode::fit   ? UIViewContentMode::scaleAspectFit
                                                     : UIViewContentMode::scaleToFill;
        return imageView;
    }
    case NodeKind::rectangle: {
        auto view = UIView::create();
        // The node's own fill wins, then the inherited foreground colour, then black.
        view->setBackgroundColor(
            node.fill ? node.fill : environment.foregroundColor ? environment.foregroundColor : UIColor::black());
        return view;
    }
    case NodeKind::linearGradient:
        return GradientView::create(node);
    case NodeKind::button: {
        auto control = ButtonControl::create();
        // Copied so the control's closure holds the action itself and not a reference to the node.
        // The test inside matters because calling an empty std::function throws.
        auto action = node.action;
        control->addAction(
            [action](UIControl&) {
                if (action)
                    action();
            },
            UIControl::Event::touchUpInside);
        return control;
    }
    case NodeKind::scrollView:
    case NodeKind::list: {
        auto scrollView = UIScrollView::create();
        scrollView->alwaysBounceVertical = true;
        // A list shows its indicator whatever the node's flag says; only a scroll view obeys the
        // flag.
        scrollView->showsVerticalScrollIndicator = node.kind == NodeKind::list || node.showsIndicators;
        scrollView->showsHorizontalScrollIndicator = false;
        return scrollView;
    }
    case NodeKind::clipShape: {
        auto view = UIView::create();
        view->setClipsToBounds(true);
        return view;
    }
    default:
        // Stacks, spacers, padding, frames and backgrounds draw nothing themselves and only hold
        // or position other views.
        return UIView::create();
    }
}

// Covers the views that exist at the time of the call, so it has to run after the subtree is
// built.
void disableTouches(UIView& view)
{
    view.isUserInteractionEnabled = false;
    for (auto& subview : view.subviews())
        disableTouches(*subview);
}

} // namespace

// `node` and its children must not be null, as they are dereferenced without a test.
std::unique_ptr<HostedNode> HostedNode::build(const NodeRef& node, const Node& environment)
{
    Node inherited = inherit(environment, *node);
    std::unique_ptr<HostedNode> hosted(new HostedNode(node, makeView(*node, inherited)));
    for (std::size_t index = 0; index < node->children.size(); ++index) {
        auto child = build(node->children[index], inherited);
        if (node->kind == NodeKind::list) {
            auto rowView = UIView::create();
            // A row's own background comes first, then the one inherited by the list, then white.
            // Only the row's top node is asked, so a value set deeper inside the row does not
            // count.
            auto rowBackground = node->children[index]->listRowBackground ? node->children[index]->listRowBackground
                                                                           : inherited.listRowBackground;
            rowView->setBackgroundColor(rowBackground ? rowBackground : UIColor::white());
            rowView->addSubview(child->view());
            hosted->m_view->addSubview(rowView);
            // Grows in step with m_children, since placeList uses one index for both.
            hosted->m_rowViews.push_back(rowView);
        } else if (node->kind == NodeKind::background && index == 1) {
            // The background lies behind the content it is sized to.
            hosted->m_view->insertSubview(child->view(), 0);
        } else {
            hosted->m_view->addSubview(child->view());
        }
        // Touches on the label then fall through to the control, which has to receive them to run
        // its action.
        if (node->kind == NodeKind::button)
            disableTouches(*child->view());
        // Comes last because the move empties `child`, whose view is used above.
        hosted->m_children.push_back(std::move(child));
    }
    return hosted;
}

// Tells a stack whether a child should wait for a share of the leftover length. A spacer answers
// false here, so stackSizes tests for spacers first.
bool HostedNode::isFlexible(int axis) const
{
    switch (m_node->kind) {
    case NodeKind::rectangle:
    case NodeKind::linearGradient:
    case NodeKind::scrollView:
    case NodeKind::list:
        return true;
    case NodeKind::image:
        return m_node->resizable;
    case NodeKind::frame:
        // Only a fixed length on the asked axis settles the matter. A frame with just a width is
        // still as flexible in height as its child.
        if ((axis == 0 && m_node->width) || (axis == 1 && m_node->height))
            return false;
        return m_children[0]->isFlexible(axis);
    case NodeKind::padding:
    case NodeKind::background:
    case NodeKind::clipShape:
    case NodeKind::button:
        return m_children[0]->isFlexible(axis);
    case NodeKind::vStack:
    case NodeKind::hStack: {
        // A spacer stretches its stack along the stack's own axis only: an hStack holding one is
        // flexible in width but not, for that reason, in height.
        int stackAxis = m_node->kind == NodeKind::hStack ? 0 : 1;
        return std::any_of(m_children.begin(), m_children.end(), [axis, stackAxis](auto& child) {
            return child->isFlexible(axis) || (child->isSpacer() && axis == stackAxis);
        });
    }
    default:
        return false;
    }
}

// Take a vStack offered a height of 300 with default spacing, holding a text 40 high, a rectangle
// and a spacer. Two gaps take 16, the text 40 and the spacer's minimum 8, so the rectangle gets
// the remaining 236 and the spacer stays at 8.
std::vector<CGSize> HostedNode::stackSizes(CGSize proposal, int axis) const
{
    std::size_t count = m_children.size();
    std::vector<CGSize> sizes(count);
    // Without the test for more than one child, an empty stack would wrap the unsigned count to a
    // huge spacing.
    CGFloat spacing = m_node->spacing.value_or(defaultSpacing) * CGFloat(count > 1 ? count - 1 : 0);
    CGFloat cross = across(proposal, axis);
    CGFloat remaining = along(proposal, axis) - spacing;
    std::vector<std::size_t> flexible;
    std::vector<std::size_t> spacers;
    for (std::size_t index = 0; index < count; ++index) {
        auto& child = *m_children[index];
        if (child.isSpacer()) {
            spacers.push_back(index);
            // The minimum is set aside now, before flexible children share the rest, so they
            // cannot squeeze the spacer out.
            remaining -= child.m_node->minLength.value_or(defaultSpacerLength);
        } else if (child.isFlexible(axis)) {
            flexible.push_back(index);
        } else {
            // Fixed children are asked in order, each offered what the ones before it left. The
            // clamp keeps an overfull stack from proposing a negative length.
            sizes[index] = child.sizeThatFits(sizeOnAxes(std::max<CGFloat>(remaining, 0), cross, axis));
            remaining -= along(sizes[index], axis);
        }
    }
    for (std::size_t position = 0; position < flexible.size(); ++position) {
        std::size_t index = flexible[position];
        // Divided anew for each child, so what one leaves goes to those after it. With 300 for
        // three children, the first is offered 100; if it takes 40, the next is offered 130.
        // Without a bound, each is offered infinity and picks its own fallback.
        CGFloat share = std::isfinite(remaining)
            ? std::max<CGFloat>(remaining, 0) / CGFloat(flexible.size() - position)
            : unbounded;
        sizes[index] = m_children[index]->sizeThatFits(sizeOnAxes(share, cross, axis));
        remaining -= along(sizes[index], axis);
    }
    for (std::size_t position = 0; position < spacers.size(); ++position) {
        std::size_t index = spacers[position];
        CGFloat least = m_children[index]->m_node->minLength.value_or(defaultSpacerLength);
        // In an unbounded stack nothing finite is left to share, so spacers keep their minimum.
        // Otherwise 60 left over for two spacers adds 30 to each.
        CGFloat extra = std::isfinite(remaining) ? std::max<CGFloat>(remaining, 0) / CGFloat(spacers.size() - position) : 0;
        // The zero cross length keeps a spacer from widening the stack.
        sizes[index] = sizeOnAxes(least + extra, 0, axis);
        remaining -= extra;
    }
    return sizes;
}

// Adds up the lengths and gaps along the axis and takes the largest child across it. The result
// can exceed the proposal when fixed children need more.
CGSize HostedNode::stackSize(CGSize proposal, int axis) const
{
    auto sizes = stackSizes(proposal, axis);
    CGFloat main = m_node->spacing.value_or(defaultSpacing) * CGFloat(sizes.size() > 1 ? sizes.size() - 1 : 0);
    CGFloat cross = 0;
    for (auto& size : sizes) {
        main += along(size, axis);
        cross = std::max(cross, across(size, axis));
    }
    return sizeOnAxes(main, cross, axis);
}

CGSize HostedNode::sizeThatFits(CGSize proposal) const
{
    switch (m_node->kind) {
    case NodeKind::text: {
        // The label is measured with large finite numbers in place of infinity.
        CGFloat width = finiteOr(proposal.width, 100000);
        auto size = m_view->sizeThatFits({ width, 100000 });
        // Rounded up so a fractional width does not cut the text or force another wrap: 80.3
        // becomes 81.
        return { std::ceil(std::min(size.width, width)), std::ceil(size.height) };
    }
    case NodeKind::image: {
        CGSize natural = m_node->image ? m_node->image->size() : CGSize {};
        if (!m_node->resizable)
            return natural;
        // Filling or stretching takes the whole proposal, and an unbounded side falls back to the
        // natural length. The zero test also protects the divisions below.
        if (m_node->contentMode != ContentMode::fit || natural.width <= 0 || natural.height <= 0)
            return { finiteOr(proposal.width, natural.width), finiteOr(proposal.height, natural.height) };
        // The tighter side decides: 400 x 200 offered 100 x 100 scales by 0.25 to 100 x 50. One
        // unbounded side leaves the choice to the other; with both unbounded the scale becomes 1.
        CGFloat scale = std::min(proposal.width / natural.width, proposal.height / natural.height);
        if (!std::isfinite(scale))
            scale = 1;
        return { natural.width * scale, natural.height * scale };
    }
    case NodeKind::rectangle:
    case NodeKind::linearGradient:
    case NodeKind::scrollView:
    case NodeKind::list:
        return { finiteOr(proposal.width, 0), finiteOr(proposal.height, 0) };
    case NodeKind::spacer:
        // The stack works out a spacer's length from minLength and never asks here.
        return { 0, 0 };
    case NodeKind::padding: {
        auto& insets = m_node->insets;
        // An infinite proposal stays infinite after the insets are taken off, so padded content
        // can still grow freely.
        auto inner = m_children[0]->sizeThatFits(
            { std::max<CGFloat>(proposal.width - insets.horizontal(), 0),
                std::max<CGFloat>(proposal.height - insets.vertical(), 0) });
        return { inner.width + insets.horizontal(), inner.height + insets.vertical() };
    }
    case NodeKind::frame: {
        // A fixed side replaces both what the child is offered and what the frame reports, so a
        // larger child does not enlarge the frame.
        CGSize childProposal { m_node->width.value_or(proposal.width), m_node->height.value_or(proposal.height) };
        auto inner = m_children[0]->sizeThatFits(childProposal);
        return { m_node->width.value_or(inner.width), m_node->height.value_or(inner.height) };
    }
    case NodeKind::background:
    case NodeKind::clipShape:
    case NodeKind::button:
        // For a background this is the content alone; the view behind it has no say in the size.
        return m_children[0]->sizeThatFits(proposal);
    case NodeKind::vStack:
        return stackSize(proposal, 1);
    case NodeKind::hStack:
        return stackSize(proposal, 0);
    }
    return {};
}

void HostedNode::place(const CGRect& frame)
{
    m_view->setFrame(frame);
    CGSize size = frame.size;
    switch (m_node->kind) {
    case NodeKind::padding: {
        auto& insets = m_node->insets;
        m_children[0]->place({ insets.left, insets.top, std::max<CGFloat>(size.width - insets.horizontal(), 0),
            std::max<CGFloat>(size.height - insets.vertical(), 0) });
        break;
    }
    case NodeKind::frame: {
        // A framed button takes taps over its whole frame; its label stays centred in it.
        if (m_children[0]->m_node->kind == NodeKind::button) {
            m_children[0]->place({ 0, 0, size.width, size.height });
            break;
        }
        auto inner = m_children[0]->sizeThatFits(size);
        // Kept within the frame, so the offsets below cannot be negative. A child 40 wide in a
        // frame of 100 sits at 0, 60 or 30 for leading, trailing or centre.
        inner = { std::min(inner.width, size.width), std::min(inner.height, size.height) };
        auto& alignment = m_node->alignment;
        CGFloat x = alignment.horizontal == HorizontalAlignment::leading ? 0
            : alignment.horizontal == HorizontalAlignment::trailing      ? size.width - inner.width
                                                                         : (size.width - inner.width) / 2;
        CGFloat y = alignment.vertical == VerticalAlignment::top ? 0
            : alignment.vertical == VerticalAlignment::bottom    ? size.height - inner.height
                                                                 : (size.height - inner.height) / 2;
        m_children[0]->place({ x, y, inner.width, inner.height });
        break;
    }
    case NodeKind::background:
        for (auto& child : m_children)
            child->place({ 0, 0, size.width, size.height });
        break;
    case NodeKind::clipShape:
        // Half the shorter side rounds the ends fully: 200 x 50 gets a radius of 25. It depends on
        // the size, so it is set at each placing.
        m_view->layer()->setCornerRadius(std::min(size.width, size.height) / 2);
        m_children[0]->place({ 0, 0, size.width, size.height });
        break;
    case NodeKind::button: {
        // A label larger than the button gets a negative offset and sticks out equally on both
        // sides.
        auto inner = m_children[0]->sizeThatFits(size);
        m_children[0]->place({ (size.width - inner.width) / 2, (size.height - inner.height) / 2, inner.width,
            inner.height });
        break;
    }
    case NodeKind::scrollView: {
        // The content is measured without a height limit and placed at its full height. The
        // content size keeps the view's own width, so there is nothing to scroll sideways.
        auto content = m_children[0]->sizeThatFits({ size.width, unbounded });
        CGFloat width = std::min(content.width, size.width);
        m_children[0]->place({ (size.width - width) / 2, 0, width, content.height });
        // The cast holds because makeView creates a UIScrollView for this kind and for lists.
        std::static_pointer_cast<UIScrollView>(m_view)->setContentSize({ size.width, content.height });
        break;
    }
    case NodeKind::list:
        placeList(size);
        break;
    case NodeKind::vStack:
        placeStack(size, 1);
        break;
    case NodeKind::hStack:
        placeStack(size, 0);
        break;
    default:
        break;
    }
}

void HostedNode::placeStack(CGSize size, int axis)
{
    // Measured again for the size actually given, which may differ from the one proposed earlier.
    auto sizes = stackSizes(size, axis);
    CGFloat spacing = m_node->spacing.value_or(defaultSpacing);
    CGFloat position = 0;
    CGFloat cross = across(size, axis);
    for (std::size_t index = 0; index < m_children.size(); ++index) {
        // A child wider than the stack is cut to it, which keeps the offsets from going negative.
        CGFloat childCross = std::min(across(sizes[index], axis), cross);
        CGFloat offset = (cross - childCross) / 2;
        if (axis == 1) {
            if (m_node->alignment.horizontal == HorizontalAlignment::leading)
                offset = 0;
            else if (m_node->alignment.horizontal == HorizontalAlignment::trailing)
                offset = cross - childCross;
            m_children[index]->place({ offset, position, childCross, sizes[index].height });
        } else {
            if (m_node->alignment.vertical == VerticalAlignment::top)
                offset = 0;
            else if (m_node->alignment.vertical == VerticalAlignment::bottom)
                offset = cross - childCross;
            m_children[index]->place({ position, offset, sizes[index].width, childCross });
        }
        // With spacing 8 and heights of 40, 236 and 8, the children start at 0, 48 and 292. The
        // gap added after the last child is not used.
        position += along(sizes[index], axis) + spacing;
    }
}

void HostedNode::placeList(CGSize size)
{
    CGFloat top = 0;
    // The inset applies on both sides: a list 320 wide leaves 288 for the content.
    CGFloat rowWidth = std::max<CGFloat>(size.width - 2 * listRowInset, 0);
    for (std::size_t index = 0; index < m_children.size(); ++index) {
        auto content = m_children[index]->sizeThatFits({ rowWidth, unbounded });
        // Content 20 high gets a row of 44 and sits 12 from its top; content 60 high gets a row of
        // 60 and starts at 0.
        CGFloat height = std::max(listRowMinimumHeight, content.height);
        m_rowViews[index]->setFrame({ 0, top, size.width, height });
        // These coordinates are relative to the row view, which holds the child's view, so `top`
        // is not added.
        m_children[index]->place(
            { listRowInset, (height - content.height) / 2, rowWidth, content.height });
        top += height;
    }
    // The rows' total height, which is 0 for an empty list.
    std::static_pointer_cast<UIScrollView>(m_view)->setContentSize({ size.width, top });
}

// No record is kept of earlier calls, so calling this twice runs the actions twice.
void HostedNode::sendAppear() const
{
    for (auto& action : m_node->onAppear)
        action();
    for (auto& child : m_children)
        child->sendAppear();
}

// Parents come before their children here too; the order is not reversed from sendAppear.
void HostedNode::sendDisappear() const
{
    for (auto& action : m_node->onDisappear)
        action();
    for (auto& child : m_children)
        child->sendDisappear();
}

} // namespace Declarative
