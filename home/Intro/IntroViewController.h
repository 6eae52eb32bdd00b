#pragma once

// The first-launch screen of the storyboard "Intro": five pages (welcome, the three steps, set-up)
// in a paging scroll view whose position drives a parallax of everything around them, and the
// set-up page's photo-access and notification switches and Done, which enters the home screen.
#include "core/Controls/KaselSwitch.h"
#include "platform/photos/PhotosTypes.h"
#include "platform/uikit/AutoLayout/Constraint.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UIScrollView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIVisualEffectView.h"

#include <initializer_list>
#include <optional>

namespace Kasels {

class IntroViewController : public UIKit::UIViewController, public UIKit::UIScrollViewDelegate {
public:
    static std::shared_ptr<IntroViewController> create();

    // Outlets, connected by the storyboard scene.
    std::shared_ptr<UIKit::UILabel> logoLabel;
    std::shared_ptr<UIKit::UIView> blueSquareView;
    std::shared_ptr<UIKit::UIView> purpleSquareView;
    std::shared_ptr<UIKit::UIView> orangeSquareView;
    std::shared_ptr<UIKit::UIView> squareContainerView;
    // Made on load.
    std::shared_ptr<UIKit::UIImageView> blueSquareImageView;
    std::shared_ptr<UIKit::UIImageView> purpleSquareImageView;
    std::shared_ptr<UIKit::UIImageView> orangeSquareImageView;
    std::shared_ptr<UIKit::UIView> paging1;
    std::shared_ptr<UIKit::UIView> paging2;
    std::shared_ptr<UIKit::UIView> paging3;
    std::shared_ptr<UIKit::UIView> paging4;
    std::shared_ptr<UIKit::UILabel> oneTextLabel;
    std::shared_ptr<UIKit::UILabel> oneSubtextLabel;
    std::shared_ptr<UIKit::UILabel> twoTextLabel;
    std::shared_ptr<UIKit::UILabel> twoSubtextLabel;
    std::shared_ptr<UIKit::UILabel> threeTextLabel;
    std::shared_ptr<UIKit::UILabel> threeSubtextLabel;
    std::shared_ptr<UIKit::UILabel> fourTextLabel;
    std::shared_ptr<UIKit::UILabel> photoLibraryAccessLabel;
    std::shared_ptr<UIKit::UILabel> accessToYourPhotoLibraryLabel;
    std::shared_ptr<UIKit::UILabel> wellNeedToEnableInfoLabel;
    std::shared_ptr<UIKit::UIScrollView> introScrollView;
    // The slide hint, made on load.
    std::shared_ptr<UIKit::UILabel> slideLabel;
    std::shared_ptr<UIKit::UIImageView> slideArrow;
    std::shared_ptr<UIKit::UIView> slideLabelArrowContainer;
    std::shared_ptr<UIKit::Constraint> slideLabelArrowContainerLeft;
    std::shared_ptr<UIKit::UIView> accessSwitchContainerView;
    std::shared_ptr<UIKit::UIView> notificationsSwitchContainerView;
    std::shared_ptr<UIKit::UIButton> doneButton;
    std::shared_ptr<UIKit::UIVisualEffectView> backgroundBlurView;
    std::shared_ptr<UIKit::UIView> backgroundPurpleSquare;
    std::shared_ptr<UIKit::UIView> backgroundGreenSquare;
    std::shared_ptr<UIKit::UIView> backgroundOrangeSquare;
    std::shared_ptr<UIKit::UIView> backgroundYellowSquare;
    std::shared_ptr<UIKit::UIView> backgroundPurple2Square;
    std::shared_ptr<UIKit::UIView> backgroundGreen2Square;
    std::shared_ptr<UIKit::UIView> backgroundYellow2Square;
    std::shared_ptr<UIKit::UIView> backgroundOrange2Square;
    std::shared_ptr<UIKit::UIView> backgroundGreen3Square;
    std::shared_ptr<UIKit::UIView> backgroundPurple3Square;
    // The permission switches, made on load.
    std::shared_ptr<KaselSwitch> accessSwitch;
    std::shared_ptr<KaselSwitch> notificationsSwitch;

    // Start poses of the three squares: translation, scale and rotation (radians).
    UIKit::CGPoint blueSquareTranslation { 8, 85 };
    UIKit::CGFloat blueSquareScale { 0.25 };
    UIKit::CGFloat blueSquareRotation;
    UIKit::CGPoint purpleSquareTranslation { -8, 69 };
    UIKit::CGFloat purpleSquareScale { 0.25 };
    UIKit::CGFloat purpleSquareRotation;
    UIKit::CGPoint orangeSquareTranslation { -24, 53 };
    UIKit::CGFloat orangeSquareScale { 0.25 };
    UIKit::CGFloat orangeSquareRotation;

    // Rest transforms of the background squares, set on load.
    std::optional<UIKit::CGAffineTransform> backgroundPurpleSquareTransform;
    std::optional<UIKit::CGAffineTransform> backgroundGreenSquareTransform;
    std::optional<UIKit::CGAffineTransform> backgroundOrangeSquareTransform;
    std::optional<UIKit::CGAffineTransform> backgroundYellowSquareTransform;
    std::optional<UIKit::CGAffineTransform> backgroundPurple2SquareTransform;
    std::optional<UIKit::CGAffineTransform> backgroundGreen2SquareTransform;
    std::optional<UIKit::CGAffineTransform> backgroundYellow2SquareTransform;
    std::optional<UIKit::CGAffineTransform> backgroundOrange2SquareTransform;
    std::optional<UIKit::CGAffineTransform> backgroundGreen3SquareTransform;
    std::optional<UIKit::CGAffineTransform> backgroundPurple3SquareTransform;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void scrollViewDidScroll(UIKit::UIScrollView&) override;

    // Actions.
    void toggleAccessSwitch(UIKit::UIControl& sender);
    void toggleNotificationsSwitch(UIKit::UIControl& sender);
    void done(UIKit::UIControl& sender);

    // Parallax (IntroViewController+Parallax.cpp).
    // How much of an element that belongs to `pages` shows at `position` (in pages): 1 on its pages
    // and between two adjacent ones, fading over one page on either side; a page-0 element stays
    // shown while the view is pulled past its left end.
    static UIKit::CGFloat pageVisibility(std::initializer_list<int> pages, UIKit::CGFloat position);
    void updateIntroParallax(UIKit::UIScrollView&);
    // Poses the blue, purple or orange square between its start pose (0) and full size at 45 degrees (1).
    void applySquareTransform(UIKit::UIView& square, UIKit::CGFloat progress);

private:
    IntroViewController();

    void setUpIntroIllustrations();
    void setUpPermissionSwitches();
    void setUpBackgroundSquares();
    void setUpSlideHint();
    void setUpIntroTexts();
    void animateSlideHint();
    void photoAuthorizationDidChange(Photos::PHAuthorizationStatus);
    void requestNotificationPermission();
    void notificationAuthorizationDidFinish(bool granted);
    void finishIntro();
    void presentDeniedAccessAlert();
    void moveBackgroundSquares(UIKit::CGFloat position, UIKit::CGSize screen);

    // Done enters the home screen once; later taps (while the push runs) do nothing.
    bool m_finished { false };
    // The view the logo masks, whose left edge is the logo's.
    std::shared_ptr<UIKit::UIView> m_logoBackground;
};

} // namespace Kasels
