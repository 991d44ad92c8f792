// MailComposeViewController: the mail compose screen. The platform's composer is not here; this stand-in keeps
// its contract: the application asks canSendMail(), fills in recipients, subject, body and attachments, presents
// the screen, and hears the outcome from its delegate with the platform's result codes.
//
// "Sending" writes the mail as an Internet message (.eml, see ns::MailMessage) into the container's outbox folder
// (<container>/Outbox); saving a draft writes it into <container>/Drafts. The sender is the mail account of the
// user default "MailAccountAddress": without a plain address there, canSendMail() answers false and sending
// fails. The user's choice (send, save, cancel) is made by the host or a test through send(), saveDraft() and
// cancel(); each reports once to the delegate, on the calling thread.
//
// Use:
//     if (!ui::MailComposeViewController::canSendMail()) return;
//     auto composer = std::make_shared<ui::MailComposeViewController>();
//     composer->setMailComposeDelegate(screen);
//     composer->setToRecipients({"support@example.org"});
//     composer->addAttachmentData(jpeg, "image/jpeg", "screenshot");
//     screen->presentViewController(composer, true, nullptr);
//
// Ownership: the delegate is weak. Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ns/Error.h"
#include "ns/MailMessage.h"
#include "ui/ViewController.h"

namespace ui {

// The platform's result codes.
enum MailComposeResult : long {
    MailComposeResultCancelled = 0,
    MailComposeResultSaved = 1,
    MailComposeResultSent = 2,
    MailComposeResultFailed = 3,
};

class MailComposeViewController;

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The composer finished; `error` is set only with MailComposeResultFailed (and null otherwise).
    virtual void mailComposeControllerDidFinishWithResult(MailComposeViewController& controller,
                                                          MailComposeResult result, const ns::Error* error) = 0;
};

class MailComposeViewController : public ViewController {
public:
    static constexpr const char* kMailAccountAddressKey = "MailAccountAddress";
    static constexpr const char* kErrorDomain = "MailComposeErrorDomain";
    static constexpr std::int64_t kNoAccountError = 1;
    static constexpr std::int64_t kWriteError = 2;

    // Whether a mail account is set up: the user default "MailAccountAddress" holds a plain address.
    static bool canSendMail();
    // The folders sent mails and drafts are written to (not created until a mail is written).
    static std::string outboxPath();
    static std::string draftsPath();

    MailComposeViewController() = default;

    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return m_delegate.lock(); }

    void setToRecipients(std::vector<std::string> recipients) { m_message.to = std::move(recipients); }
    void setCcRecipients(std::vector<std::string> recipients) { m_message.cc = std::move(recipients); }
    void setSubject(std::string subject) { m_message.subject = std::move(subject); }
    void setMessageBody(std::string body, bool isHTML) {
        m_message.body = std::move(body);
        m_message.bodyIsHTML = isHTML;
    }
    void addAttachmentData(ns::Data data, std::string mimeType, std::string fileName) {
        m_message.attachments.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    }
    // What has been filled in so far.
    const ns::MailMessage& message() const { return m_message; }

    // The user's choices. send(): writes the mail into the outbox and reports Sent, or Failed with the error (no
    // account, an address that is not plain, the file not written). saveDraft(): the same into the drafts folder,
    // reporting Saved. cancel(): reports Cancelled. Answers the path written, when one was.
    std::optional<std::string> send();
    std::optional<std::string> saveDraft();
    void cancel();

private:
    std::optional<std::string> writeTo(const std::string& folder, MailComposeResult success);
    void finish(MailComposeResult result, const ns::Error* error);

    std::weak_ptr<MailComposeViewControllerDelegate> m_delegate;
    ns::MailMessage m_message;
};

}  // namespace ui
