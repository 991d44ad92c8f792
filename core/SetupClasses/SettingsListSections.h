// SettingsListSections: the section every layered settings list of the bundle has under the company sections (not a
// public interface). A company's section (InfoPlist companyIdentifier) overrides the keys of this one.
#pragma once

namespace settingslists {

inline constexpr const char* kDefaultSection = "DEFAULT";

}  // namespace settingslists
