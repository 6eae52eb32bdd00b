#pragma once

// A rectangle of a view's space that constraints can use like a view, without being one: a view's
// safe-area guide (the view's bounds less its safe-area insets), or a free guide that constraints
// place (the gaps a stack view keeps equal).
#include "platform/uikit/AutoLayout/ViewLayoutState.h"
#include "platform/uikit/UIGeometry.h"

#include <memory>
#include <string>

namespace UIKit {

class LayoutRules;
class NSLayoutAnchor;
class UIView;

class UILayoutGuide : public std::enable_shared_from_this<UILayoutGuide> {
public:
    // A free guide, placed by the constraints that name it.
    static std::shared_ptr<UILayoutGuide> create(UIView& owningView, std::string identifier);
    // The guide that follows the owning view's safe area.
    static std::shared_ptr<UILayoutGuide> createSafeArea(UIView& owningView);

    std::shared_ptr<UIView> owningView() const { return m_owningView.lock(); }
    const std::string& identifier() const { return m_identifier; }
    bool followsSafeArea() const { return m_followsSafeArea; }
    // In the owning view's bounds space (a free guide's as last laid out); empty when the view is gone.
    CGRect layoutFrame() const;

    NSLayoutAnchor leftAnchor();
    NSLayoutAnchor rightAnchor();
    NSLayoutAnchor topAnchor();
    NSLayoutAnchor bottomAnchor();
    NSLayoutAnchor leadingAnchor();
    NSLayoutAnchor trailingAnchor();
    NSLayoutAnchor widthAnchor();
    NSLayoutAnchor heightAnchor();
    NSLayoutAnchor centerXAnchor();
    NSLayoutAnchor centerYAnchor();
    LayoutRules layoutRules();

private:
    friend class LayoutEngine;
    UILayoutGuide() = default;
    std::optional<LayoutItemVariables> m_variables;
    std::weak_ptr<UIView> m_owningView;
    std::string m_identifier;
    bool m_followsSafeArea { false };
};

} // namespace UIKit
