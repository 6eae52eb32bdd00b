#pragma once

// The one feedback path of the settings screen and the rate-app modal: the mail composer, addressed to
// the feedback address with the subject "Kasels Feedback", when mail can be sent; else the feedback
// form, wrapped in a new navigation controller and presented without animation.
#include "platform/services/MFMailComposeViewController.h"
#include "platform/uikit/Controllers/UIViewController.h"

#include <functional>

namespace Kasels {

struct FeedbackPathOptions {
    // The presentation style of the form's navigation controller.
    UIKit::UIModalPresentationStyle formNavigationStyle { UIKit::UIModalPresentationStyle::automatic };
    // Given to the form as its `dismissViewControllerCallBack`.
    std::function<void()> formDismissCallback;
};

void showFeedbackModal(UIKit::UIViewController& presenter,
    std::weak_ptr<Services::MFMailComposeViewControllerDelegate> mailDelegate, FeedbackPathOptions);

} // namespace Kasels
