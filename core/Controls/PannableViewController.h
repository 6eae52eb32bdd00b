#pragma once

// A presented screen the user can drag down to close: its view follows a vertical pan, and on
// release either slides away (a fast enough downward flick) and the screen dismisses itself, or
// returns to where it was. A screen that wants this derives from it.
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"

#include <optional>

namespace Kasels {

class PannableViewController : public UIKit::UIViewController {
public:
    static std::shared_ptr<PannableViewController> create();

    // The downward release speed, in points per second, from which the screen closes.
    static constexpr double dismissVelocity = 1500;
    static constexpr double animationDuration = 0.2;

    // Made when the view has loaded; empty before.
    std::shared_ptr<UIKit::UIPanGestureRecognizer> panGestureRecognizer;
    // The view's centre when the current pan began.
    std::optional<UIKit::CGPoint> originalPosition;

    void viewDidLoad() override;
    void panGestureAction(UIKit::UIPanGestureRecognizer& sender);
    virtual void handlePan(UIKit::UIPanGestureRecognizer&);

protected:
    PannableViewController() = default;

private:
    // The view's top safe-area inset where the pan began. Read during the drag it would follow the
    // view's own position (a view moved off the status bar has none, one moved above the screen a
    // larger one) and the view would run away from the finger.
    UIKit::CGFloat m_topInset { 0 };
};

} // namespace Kasels
