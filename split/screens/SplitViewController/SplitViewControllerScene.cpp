// The scene "SplitViewController" of the storyboard "Main": the split screen's fixed controls, its
// outlets and constraints, and the four panels embedded in their containers.
#include "split/screens/SplitViewController/SplitViewControllerScene.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/NSLayoutAnchor.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"
#include "split/screens/SplitViewController/SplitViewController.h"

namespace Kasels {

using namespace UIKit;

namespace {

// A button and the gap after it take 56 points, so addPanelButton puts the four at 0, 56, 112 and
// 168. The container's width is worked out from the same two constants, so a change here moves
// both together.
constexpr CGFloat panelButtonSize = 44;
constexpr CGFloat panelButtonSpacing = 12;

// Returns the button without a title, a target or a place in the view tree; each caller adds what
// it needs.
std::shared_ptr<UIButton> textButton(const std::shared_ptr<UIColor>& color, UIFont::Weight weight)
{
    auto button = UIButton::create(UIButton::ButtonType::custom);
    button->setTitleColor(color, UIControl::State::normal);
    button->titleLabel()->setFont(UIFont::systemFont(15, weight));
    return button;
}

std::shared_ptr<UILabel> infoLabel()
{
    auto label = UILabel::create();
    label->setTextColor(UIColor::white());
    label->setFont(UIFont::systemFont(15));
    label->setTextAlignment(NSTextAlignment::center);
    // Zero lifts the line limit, so a long text wraps instead of being cut off after one line.
    label->setNumberOfLines(0);
    return label;
}

// One panel button with its highlight ring and its changed dot, placed at `index` in the row.
void addPanelButton(SplitViewController& screen, const std::shared_ptr<UIView>& row, int index,
    const char* imageName, void (SplitViewController::*action)(), std::shared_ptr<UIButton>& button,
    std::shared_ptr<UIView>& border, std::shared_ptr<UIView>& dot)
{
    // The ring, button and dot are written through references to the screen's outlets, so the
    // caller's members hold these very views. The ring starts at alpha 0 but keeps its place in
    // the layout.
    border = UIView::create();
    border->layer()->setCornerRadius(12);
    border->layer()->setBorderWidth(1.5);
    border->layer()->setBorderColor(Palette::orangeColor()->components());
    border->setAlpha(0);
    border->isUserInteractionEnabled = false;
    button = UIButton::create(UIButton::ButtonType::custom);
    button->setImage(UIImage::named(imageName), UIControl::State::normal);
    button->addTarget(std::static_pointer_cast<SplitViewController>(screen.sharedController()), action,
        UIControl::Event::touchUpInside);
    dot = UIView::create();
    dot->setBackgroundColor(Palette::orangeColor());
    dot->layer()->setCornerRadius(3);
    // The dot lies in front of the button as its sibling, not inside it. Were it to take touches,
    // a tap on that corner would not reach the button.
    dot->isUserInteractionEnabled = false;
    // The order sets the depth: ring at the back, then the button, then the dot. All three must be
    // in the row before any rule is made, since the rules refer to the superview and the dot's
    // also to the button.
    for (auto& view : std::initializer_list<std::shared_ptr<UIView>> { border, button, dot })
        row->addSubview(view);
    // The last button, index 3, starts at 168 and ends at 212, which is exactly the width of the
    // row inside its container.
    CGFloat left = index * (panelButtonSize + panelButtonSpacing);
    for (auto& view : std::initializer_list<std::shared_ptr<UIView>> { border, button }) {
        view->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().equalToSuperview().offset(left);
            rule.centerY().equalToSuperview();
            rule.size().equalTo(CGSize { panelButtonSize, panelButtonSize });
        });
    }
    dot->layoutRules().make([&](LayoutRuleMaker& rule) {
        // The dot's centre lies 7 points in from the button's right edge and 7 below its top. In a
        // 44-point button that is x 37, y 7, so the 6-point dot covers x 34 to 40 and y 4 to 10.
        rule.centerX().equalTo(button->layoutRules().right()).offset(-7);
        rule.centerY().equalTo(button->layoutRules().top()).offset(7);
        rule.size().equalTo(CGSize { 6, 6 });
    });
}

void buildEditButtons(SplitViewController& screen, const std::shared_ptr<UIView>& root)
{
    screen.editButtonsContainer = UIView::create();
    root->addSubview(screen.editButtonsContainer);
    screen.editButtonsContainer->layoutRules().make([&](LayoutRuleMaker& rule) {
        // Below the top bar, which takes every touch in its 60 points.
        rule.top().equalTo(root->safeAreaLayoutGuide()->layoutRules().top()).offset(60);
        rule.centerX().equalToSuperview();
        // Four buttons and three gaps make 176 + 36 = 212; the other 24 are the row's 12-point
        // inset on each side, giving 236. A fifth button needs both counts raised, and the inset
        // below must stay half of the 24.
        rule.width().equalTo(4 * panelButtonSize + 3 * panelButtonSpacing + 24);
        rule.height().equalTo(60);
    });
    screen.editButtonsBackgroundView = UIView::create();
    screen.editButtonsBackgroundView->setBackgroundColor(Palette::blackishTranslucentColor());
    screen.editButtonsBackgroundView->layer()->setCornerRadius(16);
    screen.editButtonsContainer->addSubview(screen.editButtonsBackgroundView);
    screen.editButtonsBackgroundView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.centerY().equalToSuperview();
        // This comes to 56, which leaves 6 points above and below the buttons and 2 points free at
        // the top and bottom of the 60-point container.
        rule.height().equalTo(panelButtonSize + 12);
    });
    auto row = UIView::create();
    screen.editButtonsContainer->addSubview(row);
    row->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.edges().equalToSuperview().inset(UIEdgeInsets { 0, 12, 0, 12 });
    });
    addPanelButton(screen, row, 0, "edit-rotate", &SplitViewController::enableRotate,
        screen.enableRotateButton, screen.rotateButtonBorderView, screen.rotateButtonChangedView);
    addPanelButton(screen, row, 1, "edit-grid", &SplitViewController::enableGrid, screen.enableGridButton,
        screen.gridButtonBorderView, screen.gridButtonChangedView);
    // The metadata button goes with the ring and dot outlets named "details", and its panel is the
    // details one; the two words mean the same panel on this screen.
    addPanelButton(screen, row, 2, "edit-metadata", &SplitViewController::enableMetadata,
        screen.enableMetadataButton, screen.detailsButtonBorderView, screen.detailsButtonChangedView);
    addPanelButton(screen, row, 3, "edit-copyright", &SplitViewController::enableCopyright,
        screen.enableCopyrightButton, screen.copyrightButtonBorderView, screen.copyrightButtonChangedView);
}

void buildSplitButton(SplitViewController& screen, const std::shared_ptr<UIView>& root)
{
    screen.splitButton = textButton(UIColor::white(), UIFont::Weight::semibold);
    screen.splitButton->setBackgroundImage(
        UIImage::named("split-button-background"), UIControl::State::normal);
    // Half of the 50-point height set below, so the ends are full half circles. Change the two
    // together.
    screen.splitButton->layer()->setCornerRadius(25);
    // The corner radius alone does not cut the background image; without clipping its square
    // corners would show.
    screen.splitButton->setClipsToBounds(true);
    screen.splitButton->addTarget(std::static_pointer_cast<SplitViewController>(screen.sharedController()),
        &SplitViewController::split, UIControl::Event::touchUpInside);
    root->addSubview(screen.splitButton);
    screen.splitButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview().inset(UIEdgeInsets { 0, 24, 0, 24 });
        rule.bottom().equalTo(root->safeAreaLayoutGuide()->layoutRules().bottom()).offset(-12);
        rule.height().equalTo(50);
    });
}

// The panel area rises from the bottom edge: `editPanelTopConstraint`'s constant is how far its top
// lies above the root view's bottom, `editPanelHeightConstraint`'s its height. The toolbar sits
// above the bottom safe area in front of it, and each panel fills the part above the toolbar.
void buildEditPanel(SplitViewController& screen, const std::shared_ptr<UIView>& root)
{
    screen.editPanel = UIView::create();
    // Opaque, so the split button it rises over does not show through.
    screen.editPanel->setBackgroundColor(Palette::nearBlackTranslucentColor()->withAlphaComponent(1));
    // Keeps the contents of the four containers from being drawn outside the panel while its
    // height is 0 or smaller than they need.
    screen.editPanel->setClipsToBounds(true);
    root->addSubview(screen.editPanel);
    screen.editPanel->layoutRules().make(
        [&](LayoutRuleMaker& rule) { rule.left().right().equalToSuperview(); });
    // Height and top both start at 0, so the panel begins as an empty strip on the root view's
    // bottom edge. To keep its lower edge there, both constants need the same value.
    screen.editPanelHeightConstraint = screen.editPanel->heightAnchor().constraintEqualToConstant(0);
    // The root's bottom is the first item, so a positive constant lifts the panel: in a root 844
    // high, a constant of 300 puts the panel's top at 544. Swapping the two anchors would turn the
    // sign round.
    screen.editPanelTopConstraint = root->bottomAnchor().constraintEqualTo(screen.editPanel->topAnchor(), 0);
    NSLayoutConstraint::activate({ screen.editPanelHeightConstraint, screen.editPanelTopConstraint });

    screen.editToolbar = UIView::create();
    // The toolbar is a child of the root, not of the panel, so the panel's clipping and changing
    // height do not cut it off. Being added after the panel puts it in front.
    root->addSubview(screen.editToolbar);
    screen.editToolbar->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.bottom().equalTo(root->safeAreaLayoutGuide()->layoutRules().bottom());
        rule.height().equalTo(50);
    });
    screen.cancelPanelButton = textButton(UIColor::create(1, 0.6), UIFont::Weight::regular);
    screen.toolbarDoneButton = textButton(Palette::orangeColor(), UIFont::Weight::semibold);
    screen.toolbarDoneButton->addTarget(
        std::static_pointer_cast<SplitViewController>(screen.sharedController()),
        &SplitViewController::closeEditPanel, UIControl::Event::touchUpInside);
    screen.editToolbar->addSubview(screen.cancelPanelButton);
    screen.editToolbar->addSubview(screen.toolbarDoneButton);
    screen.cancelPanelButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(16);
        rule.centerY().equalToSuperview();
        rule.size().equalTo(CGSize { 72, 40 });
    });
    screen.toolbarDoneButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.right().equalToSuperview().offset(-16);
        rule.centerY().equalToSuperview();
        rule.size().equalTo(CGSize { 72, 40 });
    });

    // The loop goes over the addresses of the outlets, so each new view is stored in the screen
    // itself. Looping over copies of the pointers would leave the outlets null.
    for (auto* container :
        { &screen.editRotationViewControllerContainer, &screen.editGridViewControllerContainer,
            &screen.editDetailsViewControllerContainer, &screen.editCopyrightViewControllerContainer }) {
        *container = UIView::create();
        // The four containers cover the same area, with the watermark's in front as the last one
        // added, so which panel is seen depends on which containers are hidden.
        screen.editPanel->addSubview(*container);
        (*container)->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.top().left().right().equalToSuperview();
            // This ties views with different parents, which works only because the panel and the
            // toolbar are both already under the root.
            rule.bottom().equalTo(screen.editToolbar->layoutRules().top());
        });
    }
}

// Shown once the split is saved; hidden until then.
void buildExportedState(SplitViewController& screen, const std::shared_ptr<UIView>& root)
{
    screen.exportedImagesView = UIView::create();
    screen.exportedImagesView->setHidden(true);
    root->addSubview(screen.exportedImagesView);
    screen.exportedImagesView->layoutRules().make(
        [&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    // A sibling of the view above, not its child, so the two are hidden and shown separately. It
    // is added later and so lies in front where they overlap.
    screen.exportedImagesSecondView = UIView::create();
    screen.exportedImagesSecondView->setHidden(true);
    root->addSubview(screen.exportedImagesSecondView);
    // Above the Instagram card, which rises 355 points over the bottom safe area once a tile is
    // picked, so the tiles stay in reach while it is up.
    screen.exportedImagesSecondView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        // The card's 355 points and a gap of 12.
        rule.bottom().equalTo(root->safeAreaLayoutGuide()->layoutRules().bottom()).offset(-367);
        // The contents need 234: a top margin of 10, the heading's 20, two labels of 36, the
        // tiles' 120 and three gaps of 4. A taller row or another label needs more height here.
        rule.height().equalTo(240);
    });

    screen.exportedImageView = UIImageView::create();
    screen.exportedImageView->contentMode = UIViewContentMode::scaleAspectFit;
    screen.exportedPhotosInfoLabel = infoLabel();
    screen.newPhotosHaveBeenExportedInfoLabel = infoLabel();
    screen.tapIndividualPhotosInfoLabel = infoLabel();
    auto layout = UICollectionViewFlowLayout::create();
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
    screen.exportedImagesCollectionView = UICollectionView::create(CGRect {}, layout);
    screen.exportedImagesCollectionView->setBackgroundColor(UIColor::clear());
    screen.exportedDoneButton = textButton(Palette::orangeColor(), UIFont::Weight::semibold);
    screen.cancelDismissButton = textButton(Palette::orangeColor(), UIFont::Weight::semibold);
    // Titled by the screen but never offered: before the split the top bar's Cancel leaves, after
    // it only Done does, so a second button would do nothing.
    screen.cancelDismissButton->setHidden(true);

    // The order is the layout: each view is placed under the one before it. The image view must
    // stay first, because the view that follows it is taken as the top one of the second view.
    std::shared_ptr<UIView> stacked[] = { screen.exportedImageView, screen.exportedPhotosInfoLabel,
        screen.newPhotosHaveBeenExportedInfoLabel, screen.tapIndividualPhotosInfoLabel,
        screen.exportedImagesCollectionView };
    std::shared_ptr<UIView> previous;
    for (auto& view : stacked) {
        auto& parent
            = view == screen.exportedImageView ? screen.exportedImagesView : screen.exportedImagesSecondView;
        parent->addSubview(view);
        view->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().right().equalToSuperview().inset(UIEdgeInsets { 0, 16, 0, 16 });
            if (view == screen.exportedImageView) {
                rule.top().equalTo(root->safeAreaLayoutGuide()->layoutRules().top()).offset(60);
                // The picture fills what is left between the top button row and the second view,
                // so raising or enlarging that view makes the picture smaller.
                rule.bottom().equalTo(screen.exportedImagesSecondView->layoutRules().top());
            } else if (!previous || previous == screen.exportedImageView) {
                rule.top().equalToSuperview().offset(10);
            } else {
                rule.top().equalTo(previous->layoutRules().bottom()).offset(4);
            }
            // The two sentences take two lines at the phone's width; the heading one.
            CGFloat height = view == screen.exportedImagesCollectionView ? 120
                : view == screen.exportedPhotosInfoLabel                 ? 20
                                                                         : 36;
            // The image view gets the default 36 here too, but its top and bottom rules are
            // required and outrank priority 750, so they decide its height. The labels and the
            // tile list have no bottom rule and take this height.
            rule.height().equalTo(height).priority(750);
        });
        previous = view;
    }
    // Both buttons are children of the first exported view and so are hidden along with it. They
    // span 10 to 50 points below the safe area's top, clear of the picture, which starts at 60.
    for (auto& button : { screen.exportedDoneButton, screen.cancelDismissButton }) {
        screen.exportedImagesView->addSubview(button);
        button->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.top().equalTo(root->safeAreaLayoutGuide()->layoutRules().top()).offset(10);
            if (button == screen.exportedDoneButton)
                rule.right().equalToSuperview().offset(-16);
            else
                rule.left().equalToSuperview().offset(16);
            rule.size().equalTo(CGSize { 72, 40 });
        });
    }
}

} // namespace

std::shared_ptr<UIViewController> makeSplitViewControllerScene(UIStoryboard&)
{
    auto screen = SplitViewController::create();
    // No view is built here; the loader does that when it is run. It gets the controller as an
    // argument instead of capturing the shared pointer, which would make the screen own itself and
    // never be freed. The cast holds because the loader is set only on the SplitViewController
    // made above.
    screen->setViewLoader([](UIViewController& owner) {
        auto& screen = static_cast<SplitViewController&>(owner);
        // Only a starting size; the controls are tied to the root's edges and safe area and follow
        // when it is resized.
        auto root = UIView::create(CGRect { 0, 0, 390, 844 });
        root->setBackgroundColor(UIColor::black());
        owner.setView(root);
        // The order of these calls is the depth order: the panel covers the split button, and the
        // exported views, once shown, lie over everything before them.
        buildSplitButton(screen, root);
        buildEditPanel(screen, root);
        buildEditButtons(screen, root);
        buildExportedState(screen, root);
        // The panels come from their own scenes, so each knows the storyboard it came from.
        auto storyboard = owner.storyboard();
        // Without a storyboard the fixed controls are still in place, but the four containers stay
        // empty.
        if (!storyboard)
            return;
        // The pairs copy the container pointers, so this must come after buildEditPanel has made
        // them; before it they would all be null.
        std::pair<const char*, std::shared_ptr<UIView>> panels[] = {
            { "EditRotationViewController", screen.editRotationViewControllerContainer },
            { "EditGridViewController", screen.editGridViewControllerContainer },
            { "EditDetailsViewController", screen.editDetailsViewControllerContainer },
            { "EditCopyrightViewController", screen.editCopyrightViewControllerContainer },
        };
        // Each name serves twice, as the scene to instantiate and as the identifier of the embed
        // segue, so a renamed scene also changes the identifier the segue carries.
        for (auto& [identifier, container] : panels)
            owner.performEmbedSegue(identifier, storyboard->instantiateViewController(identifier), container);
    });
    return screen;
}

} // namespace Kasels
