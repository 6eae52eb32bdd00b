/*
 * Shows bar button items as a row of views and shares the spare width among the flexible spaces.
 * Setting the items hooks each one's change callback to rebuild, which remakes the views and asks
 * for layout; layoutSubviews then walks items and views by the same index. The setters for style,
 * tint, translucency and images store their value and work the background out afresh through
 * applyBackground.
 */
#include "platform/uikit/Controllers/UIToolbar.h"

#include <algorithm>

namespace UIKit {

namespace {

constexpr CGFloat sideMargin = 8;
constexpr CGFloat itemSpacing = 8;

bool isSpace(const UIBarButtonItem& item, UIBarButtonItem::SystemItem kind)
{
    return item.systemItem() == kind;
}

} // namespace

std::shared_ptr<UIToolbar> UIToolbar::create(const CGRect& frame)
{
    auto toolbar = std::shared_ptr<UIToolbar>(new UIToolbar(frame));
    // The background goes in first, so the hairline and the item views added later lie above it.
    toolbar->addSubview(toolbar->m_backgroundView);
    toolbar->addSubview(toolbar->m_shadowView);
    toolbar->applyBackground();
    return toolbar;
}

UIToolbar::UIToolbar(const CGRect& frame)
    : UIView(frame)
    , m_backgroundView(UIView::create())
    , m_shadowView(UIView::create())
{
    m_backgroundView->isUserInteractionEnabled = false;
    m_shadowView->isUserInteractionEnabled = false;
    m_shadowView->setBackgroundColor(UIColor::create(0, 0, 0, 0.3));
}

void UIToolbar::setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool)
{
    // Old items are unhooked first, since an item dropped from the bar may live on elsewhere and
    // must no longer rebuild it. An item in both lists gets its callback back below.
    for (auto& item : m_items) {
        if (item)
            item->appearanceDidChangeCallback = nullptr;
    }
    m_items = std::move(items);
    // The toolbar owns the items, so their callbacks hold it weakly; once it is gone they do
    // nothing.
    std::weak_ptr<UIView> weak = sharedView();
    for (auto& item : m_items) {
        if (!item)
            continue;
        item->appearanceDidChangeCallback = [weak] {
            if (auto toolbar = std::static_pointer_cast<UIToolbar>(weak.lock()))
                toolbar->rebuild();
        };
    }
    rebuild();
}

void UIToolbar::setBarStyle(UIBarStyle style)
{
    m_barStyle = style;
    applyBackground();
}

void UIToolbar::setBarTintColor(std::shared_ptr<UIColor> color)
{
    m_barTintColor = std::move(color);
    applyBackground();
}

void UIToolbar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    applyBackground();
}

void UIToolbar::setBackgroundImage(std::shared_ptr<UIImage> image, UIBarPosition, UIBarMetrics)
{
    m_backgroundImage = std::move(image);
    applyBackground();
}

void UIToolbar::setShadowImage(std::shared_ptr<UIImage> image, UIBarPosition)
{
    m_shadowImage = std::move(image);
    applyBackground();
}

void UIToolbar::applyBackground()
{
    // The first match wins: an image of no size, then the tint colour, then the black style, then
    // the light default. Translucency changes only the alpha of the last two.
    std::shared_ptr<UIColor> color;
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

void UIToolbar::rebuild()
{
    for (auto& view : m_itemViews) {
        if (view)
            view->removeFromSuperview();
    }
    m_itemViews.clear();
    for (auto& item : m_items) {
        if (!item || isSpace(*item, UIBarButtonItem::SystemItem::flexibleSpace)
            || isSpace(*item, UIBarButtonItem::SystemItem::fixedSpace)) {
            // The null entry keeps the view list as long as the item list, which layoutSubviews
            // needs to index both alike.
            m_itemViews.push_back(nullptr);
            continue;
        }
        auto view = makeBarButtonItemView(item, tintColor(), height);
        addSubview(view);
        m_itemViews.push_back(view);
    }
    setNeedsLayout();
}

void UIToolbar::layoutSubviews()
{
    CGRect bounds = this->bounds();
    m_backgroundView->setFrame(bounds);
    m_shadowView->setFrame({ 0, -0.5, bounds.width(), 0.5 });

    CGFloat fixed = 0;
    int flexible = 0;
    std::size_t shown = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto& item = m_items[i];
        if (item && isSpace(*item, UIBarButtonItem::SystemItem::flexibleSpace))
            ++flexible;
        else if (item && isSpace(*item, UIBarButtonItem::SystemItem::fixedSpace))
            fixed += item->width;
        else if (m_itemViews[i]) {
            fixed += m_itemViews[i]->frame().width();
            ++shown;
        }
    }
    // Gaps count only between shown views. In a bar 320 wide with two 40-wide buttons around one
    // flexible space, fixed is 80 and spacing 8, so 320 - 16 - 80 - 8 leaves 216. The second
    // button starts at 8 + 40 + 8 + 216 = 272 and ends at 312, right at the margin.
    CGFloat spacing = shown > 1 ? itemSpacing * static_cast<CGFloat>(shown - 1) : 0;
    // When the items need more than the bar has, the floor of zero closes the flexible spaces
    // instead of pulling items back over each other.
    CGFloat left = std::max(0.0, bounds.width() - 2 * sideMargin - fixed - spacing);
    CGFloat flexibleWidth = flexible > 0 ? left / flexible : 0;
    CGFloat x = sideMargin;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto& item = m_items[i];
        if (item && isSpace(*item, UIBarButtonItem::SystemItem::flexibleSpace)) {
            x += flexibleWidth;
            continue;
        }
        if (item && isSpace(*item, UIBarButtonItem::SystemItem::fixedSpace)) {
            x += item->width;
            continue;
        }
        if (auto& view = m_itemViews[i]) {
            CGRect frame = view->frame();
            // Centred in the constant height, not in the bounds: a view 30 high sits at y 7 even
            // in a taller bar.
            view->setFrame({ x, (height - frame.height()) / 2, frame.width(), frame.height() });
            x += frame.width() + itemSpacing;
        }
    }
}

} // namespace UIKit
