/*
 * Builds the node tree behind declarative pages: the free functions make a fresh node per call and
 * hand it out in a View. Modifiers come in two sorts: one writes to the node the View already
 * holds and returns a handle on that same node, the other goes through wrapped() and puts a new
 * node above the old one. Because handles share nodes by pointer, a value set in place shows
 * through each View on that node, and a value set after a wrapping modifier lands on the wrapper.
 */
#include "platform/declarative/View.h"

#include "platform/foundation/Bundle.h"

namespace Declarative {

namespace {

NodeRef make(NodeKind kind)
{
    return std::make_shared<Node>(kind);
}

// The children's nodes are linked in the given order, not cloned, so a View used in two containers
// puts the same node in both.
View container(NodeKind kind, Views children)
{
    auto node = make(kind);
    for (auto& child : children)
        node->children.push_back(child.node());
    return View(node);
}

} // namespace

// The receiver keeps pointing at the inner node; only the returned View knows the wrapper, so a
// caller that drops the result loses the modifier.
View View::wrapped(NodeKind kind) const
{
    auto wrapper = make(kind);
    wrapper->children.push_back(m_node);
    return View(wrapper);
}

View View::font(std::shared_ptr<UIKit::UIFont> font) const
{
    // The method is const because the handle does not change, but the node it points at does. A
    // second call replaces the first font.
    m_node->font = std::move(font);
    return *this;
}

View View::foregroundColor(std::shared_ptr<UIKit::UIColor> color) const
{
    m_node->foregroundColor = std::move(color);
    return *this;
}

View View::padding(CGFloat all) const
{
    return padding(UIKit::UIEdgeInsets { all, all, all, all });
}

View View::padding(UIKit::UIEdgeInsets insets) const
{
    // Wrappers are not merged: padding(8) followed by padding(4) gives two nested padding nodes,
    // the one with 4 outermost.
    auto view = wrapped(NodeKind::padding);
    view.node()->insets = insets;
    return view;
}

View View::frame(std::optional<CGFloat> width, std::optional<CGFloat> height, Alignment alignment) const
{
    auto view = wrapped(NodeKind::frame);
    // An empty side is stored as empty, so it stays distinct from a side set to 0.
    view.node()->width = width;
    view.node()->height = height;
    view.node()->alignment = alignment;
    return view;
}

View View::background(std::shared_ptr<UIKit::UIColor> color) const
{
    // A colour becomes a filled rectangle, so both overloads give a tree of the same shape.
    return background(Rectangle().fill(std::move(color)));
}

View View::background(const View& background) const
{
    auto view = wrapped(NodeKind::background);
    // The order matters: wrapped() has made the content child 0, and the background becomes child
    // 1.
    view.node()->children.push_back(background.node());
    return view;
}

View View::clipShapeCapsule() const
{
    return wrapped(NodeKind::clipShape);
}

View View::listStyle(ListStyle style) const
{
    m_node->listStyle = style;
    return *this;
}

View View::buttonStyle(ButtonStyle style) const
{
    m_node->buttonStyle = style;
    return *this;
}

View View::listRowBackground(std::shared_ptr<UIKit::UIColor> color) const
{
    m_node->listRowBackground = std::move(color);
    return *this;
}

View View::onAppear(std::function<void()> action) const
{
    // Actions are appended, not replaced, so two onAppear calls on one node keep both closures in
    // call order.
    m_node->onAppear.push_back(std::move(action));
    return *this;
}

View View::onDisappear(std::function<void()> action) const
{
    m_node->onDisappear.push_back(std::move(action));
    return *this;
}

View View::resizable() const
{
    m_node->resizable = true;
    return *this;
}

View View::aspectRatio(ContentMode mode) const
{
    m_node->contentMode = mode;
    return *this;
}

View View::fill(std::shared_ptr<UIKit::UIColor> color) const
{
    m_node->fill = std::move(color);
    return *this;
}

View View::modifier(const ViewModifier& modifier) const
{
    return modifier.body(*this);
}

View VStack(HorizontalAlignment alignment, std::optional<CGFloat> spacing, Views children)
{
    auto view = container(NodeKind::vStack, std::move(children));
    // Only the horizontal part is written; the vertical part keeps the node's default.
    view.node()->alignment.horizontal = alignment;
    view.node()->spacing = spacing;
    return view;
}

View HStack(VerticalAlignment alignment, std::optional<CGFloat> spacing, Views children)
{
    auto view = container(NodeKind::hStack, std::move(children));
    view.node()->alignment.vertical = alignment;
    view.node()->spacing = spacing;
    return view;
}

View ScrollView(bool showsIndicators, View content)
{
    auto view = container(NodeKind::scrollView, { std::move(content) });
    view.node()->showsIndicators = showsIndicators;
    return view;
}

View List(std::vector<std::pair<const void*, View>> rows)
{
    auto node = make(NodeKind::list);
    for (auto& [identity, row] : rows) {
        // Identities and children grow in step, so index i in one list belongs to index i in the
        // other. The identity is kept as a bare pointer that the node does not own.
        node->rowIdentities.push_back(identity);
        node->children.push_back(row.node());
    }
    return View(node);
}

View Spacer(std::optional<CGFloat> minLength)
{
    auto node = make(NodeKind::spacer);
    node->minLength = minLength;
    return View(node);
}

View Text(const std::string& key)
{
    auto node = make(NodeKind::text);
    node->localizationKey = key;
    // The string is looked up when the node is made, so a tree keeps its wording until the page's
    // body is run again. TextVerbatim does no lookup and leaves localizationKey untouched.
    node->text = Foundation::Bundle::main()->localizedString(key);
    return View(node);
}

View TextVerbatim(std::string text)
{
    auto node = make(NodeKind::text);
    node->text = std::move(text);
    return View(node);
}

View Image(const std::string& name)
{
    auto node = make(NodeKind::image);
    node->imageName = name;
    node->image = UIKit::UIImage::named(name);
    return View(node);
}

View Image(std::shared_ptr<UIKit::UIImage> image)
{
    auto node = make(NodeKind::image);
    node->image = std::move(image);
    return View(node);
}

View Rectangle()
{
    return View(make(NodeKind::rectangle));
}

View LinearGradient(
    std::vector<std::shared_ptr<UIKit::UIColor>> colors, UIKit::CGPoint startPoint, UIKit::CGPoint endPoint)
{
    auto node = make(NodeKind::linearGradient);
    node->colors = std::move(colors);
    node->startPoint = startPoint;
    node->endPoint = endPoint;
    return View(node);
}

View Button(std::function<void()> action, View label)
{
    auto node = make(NodeKind::button);
    node->action = std::move(action);
    node->children.push_back(label.node());
    return View(node);
}

} // namespace Declarative
