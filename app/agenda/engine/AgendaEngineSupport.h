// What the agenda engine's files share (not a public interface): value readings, theme colour names and the
// user's display text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ThemeCategories/UIColorSkin.h"
#include "ns/Date.h"
#include "ns/Value.h"
#include "records/Iuser.h"

namespace agendaengine {

// Skin image groups and theme colour indices the items name.
inline constexpr std::int64_t kGlobalImageGroup = 1;
inline constexpr std::int64_t kAppointmentImageGroup = 90;
inline constexpr std::int64_t kCampaignImageGroup = 92;
inline constexpr std::int64_t kInvertedColorIndex = 4;
inline constexpr std::int64_t kBackgroundColorIndex = 5;
inline constexpr std::int64_t kTintColorIndex = 6;
inline constexpr std::int64_t kDarkBorderColorIndex = 8;

inline std::string agendaText(const ns::Value& v) { return v.isNull() ? std::string() : v.stringValue(); }
inline std::optional<ns::Date> agendaDate(const ns::Value& v) {
    if (v.type() != ns::Value::Type::Date) return std::nullopt;
    return v.dateValue();
}
inline std::optional<std::int64_t> agendaNumber(const ns::Value& v) {
    if (v.isNull()) return std::nullopt;
    return v.integerValue();
}
inline std::string themeColorName(std::int64_t index) {
    return UIColorSkin::getColorThemeNameForIndex(index).value_or("");
}
// The user's description, or the code when the user has none or is not on the device.
inline std::string userDescription(const std::string& code) {
    std::shared_ptr<Iuser> user = Iuser::cachedIuserWithCode(code);
    std::string descr = Iuser::getDescrForIuser(user.get()).value_or("");
    return descr.empty() ? code : descr;
}

}  // namespace agendaengine
