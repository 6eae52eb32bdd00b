/*
 * Shows a page built by ServicePageView and passes its address to UIApplication when it appears.
 * loadView has to come first, since it creates the button and labels that the later steps use. The
 * answer from open and the end of the dismissal reach the controller through callbacks, which hold
 * it weakly and do nothing once it is gone.
 */
#include "platform/services/SFSafariViewController.h"

#include "platform/services/ServicePageView.h"
#include "platform/uikit/Application/UIApplication.h"

namespace Services {

using namespace UIKit;

namespace {

const char* buttonTitle(SFSafariViewController::DismissButtonStyle style)
{
    switch (style) {
    case SFSafariViewController::DismissButtonStyle::done:
        return "Done";
    case SFSafariViewController::DismissButtonStyle::close:
        return "Close";
    case SFSafariViewController::DismissButtonStyle::cancel:
        return "Cancel";
    }
    // Reached only by a value outside the enumerators; it falls back to the title of the default
    // style.
    return "Done";
}

} // namespace

std::shared_ptr<SFSafariViewController> SFSafariViewController::create(Foundation::URL url)
{
    return std::shared_ptr<SFSafariViewController>(new SFSafariViewController(std::move(url)));
}

void SFSafariViewController::loadView()
{
    auto page = ServicePageView::make(buttonTitle(dismissButtonStyle), m_url.host());
    dismissButton = page.barButton;
    dismissButton->accessibilityIdentifier = "SafariDismissButton";
    // The controller owns the button and the button keeps this closure, so a strong capture would
    // make the controller keep itself alive.
    std::weak_ptr<SFSafariViewController> weak = std::static_pointer_cast<SFSafariViewController>(sharedController());
    dismissButton->addAction(
        [weak](UIControl&) {
            if (auto browser = weak.lock())
                browser->dismissPage();
        },
        UIControl::Event::touchUpInside);
    addressLabel = page.addLine(m_url.absoluteString(), UIColor::black(), 24);
    statusLabel = page.addLine("Opening in your browser\u2026", UIColor::create(0.24, 0.24, 0.26, 0.6), 12);
    setView(page.view);
}

void SFSafariViewController::viewDidAppear(bool)
{
    // A page can appear again, for instance after another page covering it closes. The flag is set
    // before open is called, so even a failed hand-over is not repeated.
    if (m_handedOver)
        return;
    m_handedOver = true;
    std::weak_ptr<SFSafariViewController> weak = std::static_pointer_cast<SFSafariViewController>(sharedController());
    UIApplication::shared()->open(m_url, {}, [weak](bool opened) {
        auto browser = weak.lock();
        if (!browser)
            return;
        browser->m_opened = opened;
        if (browser->statusLabel)
            browser->statusLabel->setText(
                opened ? "Opened in your browser." : "Your browser could not open this page.");
    });
}

void SFSafariViewController::dismissPage()
{
    std::weak_ptr<SFSafariViewController> weak = std::static_pointer_cast<SFSafariViewController>(sharedController());
    dismiss(true, [weak] {
        auto browser = weak.lock();
        if (!browser)
            return;
        // Looked up only when the completion runs, so a delegate destroyed during the dismissal is
        // skipped.
        if (auto delegate = browser->delegate.lock())
            delegate->safariViewControllerDidFinish(*browser);
    });
}

} // namespace Services
