#pragma once

// The declarative page language: a `View` is a handle on a node of the tree (Node.h); the builder
// functions make leaves and containers, and the modifiers either set an environment value on the node
// (font, colour, list and button styles, appear and disappear actions) or wrap it in a new node
// (padding, frame, background, clipping), so their order matters as on the platform.
#include "platform/declarative/Node.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace Declarative {

class View;

// Turns a view into another; applied with `View::modifier`.
class ViewModifier {
public:
    virtual ~ViewModifier() = default;
    virtual View body(View content) const = 0;
};

enum class Edge : unsigned {
    top = 1,
    leading = 2,
    bottom = 4,
    trailing = 8,
    all = 15,
};

class View {
public:
    explicit View(NodeRef node)
        : m_node(std::move(node))
    { }

    const NodeRef& node() const { return m_node; }

    View font(std::shared_ptr<UIKit::UIFont>) const;
    View foregroundColor(std::shared_ptr<UIKit::UIColor>) const;
    View padding(CGFloat all) const;
    View padding(UIKit::UIEdgeInsets) const;
    View frame(std::optional<CGFloat> width, std::optional<CGFloat> height, Alignment = {}) const;
    View background(std::shared_ptr<UIKit::UIColor>) const;
    View background(const View&) const;
    View clipShapeCapsule() const;
    View listStyle(ListStyle) const;
    View buttonStyle(ButtonStyle) const;
    View listRowBackground(std::shared_ptr<UIKit::UIColor>) const;
    View onAppear(std::function<void()>) const;
    View onDisappear(std::function<void()>) const;
    // Images only.
    View resizable() const;
    View aspectRatio(ContentMode) const;
    // Shapes only.
    View fill(std::shared_ptr<UIKit::UIColor>) const;
    View modifier(const ViewModifier&) const;

private:
    View wrapped(NodeKind) const;

    NodeRef m_node;
};

using Views = std::vector<View>;

View VStack(HorizontalAlignment, std::optional<CGFloat> spacing, Views children);
View HStack(VerticalAlignment, std::optional<CGFloat> spacing, Views children);
View ScrollView(bool showsIndicators, View content);
// Rows, each with the identity of the element it shows.
View List(std::vector<std::pair<const void*, View>> rows);
View Spacer(std::optional<CGFloat> minLength = std::nullopt);
// Looked up as a key in the main bundle's string table (the key itself when the table lacks it).
View Text(const std::string& key);
View TextVerbatim(std::string text);
// An image asset by name.
View Image(const std::string& name);
View Image(std::shared_ptr<UIKit::UIImage>);
View Rectangle();
View LinearGradient(
    std::vector<std::shared_ptr<UIKit::UIColor>> colors, UIKit::CGPoint startPoint, UIKit::CGPoint endPoint);
View Button(std::function<void()> action, View label);

} // namespace Declarative
