/*
 * Builds the web-site addresses from the configured host and opens addresses in one of two ways:
 * in a browser presented inside the application, or through the system. Both ways parse the text
 * first and return silently if it is not a URL.
 */
#include "settings/Links/SettingsLinks.h"

#include "platform/cloud/Analytics.h"
#include "platform/services/SFSafariViewController.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "settings/SettingsConfiguration.h"

namespace Kasels {

std::string webSitePage(const std::string& path)
{
    // The path is inserted as it stands, without a leading slash: "features" gives the host
    // followed by "/features?platform=ios".
    return SettingsConfiguration::webSiteHost() + "/" + path + "?platform=ios";
}

std::string featuresPage()
{
    return webSitePage("features");
}

std::string updatesPage()
{
    return webSitePage("updates");
}

std::string privacyPage()
{
    return webSitePage("privacy");
}

std::string termsPage()
{
    return webSitePage("terms");
}

void openWebPage(UIKit::UIViewController& controller, const std::string& address)
{
    auto url = Foundation::URL::fromString(address);
    if (!url)
        return;
    auto browser = Services::SFSafariViewController::create(*url);
    browser->dismissButtonStyle = Services::SFSafariViewController::DismissButtonStyle::close;
    browser->modalPresentationStyle = UIKit::UIModalPresentationStyle::fullScreen;
    // Presenting from the navigation controller covers the whole stack, not just the given screen.
    if (auto navigation = controller.navigationController())
        navigation->present(browser, true);
}

void openHowToTutorials(UIKit::UIViewController& controller)
{
    Cloud::Analytics::logEvent("settings_howto");
    openWebPage(controller, featuresPage());
}

void openExternalLink(const std::string& address)
{
    auto url = Foundation::URL::fromString(address);
    if (!url)
        return;
    // No completion handler is passed, so a failure to open goes unreported.
    UIKit::UIApplication::shared()->open(*url, {}, nullptr);
}

} // namespace Kasels
