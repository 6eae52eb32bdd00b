/*
 * Holds the photo in an image view that is created on demand and given the view's bounds again at
 * every layout pass, so it follows a resize.
 */
#include "split/crop/TWKPhotoContentView.h"

#include "split/crop/PhotoPreviewImageView.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<TWKPhotoContentView> TWKPhotoContentView::create(const CGRect& frame)
{
    return std::shared_ptr<TWKPhotoContentView>(new TWKPhotoContentView(frame));
}

const std::shared_ptr<UIImageView>& TWKPhotoContentView::imageView()
{
    if (!m_imageView) {
        // The preview type matters to `TWKPhotoTweakView::create`, which casts to it to hand over
        // the crop rectangle as the sharp area.
        m_imageView = PhotoPreviewImageView::create(bounds());
        addSubview(m_imageView);
    }
    return m_imageView;
}

void TWKPhotoContentView::setImage(std::shared_ptr<UIImage> image)
{
    m_image = std::move(image);
    imageView()->setFrame(bounds());
    imageView()->setImage(m_image);
    imageView()->isUserInteractionEnabled = true;
}

void TWKPhotoContentView::layoutSubviews()
{
    UIView::layoutSubviews();
    imageView()->setFrame(bounds());
}

} // namespace Kasels
