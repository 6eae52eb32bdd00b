#include "platform/uikit/Controllers/UIViewTransition.h"

#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/UIView.h"

namespace UIKit {

void runViewTransition(
    bool animated, double duration, const std::function<void()>& animations, std::function<void()> completion)
{
    if (!animated || duration <= 0) {
        if (animations)
            UIView::performWithoutAnimation(animations);
        if (completion)
            completion();
        return;
    }
    auto application = UIApplication::shared();
    application->beginIgnoringInteractionEvents();
    // The completion runs whether or not the animation ran to its end: the transition is over either way.
    UIView::animate(
        duration, animations ? animations : [] {},
        [application, completion = std::move(completion)](bool) {
            application->endIgnoringInteractionEvents();
            if (completion)
                completion();
        });
}

} // namespace UIKit
