/*
 * Runs the feedback form, from typing to a JSON POST to the configured webhook. The constructor
 * makes the views, and viewDidLoad() lays them out and connects the delegates, bar buttons and
 * keyboard notifications. Each edit re-evaluates the send button. sendFeedback() checks the input
 * and starts the upload, whose answer comes back on the main queue in handleFeedbackResponse().
 * m_sending is set between those two so that one upload runs at a time, and both success and
 * cancel end in dismissForm().
 */
#include "settings/Feedback/KSLFeedbackViewController.h"

#include "core/Strings/LocalizedText.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/TextPredicate.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "platform/uikit/Controllers/UIBarButtonItem.h"
#include "platform/uikit/Controllers/UINavigationItem.h"
#include "platform/uikit/Text/UIKeyboard.h"
#include "settings/SettingsConfiguration.h"

namespace Kasels {

using namespace UIKit;

namespace {

constexpr const char* emailPattern = "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}";

// Spaces and tabs only: a message of line breaks counts as written.
bool isBlank(const std::string& text)
{
    // An empty string has no character to find, so it counts as blank too.
    return text.find_first_not_of(" \t") == std::string::npos;
}

void logSupportEvent(bool submitted)
{
    // True is logged when an upload is about to start, not when it succeeds, and false on cancel.
    // A failed upload that the user then cancels therefore logs both.
    Cloud::Analytics::logEvent("settings_support", { { "feedback_submitted", submitted } });
}

} // namespace

std::shared_ptr<KSLFeedbackViewController> KSLFeedbackViewController::create()
{
    return std::shared_ptr<KSLFeedbackViewController>(new KSLFeedbackViewController());
}

KSLFeedbackViewController::KSLFeedbackViewController()
    : backgroundView(UIView::create())
    , inputContainerView(UIView::create())
    , emailTextField(makeEmailTextField())
    , inputTextView(TabKeyInput<UITextView>::create())
    , instructionsLabel(UILabel::create())
    , lineView(UIView::create())
{
    backgroundView->setBackgroundColor(dimColor());
    inputContainerView->setBackgroundColor(UIColor::white());
    inputContainerView->layer()->setCornerRadius(6);
    inputTextView->setFont(UIFont::systemFont(17));
    // Removes the text view's default side padding, so that typed text lines up with the label and
    // the address field, which share its 16-point inset.
    inputTextView->textContainer().lineFragmentPadding = 0;
    instructionsLabel->setText(LocalizedText::how_can_we_make_kasels_better_question());
    instructionsLabel->setBackgroundColor(UIColor::white());
    instructionsLabel->setFont(UIFont::systemFont(17));
    instructionsLabel->setTextColor(dimColor());
    lineView->setBackgroundColor(dimColor());
}

const std::shared_ptr<UIColor>& KSLFeedbackViewController::dimColor()
{
    // Created on the first call and then shared by the backdrop, the separator and the
    // instructions text.
    static const auto color = UIColor::create(0, 0, 0, 0.2);
    return color;
}

std::shared_ptr<TabKeyInput<UITextField>> KSLFeedbackViewController::makeEmailTextField()
{
    auto field = TabKeyInput<UITextField>::create();
    field->setPlaceholder(LocalizedText::email_required());
    field->setBackgroundColor(UIColor::white());
    field->setFont(UIFont::systemFont(17));
    field->keyboardType = UIKeyboardType::emailAddress;
    field->autocorrectionType = UITextAutocorrectionType::no;
    field->autocapitalizationType = UITextAutocapitalizationType::none;
    // The key's caption matches textFieldShouldReturn(), which moves on to the message instead of
    // sending.
    field->returnKeyType = UIReturnKeyType::next;
    return field;
}

std::string KSLFeedbackViewController::feedbackBody(const std::string& email, const std::string& message)
{
    // The JSON library escapes quotes, backslashes and control characters of what was typed.
    Foundation::JSON body = { { "text", Foundation::formatString("%@ : %@", { email, message }) } };
    return body.dump();
}

Cloud::URLRequest KSLFeedbackViewController::feedbackRequest(const Foundation::URL& webhook, const std::string& body)
{
    Cloud::URLRequest request(webhook, 60);
    request.httpMethod = "POST";
    request.addValue("application/json", "Content-Type");
    request.httpBody = Foundation::Data(body.begin(), body.end());
    return request;
}

bool KSLFeedbackViewController::isValidEmail(const std::string& email)
{
    // Static, so the predicate is built once and reused by later calls.
    static const auto predicate = Foundation::TextPredicate::predicateWithFormat("SELF MATCHES %@", emailPattern);
    return predicate.evaluate(email);
}

void KSLFeedbackViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::clear());
    setTitle(LocalizedText::app_feedback());
    // Comes before the observers are added, because the keyboard handlers change a constraint that
    // layoutForm() stores.
    layoutForm();

    // Delegates and targets need a shared pointer to this form. None exists while the constructor
    // runs, which is why the wiring is done here.
    auto self = std::static_pointer_cast<KSLFeedbackViewController>(sharedController());
    emailTextField->delegate = self;
    // The form's two fields: Tab goes from either to the other.
    std::weak_ptr<KSLFeedbackViewController> weakForm = self;
    // The form owns the fields and the fields own these closures, so they hold the form weakly to
    // avoid a cycle.
    emailTextField->tabCallback = [weakForm] {
        if (auto form = weakForm.lock())
            form->inputTextView->becomeFirstResponder();
    };
    inputTextView->tabCallback = [weakForm] {
        if (auto form = weakForm.lock())
            form->emailTextField->becomeFirstResponder();
    };
    emailTextField->addTarget(self, &KSLFeedbackViewController::textFieldDidChange, UIControl::Event::editingChanged);
    inputTextView->delegate = self;
    navigationItem()->setLeftBarButtonItem(UIBarButtonItem::create(
        LocalizedText::cancel(), UIBarButtonItem::Style::plain, self, &KSLFeedbackViewController::dismissViewControllerAction));
    auto send = UIBarButtonItem::create(
        LocalizedText::send(), UIBarButtonItem::Style::plain, self, &KSLFeedbackViewController::sendInfoToSlackAction);
    // Both fields start empty; updateSendButton() enables the button once each has text.
    send->setEnabled(false);
    navigationItem()->setRightBarButtonItem(send);

    auto& center = Foundation::NotificationCenter::defaultCenter();
    // Despite its name the handler runs on the will-show notification, so the form makes room
    // before the keyboard is fully up.
    center.addObserver(self, &KSLFeedbackViewController::keyboardDidShow, UIKeyboardWillShowNotification);
    center.addObserver(self, &KSLFeedbackViewController::keyboardWillHide, UIKeyboardWillHideNotification);
}

void KSLFeedbackViewController::layoutForm()
{
    auto root = view();
    root->addSubview(backgroundView);
    backgroundView->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    root->addSubview(inputContainerView);
    auto guide = LayoutRules(root->safeAreaLayoutGuide());
    inputContainerView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(guide.topMargin()).offset(10);
        rule.left().equalToSuperview().offset(10);
        rule.right().equalToSuperview().offset(-10);
        // Kept so that the keyboard handlers can move the container's bottom edge without
        // rebuilding the other rules.
        containerViewBottomConstraint = rule.bottom().equalTo(guide.bottom()).constraint();
    });
    inputContainerView->addSubview(emailTextField);
    emailTextField->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(17);
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.height().equalTo(20);
    });
    inputContainerView->addSubview(lineView);
    lineView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.height().equalTo(0.5);
        rule.top().equalTo(emailTextField->layoutRules().bottom()).offset(15);
    });
    inputContainerView->addSubview(instructionsLabel);
    instructionsLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.top().equalTo(lineView->layoutRules().bottom()).offset(17);
    });
    inputContainerView->addSubview(inputTextView);
    // The message view takes whatever height remains. Its top lies 17 + 20 + 15 + 0.5 + 17 + 16 =
    // 85.5 points plus the label's height below the container's top, and its bottom follows the
    // container, so it is the part that shrinks when the keyboard appears.
    inputTextView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.top().equalTo(instructionsLabel->layoutRules().bottom()).offset(16);
        rule.bottom().equalToSuperview().offset(-16);
    });
}

void KSLFeedbackViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    // Focus is requested once the view is on screen, which brings the keyboard up for the address
    // without a tap.
    emailTextField->becomeFirstResponder();
}

bool KSLFeedbackViewController::textFieldShouldReturn(UITextField&)
{
    inputTextView->becomeFirstResponder();
    return true;
}

void KSLFeedbackViewController::textFieldDidChange(UITextField&)
{
    updateSendButton();
}

void KSLFeedbackViewController::textViewDidChange(UITextView&)
{
    updateSendButton();
}

void KSLFeedbackViewController::keyboardDidShow(const Foundation::Notification& notification)
{
    auto* end = notification.value<CGRect>(UIKeyboardFrameEndUserInfoKey);
    // The frame is missing if the notification carries no such value, and the constraint is null
    // until layoutForm() has run.
    if (!end || !containerViewBottomConstraint)
        return;
    // A keyboard 336 high gives an inset of 316, measured from the bottom of the safe area.
    containerViewBottomConstraint->updateInset(end->height() - 20);
    // Applies the changed constraint now instead of waiting for the next layout pass.
    view()->layoutIfNeeded();
}

void KSLFeedbackViewController::keyboardWillHide(const Foundation::Notification&)
{
    if (!containerViewBottomConstraint)
        return;
    // Zero puts the container's bottom back on the edge of the safe area.
    containerViewBottomConstraint->updateInset(0);
    view()->layoutIfNeeded();
}

// Uses the same blank test as sendFeedback() but not the address pattern. A malformed address can
// therefore enable the button and is turned down only when it is tapped.
void KSLFeedbackViewController::updateSendButton()
{
    if (auto send = navigationItem()->rightBarButtonItem())
        send->setEnabled(!isBlank(emailTextField->text()) && !isBlank(inputTextView->text()));
}

void KSLFeedbackViewController::sendInfoToSlackAction()
{
    sendFeedback();
}

void KSLFeedbackViewController::dismissViewControllerAction()
{
    cancelFeedback();
}

void KSLFeedbackViewController::showAlert(const std::string& title)
{
    auto alert = UIAlertController::create(title, std::nullopt, UIAlertController::Style::alert);
    alert->addAction(UIAlertAction::create(LocalizedText::ok(), UIAlertAction::Style::defaultStyle));
    present(alert, true);
}

void KSLFeedbackViewController::sendFeedback()
{
    // Ignores further taps while an upload is under way; handleFeedbackResponse() lifts the block.
    if (m_sending)
        return;
    const auto& email = emailTextField->text();
    const auto& message = inputTextView->text();
    if (isBlank(email))
        return showAlert(LocalizedText::email_is_required());
    if (isBlank(message))
        return showAlert(LocalizedText::input_is_required());
    // The pattern is tested last, and a malformed address gets the same alert as a missing one.
    if (!isValidEmail(email))
        return showAlert(LocalizedText::email_is_required());

    // Without a webhook nothing goes out, so nothing counts as submitted.
    auto endpoint = SettingsConfiguration::feedbackWebhook();
    if (!endpoint)
        return;
    logSupportEvent(true);
    auto body = feedbackBody(email, message);
    auto request = feedbackRequest(*endpoint, body);
    // The upload holds the form weakly: if the form is gone when the answer arrives, the answer is
    // dropped.
    std::weak_ptr<KSLFeedbackViewController> weak
        = std::static_pointer_cast<KSLFeedbackViewController>(sharedController());
    // An ephemeral session keeps its cache, cookies and credentials in memory and writes none of
    // them to disk.
    auto session = Cloud::URLSession::create(Cloud::URLSessionConfiguration::ephemeral());
    auto task = session->uploadTask(request, Foundation::Data(body.begin(), body.end()),
        [weak](std::optional<Foundation::Data>, std::optional<Cloud::HTTPURLResponse> response,
            std::optional<Foundation::Error> error) {
            // The completion handler may run on a background queue, while the form's views and
            // m_sending belong to the main one, so the answer is handed over first.
            Foundation::DispatchQueue::main().async([weak, response, error] {
                if (auto form = weak.lock())
                    form->handleFeedbackResponse(response, error);
            });
        });
    // Set before the task starts, so that an answer cannot clear the flag before it has been
    // raised. The task itself stays suspended until resume().
    m_sending = true;
    task->resume();
}

void KSLFeedbackViewController::handleFeedbackResponse(
    std::optional<Cloud::HTTPURLResponse> response, std::optional<Foundation::Error> error)
{
    // Cleared whatever the outcome, so that the user can try again after a failure.
    m_sending = false;
    // Only 200 counts as delivered; another success status such as 204 leaves the form open. With
    // neither a response nor an error, the line printed below reports status 0.
    if (response && response->statusCode == 200) {
        dismissForm();
        return;
    }
    // The form keeps its text; the console line names neither the address nor the token.
    if (error)
        Foundation::print("Feedback: sending failed: " + error->localizedDescription);
    else
        Foundation::print("Feedback: the webhook answered with status "
            + std::to_string(response ? response->statusCode : 0) + "; nothing was sent");
}

void KSLFeedbackViewController::cancelFeedback()
{
    logSupportEvent(false);
    dismissForm();
}

void KSLFeedbackViewController::dismissForm()
{
    std::weak_ptr<KSLFeedbackViewController> weak
        = std::static_pointer_cast<KSLFeedbackViewController>(sharedController());
    // The owner's callback runs after the dismissal has finished, and only if the form still
    // exists then. It may be empty, hence the second test.
    dismiss(true, [weak] {
        auto form = weak.lock();
        if (form && form->dismissViewControllerCallBack)
            form->dismissViewControllerCallBack();
    });
}

} // namespace Kasels
