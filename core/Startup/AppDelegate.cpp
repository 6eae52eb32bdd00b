/*
 * Takes the application from launch to its first screen and answers later system calls. The steps
 * of setUpApplication build on each other: the database is prepared before the window exists, the
 * window is shown before an alert is presented over it, and split recovery comes last. Becoming
 * active is passed on to handleDidBecomeActive with two actions supplied here.
 */
#include "core/Startup/AppDelegate.h"

#include "core/Photos/SystemAssetManager.h"
#include "core/Startup/BecomeActive.h"
#include "core/Startup/DatabaseSetup.h"
#include "core/Startup/UnfinishedSplitRecovery.h"
#include "core/Strings/LocalizedText.h"
#include "platform/cloud/CloudApp.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "platform/uikit/Controllers/UIViewController.h"

namespace Kasels {

std::shared_ptr<AppDelegate> AppDelegate::create()
{
    // The constructor is protected, so make_shared cannot reach it. Shared ownership is required,
    // because setUpApplication calls shared_from_this.
    return std::shared_ptr<AppDelegate>(new AppDelegate());
}

bool AppDelegate::didFinishLaunchingWithOptions(
    UIKit::UIApplication&, const UIKit::UIApplicationLaunchOptions&)
{
    setUpApplication();
    return true;
}

bool AppDelegate::setUpApplication()
{
    auto& defaults = Foundation::UserDefaults::standard();
    defaults.setBool("LAUNCH", true);
    Cloud::CloudApp::configure();
    std::optional<std::filesystem::path> damagedDatabase;
    // Stopping here leaves `window` empty and skips recovery. It happens when setUpDatabase
    // refuses the build's version; a database that merely cannot be opened still returns true, and
    // the launch goes on.
    if (!setUpDatabase(&damagedDatabase))
        return false;
    Services::UNUserNotificationCenter::current()->delegate
        = std::dynamic_pointer_cast<Services::UNUserNotificationCenterDelegate>(shared_from_this());
    UIKit::UIApplication::shared()->setApplicationIconBadgeNumber(0);

    // On a first launch "INTRO" has no value, which reads as false and picks "Intro".
    auto storyboard
        = UIKit::UIStoryboard::storyboardWithName(defaults.boolForKey("INTRO") ? "Main" : "Intro");
    auto root = storyboard ? storyboard->instantiateInitialViewController() : nullptr;
    window = UIKit::UIWindow::create(UIKit::UIScreen::main()->bounds());
    // A missing storyboard or initial controller is replaced by a plain one, so the window has a
    // root and tellOfDamagedDatabase has something to present on.
    window->setRootViewController(root ? root : UIKit::UIViewController::create());
    window->makeKeyAndVisible();
    if (damagedDatabase)
        tellOfDamagedDatabase(*damagedDatabase);
    // Has to follow setUpDatabase, since storing or removing a split opens the default database
    // configured there.
    UnfinishedSplitRecovery::recover();
    return true;
}

void AppDelegate::tellOfDamagedDatabase(const std::filesystem::path& keptAs)
{
    auto alert = UIKit::UIAlertController::create(localizedText("splits_could_not_be_read"),
        Foundation::formatString(
            localizedText("splits_could_not_be_read_message"), { keptAs.filename().string() }),
        UIKit::UIAlertController::Style::alert);
    alert->addAction(
        UIKit::UIAlertAction::create(localizedText("ok"), UIKit::UIAlertAction::Style::defaultStyle));
    // Once the first screen is in the window, so the alert comes in over it.
    Foundation::DispatchQueue::main().async(
        [root = window->rootViewController(), alert] { root->present(alert, true); });
}

void AppDelegate::applicationDidBecomeActive(UIKit::UIApplication& application)
{
    // Capturing `application` by reference is sound because the actions run before
    // handleDidBecomeActive returns and are not kept.
    handleDidBecomeActive({
        [&application] { application.setApplicationIconBadgeNumber(0); },
        [] { SystemAssetManager::shared(); },
    });
}

unsigned AppDelegate::supportedInterfaceOrientationsFor(UIKit::UIApplication&, UIKit::UIWindow*)
{
    return UIKit::UIInterfaceOrientationMask::portrait;
}

void AppDelegate::willPresent(Services::UNUserNotificationCenter&, const Services::UNNotification&,
    std::function<void(unsigned)> completionHandler)
{
    // Without these options the system would not show a notification that arrives while the
    // application is in the foreground.
    completionHandler(Services::UNNotificationPresentationOptions::sound
        | Services::UNNotificationPresentationOptions::alert);
}

} // namespace Kasels
