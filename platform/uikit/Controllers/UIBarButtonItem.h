#pragma once

// A button a navigation bar or toolbar shows: a title (plain or bold for `done`), an image, a system
// item, or a view of the owner's. Tapping it sends its action.
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace UIKit {

class UIBarButtonItem : public std::enable_shared_from_this<UIBarButtonItem> {
public:
    enum class Style {
        plain,
        bordered,
        done,
    };
    enum class SystemItem {
        done,
        cancel,
        edit,
        save,
        add,
        flexibleSpace,
        fixedSpace,
        close,
        trash,
    };

    static std::shared_ptr<UIBarButtonItem> create(
        std::string title, Style style, std::function<void(UIBarButtonItem&)> action = {});
    template <class Target, class Owner>
    static std::shared_ptr<UIBarButtonItem> create(
        std::string title, Style style, const std::shared_ptr<Target>& target, void (Owner::*action)())
    {
        static_assert(std::is_base_of_v<Owner, Target>);
        std::weak_ptr<Target> weak = target;
        return create(std::move(title), style, [weak, action](UIBarButtonItem&) {
            if (auto strong = weak.lock())
                (strong.get()->*action)();
        });
    }
    static std::shared_ptr<UIBarButtonItem> createWithImage(
        std::shared_ptr<UIImage> image, Style style, std::function<void(UIBarButtonItem&)> action = {});
    static std::shared_ptr<UIBarButtonItem> createWithSystemItem(
        SystemItem item, std::function<void(UIBarButtonItem&)> action = {});
    static std::shared_ptr<UIBarButtonItem> createWithCustomView(std::shared_ptr<UIView> view);

    const std::string& title() const { return m_title; }
    void setTitle(std::string);
    Style style() const { return m_style; }
    void setStyle(Style);
    const std::shared_ptr<UIImage>& image() const { return m_image; }
    void setImage(std::shared_ptr<UIImage>);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool);
    const std::shared_ptr<UIColor>& tintColor() const { return m_tintColor; }
    void setTintColor(std::shared_ptr<UIColor>);
    const std::shared_ptr<UIView>& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<UIView>);
    // Title attributes for a control state (UIControl::State); a state without its own uses normal's.
    void setTitleTextAttributes(TextAttributes, unsigned state);
    std::optional<TextAttributes> titleTextAttributes(unsigned state) const;
    std::optional<SystemItem> systemItem() const { return m_systemItem; }
    CGFloat width { 0 };
    int tag { 0 };
    std::string accessibilityIdentifier;

    void setAction(std::function<void(UIBarButtonItem&)> action) { m_action = std::move(action); }
    // What a tap does: the action, when the item is enabled.
    void sendAction();

    // For the bar showing the item: told after every change of how it looks.
    std::function<void()> appearanceDidChangeCallback;

    UIBarButtonItem() = default;

private:
    void changed();

    std::string m_title;
    Style m_style { Style::plain };
    std::shared_ptr<UIImage> m_image;
    bool m_enabled { true };
    std::shared_ptr<UIColor> m_tintColor;
    std::shared_ptr<UIView> m_customView;
    std::map<unsigned, TextAttributes> m_titleTextAttributes;
    std::optional<SystemItem> m_systemItem;
    std::function<void(UIBarButtonItem&)> m_action;
};

// The view a bar shows for an item: its custom view, or a button with its title or image in the
// item's tint (else the bar's), `height` tall, that sends the item's action.
std::shared_ptr<UIView> makeBarButtonItemView(
    const std::shared_ptr<UIBarButtonItem>&, const std::shared_ptr<UIColor>& barTint, CGFloat height);

} // namespace UIKit
