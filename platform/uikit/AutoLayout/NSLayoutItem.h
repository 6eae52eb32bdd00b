#pragma once

// What a constraint relates: a view or a layout guide, held weakly (a view owns the constraints that
// are installed on it, and they name it and its descendants).
#include <memory>
#include <string>
#include <type_traits>

namespace UIKit {

class UIView;
class UILayoutGuide;

class NSLayoutItem {
public:
    NSLayoutItem() = default;
    template <class View>
    requires std::is_base_of_v<UIView, View> NSLayoutItem(const std::shared_ptr<View>& view)
        : m_view(std::static_pointer_cast<UIView>(view))
        , m_identity(static_cast<const UIView*>(view.get()))
    { }
    template <class Guide>
    requires std::is_base_of_v<UILayoutGuide, Guide> NSLayoutItem(const std::shared_ptr<Guide>& guide)
        : m_guide(std::static_pointer_cast<UILayoutGuide>(guide))
        , m_identity(static_cast<const UILayoutGuide*>(guide.get()))
        , m_isGuide(true)
    { }
    // The view itself, through its shared owner.
    static NSLayoutItem of(UIView&);

    bool isNull() const { return m_identity == nullptr; }
    bool isGuide() const { return m_isGuide; }
    // Null when the item is gone (or is of the other kind).
    std::shared_ptr<UIView> view() const { return m_view.lock(); }
    std::shared_ptr<UILayoutGuide> guide() const { return m_guide.lock(); }
    bool isAlive() const { return m_isGuide ? !m_guide.expired() : !m_view.expired(); }
    // For comparisons only; never dereferenced.
    const void* identity() const { return m_identity; }
    // The view for common-ancestor questions: the view itself, or the guide's owning view.
    std::shared_ptr<UIView> hostView() const;

    // "UIButton:0x55d0" (or the accessibility identifier in quotes), "UILayoutGuide:safeArea...", "nil".
    std::string description() const;

    bool operator==(const NSLayoutItem& other) const { return m_identity == other.m_identity; }

private:
    std::weak_ptr<UIView> m_view;
    std::weak_ptr<UILayoutGuide> m_guide;
    const void* m_identity { nullptr };
    bool m_isGuide { false };
};

} // namespace UIKit
