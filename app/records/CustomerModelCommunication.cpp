// CustomerModelMethods: whether a contact field may be shown and used given the customer's preferred
// communication ways (the consent), the lock shown in place of a value that may not be, and opening a contact
// action (call, message, mail) for a field.
#include <algorithm>

#include "ThemeCategories/UIImageSkin.h"
#include "ns/AttributedString.h"
#include "records/AppImageGroups.h"
#include "records/CommunicationWay.h"
#include "records/CustParamView.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/RecordValues.h"
#include "ui/Application.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TextAttachment.h"

namespace {

// As the whole text of the preferred ways this switches the consent check off. It is compared
// before the list is split, so inside a comma list it counts as one more code.
constexpr const char* kNoCheck = "NOCHECK";

// Empty pieces are kept: "A,,B" gives "A", "" and "B", "A," gives "A" and "", and an empty text
// gives one empty code. The `<=` in the loop is what lets the piece after a trailing comma
// through.
std::vector<std::string> splitCodes(const std::string& text) {
    std::vector<std::string> codes;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = text.find(',', start);
        const std::size_t end = comma == std::string::npos ? text.size() : comma;
        codes.push_back(text.substr(start, end - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return codes;
}

// Whether a way of the type can carry the action: calls go by phone, messages by SMS, mail by e-mail.
bool typeSuitsAction(const std::string& type, const std::string& action) {
    // Without an action the question is only whether the field may be used at all, so the type
    // does not matter.
    if (action.empty()) return true;
    if (action == "tel") return type == "phones" || type == "phone" || type == "mobile";
    if (action == "sms") return type == "sms";
    if (action == "email") return type == "email";
    // An action other than the three above is not tied to a type; the column match in the caller
    // decides alone.
    return true;
}

}  // namespace

// The field is allowed as soon as one preferred way covers its column and suits the action. With
// "phone1" and "sms", for example, a way of type "phone" is passed over even if its columns
// include phone1, and the search goes on to the next way.
bool CustomerModelMethods::isAllowedCommunicationWay(const std::string& field, const std::string& preferred,
                                                     const std::string& action) {
    if (preferred == kNoCheck) return true;
    const std::string column = field == "fullAddress" ? std::string("address") : field;
    // This stands before the test for contact columns, so an empty consent refuses every field,
    // "fname" included, while any other consent lets "fname" through on the next line.
    if (preferred.empty()) return false;
    if (column != "email" && column != "address" && column != "phone1" && column != "mobile") return true;

    const auto ways = CommunicationWay::getSortedCachedCommunicationWaysWithCodes(splitCodes(preferred));
    // Codes that match no known way count as no consent.
    if (ways.empty()) return false;
    const auto& columnsByType = CommunicationWay::getTypeWayDictionaryForCustomerColumns();
    for (const auto& way : ways) {
        if (!way) continue;
        const std::string type = textOf(way->typeway());
        if (type == "other") continue;
        auto columns = columnsByType.find(type);
        if (columns == columnsByType.end() || columns->second.empty()) continue;
        // The type's columns are one text, searched for the column name as a substring. A column
        // whose name is part of another's would match that one too, so mind this when adding
        // columns.
        if (columns->second != column && columns->second.find(column) == std::string::npos) continue;
        if (!typeSuitsAction(type, action)) continue;
        return true;
    }
    return false;
}

// A null customer is treated as one with an empty consent, so the answer is no.
bool CustomerModelMethods::isAllowedCommunicationWay(const std::string& field, const std::shared_ptr<Customer>& customer,
                                                     const std::string& action) {
    const std::string preferred = customer ? customer->getCommunication_ways() : std::string();
    return isAllowedCommunicationWay(field, preferred, action);
}

std::shared_ptr<ns::AttributedString> CustomerModelMethods::getCustomerGDPRTextAttachmentAttributedStringForLabel(
    const std::shared_ptr<ui::Label>& label) {
    ui::ImagePtr image = UIImageSkin::imageNamed("gdprInfoLockIconSolid", AppImageGroups::kCustomer);
    if (!image) return std::make_shared<ns::AttributedString>();
    // Keeps the icon's own colours instead of letting the text colour tint it.
    image = image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysOriginal);
    auto attachment = ui::TextAttachment::create(image);
    const ui::FontPtr font = label ? label->font() : nullptr;
    // The height test also guards the division below. Without a label or font the attachment keeps
    // its default bounds.
    if (font && image->size().height > 0) {
        // As tall as the font's capitals and a little more, centred on them.
        const ui::Float height = std::max<ui::Float>(1, font->capHeight() * 1.2f);
        // The width keeps the image's proportions: with a cap height of 10 the lock is 12 high, a
        // 20 by 40 image becomes 6 wide, and its bottom sits at -1.
        const ui::Float width = image->size().width * height / image->size().height;
        attachment->setBounds(ui::Rect(0, (font->capHeight() - height) / 2, width, height));
    }
    return std::make_shared<ns::AttributedString>(ui::TextAttachment::attributedString(attachment));
}

// Every test must pass before anything is opened, so true means the address went to the system and
// false covers both a refusal and an address the device cannot open.
bool CustomerModelMethods::shouldOpenUrlForCustomerActionString(const std::string& action, const std::string& value,
                                                                const std::string& column,
                                                                const std::string& communication,
                                                                const std::string& scenario) {
    if (action.empty() || value.empty() || column.empty()) return false;
    if (value.find("***") != std::string::npos) return false;  // a masked value is no address
    // A field the scenario hides is not offered for actions either.
    if (!scenario.empty() && CustParamView::shouldHideField(column, scenario)) return false;
    if (!isAllowedCommunicationWay(column, communication, action)) return false;
    return openUrlForCustomerActionString(action, value);
}

// No consent is asked here; a caller that comes directly must have settled that itself.
bool CustomerModelMethods::openUrlForCustomerActionString(const std::string& action, const std::string& value) {
    std::string address = value;
    // Brackets and spaces, as in a displayed dial code, are dropped: "tel" with "(+30) 210 1234"
    // becomes "tel:+302101234".
    std::erase_if(address, [](char c) { return c == '(' || c == ')' || c == ' '; });
    const std::string url = action + ":" + address;
    ui::Application& application = ui::Application::sharedApplication();
    if (!application.canOpenURL(url)) return false;
    // The outcome of the opening is ignored, so the true below says only that it was requested.
    application.openURL(url, [](bool) {});
    return true;
}
