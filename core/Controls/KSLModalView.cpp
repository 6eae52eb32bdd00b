/*
 * Builds a notice from a full-size dimming view and a fixed-size card above it, both transparent
 * until showModal fades them in one after the other. The texts are stored before the setup methods
 * run, because the labels read them while being built. From the message down, each part of the
 * card is constrained to the one above it, so the setup order matters. A tap on the button goes
 * through dismissAction to hideModal, which takes the view off its superview.
 */
#include "core/Controls/KSLModalView.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLModalView> KSLModalView::create(
    std::optional<std::string> title, std::optional<std::string> message)
{
    auto view = std::shared_ptr<KSLModalView>(new KSLModalView());
    view->title = std::move(title);
    view->message = std::move(message);
    // Setup runs here and not in the constructor, because the button's target needs a shared
    // pointer to the view, which exists only once `view` owns it. The background goes first so
    // that the card lies above it.
    view->setupBackgroundView();
    view->setupModalView();
    return view;
}

KSLModalView::KSLModalView()
    : UIView(CGRect {})
{ }

void KSLModalView::setupBackgroundView()
{
    backgroundView = UIView::create();
    backgroundView->setBackgroundColor(UIColor::black());
    backgroundView->setAlpha(0);
    addSubview(backgroundView);
    backgroundView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

void KSLModalView::setupModalView()
{
    modalView = UIView::create();
    modalView->setBackgroundColor(UIColor::white());
    modalView->layer()->setCornerRadius(10);
    // A view's alpha applies to its subviews too, so the labels and the button stay hidden and
    // fade in with the card.
    modalView->setAlpha(0);
    addSubview(modalView);
    modalView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.center().equalToSuperview();
        rule.width().equalTo(335);
        // The parts fill this height from the top: 32 + 24 for the title, 8 + 36 for the message,
        // 24 + 1 for the line and 8 + 50 for the button make 183, leaving 17 points below. A
        // change to one of them has to be weighed against this total.
        rule.height().equalTo(200);
    });
    setupTitleLabel();
    setupMessageLabel();
    setupBottomLineView();
    setupDismissButton();
}

void KSLModalView::setupTitleLabel()
{
    titleLabel = UILabel::create();
    // Without a title the label is empty but keeps its height, so the message does not move up.
    titleLabel->setText(title.value_or(""));
    titleLabel->setTextAlignment(NSTextAlignment::center);
    titleLabel->setFont(UIFont::systemFont(20, UIFont::Weight::semibold));
    titleLabel->setTextColor(UIColor::black());
    modalView->addSubview(titleLabel);
    titleLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(32);
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.height().equalTo(24);
    });
}

void KSLModalView::setupMessageLabel()
{
    messageLabel = UILabel::create();
    messageLabel->setText(message.value_or(""));
    messageLabel->setTextAlignment(NSTextAlignment::center);
    messageLabel->setNumberOfLines(0);
    messageLabel->setLineBreakMode(NSLineBreakMode::byWordWrapping);
    messageLabel->setFont(UIFont::systemFont(15));
    messageLabel->setTextColor(UIColor::black());
    modalView->addSubview(messageLabel);
    messageLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(titleLabel->layoutRules().bottom()).offset(8);
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        // The height is fixed whatever the message's length, so a longer text does not push the
        // line and the button down.
        rule.height().equalTo(36);
    });
}

void KSLModalView::setupBottomLineView()
{
    bottomLineView = UIView::create();
    bottomLineView->setBackgroundColor(Palette::paleLavenderTranslucentColor());
    modalView->addSubview(bottomLineView);
    bottomLineView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.height().equalTo(1);
        rule.left().equalToSuperview().offset(20);
        rule.right().equalToSuperview().offset(-20);
        rule.top().equalTo(messageLabel->layoutRules().bottom()).offset(24);
    });
}

void KSLModalView::setupDismissButton()
{
    dismissButton = UIButton::create(UIButton::ButtonType::custom);
    dismissButton->setBackgroundColor(UIColor::white());
    dismissButton->setTitleColor(UIColor::black(), UIControl::State::normal);
    dismissButton->titleLabel()->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    dismissButton->setTitle(LocalizedText::ok(), UIControl::State::normal);
    dismissButton->addTarget(std::static_pointer_cast<KSLModalView>(sharedView()),
        &KSLModalView::dismissAction, UIControl::Event::touchUpInside);
    modalView->addSubview(dismissButton);
    dismissButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(bottomLineView->layoutRules().bottom()).offset(8);
        rule.height().equalTo(50);
        rule.left().equalToSuperview().offset(17);
        rule.right().equalToSuperview().offset(-17);
    });
}

void KSLModalView::showModal()
{
    // The completion holds the view weakly, so a notice released during the dimming is not kept
    // alive just to show its card.
    std::weak_ptr<KSLModalView> weak = std::static_pointer_cast<KSLModalView>(sharedView());
    UIView::animate(
        0.25, 0, 1.0, 0, 0, [&] { backgroundView->setAlpha(0.5); },
        [weak](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            UIView::animate(0.5, 0, 1.0, 0, 0, [&] { self->modalView->setAlpha(1); });
        });
}

void KSLModalView::hideModal()
{
    // Here the completion holds the view strongly, so it still exists when the time comes to
    // remove it, even if the owner has let go of it.
    auto self = std::static_pointer_cast<KSLModalView>(sharedView());
    UIView::animate(
        0.5, 0, 1.0, 0, 0, [&] { backgroundView->setAlpha(0.5); },
        [self](bool) { self->removeFromSuperview(); });
}

void KSLModalView::dismissAction(UIControl&)
{
    hideModal();
}

} // namespace Kasels
