/*
 * Builds the page in two stages. make creates the view, the bar and its contents, then ties them
 * together with layout rules; addLine then stacks labels downwards. m_lastLine links the two: it
 * holds the lowest item so far, so the order of addLine calls is the order on the page.
 */
#include "platform/services/ServicePageView.h"

#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"

namespace Services {

using namespace UIKit;

namespace {
constexpr CGFloat barHeight = 44;
}

ServicePageView ServicePageView::make(const std::string& buttonTitle, const std::string& title)
{
    ServicePageView page;
    page.view = UIView::create(UIScreen::main()->bounds());
    page.view->setBackgroundColor(UIColor::white());
    auto bar = UIView::create();
    bar->setBackgroundColor(UIColor::create(0.97, 0.97, 0.97, 1));
    page.view->addSubview(bar);
    auto hairline = UIView::create();
    hairline->setBackgroundColor(UIColor::create(0, 0, 0, 0.3));
    bar->addSubview(hairline);
    page.barButton = UIButton::create(UIButton::ButtonType::system);
    page.barButton->setTitle(buttonTitle, UIControl::State::normal);
    page.barButton->titleLabel()->setFont(UIFont::systemFont(17));
    bar->addSubview(page.barButton);
    page.titleLabel = UILabel::create();
    page.titleLabel->setText(title);
    page.titleLabel->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    page.titleLabel->setTextAlignment(NSTextAlignment::center);
    // Cutting the middle keeps both ends of a long title readable, such as the start and the
    // domain ending of a host name.
    page.titleLabel->setLineBreakMode(NSLineBreakMode::byTruncatingMiddle);
    bar->addSubview(page.titleLabel);

    // Views are added to their parents above before any rule is made, because equalToSuperview
    // needs a superview to refer to.
    auto guide = page.view->safeAreaLayoutGuide();
    bar->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().left().right().equalToSuperview();
        // The bar starts at the very top of the page but ends 44 points below the safe area's top.
        // With a top inset of 47 it is 91 points high, and its colour fills the strip behind the
        // status bar.
        rule.bottom().equalTo(LayoutRules(guide).top()).offset(barHeight);
    });
    hairline->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().bottom().equalToSuperview();
        rule.height().equalTo(0.5);
    });
    page.barButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(16);
        // Pinned to the bottom at the fixed bar height, the button stays clear of the safe area
        // inset however tall the bar grows.
        rule.bottom().equalToSuperview();
        rule.height().equalTo(barHeight);
    });
    page.titleLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.centerX().equalToSuperview();
        rule.centerY().equalTo(page.barButton->layoutRules().centerY());
        rule.left().greaterThanOrEqualTo(page.barButton->layoutRules().right()).offset(12);
    });
    // The bar counts as the line above the first label, so addLine needs no special case for an
    // empty page.
    page.m_lastLine = bar;
    return page;
}

std::shared_ptr<UILabel> ServicePageView::addLine(
    const std::string& text, std::shared_ptr<UIColor> color, CGFloat top)
{
    auto label = UILabel::create();
    label->setText(text);
    label->setFont(UIFont::systemFont(15));
    label->setTextColor(std::move(color));
    // Zero means no limit on lines, so long text wraps and pushes the lines below it down.
    label->setNumberOfLines(0);
    view->addSubview(label);
    auto above = m_lastLine;
    label->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(above->layoutRules().bottom()).offset(top);
        rule.left().right().equalToSuperview().inset(16);
    });
    m_lastLine = label;
    return label;
}

} // namespace Services
