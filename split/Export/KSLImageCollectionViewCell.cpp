/*
 * Builds a cell whose single picture view fills it, with black showing wherever the fitted picture
 * does not reach. create obtains that view through imageView(), so the accessor's first call
 * happens there.
 */
#include "split/Export/KSLImageCollectionViewCell.h"

#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLImageCollectionViewCell> KSLImageCollectionViewCell::create(const CGRect& frame)
{
    std::shared_ptr<KSLImageCollectionViewCell> cell(new KSLImageCollectionViewCell(frame));
    cell->setBackgroundColor(UIColor::black());
    cell->contentView()->addSubview(cell->imageView());
    cell->imageView()->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    return cell;
}

KSLImageCollectionViewCell::KSLImageCollectionViewCell(const CGRect& frame)
    : UICollectionViewCell(frame)
{ }

const std::shared_ptr<UIImageView>& KSLImageCollectionViewCell::imageView()
{
    // Without this check a later call would replace the view that create has already put in the
    // content view.
    if (!m_imageView) {
        m_imageView = UIImageView::create();
        m_imageView->contentMode = UIViewContentMode::scaleAspectFit;
        m_imageView->setClipsToBounds(true);
    }
    return m_imageView;
}

} // namespace Kasels
