/*
 * Builds a fixed screen of 375 by 720 points out of the toolkit's controls, to be rendered or
 * looked at. Two small helpers make the star images and the labels; the main function places the
 * views by hand from top to bottom and returns only the root, through which the rest of the tree
 * lives on. Colours are set on a view itself or once on the root, as a tint that its descendants
 * can inherit. The snapshot test samples pixels at fixed points of this layout, so moving or
 * recolouring the background, the first switch or the progress bar means changing that test too.
 */
#pragma once

// A phone-sized screen with one of every control, for looking at and for the render benchmark.
#include "platform/uikit/CAGradientLayer.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIProgressView.h"
#include "platform/uikit/UISegmentedControl.h"
#include "platform/uikit/UISlider.h"
#include "platform/uikit/UIStackView.h"
#include "platform/uikit/UISwitch.h"

#include <numbers>

namespace SampleScreen {

using namespace UIKit;

inline std::shared_ptr<UIImage> starImage(CGFloat side)
{
    // Three pixels to the point, so a side of 18 gives a bitmap of 54 by 54 pixels.
    return UIGraphicsImageRenderer({ side, side }, { .scale = 3 }).image([&](UIGraphicsContext& context) {
        CoreGraphics::CGPath star;
        for (int i = 0; i < 10; ++i) {
            // Ten corners, 36 degrees apart, starting straight up because y grows downwards. Even
            // corners lie on the outer radius, odd ones on the inner. For a side of 40 the first
            // is at (20, 20 - 20) = (20, 0), on the top edge, and the next lies 8.8 points from
            // the centre.
            double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
            double radius = (i % 2 ? 0.22 : 0.5) * side;
            CGPoint point { side / 2 + radius * std::cos(angle), side / 2 + radius * std::sin(angle) };
            if (i == 0)
                star.move(point);
            else
                star.addLine(point);
        }
        // The loop ends on an inner corner, i = 9; closing adds the last edge from there back to
        // the top point.
        star.closeSubpath();
        // The black shows only where the image is drawn as it is. For a template just the coverage
        // counts, and the tint supplies the colour.
        context.setFillColor(CoreGraphics::CGColor::black());
        context.fill(star);
    });
}

// The label comes back without a frame: the caller sets one or leaves it to the stack view that
// arranges it.
inline std::shared_ptr<UILabel> label(
    const std::string& text, CGFloat size, UIFont::Weight weight = UIFont::Weight::regular)
{
    auto view = UILabel::create();
    view->setText(text);
    view->setFont(UIFont::systemFont(size, weight));
    return view;
}

// Frames are relative to the parent: the bordered pill at (16, 86) in the card at (20, 136) lands
// at (36, 222) of the screen. Where views overlap, the one added later is drawn on top.
inline std::shared_ptr<UIView> make()
{
    auto purple = UIColor::create(144 / 255.0, 19 / 255.0, 254 / 255.0, 1);
    auto orange = UIColor::create(1.0, 0.58, 0.0, 1);
    auto screen = UIView::create({ 0, 0, 375, 720 });
    // 0.95 and 0.96 of 255 round to 242 and 245, the background the snapshot test looks for.
    screen->setBackgroundColor(UIColor::create(0.95, 0.96, 0.96, 1));
    // Reaches the descendants that set no tint of their own: the progress bar and the plain
    // template star turn purple through it. A switch that is on stays green unless it gets its own
    // on-tint.
    screen->setTintColor(purple);

    auto title = label("Kasels controls", 28, UIFont::Weight::bold);
    title->setFrame({ 20, 24, 335, 34 });
    screen->addSubview(title);
    auto message
        = label("Every control of the toolkit, drawn by the renderer into one PNG. Long text wraps at "
                "word boundaries and is centred.",
            15);
    // Zero lifts the limit on lines, so the text wraps as often as its width demands.
    message->setNumberOfLines(0);
    message->setTextAlignment(NSTextAlignment::center);
    message->setTextColor(UIColor::secondaryLabel());
    message->setFrame({ 20, 64, 335, 60 });
    screen->addSubview(message);

    // A card: rounded, with a shadow, a gradient band, a border and a truncated label.
    auto card = UIView::create({ 20, 136, 335, 120 });
    // The card is not clipped, since clipping to its bounds would cut off the shadow that falls
    // outside them. The band at its top therefore has to round its own corners.
    card->setBackgroundColor(UIColor::white());
    card->layer()->setCornerRadius(12);
    card->layer()->setShadowOpacity(0.25);
    card->layer()->setShadowRadius(8);
    card->layer()->setShadowOffset({ 0, 4 });
    screen->addSubview(card);
    auto band = UIView::create({ 0, 0, 335, 44 });
    band->layer()->setCornerRadius(12);
    // Just the two top corners, with the card's radius of 12: the band follows the card's outline
    // above and ends in a straight edge below.
    band->layer()->setMaskedCorners(CACornerMask::layerMinXMinYCorner | CACornerMask::layerMaxXMinYCorner);
    // Without clipping, the gradient's sublayer would paint square corners over the rounded ones.
    band->setClipsToBounds(true);
    auto gradient = CAGradientLayer::create();
    gradient->setFrame({ 0, 0, 335, 44 });
    gradient->colors = { { 0.612, 0.035, 0.859, 1 }, { 0.11, 0.059, 0.843, 1 } };
    // Start and end are in unit coordinates of the layer, so this pair runs the colours from left
    // to right.
    gradient->startPoint = { 0, 0 };
    gradient->endPoint = { 1, 0 };
    band->layer()->addSublayer(gradient);
    card->addSubview(band);
    auto bandTitle = label("Gradient, corners and shadow", 17, UIFont::Weight::semibold);
    bandTitle->setTextColor(UIColor::white());
    bandTitle->setFrame({ 16, 0, 303, 44 });
    band->addSubview(bandTitle);
    auto truncated
        = label("A very long caption that cannot fit in the card and is cut off with an ellipsis", 15);
    // The width is that of the card less 16 points on either side, 335 - 32 = 303, too little for
    // the caption on its single line.
    truncated->setFrame({ 16, 56, 303, 22 });
    card->addSubview(truncated);
    auto bordered = UIView::create({ 16, 86, 80, 24 });
    bordered->layer()->setBorderWidth(2);
    bordered->layer()->setBorderColor(orange->cgColor());
    // Half the height of 24, which makes the ends full semicircles.
    bordered->layer()->setCornerRadius(12);
    card->addSubview(bordered);
    auto badge = label("Border", 13, UIFont::Weight::medium);
    badge->setTextColor(orange);
    badge->setTextAlignment(NSTextAlignment::center);
    badge->setFrame({ 0, 0, 80, 24 });
    bordered->addSubview(badge);

    // Buttons.
    auto done = UIButton::create(UIButton::ButtonType::system);
    done->setTitle("Done", UIControl::State::normal);
    done->titleLabel()->setFont(UIFont::systemFont(17, UIFont::Weight::semibold));
    done->setFrame({ 20, 276, 80, 44 });
    screen->addSubview(done);
    auto split = UIButton::create();
    split->setTitle("Split photo", UIControl::State::normal);
    split->titleLabel()->setFont(UIFont::systemFont(16, UIFont::Weight::bold));
    split->setImage(
        starImage(18)->withRenderingMode(UIImage::RenderingMode::alwaysTemplate), UIControl::State::normal);
    split->setImagePadding(8);
    split->setTintColor(UIColor::white());
    split->setContentEdgeInsets({ 0, 16, 0, 16 });
    split->setBackgroundColor(orange);
    split->layer()->setCornerRadius(22);
    // The width depends on the title, font, image, padding and insets, so it starts at 0 and is
    // taken from the intrinsic size once they are set. A change to one of them belongs above this
    // point.
    split->setFrame({ 120, 276, 0, 44 });
    CGRect splitFrame = split->frame();
    splitFrame.size.width = split->intrinsicContentSize().width;
    split->setFrame(splitFrame);
    screen->addSubview(split);
    auto disabled = UIButton::create(UIButton::ButtonType::system);
    disabled->setTitle("Disabled", UIControl::State::normal);
    disabled->setEnabled(false);
    disabled->setFrame({ 275, 276, 80, 44 });
    screen->addSubview(disabled);

    // Switches, slider, segments.
    auto on = UISwitch::create({ 20, 340 });
    on->setOn(true);
    screen->addSubview(on);
    auto off = UISwitch::create({ 86, 340 });
    screen->addSubview(off);
    auto tinted = UISwitch::create({ 152, 340 });
    tinted->setOn(true);
    tinted->setOnTintColor(purple);
    screen->addSubview(tinted);
    auto slider = UISlider::create({ 220, 340, 135, 31 });
    slider->setValue(0.35f);
    screen->addSubview(slider);
    auto segments = UISegmentedControl::create({ "Square", "Portrait", "Grid" });
    segments->setSelectedSegmentIndex(1);
    segments->setFrame({ 20, 392, 335, UISegmentedControl::height });
    screen->addSubview(segments);

    // Progress and activity.
    auto progress = UIProgressView::create();
    progress->setFrame({ 20, 446, 250, UIProgressView::height });
    // Fills 0.6 of 250, or 150 points, from x 20 to 170. The snapshot test samples (22, 448),
    // inside that part.
    progress->setProgress(0.6f);
    screen->addSubview(progress);
    auto spinner = UIActivityIndicatorView::create();
    spinner->setCenter({ 300, 448 });
    // A stopped spinner is hidden by default in UIKit, so both are started to appear in the
    // picture.
    spinner->startAnimating();
    screen->addSubview(spinner);
    auto large = UIActivityIndicatorView::create(UIActivityIndicatorView::Style::large);
    large->setColor(purple);
    large->setCenter({ 338, 448 });
    large->startAnimating();
    screen->addSubview(large);

    // A stack of tiles and images.
    auto stack = UIStackView::create();
    stack->setSpacing(8);
    // Three tiles share what the two gaps leave: (335 - 2 * 8) / 3, about 106 points each.
    stack->setDistribution(UIStackView::Distribution::fillEqually);
    stack->setFrame({ 20, 484, 335, 60 });
    for (const auto& [text, colour] : std::vector<std::pair<std::string, std::shared_ptr<UIColor>>> {
             { "1", purple }, { "2", orange }, { "3", UIColor::systemBlue() } }) {
        auto tile = label(text, 22, UIFont::Weight::bold);
        tile->setTextAlignment(NSTextAlignment::center);
        tile->setTextColor(UIColor::white());
        tile->setBackgroundColor(colour);
        tile->layer()->setCornerRadius(8);
        tile->setClipsToBounds(true);
        stack->addArrangedSubview(tile);
    }
    screen->addSubview(stack);

    auto images = UIStackView::create();
    images->setSpacing(16);
    images->setAlignment(UIStackView::Alignment::center);
    images->setFrame({ 20, 564, 335, 48 });
    auto original = UIImageView::create(starImage(40));
    auto templated
        = UIImageView::create(starImage(40)->withRenderingMode(UIImage::RenderingMode::alwaysTemplate));
    auto orangeStar
        = UIImageView::create(starImage(40)->withRenderingMode(UIImage::RenderingMode::alwaysTemplate));
    orangeStar->setTintColor(orange);
    auto caption = label("Original, tinted template, orange template", 13);
    // Three stars of 40 points and three gaps of 16 leave 335 - 168 = 167 points for the caption,
    // hence the second line.
    caption->setNumberOfLines(2);
    caption->setTextColor(UIColor::darkGray());
    for (const auto& view : std::vector<std::shared_ptr<UIView>> { original, templated, orangeStar, caption })
        images->addArrangedSubview(view);
    screen->addSubview(images);

    auto footer = label("Right-aligned footer text", 13);
    footer->setTextAlignment(NSTextAlignment::right);
    footer->setTextColor(UIColor::gray());
    footer->setFrame({ 20, 640, 335, 20 });
    screen->addSubview(footer);
    return screen;
}

} // namespace SampleScreen
