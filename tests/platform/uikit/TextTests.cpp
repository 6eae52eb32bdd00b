/*
 * Checks text on three levels: fonts and line layout by their measurements, labels by the size
 * they ask for, and rendered labels and strings by the pixels they leave. The rendering tests
 * reduce an image to its first and last inked column or row and compare those with limits in
 * pixels, so a length in points has to be multiplied by the render scale first. Many limits are
 * ranges or multiples of the font's own line height, which leaves room for small differences in
 * glyph shapes.
 */
#include "RenderSupport.h"

#include "platform/uikit/FontRegistry.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIGraphicsImageRenderer.h"
#include "platform/uikit/UILabel.h"

#include <gtest/gtest.h>

using namespace UIKit;
using namespace RenderSupport;

namespace {

const std::string sentence = "The quick brown fox jumps over the lazy dog near the river bank";

// The horizontal extent of drawn ink (alpha above a threshold) on one row band of the image.
std::pair<int, int> inkColumns(const CoreGraphics::CGImage& image)
{
    // Both stay -1 when no pixel passes the threshold, which tells a blank image from ink in
    // column 0.
    int first = -1, last = -1;
    for (std::size_t x = 0; x < image.width(); ++x) {
        for (std::size_t y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y).alpha > 100) {
                // Columns are visited from left to right, so the first hit fixes the left edge and
                // each later one pushes the right edge outwards.
                if (first < 0)
                    first = int(x);
                last = int(x);
                // One inked pixel settles the column. The break leaves only the inner loop, and
                // the scan goes on with the next column.
                break;
            }
        }
    }
    return { first, last };
}

// The same scan with the axes swapped: rows are the outer loop, so the result is the vertical
// extent in pixels, counted from the top.
std::pair<int, int> inkRows(const CoreGraphics::CGImage& image)
{
    int first = -1, last = -1;
    for (std::size_t y = 0; y < image.height(); ++y) {
        for (std::size_t x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y).alpha > 100) {
                if (first < 0)
                    first = int(y);
                last = int(y);
                break;
            }
        }
    }
    return { first, last };
}

} // namespace

TEST(Fonts, SystemAndNamedFacesHaveSensibleMetrics)
{
    auto font = UIFont::systemFont(17);
    EXPECT_GT(font->lineHeight(), 17);
    EXPECT_LT(font->lineHeight(), 26);
    EXPECT_GT(font->ascender(), 0);
    EXPECT_LT(font->descender(), 0);
    EXPECT_GT(font->capHeight(), 9);
    // withSize gives another font and leaves this one at 17 points, which the next check relies
    // on.
    EXPECT_EQ(font->withSize(34)->pointSize(), 34);
    // Line height grows in proportion to the point size: 34 is twice 17, so the height must
    // double, give or take half a point.
    EXPECT_NEAR(font->withSize(34)->lineHeight(), 2 * font->lineHeight(), 0.5);
    // An unknown face name gives null, not a substitute font, so callers have to check the result.
    EXPECT_EQ(UIFont::create("NoSuchFace-Regular", 12), nullptr);
    auto averta = UIFont::create("Averta-Bold", 15);
    ASSERT_NE(averta, nullptr) << "the application's face has a stand-in";
    EXPECT_EQ(averta->weightValue(), 700);
    EXPECT_EQ(averta->fontName(), "Averta-Bold");
}

TEST(TextLayout, WrapsLimitsAndTruncates)
{
    auto font = UIFont::systemFont(17);
    NSAttributedString text(sentence);
    // Without a width nothing forces a break, so the whole sentence is one line and nothing is
    // left out.
    TextLayout natural(text, { .font = font });
    EXPECT_EQ(natural.lineCount(), 1);
    EXPECT_FALSE(natural.isTruncated());

    TextLayout wrapped(text, { .width = 120, .font = font });
    EXPECT_GT(wrapped.lineCount(), 3);
    EXPECT_LE(wrapped.size().width, 120);
    // The height is the number of lines times the font's line height, with no extra space between
    // the lines beyond the tolerance.
    EXPECT_NEAR(wrapped.size().height, wrapped.lineCount() * font->lineHeight(), 1.5);

    TextLayout twoLines(text,
        { .width = 120,
            .numberOfLines = 2,
            .lineBreakMode = NSLineBreakMode::byTruncatingTail,
            .font = font });
    EXPECT_EQ(twoLines.lineCount(), 2);
    EXPECT_TRUE(twoLines.isTruncated());
    EXPECT_NEAR(twoLines.size().height, 2 * font->lineHeight(), 1.5);

    // Truncation here means that text was left out by the line limit. It is reported for plain
    // word wrapping as well as for the truncating modes.
    TextLayout clipped(text,
        { .width = 120, .numberOfLines = 2, .lineBreakMode = NSLineBreakMode::byWordWrapping, .font = font });
    EXPECT_EQ(clipped.lineCount(), 2);
    EXPECT_TRUE(clipped.isTruncated());

    // Three and a half line heights hold three whole lines. The half that remains does not admit a
    // fourth.
    TextLayout fitting(text, { .width = 120, .maximumHeight = 3.5 * font->lineHeight(), .font = font });
    EXPECT_EQ(fitting.lineCount(), 3) << "only lines that fit the height";

    TextLayout oneLine(text,
        { .width = 100,
            .numberOfLines = 1,
            .lineBreakMode = NSLineBreakMode::byTruncatingMiddle,
            .font = font });
    EXPECT_EQ(oneLine.lineCount(), 1);
    EXPECT_TRUE(oneLine.isTruncated());
    EXPECT_LE(oneLine.size().width, 100);
}

TEST(TextLayout, LetterSpacingAndAttributesChangeTheSize)
{
    auto font = UIFont::systemFont(15);
    CGSize plain = NSStringDrawing::size("Kasels", { .font = font });
    CGSize spaced = NSStringDrawing::size("Kasels", { .font = font, .kern = 2 });
    // Six letters have five gaps, so a kern of 2 adds 5 × 2 = 10 points, or 6 × 2 = 12 when the
    // last letter is followed by space too. Both are accepted, with half a point to spare.
    EXPECT_GE(spaced.width - plain.width, 10 - 0.5) << "2 points between (or after) each of 6 characters";
    EXPECT_LE(spaced.width - plain.width, 12 + 0.5);
    CGSize bold = NSStringDrawing::size("Kasels", { .font = UIFont::systemFont(15, UIFont::Weight::bold) });
    EXPECT_GT(bold.width, plain.width);
    // A line break in the text starts a second line even though no width is set.
    CGSize twoLines = NSStringDrawing::size("Kasels\nSplit", { .font = font });
    EXPECT_NEAR(twoLines.height, 2 * font->lineHeight(), 1);
    // Empty text measures zero both ways, not one line high.
    EXPECT_EQ(NSStringDrawing::size("", { .font = font }), CGSize());

    NSAttributedString mixed("Big", { .font = UIFont::systemFont(30) });
    mixed.append(NSAttributedString("small", { .font = UIFont::systemFont(10) }));
    // The tallest run decides the height of a line, so the 30-point run sets it and the 10-point
    // run adds nothing.
    EXPECT_NEAR(NSStringDrawing::size(mixed).height, UIFont::systemFont(30)->lineHeight(), 1);
}

TEST(Label, IntrinsicSizeFollowsTheTextAndTheWrappingWidth)
{
    auto label = UILabel::create();
    EXPECT_EQ(label->intrinsicContentSize(), CGSize());
    label->setText(sentence);
    CGSize one = label->intrinsicContentSize();
    EXPECT_GT(one.width, 300);
    // A height equal to its own ceiling is a whole number: the label rounds its height up to full
    // points.
    EXPECT_EQ(one.height, std::ceil(one.height));

    // Zero lines means no limit. The preferred width then tells the label where to wrap when
    // nothing else gives it a width.
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(150);
    CGSize wrapped = label->intrinsicContentSize();
    EXPECT_LE(wrapped.width, 150);
    // Rounding up may have added almost a point to the single line, so three unrounded lines can
    // fall up to 3 points short of three times that height.
    EXPECT_GT(wrapped.height, 3 * one.height - 3);

    label->setNumberOfLines(2);
    EXPECT_NEAR(label->intrinsicContentSize().height, 2 * one.height, 2);
    // The offered height of 0 does not limit the answer. With the same width of 150 and the same
    // two lines, both ways of asking must agree.
    EXPECT_EQ(label->sizeThatFits({ 150, 0 }), label->intrinsicContentSize());
    label->setFont(UIFont::systemFont(34));
    // The two-line limit still holds, but lines of the larger font are higher. More than three old
    // line heights shows that the size is worked out anew after a font change.
    EXPECT_GT(label->intrinsicContentSize().height, 3 * one.height);
}

TEST(LabelRender, AlignmentPlacesTheTextInTheBounds)
{
    struct Case {
        NSTextAlignment alignment;
        const char* name;
    };
    std::pair<int, int> left, center, right;
    for (auto [alignment, name] :
        { Case { NSTextAlignment::left, "label-left" }, Case { NSTextAlignment::center, "label-center" },
            Case { NSTextAlignment::right, "label-right" } }) {
        auto label = UILabel::create({ 0, 0, 200, 30 });
        label->setText("Kasel");
        label->setTextAlignment(alignment);
        // At scale 2 the 200-point label is 400 pixels wide, and the limits below are in those
        // pixels.
        auto columns = inkColumns(*render(*label, 2, name));
        (alignment == NSTextAlignment::left            ? left
                : alignment == NSTextAlignment::center ? center
                                                       : right)
            = columns;
    }
    // Eight pixels are 4 points, enough for the blank space a glyph may have at its side.
    EXPECT_LT(left.first, 8);
    EXPECT_GT(right.second, 400 - 8);
    // The middle of the ink is compared with pixel 200, half of the 400 pixels.
    EXPECT_NEAR((center.first + center.second) / 2.0, 200, 6);
    EXPECT_NEAR(center.second - center.first, left.second - left.first, 2) << "the same text each time";

    auto label = UILabel::create({ 0, 0, 200, 100 });
    label->setText("Kasel");
    // Rendered at scale 1, so the middle of the 100-point label is row 50. The tolerance is needed
    // because the ink of a line need not be centred in its line height.
    auto rows = inkRows(*render(*label, 1, "label-vertical"));
    EXPECT_NEAR((rows.first + rows.second) / 2.0, 50, 5) << "centred vertically";
}

TEST(LabelRender, LongTextIsTruncatedWithinTheBounds)
{
    auto label = UILabel::create({ 0, 0, 150, 24 });
    label->setText(sentence);
    label->setTextColor(UIColor::black());
    auto tail = render(*label, 2, "label-truncated-tail");
    auto columns = inkColumns(*tail);
    // The right edge is at 150 × 2 = 300 pixels.
    EXPECT_LT(columns.second, 300) << "nothing past the right edge";
    EXPECT_GT(columns.second, 240) << "the line runs nearly to the edge, ending in an ellipsis";

    // The same sentence in a wide label runs past pixel 600, twice the width of the narrow one,
    // which shows that the narrow label had to cut it.
    auto wide = UILabel::create({ 0, 0, 1000, 24 });
    wide->setText(sentence);
    auto whole = inkColumns(*render(*wide, 2, "label-whole"));
    EXPECT_GT(whole.second, 600);

    label->setLineBreakMode(NSLineBreakMode::byTruncatingHead);
    auto head = inkColumns(*render(*label, 2, "label-truncated-head"));
    EXPECT_LT(head.second, 300);

    // The text may now shrink to a fifth of its font size before it is truncated. The earlier tail
    // image is kept for comparing the two.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.2);
    label->setLineBreakMode(NSLineBreakMode::byTruncatingTail);
    auto shrunk = render(*label, 2, "label-shrunk");
    auto shrunkRows = inkRows(*shrunk);
    auto tailRows = inkRows(*tail);
    EXPECT_LT(shrunkRows.second - shrunkRows.first, tailRows.second - tailRows.first) << "a smaller font";
}

TEST(StringDrawing, DrawsIntoAnImageContextAtTheTopLeft)
{
    // The context is not opaque, so undrawn pixels stay transparent and the alpha test finds only
    // the glyphs. At scale 1 a point is a pixel.
    UIGraphicsBeginImageContextWithOptions({ 100, 40 }, false, 1);
    NSStringDrawing::draw("Kasel", CGRect { 10, 5, 90, 35 },
        { .font = UIFont::systemFont(20), .foregroundColor = UIColor::white() });
    // The image has to be taken before the context ends; afterwards there is none to take it from,
    // as the last check shows.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSize(100, 40));
    auto bitmap = image->cgImage();
    auto columns = inkColumns(*bitmap);
    auto rows = inkRows(*bitmap);
    // Ink may not start left of the rectangle's origin at 10, and the glyph's own side space may
    // push it in by less than 4.
    EXPECT_GE(columns.first, 10);
    EXPECT_LT(columns.first, 14);
    EXPECT_GE(rows.first, 5);
    EXPECT_LT(rows.second, 30);
    EXPECT_TRUE(near(pixel(*bitmap, std::size_t(columns.first + 1), std::size_t(rows.first + 3)), white, 60)
        || pixel(*bitmap, std::size_t(columns.first + 1), std::size_t(rows.first + 3)).alpha > 0);
    EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext(), nullptr) << "no image context after the end";
}

TEST(Fonts, TwoLinesOfTheSystemFontFitTheBoxesTheScreensGiveThem)
{
    // A message label: system font 15, any number of lines, 36 points high.
    auto label = UILabel::create();
    label->setFont(UIFont::systemFont(15));
    label->setNumberOfLines(0);
    label->setTextAlignment(NSTextAlignment::center);
    label->setText("The photo could not be saved because the library is full");
    label->setFrame({ 0, 0, 300, 36 });
    auto font = UIFont::systemFont(15);
    // Lines of at most 18 points are needed for two of them to fit into 36.
    EXPECT_LE(2 * font->lineHeight(), 36);
    EXPECT_NEAR(UIFont::systemFont(17)->lineHeight(), 20.29, 0.05) << "the platform's line for 17 points";

    auto image = render(*label, 2, "two-line-label");
    ASSERT_TRUE(image);
    // Ink in the lower half: the second line is drawn.
    int lowerInk = 0;
    // At scale 2 the label has 72 rows, and a first line of at most 18 points ends by row 36. Ink
    // from row 40 on therefore belongs to the second line.
    for (std::size_t y = 40; y < image->height(); ++y)
        for (std::size_t x = 0; x < image->width(); ++x)
            lowerInk += image->pixel(x, y).alpha > 100;
    EXPECT_GT(lowerInk, 100);
}

TEST(Fonts, JapaneseAndEmojiHaveFacesToDrawWith)
{
    for (const std::string text : { "\u5199\u771F\u3092\u5206\u5272", "Kasels \U0001F4F7\U0001F305" }) {
        PangoLayout* layout = pango_layout_new(FontRegistry::context());
        PangoFontDescription* description = UIFont::systemFont(17)->createPangoDescription();
        // Pango copies the description, so it can be freed right after this call.
        pango_layout_set_font_description(layout, description);
        pango_font_description_free(description);
        pango_layout_set_text(layout, text.c_str(), -1);
        // Counts the characters for which no font has a glyph; zero means that font fallback
        // covered the whole text. A failed EXPECT does not leave the loop, so the layout is still
        // released below.
        EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << text;
        g_object_unref(layout);
    }
    // The emoji is drawn in its colours.
    auto label = UILabel::create();
    label->setFont(UIFont::systemFont(40));
    label->setText("\U0001F34E");
    // The label was created without a frame, so it needs a size before there is an area to render.
    label->sizeToFit();
    auto image = render(*label, 1, "emoji-label");
    ASSERT_TRUE(image);
    bool coloured = false;
    for (std::size_t y = 0; y < image->height() && !coloured; ++y)
        for (std::size_t x = 0; x < image->width() && !coloured; ++x) {
            auto p = pixel(*image, x, y);
            // A pixel counts when it is nearly opaque and clearly red: red 200 with green 60
            // passes, while black or grey, with equal channels, does not.
            coloured = p.alpha > 200 && p.red > p.green + 80;
        }
    EXPECT_TRUE(coloured) << "a red apple, not a black outline";
}
