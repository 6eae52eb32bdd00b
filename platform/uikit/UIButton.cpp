/*
 * Resolves per-state titles, colours and images, pushes the current ones into a label and an image
 * view made on demand, and places the two as a group. Content setters and state changes funnel
 * into updateContent, which also requests layout and display; layoutSubviews later computes the
 * frames from the sizes those subviews report. The background image takes another route: it has no
 * subview and is painted by draw.
 */
#include "platform/uikit/UIButton.h"

#include "platform/uikit/UIGraphicsContext.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

std::shared_ptr<UIButton> UIButton::create(ButtonType type)
{
    // The constructor is protected, so make_shared could not reach it.
    return std::shared_ptr<UIButton>(new UIButton(type));
}

UIButton::UIButton(ButtonType type)
    : UIControl(CGRect {})
    , m_type(type)
{ }

// Tries the exact state, then its single states in the order disabled, selected, highlighted, then
// normal. For selected plus highlighted with no exact entry, a selected value wins over a
// highlighted one. An entry that holds an empty value still counts as found and ends the search.
template <class Value> Value UIButton::lookup(const std::map<unsigned, Value>& values, unsigned state)
{
    if (auto found = values.find(state); found != values.end())
        return found->second;
    // A combined state (selected and highlighted) falls back to its single states before normal.
    for (unsigned single : { State::disabled, State::selected, State::highlighted }) {
        if ((state & single) && state != single) {
            if (auto found = values.find(single); found != values.end())
                return found->second;
        }
    }
    if (auto found = values.find(State::normal); found != values.end())
        return found->second;
    // With no normal entry either, the caller gets an empty optional or a null pointer.
    return Value {};
}

void UIButton::setTitle(std::optional<std::string> title, unsigned state)
{
    m_titles[state] = std::move(title);
    updateContent();
}

std::optional<std::string> UIButton::title(unsigned state) const
{
    return lookup(m_titles, state);
}

void UIButton::setTitleColor(std::shared_ptr<UIColor> color, unsigned state)
{
    m_titleColors[state] = std::move(color);
    updateContent();
}

std::shared_ptr<UIColor> UIButton::titleColor(unsigned state) const
{
    return lookup(m_titleColors, state);
}

void UIButton::setImage(std::shared_ptr<UIImage> image, unsigned state)
{
    m_images[state] = std::move(image);
    updateContent();
}

std::shared_ptr<UIImage> UIButton::image(unsigned state) const
{
    return lookup(m_images, state);
}

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state)
{
    m_backgroundImages[state] = std::move(image);
    // The background affects neither the subviews nor the fitted size, so a redraw is enough.
    setNeedsDisplay();
}

std::shared_ptr<UIImage> UIButton::backgroundImage(unsigned state) const
{
    return lookup(m_backgroundImages, state);
}

std::shared_ptr<UIColor> UIButton::currentTitleColor() const
{
    // The lookup already falls back to the normal state, so a colour set for normal also covers
    // disabled; the grey and tint below apply only when neither entry gives a colour.
    if (auto color = titleColor(state()))
        return color;
    if (m_type == ButtonType::system)
        return isEnabled() ? tintColor() : UIColor::systemGray();
    return UIColor::white();
}

const std::shared_ptr<UILabel>& UIButton::titleLabel()
{
    if (!m_titleLabel) {
        // The member is set before updateContent runs, because that method calls back here while
        // the label is missing. The nested call then finds the label and the recursion stops.
        m_titleLabel = UILabel::create();
        m_titleLabel->setFont(UIFont::systemFont(m_type == ButtonType::system ? 15 : 18));
        addSubview(m_titleLabel);
        updateContent();
    }
    return m_titleLabel;
}

const std::shared_ptr<UIImageView>& UIButton::imageView()
{
    if (!m_imageView) {
        m_imageView = UIImageView::create(CGRect {});
        m_imageView->contentMode = UIViewContentMode::center;
        // Whichever subview is made first, the image ends up beneath the title.
        if (m_titleLabel)
            insertSubviewBelow(m_imageView, m_titleLabel.get());
        else
            addSubview(m_imageView);
        updateContent();
    }
    return m_imageView;
}

void UIButton::updateContent()
{
    auto title = currentTitle();
    bool hasTitle = title && !title->empty();
    if (hasTitle && !m_titleLabel)
        titleLabel();
    if (m_titleLabel) {
        m_titleLabel->setText(title.value_or(""));
        m_titleLabel->setTextColor(currentTitleColor());
        // titleSize and layoutSubviews read this hidden flag as "no title", so an empty title
        // takes up no room and no padding.
        m_titleLabel->setHidden(!hasTitle);
    }
    auto image = currentImage();
    if (image && !m_imageView)
        imageView();
    if (m_imageView) {
        // System buttons draw plain images as templates in their tint.
        if (image && m_type == ButtonType::system
            && image->renderingMode() == UIImage::RenderingMode::automatic)
            image = image->withRenderingMode(UIImage::RenderingMode::alwaysTemplate);
        m_imageView->setImage(image);
        m_imageView->setHidden(!image);
    }
    // The alpha is written on each update, so it returns to 1 once the highlight ends.
    CGFloat dimmed = m_type == ButtonType::system && isHighlighted() ? 0.2 : 1;
    if (m_titleLabel)
        m_titleLabel->setAlpha(dimmed);
    if (m_imageView)
        m_imageView->setAlpha(dimmed);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

void UIButton::stateDidChange()
{
    // UIControl calls this after changing a flag, so state() already gives the new value here.
    updateContent();
}

void UIButton::tintColorDidChange()
{
    // Only system buttons derive their title colour from the tint.
    if (m_type == ButtonType::system && m_titleLabel)
        m_titleLabel->setTextColor(currentTitleColor());
}

// Each generated setter stores the value and requests a new size and layout, even if the value is
// unchanged. The subviews' contents don't depend on these settings, so updateContent isn't needed.
#define UIBUTTON_SETTER(name, member, type)                                                                  \
    void UIButton::name(type value)                                                                          \
    {                                                                                                        \
        member = value;                                                                                      \
        invalidateIntrinsicContentSize();                                                                    \
        setNeedsLayout();                                                                                    \
    }

UIBUTTON_SETTER(setContentEdgeInsets, m_contentEdgeInsets, const UIEdgeInsets&)
UIBUTTON_SETTER(setTitleEdgeInsets, m_titleEdgeInsets, const UIEdgeInsets&)
UIBUTTON_SETTER(setImageEdgeInsets, m_imageEdgeInsets, const UIEdgeInsets&)
UIBUTTON_SETTER(setContentHorizontalAlignment, m_horizontalAlignment, ContentHorizontalAlignment)
UIBUTTON_SETTER(setContentVerticalAlignment, m_verticalAlignment, ContentVerticalAlignment)
UIBUTTON_SETTER(setImagePlacement, m_imagePlacement, ImagePlacement)
UIBUTTON_SETTER(setImagePadding, m_imagePadding, CGFloat)

#undef UIBUTTON_SETTER

CGSize UIButton::titleSize(CGFloat availableWidth) const
{
    if (!m_titleLabel || m_titleLabel->isHidden())
        return {};
    return m_titleLabel->sizeThatFits({ availableWidth, 0 });
}

CGSize UIButton::imageSize() const
{
    // No hidden check is needed, as updateContent hides the image view only when there is no
    // image.
    if (!m_imageView || !m_imageView->image())
        return {};
    return m_imageView->image()->size();
}

// The proposed size is ignored. A 60 by 20 title and a 24 by 24 image with padding 8 need 92 by 24
// side by side, or 60 by 52 stacked, plus the content insets.
CGSize UIButton::sizeThatFits(CGSize) const
{
    CGSize title = titleSize(0);
    CGSize image = imageSize();
    bool both = title.width > 0 && image.width > 0;
    CGFloat padding = both ? m_imagePadding : 0;
    bool vertical = m_imagePlacement == ImagePlacement::top || m_imagePlacement == ImagePlacement::bottom;
    CGSize content = vertical
        ? CGSize { std::max(title.width, image.width), title.height + image.height + padding }
        : CGSize { title.width + image.width + padding, std::max(title.height, image.height) };
    return { content.width + m_contentEdgeInsets.horizontal(),
        content.height + m_contentEdgeInsets.vertical() };
}

CGSize UIButton::intrinsicContentSize() const
{
    return sizeThatFits({});
}

void UIButton::layoutSubviews()
{
    UIControl::layoutSubviews();
    CGRect content = insetRect(bounds(), m_contentEdgeInsets);
    CGSize image = imageSize();
    bool vertical = m_imagePlacement == ImagePlacement::top || m_imagePlacement == ImagePlacement::bottom;
    bool hasTitle = m_titleLabel && !m_titleLabel->isHidden();
    CGFloat padding = hasTitle && image.width > 0 ? m_imagePadding : 0;
    // The image keeps its full size and the title gets the rest: a content width of 100 less a 24
    // wide image and padding 8 leaves 68. The floor of 0 covers content narrower than the image.
    CGSize title = titleSize(
        vertical ? content.size.width : std::max(content.size.width - image.width - padding, 0.0));
    // Whatever width the label reports, its frame must not pass the space left for it.
    if (!vertical)
        title.width = std::min(title.width, std::max(content.size.width - image.width - padding, 0.0));
    else
        title.width = std::min(title.width, content.size.width);
    // Fill gives the title all the leftover width; the image is not stretched.
    if (m_horizontalAlignment == ContentHorizontalAlignment::fill && hasTitle)
        title.width
            = vertical ? content.size.width : std::max(content.size.width - image.width - padding, 0.0);

    // Place the group of image and title in the content rectangle.
    CGSize group = vertical
        ? CGSize { std::max(title.width, image.width), title.height + image.height + padding }
        : CGSize { title.width + image.width + padding, std::max(title.height, image.height) };
    // Centring splits the spare width: a 92 wide group in content starting at 10 and 100 wide
    // begins at 14. Content wider than the rectangle starts left of it by half the excess.
    auto alignX = [&](CGFloat width) {
        switch (m_horizontalAlignment) {
        case ContentHorizontalAlignment::left:
        case ContentHorizontalAlignment::fill:
            return content.minX();
        case ContentHorizontalAlignment::right:
            return content.maxX() - width;
        case ContentHorizontalAlignment::center:
            break;
        }
        return content.minX() + (content.size.width - width) / 2;
    };
    auto alignY = [&](CGFloat height) {
        switch (m_verticalAlignment) {
        case ContentVerticalAlignment::top:
        case ContentVerticalAlignment::fill:
            return content.minY();
        case ContentVerticalAlignment::bottom:
            return content.maxY() - height;
        case ContentVerticalAlignment::center:
            break;
        }
        return content.minY() + (content.size.height - height) / 2;
    };
    CGRect imageRect, titleRect;
    // Stacked parts share one vertical position as a group but are aligned horizontally one by
    // one. With the image on top, a group 52 high centred in 100 starts at 24, so a 24 high image
    // with padding 8 puts the title at 56.
    if (vertical) {
        CGFloat top = alignY(group.height);
        bool imageFirst = m_imagePlacement == ImagePlacement::top;
        imageRect = { alignX(image.width), imageFirst ? top : top + title.height + padding, image.width,
            image.height };
        titleRect = { alignX(title.width), imageFirst ? top + image.height + padding : top, title.width,
            title.height };
    } else {
        // Side by side, the group is aligned horizontally as a block and each part vertically on
        // its own.
        CGFloat left = alignX(group.width);
        bool imageFirst = m_imagePlacement == ImagePlacement::leading;
        imageRect = { imageFirst ? left : left + title.width + padding, alignY(image.height), image.width,
            image.height };
        titleRect = { imageFirst ? left + image.width + padding : left, alignY(title.height), title.width,
            title.height };
        // alignY has already put the title at the top edge, so setting the full height makes it
        // span the content.
        if (m_verticalAlignment == ContentVerticalAlignment::fill)
            titleRect.size.height = content.size.height;
    }

    // Edge insets move each part the way the alignment reads them.
    auto shifted = [&](CGRect rect, const UIEdgeInsets& insets) {
        // Insets move a part without resizing it. When centred, a left inset of 10 and a right of
        // 0 shift it by 5; otherwise only the inset on the aligned side counts.
        CGFloat dx = m_horizontalAlignment == ContentHorizontalAlignment::center
            ? (insets.left - insets.right) / 2
            : m_horizontalAlignment == ContentHorizontalAlignment::right ? -insets.right
                                                                         : insets.left;
        CGFloat dy = m_verticalAlignment == ContentVerticalAlignment::center
            ? (insets.top - insets.bottom) / 2
            : m_verticalAlignment == ContentVerticalAlignment::bottom ? -insets.bottom
                                                                      : insets.top;
        return rect.offsetBy(dx, dy);
    };
    if (m_imageView)
        m_imageView->setFrame(shifted(imageRect, m_imageEdgeInsets));
    if (m_titleLabel)
        m_titleLabel->setFrame(shifted(titleRect, m_titleEdgeInsets));
}

void UIButton::draw(CGRect)
{
    // The background covers the full bounds, regardless of the content insets.
    if (auto background = currentBackgroundImage()) {
        if (auto* context = UIGraphicsGetCurrentContext())
            background->draw(context->cairo(), bounds(), nullptr);
    }
}

} // namespace UIKit
