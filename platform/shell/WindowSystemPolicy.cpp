/*
 * Answers the application's requests for permissions, confirmations and URLs, either by putting a
 * controller over what is on screen or by running a desktop command. The prompts are built on the
 * main queue and reply later through a callback. Their buttons and their could-not-show path share
 * one flag, so the first of them settles the request and later ones are ignored. Controllers are
 * shown through showAttempt, which finds the topmost controller and waits while that one is in
 * transition.
 */
#include "platform/shell/WindowSystemPolicy.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/PHAsset.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/shell/AccessSettingsPage.h"
#include "platform/shell/DesktopProcess.h"
#include "platform/shell/LimitedLibraryPicker.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/Controllers/UIAlertController.h"

#include <memory>

namespace Shell {

using UIKit::UIAlertAction;
using UIKit::UIAlertController;

std::string WindowSystemPolicy::applicationName()
{
    auto bundle = Foundation::Bundle::main();
    // The display name wins over CFBundleName; the fixed word is used only when the bundle has
    // neither.
    if (auto name = bundle->infoString("CFBundleDisplayName"))
        return *name;
    return bundle->infoString("CFBundleName").value_or("Kasels");
}

namespace {

std::string quoted(const std::string& text)
{
    return "\u201C" + text + "\u201D";
}

// Calls the answer once, on whichever side gets there first.
template <class Answer> std::shared_ptr<Answer> once(Answer answer)
{
    // This only moves the answer into shared storage, so that several handlers can hold the same
    // callable. The single call comes from the `answered` flag that callers keep beside it.
    return std::make_shared<Answer>(std::move(answer));
}

// The picker's answer, given once whichever way the picker ends.
std::function<void(std::vector<std::string>)> answerOnce(std::function<void(std::vector<std::string>)> answer)
{
    auto reply = once(std::move(answer));
    auto answered = std::make_shared<bool>(false);
    return [reply, answered](std::vector<std::string> identifiers) {
        // The flag is set before the call, so an answer that leads back here is ignored too. An
        // empty answer is skipped, since calling an empty std::function throws.
        if (*answered)
            return;
        *answered = true;
        if (*reply)
            (*reply)(std::move(identifiers));
    };
}

// Follows the chain of presented controllers from the key window's root to its end, because a
// controller that already presents another cannot present a second one. Null when there is no key
// window or it has no root.
std::shared_ptr<UIKit::UIViewController> topmostController()
{
    auto window = UIKit::UIApplication::shared()->keyWindow();
    if (!window || !window->rootViewController())
        return nullptr;
    auto controller = window->rootViewController();
    while (auto presented = controller->presentedViewController())
        controller = presented;
    return controller;
}

// Presents over the topmost controller, or tries again 0.4 s later while that controller is
// appearing or going away. Starting with 5 attempts left, it looks at most six times over 2 s (5,
// 4, 3, 2, 1, 0) and then gives up through `unshown`. The topmost controller is looked up anew
// each time, since it may have changed during the wait.
void showAttempt(std::shared_ptr<UIKit::UIViewController> alert, std::function<void()> unshown, int attemptsLeft)
{
    auto top = topmostController();
    if (!top) {
        if (unshown)
            unshown();
        return;
    }
    if (top->isBeingDismissed() || top->isBeingPresented()) {
        if (attemptsLeft <= 0) {
            if (unshown)
                unshown();
            return;
        }
        Foundation::DispatchQueue::main().asyncAfter(
            0.4, [alert, unshown, attemptsLeft] { showAttempt(alert, unshown, attemptsLeft - 1); });
        return;
    }
    top->present(alert, true);
    // A presentation that did not take place leaves the controller without a presenter. Reporting
    // it here keeps the requester from waiting for a button nobody can press.
    if (!alert->presentingViewController() && unshown)
        unshown();
}

// 1 gives "this photo" and 3 gives "3 photos"; 0 gives "0 photos".
std::string photoCountText(std::size_t count)
{
    return count == 1 ? "this photo" : std::to_string(count) + " photos";
}

// Asks a two-button question and answers true only for `verb`. Cancelling and having nothing to
// show the alert over both answer false, so a deletion or modification never goes ahead without a
// tap. `answer` must be callable, as it is called without a check for empty.
void confirm(const std::string& title, const std::string& verb, std::function<void(bool)> answer)
{
    auto reply = once(std::move(answer));
    auto answered = std::make_shared<bool>(false);
    auto give = [reply, answered](bool value) {
        if (*answered)
            return;
        *answered = true;
        (*reply)(value);
    };
    Foundation::DispatchQueue::main().async([title, verb, give] {
        auto alert = UIAlertController::create(title, std::nullopt, UIAlertController::Style::alert);
        alert->addAction(UIAlertAction::create(
            "Don't Allow", UIAlertAction::Style::cancel, [give](UIAlertAction&) { give(false); }));
        auto allow = UIAlertAction::create(
            verb, UIAlertAction::Style::destructive, [give](UIAlertAction&) { give(true); });
        alert->addAction(allow);
        WindowSystemPolicy::show(alert, [give] { give(false); });
    });
}

} // namespace

void WindowSystemPolicy::show(std::shared_ptr<UIAlertController> alert, std::function<void()> unshown)
{
    showAttempt(std::move(alert), std::move(unshown), 5);
}

void WindowSystemPolicy::present(std::shared_ptr<UIKit::UIViewController> controller, std::function<void()> unshown)
{
    showAttempt(std::move(controller), std::move(unshown), 5);
}

bool WindowSystemPolicy::hasHandlerForURL(const Foundation::URL& url)
{
    if (url.scheme().empty())
        return false;
    // The query can succeed without naming a handler, so exit status 0 is not enough: the output
    // must also hold something other than blanks. For a mailto URL the type asked about is
    // x-scheme-handler/mailto.
    auto result = runProcess({ "xdg-mime", "query", "default", "x-scheme-handler/" + url.scheme() }, true);
    return result && result->exitStatus == 0
        && result->output.find_first_not_of(" \n\t") != std::string::npos;
}

void WindowSystemPolicy::openURL(const Foundation::URL& url, std::function<void(bool)> completion)
{
    // Web pages go straight to xdg-open; the handler query, which runs a process on the calling
    // thread, is made only for other schemes.
    bool web = url.scheme() == "http" || url.scheme() == "https";
    if (!web && !hasHandlerForURL(url)) {
        if (completion)
            completion(false);
        return;
    }
    std::string text = url.absoluteString();
    // The command's exit status has to be waited for, which would hold up the main thread. The
    // completion therefore runs on the background queue, while the refusal above runs it on the
    // caller's thread before returning.
    Foundation::DispatchQueue::global().async([text, completion = std::move(completion)] {
        auto result = runProcess({ "xdg-open", text }, false);
        if (completion)
            completion(result && result->exitStatus == 0);
    });
}

void WindowSystemPolicy::openApplicationSettings(std::function<void(bool)> completion)
{
    auto reply = once(std::move(completion));
    Foundation::DispatchQueue::main().async([reply] {
        // The reply says whether there was a controller to present over. It is given at once and
        // does not wait for the page, which may still be held back by a transition.
        bool shown = topmostController() != nullptr;
        present(AccessSettingsPage::create(), {});
        if (*reply)
            (*reply)(shown);
    });
}

// Asks with an alert whose text does not depend on the requested options. Being unable to show it
// counts as a refusal, so the requester still gets an answer.
void WindowSystemPolicy::requestNotificationAuthorization(unsigned, std::function<void(bool)> answer)
{
    auto reply = once(std::move(answer));
    auto answered = std::make_shared<bool>(false);
    auto give = [reply, answered](bool granted) {
        if (*answered)
            return;
        *answered = true;
        if (*reply)
            (*reply)(granted);
    };
    Foundation::DispatchQueue::main().async([give] {
        auto alert = UIAlertController::create(
            quoted(applicationName()) + " Would Like to Send You Notifications",
            "Notifications may include alerts, sounds, and icon badges. These can be configured in Settings.",
            UIAlertController::Style::alert);
        alert->addAction(UIAlertAction::create(
            "Don't Allow", UIAlertAction::Style::defaultStyle, [give](UIAlertAction&) { give(false); }));
        alert->addAction(UIAlertAction::create(
            "Allow", UIAlertAction::Style::defaultStyle, [give](UIAlertAction&) { give(true); }));
        show(alert, [give] { give(false); });
    });
}

bool WindowSystemPolicy::canSendMail()
{
    auto result = runProcess({ "xdg-mime", "query", "default", "x-scheme-handler/mailto" }, true);
    return result && result->exitStatus == 0
        && result->output.find_first_not_of(" \n\t") != std::string::npos;
}

// Turns the person's choice into a status and a list of photo identifiers. The list is filled only
// for limited access, and that answer comes from the picker rather than from the alert, so the
// request stays open after "Select Photos" is tapped. `answer` must be callable.
void WindowSystemPolicy::requestAuthorization(Photos::PHAccessLevel level, Photos::PHPickableLibrary library,
    std::function<void(Photos::PHAuthorizationAnswer)> answer)
{
    auto reply = once(std::move(answer));
    auto answered = std::make_shared<bool>(false);
    auto give = [reply, answered](Photos::PHAuthorizationStatus status, std::vector<std::string> selection) {
        if (*answered)
            return;
        *answered = true;
        (*reply)(Photos::PHAuthorizationAnswer { status, std::move(selection) });
    };
    bool addOnly = level == Photos::PHAccessLevel::addOnly;
    std::string what = addOnly ? "Add to Your Photos" : "Access Your Photos";
    Foundation::DispatchQueue::main().async([give, what, addOnly, library] {
        // The explanation is optional: without the bundle entry the alert has a title and no
        // message.
        auto info = Foundation::Bundle::main()->infoString("NSPhotoLibraryUsageDescription");
        auto alert = UIAlertController::create(
            quoted(applicationName()) + " Would Like to " + what, info, UIAlertController::Style::alert);
        // Limited access is a choice of photos to see; adding photos has nothing to choose.
        if (!addOnly) {
            alert->addAction(UIAlertAction::create(
                "Select Photos\u2026", UIAlertAction::Style::defaultStyle, [give, library](UIAlertAction&) {
                    // Listing the photos reads the whole folder: never on the main thread.
                    Foundation::DispatchQueue::global().async([give, library] {
                        auto photos = library();
                        // Back to the main queue with the list, because controllers are created
                        // and presented there.
                        Foundation::DispatchQueue::main().async([give, photos] {
                            auto picker = LimitedLibraryPicker::create(
                                photos, {}, [give](std::vector<std::string> chosen) {
                                    give(Photos::PHAuthorizationStatus::limited, std::move(chosen));
                                });
                            // Limited access was already chosen, so a picker that cannot be shown
                            // yields limited access to no photos rather than a refusal.
                            present(picker, [give] { give(Photos::PHAuthorizationStatus::limited, {}); });
                        });
                    });
                }));
        }
        alert->addAction(
            UIAlertAction::create("Allow Access to All Photos", UIAlertAction::Style::defaultStyle,
                [give](UIAlertAction&) { give(Photos::PHAuthorizationStatus::authorized, {}); }));
        alert->addAction(UIAlertAction::create("Don't Allow", UIAlertAction::Style::defaultStyle,
            [give](UIAlertAction&) { give(Photos::PHAuthorizationStatus::denied, {}); }));
        show(alert, [give] { give(Photos::PHAuthorizationStatus::denied, {}); });
    });
}

// For three photos the title reads: Allow “Name” to delete 3 photos?
void WindowSystemPolicy::confirmDeletion(
    const std::vector<std::shared_ptr<Photos::PHAsset>>& assets, std::function<void(bool)> answer)
{
    confirm("Allow " + quoted(applicationName()) + " to delete " + photoCountText(assets.size()) + "?",
        "Delete", std::move(answer));
}

void WindowSystemPolicy::confirmModification(
    const std::vector<std::shared_ptr<Photos::PHAsset>>& assets, std::function<void(bool)> answer)
{
    confirm("Allow " + quoted(applicationName()) + " to modify " + photoCountText(assets.size()) + "?",
        "Modify", std::move(answer));
}

void WindowSystemPolicy::presentLimitedLibraryPicker(
    const std::vector<std::shared_ptr<Photos::PHAsset>>& library, const std::vector<std::string>& selected,
    std::function<void(std::vector<std::string>)> answer)
{
    // The picker's own ending and the failure to show it both answer through this wrapper, so only
    // the first counts.
    auto give = answerOnce(std::move(answer));
    Foundation::DispatchQueue::main().async([give, library, selected] {
        auto picker = LimitedLibraryPicker::create(library, selected, give, true);
        // When the picker cannot be shown, the earlier selection is given back unchanged, so the
        // person's existing choice is kept.
        present(picker, [give, selected] { give(selected); });
    });
}

} // namespace Shell
