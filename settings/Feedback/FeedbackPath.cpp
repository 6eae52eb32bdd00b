/*
 * Chooses between two ways of giving feedback and presents the chosen one over the caller's
 * controller. The mail composer comes first; the form is built only when mail cannot be sent.
 */
#include "settings/Feedback/FeedbackPath.h"

#include "platform/uikit/Controllers/UINavigationController.h"
#include "settings/Feedback/KSLFeedbackViewController.h"
#include "settings/SettingsConfiguration.h"

namespace Kasels {

void showFeedbackModal(UIKit::UIViewController& presenter,
    std::weak_ptr<Services::MFMailComposeViewControllerDelegate> mailDelegate, FeedbackPathOptions options)
{
    if (Services::MFMailComposeViewController::canSendMail()) {
        auto composer = Services::MFMailComposeViewController::create();
        // The delegate arrives as a weak pointer, so this call does not keep it alive; the caller
        // has to hold it while the composer is open.
        composer->mailComposeDelegate = std::move(mailDelegate);
        composer->setToRecipients({ SettingsConfiguration::feedbackAddress() });
        composer->setSubject("Kasels Feedback");
        presenter.present(composer, true);
        // The options apply to the form alone: on the mail path formDismissCallback is not called.
        return;
    }
    auto form = KSLFeedbackViewController::create();
    form->modalPresentationStyle = UIKit::UIModalPresentationStyle::custom;
    form->dismissViewControllerCallBack = std::move(options.formDismissCallback);
    auto navigation = UIKit::UINavigationController::create(form);
    navigation->modalPresentationStyle = options.formNavigationStyle;
    // As a sheet over the settings its bar lies over theirs: see-through, it would show their items.
    navigation->navigationBar()->setTranslucent(false);
    presenter.present(navigation, false);
}

} // namespace Kasels
