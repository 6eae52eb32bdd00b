/*
 * Builds a transparent bar with one upper-case text button, vertically centred near the left edge,
 * and passes its taps to a callback that the owner sets. The factory makes the view first and only
 * then adds the button, because the button's target needs a shared pointer to the finished view.
 */
#include "split/screens/SplitViewController/KSLSplitKaselTopView.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"

#include <unicode/unistr.h>

namespace Kasels {

using namespace UIKit;

namespace {

// ICU does the mapping, so letters beyond ASCII change too, and the result can be longer: "ß"
// becomes "SS".
std::string upperCased(const std::string& text)
{
    std::string result;
    icu::UnicodeString::fromUTF8(text).toUpper().toUTF8String(result);
    return result;
}

} // namespace

std::shared_ptr<KSLSplitKaselTopView> KSLSplitKaselTopView::create()
{
    auto view = std::shared_ptr<KSLSplitKaselTopView>(new KSLSplitKaselTopView());
    view->setupCancelButton();
    return view;
}

KSLSplitKaselTopView::KSLSplitKaselTopView()
    : UIView(CGRect {})
{
    setBackgroundColor(UIColor::clear());
}

void KSLSplitKaselTopView::setupCancelButton()
{
    cancelButton = UIButton::create(UIButton::ButtonType::custom);
    cancelButton->setTitleColor(Palette::orangeColor(), UIControl::State::normal);
    cancelButton->titleLabel()->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    cancelButton->titleLabel()->setTextAlignment(NSTextAlignment::left);
    cancelButton->addTarget(std::static_pointer_cast<KSLSplitKaselTopView>(sharedView()),
        &KSLSplitKaselTopView::cancelAction, UIControl::Event::touchUpInside);
    cancelButton->setTitle(upperCased(localizedText("cancel")), UIControl::State::normal);
    // Together with the fit to width below, a long translation shrinks to no less than 7.5 points,
    // half of 15.
    cancelButton->titleLabel()->setMinimumScaleFactor(0.5);
    cancelButton->titleLabel()->setNumberOfLines(1);
    cancelButton->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    addSubview(cancelButton);
    cancelButton->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(16);
        rule.centerY().equalToSuperview();
        rule.width().equalTo(62);
        rule.height().equalTo(29);
    });
}

void KSLSplitKaselTopView::cancelAction()
{
    // Without a callback, a tap does nothing.
    if (cancelCallback)
        cancelCallback();
}

} // namespace Kasels
