/*
 * Lays out an album's card, with a square cover on the left and the title beside it, and shows or
 * hides its border as the selection changes. The constructor prepares the border's colour, so
 * `setSelected` has only its width to change. Title and cover image are filled in by the drawer.
 */
#include "home/Drawer/KSLPhotoDrawerCollectionViewAlbumCell.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLPhotoDrawerCollectionViewAlbumCell> KSLPhotoDrawerCollectionViewAlbumCell::create(
    const CGRect& frame)
{
    return std::shared_ptr<KSLPhotoDrawerCollectionViewAlbumCell>(new KSLPhotoDrawerCollectionViewAlbumCell(frame));
}

KSLPhotoDrawerCollectionViewAlbumCell::KSLPhotoDrawerCollectionViewAlbumCell(const CGRect& frame)
    : UICollectionViewCell(frame)
    , containerView(UIView::create())
    , photoView(UIImageView::create())
    , titleLabel(UILabel::create())
{
    containerView->setBackgroundColor(UIColor::white());
    containerView->layer()->setCornerRadius(14);
    containerView->layer()->setBorderColor({ 0.4, 0.043, 0.851, 1 });
    // Width 0 keeps the coloured border invisible until the album is selected.
    containerView->layer()->setBorderWidth(0);
    photoView->contentMode = UIViewContentMode::scaleAspectFill;
    // Aspect fill lets a picture that is not square spill over the 48 by 48 frame; clipping cuts
    // that off and also rounds the corners.
    photoView->setClipsToBounds(true);
    photoView->layer()->setCornerRadius(4);
    // An album without a photo keeps the cover's square, so its card reads like the others.
    photoView->setBackgroundColor(Palette::mistWhiteColor());
    titleLabel->setTextColor(UIColor::black());
    titleLabel->setFont(UIFont::systemFont(13, UIFont::Weight::medium));

    setBackgroundColor(UIColor::clear());
    contentView()->addSubview(containerView);
    containerView->layoutRules().make([](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    containerView->addSubview(photoView);
    containerView->addSubview(titleLabel);
    photoView->layoutRules().make([](LayoutRuleMaker& rule) {
        rule.size().equalTo(CGSize { 48, 48 });
        rule.left().equalToSuperview().offset(14);
        rule.centerY().equalToSuperview();
    });
    // The title begins at 14 + 48 + 8 = 70 from the card's left edge and ends 8 before its right
    // edge, so a long title cannot run out of the card.
    titleLabel->layoutRules().make([this](LayoutRuleMaker& rule) {
        rule.left().equalTo(photoView->layoutRules().right()).offset(8);
        rule.right().equalToSuperview().offset(-8);
        rule.centerY().equalToSuperview();
    });
}

void KSLPhotoDrawerCollectionViewAlbumCell::setSelected(bool selected)
{
    UICollectionViewCell::setSelected(selected);
    containerView->layer()->setBorderWidth(selected ? 1 : 0);
}

} // namespace Kasels
