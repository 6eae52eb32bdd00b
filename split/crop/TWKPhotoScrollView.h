#pragma once

// The zooming scroll view of the crop-and-rotate view. It is turned by its own transform about its
// centre, bounces in both directions and draws its content outside its bounds, since the photo
// must show around the crop rectangle. It tells its update delegate when a burst of content-offset
// changes starts, and when a turn of the main run loop has passed without another one.
#include "platform/uikit/Lists/UIScrollView.h"

#include <memory>

namespace Kasels {

class TWKPhotoContentView;
class TWKPhotoScrollView;

class TWKPhotoScrollViewDelegate {
public:
    virtual ~TWKPhotoScrollViewDelegate() = default;
    virtual void contentOffsetUpdateStarted(TWKPhotoScrollView&) = 0;
    virtual void contentOffsetUpdateStopped(TWKPhotoScrollView&) = 0;
};

class TWKPhotoScrollView : public UIKit::UIScrollView {
public:
    static std::shared_ptr<TWKPhotoScrollView> create(const UIKit::CGRect& frame);

    // The view the scroll view zooms.
    std::shared_ptr<TWKPhotoContentView> photoContentView;
    std::weak_ptr<TWKPhotoScrollViewDelegate> updateDelegate;
    // From the first offset change of a burst until the stop is reported.
    bool isUpdatingContentOffset { false };

    void setContentOffset(UIKit::CGPoint) override;
    using UIScrollView::setContentOffset;
    // The end of a burst: runs a turn of the run loop after the last offset change.
    void stopUpdateContentOffset();

protected:
    explicit TWKPhotoScrollView(const UIKit::CGRect& frame);

private:
    void setupScrollView();
};

} // namespace Kasels
