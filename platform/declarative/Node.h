#pragma once

// One element of a declarative page: a retained tree of what the page shows (stacks, texts,
// images, shapes, buttons, lists) and of the modifiers wrapped around them (padding, frames,
// backgrounds, clipping). Pages build it with the functions of View.h; the hosting controller turns
// it into platform views. The tree can be read back, so tests check a page by its tree.
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIGeometry.h"
#include "platform/uikit/UIImage.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Declarative {

using UIKit::CGFloat;

enum class NodeKind {
    vStack,
    hStack,
    scrollView,
    list,
    spacer,
    text,
    image,
    rectangle,
    linearGradient,
    button,
    // Modifiers that wrap one child (children[0]).
    padding,
    frame,
    background,
    clipShape,
};

enum class HorizontalAlignment {
    leading,
    center,
    trailing,
};

enum class VerticalAlignment {
    top,
    center,
    bottom,
};

struct Alignment {
    HorizontalAlignment horizontal { HorizontalAlignment::center };
    VerticalAlignment vertical { VerticalAlignment::center };
};

enum class ContentMode {
    fit,
    fill,
};

enum class ListStyle {
    automatic,
    plain,
};

enum class ButtonStyle {
    automatic,
    plain,
};

struct Node {
    NodeKind kind;
    std::vector<std::shared_ptr<Node>> children;

    // Stacks: the alignment across their axis; spacing between children (none: the default).
    Alignment alignment;
    std::optional<CGFloat> spacing;
    // Spacer: the least length it takes along its stack.
    std::optional<CGFloat> minLength;
    // Scroll view.
    bool showsIndicators { true };
    // Text: the text shown, and the key it was looked up by (none for verbatim text).
    std::string text;
    std::optional<std::string> localizationKey;
    // Image.
    std::string imageName;
    std::shared_ptr<UIKit::UIImage> image;
    bool resizable { false };
    std::optional<ContentMode> contentMode;
    // Rectangle fill, gradient colours and points.
    std::shared_ptr<UIKit::UIColor> fill;
    std::vector<std::shared_ptr<UIKit::UIColor>> colors;
    UIKit::CGPoint startPoint { 0.5, 0 };
    UIKit::CGPoint endPoint { 0.5, 1 };
    // Button: the action; its label is children[0].
    std::function<void()> action;
    // List: rows are children; each row's identity.
    std::vector<const void*> rowIdentities;

    // Padding.
    UIKit::UIEdgeInsets insets;
    // Frame: fixed sizes (none keeps the child's) and where the child sits in it.
    std::optional<CGFloat> width;
    std::optional<CGFloat> height;
    // Background: children[1] is the background (a colour is a rectangle filled with it).
    // Clip shape: a capsule.

    // Environment: set on a node, inherited by its descendants unless they set their own.
    std::shared_ptr<UIKit::UIFont> font;
    std::shared_ptr<UIKit::UIColor> foregroundColor;
    std::optional<ListStyle> listStyle;
    std::optional<ButtonStyle> buttonStyle;
    std::shared_ptr<UIKit::UIColor> listRowBackground;

    std::vector<std::function<void()>> onAppear;
    std::vector<std::function<void()>> onDisappear;

    explicit Node(NodeKind kind)
        : kind(kind)
    { }
};

using NodeRef = std::shared_ptr<Node>;

} // namespace Declarative
