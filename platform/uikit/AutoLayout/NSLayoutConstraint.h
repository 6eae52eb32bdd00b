#pragma once

// One linear relation between two layout attributes:
//   firstItem.firstAttribute (== | <= | >=) multiplier × secondItem.secondAttribute + constant
// at a priority. Active constraints are installed on a view (the nearest common ancestor of their
// items) and solved with the rest of the view tree when it is laid out. The constant, the priority
// and the active state may change at any time; the change shows at the next layout pass.
#include "platform/uikit/AutoLayout/NSLayoutItem.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class UIView;

enum class NSLayoutAttribute {
    notAnAttribute,
    left,
    right,
    top,
    bottom,
    leading,
    trailing,
    width,
    height,
    centerX,
    centerY,
    // The edges less the view's layout margins (8 points each); a layout guide has no margins, so
    // its margin attributes are its edges.
    leftMargin,
    rightMargin,
    topMargin,
    bottomMargin,
    leadingMargin,
    trailingMargin,
};

enum class NSLayoutRelation {
    lessThanOrEqual = -1,
    equal = 0,
    greaterThanOrEqual = 1,
};

enum class UILayoutConstraintAxis : int {
    horizontal = 0,
    vertical = 1,
};

// 1000 is required; anything lower is optional, a higher one always winning over lower ones.
struct UILayoutPriority {
    static constexpr float required = 1000;
    static constexpr float defaultHigh = 750;
    static constexpr float dragThatCanResizeScene = 510;
    static constexpr float defaultLow = 250;
    static constexpr float fittingSizeLevel = 50;
};

// Text for console messages: "top", "centerX"...
const char* layoutAttributeName(NSLayoutAttribute);
bool isHorizontalAttribute(NSLayoutAttribute);
bool isDimensionAttribute(NSLayoutAttribute);

class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
public:
    // The constraint, inactive. A malformed one (no first item, positions on different axes, a size
    // related to a position, a position compared with a bare number, a second item without an
    // attribute) is reported with one console line and never becomes active (isValid() is false).
    static std::shared_ptr<NSLayoutConstraint> create(const NSLayoutItem& item, NSLayoutAttribute attribute,
        NSLayoutRelation relatedBy, const NSLayoutItem& toItem, NSLayoutAttribute toAttribute,
        double multiplier, double constant);

    // The constraints of a visual format: "H:|[border]|", "V:|-8-[a(==40)][b]-(space)-|". Names in
    // the format are keys of `views`, and numbers may be keys of `metrics`. The constraints come back
    // inactive; a format that cannot be read gives one console line and none.
    static std::vector<std::shared_ptr<NSLayoutConstraint>> constraintsWithVisualFormat(
        const std::string& format, unsigned options, const std::map<std::string, double>& metrics,
        const std::map<std::string, std::shared_ptr<UIView>>& views);

    static void activate(const std::vector<std::shared_ptr<NSLayoutConstraint>>&);
    static void deactivate(const std::vector<std::shared_ptr<NSLayoutConstraint>>&);

    bool isValid() const { return m_valid; }
    const NSLayoutItem& firstItem() const { return m_firstItem; }
    NSLayoutAttribute firstAttribute() const { return m_firstAttribute; }
    NSLayoutRelation relation() const { return m_relation; }
    const NSLayoutItem& secondItem() const { return m_secondItem; }
    NSLayoutAttribute secondAttribute() const { return m_secondAttribute; }
    double multiplier() const { return m_multiplier; }

    double constant() const { return m_constant; }
    void setConstant(double);
    float priority() const { return m_priority; }
    // Clamped to 1...1000.
    void setPriority(float);
    // Activating installs the constraint on the nearest common ancestor of its items (one console
    // line, and it stays inactive, when they have none); deactivating removes it from there.
    bool isActive() const;
    void setActive(bool);
    std::string identifier;

    // The view it is installed on while active.
    std::shared_ptr<UIView> installedView() const { return m_installedView.lock(); }
    // "KSLSwitch:0x55d0.left == UIView:0x55e0.right + 16"
    std::string description() const;

private:
    friend class UIView;
    NSLayoutConstraint() = default;
    void install(UIView&);
    void uninstall();

    NSLayoutItem m_firstItem;
    NSLayoutAttribute m_firstAttribute { NSLayoutAttribute::notAnAttribute };
    NSLayoutRelation m_relation { NSLayoutRelation::equal };
    NSLayoutItem m_secondItem;
    NSLayoutAttribute m_secondAttribute { NSLayoutAttribute::notAnAttribute };
    double m_multiplier { 1 };
    double m_constant { 0 };
    float m_priority { UILayoutPriority::required };
    std::weak_ptr<UIView> m_installedView;
    bool m_valid { true };
};

} // namespace UIKit
