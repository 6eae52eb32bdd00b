#pragma once

// A bar of bar button items along the bottom of a screen: items left to right, flexible spaces
// sharing what is left, fixed spaces their width; a background and a hairline on its top edge that
// images can replace.
#include "platform/uikit/Controllers/UINavigationBar.h"

namespace UIKit {

enum class UIBarPosition {
    any,
    bottom,
    top,
    topAttached,
};

class UIToolbar : public UIView {
public:
    static std::shared_ptr<UIToolbar> create(const CGRect& frame = {});

    static constexpr CGFloat height = 44;

    const std::vector<std::shared_ptr<UIBarButtonItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<UIBarButtonItem>>, bool animated = false);

    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle);
    const std::shared_ptr<UIColor>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::shared_ptr<UIColor>);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool);
    // An image of no size makes the background transparent.
    void setBackgroundImage(std::shared_ptr<UIImage>, UIBarPosition, UIBarMetrics);
    // An image of no size hides the hairline.
    void setShadowImage(std::shared_ptr<UIImage>, UIBarPosition);

    // The views showing the items, in order (nil for spaces).
    const std::vector<std::shared_ptr<UIView>>& itemViews() const { return m_itemViews; }

    void layoutSubviews() override;
    void tintColorDidChange() override { rebuild(); }
    CGSize sizeThatFits(CGSize size) const override { return { size.width, height }; }

protected:
    explicit UIToolbar(const CGRect& frame);

private:
    void rebuild();
    void applyBackground();

    std::vector<std::shared_ptr<UIBarButtonItem>> m_items;
    std::vector<std::shared_ptr<UIView>> m_itemViews;
    UIBarStyle m_barStyle { UIBarStyle::defaultStyle };
    std::shared_ptr<UIColor> m_barTintColor;
    bool m_translucent { true };
    std::shared_ptr<UIImage> m_backgroundImage;
    std::shared_ptr<UIImage> m_shadowImage;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_shadowView;
};

} // namespace UIKit
