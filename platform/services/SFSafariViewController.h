#pragma once

// The in-app browser. The desktop has a browser of its own, so the presented page hands its address
// to it (once, when it first appears) and shows the address under a bar with its dismiss button;
// that button dismisses the page and tells the delegate.
#include "platform/foundation/URL.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

namespace Services {

class SFSafariViewController;

class SFSafariViewControllerDelegate {
public:
    virtual ~SFSafariViewControllerDelegate() = default;
    virtual void safariViewControllerDidFinish(SFSafariViewController&) { }
};

class SFSafariViewController : public UIKit::UIViewController {
public:
    enum class DismissButtonStyle {
        done,
        close,
        cancel,
    };

    static std::shared_ptr<SFSafariViewController> create(Foundation::URL);

    const Foundation::URL& url() const { return m_url; }
    std::weak_ptr<SFSafariViewControllerDelegate> delegate;
    // Read when the view loads.
    DismissButtonStyle dismissButtonStyle { DismissButtonStyle::done };
    // Whether the desktop browser took the page (known once the hand-over answered).
    std::optional<bool> openedInBrowser() const { return m_opened; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

    std::shared_ptr<UIKit::UIButton> dismissButton;
    std::shared_ptr<UIKit::UILabel> addressLabel;
    std::shared_ptr<UIKit::UILabel> statusLabel;

protected:
    explicit SFSafariViewController(Foundation::URL url)
        : m_url(std::move(url))
    { }

private:
    void dismissPage();

    Foundation::URL m_url;
    bool m_handedOver { false };
    std::optional<bool> m_opened;
};

} // namespace Services
