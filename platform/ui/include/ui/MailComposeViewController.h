// MailComposeViewController: the mail compose screen. The platform's composer is not here; this stand-in keeps
// its contract: the application asks canSendMail(), fills in recipients, subject, body and attachments, presents
// the screen, and hears the outcome from its delegate with the platform's result codes. The delegate is the one
// to take the composer off the screen (dismissViewControllerAnimated); a composer without a delegate (gone, or
// never set) leaves by itself, so that it never stays on the screen with nobody to close it.
//
// On the screen it is a sheet over the presenting screen (which stays in the window, dimmed): a bar with Cancel,
// the title (the subject, or "New Message") and Send; the To, Cc and Subject fields, which the person may change;
// the attachments, one line each with its name and size; and the body: a plain body can be edited, an HTML body is
// shown as it reads (not edited). On a tablet the sheet stands in the middle of the window; on a phone it fills the
// window below the status bar. Send is enabled while the To field holds an address. What the person typed is what
// message() answers and what is sent.
//
// "Sending" writes the mail as an Internet message (.eml, see ns::MailMessage) into the container's outbox folder
// (<container>/Outbox); saving a draft writes it into <container>/Drafts. The sender is the mail account of the
// user default "MailAccountAddress": without a plain address there, canSendMail() answers false and sending
// fails. The user's choice (send, save, cancel) is made by the person through the sheet's buttons, or by the host
// or a test through send(), saveDraft() and cancel(); each reports once to the delegate, on the calling thread.
// Once the sheet's Send or Cancel has been used, its buttons do nothing more.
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

class Button;
class Label;
class ScrollView;
class TextField;
class TextView;
class View;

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

    // The sheet's parts.
    static constexpr Float kBarHeight = 56;
    static constexpr Float kFieldHeight = 44;
    static constexpr Float kAttachmentLineHeight = 24;
    static constexpr Float kSheetWidth = 620;
    static constexpr Float kSheetHeight = 660;

    MailComposeViewController();
    ~MailComposeViewController() override;

    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const { return m_delegate.lock(); }

    // The initial values; the sheet shows them when it is on the screen.
    void setToRecipients(std::vector<std::string> recipients);
    void setCcRecipients(std::vector<std::string> recipients);
    void setSubject(std::string subject);
    void setMessageBody(std::string body, bool isHTML);
    void addAttachmentData(ns::Data data, std::string mimeType, std::string fileName);
    // What has been filled in so far, by the application and by the person on the sheet.
    const ns::MailMessage& message() const { return m_message; }

    // The sheet's buttons and fields (null until the view is loaded).
    const std::shared_ptr<Button>& sendButton() const { return m_sendButton; }
    const std::shared_ptr<Button>& cancelButton() const { return m_cancelButton; }
    const std::shared_ptr<TextField>& toField() const { return m_toField; }
    const std::shared_ptr<TextField>& subjectField() const { return m_subjectField; }
    const std::shared_ptr<TextView>& bodyView() const { return m_bodyView; }
    // The panel that holds the sheet, in the composer's view.
    const std::shared_ptr<View>& sheetView() const { return m_sheet; }
    // The attachments as the sheet lists them: "name (size)".
    std::vector<std::string> attachmentLines() const;
    // Addresses typed into a field: split at commas, semicolons and white space, empty pieces dropped.
    static std::vector<std::string> addressesInText(const std::string& text);

    // The user's choices. send(): writes the mail into the outbox and reports Sent, or Failed with the error (no
    // account, an address that is not plain, the file not written). saveDraft(): the same into the drafts folder,
    // reporting Saved. cancel(): reports Cancelled. Answers the path written, when one was.
    std::optional<std::string> send();
    std::optional<std::string> saveDraft();
    void cancel();

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    class BodyDelegate;
    std::optional<std::string> writeTo(const std::string& folder, MailComposeResult success);
    void finish(MailComposeResult result, const ns::Error* error);
    // The sheet shows the message as it is now.
    void showMessage();
    void updateTitleAndSend();
    // The person's choices on the sheet.
    void sendTapped();
    void cancelTapped();

    std::weak_ptr<MailComposeViewControllerDelegate> m_delegate;
    ns::MailMessage m_message;
    bool m_chosen{false};  // Send or Cancel was tapped on the sheet

    std::shared_ptr<View> m_sheet;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<Button> m_cancelButton;
    std::shared_ptr<Button> m_sendButton;
    std::shared_ptr<Label> m_toCaption;
    std::shared_ptr<Label> m_ccCaption;
    std::shared_ptr<Label> m_subjectCaption;
    std::shared_ptr<TextField> m_toField;
    std::shared_ptr<TextField> m_ccField;
    std::shared_ptr<TextField> m_subjectField;
    std::shared_ptr<Label> m_attachmentsLabel;
    std::shared_ptr<TextView> m_bodyView;
    std::shared_ptr<BodyDelegate> m_bodyDelegate;
    std::vector<std::shared_ptr<View>> m_separators;
};

}  // namespace ui
