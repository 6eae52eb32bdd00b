#pragma once

// The feedback form: an e-mail field and a message, sent as one JSON text to the configured chat
// webhook. Only an answer of status 200 closes the form; any other outcome keeps it open with its
// text, so the user may send again or cancel. A send while one is on its way is ignored.
#include "platform/cloud/URLSession.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/AutoLayout/Constraint.h"
#include "platform/uikit/Text/UITextField.h"
#include "platform/uikit/Text/UITextFieldDelegate.h"
#include "platform/uikit/Text/UITextView.h"
#include "settings/Feedback/TabKeyInput.h"

#include <functional>
#include <optional>

namespace Foundation {
struct Notification;
}

namespace Kasels {

class KSLFeedbackViewController : public UIKit::UIViewController,
                                  public UIKit::UITextFieldDelegate,
                                  public UIKit::UITextViewDelegate {
public:
    static std::shared_ptr<KSLFeedbackViewController> create();

    // Called after the form asked to be dismissed, on a send answered 200 or on cancel.
    std::function<void()> dismissViewControllerCallBack;
    std::shared_ptr<UIKit::UIView> backgroundView;
    std::shared_ptr<UIKit::UIView> inputContainerView;
    std::shared_ptr<TabKeyInput<UIKit::UITextField>> emailTextField;
    std::shared_ptr<TabKeyInput<UIKit::UITextView>> inputTextView;
    std::shared_ptr<UIKit::UILabel> instructionsLabel;
    std::shared_ptr<UIKit::UIView> lineView;
    std::shared_ptr<UIKit::Constraint> containerViewBottomConstraint;

    // The form's dim colour: black at alpha 0.2, made once.
    static const std::shared_ptr<UIKit::UIColor>& dimColor();
    // The JSON body for an e-mail text and a message, both as typed.
    static std::string feedbackBody(const std::string& email, const std::string& message);
    // The POST of a body to the webhook: JSON, 60 seconds of patience.
    static Cloud::URLRequest feedbackRequest(const Foundation::URL& webhook, const std::string& body);
    // Whether the whole text is an e-mail address by the form's pattern.
    static bool isValidEmail(const std::string& email);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    bool textFieldShouldReturn(UIKit::UITextField&) override;
    void textFieldDidChange(UIKit::UITextField&);
    void textViewDidChange(UIKit::UITextView&) override;
    void keyboardDidShow(const Foundation::Notification&);
    void keyboardWillHide(const Foundation::Notification&);

    void sendInfoToSlackAction();
    void dismissViewControllerAction();
    void updateSendButton();
    void sendFeedback();
    void cancelFeedback();
    // Whether an upload is on its way.
    bool isSending() const { return m_sending; }

protected:
    KSLFeedbackViewController();

private:
    static std::shared_ptr<TabKeyInput<UIKit::UITextField>> makeEmailTextField();
    void layoutForm();
    void showAlert(const std::string& title);
    void handleFeedbackResponse(std::optional<Cloud::HTTPURLResponse>, std::optional<Foundation::Error>);
    void dismissForm();

    bool m_sending { false };
};

} // namespace Kasels
