// The feedback path from the settings screen: the mail composer when mail can be sent, else the form,
// which posts to a webhook served on 127.0.0.1 by the test.
#include "platform/foundation/Console.h"
#include "platform/foundation/JSON.h"
#include "platform/services/MFMailComposeViewController.h"
#include "platform/uikit/Controllers/UIAlertController.h"
#include "core/Strings/LocalizedText.h"
#include "settings/Feedback/KSLFeedbackViewController.h"
#include "settings/SettingsConfiguration.h"
#include "tests/platform/cloud/support/TestHTTPServer.h"
#include "tests/settings/SettingsTestSupport.h"

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Kasels;
using namespace UIKit;
using CloudTest::HTTPResponse;
using CloudTest::TestHTTPServer;

namespace {

// An answer with just a status and no body set, since the tests that use it vary nothing else.
HTTPResponse answer(int status)
{
    HTTPResponse response;
    response.status = status;
    return response;
}

// The secret part of the webhook's path, which must never reach the console.
const std::string token = "T0SECRET1/B0SECRET2/abcdefghijklmnopqrstuvwx";

// Starts each test on the settings screen. The form sits in a navigation controller presented from
// there, so the helpers find the form and its alerts by following the chain of presented
// controllers.
class FeedbackFormTest : public SettingsTest::SettingsScreenTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so that has to be called by name, before the
        // settings screen is opened.
        SettingsScreenTest::SetUp();
        openSettings();
    }

    // Replaces the value that an earlier test may have left, as the environment belongs to the
    // whole process. Tests that need no webhook must clear it themselves.
    void useWebhook(const TestHTTPServer& server)
    {
        ::setenv("KASELS_FEEDBACK_WEBHOOK_URL", (server.baseURL() + "/services/" + token).c_str(), 1);
    }

    // Opens the form by tapping as a user would, and lets a second pass for the presentation. The
    // result is null when something other than a navigation controller with the form on top is
    // shown.
    std::shared_ptr<KSLFeedbackViewController> openForm()
    {
        EXPECT_TRUE(driver->tap("Support"));
        driver->advance(1);
        auto navigation = std::dynamic_pointer_cast<UINavigationController>(settings->presentedViewController());
        EXPECT_TRUE(navigation);
        return navigation ? std::dynamic_pointer_cast<KSLFeedbackViewController>(navigation->topViewController())
                          : nullptr;
    }

    // Sets each text and then calls the change handler by hand, as typing would, so that the form
    // takes note of the new text. The state of the Send button is checked after this.
    void fill(const std::shared_ptr<KSLFeedbackViewController>& form, const std::string& email, const std::string& message)
    {
        form->emailTextField->setText(email);
        form->textFieldDidChange(*form->emailTextField);
        form->inputTextView->setText(message);
        form->textViewDidChange(*form->inputTextView);
    }

    bool tapSend()
    {
        return driver->tap("Send");
    }

    // An alert may be presented by the navigation controller or by its first child, so both are
    // asked in turn. The result is null when nothing is presented or neither shows an alert.
    std::shared_ptr<UIAlertController> alert() const
    {
        auto navigation = settings->presentedViewController();
        if (!navigation)
            return nullptr;
        if (auto shown = std::dynamic_pointer_cast<UIAlertController>(navigation->presentedViewController()))
            return shown;
        return std::dynamic_pointer_cast<UIAlertController>(navigation->children().front()->presentedViewController());
    }

    // No alert gives an empty optional, so a test can compare with an expected title or check that
    // nothing is shown.
    std::optional<std::string> alertTitle() const
    {
        auto shown = alert();
        return shown ? shown->title() : std::optional<std::string>();
    }
};

} // namespace

TEST_F(FeedbackFormTest, PostsTheTypedTextsAsOneJSONTextAndClosesOnStatus200)
{
    TestHTTPServer server([](const CloudTest::HTTPRequest&) { return answer(200); });
    useWebhook(server);
    auto form = openForm();
    ASSERT_TRUE(form);
    EXPECT_EQ(settings->presentedViewController()->modalPresentationStyle, UIModalPresentationStyle::fullScreen);
    EXPECT_EQ(form->modalPresentationStyle, UIModalPresentationStyle::custom);
    // A form with nothing typed cannot be sent from the button.
    EXPECT_FALSE(form->navigationItem()->rightBarButtonItem()->isEnabled());
    writePNG("feedback-form");

    // Quotes, a backslash, line breaks and a tab are the characters that JSON text must escape.
    std::string message = "It said \"hi\" \\ then\n\nbroke\ttwice";
    fill(form, "ada@example.org", message);
    EXPECT_TRUE(form->navigationItem()->rightBarButtonItem()->isEnabled());
    // Capturing starts before the tap, so that whatever is written during the send is seen.
    Foundation::ConsoleCapture console;
    ASSERT_TRUE(tapSend());
    ASSERT_TRUE(server.waitForRequests(1));
    // The arrival of the request does not mean that the answer has been handled, so the test waits
    // separately for the form to close.
    driver->waitUntil([&] { return settings->presentedViewController() == nullptr; });

    auto request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/services/" + token);
    EXPECT_EQ(request.header("content-type"), "application/json");
    // The exact body is compared first: the address, a colon with a space on each side, and the
    // message, in a single field. Parsing it back then shows that the escapes give the typed text
    // again.
    EXPECT_EQ(request.body,
        "{\"text\":\"ada@example.org : It said \\\"hi\\\" \\\\ then\\n\\nbroke\\ttwice\"}");
    EXPECT_EQ(Foundation::JSON::parse(request.body)["text"], "ada@example.org : " + message);
    EXPECT_EQ(settings->presentedViewController(), nullptr) << "a 200 answer closes the form";
    EXPECT_EQ(SettingsTest::flagEvents("feedback_submitted"),
        (std::vector<std::pair<std::string, bool>> { { "settings_support", true } }));
    // The path of the webhook is what gives access to it, so not even a part of it may show up in
    // a line.
    for (auto& line : console.lines())
        EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
}

// A webhook that takes its time is waited for: seconds without an answer neither fail the send nor
// close the form (the request gives up only after a minute without a byte).
TEST_F(FeedbackFormTest, ASlowWebhookIsWaitedFor)
{
    // A server that takes the request and never answers keeps the send unfinished for the whole
    // test.
    TestHTTPServer server([](const CloudTest::HTTPRequest&) { return HTTPResponse::hanging(); });
    useWebhook(server);
    auto form = openForm();
    fill(form, "ada@example.org", "Hello");
    Foundation::ConsoleCapture console;
    ASSERT_TRUE(tapSend());
    ASSERT_TRUE(server.waitForRequests(1));
    // Each round lets a real second pass for the network and moves the driver's clock on by one as
    // well, so a timeout on either clock would show up within three seconds.
    for (int second = 0; second < 3; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        driver->advance(1);
    }
    EXPECT_TRUE(form->isSending());
    // The text after << is evaluated only when the check fails, and then there is a first line to
    // print.
    EXPECT_TRUE(console.lines().empty()) << console.lines().front();
    EXPECT_TRUE(settings->presentedViewController());
}

TEST_F(FeedbackFormTest, OtherStatusesAndFailuresKeepTheFormAndItsText)
{
    // 201 also means success in HTTP, but only 200 closes the form, so it must behave here like
    // the server error 500.
    for (int status : { 201, 500 }) {
        // Each round has its own server, so the count of requests starts at zero again.
        TestHTTPServer server([status](const CloudTest::HTTPRequest&) { return answer(status); });
        useWebhook(server);
        auto form = openForm();
        ASSERT_TRUE(form);
        fill(form, "ada@example.org", "More colours, please");
        Foundation::ConsoleCapture console;
        ASSERT_TRUE(tapSend());
        ASSERT_TRUE(server.waitForRequests(1));
        // The form stays open in this case, so the end of the send is seen from its state and not
        // from a dismissal.
        driver->waitUntil([&] { return !form->isSending(); });
        driver->advance(1);
        EXPECT_TRUE(settings->presentedViewController()) << status;
        EXPECT_EQ(form->inputTextView->text(), "More colours, please");
        EXPECT_FALSE(alertTitle()) << "nothing is shown";
        // A failed send leaves exactly one line on the console, the only trace of it, as no alert
        // appears.
        EXPECT_EQ(console.lines().size(), 1u);
        for (auto& line : console.lines())
            EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
        // Closing the form returns to the settings screen, from which the next round opens a new
        // one.
        driver->tap("Cancel");
        driver->advance(1);
        EXPECT_FALSE(settings->presentedViewController());
    }
}

TEST_F(FeedbackFormTest, ASendWhileOneIsOnItsWayIsIgnored)
{
    // With no answer the first send stays under way, so the later taps fall within it.
    TestHTTPServer server([](const CloudTest::HTTPRequest&) { return HTTPResponse::hanging(); });
    useWebhook(server);
    auto form = openForm();
    fill(form, "ada@example.org", "Hello");
    ASSERT_TRUE(tapSend());
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_TRUE(form->isSending());
    // The results of these taps are not checked: it does not matter whether the button takes them,
    // only that no second request follows.
    tapSend();
    tapSend();
    driver->advance(0.5);
    // This wait is meant to run out: false after 300 milliseconds means that no second request
    // came.
    EXPECT_FALSE(server.waitForRequests(2, std::chrono::milliseconds(300)));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(FeedbackFormTest, ChecksComeInOrderWithAlertsAndKeepTheText)
{
    struct Case {
        std::string email;
        std::string message;
        std::optional<std::string> alert;
    };
    // With both fields empty the e-mail alert comes first, which fixes the order of the checks.
    // The other cases show that a message of spaces and a tab counts as empty, that a leading
    // space in the address is not trimmed, and that its last part must exist and be longer than
    // one letter.
    std::vector<Case> cases = {
        { "", "", "Email is required." },
        { "ada@example.org", "  \t ", LocalizedText::input_is_required() },
        { " ada@example.org", "Hi", "Email is required." },
        { "ada@example.c", "Hi", "Email is required." },
        { "ada@example", "Hi", "Email is required." },
    };
    ::unsetenv("KASELS_FEEDBACK_WEBHOOK_URL");
    // The webhook is cleared before the form opens, and no server runs: each case is expected to
    // stop at a check of the input.
    auto form = openForm();
    ASSERT_TRUE(form);
    for (auto& check : cases) {
        fill(form, check.email, check.message);
        // Calls the handler directly, because the Send button can be disabled, as it is on a fresh
        // form, and the checks would then not be reached by a tap.
        form->sendFeedback();
        driver->advance(1);
        EXPECT_EQ(alertTitle(), check.alert) << "[" << check.email << "] [" << check.message << "]";
        EXPECT_EQ(form->emailTextField->text(), check.email);
        // The alert has to be closed before the next case, or its title would be read as the
        // result of that one.
        if (auto shown = alert()) {
            EXPECT_EQ(shown->actions().size(), 1u);
            driver->tap("OK");
            driver->advance(1);
        }
    }
    // Neither a submission nor a cancellation is logged for a send that the checks turned down.
    EXPECT_TRUE(SettingsTest::events("settings_support").empty());
}

TEST(FeedbackEmailPattern, MatchesTheWholeText)
{
    struct Case {
        const char* email;
        bool valid;
    };
    // The two long addresses mark the upper limit of the last part: 26 + 26 + 12 = 64 letters pass
    // and 65 do not. The pair split by a line break shows that a valid address on one line is not
    // enough, as the whole text must match.
    const Case cases[] = {
        { "ada@example.org", true },
        { "a.b_c%d+e-f@sub.example.co", true },
        { "ada@example.c", false },
        { "ada@example.abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijkl", true },
        { "ada@example.abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklm", false },
        { " ada@example.org", false },
        { "ada@example.org ", false },
        { "ada example.org", false },
        { "ada@example.org\nbob@example.org", false },
        { "", false },
    };
    for (auto& check : cases)
        EXPECT_EQ(KSLFeedbackViewController::isValidEmail(check.email), check.valid) << check.email;
}

TEST_F(FeedbackFormTest, AMessageOfLineBreaksIsSentAsTyped)
{
    TestHTTPServer server([](const CloudTest::HTTPRequest&) { return answer(200); });
    useWebhook(server);
    auto form = openForm();
    // Line breaks alone count as a message, unlike the spaces and tab that the checks above
    // refuse, and they are sent without trimming.
    fill(form, "ada@example.org", "\n\n");
    EXPECT_TRUE(form->navigationItem()->rightBarButtonItem()->isEnabled());
    ASSERT_TRUE(tapSend());
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(server.requests().front().body, "{\"text\":\"ada@example.org : \\n\\n\"}");
}

TEST_F(FeedbackFormTest, WithoutAValidWebhookNothingIsSentAndTheLineHidesTheAddress)
{
    // No address, plain HTTP to a host that is not this machine, and text that is no URL. The
    // second carries the token, so a line that quoted the address would be caught by the searches
    // below.
    for (const std::string& address : std::vector<std::string> { "", "http://hooks.example.org/services/" + token, "not a url" }) {
        if (address.empty())
            ::unsetenv("KASELS_FEEDBACK_WEBHOOK_URL");
        else
            ::setenv("KASELS_FEEDBACK_WEBHOOK_URL", address.c_str(), 1);
        auto form = openForm();
        fill(form, "ada@example.org", "Hello");
        Foundation::ConsoleCapture console;
        form->sendFeedback();
        driver->advance(1);
        // ASSERT stops the test here if there is no line, since the next checks read the first
        // one.
        ASSERT_EQ(console.lines().size(), 1u) << address;
        EXPECT_EQ(console.lines().front().find("SECRET"), std::string::npos);
        EXPECT_EQ(console.lines().front().find("hooks"), std::string::npos);
        EXPECT_FALSE(form->isSending());
        EXPECT_TRUE(settings->presentedViewController());
        // Cancelling at the end of a round logs the same event with false, so from the second
        // round on the list need not be empty. Only entries with true are counted.
        auto submitted = SettingsTest::flagEvents("feedback_submitted");
        EXPECT_EQ(std::count(submitted.begin(), submitted.end(), std::pair<std::string, bool> { "settings_support", true }), 0)
            << "nothing was submitted";
        // Closes the form so that the next round can open one from the settings screen.
        form->cancelFeedback();
        driver->advance(1);
    }
}

// Tab goes from the e-mail field to the message and back, typing no tab into either.
TEST_F(FeedbackFormTest, TabMovesBetweenTheTwoFields)
{
    auto form = openForm();
    // The form opens with the e-mail field focused, so typing can start without a tap.
    ASSERT_TRUE(form->emailTextField->isFirstResponder());
    // Typed through the driver and not set by fill, so that a tab character entered by mistake
    // would end up in the texts compared at the end.
    driver->type("ada@example.org");
    ASSERT_TRUE(driver->press(UIKeyboardKey::tab));
    EXPECT_TRUE(form->inputTextView->isFirstResponder());
    driver->type("Hello");
    // Shift with Tab goes backwards, to the e-mail field. The plain Tab after it goes forward
    // again.
    ASSERT_TRUE(driver->press(UIKeyboardKey::tab, UIKeyModifierFlags::shift));
    EXPECT_TRUE(form->emailTextField->isFirstResponder());
    ASSERT_TRUE(driver->press(UIKeyboardKey::tab));
    EXPECT_TRUE(form->inputTextView->isFirstResponder());
    EXPECT_EQ(form->emailTextField->text(), "ada@example.org");
    EXPECT_EQ(form->inputTextView->text(), "Hello");
    EXPECT_TRUE(form->navigationItem()->rightBarButtonItem()->isEnabled());
}

TEST_F(FeedbackFormTest, CancelLogsAndClosesOnlyTheForm)
{
    auto form = openForm();
    ASSERT_TRUE(driver->tap("Cancel"));
    driver->advance(1);
    EXPECT_FALSE(settings->presentedViewController());
    // Cancel dismisses the form alone: the settings screen is still on top of its own navigation
    // stack.
    EXPECT_EQ(delegate->navigation->topViewController(), settings);
    // Cancelling logs the same event as sending, with false in place of true.
    EXPECT_EQ(SettingsTest::flagEvents("feedback_submitted"),
        (std::vector<std::pair<std::string, bool>> { { "settings_support", false } }));
}

TEST_F(FeedbackFormTest, WithMailTheComposerOpensAddressedAndIsDismissedWhenItFinishes)
{
    // Has to be set before the tap, which is where the choice between composer and form shows.
    policy->setCanSendMail(true);
    ASSERT_TRUE(driver->tap("Support"));
    // Looked up right after the tap, because the composer finishes and is gone once the clock
    // moves on.
    auto composer = std::dynamic_pointer_cast<Services::MFMailComposeViewController>(settings->presentedViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string> { "feedback@kasels.example.com" });
    EXPECT_EQ(composer->subject(), "Kasels Feedback");
    driver->advance(1);
    // The composer hands the message over as a mailto URL, in which the space in the subject has
    // to be written as %20.
    EXPECT_EQ(policy->openedURLs(),
        std::vector<std::string> { "mailto:feedback@kasels.example.com?subject=Kasels%20Feedback" });
    EXPECT_FALSE(settings->presentedViewController()) << "the composer is dismissed when it finishes";
}

// A webhook on this machine's IPv6 loopback is as acceptable as one on 127.0.0.1.
TEST(FeedbackWebhook, ALoopbackAddressOfEitherFamilyMayUsePlainHTTP)
{
    // An IPv6 address stands in square brackets in a URL, which keeps its own colons apart from
    // the one before the port.
    for (const char* address : { "http://127.0.0.1:8080/services/a", "http://[::1]:8080/services/a" }) {
        ::setenv("KASELS_FEEDBACK_WEBHOOK_URL", address, 1);
        Foundation::ConsoleCapture console;
        // Asks the configuration directly, without a form. Plain HTTP is accepted here because the
        // host is this machine; for another host the test of invalid webhooks expects a refusal.
        auto webhook = SettingsConfiguration::feedbackWebhook();
        ASSERT_TRUE(webhook) << address;
        // Both addresses must give 8080, which shows that the port is read correctly after the
        // brackets too.
        EXPECT_EQ(webhook->port(), 8080);
        EXPECT_TRUE(console.lines().empty()) << console.lines().front();
    }
    ::unsetenv("KASELS_FEEDBACK_WEBHOOK_URL");
}
