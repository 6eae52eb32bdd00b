#pragma once

// The rate-app modal: a card that rises from the bottom over a dimmed screen and asks whether the
// user enjoys the application. Its first button leads to a rating (the store's write-review page, or
// the system's review request), its second to the feedback path; the dismiss button and a tap on the
// dimmed background close it. Each outcome is logged.
#include "core/Controls/KSLGradientView.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/uikit/AutoLayout/Constraint.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <optional>

namespace Kasels {

class KSLRateAppViewController : public UIKit::UIViewController,
                                 public Services::MFMailComposeViewControllerDelegate {
public:
    static std::shared_ptr<KSLRateAppViewController> create(bool deeplinkToAppStoreForReview, bool inSettings);

    std::shared_ptr<UIKit::UIImageView> iconImageView;
    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UILabel> subtitleLabel;
    std::shared_ptr<UIKit::UIButton> showAppStoreRatingModalButton;
    std::shared_ptr<KSLGradientView> showAppStoreRatingGradientView;
    std::shared_ptr<UIKit::UIButton> showAppFeedbackModalButton;
    std::optional<bool> showingFeedbackController { false };
    std::shared_ptr<UIKit::UIView> labelButtonPadding;
    std::shared_ptr<UIKit::Constraint> containerBottomConstraint;
    const std::optional<UIKit::CGFloat> modalHeight { 330 };
    std::shared_ptr<UIKit::UIView> backgroundView;
    std::shared_ptr<UIKit::UIView> rateAppView;
    std::shared_ptr<UIKit::UIButton> dismissButton;
    std::optional<bool> deeplinkToAppStoreForReview;
    std::optional<bool> inSettings;

    void viewDidLoad() override;
    void updateViewConstraints() override;
    void viewDidAppear(bool animated) override;

    void dismissRateAppViewAction();
    void tapBackgroundView();
    void deepLinkToAppStoreForReviewAction();
    void showFeedbackModalAction();
    void mailComposeControllerDidFinish(Services::MFMailComposeViewController&, Services::MFMailComposeResult,
        std::optional<Foundation::Error>) override;

    void animateRateAppIn();
    void dismissRateApp();
    void rateApp();
    void showFeedbackModal();
    void openStoreWriteReviewPage();
    void dismissRateAppAfterFeedback();

protected:
    KSLRateAppViewController(bool deeplinkToAppStoreForReview, bool inSettings);

private:
    void logRating(bool submitted) const;
    void buildCard();
    void buildButtons();

    bool m_constraintsMade { false };
};

} // namespace Kasels
