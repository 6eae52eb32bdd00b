/*
 * Lays out the export page as a scrolling column: a title, a single format row and an explanatory
 * text. The page is static, with no state and no tap action. A separate modifier switches table
 * separators off while the view it wraps is visible.
 */
#include "settings/Pages/ExportOptionsView.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/Lists/UITableView.h"

namespace Kasels {

using namespace Declarative;
using UIKit::UIColor;
using UIKit::UIEdgeInsets;
using UIKit::UIFont;

namespace {

// The whole text goes to Text and not to TextVerbatim, so it doubles as the lookup key for a
// translation; changing even a line break here makes it a different key.
constexpr const char* explanationKey
    = "By default, Kasels saves all images as the source\u2019s original format. No loss in resolution or pixel "
      "density.\n\nHEIF is a modern, high quality, small file size image format, but with limited "
      "compatibility.\n\nMost Compatible format is JPEG.\n\nRAW, DNG, HEIC are unprocessed lossless formats.";

// Falls back to the system font of the same size when the named face cannot be created, so callers
// always have a font to pass on.
std::shared_ptr<UIFont> averta(const char* face, UIKit::CGFloat size)
{
    auto font = UIFont::create(face, size);
    return font ? font : UIFont::systemFont(size);
}

} // namespace

View ExportOptionsView::body() const
{
    auto title = HStack(VerticalAlignment::center, std::nullopt,
        { Text("Settings").foregroundColor(UIColor::black()).font(averta("Averta-Bold", 18)), Spacer() })
                     .padding(UIEdgeInsets { 21, 22, 16, 22 });
    // Modifiers apply from the inside out, so the 33 points include the bottom padding of 16 and
    // leave 17 for the row and its line.
    auto option = OptionsRow {}.body().padding(UIEdgeInsets { 0, 25, 16, 0 }).frame(std::nullopt, 33);
    auto explanation = Text(explanationKey)
                           .font(averta("Averta-Regular", 12))
                           .padding(UIEdgeInsets { 0, 25, 0, 25 })
                           .foregroundColor(Palette::mediumGreyColor());
    return ScrollView(true, VStack(HorizontalAlignment::leading, std::nullopt, { title, option, explanation }))
        .background(Palette::mistWhiteColor());
}

// The checkmark is a fixed part of the row and does not reflect a stored choice. The half-point
// rectangle below serves as the separator.
View OptionsRow::body() const
{
    return VStack(HorizontalAlignment::center, std::nullopt,
        {
            HStack(VerticalAlignment::center, std::nullopt,
                {
                    TextVerbatim(LocalizedText::original())
                        .font(averta("Averta-Regular", 15))
                        .foregroundColor(Palette::purpleColor()),
                    Spacer(),
                    Image("checkmark").padding(UIEdgeInsets { 0, 0, 0, 22 }),
                }),
            Rectangle().fill(Palette::mediumGreyColor()).frame(std::nullopt, 0.5),
        });
}

View ListSeparatorStyleNoneModifier::body(View content) const
{
    using UIKit::UITableView;
    // The appearance object is shared by the table views of the application, so the change reaches
    // beyond the wrapped content while it is on screen. Disappearing sets singleLine outright and
    // does not restore an earlier value.
    return content.onAppear([] { UITableView::appearance().separatorStyle = UITableView::SeparatorStyle::none; })
        .onDisappear([] { UITableView::appearance().separatorStyle = UITableView::SeparatorStyle::singleLine; });
}

View listSeparatorStyleNone(const View& view)
{
    return view.modifier(ListSeparatorStyleNoneModifier {});
}

} // namespace Kasels
