#pragma once

// The mail composer. The desktop has no composer of the application's own: when a mail program is
// installed (`canSendMail`, answered by the system policy), the presented composer shows the message's
// recipients and subject and hands a `mailto:` address with them to that program; then it tells its
// delegate it finished. The delegate dismisses it, as on the platform.
#include "platform/foundation/Error.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"

#include <optional>
#include <string>
#include <vector>

namespace Services {

enum class MFMailComposeResult {
    cancelled,
    // Handed to the mail program, which keeps the message until the user sends it.
    saved,
    sent,
    failed,
};

class MFMailComposeViewController;

class MFMailComposeViewControllerDelegate {
public:
    virtual ~MFMailComposeViewControllerDelegate() = default;
    virtual void mailComposeControllerDidFinish(
        MFMailComposeViewController&, MFMailComposeResult, std::optional<Foundation::Error>)
        = 0;
};

class MFMailComposeViewController : public UIKit::UIViewController {
public:
    static std::shared_ptr<MFMailComposeViewController> create();
    static bool canSendMail();

    std::weak_ptr<MFMailComposeViewControllerDelegate> mailComposeDelegate;

    void setToRecipients(std::vector<std::string>);
    const std::vector<std::string>& toRecipients() const { return m_toRecipients; }
    void setSubject(std::string);
    const std::string& subject() const { return m_subject; }
    // "mailto:" with the recipients and the subject, percent-encoded.
    std::string mailtoAddress() const;

    void loadView() override;
    void viewDidAppear(bool animated) override;

    std::shared_ptr<UIKit::UIButton> cancelButton;
    std::shared_ptr<UIKit::UILabel> recipientsLabel;
    std::shared_ptr<UIKit::UILabel> subjectLabel;

protected:
    MFMailComposeViewController() = default;

private:
    // Tells the delegate once, on the main queue.
    void finish(MFMailComposeResult, std::optional<Foundation::Error>);

    std::vector<std::string> m_toRecipients;
    std::string m_subject;
    bool m_handedOver { false };
    bool m_finished { false };
};

} // namespace Services
