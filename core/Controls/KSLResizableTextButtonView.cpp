/*
 * Stacks a grey background, a gradient, a button and a spinner, and passes a tap on to
 * tapCallback. Each part comes from a getter that builds it on the first call and returns the same
 * object afterwards, so changes an owner makes to it last. The button fills the view and both
 * backgrounds follow its edges, so its title and insets drive the size of the whole.
 */
#include "core/Controls/KSLResizableTextButtonView.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLResizableTextButtonView> KSLResizableTextButtonView::create()
{
    auto view = std::shared_ptr<KSLResizableTextButtonView>(new KSLResizableTextButtonView());
    view->isUserInteractionEnabled = true;
    // Later subviews lie above earlier ones: the button's title has to be over both backgrounds
    // and the spinner over the button. All four are added before constraints are made between
    // them.
    view->addSubview(view->buttonBackground());
    view->addSubview(view->buttonGradientView());
    view->addSubview(view->resizeableButton());
    view->addSubview(view->loadingView());
    auto button = view->resizeableButton();
    view->buttonGradientView()->layoutRules().make(
        [&](LayoutRuleMaker& rule) { rule.edges().equalTo(button); });
    view->buttonBackground()->layoutRules().make(
        [&](LayoutRuleMaker& rule) { rule.edges().equalTo(button); });
    button->addTarget(view, &KSLResizableTextButtonView::tapView, UIControl::Event::touchUpInside);
    button->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    view->loadingView()->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.width().height().equalTo(20);
        rule.center().equalTo(button);
    });
    return view;
}

KSLResizableTextButtonView::KSLResizableTextButtonView()
    : UIView(CGRect {})
{ }

const std::shared_ptr<UIButton>& KSLResizableTextButtonView::resizeableButton()
{
    if (!m_resizeableButton) {
        m_resizeableButton = UIButton::create(UIButton::ButtonType::custom);
        // The insets widen the button's own size: a title 80 points wide gives a button of 104.
        m_resizeableButton->setContentEdgeInsets({ 0, 12, 0, 12 });
        m_resizeableButton->titleLabel()->setTextAlignment(NSTextAlignment::center);
        m_resizeableButton->titleLabel()->setFont(Palette::boldSystemFont16());
    }
    return m_resizeableButton;
}

// The label is made hidden and create does not add it, so an owner has to put it into a view and
// unhide it.
const std::shared_ptr<UILabel>& KSLResizableTextButtonView::growingTextLabel()
{
    if (!m_growingTextLabel) {
        m_growingTextLabel = UILabel::create();
        m_growingTextLabel->setHidden(true);
        m_growingTextLabel->setTextAlignment(NSTextAlignment::center);
        m_growingTextLabel->setFont(Palette::boldSystemFont16());
    }
    return m_growingTextLabel;
}

const std::shared_ptr<UIActivityIndicatorView>& KSLResizableTextButtonView::loadingView()
{
    if (!m_loadingView) {
        m_loadingView = UIActivityIndicatorView::create();
        m_loadingView->setColor(UIColor::white());
    }
    return m_loadingView;
}

const std::shared_ptr<KSLGradientView>& KSLResizableTextButtonView::buttonGradientView()
{
    if (!m_buttonGradientView) {
        // The radius of 14 is the same as the grey background's, so both have the same outline.
        m_buttonGradientView = KSLGradientView::create({}, 14);
        m_buttonGradientView->setAlpha(0.8);
    }
    return m_buttonGradientView;
}

const std::shared_ptr<UIView>& KSLResizableTextButtonView::buttonBackground()
{
    if (!m_buttonBackground) {
        m_buttonBackground = UIView::create();
        // The grey view lies under the gradient, which is slightly transparent, so to show plain
        // grey an owner unhides this view and hides the gradient.
        m_buttonBackground->setHidden(true);
        m_buttonBackground->layer()->setCornerRadius(14);
        m_buttonBackground->setBackgroundColor(UIColor::create(0.871, 0.871, 0.871, 1));
    }
    return m_buttonBackground;
}

void KSLResizableTextButtonView::tapView(UIControl&)
{
    // Calling an empty std::function throws, so a tap without a callback is ignored.
    if (tapCallback)
        tapCallback(*this);
}

} // namespace Kasels
