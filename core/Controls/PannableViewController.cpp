/*
 * Moves the view with the finger and decides at release whether to close the screen. viewDidLoad
 * attaches the recognizer, whose events go through panGestureAction to handlePan. The began step
 * stores the centre and top inset that the later steps rely on.
 */
#include "core/Controls/PannableViewController.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/NumberText.h"

namespace Kasels {

std::shared_ptr<PannableViewController> PannableViewController::create()
{
    return std::shared_ptr<PannableViewController>(new PannableViewController());
}

void PannableViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    panGestureRecognizer = UIKit::UIPanGestureRecognizer::create();
    panGestureRecognizer->addTarget(std::static_pointer_cast<PannableViewController>(sharedController()),
        &PannableViewController::panGestureAction);
    view()->addGestureRecognizer(panGestureRecognizer);
}

void PannableViewController::panGestureAction(UIKit::UIPanGestureRecognizer& sender)
{
    // handlePan is virtual, so a subclass can replace the behaviour without attaching another
    // target.
    handlePan(sender);
}

void PannableViewController::handlePan(UIKit::UIPanGestureRecognizer& recognizer)
{
    auto view = this->view();
    using State = UIKit::UIGestureRecognizer::State;
    switch (recognizer.state()) {
    case State::began:
        originalPosition = view->center();
        m_topInset = view->safeAreaInsets().top;
        Foundation::print(Foundation::shortestText(view->frame().origin.y));
        break;
    case State::changed: {
        UIKit::CGPoint translation = recognizer.translation(view.get());
        UIKit::CGRect frame = view->frame();
        // The translation is the whole distance since the pan began, so the origin is set and not
        // added up: an inset of 20 and a drag of 120 put the top at 100. The fixed x ignores
        // sideways movement.
        view->setFrame({ 0, translation.y - m_topInset, frame.width(), frame.height() });
        break;
    }
    case State::ended: {
        UIKit::CGPoint velocity = recognizer.velocity(view.get());
        if (velocity.y >= dismissVelocity) {
            // Weak, so the animation's completion does not keep the screen alive. The dismissal
            // itself is not animated, as the view has already slid down by its own height.
            std::weak_ptr<UIKit::UIViewController> weak = sharedController();
            UIKit::UIView::animate(
                animationDuration,
                [view] {
                    UIKit::CGRect frame = view->frame();
                    view->setFrame({ frame.minX(), frame.height(), frame.width(), frame.height() });
                },
                [weak](bool finished) {
                    auto controller = weak.lock();
                    if (controller && finished)
                        controller->dismiss(false);
                });
        } else if (originalPosition) {
            UIKit::CGPoint original = *originalPosition;
            UIKit::UIView::animate(animationDuration, [view, original] { view->setCenter(original); });
        }
        break;
    }
    default:
        break;
    }
}

} // namespace Kasels
