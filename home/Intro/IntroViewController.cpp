/*
 * Builds the onboarding's views on load, keeps its switches in step with the system's permissions
 * and opens the home screen once photo access is given. Loading must finish before the first
 * scroll, because the parallax dereferences the illustrations, the slide hint and the rest
 * transforms made here. A switch action asks the system for permission; the answer returns on the
 * main queue through a weak reference and sets the switch and, for photos, the alpha of Done.
 * finishIntro() reads the system's authorization status again instead of relying on the switch.
 */
#include "home/Intro/IntroViewController.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/URL.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/services/UNUserNotificationCenter.h"
#include "platform/uikit/Animation/UIViewAnimationOptions.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UIStoryboard.h"

#include <numbers>

namespace Kasels {

using namespace UIKit;

namespace {

// Done is only dimmed, not disabled: a tap still arrives, and finishIntro() turns it away while
// photo access is missing.
constexpr CGFloat dimmedDoneAlpha = 0.2;

struct Illustration {
    // A pointer to member, so that the loop on load can store each new view in the field where
    // updateIntroParallax() looks for it.
    std::shared_ptr<UIImageView> IntroViewController::*imageView;
    const char* imageName;
    CGSize size;
    // In points from the centre of squareContainerView.
    CGPoint centerOffset;
};

const Illustration illustrations[] = {
    { &IntroViewController::blueSquareImageView, "introIllustrationSelect", { 278, 260 }, { -0.5, 23.5 } },
    { &IntroViewController::purpleSquareImageView, "introIllustrationSplit", { 312, 338 }, { 0.5, 14 } },
    { &IntroViewController::orangeSquareImageView, "introIllustrationPost", { 317, 260 }, { -5, 26 } },
};

} // namespace

// The constructor is private, which std::make_shared could not reach, hence the plain new.
std::shared_ptr<IntroViewController> IntroViewController::create()
{
    return std::shared_ptr<IntroViewController>(new IntroViewController());
}

// In degrees the start angles are -15, 15 and -30; applySquareTransform() turns each square from
// there to 45.
IntroViewController::IntroViewController()
    : blueSquareRotation(-std::numbers::pi / 12)
    , purpleSquareRotation(std::numbers::pi / 12)
    , orangeSquareRotation(-std::numbers::pi / 6)
{
}

void IntroViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setUpIntroIllustrations();
    setUpPermissionSwitches();
    // Sets the start pose by hand, since no scroll callback has posed the squares yet.
    for (auto& square : { blueSquareView, purpleSquareView, orangeSquareView })
        applySquareTransform(*square, 0);
    // Each title shows its superview's content (a gradient) through its glyphs; a mask leaves the
    // view tree, so the hint follows the logo's place through the view the logo masks.
    m_logoBackground = logoLabel->superview();
    for (auto& label : { logoLabel, oneTextLabel, twoTextLabel, threeTextLabel, fourTextLabel }) {
        if (auto superview = label->superview())
            superview->setMask(label);
    }
    setUpBackgroundSquares();
    // Ties the hint's left edge to m_logoBackground, so it has to run after that is set above.
    setUpSlideHint();
    doneButton->setTitle(LocalizedText::done(), UIControl::State::normal);
    setUpIntroTexts();
}

void IntroViewController::setUpIntroIllustrations()
{
    for (auto& illustration : illustrations) {
        auto imageView = UIImageView::create(UIImage::named(illustration.imageName));
        imageView->setFrame({});
        // Stays invisible until updateIntroParallax() fades it in around its own page.
        imageView->setAlpha(0);
        this->*illustration.imageView = imageView;
        squareContainerView->addSubview(imageView);
        // Comes after addSubview() because the centre rules refer to the superview.
        imageView->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.size().equalTo(illustration.size);
            rule.centerX().equalToSuperview().offset(illustration.centerOffset.x);
            rule.centerY().equalToSuperview().offset(illustration.centerOffset.y);
        });
    }
}

void IntroViewController::setUpPermissionSwitches()
{
    auto self = std::static_pointer_cast<IntroViewController>(sharedController());
    // Makes a switch that fills its container and reports to the given action; both permission
    // switches differ only in these two arguments.
    auto makeSwitch = [&](const std::shared_ptr<UIView>& container,
                          void (IntroViewController::*action)(UIControl&)) {
        auto control = KaselSwitch::loadKaselSwitchFromNib();
        // The nib has read the flag already: the labels are hidden by hand.
        control->showLabels = false;
        control->onLabel->setHidden(true);
        control->offLabel->setHidden(true);
        control->setFrame(container->bounds());
        container->addSubview(control);
        control->addTarget(self, action, UIControl::Event::valueChanged);
        return control;
    };
    accessSwitch = makeSwitch(accessSwitchContainerView, &IntroViewController::toggleAccessSwitch);
    notificationsSwitch
        = makeSwitch(notificationsSwitchContainerView, &IntroViewController::toggleNotificationsSwitch);
}

void IntroViewController::setUpBackgroundSquares()
{
    auto turned = CGAffineTransform::rotation(-std::numbers::pi / 12);
    auto turnedAndSmall = turned.scaledBy(0.12, 0.12);
    // The order counts: the first three squares rest at full size, the others at 0.12. Each entry
    // points to the optional itself, so the loop writes to the controller's own field.
    std::pair<std::shared_ptr<UIView>, std::optional<CGAffineTransform>*> squares[] = {
        { backgroundPurpleSquare, &backgroundPurpleSquareTransform },
        { backgroundGreenSquare, &backgroundGreenSquareTransform },
        { backgroundOrangeSquare, &backgroundOrangeSquareTransform },
        { backgroundYellowSquare, &backgroundYellowSquareTransform },
        { backgroundPurple2Square, &backgroundPurple2SquareTransform },
        { backgroundGreen2Square, &backgroundGreen2SquareTransform },
        { backgroundYellow2Square, &backgroundYellow2SquareTransform },
        { backgroundOrange2Square, &backgroundOrange2SquareTransform },
        { backgroundGreen3Square, &backgroundGreen3SquareTransform },
        { backgroundPurple3Square, &backgroundPurple3SquareTransform },
    };
    for (std::size_t index = 0; index < std::size(squares); ++index) {
        auto& [square, rest] = squares[index];
        *rest = index < 3 ? turned : turnedAndSmall;
        square->setTransform(**rest);
    }
}

void IntroViewController::setUpSlideHint()
{
    slideLabelArrowContainer = UIView::create();
    // Starts unseen and 50 points left of its final place; animateSlideHint() brings it in through
    // the constraint kept here.
    slideLabelArrowContainer->setAlpha(0);
    introScrollView->addSubview(slideLabelArrowContainer);
    auto safeArea = view()->safeAreaLayoutGuide();
    slideLabelArrowContainer->layoutRules().make([&](LayoutRuleMaker& rule) {
        slideLabelArrowContainerLeft = rule.left().equalTo(m_logoBackground->layoutRules().left()).offset(-50).constraint();
        rule.height().equalTo(19);
        rule.width().equalTo(192);
        rule.bottom().equalTo(safeArea->layoutRules().bottom()).offset(-62);
    });

    slideLabel = UILabel::create();
    slideLabel->setText(LocalizedText::slide_across_to_get_started());
    slideLabel->setFont(Palette::regularFont15());
    slideLabel->setTextColor(Palette::purpleColor());
    slideLabel->setTextAlignment(NSTextAlignment::left);
    slideLabelArrowContainer->addSubview(slideLabel);
    slideLabel->layoutRules().make([](LayoutRuleMaker& rule) {
        rule.left().top().bottom().equalToSuperview();
    });

    slideArrow = UIImageView::create(UIImage::named("slide-label-arrow"));
    slideLabelArrowContainer->addSubview(slideArrow);
    // The label starts at the container's left edge, so the arrow lies outside it, from 11 to 5
    // points to the left.
    slideArrow->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.right().equalTo(slideLabel->layoutRules().left()).offset(-5);
        rule.centerY().equalTo(slideLabel->layoutRules().centerY());
        rule.width().equalTo(6);
        rule.height().equalTo(10);
    });
}

// The four titles are masks by now, so their text shapes what shows of the views they mask.
void IntroViewController::setUpIntroTexts()
{
    using namespace LocalizedText;
    oneTextLabel->setText(select());
    oneSubtextLabel->setText(browse_your_photo_gallery());
    twoTextLabel->setText(split());
    twoSubtextLabel->setText(align_them_into_a_grid_and_divide());
    threeTextLabel->setText(post());
    threeSubtextLabel->setText(show_off_your_photos_on_your_instagram());
    photoLibraryAccessLabel->setText(photo_library_access());
    accessToYourPhotoLibraryLabel->setText(access_to_your_photo_library());
    fourTextLabel->setText(setup());
    wellNeedToEnableInfoLabel->setText(we_ll_need_to_enable_a_few_settings());
}

void IntroViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Does nothing when the screen is not inside a navigation controller.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, animated);
}

void IntroViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Read again at each appearance, so the switch follows the system's answer and not its own
    // last state. Each change of isOn in this class is followed by updateSwitchState().
    accessSwitch->isOn = Photos::PHPhotoLibrary::authorizationStatus() == Photos::PHAuthorizationStatus::authorized;
    accessSwitch->updateSwitchState();
    // Once access is given the switch is locked, as an app cannot hand the permission back itself.
    accessSwitch->setEnabled(!accessSwitch->isOn);
    doneButton->setAlpha(accessSwitch->isOn ? 1 : dimmedDoneAlpha);
    animateSlideHint();
}

void IntroViewController::animateSlideHint()
{
    // Only changes the constraint; the move from -50 to 0 is animated because layoutIfNeeded()
    // runs inside the block below.
    slideLabelArrowContainerLeft->updateOffset(0);
    std::weak_ptr<IntroViewController> weak = std::static_pointer_cast<IntroViewController>(sharedController());
    // Lasts 0.75 seconds after a delay of one second, with a spring damping of 0.6 and no initial
    // velocity.
    UIView::animate(0.75, 1.0, 0.6, 0, UIViewAnimationOptions::curveEaseIn, [weak] {
        if (auto self = weak.lock()) {
            self->slideLabelArrowContainer->setAlpha(1);
            self->view()->layoutIfNeeded();
        }
    });
}

void IntroViewController::scrollViewDidScroll(UIScrollView& scrollView)
{
    updateIntroParallax(scrollView);
}

// Asks whichever way the switch was moved; photoAuthorizationDidChange() then sets it from the
// status that comes back.
void IntroViewController::toggleAccessSwitch(UIControl&)
{
    std::weak_ptr<IntroViewController> weak = std::static_pointer_cast<IntroViewController>(sharedController());
    Photos::PHPhotoLibrary::requestAuthorization([weak](Photos::PHAuthorizationStatus status) {
        // Photos may answer on a background queue, while the views may only be touched on the main
        // one. The weak pointer lets the screen go away while the prompt is up.
        Foundation::DispatchQueue::main().async([weak, status] {
            if (auto self = weak.lock())
                self->photoAuthorizationDidChange(status);
        });
    });
}

void IntroViewController::photoAuthorizationDidChange(Photos::PHAuthorizationStatus status)
{
    if (status == Photos::PHAuthorizationStatus::authorized) {
        // A second tap while the prompt was up may have turned it off; access is given all the same.
        accessSwitch->isOn = true;
        accessSwitch->updateSwitchState();
        accessSwitch->setEnabled(false);
        doneButton->setAlpha(1);
        return;
    }
    // Any status but authorized lands here: the switch goes back to off and Done is dimmed.
    accessSwitch->isOn = false;
    accessSwitch->updateSwitchState();
    doneButton->setAlpha(dimmedDoneAlpha);
    presentDeniedAccessAlert();
}

void IntroViewController::presentDeniedAccessAlert()
{
    auto alert = UIAlertController::create(LocalizedText::photo_library_access(),
        LocalizedText::it_looks_like_you_have_denied_photo_access(), UIAlertController::Style::alert);
    // Has no handler, so cancelling just closes the alert and the switch stays off.
    alert->addAction(UIAlertAction::create(LocalizedText::cancel(), UIAlertAction::Style::defaultStyle));
    alert->addAction(
        UIAlertAction::create(LocalizedText::open_settings(), UIAlertAction::Style::destructive, [](UIAlertAction&) {
            if (auto settings = Foundation::URL::fromString(UIApplication::openSettingsURLString))
                UIApplication::shared()->open(*settings);
        }));
    present(alert, true);
}

void IntroViewController::toggleNotificationsSwitch(UIControl&)
{
    // Only switching on asks for permission; switching off sends no request.
    if (notificationsSwitch->isOn)
        requestNotificationPermission();
}

void IntroViewController::requestNotificationPermission()
{
    std::weak_ptr<IntroViewController> weak = std::static_pointer_cast<IntroViewController>(sharedController());
    using Options = Services::UNAuthorizationOptions;
    Services::UNUserNotificationCenter::current()->requestAuthorization(
        Options::alert | Options::sound | Options::badge, [weak](bool granted, auto) {
            // This answer may also come off the main thread, and both the switch and the
            // registration for remote notifications belong on it. The second argument is ignored,
            // so a request that fails with granted false is treated as a refusal.
            Foundation::DispatchQueue::main().async([weak, granted] {
                if (auto self = weak.lock())
                    self->notificationAuthorizationDidFinish(granted);
            });
        });
}

void IntroViewController::notificationAuthorizationDidFinish(bool granted)
{
    if (granted) {
        UIApplication::shared()->registerForRemoteNotifications();
        return;
    }
    // A refusal only puts the switch back: there is no alert, and Done does not depend on
    // notifications.
    notificationsSwitch->isOn = false;
    notificationsSwitch->updateSwitchState();
}

void IntroViewController::done(UIControl&)
{
    finishIntro();
}

void IntroViewController::finishIntro()
{
    // Reads the status at the moment of the tap, so Done works only with access in force, whatever
    // the switch shows.
    if (m_finished || Photos::PHPhotoLibrary::authorizationStatus() != Photos::PHAuthorizationStatus::authorized)
        return;
    auto main = UIStoryboard::storyboardWithName("Main");
    auto container = main ? main->instantiateInitialViewController() : nullptr;
    auto navigation = navigationController();
    // Returns before m_finished is set, so a tap that finds no home screen or no navigation
    // controller leaves Done usable for another try.
    if (!container || container->children().empty() || !navigation)
        return;
    // Held here: the push takes it out of its container, whose list of children then lets it go.
    auto home = container->children().front();
    // Set ahead of the push, so that a second tap during the transition stops at the first check
    // and does not push twice.
    m_finished = true;
    navigation->pushViewController(home, true);
}

} // namespace Kasels
