/*
 * Turns a photo's local identifier into a URL for the Instagram app and opens it if the
 * application says it can. Otherwise an alert offers to cancel or to go on to the store page,
 * which passes through the same two checks, a valid URL and one that can be opened. No state is
 * kept between calls.
 */
#include "split/Export/KSLInstagramExportLogic.h"

#include "core/Strings/LocalizedText.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Controllers/UIAlertController.h"

namespace Kasels {

using namespace UIKit;

void KSLInstagramExportLogic::openInInstagram(UIViewController& presenter, const std::string& localIdentifier)
{
    auto url = Foundation::URL::fromString(urlPrefix + localIdentifier);
    if (!url)
        return;
    auto application = UIApplication::shared();
    if (application->canOpenURL(*url)) {
        application->open(*url, {},
            [](bool) { Foundation::print("opened image with local identifier in Instagram app"); });
        return;
    }
    auto alert = UIAlertController::create(localizedText("instagram_app_not_installed"),
        localizedText("please_download_instagram_in_the_app_store"), UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::create(localizedText("cancel"), UIAlertAction::Style::cancel));
    alert->addAction(UIAlertAction::create(localizedText("open_app_store"), UIAlertAction::Style::defaultStyle,
        [](UIAlertAction&) { openInstagramStorePage(); }));
    presenter.present(alert, true);
}

void KSLInstagramExportLogic::openInstagramStorePage()
{
    // A missing bundle entry becomes empty text and then meets the same checks as a configured
    // address, so it needs no branch of its own.
    auto address = Foundation::Bundle::main()->infoString("KaselsInstagramStorePage").value_or("");
    auto url = Foundation::URL::fromString(address);
    if (!url)
        return;
    auto application = UIApplication::shared();
    if (!application->canOpenURL(*url))
        return;
    // The text is copied into the callback because `url` is a local that may be gone by the time
    // the callback runs.
    application->open(*url, {}, [text = url->absoluteString()](bool opened) {
        if (opened)
            Foundation::print("Launching " + text + " was successful");
    });
}

} // namespace Kasels
