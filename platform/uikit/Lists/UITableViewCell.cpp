/*
 * Builds a table row from a content view, a separator, an optional accessory at the right and
 * backgrounds behind them. The labels and the image view are made when first asked for.
 * standardLayout works out both their frames and the height they need: layoutSubviews takes the
 * frames and sizeThatFits the height, so a measured row matches the one laid out. Selection and
 * highlighting are separate flags that meet in updateSelectionAppearance, which shows or hides the
 * selected background.
 */
#include "platform/uikit/Lists/UITableViewCell.h"

#include "platform/uikit/Lists/ListMeasuring.h"
#include "platform/uikit/Lists/UITableViewCellAccessory.h"
#include "platform/uikit/UIFont.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {

// The least height standardLayout gives, and the height a new cell starts with.
constexpr CGFloat standardHeight = 44;
constexpr CGFloat horizontalMargin = 16;
constexpr CGFloat verticalMargin = 11;
constexpr CGFloat separatorThickness = 0.5;

// Made on first use and then shared by all cells that show the default selected background.
const std::shared_ptr<UIColor>& selectionColor()
{
    static auto color = UIColor::create(0.82, 0.82, 0.84, 1);
    return color;
}

// Frames of the standard views inside a content area of `size`, and the height they need.
struct StandardLayout {
    CGRect image;
    CGRect text;
    CGRect detail;
    CGFloat height { standardHeight };
};

} // namespace

// Places the views as if the content began at y = 0, then moves them down to centre them. A
// missing label or one with empty text measures as zero and takes no room.
static StandardLayout standardLayout(
    UITableViewCell::CellStyle style, CGSize size, UILabel* text, UILabel* detail, UIImageView* image)
{
    using CellStyle = UITableViewCell::CellStyle;
    StandardLayout layout;
    CGFloat left = horizontalMargin;
    if (image && image->image()) {
        CGSize imageSize = image->sizeThatFits({});
        layout.image = { horizontalMargin, 0, imageSize.width, imageSize.height };
        // Text starts one margin after the image: an image 24 wide ends at 16 + 24 = 40, so text
        // begins at 56. Without an image it begins at 16.
        left = layout.image.maxX() + horizontalMargin;
    }
    // A content area 320 wide without an image leaves 320 - 16 - 16 = 288. The clamp keeps very
    // narrow cells from getting a negative width.
    CGFloat available = std::max(0.0, size.width - left - horizontalMargin);
    auto fit = [](UILabel* label, CGFloat width) {
        if (!label || label->text().empty())
            return CGSize {};
        CGSize fitted = label->sizeThatFits({ width, 0 });
        return CGSize { std::min(fitted.width, width), fitted.height };
    };
    CGFloat contentHeight = 0;
    switch (style) {
    case CellStyle::defaultStyle: {
        CGSize textSize = fit(text, available);
        layout.text = { left, 0, available, textSize.height };
        contentHeight = textSize.height;
        break;
    }
    case CellStyle::value1:
    case CellStyle::value2: {
        // The detail is measured first and keeps its width; the text gets the rest, less a gap of
        // 8 if there is a detail. With 288 available and a detail 60 wide, the text gets 220.
        CGSize detailSize = fit(detail, available);
        CGFloat textWidth = std::max(0.0, available - detailSize.width - (detailSize.width > 0 ? 8 : 0));
        if (style == CellStyle::value2)
            textWidth = std::min(textWidth, std::floor(available * 0.3));
        CGSize textSize = fit(text, textWidth);
        layout.text = { left, 0, textWidth, textSize.height };
        // value1 pushes the detail to the right margin, value2 puts it 8 after the text column.
        // With left 16, 288 available and a detail 60 wide, value1 starts it at 244; value2 caps
        // the text at 86, so the detail starts at 110 and is 194 wide.
        CGFloat detailX
            = style == CellStyle::value1 ? left + available - detailSize.width : layout.text.maxX() + 8;
        layout.detail = { detailX, 0, std::max(0.0, left + available - detailX), detailSize.height };
        contentHeight = std::max(textSize.height, detailSize.height);
        break;
    }
    case CellStyle::subtitle: {
        CGSize textSize = fit(text, available);
        CGSize detailSize = fit(detail, available);
        layout.text = { left, 0, available, textSize.height };
        layout.detail = { left, textSize.height, available, detailSize.height };
        contentHeight = textSize.height + detailSize.height;
        break;
    }
    }
    contentHeight = std::max(contentHeight, layout.image.height());
    // Text 21 high needs 21 + 22 = 43, so the minimum of 44 wins; a subtitle cell with lines of 21
    // and 18 needs 61.
    layout.height = std::max(standardHeight, std::ceil(contentHeight + verticalMargin * 2));
    // Centred in the height the content area has (the row's, which may be taller).
    CGFloat top = std::floor((std::max(size.height, layout.height) - contentHeight) / 2);
    layout.text.origin.y += top;
    layout.detail.origin.y += top;
    // A subtitle cell moves its two labels as one block, which keeps the detail under the text. In
    // the other styles the labels sit side by side, so each is centred by its own height: in a row
    // of 44, text 21 high goes to y = 11 and a detail 17 high to y = 13.
    if (style != CellStyle::subtitle) {
        layout.text.origin.y = std::floor((std::max(size.height, layout.height) - layout.text.height()) / 2);
        layout.detail.origin.y
            = std::floor((std::max(size.height, layout.height) - layout.detail.height()) / 2);
    }
    layout.image.origin.y = std::floor((std::max(size.height, layout.height) - layout.image.height()) / 2);
    return layout;
}

std::shared_ptr<UITableViewCell> UITableViewCell::create(CellStyle style, const std::string& reuseIdentifier)
{
    return std::shared_ptr<UITableViewCell>(new UITableViewCell(style, reuseIdentifier));
}

UITableViewCell::UITableViewCell(CellStyle style, std::string reuseIdentifier)
    : UIView({ 0, 0, 320, standardHeight })
    , m_style(style)
    , m_reuseIdentifier(std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::systemBackground());
    m_contentView = UIView::create(bounds());
    m_contentView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    addSubview(m_contentView);
    m_separator = UIView::create();
    m_separator->setBackgroundColor(UIColor::separator());
    // The line takes no touches, so they reach the cell beneath it.
    m_separator->isUserInteractionEnabled = false;
    addSubview(m_separator);
}

// Asking for the label creates it, and from then on sizeThatFits uses the standard layout in place
// of the cell's present height.
std::shared_ptr<UILabel> UITableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = UILabel::create();
        m_textLabel->setFont(UIFont::systemFont(17));
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

// Null for the default style, which has no detail, so callers must check. The font, colour and
// alignment are set only on creation, so later changes by the caller last.
std::shared_ptr<UILabel> UITableViewCell::detailTextLabel()
{
    if (m_style == CellStyle::defaultStyle)
        return nullptr;
    if (!m_detailTextLabel) {
        m_detailTextLabel = UILabel::create();
        bool subtitle = m_style == CellStyle::subtitle;
        m_detailTextLabel->setFont(UIFont::systemFont(subtitle ? 15 : 17));
        m_detailTextLabel->setTextColor(UIColor::secondaryLabel());
        if (m_style == CellStyle::value1)
            m_detailTextLabel->setTextAlignment(NSTextAlignment::right);
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = UIImageView::create();
        m_contentView->addSubview(m_imageView);
        setNeedsLayout();
    }
    return m_imageView;
}

void UITableViewCell::setAccessoryType(AccessoryType type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    if (m_standardAccessory) {
        m_standardAccessory->removeFromSuperview();
        m_standardAccessory = nullptr;
    }
    // While a custom accessory view is set, the type is only remembered; setAccessoryView builds
    // the standard mark once that view is taken away.
    if (type != AccessoryType::none && !m_accessoryView) {
        m_standardAccessory = UITableViewCellAccessory::create(type);
        addSubview(m_standardAccessory);
    }
    setNeedsLayout();
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view)
{
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView = std::move(view);
    if (m_accessoryView) {
        // The standard mark is hidden, not removed, so clearing the custom view can bring it back.
        if (m_standardAccessory)
            m_standardAccessory->setHidden(true);
        addSubview(m_accessoryView);
    } else if (m_standardAccessory) {
        m_standardAccessory->setHidden(false);
    } else if (m_accessoryType != AccessoryType::none) {
        // Reached when the type was changed while a custom view was in place, which left no
        // standard mark to show again.
        m_standardAccessory = UITableViewCellAccessory::create(m_accessoryType);
        addSubview(m_standardAccessory);
    }
    setNeedsLayout();
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    // Index 0 keeps it behind everything else and pushes an existing selected background up to
    // index 1.
    if (m_backgroundView)
        insertSubview(m_backgroundView, 0);
    setNeedsLayout();
}

std::shared_ptr<UIView> UITableViewCell::selectedBackgroundView()
{
    // With selection style none no default is made, so the result is null unless a view already
    // exists.
    if (!m_selectedBackgroundView && selectionStyle != SelectionStyle::none) {
        m_selectedBackgroundView = UIView::create();
        m_selectedBackgroundView->setBackgroundColor(selectionColor());
        m_selectedBackgroundView->setHidden(true);
        // Above the background view if there is one, and below the content.
        insertSubview(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
        setNeedsLayout();
    }
    return m_selectedBackgroundView;
}

void UITableViewCell::setSelectedBackgroundView(std::shared_ptr<UIView> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    if (m_selectedBackgroundView) {
        // Hidden first, then shown by updateSelectionAppearance if the cell is selected or
        // highlighted right now. Setting null on such a cell brings back the default background,
        // unless the selection style is none.
        m_selectedBackgroundView->setHidden(true);
        insertSubview(m_selectedBackgroundView, m_backgroundView ? 1 : 0);
    }
    updateSelectionAppearance();
    setNeedsLayout();
}

void UITableViewCell::setSeparatorInset(const UIEdgeInsets& insets)
{
    m_separatorInset = insets;
    setNeedsLayout();
}

void UITableViewCell::setSeparatorHidden(bool hidden)
{
    m_separatorHidden = hidden;
    m_separator->setHidden(hidden);
}

void UITableViewCell::setSeparatorColor(std::shared_ptr<UIColor> color)
{
    // A null colour brings back the system's separator colour.
    m_separator->setBackgroundColor(color ? std::move(color) : UIColor::separator());
}

void UITableViewCell::setSelected(bool selected, bool)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateSelectionAppearance();
}

void UITableViewCell::setHighlighted(bool highlighted, bool)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateSelectionAppearance();
}

void UITableViewCell::updateSelectionAppearance()
{
    bool show = (m_selected || m_highlighted) && selectionStyle != SelectionStyle::none;
    // Called for its side effect: it makes the default background the first time one has to show.
    if (show)
        selectedBackgroundView();
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!show);
    if (m_textLabel)
        m_textLabel->setNeedsDisplay();
}

// Resets only selection and highlighting. Text, images and the accessory stay from the previous
// row, so whoever fills the cell must set or clear them each time.
void UITableViewCell::prepareForReuse()
{
    setHighlighted(false, false);
    setSelected(false, false);
}

// Taken off the content's width both when laying out and when measuring, so the two agree. A
// custom view counts with its present frame plus a margin on either side: 20 wide takes 52.
CGFloat UITableViewCell::accessoryWidth() const
{
    if (m_accessoryView)
        return m_accessoryView->frame().width() + horizontalMargin * 2;
    return UITableViewCellAccessory::areaWidth(m_accessoryType);
}

void UITableViewCell::layoutSubviews()
{
    UIView::layoutSubviews();
    CGRect rect = bounds();
    CGFloat accessory = accessoryWidth();
    m_contentView->setFrame({ 0, 0, std::max(0.0, rect.width() - accessory), rect.height() });
    UIView* mark = m_accessoryView ? m_accessoryView.get() : m_standardAccessory.get();
    if (mark) {
        CGSize size = mark->frame().size;
        // The mark keeps its own size and ends one margin from the right edge. In a cell 320 wide,
        // a custom view 20 wide sits at x = 284, 16 after the content view's end at 268.
        mark->setFrame({ rect.width() - horizontalMargin - size.width,
            std::floor((rect.height() - size.height) / 2), size.width, size.height });
    }
    if (m_backgroundView)
        m_backgroundView->setFrame(rect);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(rect);
    m_separator->setFrame({ m_separatorInset.left, rect.height() - separatorThickness,
        std::max(0.0, rect.width() - m_separatorInset.left - m_separatorInset.right), separatorThickness });
    // Subviews added after the separator, such as an accessory, would otherwise lie over the line.
    bringSubviewToFront(m_separator.get());
    // Has to come after the content view has its new frame, since its bounds set the space for the
    // labels and image.
    layoutStandardViews(m_contentView->bounds());
}

void UITableViewCell::layoutStandardViews(const CGRect& content)
{
    if (!m_textLabel && !m_detailTextLabel && !m_imageView)
        return;
    StandardLayout layout = standardLayout(
        m_style, content.size, m_textLabel.get(), m_detailTextLabel.get(), m_imageView.get());
    if (m_textLabel)
        m_textLabel->setFrame(layout.text);
    if (m_detailTextLabel)
        m_detailTextLabel->setFrame(layout.detail);
    if (m_imageView)
        m_imageView->setFrame(layout.image);
}

// Constraints in the content view take precedence, measured at the width left beside the
// accessory. Otherwise sizeThatFits decides, with a negative answer raised to 0.
CGFloat UITableViewCell::fittingHeight(CGFloat width)
{
    if (ListMeasuring::usesConstraints(*m_contentView)) {
        CGFloat contentWidth = std::max(0.0, width - accessoryWidth());
        return ListMeasuring::fittingHeight(*m_contentView, contentWidth);
    }
    return std::max(0.0, sizeThatFits({ width, 0 }).height);
}

CGSize UITableViewCell::sizeThatFits(CGSize size) const
{
    // A custom cell that neither sizes itself nor has constraints keeps the height it has.
    if (!m_textLabel && !m_detailTextLabel && !m_imageView)
        return { size.width, bounds().height() };
    // The height passed is 0 because only layout.height is used, and that depends on the width and
    // the content alone.
    CGSize content { std::max(0.0, size.width - accessoryWidth()), 0 };
    StandardLayout layout
        = standardLayout(m_style, content, m_textLabel.get(), m_detailTextLabel.get(), m_imageView.get());
    return { size.width, layout.height };
}

} // namespace UIKit
