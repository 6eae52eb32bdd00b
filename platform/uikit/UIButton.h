#pragma once

// A button: a title and an image (and a background image) for each control state, laid out in the
// bounds less the content insets, with the image before, after, above or below the title.
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"

#include <map>
#include <optional>

namespace UIKit {

class UIButton : public UIControl {
public:
    enum class ButtonType {
        // No look of its own: white titles, images as they are.
        custom,
        // Titles and images in the tint colour, dimmed while highlighted.
        system,
    };
    enum class ContentHorizontalAlignment {
        center,
        left,
        right,
        fill,
    };
    enum class ContentVerticalAlignment {
        center,
        top,
        bottom,
        fill,
    };
    enum class ImagePlacement {
        leading,
        trailing,
        top,
        bottom,
    };

    static std::shared_ptr<UIButton> create(ButtonType = ButtonType::custom);

    ButtonType buttonType() const { return m_type; }

    // Values for a state; a state without its own value shows the normal state's.
    void setTitle(std::optional<std::string>, unsigned state);
    std::optional<std::string> title(unsigned state) const;
    void setTitleColor(std::shared_ptr<UIColor>, unsigned state);
    std::shared_ptr<UIColor> titleColor(unsigned state) const;
    void setImage(std::shared_ptr<UIImage>, unsigned state);
    std::shared_ptr<UIImage> image(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<UIImage>, unsigned state);
    std::shared_ptr<UIImage> backgroundImage(unsigned state) const;

    std::optional<std::string> currentTitle() const { return title(state()); }
    std::shared_ptr<UIColor> currentTitleColor() const;
    std::shared_ptr<UIImage> currentImage() const { return image(state()); }
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImage(state()); }

    // Made on first use; the owner may set the label's font, lines and alignment.
    const std::shared_ptr<UILabel>& titleLabel();
    const std::shared_ptr<UIImageView>& imageView();

    UIEdgeInsets contentEdgeInsets() const { return m_contentEdgeInsets; }
    void setContentEdgeInsets(const UIEdgeInsets&);
    UIEdgeInsets titleEdgeInsets() const { return m_titleEdgeInsets; }
    void setTitleEdgeInsets(const UIEdgeInsets&);
    UIEdgeInsets imageEdgeInsets() const { return m_imageEdgeInsets; }
    void setImageEdgeInsets(const UIEdgeInsets&);
    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(ContentVerticalAlignment);
    ImagePlacement imagePlacement() const { return m_imagePlacement; }
    void setImagePlacement(ImagePlacement);
    // Space between the image and the title when both show.
    CGFloat imagePadding() const { return m_imagePadding; }
    void setImagePadding(CGFloat);

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize) const override;
    void layoutSubviews() override;
    void draw(CGRect) override;
    void tintColorDidChange() override;

protected:
    explicit UIButton(ButtonType);
    void stateDidChange() override;

private:
    template <class Value> static Value lookup(const std::map<unsigned, Value>& values, unsigned state);
    // Puts the current title, colour and image into the subviews.
    void updateContent();
    CGSize titleSize(CGFloat availableWidth) const;
    CGSize imageSize() const;

    ButtonType m_type { ButtonType::custom };
    std::map<unsigned, std::optional<std::string>> m_titles;
    std::map<unsigned, std::shared_ptr<UIColor>> m_titleColors;
    std::map<unsigned, std::shared_ptr<UIImage>> m_images;
    std::map<unsigned, std::shared_ptr<UIImage>> m_backgroundImages;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIImageView> m_imageView;
    UIEdgeInsets m_contentEdgeInsets;
    UIEdgeInsets m_titleEdgeInsets;
    UIEdgeInsets m_imageEdgeInsets;
    ContentHorizontalAlignment m_horizontalAlignment { ContentHorizontalAlignment::center };
    ContentVerticalAlignment m_verticalAlignment { ContentVerticalAlignment::center };
    ImagePlacement m_imagePlacement { ImagePlacement::leading };
    CGFloat m_imagePadding { 0 };
};

} // namespace UIKit
