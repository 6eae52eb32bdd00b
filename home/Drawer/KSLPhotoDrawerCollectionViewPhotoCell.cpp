/*
 * Stacks picture, progress bar and spinner in one container and shows the selection in two
 * independent ways. The container's alpha dims the cell through `applySelectionAppearance`, while
 * the shadow sits on the cell's own layer and is set by `setSelected`. Neither method calls the
 * other, so code that changes the selection has to ask for the dimming itself.
 */
#include "home/Drawer/KSLPhotoDrawerCollectionViewPhotoCell.h"

#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/UIBezierPath.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell> KSLPhotoDrawerCollectionViewPhotoCell::create(
    const CGRect& frame)
{
    return std::shared_ptr<KSLPhotoDrawerCollectionViewPhotoCell>(new KSLPhotoDrawerCollectionViewPhotoCell(frame));
}

KSLPhotoDrawerCollectionViewPhotoCell::KSLPhotoDrawerCollectionViewPhotoCell(const CGRect& frame)
    : UICollectionViewCell(frame)
    , loadingIndicatorView(UIActivityIndicatorView::create(UIActivityIndicatorView::Style::large))
    , progressView(UIProgressView::create())
    , containerView(UIView::create())
    , photoView(UIImageView::create())
{
    loadingIndicatorView->setColor(UIColor::white());
    progressView->progressImage = UIImage::named("split-button-background");
    // The bar starts out invisible, and nothing in this class shows it.
    progressView->setAlpha(0);
    containerView->setBackgroundColor(UIColor::white());
    containerView->layer()->setCornerRadius(14);
    photoView->contentMode = UIViewContentMode::scaleAspectFill;
    photoView->setClipsToBounds(true);
    photoView->layer()->setCornerRadius(4);
    photoView->setBackgroundColor(UIColor::black());

    setBackgroundColor(UIColor::clear());
    contentView()->addSubview(containerView);
    containerView->layoutRules().make([](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    // The order of adding matters: the bar and the spinner have to lie above the picture, which
    // fills the container.
    containerView->addSubview(photoView);
    containerView->addSubview(progressView);
    containerView->addSubview(loadingIndicatorView);
    photoView->layoutRules().make([](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    progressView->layoutRules().make([](LayoutRuleMaker& rule) {
        rule.leading().trailing().bottom().equalToSuperview();
        rule.height().equalTo(4);
    });
    loadingIndicatorView->layoutRules().make([](LayoutRuleMaker& rule) {
        rule.size().equalTo(CGSize { 44, 44 });
        rule.center().equalToSuperview();
    });
}

void KSLPhotoDrawerCollectionViewPhotoCell::applySelectionAppearance()
{
    // With no photo chosen every cell shows at 1; once one is chosen, only the selected cell does.
    // `hasSelectedPhoto` must therefore be up to date before this is called.
    containerView->setAlpha(hasSelectedPhoto && !isSelected() ? 0.2 : 1.0);
}

void KSLPhotoDrawerCollectionViewPhotoCell::setSelected(bool selected)
{
    UICollectionViewCell::setSelected(selected);
    layer()->setShadowColor(CoreGraphics::CGColor::black());
    layer()->setShadowOffset({ 0, 2 });
    layer()->setShadowRadius(5);
    // A layer that masks to its bounds would cut off the shadow, which is drawn outside them.
    layer()->setMasksToBounds(false);
    // The path is taken from the bounds at the time of this call.
    layer()->setShadowPath(UIBezierPath::roundedRect(bounds(), 4).cgPath());
    layer()->setShadowOpacity(selected ? 0.3 : 0);
}

} // namespace Kasels
