// The views the split screen builds in code: the top bar, the square/portrait switch, the two
// revert buttons and the exporting panel.
#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "split/screens/SplitViewController/SplitViewController.h"

namespace Kasels {

using namespace UIKit;

namespace {

// The switch and both revert buttons share one rectangle in the middle of the toolbar; their alphas
// decide which one is seen.
void placeInToolbarMiddle(UIView& control)
{
    // The control must already be in the toolbar, because the rules refer to its superview; the
    // callers add it first. The result is 107 by 24 points, centred and 2 points below the middle.
    control.layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.centerX().equalToSuperview();
        rule.centerY().equalToSuperview().offset(2);
        rule.height().equalTo(24);
        rule.width().equalTo(107);
    });
}

} // namespace

void SplitViewController::setupSplitTopView()
{
    splitKaselTopView = KSLSplitKaselTopView::create();
    // The top view belongs to the controller and holds this callback, so the capture is weak to
    // avoid a cycle. The same goes for the switch's callback in `setupSquarePortraitSwitch`.
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    splitKaselTopView->cancelCallback = [weakSelf] {
        // Nothing is asked or kept: the unsaved record and its edits leave with the screen.
        if (auto self = weakSelf.lock()) {
            // Without a navigation controller there is nothing to pop, and the tap does nothing.
            if (auto navigation = self->navigationController())
                navigation->popViewController(true);
        }
    };
    auto root = view();
    // Added before its rules are made, as they tie it to the root view and to that view's safe
    // area.
    root->addSubview(splitKaselTopView);
    splitKaselTopView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(root->safeAreaLayoutGuide()->layoutRules().topMargin());
        rule.left().right().equalTo(root);
        rule.height().equalTo(60);
    });
}

// Has to run before the first `applyGridType`, which sets the switch's alpha without testing for
// null.
void SplitViewController::setupSquarePortraitSwitch()
{
    squarePortraitSwitch = KSLSwitch::create(false);
    std::weak_ptr<SplitViewController> weakSelf = sharedSplitViewController();
    squarePortraitSwitch->kaselSwitchValueChanged = [weakSelf](KSLSwitch& control) {
        if (auto self = weakSelf.lock())
            self->squarePortraitSwitchChanged(control);
    };
    // Hidden at first; `applyGridType` then shows it for grids of one row, and the panel
    // animations decide from there.
    squarePortraitSwitch->setAlpha(0);
    editToolbar->addSubview(squarePortraitSwitch);
    placeInToolbarMiddle(*squarePortraitSwitch);
}

// The button starts transparent and appears in `animatePanelIn` when the metadata panel is open
// and has changes.
void SplitViewController::setupRevertMetadataButton()
{
    revertMetadataButton = setupRevertButton(&SplitViewController::revertMetadataAction);
}

void SplitViewController::setupRevertCopyrightButton()
{
    setRevertCopyrightButton(setupRevertButton(&SplitViewController::revertCopyrightAction));
}

// Builds either revert button; the two differ in nothing but the action. The button comes back
// already placed in the toolbar and transparent, and the caller has to store it.
std::shared_ptr<UIButton> SplitViewController::setupRevertButton(ButtonAction action)
{
    auto button = UIButton::create(UIButton::ButtonType::custom);
    button->setTitle(localizedText("revert"), UIControl::State::normal);
    button->setTitleColor(UIColor::white(), UIControl::State::normal);
    button->titleLabel()->setFont(UIFont::systemFont(11));
    // Together with the fit-to-width setting below, a long translation may shrink from 11 to 5.5
    // points to stay on one line within the 107 points.
    button->titleLabel()->setMinimumScaleFactor(0.5);
    button->titleLabel()->setNumberOfLines(1);
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button->addTarget(sharedSplitViewController(), action, UIControl::Event::touchUpInside);
    button->setBackgroundColor(UIColor::clear());
    button->setAlpha(0);
    editToolbar->addSubview(button);
    placeInToolbarMiddle(*button);
    return button;
}

// The panel waits hidden below the screen; the export moves it up by its height and the bottom
// safe-area inset. Its width and its side insets cannot all hold on a screen other than 375 points
// wide: the width gives way, so the panel keeps its margins and the console no conflict.
void SplitViewController::setupExportingView()
{
    auto root = view();
    exportingContainer = UIView::create(CGRect {});
    exportingContainer->setHidden(true);
    exportingContainer->setBackgroundColor(UIColor::clear());
    root->addSubview(exportingContainer);
    exportingContainer->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.height().equalTo(62);
        // 343 is 375 less the two insets of 16. On a screen 390 points wide the insets ask for
        // 358, and this rule yields because its priority is below required.
        rule.width().equalTo(343).priority(UILayoutPriority::defaultHigh);
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        // The top edge sits on the root view's bottom edge, which puts the whole panel just off
        // the screen.
        rule.top().equalTo(root->layoutRules().bottom());
    });

    exportingInfoLabel = UILabel::create();
    exportingInfoLabel->setText(localizedText("applying_metadata"));
    exportingInfoLabel->setTextAlignment(NSTextAlignment::center);
    exportingInfoLabel->setTextColor(UIColor::create(1, 0.5));
    exportingInfoLabel->setFont(UIFont::systemFont(15));
    exportingContainer->addSubview(exportingInfoLabel);

    exportingPercentageLabel = UILabel::create();
    exportingPercentageLabel->setTextAlignment(NSTextAlignment::center);
    exportingPercentageLabel->setTextColor(UIColor::white());
    exportingPercentageLabel->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    exportingContainer->addSubview(exportingPercentageLabel);

    exportingProgressView = UIProgressView::create(UIProgressView::Style::defaultStyle);
    exportingProgressView->trackTintColor = Palette::blackishTranslucentColor();
    // Half of the bar's height of 4, which makes its ends round; the clipping below cuts the fill
    // to the same shape.
    exportingProgressView->layer()->setCornerRadius(2);
    exportingProgressView->setClipsToBounds(true);
    exportingProgressView->progressImage = UIImage::named("split-button-background");
    exportingContainer->addSubview(exportingProgressView);

    // Draws nothing: it holds the gap of 6 points between the info label and the bar. It is a
    // child of the bar but lies above it, tied to both by the rules below.
    auto spacer = UIView::create(CGRect {});
    exportingProgressView->addSubview(spacer);

    // The rules come after the views have been added, since they refer to one another. The
    // vertical chain hangs from the percentage label's bottom, 20 below the container's 62: that
    // label spans 34 to 82, the bar 30 to 34, the spacer 24 to 30 and this label -12 to 24. The
    // two labels therefore reach beyond the container, and clipping it would cut them.
    exportingInfoLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.bottom().equalTo(spacer->layoutRules().top());
        rule.height().equalTo(36);
    });
    exportingPercentageLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.bottom().equalToSuperview().offset(20);
        rule.height().equalTo(48);
    });
    exportingProgressView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.height().equalTo(4);
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.bottom().equalTo(exportingPercentageLabel->layoutRules().top());
    });
    spacer->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.height().equalTo(6);
        // States the same edge as the info label's bottom rule, seen from the other side. An
        // offset added to one of them alone would make the two conflict.
        rule.top().equalTo(exportingInfoLabel->layoutRules().bottom());
        rule.bottom().equalTo(exportingProgressView->layoutRules().top());
    });
}

} // namespace Kasels
