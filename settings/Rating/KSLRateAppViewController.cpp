/*
 * Takes a modal card through building, entry, choice and exit. viewDidLoad builds the views,
 * updateViewConstraints places the card below the screen's lower edge, and viewDidAppear starts
 * the entry animation. Entry and exit both move the card through containerBottomConstraint, so
 * they depend on the constraints having been made. Closing by button, background tap, system
 * review or finished feedback ends in dismissRateApp, while opening the store's page leaves the
 * modal up. Animation and feedback callbacks hold the controller weakly and do nothing once it is
 * gone.
 */
#include "settings/Rating/KSLRateAppViewController.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/services/SKStoreReviewController.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIDevice.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Gestures/UITapGestureRecognizer.h"
#include "settings/Feedback/FeedbackPath.h"
#include "settings/SettingsConfiguration.h"

namespace Kasels {

using namespace UIKit;

// The constructor is protected, which rules out std::make_shared here.
std::shared_ptr<KSLRateAppViewController> KSLRateAppViewController::create(
    bool deeplinkToAppStoreForReview, bool inSettings)
{
    return std::shared_ptr<KSLRateAppViewController>(
        new KSLRateAppViewController(deeplinkToAppStoreForReview, inSettings));
}

// Sets only what needs no shared pointer to this object. Targets are added from viewDidLoad on,
// when an owner exists.
KSLRateAppViewController::KSLRateAppViewController(bool deeplinkToAppStoreForReview, bool inSettings)
    : labelButtonPadding(UIView::create())
    , backgroundView(UIView::create())
    , rateAppView(UIView::create())
    , dismissButton(UIButton::create(UIButton::ButtonType::custom))
    , deeplinkToAppStoreForReview(deeplinkToAppStoreForReview)
    , inSettings(inSettings)
{
    backgroundView->setBackgroundColor(UIColor::black());
    // Starts fully clear, so that the entry animation can fade it in.
    backgroundView->setAlpha(0);
    rateAppView->setBackgroundColor(UIColor::white());
    rateAppView->layer()->setCornerRadius(35);
    dismissButton->setImage(UIImage::named("export-cancel"), UIControl::State::normal);
    // With UIKit's custom style the presenting screen stays in place and shows through the
    // half-clear background.
    modalPresentationStyle = UIModalPresentationStyle::custom;
}

// Adds the background before the card so that the card lies on top, and asks for constraints last,
// because updateViewConstraints uses views that buildCard and buildButtons create.
void KSLRateAppViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    auto self = std::static_pointer_cast<KSLRateAppViewController>(sharedController());
    auto tap = UITapGestureRecognizer::create();
    tap->addTarget(self, &KSLRateAppViewController::tapBackgroundView);
    // The recognizer sits on the background, a sibling of the card, so a tap inside the card does
    // not close the modal.
    backgroundView->addGestureRecognizer(tap);
    view()->addSubview(backgroundView);
    backgroundView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    buildCard();
    buildButtons();
    view()->setNeedsUpdateConstraints();
}

void KSLRateAppViewController::buildCard()
{
    view()->addSubview(rateAppView);
    iconImageView = UIImageView::create(CGRect {});
    iconImageView->setImage(UIImage::named("rating-logo"));
    titleLabel = UILabel::create();
    titleLabel->setAlpha(0.8);
    titleLabel->setText(LocalizedText::enjoying_kasels());
    // Null when the font is not available under this name; the system's bold font of the same size
    // then takes its place.
    auto bold = UIFont::create("Averta-Bold", 30);
    titleLabel->setFont(bold ? bold : UIFont::boldSystemFont(30));
    titleLabel->setTextColor(Palette::purpleColor());
    subtitleLabel = UILabel::create();
    subtitleLabel->setText(LocalizedText::tell_us_about_your_experience_using_the_app());
    subtitleLabel->setFont(UIFont::systemFont(15));
    // A long translation may wrap and then shrink to half size, 7.5 points, because
    // updateViewConstraints holds this label to a height of 40.
    subtitleLabel->setMinimumScaleFactor(0.5);
    subtitleLabel->setNumberOfLines(0);
    subtitleLabel->setAdjustsFontSizeToFitWidth(true);
    subtitleLabel->setLineBreakMode(NSLineBreakMode::byWordWrapping);
    subtitleLabel->setTextAlignment(NSTextAlignment::center);
    for (auto& subview : std::vector<std::shared_ptr<UIView>> { iconImageView, titleLabel, subtitleLabel, labelButtonPadding })
        rateAppView->addSubview(subview);
}

void KSLRateAppViewController::buildButtons()
{
    auto self = std::static_pointer_cast<KSLRateAppViewController>(sharedController());
    showAppStoreRatingGradientView = KSLGradientView::create(CGRect {}, 8);
    showAppStoreRatingGradientView->setAlpha(0.8);
    // Added before the rating button, so it lies beneath it: the button has no background colour
    // of its own and lets the gradient show through, while taps reach the button. Both use a
    // corner radius of 8 and must keep the same one.
    rateAppView->addSubview(showAppStoreRatingGradientView);

    showAppStoreRatingModalButton = UIButton::create(UIButton::ButtonType::custom);
    showAppStoreRatingModalButton->addTarget(
        self, &KSLRateAppViewController::deepLinkToAppStoreForReviewAction, UIControl::Event::touchUpInside);
    showAppStoreRatingModalButton->setTitle(LocalizedText::im_enjoying_it(), UIControl::State::normal);
    showAppStoreRatingModalButton->setTitleColor(UIColor::white(), UIControl::State::normal);
    showAppStoreRatingModalButton->layer()->setCornerRadius(8);
    showAppStoreRatingModalButton->titleLabel()->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    showAppStoreRatingModalButton->setClipsToBounds(true);
    rateAppView->addSubview(showAppStoreRatingModalButton);

    showAppFeedbackModalButton = UIButton::create(UIButton::ButtonType::custom);
    showAppFeedbackModalButton->addTarget(
        self, &KSLRateAppViewController::showFeedbackModalAction, UIControl::Event::touchUpInside);
    showAppFeedbackModalButton->setTitle(LocalizedText::it_could_be_a_little_better(), UIControl::State::normal);
    showAppFeedbackModalButton->setTitleColor(Palette::orangeColor(), UIControl::State::normal);
    showAppFeedbackModalButton->layer()->setCornerRadius(8);
    auto title = showAppFeedbackModalButton->titleLabel();
    title->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    // Unlike the subtitle this title may not wrap; a long translation only shrinks, down to 7.5
    // points.
    title->setMinimumScaleFactor(0.5);
    title->setNumberOfLines(1);
    title->setAdjustsFontSizeToFitWidth(true);
    rateAppView->addSubview(showAppFeedbackModalButton);

    dismissButton->addTarget(self, &KSLRateAppViewController::dismissRateAppViewAction, UIControl::Event::touchUpInside);
    rateAppView->addSubview(dismissButton);
}

void KSLRateAppViewController::updateViewConstraints()
{
    // UIKit may call this method again on later passes. Without the flag each pass would add a
    // second set of constraints and replace containerBottomConstraint, which the animations
    // change.
    if (!m_constraintsMade) {
        m_constraintsMade = true;
        auto screen = view();
        // On a pad the card is 414 wide and centred. Elsewhere it keeps 10 points free on each
        // side, so a screen 390 wide gives a card of 370.
        bool pad = UIDevice::current().userInterfaceIdiom() == UIUserInterfaceIdiom::pad;
        rateAppView->layoutRules().make([&](LayoutRuleMaker& rule) {
            if (pad) {
                rule.width().equalTo(414);
                rule.centerX().equalToSuperview();
            } else {
                rule.left().equalToSuperview().offset(10);
                rule.right().equalToSuperview().offset(-10);
            }
            rule.height().equalTo(*modalHeight);
            // The card's top starts at the screen's bottom, which hides the whole card. The
            // constraint is kept because the entry and exit animations work by changing its inset.
            containerBottomConstraint = rule.top().equalTo(screen->layoutRules().bottom()).offset(0).constraint();
        });
        iconImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.size().equalTo(CGSize { 56, 56 });
            rule.centerX().equalToSuperview();
            rule.top().equalToSuperview().offset(45);
        });
        // The title is the one link in the vertical chain without a height. The others take
        // 45+56+16+3+40+10+50+8+50+11 = 289 points, so in a card of 330 the title gets 41.
        // Changing any of these values, or modalHeight, changes that remainder.
        titleLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.centerX().equalToSuperview();
            rule.top().equalTo(iconImageView->layoutRules().bottom()).offset(16);
        });
        subtitleLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.top().equalTo(titleLabel->layoutRules().bottom()).offset(3);
            rule.centerX().equalToSuperview();
            rule.left().equalToSuperview().offset(20);
            rule.right().equalToSuperview().offset(-20);
            rule.height().equalTo(40);
            rule.bottom().equalTo(labelButtonPadding->layoutRules().top());
        });
        labelButtonPadding->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.height().equalTo(10);
            rule.left().right().equalToSuperview();
        });
        // Shared by both buttons and the gradient, so their edges line up: in a card 370 wide each
        // is 370-54 = 316 wide.
        auto buttonRow = [](LayoutRuleMaker& rule) {
            rule.centerX().equalToSuperview();
            rule.left().equalToSuperview().offset(27);
            rule.right().equalToSuperview().offset(-27);
            rule.height().equalTo(50);
        };
        showAppStoreRatingModalButton->layoutRules().make([&](LayoutRuleMaker& rule) {
            buttonRow(rule);
            rule.top().equalTo(labelButtonPadding->layoutRules().bottom());
        });
        // Takes its top from the rating button and its size from the same row rules, so it covers
        // exactly the same area.
        showAppStoreRatingGradientView->layoutRules().make([&](LayoutRuleMaker& rule) {
            buttonRow(rule);
            rule.top().equalTo(showAppStoreRatingModalButton->layoutRules().top());
        });
        showAppFeedbackModalButton->layoutRules().make([&](LayoutRuleMaker& rule) {
            buttonRow(rule);
            rule.top().equalTo(showAppStoreRatingModalButton->layoutRules().bottom()).offset(8);
            rule.bottom().equalToSuperview().offset(-11);
        });
        dismissButton->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.size().equalTo(CGSize { 24, 24 });
            rule.top().equalToSuperview().offset(19);
            rule.right().equalToSuperview().offset(-19);
        });
    }
    // UIKit expects the base implementation to be called as the last step of this override.
    UIViewController::updateViewConstraints();
}

void KSLRateAppViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // The view can appear again when the feedback screen over it closes. The flag set by
    // showFeedbackModal keeps the entry animation from running a second time then.
    if (!showingFeedbackController.value_or(false))
        animateRateAppIn();
}

// Works in two steps: the background dims for 0.25 seconds, and the completion of that starts the
// half-second move of the card. The completion ignores whether the first step finished, so the
// card still comes in after an interrupted fade.
void KSLRateAppViewController::animateRateAppIn()
{
    // Weak, so that a pending animation does not keep a closed modal alive.
    std::weak_ptr<KSLRateAppViewController> weak = std::static_pointer_cast<KSLRateAppViewController>(sharedController());
    UIView::animate(0.25, 0, 1.0, 0, 0, [weak] {
        if (auto modal = weak.lock())
            modal->backgroundView->setAlpha(0.5);
    },
        [weak](bool) {
            UIView::animate(0.5, 0, 1.0, 0, 0, [weak] {
                auto modal = weak.lock();
                if (!modal || !modal->containerBottomConstraint)
                    return;
                auto screen = modal->view();
                // The bottom safe area is added to the card's height: with an inset of 34 the
                // value is 330+34 = 364. It is read here, at the start of the move, and not when
                // the constraint is made.
                modal->containerBottomConstraint->updateInset(*modal->modalHeight + screen->safeAreaInsets().bottom);
                screen->updateConstraintsIfNeeded();
                // Laying out inside the animation block is what makes the move gradual; left to
                // the next layout pass, the card would jump.
                screen->layoutIfNeeded();
            });
        });
}

// The event's name tells whether the modal was opened from the settings, its one parameter whether
// the rating button was chosen.
void KSLRateAppViewController::logRating(bool submitted) const
{
    Cloud::Analytics::logEvent(
        inSettings.value_or(false) ? "settings_rate_app" : "rate_app", { { "submitted_rating", submitted } });
}

// The common way out. It logs submitted_rating as false, takes the card back below the screen and
// only then dismisses the controller.
void KSLRateAppViewController::dismissRateApp()
{
    logRating(false);
    std::weak_ptr<KSLRateAppViewController> weak = std::static_pointer_cast<KSLRateAppViewController>(sharedController());
    UIView::animate(0.5, 0, 1.0, 0, 0, [weak] {
        auto modal = weak.lock();
        if (!modal || !modal->containerBottomConstraint)
            return;
        auto screen = modal->view();
        // Zero is the value the constraint was made with, so the card returns to its hidden
        // starting place.
        modal->containerBottomConstraint->updateInset(0);
        screen->updateConstraintsIfNeeded();
        screen->layoutIfNeeded();
        modal->backgroundView->setAlpha(0.5);
    },
        [weak](bool) {
            // Not animated, since the card's own exit has just run.
            if (auto modal = weak.lock())
                modal->dismiss(false);
        });
}

void KSLRateAppViewController::dismissRateAppViewAction()
{
    dismissRateApp();
}

void KSLRateAppViewController::tapBackgroundView()
{
    dismissRateApp();
}

void KSLRateAppViewController::deepLinkToAppStoreForReviewAction()
{
    rateApp();
}

void KSLRateAppViewController::rateApp()
{
    logRating(true);
    // This branch returns without dismissing, so the modal is still there when the user comes back
    // from the store.
    if (deeplinkToAppStoreForReview.value_or(false)) {
        openStoreWriteReviewPage();
        return;
    }
    // The system decides whether a review prompt appears and reports nothing back, so the modal
    // closes without waiting for an answer.
    Services::SKStoreReviewController::requestReview();
    dismissRateApp();
}

void KSLRateAppViewController::openStoreWriteReviewPage()
{
    auto url = Foundation::URL::fromString(SettingsConfiguration::writeReviewAddress());
    if (!url) {
        // A configuration error; the modal stays as it is.
        Foundation::print("Expected a valid URL");
        return;
    }
    UIApplication::shared()->open(*url, {}, nullptr);
}

void KSLRateAppViewController::showFeedbackModalAction()
{
    showFeedbackModal();
}

void KSLRateAppViewController::showFeedbackModal()
{
    // Set before the feedback screen is presented, so that viewDidAppear already sees it when this
    // view shows again.
    showingFeedbackController = true;
    auto self = std::static_pointer_cast<KSLRateAppViewController>(sharedController());
    std::weak_ptr<KSLRateAppViewController> weak = self;
    // Feedback returns here by two routes, this callback and mailComposeControllerDidFinish; both
    // end in dismissRateAppAfterFeedback.
    Kasels::showFeedbackModal(*this, self,
        { UIModalPresentationStyle::automatic, [weak] {
             if (auto modal = weak.lock())
                 modal->dismissRateAppAfterFeedback();
         } });
}

// The result and the error are not looked at: a sent, saved, cancelled or failed mail closes the
// composer and then the modal alike.
void KSLRateAppViewController::mailComposeControllerDidFinish(
    Services::MFMailComposeViewController& composer, Services::MFMailComposeResult, std::optional<Foundation::Error>)
{
    composer.dismiss(true);
    dismissRateAppAfterFeedback();
}

void KSLRateAppViewController::dismissRateAppAfterFeedback()
{
    std::weak_ptr<KSLRateAppViewController> weak = std::static_pointer_cast<KSLRateAppViewController>(sharedController());
    // Queued rather than called directly, so that the callback that reported the end of feedback
    // returns before the exit animation starts.
    Foundation::DispatchQueue::main().async([weak] {
        if (auto modal = weak.lock())
            modal->dismissRateApp();
    });
}

} // namespace Kasels
