/*
 * After each layout pass, recolours the buttons among the text field's direct subviews through
 * their normal-state images.
 */
#include "core/Controls/ClearButtonTextField.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<ClearButtonTextField> ClearButtonTextField::create(const CGRect& frame)
{
    return std::shared_ptr<ClearButtonTextField>(new ClearButtonTextField(frame));
}

ClearButtonTextField::ClearButtonTextField(const CGRect& frame)
    : UITextField(frame)
    , clearButtonTintColor(UIColor::white())
{ }

void ClearButtonTextField::layoutSubviews()
{
    UITextField::layoutSubviews();
    auto subviews = this->subviews();
    for (auto& subview : subviews) {
        auto button = std::dynamic_pointer_cast<UIButton>(subview);
        if (!button)
            continue;
        auto image = button->image(UIControl::State::normal);
        // Template rendering keeps only the image's shape and fills it with the tint colour, so
        // the tint has no effect on the image without it. A button with no image is given null.
        button->setImage(image ? image->withRenderingMode(UIImage::RenderingMode::alwaysTemplate) : nullptr,
            UIControl::State::normal);
        button->setTintColor(clearButtonTintColor);
    }
}

} // namespace Kasels
