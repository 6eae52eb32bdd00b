/*
 * Builds a label and a × button inside a rounded, clipped view and lays them out from the margins
 * and the label's font. Measuring and layout both use removeButtonWidth(), so a chip given its
 * measured width leaves the label exactly the room its text asked for. The button's action ends in
 * onRemove and a touch on the chip in onTap; either may be unset.
 */
#include "platform/uikit/Tags/TagChipView.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {
constexpr CGFloat cornerRadius = 4;
constexpr CGFloat textToButtonGap = 4;
} // namespace

std::shared_ptr<TagChipView> TagChipView::create(std::string text)
{
    std::shared_ptr<TagChipView> chip(new TagChipView(std::move(text)));
    chip->setup();
    return chip;
}

TagChipView::TagChipView(std::string text)
    : UIView({})
    , m_text(std::move(text))
{
}

void TagChipView::setup()
{
    layer()->setCornerRadius(cornerRadius);
    setClipsToBounds(true);
    m_label = UILabel::create();
    m_label->setText(m_text);
    m_label->setLineBreakMode(NSLineBreakMode::byTruncatingTail);
    m_label->isUserInteractionEnabled = false;
    addSubview(m_label);
    m_removeButton = UIButton::create();
    m_removeButton->setTitle("\u00D7", UIControl::State::normal);
    m_removeButton->accessibilityIdentifier = "Remove " + m_text;
    m_removeButton->addAction(
        [this](UIControl&) {
            if (onRemove)
                onRemove(*this);
        },
        UIControl::Event::touchUpInside);
    addSubview(m_removeButton);
}

void TagChipView::setFont(std::shared_ptr<UIFont> font)
{
    m_label->setFont(font);
    m_removeButton->titleLabel()->setFont(std::move(font));
    setNeedsLayout();
}

void TagChipView::setColors(std::shared_ptr<UIColor> chip, std::shared_ptr<UIColor> text)
{
    setBackgroundColor(std::move(chip));
    m_label->setTextColor(text);
    m_removeButton->setTitleColor(std::move(text), UIControl::State::normal);
}

CGFloat TagChipView::removeButtonWidth() const
{
    auto font = m_label->font();
    // Rounded up to a whole number: a line height of 17 gives 13.6, so 14.
    return font ? std::ceil(font->lineHeight() * 0.8) : 12;
}

CGSize TagChipView::sizeThatFits(CGSize maximum) const
{
    CGSize text = m_label->sizeThatFits({ 0, 0 });
    CGFloat width = margins.horizontal() + std::ceil(text.width) + textToButtonGap + removeButtonWidth();
    CGFloat height = margins.vertical() + std::ceil(m_label->font() ? m_label->font()->lineHeight() : text.height);
    // A maximum of zero means no limit. When the cap applies, the label alone gives up the
    // difference and truncates its tail.
    if (maximum.width > 0)
        width = std::min(width, maximum.width);
    return { width, height };
}

void TagChipView::layoutSubviews()
{
    CGRect inner = insetRect(bounds(), margins);
    CGFloat buttonWidth = removeButtonWidth();
    // The button also covers the right margin and the full height, which widens its touch area.
    // With bounds 80 wide, side margins of 6 and a button width of 12, it spans 62 to 80 and the
    // label 6 to 58.
    m_removeButton->setFrame({ inner.origin.x + inner.size.width - buttonWidth, 0, buttonWidth + margins.right,
        bounds().size.height });
    m_label->setFrame({ inner.origin.x, inner.origin.y,
        std::max<CGFloat>(0, inner.size.width - buttonWidth - textToButtonGap), inner.size.height });
}

void TagChipView::touchesEnded(const UITouches&, const UIEvent*)
{
    if (onTap)
        onTap(*this);
}

} // namespace UIKit
