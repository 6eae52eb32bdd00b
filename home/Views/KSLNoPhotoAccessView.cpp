/*
 * Builds a blurred cover with a centred column of two labels, a gap and a button, and opens the
 * system Settings from that button. Creation runs in two steps: the constructor makes the parts
 * the header exposes, and init() then arranges and connects them. A tap on the button arrives at
 * openSettings().
 */
#include "home/Views/KSLNoPhotoAccessView.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/UILabel.h"

namespace Kasels {

using namespace UIKit;

namespace {

std::shared_ptr<UILabel> centredWhiteLabel(const std::string& text, const std::shared_ptr<UIFont>& font)
{
    auto label = UILabel::create();
    label->setText(text);
    label->setTextColor(UIColor::white());
    label->setTextAlignment(NSTextAlignment::center);
    label->setFont(font);
    return label;
}

// Appends one row of fixed height. The stack adds no spacing of its own, so the column's height is
// the sum of the rows: 24 + 21 + 24 + 50 = 119.
void arrange(UIStackView& stack, const std::shared_ptr<UIView>& view, CGFloat height)
{
    stack.addArrangedSubview(view);
    view->layoutRules().make([&](LayoutRuleMaker& rule) { rule.height().equalTo(height); });
}

} // namespace

std::shared_ptr<KSLNoPhotoAccessView> KSLNoPhotoAccessView::create()
{
    // init() calls shared_from_this(), which works only once a shared_ptr owns the view, so it
    // can't run inside the constructor. The constructor is private, hence new rather than
    // make_shared.
    auto view = std::shared_ptr<KSLNoPhotoAccessView>(new KSLNoPhotoAccessView());
    view->init();
    return view;
}

KSLNoPhotoAccessView::KSLNoPhotoAccessView()
    : UIView(CGRect {})
    , splitButtonGradientView(KSLGradientView::create(CGRect {}, 8))
    , splitButton(UIButton::create(UIButton::ButtonType::custom))
    , containerView(UIStackView::create())
{
}

void KSLNoPhotoAccessView::init()
{
    setBackgroundColor(UIColor::clear());
    blurBackgroundView = UIVisualEffectView::create(UIBlurEffect::create(UIBlurEffect::Style::dark));
    blurBackgroundView->translatesAutoresizingMaskIntoConstraints = false;
    addSubview(blurBackgroundView);
    blurBackgroundView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });

    containerView->setAxis(UIStackView::Axis::vertical);
    containerView->setSpacing(0);
    // Added after the blur so that the column is drawn in front of it.
    addSubview(containerView);
    containerView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.center().equalToSuperview();
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
    });
    arrange(*containerView, centredWhiteLabel(LocalizedText::no_photo_access(), Palette::semiboldSystemFont20()), 24);
    arrange(*containerView,
        centredWhiteLabel(LocalizedText::select_more_photos_to_start_creating_kasels(), Palette::systemFont15()), 21);
    // An empty view serves as the gap between the texts and the button, because the spacing is 0.
    arrange(*containerView, UIView::create(), 24);
    arrange(*containerView, splitButtonGradientView, 50);

    // The button fills the gradient view and has to stay clear for the gradient to show behind its
    // title.
    splitButton->setBackgroundColor(UIColor::clear());
    splitButton->setTitle(LocalizedText::grant_access_in_settings(), UIControl::State::normal);
    splitButton->titleLabel()->setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    splitButton->setTitleColor(UIColor::white(), UIControl::State::normal);
    auto self = std::static_pointer_cast<KSLNoPhotoAccessView>(shared_from_this());
    splitButton->addTarget(self, &KSLNoPhotoAccessView::openSettings, UIControl::Event::touchUpInside);
    splitButtonGradientView->addSubview(splitButton);
    splitButton->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
}

void KSLNoPhotoAccessView::openSettings()
{
    // Text that doesn't parse as a URL leaves the tap without effect.
    auto url = Foundation::URL::fromString(UIApplication::openSettingsURLString);
    if (!url)
        return;
    UIApplication::shared()->open(*url);
}

} // namespace Kasels
