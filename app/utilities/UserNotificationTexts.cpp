/*
 * Prepares notification values for display: marked-up text becomes an attributed string, a date
 * becomes a formatted string, and an address becomes a presented web page screen. The functions
 * keep no state between calls. Input that is absent or of the wrong type gives empty text or
 * false, not an error.
 */
#include "utilities/UserNotificationTexts.h"

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVTextView.h"
#include "consent/WebViewScreenInterface.h"
#include "ns/DateFormatter.h"
#include "ui/TextAttributes.h"

namespace usernotificationtexts {

namespace {
constexpr const char* kUrlOpen = "<url>";
constexpr const char* kUrlClose = "</url>";
// The size style of the web page screen's container: the safe area.
constexpr std::uint64_t kWebPageSizeStyle = 0;
}  // namespace

void showLinkedText(const std::shared_ptr<ZOVTextView>& textView, const ns::Value& text) {
    if (!textView) return;
    const std::string plain = text.isString() ? text.stringValue() : std::string();
    const bool markedUp = plain.find(kUrlOpen) != std::string::npos && plain.find(kUrlClose) != std::string::npos;
    if (!markedUp) {
        // Both attributed texts are cleared before the plain one is set, because a text view used
        // again can still hold the links of the notification it showed before.
        textView->setCustomAttributedText(std::nullopt);
        textView->setAttributedText(std::nullopt);
        textView->setText(plain);
        return;
    }
    ns::AttributedString linked = NSStringAdditions::createAttributedStringForTextContainingUrl(ns::Value(plain));
    const ns::Range whole{0, linked.length()};
    // The font and colour cover the whole range, link labels included. Without a theme view, or
    // where it has no font or colour, that attribute stays as the built text has it.
    if (auto theme = textView->getThemeView()) {
        if (ui::FontPtr font = theme->textFont()) linked.addAttribute(ui::kFontAttributeName, ns::Value(font), whole);
        if (ui::ColorPtr color = theme->textColor())
            linked.addAttribute(ui::kForegroundColorAttributeName, ns::Value(color), whole);
    }
    textView->setCustomAttributedText(std::move(linked));
}

std::string displayDate(const ns::Value& date) {
    if (!date.isDate()) return std::string();
    const auto& formatter = GlobalFormatters::displayDateFormatter();
    return formatter ? formatter->stringFromDate(date.dateValue()) : std::string();
}

bool openWebPage(const std::string& url, const std::shared_ptr<ZOVViewController>& from) {
    if (url.empty() || !from) return false;
    auto web = WebViewScreenInterface::newWebViewScreen();
    if (!web.screen || !web.interface) return false;
    // The address is set before the presentation, since the screen starts its load when it first
    // appears.
    web.interface->setUrlString(url);
    return TopContainerViewController::presentVC(web.screen, kWebPageSizeStyle, from) != nullptr;
}

}  // namespace usernotificationtexts
