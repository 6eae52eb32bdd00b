/*
 * Builds the edit screen's picture row in code: the nib's closure makes a cell, pins a rounded
 * image view inside its content view and returns the cell as the nib's one top-level view. The
 * picture is not set here; whoever fills the row does that through `largeImageView`.
 */
#include "split/screens/EditViewController/Cells/EditImageTableViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<UINib> EditImageTableViewCell::prototype()
{
    return std::make_shared<UINib>("LargeImage", [] {
        auto cell = create();
        auto imageView = UIImageView::create();
        imageView->contentMode = UIViewContentMode::scaleAspectFit;
        imageView->layer()->setCornerRadius(4);
        // The corner radius alone would not cut the picture itself; clipping does.
        imageView->setClipsToBounds(true);
        cell->contentView()->addSubview(imageView);
        imageView->layoutRules().make([&](LayoutRuleMaker& rule) {
            // The weak height yields to the edges when the table sets the row's height: a
            // 300-point row leaves the picture 300 - 2 * 20 = 260 points.
            rule.edges().equalToSuperview().inset(
                UIEdgeInsets { verticalInset, horizontalInset, verticalInset, horizontalInset });
            // Until the picture arrives (or when it never does), a wide picture's height holds the row.
            rule.height().equalTo(200).priority(250);
        });
        cell->largeImageView = imageView;
        return std::vector<std::shared_ptr<UIView>> { cell };
    });
}

std::shared_ptr<EditImageTableViewCell> EditImageTableViewCell::create(const std::string& reuseIdentifier)
{
    // The constructor is protected, so `std::make_shared` could not call it.
    return std::shared_ptr<EditImageTableViewCell>(new EditImageTableViewCell(reuseIdentifier));
}

EditImageTableViewCell::EditImageTableViewCell(std::string reuseIdentifier)
    : UITableViewCell(CellStyle::defaultStyle, std::move(reuseIdentifier))
{ }

void EditImageTableViewCell::awakeFromNib()
{
    UITableViewCell::awakeFromNib();
    setBackgroundColor(UIColor::clear());
}

} // namespace Kasels
