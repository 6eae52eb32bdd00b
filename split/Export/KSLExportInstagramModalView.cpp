/*
 * Builds a card with a fixed vertical stack of controls and turns a tap on either button into a
 * log entry followed by an owner's callback. Placement goes through a single constraint:
 * placeBelow returns it with constant 0, which leaves the card under the root's bottom edge, and
 * slide changes that constant and animates the resulting layout. Neither button moves the card
 * itself, so hiding it is left to the owner.
 */
#include "split/Export/KSLExportInstagramModalView.h"

#include "core/Strings/LocalizedText.h"
#include "platform/cloud/Analytics.h"
#include "platform/uikit/Application/UIDevice.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/NSLayoutAnchor.h"

namespace Kasels {

using namespace UIKit;

namespace {

bool isPad()
{
    return UIDevice::current().userInterfaceIdiom() == UIUserInterfaceIdiom::pad;
}

// Both buttons share one event; the flag is true for the copy button and false for the close
// button.
void logCopyEvent(bool copyButtonTapped)
{
    Cloud::Analytics::logEvent("export_ig_copy", { { "ig_copy_button_tapped", copyButtonTapped } });
}

} // namespace

std::shared_ptr<KSLExportInstagramModalView> KSLExportInstagramModalView::create()
{
    // The shared pointer has to exist before the setup steps, since two of them register
    // sharedView() as a button target. The steps then follow the layout: the example pictures hang
    // from the title, the description from the pictures and the copy button from the description,
    // so running one earlier would use a view not yet created.
    auto view = std::shared_ptr<KSLExportInstagramModalView>(new KSLExportInstagramModalView());
    view->setupCard();
    view->setupTitleLabel();
    view->setupDismissButton();
    view->setupExampleImages();
    view->setupDescriptionLabel();
    view->setupPostToInstagramButton();
    return view;
}

KSLExportInstagramModalView::KSLExportInstagramModalView()
    : UIView(CGRect {})
    , modalView(UIView::create())
    , dismissButton(UIButton::create(UIButton::ButtonType::custom))
{
    modalView->setBackgroundColor(UIColor::white());
    modalView->layer()->setCornerRadius(35);
    dismissButton->setImage(UIImage::named("export-cancel"), UIControl::State::normal);
}

void KSLExportInstagramModalView::setupCard()
{
    addSubview(modalView);
    modalView->layoutRules().make([&](LayoutRuleMaker& rule) {
        if (isPad()) {
            rule.width().equalTo(padCardWidth);
            rule.centerX().equalToSuperview();
        } else {
            rule.left().right().equalToSuperview();
        }
        rule.top().bottom().equalToSuperview();
        // The contents are measured against this height: the title ends at 40, the pictures run
        // from 86 to 170, the description from 208 to 250 and the button from 277 to 327, which
        // leaves 28 points below it.
        rule.height().equalTo(cardHeight);
    });
}

void KSLExportInstagramModalView::setupTitleLabel()
{
    titleLabel = UILabel::create();
    titleLabel->setText(localizedText("post_to_instagram"));
    titleLabel->setTextAlignment(NSTextAlignment::center);
    titleLabel->setFont(UIFont::systemFont(20, UIFont::Weight::semibold));
    titleLabel->setTextColor(UIColor::black());
    modalView->addSubview(titleLabel);
    titleLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(16);
        rule.left().equalToSuperview().offset(26);
        rule.right().equalToSuperview().offset(-26);
        rule.height().equalTo(24);
    });
}

void KSLExportInstagramModalView::setupDismissButton()
{
    dismissButton->addTarget(std::static_pointer_cast<KSLExportInstagramModalView>(sharedView()),
        &KSLExportInstagramModalView::dismissViewAction, UIControl::Event::touchUpInside);
    modalView->addSubview(dismissButton);
    dismissButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(19);
        rule.right().equalToSuperview().offset(-19);
        rule.size().equalTo(CGSize { 24, 24 });
    });
}

void KSLExportInstagramModalView::dismissViewAction()
{
    logCopyEvent(false);
    // With no callback set, the tap is still logged and nothing else happens.
    if (closeCallback)
        closeCallback();
}

void KSLExportInstagramModalView::setupExampleImages()
{
    exampleImageView = UIView::create();
    exportLeftImageView = UIImageView::create(UIImage::named("export-left"));
    exportRightImageView = UIImageView::create(UIImage::named("export-right"));
    modalView->addSubview(exampleImageView);
    exampleImageView->addSubview(exportLeftImageView);
    exampleImageView->addSubview(exportRightImageView);
    exampleImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.top().equalTo(titleLabel->layoutRules().bottom()).offset(46);
        rule.height().equalTo(84);
    });
    exportLeftImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(75);
        rule.centerY().equalToSuperview();
        rule.size().equalTo(CGSize { 55, 41 });
    });
    // Two points taller than its strip, overhanging it by one point above and below.
    exportRightImageView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.right().equalToSuperview().offset(-75);
        rule.centerY().equalToSuperview();
        rule.size().equalTo(CGSize { 45, 86 });
    });
}

void KSLExportInstagramModalView::setupDescriptionLabel()
{
    descriptionLabel = UILabel::create();
    descriptionLabel->setText(localizedText("export_instagram_description"));
    descriptionLabel->setTextAlignment(NSTextAlignment::center);
    // Zero sets no line limit, so the text wraps within the fixed 42 points of height set below.
    descriptionLabel->setNumberOfLines(0);
    descriptionLabel->setLineBreakMode(NSLineBreakMode::byWordWrapping);
    modalView->addSubview(descriptionLabel);
    descriptionLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(exampleImageView->layoutRules().bottom()).offset(38);
        rule.left().equalToSuperview().offset(26);
        rule.right().equalToSuperview().offset(-26);
        rule.height().equalTo(42);
    });
}

void KSLExportInstagramModalView::setupPostToInstagramButton()
{
    auto backing = KSLGradientView::create(CGRect {}, 8);
    // The alpha goes on a separate view behind the button, because on the button itself it would
    // fade the title too.
    backing->setAlpha(0.8);
    postToInstagramButton = UIButton::create(UIButton::ButtonType::custom);
    postToInstagramButton->setTitle(localizedText("copy_to_instagram"), UIControl::State::normal);
    postToInstagramButton->setTitleColor(UIColor::white(), UIControl::State::normal);
    postToInstagramButton->titleLabel()->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    postToInstagramButton->layer()->setCornerRadius(8);
    postToInstagramButton->setClipsToBounds(true);
    postToInstagramButton->addTarget(std::static_pointer_cast<KSLExportInstagramModalView>(sharedView()),
        &KSLExportInstagramModalView::copyToInstagramAction, UIControl::Event::touchUpInside);
    // The backing comes first so that it lies under the button, and both get identical rules so
    // that the gradient fills exactly the button's area.
    for (auto& view : { std::static_pointer_cast<UIView>(backing),
             std::static_pointer_cast<UIView>(postToInstagramButton) }) {
        modalView->addSubview(view);
        view->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.centerX().equalToSuperview();
            rule.left().equalToSuperview().offset(27);
            rule.right().equalToSuperview().offset(-27);
            rule.top().equalTo(descriptionLabel->layoutRules().bottom()).offset(27);
            rule.height().equalTo(50);
        });
    }
}

void KSLExportInstagramModalView::copyToInstagramAction()
{
    logCopyEvent(true);
    if (copyToInstagramCallback)
        copyToInstagramCallback();
}

std::shared_ptr<NSLayoutConstraint> KSLExportInstagramModalView::placeBelow(
    const std::shared_ptr<UIView>& root)
{
    root->addSubview(sharedView());
    layoutRules().make([&](LayoutRuleMaker& rule) {
        if (isPad()) {
            rule.width().equalTo(padCardWidth);
            rule.centerX().equalToSuperview();
        } else {
            rule.left().right().equalToSuperview().inset(UIEdgeInsets { 0, 10, 0, 10 });
        }
        rule.height().equalTo(cardHeight);
    });
    // This reads as root bottom = card top + constant, so a larger constant lifts the card. On a
    // root 800 points high, 0 puts the card's top at 800; 355 plus a safe-area inset of 34 gives
    // 389, which puts the top at 411 and the bottom at 766.
    auto topConstraint = root->bottomAnchor().constraintEqualTo(topAnchor(), 0);
    topConstraint->setActive(true);
    return topConstraint;
}

void KSLExportInstagramModalView::slide(const std::shared_ptr<UIView>& root,
    const std::shared_ptr<NSLayoutConstraint>& topConstraint, CGFloat rise, std::function<void()> alongside)
{
    // The new constant takes effect in a layout pass, and running that pass inside the animation
    // block is what makes the card glide instead of jump. The captures are by value, so root and
    // alongside stay valid for as long as the block is kept.
    topConstraint->setConstant(rise);
    UIView::animate(0.5, 0, 1.0, 0, 0, [root, alongside] {
        root->updateConstraintsIfNeeded();
        root->layoutIfNeeded();
        if (alongside)
            alongside();
    });
}

} // namespace Kasels
