/*
 * Lays out a section title over an optional background and measures the height the title needs.
 * The label is made on first request and styled from the stored grouped flag, so style and label
 * may come in either order. Layout and measuring use the same margins, so a view given its
 * measured height holds the whole text.
 */
#include "platform/uikit/Lists/UITableViewHeaderFooterView.h"

#include "platform/uikit/UIFont.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

constexpr CGFloat horizontalMargin = 16;

struct Margins {
    CGFloat top;
    CGFloat bottom;
};

// Text gets 8 points of vertical margin in plain style and 22 in grouped style.
Margins margins(bool grouped)
{
    return grouped ? Margins { 16, 6 } : Margins { 4, 4 };
}

} // namespace

std::shared_ptr<UITableViewHeaderFooterView> UITableViewHeaderFooterView::create(
    const std::string& reuseIdentifier)
{
    return std::shared_ptr<UITableViewHeaderFooterView>(new UITableViewHeaderFooterView(reuseIdentifier));
}

UITableViewHeaderFooterView::UITableViewHeaderFooterView(std::string reuseIdentifier)
    : UIView({ 0, 0, 320, 28 })
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
    m_contentView = UIView::create(bounds());
    m_contentView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    addSubview(m_contentView);
}

std::shared_ptr<UILabel> UITableViewHeaderFooterView::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = UILabel::create();
        // Zero means no line limit, so long titles wrap.
        m_textLabel->setNumberOfLines(0);
        // The style may have been set before the label existed, when only the flag was stored. The
        // call must follow the assignment of m_textLabel, as it returns early without a label.
        setGroupedStyle(m_grouped);
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

void UITableViewHeaderFooterView::setGroupedStyle(bool grouped)
{
    m_grouped = grouped;
    if (!m_textLabel)
        return;
    m_textLabel->setFont(grouped ? UIFont::systemFont(13) : UIFont::systemFont(17, UIFont::Weight::semibold));
    m_textLabel->setTextColor(grouped ? UIColor::secondaryLabel() : UIColor::label());
    setNeedsLayout();
}

void UITableViewHeaderFooterView::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView) {
        m_backgroundView->setFrame(bounds());
        // Index 0 puts the background behind the content view.
        insertSubview(m_backgroundView, 0);
    }
}

void UITableViewHeaderFooterView::layoutSubviews()
{
    UIView::layoutSubviews();
    CGRect rect = bounds();
    m_contentView->setFrame(rect);
    if (m_backgroundView)
        m_backgroundView->setFrame(rect);
    if (m_textLabel) {
        Margins margin = margins(m_grouped);
        CGFloat width = std::max(0.0, rect.width() - horizontalMargin * 2);
        CGFloat height = m_textLabel->sizeThatFits({ width, 0 }).height;
        // The text rests on the bottom margin but never rises above the top one. Grouped, a
        // 16-point label in a 50-point view starts at 50 - 6 - 16 = 28; in a view too short for
        // it, the label runs past the bottom.
        m_textLabel->setFrame({ horizontalMargin,
            std::max(margin.top, rect.height() - margin.bottom - height), width, height });
    }
}

CGSize UITableViewHeaderFooterView::sizeThatFits(CGSize size) const
{
    if (!m_textLabel)
        return { size.width, bounds().height() };
    Margins margin = margins(m_grouped);
    CGFloat width = std::max(0.0, size.width - horizontalMargin * 2);
    // An empty title leaves just the margins, 8 or 22 points. Otherwise the sum is rounded up, so
    // 20.3 points of plain text give 29.
    CGFloat height = m_textLabel->text().empty() ? 0 : m_textLabel->sizeThatFits({ width, 0 }).height;
    return { size.width, std::ceil(height + margin.top + margin.bottom) };
}

} // namespace UIKit
