/*
 * Builds the main settings table in two forms, one for the login screen and one for normal use,
 * and steers the changes that need a question or a password first. Such a change is refused when
 * picked, and travels as an info object through the alert and the password lock; it reaches its
 * row only after the right password. Save runs over the rows of this screen and of the general
 * settings screen together, and shouldBeginUpdate may stop it for the demo question or the address
 * lock. A changed server resets the addresses afterwards, and a changed demo setting ends the app.
 */
#include "Settings/MainSettingsViewController.h"

#include <algorithm>

#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/AuthenticationClass.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "Settings/GeneralSettingsViewController.h"
#include "Settings/PasswordAttemptLimiter.h"
#include "Settings/SettingsAboutViewController.h"
#include "Settings/SettingsHelpers.h"
#include "SetupClasses/GeneralAppSettingsPlist.h"
#include "SetupClasses/ServersPlist.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "SynchroStatus/SynchroStatusViewController.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "ui/NavigationController.h"

const char* const GENERAL_SETTINGS_KEY = "generalSettings";
// Serves as the switch row's column, as the lock's code and as an alert title, so the delegate
// methods can recognise a reinstall from any of them.
const char* const ReInstallKey = "reinstall";

namespace {

constexpr const char* kSettingsTitleKey = "menuLabelSettings";

// Sections and their header keys.
constexpr const char* kConfigurationHeaderKey = "labelConfigurationSettings";
constexpr const char* kMainHeaderKey = "labelMainSettings";
constexpr const char* kOtherHeaderKey = "labelOtherSettings";

// Alerts.
constexpr const char* kAttentionKey = "attention";
constexpr const char* kReinstallQuestionKey = "alertMessageReinstallQuestion";
constexpr const char* kMustReinstallKey = "alertMessageMustReinstall";
constexpr const char* kDemoChangedKey = "alertMessageDemoChanged";
constexpr const char* kRestartKey = "alertMessagePleaseRestartApp";
constexpr std::uint64_t kTagFirst = 0;
constexpr std::uint64_t kTagSecond = 1;

// The lock code of a server's own password.
const std::string kServerLockCode = "selectedServer";

// A setting's value as the switch rows hold it: 1 or 0.
ns::Value switchValue(const ns::Value& value) {
    // A missing value, or one that is neither number nor string, becomes 0, so the switch starts
    // off.
    return ns::Value(std::int64_t{value.isNumber() || value.isString() ? (value.boolValue() ? 1 : 0) : 0});
}

// The picked server of a list value: the first element when it is a picker value (or the value itself).
ModelDataPickerObject::Ptr pickedServer(const ns::Value& value) {
    if (value.isArray()) {
        const ns::Array& array = value.array();
        // An empty array gives null, which the caller treats as no pick at all.
        return array.empty() ? nullptr : array.front().objectAs<ModelDataPickerObject>();
    }
    return value.objectAs<ModelDataPickerObject>();
}

}  // namespace

void MainSettingsViewController::postInit() {
    SettingsViewController::postInit();
    setEditViewControllerTitle(kSettingsTitleKey);
}

void MainSettingsViewController::viewDidLoad() {
    SettingsViewController::viewDidLoad();
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    // Must know the form already, so m_openSettingsFromLogin has to be set before the view loads.
    zovNavigationItem()->addNavigationItemType(m_openSettingsFromLogin ? ZOVNavigationItemMethods::kClose
                                                                       : ZOVNavigationItemMethods::kCancel);
    zovNavigationItem()->rightBarButtonEnable(false);
}

// ---- Rows ----

void MainSettingsViewController::buildEditViewController() {
    SettingsViewController::buildEditViewController();
    // One dictionary backs the rows of this screen, and didAddCellItem passes it on to the general
    // settings screen.
    auto values = appSettingsMutableDictionary();
    auto header = [&](const char* key, std::int64_t section) {
        auto item = EditTableViewItem::initWithColumnName(key);
        item->setTitle(key);
        applyHeaderItem(item, section);
    };

    // The section of the demo and about rows: 2 after the main and general sections, 1 at login,
    // where only the configuration section comes before it.
    std::int64_t lastSection = 2;
    if (m_openSettingsFromLogin) {
        header(kConfigurationHeaderKey, 0);
        const std::string serverKey = SettingsBundle::getKeyCodeForSetting(kSettingSelectedServer);
        ns::Array servers;
        const ns::Value list = ServersPlist::serversPlistOnAppBundleDictionary();
        // If the bundle's list is not a dictionary, the row is still built, with no servers to
        // choose from.
        if (list.isDictionary()) {
            for (const auto& [identifier, entry] : list.dictionary()) {
                (void)entry;
                servers.push_back(identifier);
            }
        }
        auto row = EditTableViewItem::initWithColumnName(serverKey, values);
        row->setTitle("servers");
        // The identifiers serve both as codes and as the titles shown.
        row->applyListArray(getListArrayWithCodesArray(servers, servers), nullptr, "code", {}, false);
        row->setIsRequiredField(true);
        row->setLeftImageName("servers", kImageGroupSettings);
        row->setInitialValue(ServersPlist::getSelectedServer());
        addCellItem(row, 0);

        auto reinstall = EditTableViewItem::initWithColumnName(ReInstallKey, values);
        reinstall->setTitle("reinstall");
        reinstall->setItemType(EditTableViewItem::kItemTypeSwitch);
        // Starts at 0 rather than at a stored value: a reinstall is a one-time request, not a
        // lasting setting.
        reinstall->setInitialValue(ns::Value(std::int64_t{0}));
        addCellItem(reinstall, 0);
        lastSection = 1;
    } else {
        header(kMainHeaderKey, 0);
        addSettingListRow(kSettingMenuType, "menu", "codeid", false, false, {}, 0);
        addSettingListRow(kSettingLanguage, "language", "code", true, true, "Languages", 0);
        addSettingListRow(kSettingSkin, "layout", "code", true, true, "Skins", 0);
        addSettingListRow(kSettingFontSize, "fontsize", "codeid", false, true, {}, 0);
        // Given no screen on purpose: didAddCellItem creates and connects the general settings
        // screen for this column.
        addTitleRow(GENERAL_SETTINGS_KEY, "labelGeneralSettings", 1, nullptr);
        header(kOtherHeaderKey, 2);
        addTitleRow(kSynchroStatusKey, "synchro", 2, newSynchroStatusViewController());
    }
    // The other form has already added this header, before its synchronisation row, so adding it
    // here without the test would show it twice.
    if (m_openSettingsFromLogin) header(kOtherHeaderKey, lastSection);

    const std::string demoKey = SettingsBundle::getKeyCodeForSetting(kSettingDemo);
    auto demo = EditTableViewItem::initWithColumnName(demoKey, values);
    demo->setTitle("labelDemo");
    demo->setItemType(EditTableViewItem::kItemTypeSwitch);
    demo->setInitialValue(switchValue(SettingsInsideApplicationPlist::getSettingValueForKeyCode(demoKey)));
    addCellItem(demo, lastSection);
    addTitleRow(kAboutKey, "about", lastSection, SettingsAboutViewController::newSettingsAboutViewController());
}

void MainSettingsViewController::addSettingListRow(int keyCode, const std::string& title, const std::string& dataColumn,
                                                   bool sorted, bool usingImages, const std::string& subFolder,
                                                   std::int64_t section) {
    const std::string key = SettingsBundle::getKeyCodeForSetting(keyCode);
    const ns::Value codes = SettingsInsideApplicationPlist::getValuesArrayForKeyCode(key);
    const ns::Value titles = SettingsInsideApplicationPlist::getTitlesArrayForKeyCode(key);
    // With fewer than two codes there is nothing to choose, so the row is left out. A list with a
    // single skin, for example, gives no layout row, and getItemForColumn has nothing to find for
    // that column.
    if (!codes.isArray() || codes.array().size() < 2) return;
    // Missing titles are passed as an empty array, so the codes alone are enough to build the row.
    const ns::Array entries = getListArrayWithCodesArray(codes.array(), titles.isArray() ? titles.array() : ns::Array(),
                                                         sorted, usingImages, subFolder);
    auto row = EditTableViewItem::initWithColumnName(key, appSettingsMutableDictionary());
    row->setTitle(title);
    row->applyListArray(entries, nullptr, dataColumn, {}, false);
    row->setIsRequiredField(true);
    // The title key also names the row's image.
    row->setLeftImageName(title, kImageGroupSettings);
    row->setInitialValue(SettingsInsideApplicationPlist::getSettingValueForKeyCode(key));
    addCellItem(row, section);
}

void MainSettingsViewController::addTitleRow(const std::string& column, const std::string& title, std::int64_t section,
                                             const std::shared_ptr<ZOVViewController>& screen) {
    auto row = EditTableViewItem::initWithColumnName(column, appSettingsMutableDictionary());
    row->setTitle(title);
    row->setDisplayTitleOnly(true);
    if (screen) row->setCustomListViewController(screen);
    addCellItem(row, section);
}

std::shared_ptr<ZOVViewController> MainSettingsViewController::newSynchroStatusViewController() {
    return ZOVViewController::newFromStoryboard<SynchroStatusViewController>();
}

void MainSettingsViewController::didAddCellItem(const ItemPtr& item) {
    SettingsViewController::didAddCellItem(item);
    if (!item || item->columnName() != GENERAL_SETTINGS_KEY) return;
    auto screen = item->customListViewController();
    // A row that already carries a screen of another type keeps it, and is not connected to this
    // one.
    if (screen && !std::dynamic_pointer_cast<GeneralSettingsViewController>(screen)) return;
    if (!screen) {
        // Created only when the row has none, so a screen set beforehand, such as a subclass of
        // the general settings, is used as it is.
        screen = ZOVViewController::newFromXib<GeneralSettingsViewController>();
        item->setCustomListViewController(screen);
    }
    auto general = std::static_pointer_cast<GeneralSettingsViewController>(screen);
    general->setUpdateDelegate(std::static_pointer_cast<MainSettingsViewController>(shared_from_this()));
    // Sharing the dictionary lets edits made on the general screen land in the same values as
    // those made here.
    general->setAppSettingsMutableDictionary(appSettingsMutableDictionary());
}

std::shared_ptr<GeneralSettingsViewController> MainSettingsViewController::generalSettingsViewController() {
    auto row = getItemForColumn(GENERAL_SETTINGS_KEY);
    return row ? std::dynamic_pointer_cast<GeneralSettingsViewController>(row->customListViewController()) : nullptr;
}

std::vector<MainSettingsViewController::ItemPtr> MainSettingsViewController::getTableViewItemsArray() {
    std::vector<ItemPtr> items = SettingsViewController::getTableViewItemsArray();
    auto row = getItemForColumn(GENERAL_SETTINGS_KEY);
    // Accepts any editable table as the row's screen, where generalSettingsViewController wants
    // the exact type. Its rows follow this screen's own, which is why updateSettingItem here also
    // has to handle the address column.
    if (auto general =
            row ? std::dynamic_pointer_cast<EditTableViewController>(row->customListViewController()) : nullptr) {
        const auto& more = general->editTableViewItemsMutableArray();
        items.insert(items.end(), more.begin(), more.end());
    }
    return items;
}

// ---- Picking ----

bool MainSettingsViewController::editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value,
                                                                   const ns::Value& displayValue,
                                                                   const std::string& column,
                                                                   const std::shared_ptr<ns::Object>& model,
                                                                   const ItemPtr& item) {
    // The base is asked in every case, but its answer counts only where no question has to be put
    // first.
    const bool answer =
        SettingsViewController::editDelegateValueShouldApplyValue(sender, value, displayValue, column, model, item);
    if (column == ReInstallKey) {
        showQuestion(kAlertKindYesNo, kAttentionKey, kReinstallQuestionKey, kAlertActionTypeNo, item, kTagFirst);
        // Refused for now: the switch goes to 1 only in reinstallWithPendingServer, after a Yes
        // and the right password.
        return false;
    }
    if (column != SettingsBundle::getKeyCodeForSetting(kSettingSelectedServer)) return answer;

    auto picked = pickedServer(value);
    const ns::Value selected = ServersPlist::getSelectedServer();
    // No guard applies to a first choice of server, to an unreadable pick, or to picking the
    // current server again.
    if (ns::isNullOrBlank(selected) || !picked || picked->code().empty() || picked->code() == selected.stringValue()) {
        return answer;
    }
    // Carries the row and the picked server through the alert and the lock, because the row itself
    // keeps its old value until the password is right.
    auto pending = EditModelDictionary::create();
    pending->setValueForKey(ns::Value(item), kPendingItemKey);
    pending->setValueForKey(ns::Value(picked), kPendingServerKey);
    // Tested before the server's own password, so a server that needs a reinstall asks for the
    // reinstall password and not for its own.
    if (ServersPlist::shouldReinstallAppForServerIdentifier(picked->code())) {
        showQuestion(kAlertKindYesNo, ReInstallKey, kMustReinstallKey, kAlertActionTypeNo, pending, kTagSecond);
        return false;
    }
    const ns::Value password = ServersPlist::passwordForServerWithIdentifier(picked->code());
    if (!ns::isNullOrBlank(password)) {
        // Kept with the pending change, so the lock compares against the password read for exactly
        // this server.
        pending->setValueForKey(password, kPendingPasswordKey);
        showPasswordForTypeCode(column, item ? item->labelTitle() : std::string(), pending);
        return false;
    }
    return answer;
}

// ---- Save ----

bool MainSettingsViewController::shouldBeginUpdate() {
    if (!SettingsViewController::shouldBeginUpdate()) return false;
    // Cleared before the questions, so a Save that stops at one of them leaves no flag from an
    // earlier Save.
    m_selectedServerHasChanged = false;
    auto demo = getItemForColumn(SettingsBundle::getKeyCodeForSetting(kSettingDemo));
    // The flag lets the question appear once. The first pass sets it, asks and stops; Yes starts
    // the update again, which now skips this block, while No clears the flag so that the next Save
    // asks again.
    if (!m_demoValueHasChanged && demo && demo->valueChanged()) {
        m_demoValueHasChanged = true;
        showQuestion(kAlertKindYesNo, kAttentionKey, kDemoChangedKey, kAlertActionTypeYes, demo, kTagSecond);
        return false;
    }
    auto server = getItemForColumn(SettingsBundle::getKeyCodeForSetting(kSettingSelectedServer));
    // Noted before the rows are stored, for didUpdateFinishedWithChanges to read once the Save is
    // done.
    m_selectedServerHasChanged = server && server->valueChanged();
    if (auto general = generalSettingsViewController()) {
        // Passes this screen as the saving one, so the right password repeats this Save and not
        // one of the general screen.
        return general->checkSecondUrlBeforeUpdate(
            std::static_pointer_cast<SettingsViewController>(shared_from_this()));
    }
    return true;
}

bool MainSettingsViewController::updateSettingItem(const ItemPtr& item, ns::Error* error) {
    // The general screen's address row arrives here through getTableViewItemsArray and needs the
    // same storing as on its own screen.
    if (item && item->columnName() == GeneralSettingsViewController::kSecondUrlColumn)
        return GeneralSettingsViewController::applySecondUrl(item, error);
    return SettingsViewController::updateSettingItem(item, error);
}

void MainSettingsViewController::didUpdateFinishedWithChanges(const std::vector<std::string>& keys) {
    // The app is about to end, so neither the address reset nor the base's closing steps run.
    if (m_demoValueHasChanged) {
        GlobalMethods::preparingAppTerminationWithDelay(true);
        return;
    }
    // Comes before the base's handling, so whatever follows the Save already finds the addresses
    // of the new server.
    if (m_selectedServerHasChanged) AuthenticationClass::resetUrls();
    SettingsViewController::didUpdateFinishedWithChanges(keys);
}

void MainSettingsViewController::didUpdateFailedWithChanges(const std::vector<std::string>& keys,
                                                            const ns::Error& error) {
    const std::string serverKey = SettingsBundle::getKeyCodeForSetting(kSettingSelectedServer);
    // The keys decide here, not the flag: if the server is among the changes reported with the
    // failure, the addresses are reset although the Save as a whole failed.
    if (std::find(keys.begin(), keys.end(), serverKey) != keys.end()) AuthenticationClass::resetUrls();
    SettingsViewController::didUpdateFailedWithChanges(keys, error);
}

// ---- Password lock ----

void MainSettingsViewController::showPasswordForTypeCode(const std::string& code, const std::string& titleKey,
                                                         const std::shared_ptr<ns::Object>& info) {
    auto lock = ZOVViewController::newFromXib<PasswordVerifyViewController>();
    lock->setDelegate(std::static_pointer_cast<MainSettingsViewController>(shared_from_this()));
    lock->setVerifiedCode(code);
    lock->setTitleTranslationKey(titleKey);
    // The info is either the reinstall row itself or the dictionary of a pending server change;
    // the delegate methods below tell them apart by casting.
    lock->setMyInfoObject(info);
    lock->presentFromMyViewController(settingshelpers::screenOf(*this));
}

std::optional<bool> MainSettingsViewController::passwordVerifyViewControllerVerifyPassword(
    PasswordVerifyViewController& screen, const std::string& text) {
    if (screen.verifiedCode() == ReInstallKey) {
        // The deployment's setting, never a password of the code: each installation sets its own.
        return PasswordAttemptLimiter::isPasswordEqual(text, GeneralAppSettingsPlist::RenewPass());
    }
    if (screen.verifiedCode() == kServerLockCode) {
        auto pending = std::dynamic_pointer_cast<EditModelDictionary>(screen.myInfoObject());
        // Without a pending change the value is not a string, and the answer below is then false.
        const ns::Value password = pending ? pending->valueForKey(kPendingPasswordKey) : ns::Value();
        return password.isString() && PasswordAttemptLimiter::isPasswordEqual(text, password.stringValue());
    }
    // A code that neither branch knows never unlocks anything.
    return false;
}

bool MainSettingsViewController::passwordVerifyViewControllerDidVerifyPassword(PasswordVerifyViewController& screen) {
    const std::string code = screen.verifiedCode();
    const std::shared_ptr<ns::Object> info = screen.myInfoObject();
    auto pending = std::dynamic_pointer_cast<EditModelDictionary>(info);
    // Applies the pick that editDelegateValueShouldApplyValue held back. A plain reinstall carries
    // its row as info, so the cast gives null and this step is skipped.
    auto serverRow = getItemForColumn(SettingsBundle::getKeyCodeForSetting(kSettingSelectedServer));
    if (pending && serverRow) {
        auto row = pending->valueForKey(kPendingItemKey).objectAs<EditTableViewItem>();
        auto picked = pending->valueForKey(kPendingServerKey).objectAs<ModelDataPickerObject>();
        // Only the row now in the table is refreshed; a row left from an earlier build no longer
        // matches. The pick is wrapped in an array, the list form that pickedServer also reads.
        if (row == serverRow && picked) serverRow->refreshWithColumnValue(ns::Value(ns::Array{ns::Value(picked)}));
    }

    std::weak_ptr<MainSettingsViewController> weakSelf =
        std::static_pointer_cast<MainSettingsViewController>(shared_from_this());
    // Code and info are captured by value because the lock is being dismissed when this runs, and
    // the screen is held weakly so that a closed one is not brought back to work.
    auto completion = [weakSelf, code, info] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (code == ReInstallKey) {
            self->reinstallWithPendingServer(info);
            return;
        }
        auto navigation = self->navigationController();
        // Goes back only if another screen, such as the list the server was picked from, is on
        // top. With this screen already on top, a pop would close the settings themselves.
        if (navigation && !navigation->viewControllers().empty() &&
            navigation->viewControllers().back() != settingshelpers::screenOf(*self)) {
            navigation->popViewControllerAnimated(true);
        }
    };
    // Both ways hand over the same completion, so the reinstall and its alert wait until the lock
    // has gone.
    if (auto container = screen.topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr, true, completion);
    } else {
        screen.dismissViewControllerAnimated(true, completion);
    }
    return true;
}

void MainSettingsViewController::reinstallWithPendingServer(const std::shared_ptr<ns::Object>& info) {
    auto reinstall = getItemForColumn(ReInstallKey);
    if (reinstall) reinstall->refreshWithColumnValue(ns::Value(std::int64_t{1}));
    // The reset removes every user setting, so the server the reset was asked for is stored after it; stored
    // before, it would be wiped and the device would come back on the default server.
    Globals::sharedSingletonInstance()->reinstallApp();
    // A plain reinstall passes the row here instead of a dictionary, so no server is written.
    if (auto pending = std::dynamic_pointer_cast<EditModelDictionary>(info)) {
        auto row = pending->valueForKey(kPendingItemKey).objectAs<EditTableViewItem>();
        auto picked = pending->valueForKey(kPendingServerKey).objectAs<ModelDataPickerObject>();
        if (row && picked && !picked->code().empty())
            SettingsBundle::writeToSettingsValueForKey(ns::Value(picked->code()), row->columnName());
    }
    std::weak_ptr<MainSettingsViewController> weakSelf =
        std::static_pointer_cast<MainSettingsViewController>(shared_from_this());
    std::shared_ptr<ns::Object> row = reinstall;
    // Put on the main queue so the alert comes after the current work has finished. The reinstall
    // row goes along as info, since the alert handler recognises the restart message by that row's
    // column.
    ns::dispatchAsync(ns::mainQueue(), [weakSelf, row] {
        if (auto self = weakSelf.lock()) {
            self->showQuestion(kAlertKindOK, kAttentionKey, kRestartKey, kAlertActionTypeOK, row, kTagFirst);
        }
    });
}

// ---- Alerts ----

void MainSettingsViewController::showQuestion(std::int64_t kind, const std::string& title, const std::string& message,
                                              std::int64_t defaultType, const std::shared_ptr<ns::Object>& info,
                                              std::uint64_t tag) {
    // The defaultType names the preselected answer: No for the reinstall questions and Yes for the
    // demo question.
    auto alert = AlertControllerMethods::showAlert(kind, title, message, defaultType, settingshelpers::screenOf(*this),
                                                   {}, info, tag);
    // The alert keeps the info object: a pending server change has no other owner while the question is up.
    if (alert) alert->setMyInfoObject(info);
}

MainSettingsViewController::ItemPtr MainSettingsViewController::rowOfInfo(const std::shared_ptr<ns::Object>& info) {
    // A bare row is its own answer; a pending change names its row under kPendingItemKey. Any
    // other info gives null, and the alert handler then does nothing.
    if (auto item = std::dynamic_pointer_cast<EditTableViewItem>(info)) return item;
    if (auto pending = std::dynamic_pointer_cast<EditModelDictionary>(info))
        return pending->valueForKey(kPendingItemKey).objectAs<EditTableViewItem>();
    return nullptr;
}

void MainSettingsViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string&, const ui::AlertActionPtr&, std::int64_t type,
        const std::shared_ptr<ns::Object>& info, std::uint64_t) {
    // The row's column and the tapped action together tell which alert was answered; the tag is
    // not read.
    auto row = rowOfInfo(info);
    if (!row) return;
    const std::string& column = row->columnName();
    if (column == ReInstallKey) {
        // Two alerts share this column. OK can come only from the restart message shown after the
        // reset, and Yes only from the question before it.
        if (type == kAlertActionTypeOK) {
            GlobalMethods::preparingAppTerminationWithDelay(true);
        } else if (type == kAlertActionTypeYes) {
            showPasswordForTypeCode(ReInstallKey, row->labelTitle(), row);
        }
    } else if (column == SettingsBundle::getKeyCodeForSetting(kSettingSelectedServer)) {
        // Passes the whole info and not just the row, otherwise the picked server would be lost
        // before the reset that has to store it.
        if (type == kAlertActionTypeYes) showPasswordForTypeCode(ReInstallKey, row->labelTitle(), info);
    } else if (column == SettingsBundle::getKeyCodeForSetting(kSettingDemo)) {
        if (type == kAlertActionTypeYes) {
            // Starts the Save again; m_demoValueHasChanged is still set, so the question is not
            // repeated and the finished Save ends the app.
            updateSettings();
        } else if (type == kAlertActionTypeNo) {
            // Only the flag goes back; the demo row keeps its changed value, so another Save asks
            // the question again.
            m_demoValueHasChanged = false;
        }
    }
}

// ---- Class ----

const ns::Class& MainSettingsViewController::staticClass() {
    // Built at the first call and shared from then on; the factory loads the screen from its xib,
    // so an instance made through the class has its view layout.
    static const ns::Class cls("MainSettingsViewController", &SettingsViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<MainSettingsViewController>(); });
    return cls;
}
const ns::Class& MainSettingsViewController::objectClass() const { return staticClass(); }
