// What the home screen does each time it shows and hides: it records that the onboarding is done,
// picks up a finished export, restarts the list's observation, offers the rating once, logs the
// number of splits made and checks for a newer release; and the way to the settings.
#include "core/Photos/SystemAssetManager.h"
#include "core/Services/CloudStoreWrapper.h"
#include "core/Services/KSLAppVersion.h"
#include "core/Strings/LocalizedText.h"
#include "home/HomeViewController.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NumericCompare.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UINavigationBar.h"
#include "settings/Options/SettingsOptions.h"
#include "settings/Rating/KSLRateAppViewController.h"
#include "settings/SettingsTableViewController.h"

namespace Kasels {

using namespace UIKit;

// Takes up what viewWillDisappear gives back: the asset manager's delegate and the list's
// observation. Both are set on every appearance, so returning from a pushed screen restores them.
void HomeViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    auto self = this->self();
    SystemAssetManager::shared()->delegate = std::static_pointer_cast<SystemAssetManagerDelegate>(self);
    auto& defaults = Foundation::UserDefaults::standard();
    defaults.setBool("INTRO", true);
    if (auto navigation = navigationController()) {
        navigation->delegate = std::static_pointer_cast<UINavigationControllerDelegate>(self);
        navigation->navigationBar()->setPrefersLargeTitles(false);
    }
    // A one-shot flag: it is removed before the reload, so the list jumps to its newest state once
    // and later appearances keep the user's scroll position.
    if (defaults.boolForKey("EXPORTED")) {
        defaults.removeObject("EXPORTED");
        kaselsTableView->reloadData();
        // The resting offset is minus the adjusted top inset, not 0: with an inset of 100 the list
        // rests at y = -100, and 0 would leave its first 100 points under the header.
        kaselsTableView->setContentOffset({ 0, -kaselsTableView->adjustedContentInset().top }, true);
    }
    // Needed each time, because viewWillDisappear invalidates the token that delivered the
    // changes.
    observeKasels();
    kaselsTableView->setContentInset({ headerShrink, 0, view()->safeAreaInsets().bottom > 0 ? 70.0 : 89.0, 0 });
    updatingView->setHidden(true);
}

void HomeViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    showRatingModalIfNeeded();
    Cloud::Analytics::logEvent("kasels_total_count",
        { { "kasels_total_count", Foundation::UserDefaults::standard().integerForKey("numberOfKaselsCreated") } });
    // The answer may come after the screen is gone, so the pending request holds it weakly. A
    // missing version is passed on as an empty string, which checkForAppUpdate ignores.
    std::weak_ptr<HomeViewController> weak = self();
    CloudStoreWrapper::fetchAppVersion([weak](std::optional<std::string> version, bool forceUpdate) {
        if (auto screen = weak.lock())
            screen->checkForAppUpdate(version.value_or(""), forceUpdate);
    });
}

void HomeViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    SystemAssetManager::shared()->delegate.reset();
    if (databaseNotificationToken)
        databaseNotificationToken->invalidate();
}

// Below the threshold nothing is stored, so the question is asked again on the next appearance;
// once the count reaches it, the flag ends the checks for good.
void HomeViewController::showRatingModalIfNeeded()
{
    auto& defaults = Foundation::UserDefaults::standard();
    if (defaults.boolForKey("hasShownCustomRatingModal") || defaults.integerForKey("numberOfKaselsCreated") < ratingThreshold)
        return;
    // Stored before the modal is queued, so another appearance in the meantime cannot queue a
    // second one.
    defaults.setBool("hasShownCustomRatingModal", true);
    auto modal = KSLRateAppViewController::create(false, false);
    std::weak_ptr<HomeViewController> weak = self();
    // Presenting waits for the next turn of the main queue, after viewDidAppear has returned. The
    // block owns the modal until then but not the screen.
    Foundation::DispatchQueue::main().async([weak, modal] {
        auto screen = weak.lock();
        if (auto navigation = screen ? screen->navigationController() : nullptr)
            navigation->present(modal, false);
    });
}

// Compares the versions by number rather than as text, so 2.10 counts as newer than 2.9. An equal
// or older version ends here, as does an empty one.
void HomeViewController::checkForAppUpdate(const std::string& version, bool forceUpdate)
{
    if (version.empty() || Foundation::compareNumerically(version, KSLAppVersion::versionString()) <= 0)
        return;
    auto alert = UIAlertController::create(
        LocalizedText::new_app_update(), LocalizedText::new_app_update_message(), UIAlertController::Style::alert);
    std::weak_ptr<HomeViewController> weak = self();
    auto update = UIAlertAction::create(LocalizedText::new_app_update_action(), UIAlertAction::Style::defaultStyle,
        [weak](UIAlertAction&) {
            if (auto screen = weak.lock())
                screen->openAppStorePage();
        });
    alert->addAction(update);
    alert->setPreferredAction(update);
    // A forced update gets no cancel action, which leaves the update as the alert's only button.
    if (!forceUpdate)
        alert->addAction(UIAlertAction::create(LocalizedText::cancel(), UIAlertAction::Style::cancel));
    Foundation::DispatchQueue::main().async([weak, alert] {
        auto screen = weak.lock();
        if (auto navigation = screen ? screen->navigationController() : nullptr)
            navigation->present(alert, true);
    });
}

// The address is read from the bundle's info; if it is absent or does not parse as a URL, the tap
// does nothing.
void HomeViewController::openAppStorePage()
{
    auto address = Foundation::Bundle::main()->infoString("KaselsAppStorePage");
    auto url = address ? Foundation::URL::fromString(*address) : std::nullopt;
    if (!url)
        return;
    UIApplication::shared()->open(*url);
}

void HomeViewController::openSettings()
{
    showSettings();
}

void HomeViewController::showSettings()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto settings = makeSettingsTableViewController("Settings", makeSettingsOptions());
    // Both options are set before the push, so they are in place when the settings come on screen.
    settings->largeHeader = true;
    settings->showNavigationBarBorder = false;
    navigation->pushViewController(settings, true);
}

} // namespace Kasels
