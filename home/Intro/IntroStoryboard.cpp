// The storyboard "Intro": the onboarding's pages, its background squares, blur and paging dots, and
// the navigation controller that holds it and later the home screen.
#include "home/Intro/IntroStoryboard.h"

#include "core/Controls/KSLGradientView.h"
#include "core/Palette/Palette.h"
#include "home/Intro/IntroViewController.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "platform/uikit/Controllers/UIStoryboard.h"

namespace Kasels {

using namespace UIKit;

namespace {

// Sets both the scrollable width and the number of page views. loadIntroView fills pages[0] to
// pages[4] by index, so a smaller count would read past the end of the vector, and a larger one
// would add blank pages at the end.
constexpr int pageCount = 5;
constexpr CGFloat sideMargin = 32;
// Measured in points from the page's top and not scaled to the screen. It has to stay below the
// container of the three squares, which ends at 90 + 340 = 430.
constexpr CGFloat titleTop = 498;

std::shared_ptr<UIColor> rgb(int red, int green, int blue)
{
    // The divisor is a floating-point number on purpose: an integer division would turn every
    // channel below 255 into 0. A green of 204 becomes 0.8.
    return UIColor::create(red / 255.0, green / 255.0, blue / 255.0, 1);
}

// Places its view by frame, without layout rules, and takes no touches, since these shapes are
// decoration. A corner radius of half the side gives a circle, which is how the paging dots are
// made.
std::shared_ptr<UIView> square(const CGRect& frame, std::shared_ptr<UIColor> color, CGFloat cornerRadius)
{
    auto view = UIView::create(frame);
    view->setBackgroundColor(std::move(color));
    view->layer()->setCornerRadius(cornerRadius);
    view->isUserInteractionEnabled = false;
    return view;
}

CGRect centered(CGPoint center, CGFloat side)
{
    // A frame starts at its top left corner, so half the side is taken off both coordinates: a
    // side of 200 around (160, 170) starts at (60, 70).
    return { center.x - side / 2, center.y - side / 2, side, side };
}

std::shared_ptr<UILabel> label(const CGRect& frame, std::shared_ptr<UIFont> font, std::shared_ptr<UIColor> color,
    NSTextAlignment alignment = NSTextAlignment::center)
{
    auto view = UILabel::create(frame);
    view->setFont(std::move(font));
    view->setTextColor(std::move(color));
    view->setTextAlignment(alignment);
    // Zero means as many lines as the text needs, within the height of the given frame.
    // gradientTitle sets it back to one line.
    view->setNumberOfLines(0);
    return view;
}

// A title drawn in the purple-to-blue gradient: the label fills a gradient view that it will mask.
std::shared_ptr<UILabel> gradientTitle(const std::shared_ptr<UIView>& page, const CGRect& frame, CGFloat size,
    NSTextAlignment alignment)
{
    auto gradient = KSLGradientView::create(frame, 0);
    gradient->isUserInteractionEnabled = false;
    page->addSubview(gradient);
    // The label uses the gradient's bounds, which start at zero, and not `frame`, which is in the
    // page's coordinates and would shift the text a second time. Black serves as an opaque colour:
    // a mask uses only the alpha of what it is given, so the black itself does not show.
    auto title = label(gradient->bounds(), UIFont::systemFont(size, UIFont::Weight::heavy), UIColor::black(), alignment);
    title->setNumberOfLines(1);
    gradient->addSubview(title);
    return title;
}

// The centres are fractions of the screen size, so the arrangement keeps its proportions on
// different screens. A horizontal factor above 1 puts a centre beyond the right edge: on a screen
// 375 wide, 1.3 * w is 487.5.
void addBackgroundSquares(IntroViewController& screen, const std::shared_ptr<UIView>& root, CGSize size)
{
    CGFloat w = size.width;
    CGFloat h = size.height;
    auto purple = Palette::purpleColor();
    auto orange = Palette::orangeColor();
    auto green = rgb(46, 204, 150);
    auto yellow = rgb(255, 200, 40);
    // The first three are shown whole on the welcome page; the others are drawn large and shown at
    // an eighth of their size, spread to the right, so they drift in page after page.
    constexpr CGFloat smallSide = 300;
    // Radius and side shrink together under a scale: at an eighth, the side of 300 looks like 37.5
    // and the radius of 64 like 8.
    constexpr CGFloat smallRadius = 64;
    screen.backgroundPurpleSquare = square(centered({ 0.08 * w, 0.2 * h }, 150), purple, 30);
    screen.backgroundGreenSquare = square(centered({ 0.9 * w, 0.1 * h }, 110), green, 24);
    screen.backgroundOrangeSquare = square(centered({ 0.95 * w, 0.56 * h }, 130), orange, 28);
    screen.backgroundYellowSquare = square(centered({ 0.22 * w, 0.7 * h }, smallSide), yellow, smallRadius);
    screen.backgroundPurple2Square = square(centered({ 0.75 * w, 0.16 * h }, smallSide), purple, smallRadius);
    screen.backgroundGreen2Square = square(centered({ 1.3 * w, 0.86 * h }, smallSide), green, smallRadius);
    screen.backgroundYellow2Square = square(centered({ 1.9 * w, 0.12 * h }, smallSide), yellow, smallRadius);
    screen.backgroundOrange2Square = square(centered({ 2.4 * w, 0.66 * h }, smallSide), orange, smallRadius);
    screen.backgroundGreen3Square = square(centered({ 2.9 * w, 0.42 * h }, smallSide), green, smallRadius);
    screen.backgroundPurple3Square = square(centered({ 3.3 * w, 0.58 * h }, smallSide), purple, smallRadius);
    // The order of this list is the stacking order: where two squares overlap, the later one
    // covers the earlier.
    for (auto& view : { screen.backgroundPurpleSquare, screen.backgroundGreenSquare, screen.backgroundOrangeSquare,
             screen.backgroundYellowSquare, screen.backgroundPurple2Square, screen.backgroundGreen2Square,
             screen.backgroundYellow2Square, screen.backgroundOrange2Square, screen.backgroundGreen3Square,
             screen.backgroundPurple3Square })
        root->addSubview(view);
}

void addSquares(IntroViewController& screen, const std::shared_ptr<UIView>& root, CGSize size)
{
    // Centred across the screen with a fixed size; on a screen 375 wide it starts at 27.5. Moving
    // this one view moves all three squares together.
    auto container = UIView::create({ (size.width - 320) / 2, 90, 320, 340 });
    container->isUserInteractionEnabled = false;
    root->addSubview(container);
    // The middle of the 320 by 340 container. The three squares start on this same spot with the
    // same size, so the blue one, added last, hides the other two until they are moved apart.
    CGPoint middle { 160, 170 };
    screen.orangeSquareView = square(centered(middle, 200), Palette::orangeColor(), 36);
    screen.purpleSquareView = square(centered(middle, 200), Palette::purpleColor(), 36);
    screen.blueSquareView = square(centered(middle, 200), rgb(61, 90, 254), 36);
    for (auto& view : { screen.orangeSquareView, screen.purpleSquareView, screen.blueSquareView })
        container->addSubview(view);
    screen.squareContainerView = container;
}

void addPagingDots(IntroViewController& screen, const std::shared_ptr<UIView>& root)
{
    constexpr CGFloat dot = 8;
    constexpr CGFloat gap = 10;
    // As the welcome page shows them: hidden, waiting to the right.
    auto dots = UIView::create();
    dots->isUserInteractionEnabled = false;
    dots->setAlpha(0);
    // A transform shifts the dots without touching their layout: the rules below still describe
    // the final place, and resetting the transform to identity brings them there.
    dots->setTransform(CGAffineTransform::translation(40, 0));
    root->addSubview(dots);
    dots->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.centerX().equalToSuperview();
        rule.bottom().equalTo(root->safeAreaLayoutGuide()->layoutRules().bottom()).offset(-28);
        // Four dots of 8 and three gaps of 10 make 62. The last dot starts at 3 * 18 = 54 and ends
        // exactly at 62, so the row is truly centred.
        rule.size().equalTo(CGSize { 4 * dot + 3 * gap, dot });
    });
    // Pointers to the screen's fields, so that the loop stores each new dot in its outlet. The
    // array, the loop's limit and the width above all assume four dots.
    std::shared_ptr<UIView>* outlets[] = { &screen.paging1, &screen.paging2, &screen.paging3, &screen.paging4 };
    for (int index = 0; index < 4; ++index) {
        *outlets[index] = square({ index * (dot + gap), 0, dot, dot }, Palette::purpleColor(), dot / 2);
        (*outlets[index])->setAlpha(0.2);
        dots->addSubview(*outlets[index]);
    }
}

void buildWelcomePage(IntroViewController& screen, const std::shared_ptr<UIView>& page, CGSize size)
{
    // The gradient view belongs to the page; only its label is kept as the outlet.
    screen.logoLabel
        = gradientTitle(page, { sideMargin, 452, size.width - 2 * sideMargin, 76 }, 64, NSTextAlignment::center);
    screen.logoLabel->setText("Kasels");
}

// A step page: its title, and its subtitle in a block of its own that slides in and out.
void buildStepPage(const std::shared_ptr<UIView>& page, CGSize size, std::shared_ptr<UILabel>& title,
    std::shared_ptr<UILabel>& subtitle)
{
    // `title` and `subtitle` are references to the screen's own fields, so one builder serves the
    // three step pages and fills a different pair of outlets each time.
    CGFloat width = size.width - 2 * sideMargin;
    title = gradientTitle(page, { sideMargin, titleTop, width, 56 }, 46, NSTextAlignment::center);
    // The title is 56 high, so an offset of 66 leaves a gap of 10. The subtitle fills the block's
    // bounds, so moving the block moves the text with it.
    auto block = UIView::create({ sideMargin, titleTop + 66, width, 60 });
    page->addSubview(block);
    subtitle = label(block->bounds(), UIFont::systemFont(17), Palette::mediumGreyColor());
    block->addSubview(subtitle);
}

// One permission row of the set-up page: its title, its explanation and the place of its switch.
std::shared_ptr<UIView> addPermissionRow(const std::shared_ptr<UIView>& page, CGSize size, CGFloat top,
    std::shared_ptr<UILabel>& title, std::shared_ptr<UILabel>& explanation)
{
    constexpr CGFloat switchWidth = 64;
    // Takes off both margins, the switch and a gap of 16. On a screen 375 wide the text is 231
    // wide and ends at 263, and the switch's place starts at 279.
    CGFloat textWidth = size.width - 2 * sideMargin - switchWidth - 16;
    title = label({ sideMargin, top, textWidth, 22 }, UIFont::systemFont(17, UIFont::Weight::semibold),
        Palette::charcoalColor(), NSTextAlignment::left);
    explanation = label({ sideMargin, top + 26, textWidth, 60 }, UIFont::systemFont(15), Palette::mediumGreyColor(),
        NSTextAlignment::left);
    // An empty view that only reserves the place. It is returned so that the caller can keep it as
    // the outlet a switch is later put in.
    auto switchPlace = UIView::create({ size.width - sideMargin - switchWidth, top + 4, switchWidth, 32 });
    // The casts give the list a single element type; labels and plain views could not be mixed in
    // it otherwise.
    for (auto& view : { std::static_pointer_cast<UIView>(title), std::static_pointer_cast<UIView>(explanation), switchPlace })
        page->addSubview(view);
    return switchPlace;
}

void buildSetUpPage(IntroViewController& screen, const std::shared_ptr<UIView>& page, CGSize size)
{
    CGFloat width = size.width - 2 * sideMargin;
    screen.fourTextLabel = gradientTitle(page, { sideMargin, 112, width, 56 }, 46, NSTextAlignment::left);
    screen.wellNeedToEnableInfoLabel
        = label({ sideMargin, 174, width, 44 }, UIFont::systemFont(17), Palette::mediumGreyColor(), NSTextAlignment::left);
    page->addSubview(screen.wellNeedToEnableInfoLabel);
    // The row's explanation ends at 262 + 26 + 60 = 348, which leaves 18 points above the
    // separator at 366. A change to the row's heights has to be carried over to the tops of the
    // separator and the second row.
    screen.accessSwitchContainerView
        = addPermissionRow(page, size, 262, screen.photoLibraryAccessLabel, screen.accessToYourPhotoLibraryLabel);
    auto separator = UIView::create({ sideMargin, 366, width, 1 });
    separator->setBackgroundColor(Palette::separatorTranslucentColor());
    page->addSubview(separator);
    // These two labels have no outlets. The page keeps them alive once they are added, but only
    // these local pointers reach them by name, so their texts are set right here.
    std::shared_ptr<UILabel> notificationsTitle;
    std::shared_ptr<UILabel> notificationsExplanation;
    screen.notificationsSwitchContainerView
        = addPermissionRow(page, size, 388, notificationsTitle, notificationsExplanation);
    notificationsTitle->setText("Notifications");
    notificationsExplanation->setText("Hear about new features and updates.");

    auto done = UIButton::create(UIButton::ButtonType::custom);
    done->setBackgroundColor(Palette::purpleColor());
    done->setTitleColor(UIColor::white(), UIControl::State::normal);
    done->titleLabel()->setFont(UIFont::systemFont(17, UIFont::Weight::bold));
    done->layer()->setCornerRadius(26);
    page->addSubview(done);
    // Unlike the rows above, the button is placed from the page's bottom, so it stays 64 above
    // that edge on a screen of any height.
    done->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview().inset(sideMargin);
        rule.height().equalTo(52);
        rule.bottom().equalToSuperview().offset(-64);
    });
    // The cast gives the target the class that declares `done`, which the member pointer requires.
    done->addTarget(std::static_pointer_cast<IntroViewController>(screen.sharedController()),
        &IntroViewController::done, UIControl::Event::touchUpInside);
    screen.doneButton = done;
}

// Builds the layers from back to front: background squares, blur, the three squares, dots, and the
// scroll view over them all. What is added to the root does not move with the pages, and it shows
// through them because they have no background of their own. Changing the order of these calls
// changes what the blur covers and what receives the touches.
void loadIntroView(UIViewController& owner)
{
    auto& screen = static_cast<IntroViewController&>(owner);
    auto root = UIView::create(UIScreen::main()->bounds());
    CGSize size = root->bounds().size;
    root->setBackgroundColor(Palette::mistWhiteColor());
    addBackgroundSquares(screen, root, size);

    screen.backgroundBlurView = UIVisualEffectView::create(UIBlurEffect::create(UIBlurEffect::Style::light));
    screen.backgroundBlurView->setFrame(root->bounds());
    screen.backgroundBlurView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    // The blur is in place from the start but invisible. It lies over the background squares only,
    // so raising its alpha leaves the three squares and the dots sharp.
    screen.backgroundBlurView->setAlpha(0);
    root->addSubview(screen.backgroundBlurView);
    addSquares(screen, root, size);
    addPagingDots(screen, root);

    auto scrollView = UIScrollView::create(root->bounds());
    scrollView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    scrollView->isPagingEnabled = true;
    scrollView->showsHorizontalScrollIndicator = false;
    scrollView->showsVerticalScrollIndicator = false;
    // Otherwise the safe area would be added as an inset, which would push the pages down and let
    // them scroll vertically, although the content is exactly as high as the view.
    scrollView->setContentInsetAdjustmentBehavior(UIScrollView::ContentInsetAdjustmentBehavior::never);
    // Five pages on a screen 375 wide make 1875, so the last page rests at an offset of 1500.
    scrollView->setContentSize({ pageCount * size.width, size.height });
    std::vector<std::shared_ptr<UIView>> pages;
    for (int index = 0; index < pageCount; ++index) {
        pages.push_back(UIView::create({ index * size.width, 0, size.width, size.height }));
        scrollView->addSubview(pages.back());
    }
    buildWelcomePage(screen, pages[0], size);
    buildStepPage(pages[1], size, screen.oneTextLabel, screen.oneSubtextLabel);
    buildStepPage(pages[2], size, screen.twoTextLabel, screen.twoSubtextLabel);
    buildStepPage(pages[3], size, screen.threeTextLabel, screen.threeSubtextLabel);
    buildSetUpPage(screen, pages[4], size);
    root->addSubview(scrollView);
    // The delegate is set once the pages are built, so sizing the content and adding the pages
    // cannot send scroll callbacks to a controller whose outlets are still empty.
    scrollView->setDelegate(std::static_pointer_cast<IntroViewController>(screen.sharedController()));
    screen.introScrollView = scrollView;
    screen.setView(root);
}

std::shared_ptr<UIViewController> makeIntroScene(UIStoryboard&)
{
    auto controller = IntroViewController::create();
    // Only stores the function: the views and outlets do not exist until the loader runs, so code
    // that uses an outlet has to wait for the view to load.
    controller->setViewLoader(loadIntroView);
    return controller;
}

std::shared_ptr<UIViewController> makeIntroNavigationScene(UIStoryboard& storyboard)
{
    auto navigation = UINavigationController::create(storyboard.instantiateViewController("IntroViewController"));
    navigation->setNavigationBarHidden(true, false);
    return navigation;
}

} // namespace

// Has to run before a scene of "Intro" is requested. The order of the two calls does not matter,
// because the navigation scene looks up "IntroViewController" only when it is itself made.
void registerIntroScenes()
{
    UIStoryboard::registerScene("Intro", "IntroViewController", makeIntroScene);
    UIStoryboard::registerScene("Intro", "IntroNavigationController", makeIntroNavigationScene, true);
}

} // namespace Kasels
