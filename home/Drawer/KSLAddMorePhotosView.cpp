/*
 * A rounded white card filled by a single button, whose tap runs from the button's target to
 * `addMorePhotosButtonAction` and on to the callback.
 */
#include "home/Drawer/KSLAddMorePhotosView.h"

#include "platform/uikit/AutoLayout/LayoutRules.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLAddMorePhotosView> KSLAddMorePhotosView::create()
{
    auto view = std::shared_ptr<KSLAddMorePhotosView>(new KSLAddMorePhotosView());
    // The target is the shared view itself, so the wiring waits until the constructor has returned
    // and the pointer exists.
    view->addMorePhotosButton->addTarget(
        view, &KSLAddMorePhotosView::addMorePhotosButtonAction, UIControl::Event::touchUpInside);
    view->addSubview(view->addMorePhotosButton);
    // The button covers the card edge to edge, so a tap anywhere on it counts.
    view->addMorePhotosButton->layoutRules().make([](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    return view;
}

KSLAddMorePhotosView::KSLAddMorePhotosView()
    : UIView(CGRect {})
    , addMorePhotosButton(UIButton::create(UIButton::ButtonType::custom))
{
    layer()->setCornerRadius(14);
    setBackgroundColor(UIColor::white());
    addMorePhotosButton->setBackgroundColor(UIColor::clear());
    addMorePhotosButton->setTitle(LocalizedText::plus_add_more_photos(), UIControl::State::normal);
    addMorePhotosButton->titleLabel()->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    addMorePhotosButton->setTitleColor(Palette::purpleColor(), UIControl::State::normal);
}

void KSLAddMorePhotosView::addMorePhotosButtonAction()
{
    // Calling an empty `std::function` throws, so a tap before a callback is set does nothing.
    if (addMorePhotosTappedCallback)
        addMorePhotosTappedCallback();
}

} // namespace Kasels
