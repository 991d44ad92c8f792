/*
 * Builds the general settings rows and guards the one that holds a synchronisation address. A Save
 * passes shouldBeginUpdate, which lets it go on only if the address is unchanged, or valid and
 * unlocked; otherwise it stops and may open the password screen. The right password sets
 * m_secondUrlUnlocked and taps Done again on the screen that was saving, and this second pass then
 * gets through. The main settings screen calls the same check for its own Save, which is why the
 * saving screen is a parameter.
 */
#include "Settings/GeneralSettingsViewController.h"

#include "EditTableViewController/EditTableViewItem.h"
#include "Settings/PasswordAttemptLimiter.h"
#include "Settings/SettingsHelpers.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/ServersPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ns/Strings.h"
#include "ns/URL.h"
#include "ui/TextInput.h"

namespace {

constexpr const char* kGeneralTitleKey = "labelGeneralSettings";
constexpr const char* kGeneralBackTitleKey = "menuLabelSettings";
constexpr const char* kSecondUrlTitleKey = "labelUrl2";
constexpr const char* kSecondUrlImage = "settingsUrl2";
constexpr const char* kInvalidValueKey = "messageEditInvalidValue";
// The two arrays are read with one index, so a code and its title must stand at the same position.
constexpr std::int64_t kSwitchRowCodes[] = {kSettingPresentationMode, kSettingAutoCapitalizedAll};
constexpr const char* kSwitchRowTitles[] = {"labelPresentationMode", "labelAutocapitalizedAll"};

bool isHttpScheme(const std::string& scheme) {
    // Lower-cased first, so "HTTPS" is accepted like "https".
    const std::string lower = ns::lowercased(scheme);
    return lower == "http" || lower == "https";
}

}  // namespace

void GeneralSettingsViewController::postInit() {
    SettingsViewController::postInit();
    setEditViewControllerTitle(kGeneralTitleKey);
}

void GeneralSettingsViewController::viewDidLoad() {
    SettingsViewController::viewDidLoad();
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kBack, kGeneralBackTitleKey);
}

void GeneralSettingsViewController::buildEditViewController() {
    SettingsViewController::buildEditViewController();
    // The rows are created over this shared dictionary; the main screen hands its own to this
    // screen.
    auto values = appSettingsMutableDictionary();
    for (std::size_t i = 0; i < std::size(kSwitchRowCodes); ++i) {
        const std::string key = SettingsBundle::getKeyCodeForSetting(static_cast<int>(kSwitchRowCodes[i]));
        auto row = EditTableViewItem::initWithColumnName(key, values);
        row->setTitle(kSwitchRowTitles[i]);
        row->setItemType(EditTableViewItem::kItemTypeSwitch);
        row->setInitialValue(GeneralAppSettingsPlist::getSettingValueForKeyCode(key, true));
        addCellItem(row, 0);
    }

    const ns::Value storeValue = SettingsBundle::readFromSettingsValueForKey(kStoreSecondUrlKey);
    const bool hasStoreValue = !ns::isNullOrBlank(storeValue);
    // Leaves the table without an address row; checkSecondUrlBeforeUpdate then finds none and lets
    // the Save through.
    if (!hasStoreValue && !ServersPlist::readFromDocPathSelectedServer()) return;
    auto row = EditTableViewItem::initWithColumnName(kSecondUrlColumn, values);
    row->setTitle(kSecondUrlTitleKey);
    row->setKeyboardType(static_cast<std::int64_t>(ui::KeyboardType::URL));
    row->setLeftImageName(kSecondUrlImage, kImageGroupSettings);
    if (hasStoreValue) {
        // An address from the store wins over the server's own and cannot be edited.
        row->setInitialValue(storeValue);
        row->setIsDisplayOnly(true);
    } else {
        row->setInitialValue(ServersPlist::getUrlsForSelectedServer()[kSecondUrlColumn]["url1"]);
    }
    addCellItem(row, 0);
}

// ---- Save ----

bool GeneralSettingsViewController::shouldBeginUpdate() {
    // The base's refusal comes first, so no password is asked for a Save that would not run
    // anyway.
    if (!SettingsViewController::shouldBeginUpdate()) return false;
    return checkSecondUrlBeforeUpdate(std::static_pointer_cast<SettingsViewController>(shared_from_this()));
}

bool GeneralSettingsViewController::updateSettingItem(const ItemPtr& item, ns::Error* error) {
    if (item && item->columnName() == kSecondUrlColumn) return applySecondUrl(item, error);
    return SettingsViewController::updateSettingItem(item, error);
}

bool GeneralSettingsViewController::isValidSynchroUrl(const std::string& text) {
    // Must come before the loop, which would refuse a text of spaces only.
    if (ns::isBlank(text)) return true;
    // Read as unsigned so that bytes of 0x80 and above, as in UTF-8 text, count as large values;
    // as negative signed ones they would fall under the 0x20 limit and be refused.
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) return false;
    }
    const auto url = ns::URL::fromString(text);
    return url && isHttpScheme(url->scheme()) && !url->host().empty();
}

bool GeneralSettingsViewController::applySecondUrl(const ItemPtr& item, ns::Error* error) {
    // Clears an earlier error, so after a success the caller does not read a stale one.
    if (error) *error = ns::Error();
    const ns::Value value = item ? item->getColumnValue() : ns::Value();
    const std::string text = value.isString() ? value.stringValue() : std::string();
    // Nil and null count as a blank address, while any other value that is not a string is
    // refused. The order matters: applyUrl is the last operand, so nothing is stored unless the
    // checks before it passed. A valid text that is not blank holds no spaces, so the trimming
    // only turns "   " into an empty text.
    if ((!value.isNil() && !value.isNull() && !value.isString()) || !isValidSynchroUrl(text) ||
        !ServersPlist::applyUrl(ns::trimmingWhitespaceAndNewlines(text), kSecondUrlColumn)) {
        if (error) *error = ns::Error(kUpdateFailedDomain, 0);
        return false;
    }
    return true;
}

std::string GeneralSettingsViewController::secondUrlPassword() {
    const ns::Value selected = ServersPlist::getSelectedServer();
    if (selected.isString()) {
        const ns::Value password = ServersPlist::passwordForServerWithIdentifier(selected.stringValue());
        // A blank password on the server counts as none and leads to the fallback below.
        if (!ns::isNullOrBlank(password)) return password.stringValue();
    }
    return GeneralAppSettingsPlist::RenewPass();
}

bool GeneralSettingsViewController::checkSecondUrlBeforeUpdate(
    const std::shared_ptr<SettingsViewController>& savingScreen) {
    auto row = getItemForColumn(kSecondUrlColumn);
    if (!row || !row->valueChanged()) return true;
    const ns::Value value = row->getColumnValue();
    // A string must be a valid address; without a string only nil or null passes, meaning an
    // emptied row.
    if (value.isString() ? !isValidSynchroUrl(value.stringValue()) : !(value.isNil() || value.isNull())) {
        row->applyAlertTitle(kInvalidValueKey, value);
        return false;
    }
    // Once opened, the lock stays open for this screen object, which lets the repeated Save pass
    // without a second question.
    if (m_secondUrlUnlocked) return true;
    // Remembered before the lock is shown, because the answer arrives later through the delegate
    // methods below.
    m_savingScreen = savingScreen;
    auto lock = ZOVViewController::newFromXib<PasswordVerifyViewController>();
    lock->setDelegate(std::static_pointer_cast<GeneralSettingsViewController>(shared_from_this()));
    lock->setVerifiedCode(kSecondUrlColumn);
    lock->setTitleTranslationKey(std::string(kSecondUrlTitleKey));
    lock->setMyInfoObject(row);
    // Presented over the screen that is saving, which may be the main settings screen while this
    // one is not on display.
    lock->presentFromMyViewController(savingScreen ? std::static_pointer_cast<ui::ViewController>(savingScreen)
                                                   : settingshelpers::screenOf(*this));
    // Ends this Save; the one that follows the right password is a new one.
    return false;
}

std::optional<bool> GeneralSettingsViewController::passwordVerifyViewControllerVerifyPassword(
    PasswordVerifyViewController& screen, const std::string& text) {
    // Another lock's code is refused here, whatever the text.
    if (screen.verifiedCode() != kSecondUrlColumn) return false;
    return PasswordAttemptLimiter::isPasswordEqual(text, secondUrlPassword());
}

bool GeneralSettingsViewController::passwordVerifyViewControllerDidVerifyPassword(
    PasswordVerifyViewController& screen) {
    if (screen.verifiedCode() != kSecondUrlColumn) return false;
    m_secondUrlUnlocked = true;
    // Copied into a local so the closure does not depend on this object, and weak so that a
    // waiting closure does not keep the saving screen alive.
    std::weak_ptr<SettingsViewController> saving = m_savingScreen;
    auto again = [saving] {
        if (auto screen = saving.lock()) screen->didDoneButtonTapped(nullptr);
    };
    // Save runs again as the completion of the dismissal, whether the lock sits in a container or
    // was presented directly.
    if (auto container = screen.topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr, true, again);
    } else {
        screen.dismissViewControllerAnimated(true, again);
    }
    return true;
}

// ---- Class ----

const ns::Class& GeneralSettingsViewController::staticClass() {
    static const ns::Class cls("GeneralSettingsViewController", &SettingsViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<GeneralSettingsViewController>(); });
    return cls;
}
const ns::Class& GeneralSettingsViewController::objectClass() const { return staticClass(); }
