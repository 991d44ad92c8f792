#include "ui/MailComposeViewController.h"

#include <algorithm>
#include <cstdio>

#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/UUID.h"
#include "ns/UserDefaults.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Device.h"
#include "ui/Font.h"
#include "ui/HTMLReader.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace ui {

namespace {

constexpr Float kSheetMargin = 24;
constexpr Float kPhoneTopGap = 10;
constexpr Float kCornerRadius = 12;
constexpr Float kInset = 16;
constexpr Float kCaptionWidth = 72;
constexpr Float kBarButtonWidth = 96;
constexpr double kTextSize = 16;

std::string accountAddress() {
    return ns::UserDefaults::standard().stringForKey(MailComposeViewController::kMailAccountAddressKey).value_or("");
}

std::string joinedAddresses(const std::vector<std::string>& addresses) {
    std::string text;
    for (const std::string& address : addresses) text += (text.empty() ? "" : ", ") + address;
    return text;
}

std::string sizeText(std::size_t bytes) {
    char buffer[32];
    if (bytes < 1024) {
        std::snprintf(buffer, sizeof buffer, "%zu bytes", bytes);
    } else if (bytes < 1024 * 1024) {
        std::snprintf(buffer, sizeof buffer, "%.0f KB", static_cast<double>(bytes) / 1024);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f MB", static_cast<double>(bytes) / (1024 * 1024));
    }
    return buffer;
}

ColorPtr tintColor() { return Color::rgba(0, 0.35, 0.8); }

// Sets the font where the process has one (a process without a font table has none; the view keeps its own).
template <class V>
void setFontIfAny(V& view, FontPtr font) {
    if (font) view.setFont(std::move(font));
}

std::shared_ptr<Label> captionLabel(const char* text) {
    auto label = View::create<Label>();
    label->setText(text);
    setFontIfAny(*label, Font::systemFontOfSize(kTextSize));
    label->setTextColor(Color::white(0.4));
    return label;
}

std::shared_ptr<TextField> addressField() {
    auto field = View::create<TextField>();
    setFontIfAny(*field, Font::systemFontOfSize(kTextSize));
    field->setTextColor(Color::blackColor());
    return field;
}

std::shared_ptr<Button> barButton(const char* title, bool bold) {
    auto button = View::create<Button>(Rect{}, ButtonType::System);
    button->setTitle(title, ControlStateNormal);
    button->setTitleColor(tintColor(), ControlStateNormal);
    button->setTitleColor(Color::white(0.7), ControlStateDisabled);
    setFontIfAny(*button->titleLabel(), bold ? Font::boldSystemFontOfSize(17) : Font::systemFontOfSize(17));
    return button;
}

}  // namespace

// Keeps the message's body in step with what the person types into the body.
class MailComposeViewController::BodyDelegate : public TextViewDelegate {
public:
    explicit BodyDelegate(MailComposeViewController& owner) : m_owner(owner) {}
    void textViewDidChange(TextView& view) override {
        if (!m_owner.m_message.bodyIsHTML) m_owner.m_message.body = view.text();
    }

private:
    MailComposeViewController& m_owner;
};

MailComposeViewController::MailComposeViewController() {
    // A sheet over the presenting screen, which stays in the window.
    setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
}

MailComposeViewController::~MailComposeViewController() = default;

bool MailComposeViewController::canSendMail() { return ns::MailMessage::isPlainAddress(accountAddress()); }

std::string MailComposeViewController::outboxPath() { return ns::FileManager::containerRoot() + "/Outbox"; }

std::string MailComposeViewController::draftsPath() { return ns::FileManager::containerRoot() + "/Drafts"; }

std::vector<std::string> MailComposeViewController::addressesInText(const std::string& text) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!piece.empty()) out.push_back(std::move(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

void MailComposeViewController::setToRecipients(std::vector<std::string> recipients) {
    m_message.to = std::move(recipients);
    showMessage();
}

void MailComposeViewController::setCcRecipients(std::vector<std::string> recipients) {
    m_message.cc = std::move(recipients);
    showMessage();
}

void MailComposeViewController::setSubject(std::string subject) {
    m_message.subject = std::move(subject);
    showMessage();
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    m_message.body = std::move(body);
    m_message.bodyIsHTML = isHTML;
    showMessage();
}

void MailComposeViewController::addAttachmentData(ns::Data data, std::string mimeType, std::string fileName) {
    m_message.attachments.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
    showMessage();
}

std::vector<std::string> MailComposeViewController::attachmentLines() const {
    std::vector<std::string> lines;
    for (const ns::MailAttachment& attachment : m_message.attachments)
        lines.push_back(attachment.fileName + " (" + sizeText(attachment.data.size()) + ")");
    return lines;
}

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
    if (auto delegate = mailComposeDelegate()) {
        delegate->mailComposeControllerDidFinishWithResult(*this, result, error);
    } else if (presentingViewController() && !isBeingDismissed()) {
        // Nobody would take it off the screen.
        dismissViewControllerAnimated(true, nullptr);
    }
}

void MailComposeViewController::sendTapped() {
    if (m_chosen || m_message.to.empty()) return;
    m_chosen = true;
    updateTitleAndSend();
    send();
}

void MailComposeViewController::cancelTapped() {
    if (m_chosen) return;
    m_chosen = true;
    updateTitleAndSend();
    cancel();
}

void MailComposeViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white(0, 0.4));

    m_sheet = View::create();
    m_sheet->setBackgroundColor(Color::whiteColor());
    m_sheet->layer()->setCornerRadius(kCornerRadius);
    m_sheet->setClipsToBounds(true);
    view()->addSubview(m_sheet);

    std::weak_ptr<MailComposeViewController> weak =
        std::static_pointer_cast<MailComposeViewController>(shared_from_this());
    m_cancelButton = barButton("Cancel", false);
    m_cancelButton->addAction(
        [weak](Control&, Event*) {
            if (auto composer = weak.lock()) composer->cancelTapped();
        },
        ControlEventTouchUpInside);
    m_sendButton = barButton("Send", true);
    m_sendButton->addAction(
        [weak](Control&, Event*) {
            if (auto composer = weak.lock()) composer->sendTapped();
        },
        ControlEventTouchUpInside);
    m_titleLabel = View::create<Label>();
    setFontIfAny(*m_titleLabel, Font::boldSystemFontOfSize(17));
    m_titleLabel->setTextColor(Color::blackColor());
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::ByTruncatingTail);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{m_cancelButton, m_titleLabel, m_sendButton})
        m_sheet->addSubview(part);

    m_toCaption = captionLabel("To:");
    m_ccCaption = captionLabel("Cc:");
    m_subjectCaption = captionLabel("Subject:");
    m_toField = addressField();
    m_ccField = addressField();
    m_subjectField = addressField();
    m_toField->addAction(
        [weak](Control& field, Event*) {
            auto composer = weak.lock();
            if (!composer) return;
            composer->m_message.to = addressesInText(static_cast<TextField&>(field).text());
            composer->updateTitleAndSend();
        },
        ControlEventEditingChanged);
    m_ccField->addAction(
        [weak](Control& field, Event*) {
            if (auto composer = weak.lock())
                composer->m_message.cc = addressesInText(static_cast<TextField&>(field).text());
        },
        ControlEventEditingChanged);
    m_subjectField->addAction(
        [weak](Control& field, Event*) {
            auto composer = weak.lock();
            if (!composer) return;
            composer->m_message.subject = static_cast<TextField&>(field).text();
            composer->updateTitleAndSend();
        },
        ControlEventEditingChanged);
    for (const auto& part : std::initializer_list<std::shared_ptr<View>>{m_toCaption, m_toField, m_ccCaption, m_ccField,
                                                                         m_subjectCaption, m_subjectField})
        m_sheet->addSubview(part);

    m_attachmentsLabel = View::create<Label>();
    setFontIfAny(*m_attachmentsLabel, Font::systemFontOfSize(14));
    m_attachmentsLabel->setTextColor(Color::darkGrayColor());
    m_attachmentsLabel->setNumberOfLines(0);
    m_sheet->addSubview(m_attachmentsLabel);

    m_bodyView = View::create<TextView>();
    setFontIfAny(*m_bodyView, Font::systemFontOfSize(kTextSize));
    m_bodyView->setTextColor(Color::blackColor());
    m_bodyView->setBackgroundColor(Color::whiteColor());
    m_bodyView->setTextContainerInset({8, kInset - 5, 8, kInset - 5});
    m_bodyDelegate = std::make_shared<BodyDelegate>(*this);
    m_bodyView->setDelegate(m_bodyDelegate);
    m_sheet->addSubview(m_bodyView);

    for (int i = 0; i < 5; ++i) {
        auto line = View::create();
        line->setBackgroundColor(Color::white(0.8));
        m_sheet->addSubview(line);
        m_separators.push_back(line);
    }
    showMessage();
}

void MailComposeViewController::showMessage() {
    if (!isViewLoaded() || !m_sheet) return;
    m_toField->setText(joinedAddresses(m_message.to));
    m_ccField->setText(joinedAddresses(m_message.cc));
    m_subjectField->setText(m_message.subject);
    std::string attachments;
    for (const std::string& line : attachmentLines()) attachments += (attachments.empty() ? "" : "\n") + line;
    m_attachmentsLabel->setText(attachments);
    m_attachmentsLabel->setHidden(attachments.empty());
    if (m_message.bodyIsHTML) {
        // An HTML body is shown as it reads; editing its mark-up is not offered.
        m_bodyView->setEditable(false);
        if (auto text = attributedStringFromHTML(m_message.body, Font::systemFontOfSize(kTextSize))) {
            m_bodyView->setAttributedText(std::move(text));
        } else {
            m_bodyView->setText(m_message.body);
        }
    } else {
        m_bodyView->setEditable(true);
        m_bodyView->setText(m_message.body);
    }
    updateTitleAndSend();
    view()->setNeedsLayout();
}

void MailComposeViewController::updateTitleAndSend() {
    if (!m_sheet) return;
    m_titleLabel->setText(m_message.subject.empty() ? std::string("New Message") : m_message.subject);
    m_sendButton->setEnabled(!m_chosen && !m_message.to.empty());
    m_cancelButton->setEnabled(!m_chosen);
}

void MailComposeViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    if (!m_sheet) return;
    const Rect bounds = view()->bounds();
    const EdgeInsets safe = view()->safeAreaInsets();
    Rect sheet;
    if (Device::currentDevice()->userInterfaceIdiom() == UserInterfaceIdiom::Pad) {
        const Float width = std::max<Float>(std::min(kSheetWidth, bounds.width() - 2 * kSheetMargin), 0);
        const Float room = bounds.height() - safe.top - safe.bottom - 2 * kSheetMargin;
        const Float height = std::max<Float>(std::min(kSheetHeight, room), 0);
        sheet = {(bounds.width() - width) / 2, safe.top + kSheetMargin + (room - height) / 2, width, height};
    } else {
        const Float top = safe.top + kPhoneTopGap;
        sheet = {0, top, bounds.width(), std::max<Float>(bounds.height() - top, 0)};
    }
    m_sheet->setFrame(sheet);
    const Float w = sheet.width();

    m_cancelButton->setFrame({kInset / 2, 0, kBarButtonWidth, kBarHeight});
    m_sendButton->setFrame({w - kInset / 2 - kBarButtonWidth, 0, kBarButtonWidth, kBarHeight});
    m_titleLabel->setFrame(
        {kInset / 2 + kBarButtonWidth, 0, std::max<Float>(w - kInset - 2 * kBarButtonWidth, 0), kBarHeight});
    Float y = kBarHeight;
    m_separators[0]->setFrame({0, y - 0.5, w, 0.5});
    const std::pair<std::shared_ptr<Label>, std::shared_ptr<TextField>> rows[] = {
        {m_toCaption, m_toField}, {m_ccCaption, m_ccField}, {m_subjectCaption, m_subjectField}};
    for (std::size_t i = 0; i < 3; ++i) {
        rows[i].first->setFrame({kInset, y, kCaptionWidth, kFieldHeight});
        rows[i].second->setFrame(
            {kInset + kCaptionWidth, y, std::max<Float>(w - 2 * kInset - kCaptionWidth, 0), kFieldHeight});
        y += kFieldHeight;
        m_separators[i + 1]->setFrame({kInset, y - 0.5, w - kInset, 0.5});
    }
    if (!m_attachmentsLabel->isHidden()) {
        const Float height = kAttachmentLineHeight * static_cast<Float>(m_message.attachments.size()) + 12;
        m_attachmentsLabel->setFrame({kInset, y + 6, w - 2 * kInset, height - 12});
        y += height;
        m_separators[4]->setHidden(false);
        m_separators[4]->setFrame({kInset, y - 0.5, w - kInset, 0.5});
    } else {
        m_separators[4]->setHidden(true);
    }
    m_bodyView->setFrame({0, y, w, std::max<Float>(sheet.height() - y, 0)});
}

}  // namespace ui
