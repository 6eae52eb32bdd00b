/*
 * Shows the last item of a stack of navigation items as a bar with a title, buttons and an
 * optional search bar. Setters store a value and then call applyBackground() for colours,
 * rebuild() for content, or both. rebuild() throws away the item views and makes new ones from the
 * top item, and layoutSubviews() later gives them their places. Each item held reports its changes
 * back to rebuild(). The bar does not resize itself: it marks its superview for layout, and the
 * owner reads barHeight().
 */
#include "platform/uikit/Controllers/UINavigationBar.h"

#include "platform/uikit/Controllers/UISearchController.h"

#include <algorithm>

namespace UIKit {

namespace {

constexpr CGFloat sideMargin = 8;
constexpr CGFloat itemSpacing = 8;

// An explicit back item wins, even with an empty title. Otherwise the lower item's title is used
// if it is 1 to 12 bytes long: "Settings" (8) is kept, while "Account Settings" (16) becomes
// "Back".
std::string backTitleFor(const UINavigationItem& item)
{
    if (auto& back = item.backBarButtonItem())
        return back->title();
    if (!item.title().empty() && item.title().size() <= 12)
        return item.title();
    return "Back";
}

} // namespace

std::shared_ptr<UINavigationBar> UINavigationBar::create(const CGRect& frame)
{
    // The constructor is protected, so make_shared cannot be used. Subviews are added from back to
    // front, with the background first so that it lies under everything else.
    auto bar = std::shared_ptr<UINavigationBar>(new UINavigationBar(frame));
    bar->addSubview(bar->m_backgroundView);
    bar->addSubview(bar->m_shadowView);
    bar->addSubview(bar->m_largeTitleLabel);
    bar->addSubview(bar->m_titleLabel);
    bar->applyBackground();
    bar->rebuild();
    return bar;
}

UINavigationBar::UINavigationBar(const CGRect& frame)
    : UIView(frame)
    , m_backgroundView(UIView::create())
    , m_shadowView(UIView::create())
    , m_titleLabel(UILabel::create())
    , m_largeTitleLabel(UILabel::create())
{
    m_backgroundView->isUserInteractionEnabled = false;
    m_shadowView->isUserInteractionEnabled = false;
    m_shadowView->setBackgroundColor(UIColor::create(0, 0, 0, 0.3));
    m_titleLabel->setTextAlignment(NSTextAlignment::center);
    m_largeTitleLabel->setFont(UIFont::systemFont(34, UIFont::Weight::bold));
    m_largeTitleLabel->setHidden(true);
}

void UINavigationBar::setBarStyle(UIBarStyle style)
{
    // The style decides both the background colour and the default title colour, so both have to
    // be refreshed.
    m_barStyle = style;
    applyBackground();
    rebuild();
}

void UINavigationBar::setBarTintColor(std::shared_ptr<UIColor> color)
{
    m_barTintColor = std::move(color);
    applyBackground();
}

void UINavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    applyBackground();
}

void UINavigationBar::setTitleTextAttributes(std::optional<TextAttributes> attributes)
{
    m_titleTextAttributes = std::move(attributes);
    rebuild();
}

void UINavigationBar::setLargeTitleTextAttributes(std::optional<TextAttributes> attributes)
{
    m_largeTitleTextAttributes = std::move(attributes);
    rebuild();
}

void UINavigationBar::setPrefersLargeTitles(bool prefers)
{
    m_prefersLargeTitles = prefers;
    rebuild();
    if (auto superview = this->superview())
        superview->setNeedsLayout();
}

void UINavigationBar::setShadowImage(std::shared_ptr<UIImage> image)
{
    m_shadowImage = std::move(image);
    applyBackground();
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics)
{
    m_backgroundImage = std::move(image);
    applyBackground();
}

void UINavigationBar::applyBackground()
{
    std::shared_ptr<UIColor> color;
    // An empty background image wins over the bar tint, and the tint wins over the bar style.
    // Translucency changes the alpha of the style's own colours alone; a bar tint keeps the alpha
    // it came with.
    if (m_backgroundImage && m_backgroundImage->size() == CGSize {})
        color = UIColor::clear();
    else if (m_barTintColor)
        color = m_barTintColor;
    else if (m_barStyle == UIBarStyle::black)
        color = UIColor::create(0.08, 0.08, 0.08, m_translucent ? 0.94 : 1);
    else
        color = UIColor::create(0.97, m_translucent ? 0.94 : 1);
    m_backgroundView->setBackgroundColor(color);
    m_shadowView->setHidden(m_shadowImage && m_shadowImage->size() == CGSize {});
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool)
{
    // Items that leave the bar must stop triggering rebuilds. This runs before the list is
    // replaced, and items that stay get their callback again below.
    for (auto& item : m_items)
        item->didChangeCallback = nullptr;
    m_items = std::move(items);
    // The bar owns the items and the items own their callbacks, so a strong reference here would
    // form a cycle that keeps the bar alive.
    std::weak_ptr<UIView> weak = sharedView();
    for (auto& item : m_items) {
        item->didChangeCallback = [weak] {
            if (auto bar = std::static_pointer_cast<UINavigationBar>(weak.lock()))
                bar->rebuild();
        };
    }
    rebuild();
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const
{
    return m_items.empty() ? nullptr : m_items.back();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const
{
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2];
}

bool UINavigationBar::showsLargeTitle() const
{
    auto top = topItem();
    // Leaving early on an empty stack also keeps `rbegin() + 1` below valid.
    if (!top || !m_prefersLargeTitles)
        return false;
    switch (top->largeTitleDisplayMode()) {
    case UINavigationItem::LargeTitleDisplayMode::always:
        return true;
    case UINavigationItem::LargeTitleDisplayMode::never:
        return false;
    case UINavigationItem::LargeTitleDisplayMode::automatic:
        break;
    }
    // Automatic follows the item below; the first item shows it.
    for (auto item = m_items.rbegin() + 1; item != m_items.rend(); ++item) {
        // The nearest lower item that is not automatic decides. With always, automatic, automatic
        // from bottom to top, the top item shows a large title; with never, automatic it does not.
        if ((*item)->largeTitleDisplayMode() == UINavigationItem::LargeTitleDisplayMode::never)
            return false;
        if ((*item)->largeTitleDisplayMode() == UINavigationItem::LargeTitleDisplayMode::always)
            return true;
    }
    // Reached when no lower item decides, including when the top item is the only one.
    return true;
}

std::shared_ptr<UIColor> UINavigationBar::titleColor() const
{
    if (m_titleTextAttributes && m_titleTextAttributes->foregroundColor)
        return m_titleTextAttributes->foregroundColor;
    return m_barStyle == UIBarStyle::black ? UIColor::white() : UIColor::black();
}

void UINavigationBar::rebuild()
{
    // The old views come out before anything new goes in, because the new top item may have no
    // back button, title view or search bar to replace them with.
    for (auto& view : m_leftViews)
        view->removeFromSuperview();
    for (auto& view : m_rightViews)
        view->removeFromSuperview();
    if (m_backButton)
        m_backButton->removeFromSuperview();
    if (m_titleView)
        m_titleView->removeFromSuperview();
    if (m_searchBar)
        m_searchBar->removeFromSuperview();
    m_searchBar.reset();
    m_leftViews.clear();
    m_rightViews.clear();
    m_backButton.reset();
    m_titleView.reset();

    auto top = topItem();
    auto back = backItem();
    TextAttributes titleAttributes = m_titleTextAttributes.value_or(TextAttributes {});
    m_titleLabel->setFont(
        titleAttributes.font ? titleAttributes.font : UIFont::systemFont(17, UIFont::Weight::semibold));
    m_titleLabel->setTextColor(titleColor());
    TextAttributes largeAttributes = m_largeTitleTextAttributes.value_or(TextAttributes {});
    m_largeTitleLabel->setFont(
        largeAttributes.font ? largeAttributes.font : UIFont::systemFont(34, UIFont::Weight::bold));
    // Without a colour of its own the large title takes titleColor(), which means the small
    // title's attributes first and the bar style after that.
    m_largeTitleLabel->setTextColor(
        largeAttributes.foregroundColor ? largeAttributes.foregroundColor : titleColor());

    bool large = showsLargeTitle();
    m_titleLabel->setText(top ? top->title() : "");
    m_largeTitleLabel->setText(top ? top->title() : "");
    m_largeTitleLabel->setHidden(!large);
    // The small title gives way to a large title and also to a custom title view. The large title
    // depends on showsLargeTitle() alone.
    m_titleLabel->setHidden(large || (top && top->titleView()));
    if (top && top->titleView()) {
        m_titleView = top->titleView();
        addSubview(m_titleView);
    }
    if (top && top->searchController()) {
        m_searchBar = top->searchController()->searchBar();
        addSubview(m_searchBar);
    }
    if (top) {
        for (auto& item : top->leftBarButtonItems())
            m_leftViews.push_back(makeBarButtonItemView(item, tintColor(), height));
        for (auto& item : top->rightBarButtonItems())
            m_rightViews.push_back(makeBarButtonItemView(item, tintColor(), height));
        // Left items replace the back button, so this test has to follow the loop that fills
        // `m_leftViews`.
        if (back && !top->hidesBackButton() && m_leftViews.empty()) {
            auto backItem
                = UIBarButtonItem::create("\u2039 " + backTitleFor(*back), UIBarButtonItem::Style::plain);
            // The bar holds the button, which holds the item and its action, so the action refers
            // back to the bar weakly.
            std::weak_ptr<UIView> weak = sharedView();
            backItem->setAction([weak](UIBarButtonItem&) {
                auto bar = std::static_pointer_cast<UINavigationBar>(weak.lock());
                if (bar && bar->backButtonCallback)
                    bar->backButtonCallback();
            });
            backItem->accessibilityIdentifier = "Back";
            // The cast holds because this item has no custom view, and for such an item
            // makeBarButtonItemView() returns a UIButton.
            m_backButton
                = std::static_pointer_cast<UIButton>(makeBarButtonItemView(backItem, tintColor(), height));
            // The item lives as long as the button's action needs it.
            m_backButton->addAction([backItem](UIControl&) {}, UIControl::Event::touchDown);
            addSubview(m_backButton);
        }
    }
    for (auto& view : m_leftViews)
        addSubview(view);
    for (auto& view : m_rightViews)
        addSubview(view);
    // A search bar coming or going changes the bar's height, which the controller's view lays out.
    if (auto parent = superview())
        parent->setNeedsLayout();
    // The new button views have a size but no position until layoutSubviews() runs.
    setNeedsLayout();
    setNeedsDisplay();
}

void UINavigationBar::tintColorDidChange()
{
    // The tint is read only while the buttons are being made, so a new tint needs new buttons.
    rebuild();
}

CGFloat UINavigationBar::barHeight() const
{
    auto top = topItem();
    bool search = top && top->searchController();
    // The three parts are the rows layoutSubviews() stacks: 44 alone, or 44 + 52 = 96 with a large
    // title, plus the search bar's height if there is one. Keep the two methods in step.
    return height + (showsLargeTitle() ? largeTitleHeight : 0) + (search ? UISearchBar::barHeight : 0);
}

CGSize UINavigationBar::sizeThatFits(CGSize size) const
{
    return { size.width, barHeight() };
}

void UINavigationBar::layoutSubviews()
{
    CGRect bounds = this->bounds();
    // The background is extended upwards to the top of the superview. A 44 point bar at y = 20
    // gets a background from -20 that is 64 tall. A negative y counts as 0.
    CGFloat above = std::max(frame().origin.y, 0.0);
    m_backgroundView->setFrame({ 0, -above, bounds.width(), bounds.height() + above });
    m_shadowView->setFrame({ 0, bounds.height(), bounds.width(), 0.5 });

    CGFloat left = sideMargin;
    // `left` is a cursor that ends up as the title's left limit. A back button 60 wide sits at 8
    // and moves the cursor to 8 + 60 + 8 = 76.
    auto placeLeft = [&](const std::shared_ptr<UIView>& view) {
        CGRect frame = view->frame();
        view->setFrame({ left, (height - frame.height()) / 2, frame.width(), frame.height() });
        left += frame.width() + itemSpacing;
    };
    if (m_backButton)
        placeLeft(m_backButton);
    for (auto& view : m_leftViews)
        placeLeft(view);
    CGFloat right = bounds.width() - sideMargin;
    // Right items are placed from the edge inwards, so the first in the list is the outermost. In
    // a bar 320 wide, a view 50 wide goes to x = 262 and leaves the next right limit at 254.
    for (auto& view : m_rightViews) {
        CGRect frame = view->frame();
        right -= frame.width();
        view->setFrame({ right, (height - frame.height()) / 2, frame.width(), frame.height() });
        right -= itemSpacing;
    }

    auto centre = [&](const std::shared_ptr<UIView>& view, CGSize size) {
        // Centres on the whole bar, then shifts or narrows to stay between the buttons. With
        // limits 76 and 254 in a bar of 320, a view 100 wide sits at 110; one 200 wide is cut to
        // 178, and its centred x of 71 is moved to 76. The inner max keeps the clamp's bounds in
        // order when the buttons leave no room.
        CGFloat available = std::max(right - left, 0.0);
        CGFloat width = std::min(size.width, available);
        CGFloat x = (bounds.width() - width) / 2;
        x = std::clamp(x, left, std::max(left, right - width));
        view->setFrame({ x, (height - size.height) / 2, width, size.height });
    };
    if (m_titleView)
        centre(m_titleView, m_titleView->frame().size);
    CGSize titleSize = m_titleLabel->intrinsicContentSize();
    centre(m_titleLabel, { titleSize.width, std::max(titleSize.height, 0.0) });
    m_largeTitleLabel->setFrame({ 16, height, std::max(bounds.width() - 32, 0.0), largeTitleHeight });
    if (m_searchBar) {
        // The search bar goes below the large title when there is one (y = 96), otherwise directly
        // below the button row (y = 44).
        CGFloat top = height + (showsLargeTitle() ? largeTitleHeight : 0);
        m_searchBar->setFrame({ 0, top, bounds.width(), UISearchBar::barHeight });
    }
}

} // namespace UIKit
