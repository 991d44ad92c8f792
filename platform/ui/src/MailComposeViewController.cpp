#include "ui/MailComposeViewController.h"

#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/UUID.h"
#include "ns/UserDefaults.h"

namespace ui {

namespace {

std::string accountAddress() {
    return ns::UserDefaults::standard().stringForKey(MailComposeViewController::kMailAccountAddressKey).value_or("");
}

}  // namespace

bool MailComposeViewController::canSendMail() { return ns::MailMessage::isPlainAddress(accountAddress()); }

std::string MailComposeViewController::outboxPath() { return ns::FileManager::containerRoot() + "/Outbox"; }

std::string MailComposeViewController::draftsPath() { return ns::FileManager::containerRoot() + "/Drafts"; }

std::optional<std::string> MailComposeViewController::send() { return writeTo(outboxPath(), MailComposeResultSent); }

std::optional<std::string> MailComposeViewController::saveDraft() {
    return writeTo(draftsPath(), MailComposeResultSaved);
}

void MailComposeViewController::cancel() { finish(MailComposeResultCancelled, nullptr); }

std::optional<std::string> MailComposeViewController::writeTo(const std::string& folder, MailComposeResult success) {
    ns::Error error;
    if (!canSendMail()) {
        error = ns::Error::withDescription(kErrorDomain, kNoAccountError, "No mail account is set up.");
        finish(MailComposeResultFailed, &error);
        return std::nullopt;
    }
    ns::MailMessage message = m_message;
    message.from = accountAddress();
    message.date = ns::Clock::current().now();
    std::optional<std::string> text = message.rfc5322Text(&error);
    if (!text) {
        finish(MailComposeResultFailed, &error);
        return std::nullopt;
    }
    auto& files = ns::FileManager::defaultManager();
    std::string path = folder + "/" + ns::UUID::create().uuidString() + ".eml";
    if (!files.createDirectory(folder, true, &error) || !files.writeString(*text, path, true, &error)) {
        ns::Error failure = ns::Error::withDescription(kErrorDomain, kWriteError, "The mail could not be written.");
        failure.userInfo.set(ns::Value("underlying"), ns::Value(error.domain));
        finish(MailComposeResultFailed, &failure);
        return std::nullopt;
    }
    finish(success, nullptr);
    return path;
}

void MailComposeViewController::finish(MailComposeResult result, const ns::Error* error) {
    if (auto delegate = mailComposeDelegate()) delegate->mailComposeControllerDidFinishWithResult(*this, result, error);
}

}  // namespace ui
