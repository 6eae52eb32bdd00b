/*
 * Lays out a title and a message at the top left and a white panel with a button along the bottom
 * edge. The constructor makes the gradient and the button, and init() places them and connects the
 * tap. The tap goes through selectMorePhotosAction() to a callback the host sets, so the view
 * itself knows nothing of the picker.
 */
#include "home/Views/KSLNoPhotosSelectedView.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<KSLNoPhotosSelectedView> KSLNoPhotosSelectedView::create()
{
    // The shared_ptr must exist before init() runs, since init() asks for shared_from_this() to
    // register the button's target.
    auto view = std::shared_ptr<KSLNoPhotosSelectedView>(new KSLNoPhotosSelectedView());
    view->init();
    return view;
}

KSLNoPhotosSelectedView::KSLNoPhotosSelectedView()
    : UIView(CGRect {})
    , splitButtonGradientView(KSLGradientView::create(CGRect {}, 8))
    , splitButton(UIButton::create(UIButton::ButtonType::custom))
{
}

void KSLNoPhotosSelectedView::init()
{
    setBackgroundColor(Palette::paleGreyColor());

    auto title = UILabel::create();
    title->setText(LocalizedText::no_photos_selected());
    title->setTextColor(UIColor::black());
    title->setFont(UIFont::systemFont(20, UIFont::Weight::semibold));
    addSubview(title);
    title->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(16);
        rule.top().equalToSuperview().offset(16);
        rule.height().equalTo(24);
    });

    auto message = UILabel::create();
    message->setText(LocalizedText::select_more_photos_to_start_creating_kasels());
    message->setTextColor(UIColor::black());
    message->setFont(UIFont::systemFont(15));
    addSubview(message);
    // Hangs on the title's edges, so moving the title moves both: the title spans 16 to 40 from
    // the top and the message 40 to 60. The title has to be in the view tree before these rules
    // refer to it.
    message->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(title->layoutRules().bottom());
        rule.left().equalTo(title->layoutRules().left());
        rule.height().equalTo(20);
    });

    auto buttonArea = UIView::create();
    buttonArea->setBackgroundColor(UIColor::white());
    addSubview(buttonArea);
    // Of the panel's 100 points the button takes 16 to 66, which leaves 34 free beneath it.
    buttonArea->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.height().equalTo(100);
        rule.left().right().bottom().equalToSuperview();
    });

    buttonArea->addSubview(splitButtonGradientView);
    splitButtonGradientView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(16);
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.height().equalTo(50);
    });

    splitButton->setBackgroundColor(UIColor::clear());
    splitButton->setTitle(LocalizedText::select_more_photos(), UIControl::State::normal);
    splitButton->titleLabel()->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    splitButton->setTitleColor(UIColor::white(), UIControl::State::normal);
    // The handler is a member of this class, so the pointer is cast down from the base view's type
    // to match it.
    auto self = std::static_pointer_cast<KSLNoPhotosSelectedView>(shared_from_this());
    splitButton->addTarget(self, &KSLNoPhotosSelectedView::selectMorePhotosAction, UIControl::Event::touchUpInside);
    splitButtonGradientView->addSubview(splitButton);
    splitButton->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

void KSLNoPhotosSelectedView::selectMorePhotosAction()
{
    // The callback may be unset, and calling an empty std::function would throw; without one the
    // tap does nothing.
    if (showNativePhotoPickerCallback)
        showNativePhotoPickerCallback();
}

} // namespace Kasels
