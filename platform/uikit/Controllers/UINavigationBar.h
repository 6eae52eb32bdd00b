#pragma once

// The bar at the top of a navigation controller: the top item's title (or a large title below the
// buttons), its bar button items, and a back button to the item below. Its background reaches up under
// the status bar; a hairline shadow marks its bottom edge unless an empty shadow image replaces it.
#include "platform/uikit/Controllers/UINavigationItem.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <functional>
#include <optional>

namespace UIKit {

enum class UIBarStyle {
    defaultStyle,
    black,
};

enum class UIBarMetrics {
    defaultMetrics,
    compact,
};

class UINavigationBar : public UIView {
public:
    static std::shared_ptr<UINavigationBar> create(const CGRect& frame = {});

    static constexpr CGFloat height = 44;
    static constexpr CGFloat largeTitleHeight = 52;

    UIBarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(UIBarStyle);
    const std::shared_ptr<UIColor>& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(std::shared_ptr<UIColor>);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool);
    const std::optional<TextAttributes>& titleTextAttributes() const { return m_titleTextAttributes; }
    void setTitleTextAttributes(std::optional<TextAttributes>);
    const std::optional<TextAttributes>& largeTitleTextAttributes() const
    {
        return m_largeTitleTextAttributes;
    }
    void setLargeTitleTextAttributes(std::optional<TextAttributes>);
    bool prefersLargeTitles() const { return m_prefersLargeTitles; }
    void setPrefersLargeTitles(bool);
    // An image of no size hides the hairline.
    const std::shared_ptr<UIImage>& shadowImage() const { return m_shadowImage; }
    void setShadowImage(std::shared_ptr<UIImage>);
    // An image of no size makes the background transparent.
    void setBackgroundImage(std::shared_ptr<UIImage>, UIBarMetrics);
    std::shared_ptr<UIImage> backgroundImage(UIBarMetrics) const { return m_backgroundImage; }

    // The stack of items, the top one shown.
    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return m_items; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>>, bool animated);
    std::shared_ptr<UINavigationItem> topItem() const;
    std::shared_ptr<UINavigationItem> backItem() const;

    // Whether the top item shows a large title, and the bar's height for it.
    bool showsLargeTitle() const;
    CGFloat barHeight() const;

    // Called when the back button is tapped.
    std::function<void()> backButtonCallback;

    // The views shown, for tests and for screens that look into the bar.
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UIButton>& backButton() const { return m_backButton; }
    std::vector<std::shared_ptr<UIView>> leftItemViews() const { return m_leftViews; }
    std::vector<std::shared_ptr<UIView>> rightItemViews() const { return m_rightViews; }

    void layoutSubviews() override;
    void tintColorDidChange() override;
    CGSize sizeThatFits(CGSize) const override;

protected:
    explicit UINavigationBar(const CGRect& frame);

private:
    void rebuild();
    void applyBackground();
    std::shared_ptr<UIColor> titleColor() const;

    UIBarStyle m_barStyle { UIBarStyle::defaultStyle };
    std::shared_ptr<UIColor> m_barTintColor;
    bool m_translucent { true };
    std::optional<TextAttributes> m_titleTextAttributes;
    std::optional<TextAttributes> m_largeTitleTextAttributes;
    bool m_prefersLargeTitles { false };
    std::shared_ptr<UIImage> m_shadowImage;
    std::shared_ptr<UIImage> m_backgroundImage;
    std::vector<std::shared_ptr<UINavigationItem>> m_items;

    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_shadowView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_largeTitleLabel;
    std::shared_ptr<UIButton> m_backButton;
    std::shared_ptr<UIView> m_titleView;
    std::shared_ptr<UIView> m_searchBar;
    std::vector<std::shared_ptr<UIView>> m_leftViews;
    std::vector<std::shared_ptr<UIView>> m_rightViews;
};

} // namespace UIKit
