/*
 * Composes the About page from a fixed header and a list with one row for each person, and turns a
 * tap on a profile button into an external link. The views are short-lived descriptions, so
 * whatever a button needs later is copied into its action.
 */
#include "settings/Pages/AboutView.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "settings/Cells/SettingsMainTableViewCell.h"
#include "settings/Links/SettingsLinks.h"
#include "settings/SettingsConfiguration.h"

namespace Kasels {

using namespace Declarative;
using UIKit::UIColor;
using UIKit::UIFont;

// The outer stack has spacing 0, so the list starts directly below the 192-point header.
View AboutView::body() const
{
    auto header = VStack(HorizontalAlignment::center, std::nullopt,
        {
            Image("logo-set"),
            TextVerbatim(buildVersionText()).font(UIFont::systemFont(12)).foregroundColor(UIColor::lightGray()),
            Spacer(23),
            TextVerbatim(LocalizedText::about_credit_line()).font(UIFont::systemFont(12)).foregroundColor(UIColor::black()),
        })
                      .padding(26)
                      .frame(std::nullopt, 192);
    std::vector<std::pair<const void*, View>> rows;
    // Each row is identified by the address of its person object, which stays the same across
    // rebuilds as long as the same objects are passed. The entries must not be null, since
    // PersonView reads through the pointer, and one object listed twice would give two rows the
    // same identity.
    for (auto& person : persons)
        rows.emplace_back(person.get(), PersonView { person }.body());
    auto list = List(std::move(rows))
                    .listStyle(ListStyle::plain)
                    .buttonStyle(ButtonStyle::plain)
                    .background(Palette::mistWhiteColor());
    return VStack(HorizontalAlignment::center, 0, { header, list });
}

View PersonView::body() const
{
    auto linkButton = [this](const char* asset, SocialService service) {
        // PersonView is a temporary that is gone before any tap, so the action takes its own
        // shared pointer to the person. Capturing this is fine for linkButton itself, which runs
        // only while the body is being built.
        auto person = this->person;
        return Button([person, service] { openSocialProfile(*person, service); }, Image(asset))
            .frame(45, 28, {})
            .background(KaselGradientBackground {}.body())
            .clipShapeCapsule();
    };
    // With or without a picture the image gets the same 48 by 36 frame, so the names line up from
    // row to row. A missing name or title becomes an empty text.
    auto avatar = person->avatar ? Image(person->avatar) : Image("");
    return HStack(VerticalAlignment::center, std::nullopt,
        {
            VStack(HorizontalAlignment::leading, std::nullopt,
                { avatar.resizable().aspectRatio(ContentMode::fit).frame(48, 36) }),
            VStack(HorizontalAlignment::leading, std::nullopt,
                { TextVerbatim(person->name.value_or("")), TextVerbatim(person->title.value_or("")) }),
            Spacer(),
            VStack(HorizontalAlignment::trailing, std::nullopt,
                { HStack(VerticalAlignment::center, std::nullopt,
                    { linkButton("settings-twitter", SocialService::twitter),
                        linkButton("settings-instagram", SocialService::instagram) }) }),
        })
        .frame(std::nullopt, 70)
        .listRowBackground(Palette::mistWhiteColor());
}

View KaselGradientBackground::body() const
{
    // The points are in unit coordinates: x runs from 0 to 1 while y stays 0, which makes the
    // gradient horizontal at any button size.
    return LinearGradient({ UIColor::create(0.612, 0.035, 0.859, 1), UIColor::create(0.11, 0.059, 0.843, 1) },
        { 0, 0 }, { 1, 0 });
}

void openSocialProfile(const SettingsPerson& person, SocialService service)
{
    bool twitter = service == SocialService::twitter;
    // Nothing is inserted between prefix and handle, so the configured prefix must include any
    // separator: the handle "sample" gives the prefix directly followed by "sample".
    auto prefix = twitter ? SettingsConfiguration::twitterProfilePrefix() : SettingsConfiguration::instagramProfilePrefix();
    auto handle = twitter ? person.twitter : person.instagram;
    openExternalLink(prefix + handle.value_or(""));
}

} // namespace Kasels
