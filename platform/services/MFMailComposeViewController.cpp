/*
 * Shows a page with the message's first recipient and subject, and on its first appearance asks
 * the application to open a mailto: address built from all of them. Cancel, an invalid address and
 * the outcome of the opening all end in finish(), which passes on only the first result. The
 * callbacks hold the composer weakly, so one released meanwhile reports nothing.
 */
#include "platform/services/MFMailComposeViewController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/services/ServicePageView.h"
#include "platform/uikit/Application/UIApplication.h"

#include <cctype>

namespace Services {

using namespace UIKit;

namespace {

// Everything but the unreserved characters is escaped, so a recipient or subject cannot add fields
// of its own to the address.
std::string percentEncoded(const std::string& text)
{
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    // A plain char may be negative, which isalnum does not accept and which would index `hex` out
    // of range. '&' is 0x26, so it becomes "%26".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '@')
            encoded += static_cast<char>(c);
        else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

} // namespace

std::shared_ptr<MFMailComposeViewController> MFMailComposeViewController::create()
{
    // make_shared cannot reach the protected constructor.
    return std::shared_ptr<MFMailComposeViewController>(new MFMailComposeViewController());
}

bool MFMailComposeViewController::canSendMail()
{
    auto policy = UIApplication::systemPolicy();
    return policy && policy->canSendMail();
}

void MFMailComposeViewController::setToRecipients(std::vector<std::string> recipients)
{
    m_toRecipients = std::move(recipients);
    // The label is null until loadView, which calls this setter again to fill it. It shows the
    // first recipient only.
    if (recipientsLabel)
        recipientsLabel->setText("To: " + (m_toRecipients.empty() ? std::string() : m_toRecipients.front()));
}

void MFMailComposeViewController::setSubject(std::string subject)
{
    m_subject = std::move(subject);
    if (subjectLabel)
        subjectLabel->setText("Subject: " + m_subject);
}

std::string MFMailComposeViewController::mailtoAddress() const
{
    std::string address = "mailto:";
    // The separating commas are added after encoding, so one inside a recipient becomes "%2C" and
    // does not split it. Recipients "a" and "b" with the subject "Hi there" give
    // "mailto:a,b?subject=Hi%20there".
    for (std::size_t index = 0; index < m_toRecipients.size(); ++index)
        address += (index ? "," : "") + percentEncoded(m_toRecipients[index]);
    if (!m_subject.empty())
        address += "?subject=" + percentEncoded(m_subject);
    return address;
}

void MFMailComposeViewController::loadView()
{
    auto page = ServicePageView::make("Cancel", m_subject.empty() ? "New Message" : m_subject);
    cancelButton = page.barButton;
    // The composer keeps the button and the button keeps its action, so a strong pointer in the
    // action would form a cycle and neither would be freed.
    std::weak_ptr<MFMailComposeViewController> weak
        = std::static_pointer_cast<MFMailComposeViewController>(sharedController());
    cancelButton->addAction(
        [weak](UIControl&) {
            if (auto composer = weak.lock())
                composer->finish(MFMailComposeResult::cancelled, std::nullopt);
        },
        UIControl::Event::touchUpInside);
    auto grey = UIColor::create(0.24, 0.24, 0.26, 0.6);
    recipientsLabel = page.addLine("", grey, 16);
    subjectLabel = page.addLine("", grey, 12);
    page.addLine("The message opens in your mail program.", UIColor::black(), 24);
    setToRecipients(m_toRecipients);
    setSubject(m_subject);
    setView(page.view);
}

void MFMailComposeViewController::viewDidAppear(bool)
{
    if (m_handedOver)
        return;
    // A view can appear more than once; set before the opening, this keeps a later appearance from
    // handing over the message again.
    m_handedOver = true;
    auto address = Foundation::URL::fromString(mailtoAddress());
    if (!address) {
        finish(MFMailComposeResult::failed,
            Foundation::Error { "MFMailComposeErrorDomain", 1, "the message's address is not valid" });
        return;
    }
    std::weak_ptr<MFMailComposeViewController> weak
        = std::static_pointer_cast<MFMailComposeViewController>(sharedController());
    UIApplication::shared()->open(*address, {}, [weak](bool opened) {
        auto composer = weak.lock();
        if (!composer)
            return;
        if (opened)
            composer->finish(MFMailComposeResult::saved, std::nullopt);
        else
            composer->finish(MFMailComposeResult::failed,
                Foundation::Error { "MFMailComposeErrorDomain", 2, "the mail program could not be opened" });
    });
}

void MFMailComposeViewController::finish(MFMailComposeResult result, std::optional<Foundation::Error> error)
{
    if (m_finished)
        return;
    // Set now rather than on delivery: if Cancel is tapped while the opening is pending,
    // `cancelled` is queued and the answer that comes later is ignored.
    m_finished = true;
    std::weak_ptr<MFMailComposeViewController> weak
        = std::static_pointer_cast<MFMailComposeViewController>(sharedController());
    // Queued, so the delegate is not called from inside the button's action or viewDidAppear,
    // where it might dismiss the composer in the middle of its own work.
    Foundation::DispatchQueue::main().async([weak, result, error] {
        // This pointer also keeps the composer alive through the delegate's call, even if the
        // delegate lets go of it there.
        auto composer = weak.lock();
        if (!composer)
            return;
        if (auto delegate = composer->mailComposeDelegate.lock())
            delegate->mailComposeControllerDidFinish(*composer, result, error);
    });
}

} // namespace Services
