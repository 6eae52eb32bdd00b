/*
 * Turns a stream of offset changes into one start and one stop for the update delegate. Each
 * change reaches the base class first, then opens a burst if none is open and puts the pending
 * stop off again; the stop closes the burst. Three changes within one turn thus give one start and
 * one stop.
 */
#include "split/crop/TWKPhotoScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "split/crop/TWKPhotoContentView.h"

namespace Kasels {

using namespace UIKit;

namespace {
constexpr const char* stopSelector = "stopUpdateContentOffset";
}

std::shared_ptr<TWKPhotoScrollView> TWKPhotoScrollView::create(const CGRect& frame)
{
    auto scrollView = std::shared_ptr<TWKPhotoScrollView>(new TWKPhotoScrollView(frame));
    scrollView->setupScrollView();
    return scrollView;
}

TWKPhotoScrollView::TWKPhotoScrollView(const CGRect& frame)
    : UIScrollView(frame)
{ }

void TWKPhotoScrollView::setupScrollView()
{
    bounces = true;
    layer()->setAnchorPoint({ 0.5, 0.5 });
    alwaysBounceVertical = true;
    alwaysBounceHorizontal = true;
    minimumZoomScale = 1;
    maximumZoomScale = 10;
    showsVerticalScrollIndicator = false;
    showsHorizontalScrollIndicator = false;
    setClipsToBounds(false);
    setContentSize(bounds().size);
}

void TWKPhotoScrollView::setContentOffset(CGPoint offset)
{
    UIScrollView::setContentOffset(offset);
    if (!isUpdatingContentOffset) {
        // The flag goes up before the delegate is told, so an offset it sets in reply counts as
        // part of this burst instead of starting another.
        isUpdatingContentOffset = true;
        if (auto delegate = updateDelegate.lock())
            delegate->contentOffsetUpdateStarted(*this);
    }
    // The stop waits for a turn of the run loop without a further change.
    auto& runLoop = Foundation::RunLoop::main();
    runLoop.cancelPreviousPerformRequests(this, stopSelector);
    std::weak_ptr<TWKPhotoScrollView> weak = std::static_pointer_cast<TWKPhotoScrollView>(sharedView());
    runLoop.perform(
        this, stopSelector,
        [weak] {
            if (auto scrollView = weak.lock())
                scrollView->stopUpdateContentOffset();
        },
        0);
}

void TWKPhotoScrollView::stopUpdateContentOffset()
{
    if (!isUpdatingContentOffset)
        return;
    // Cleared before the delegate hears of it, so an offset it changes in reply opens a new burst
    // with its own stop.
    isUpdatingContentOffset = false;
    if (auto delegate = updateDelegate.lock())
        delegate->contentOffsetUpdateStopped(*this);
}

} // namespace Kasels
