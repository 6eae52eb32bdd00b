#pragma once

// The option list of the settings screen and the actions of its rows.
#include "settings/Options/SettingsOptionGroup.h"

namespace UIKit {
class UIViewController;
}

namespace Kasels {

// A new list on every call: the version row; "settings" with the export options; "about_kasels" with
// the About page and four web pages; "feedback" with the rating and three social pages.
SettingsOptionGroups makeSettingsOptions();

// Row actions. Each pushes or presents on the controller's navigation controller, and does nothing
// when there is none.
void showExportOptions(UIKit::UIViewController&);
void showAbout(UIKit::UIViewController&);
void showRateApp(UIKit::UIViewController&);

} // namespace Kasels
