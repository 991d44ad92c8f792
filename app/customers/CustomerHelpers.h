// What several customer screens share (not a public interface): small value helpers, a label made for constraints,
// the names of the notifications, modules and profile fields they agree on, and the theme codes of their common looks.
//
//     if (customerhelpers::isEmptyValue(customer->code())) return;
//     auto caption = customerhelpers::addedLabel(contentView());
//     UIViewTheme::applyLayerTheme(card, customerhelpers::kRoundedLayerTheme);
//
// Threads: the value helpers from any thread; the label on the main thread only, as the screens.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "GeneralClasses/GlobalFormatters.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Value.h"
#include "records/Customer.h"
#include "ui/View.h"

namespace customerhelpers {

// ---- Values ----

// Whether the value is none, the null object or an empty text.
inline bool isEmptyValue(const ns::Value& value) {
    return value.isNull() || value.isNil() || (value.isString() && value.stringValue().empty());
}

// The text of a string value; "" for a value of any other kind.
inline std::string stringOrEmpty(const ns::Value& value) {
    return value.isString() ? value.stringValue() : std::string();
}

// The customer's code when it is a text; "" for no customer or a code of another kind.
inline std::string codeOf(const std::shared_ptr<Customer>& customer) {
    return customer ? stringOrEmpty(customer->code()) : std::string();
}

// A number with grouping, and with grouping and two decimals; "" for none and the null object.
inline std::string groupedNumberText(const ns::Value& number) {
    if (number.isNull()) return {};
    return GlobalFormatters::numFormatter()->stringFromNumber(number).value_or(std::string());
}
inline std::string twoDecimalsText(const ns::Value& number) {
    if (number.isNull()) return {};
    return GlobalFormatters::decimalFormatter()->stringFromNumber(number).value_or(std::string());
}

// ---- Views ----

// A new label placed by constraints (its autoresizing mask is not translated into constraints), added to the parent.
inline std::shared_ptr<ZOVLabel> addedLabel(const std::shared_ptr<ui::View>& parent) {
    auto label = ui::View::create<ZOVLabel>();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(label);
    return label;
}

// ---- Names ----

// Posted when the customer edit screen has saved a customer.
inline constexpr const char* kCustomerEditUpdateNotification = "CustomerEditUpdateNotif";
// The change-log module of the activities, whose synchronisation the activity cards follow.
inline constexpr const char* kActivitiesModule = "log_at";
// The progress text shown while a screen loads its data.
inline constexpr const char* kLoadingProgressKey = "progressLoading";

// Fields of the customer profile.
inline constexpr const char* kTermsField = "terms";
inline constexpr const char* kGroupColorField = "custgroupcolor";
inline constexpr const char* kMobileField = "mobile";
inline constexpr const char* kPhoneField = "phone1";
inline constexpr const char* kEmailField = "email";

// The data origin (Customer::dataOriginType) of a customer stored on the device.
inline constexpr std::int64_t kOriginLocal = 2;

// The states of the missing-information mark: information missing, signature missing.
inline constexpr std::uint64_t kMissingInfoState = 0;
inline constexpr std::uint64_t kMissingSignatureState = 4;

// ---- Theme codes and skin names ----

// The screens' default background colour (5, backgroundDefaultColor), and the framed boxes on it: a 1-pt border
// (layer theme 10) in colour 7 (lightBorderColor), a full shadow (layer theme 20), corners of 10 pt (layer theme 32).
inline constexpr std::int64_t kDefaultBackgroundColorTheme = 5;
inline constexpr std::int64_t kBorderLayerTheme = 10;
inline constexpr std::int64_t kLightBorderColorTheme = 7;
inline constexpr std::int64_t kShadowLayerTheme = 20;
inline constexpr std::int64_t kRoundedLayerTheme = 32;

// Font style 4, demi-bold (the skin's bold is style 5).
inline constexpr std::int64_t kDemiBoldFontStyle = 4;

// The label theme of the group colour tags (0, which also shrinks the font to fit), with which the strip measures
// their descriptions too.
inline constexpr std::int64_t kGroupColorTagLabelTheme = 0;

// The shadow strips over and under a section, and the height of a shadow strip (of these or another image).
inline constexpr const char* kSectionTopShadowImage = "sectionTopShadow";
inline constexpr const char* kSectionBottomShadowImage = "sectionBottomShadow";
inline constexpr double kShadowStripHeight = 6;

// The colour index of the timeline's line, through its headers and rows alike.
inline constexpr std::int64_t kTimelineLineColorIndex = 7;

}  // namespace customerhelpers
