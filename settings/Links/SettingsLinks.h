#pragma once

// The settings rows that lead out of the application: pages of the maker's web site open in the
// in-app browser over the settings screen; the maker's social pages go to the system.
#include <string>

namespace UIKit {
class UIViewController;
}

namespace Kasels {

// The maker's web-site page at `path`: "<host>/<path>?platform=ios".
std::string webSitePage(const std::string& path);
std::string featuresPage();
std::string updatesPage();
std::string privacyPage();
std::string termsPage();

// Presents the in-app browser, full screen with a close button, from the controller's navigation
// controller; nothing when the address is not a URL or there is no navigation controller.
void openWebPage(UIKit::UIViewController&, const std::string& address);
// Logs "settings_howto", then opens the features page.
void openHowToTutorials(UIKit::UIViewController&);
// Hands the address to the system to open outside the application; nothing when it is not a URL.
void openExternalLink(const std::string& address);

} // namespace Kasels
