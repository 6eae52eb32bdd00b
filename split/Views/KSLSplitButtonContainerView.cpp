/*
 * Builds a bar from a blurred background, a gradient view and a button, and passes taps on to the
 * owner's callback. Creation runs the constructor and then `setupSubviews`, which makes each part
 * through its accessor and lays it out. A tap goes to `split`, which checks the brightness the
 * owner has set before it calls out.
 */
#include "split/Views/KSLSplitButtonContainerView.h"

#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLSplitButtonContainerView> KSLSplitButtonContainerView::create()
{
    return create(CGRect {});
}

std::shared_ptr<KSLSplitButtonContainerView> KSLSplitButtonContainerView::create(const CGRect& frame)
{
    auto view = std::shared_ptr<KSLSplitButtonContainerView>(new KSLSplitButtonContainerView(frame));
    // Runs after the constructor because `splitButton` asks for a shared pointer to this view,
    // which exists only once one owns it. Overrides of the virtual accessors are reached here too,
    // as they would not be from the constructor.
    view->setupSubviews();
    return view;
}

KSLSplitButtonContainerView::KSLSplitButtonContainerView(const CGRect& frame)
    : UIView(frame)
{ }

const std::shared_ptr<UIVisualEffectView>& KSLSplitButtonContainerView::buttonBackgroundView()
{
    if (!m_buttonBackgroundView)
        m_buttonBackgroundView = UIVisualEffectView::create(UIBlurEffect::create(UIBlurEffect::Style::light));
    return m_buttonBackgroundView;
}

const std::shared_ptr<KSLGradientView>& KSLSplitButtonContainerView::splitButtonGradientView()
{
    if (!m_splitButtonGradientView) {
        m_splitButtonGradientView = KSLGradientView::create(CGRect {}, 8);
        m_splitButtonGradientView->setAlpha(inertButtonAlpha);
    }
    return m_splitButtonGradientView;
}

const std::shared_ptr<UIButton>& KSLSplitButtonContainerView::splitButton()
{
    if (!m_splitButton) {
        m_splitButton = UIButton::create(UIButton::ButtonType::custom);
        m_splitButton->setBackgroundColor(UIColor::clear());
        m_splitButton->setTitle(localizedText("split_photo"), UIControl::State::normal);
        m_splitButton->titleLabel()->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
        m_splitButton->setTitleColor(UIColor::white(), UIControl::State::normal);
        m_splitButton->addTarget(std::static_pointer_cast<KSLSplitButtonContainerView>(sharedView()),
            &KSLSplitButtonContainerView::split, UIControl::Event::touchUpInside);
    }
    return m_splitButton;
}

void KSLSplitButtonContainerView::setupSubviews()
{
    addSubview(buttonBackgroundView());
    buttonBackgroundView()->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    addSubview(splitButtonGradientView());
    // In a bar 375 wide the button is 375 - 16 - 16 = 343 wide. Nothing ties its bottom edge, so
    // the bar's height is left to the owner.
    splitButtonGradientView()->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(16);
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.height().equalTo(50);
    });
    // The button sits inside the gradient view, so that view's alpha dims the title along with the
    // gradient.
    splitButtonGradientView()->addSubview(splitButton());
    splitButton()->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

void KSLSplitButtonContainerView::split(UIButton&)
{
    // The owner sets exactly this value while no photo is chosen.
    if (buttonAlpha == inertButtonAlpha)
        return;
    if (splitButtonActionCallback)
        splitButtonActionCallback(*splitButton());
}

} // namespace Kasels
