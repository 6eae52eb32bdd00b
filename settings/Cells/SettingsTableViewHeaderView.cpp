/*
 * Builds a header with one title and places that title by frame instead of layout rules.
 * layoutSubviews() and sizeThatFits() share the three margins below, so the height asked for is
 * the height the title needs; change them together.
 */
#include "settings/Cells/SettingsTableViewHeaderView.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/Lists/UINib.h"

#include <cmath>

namespace Kasels {

using namespace UIKit;

namespace {
constexpr CGFloat titleTop = 22;
constexpr CGFloat titleBottom = 8;
constexpr CGFloat titleLeft = 20;
} // namespace

void SettingsTableViewHeaderView::registerNib()
{
    UINib::registerNib(nibName, [] {
        auto header = std::shared_ptr<SettingsTableViewHeaderView>(new SettingsTableViewHeaderView("Header"));
        header->titleLabel = UILabel::create();
        auto font = Palette::regularFontAlt13();
        header->titleLabel->setFont(font ? font : UIFont::systemFont(13));
        header->titleLabel->setTextColor(Palette::mediumGreyColor());
        header->contentView()->addSubview(header->titleLabel);
        return std::vector<std::shared_ptr<UIView>> { header };
    });
}

void SettingsTableViewHeaderView::layoutSubviews()
{
    UITableViewHeaderFooterView::layoutSubviews();
    auto size = bounds().size;
    // The clamps keep the frame from going negative. An untitled header 10 high would give 10 - 22
    // - 8 = -20, which becomes 0.
    titleLabel->setFrame({ titleLeft, titleTop, std::max<CGFloat>(size.width - 2 * titleLeft, 0),
        std::max<CGFloat>(size.height - titleTop - titleBottom, 0) });
}

CGSize SettingsTableViewHeaderView::sizeThatFits(CGSize size) const
{
    // Without a title the view shrinks to a narrow gap instead of reserving the title's margins.
    if (titleLabel->text().empty())
        return { size.width, 10 };
    auto text = titleLabel->sizeThatFits({ size.width - 2 * titleLeft, 1000 });
    // Rounding up keeps a fractional text height from being clipped: 15.5 becomes 16, the total is
    // 22 + 16 + 8 = 46, and layoutSubviews() gets the 16 back.
    return { size.width, titleTop + std::ceil(text.height) + titleBottom };
}

} // namespace Kasels
