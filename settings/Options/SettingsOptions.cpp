/*
 * Builds the settings list as data, with each row carrying the action to run when it is tapped.
 * The actions receive the tapped screen as an argument, so the list holds no controller and can be
 * built before any screen exists. Pages are pushed on the navigation stack, while the rating
 * screen is presented over it.
 */
#include "settings/Options/SettingsOptions.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "platform/declarative/UIHostingController.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "settings/Links/SettingsLinks.h"
#include "settings/Pages/AboutView.h"
#include "settings/Pages/ExportOptionsView.h"
#include "settings/Rating/KSLRateAppViewController.h"
#include "settings/SettingsConfiguration.h"

namespace Kasels {

using UIKit::UIViewController;

namespace {

// Makes a navigation row from a plain function pointer, so a lambda passed here must capture
// nothing. The wrapper drops the completion, which is therefore not called.
std::shared_ptr<SettingsOption> row(const std::string& label, void (*action)(UIViewController&),
    std::optional<std::string> other = std::nullopt)
{
    return SettingsOption::create(label, std::move(other), std::nullopt, SettingsOptionType::navigation, {},
        [action](UIViewController& controller, std::function<void()>) { action(controller); });
}

// The page keeps clear of the safe areas, where its host shows through (under the last row of a
// phone with a home indicator): the host wears the pages' background, not a white band.
void pushPage(UIViewController& controller, std::shared_ptr<Declarative::UIHostingController> page)
{
    // Checked first, so that without a navigation controller the page's view is not touched.
    auto navigation = controller.navigationController();
    if (!navigation)
        return;
    page->view()->setBackgroundColor(Palette::mistWhiteColor());
    navigation->pushViewController(page, true);
}

} // namespace

void showExportOptions(UIViewController& controller)
{
    pushPage(controller, Declarative::UIHostingController::create(ExportOptionsView {}));
}

void showAbout(UIViewController& controller)
{
    pushPage(controller, Declarative::UIHostingController::create(AboutView { aboutPersons() }));
}

void showRateApp(UIViewController& controller)
{
    // Presented without animation, unlike the pushed pages.
    if (auto navigation = controller.navigationController())
        navigation->present(KSLRateAppViewController::create(true, true), false);
}

SettingsOptionGroups makeSettingsOptions()
{
    using namespace LocalizedText;
    // The version row has neither label nor callback, so code that runs a row's action must check
    // for an empty callback first.
    auto version = SettingsOption::create(std::nullopt, std::nullopt, std::nullopt, SettingsOptionType::main);
    // Sections and rows appear in the order written here. The lambdas of the web and social rows
    // build their address at the tap, so they use the configuration of that moment and not of the
    // list's creation. The export row alone passes a text for its right side.
    return {
        SettingsOptionGroup::create(std::nullopt, { version }),
        SettingsOptionGroup::create(settings(), { row(export_options(), showExportOptions, original()) }),
        SettingsOptionGroup::create(about_kasels(),
            {
                row(about(), showAbout),
                row(how_to_tutorials(), openHowToTutorials),
                row(version_history(), [](UIViewController& c) { openWebPage(c, updatesPage()); }),
                row(privacy_policy(), [](UIViewController& c) { openWebPage(c, privacyPage()); }),
                row(terms_of_use(), [](UIViewController& c) { openWebPage(c, termsPage()); }),
            }),
        SettingsOptionGroup::create(feedback(),
            {
                row(rate_the_app(), showRateApp),
                row(follow_on_instagram(),
                    [](UIViewController&) { openExternalLink(SettingsConfiguration::instagramPage()); }),
                row(follow_on_twitter(),
                    [](UIViewController&) { openExternalLink(SettingsConfiguration::twitterPage()); }),
                row(like_on_facebook(),
                    [](UIViewController&) { openExternalLink(SettingsConfiguration::facebookPage()); }),
            }),
    };
}

} // namespace Kasels
