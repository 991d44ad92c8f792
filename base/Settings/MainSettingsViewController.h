// MainSettingsViewController: the main settings screen. It edits the menu type, language, skin and font size (list
// rows, each shown only when the in-app settings offer two choices or more), links to the general settings screen,
// the synchronisation status screen and the About screen, and switches the demo data source, which ends the program
// after saving. Opened from the login screen (openSettingsFromLogin) it shows the device's configuration instead:
// the server choice and the reinstall switch, with the demo switch and About.
//
//     auto settings = ZOVViewController::newFromXib<MainSettingsViewController>();
//     settings->setOpenSettingsFromLogin(true);
//     navigation->pushViewController(settings, true);
//
// Protected actions go through the password lock (PasswordVerifyViewController): reinstalling the application and
// switching to a server that needs a reinstall take the reinstall password (general setting "RENEW_PASS"); switching
// to a server that has its own "Password" in the server list takes that one. Both are deployment settings read at
// the moment of the check, compared in constant time, and wrong attempts slow further ones down.
//
// One Save writes the changed rows of this screen and of the general settings screen (which shares this screen's
// dictionary and has it as update delegate). A changed demo switch asks first; Yes saves and ends the program, No
// writes nothing and asks again at the next Save. A saved server change drops the cached server addresses.
// Ownership: as the settings base; the general settings screen is owned by its row. Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Settings/PasswordVerifyViewController.h"
#include "Settings/SettingsViewController.h"
#include "ZOVClasses/AlertControllerMethods.h"

class GeneralSettingsViewController;

// The key of the general settings row, read by the application.
extern const char* const GENERAL_SETTINGS_KEY;  // "generalSettings"
// The column of the reinstall switch, and the password lock's code for the reinstall password.
extern const char* const ReInstallKey;  // "reinstall"

class MainSettingsViewController : public SettingsViewController,
                                   public PasswordVerifyViewControllerDelegate,
                                   public AlertControllerMethodsDelegate {
public:
    // Columns of the rows that are not user settings.
    static constexpr const char* kSynchroStatusKey = "synchroStatus";
    static constexpr const char* kAboutKey = "about";
    // Keys of the pending server change (the info object of the server's alert and password lock).
    static constexpr const char* kPendingItemKey = "editItem";
    static constexpr const char* kPendingServerKey = "selectedObject";
    static constexpr const char* kPendingPasswordKey = "password";

    void postInit() override;
    // The base's, then the rows of the form (from login or normal).
    void buildEditViewController() override;
    // The general settings row gets its screen (a new GeneralSettingsViewController when it has none), which then
    // shares this screen's dictionary and reports to it.
    void didAddCellItem(const ItemPtr& item) override;
    // This screen's rows, then the general settings screen's.
    std::vector<ItemPtr> getTableViewItemsArray() override;
    // The reinstall switch and a server that needs a reinstall or a password are refused here and go through the
    // question and the lock (see the .cpp).
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const ItemPtr& item) override;
    // The demo question, then the general screen's address check.
    bool shouldBeginUpdate() override;
    // The second synchronisation address goes to the server list; the others to the base.
    bool updateSettingItem(const ItemPtr& item, ns::Error* error) override;
    // A changed demo switch ends the program (nothing is posted); a changed server drops the cached addresses.
    void didUpdateFinishedWithChanges(const std::vector<std::string>& keys) override;
    void didUpdateFailedWithChanges(const std::vector<std::string>& keys, const ns::Error& error) override;

    // Opens the password lock over this screen with this screen as delegate.
    void showPasswordForTypeCode(const std::string& code, const std::string& titleKey,
                                 const std::shared_ptr<ns::Object>& info);

    // ---- Password lock ----
    std::optional<bool> passwordVerifyViewControllerVerifyPassword(PasswordVerifyViewController& screen,
                                                                   const std::string& text) override;
    bool passwordVerifyViewControllerDidVerifyPassword(PasswordVerifyViewController& screen) override;

    // ---- Alerts ----
    void alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) override;

    // ---- Properties ----
    bool openSettingsFromLogin() const { return m_openSettingsFromLogin; }
    void setOpenSettingsFromLogin(bool on) { m_openSettingsFromLogin = on; }
    bool demoValueHasChanged() const { return m_demoValueHasChanged; }
    void setDemoValueHasChanged(bool on) { m_demoValueHasChanged = on; }
    bool selectedServerHasChanged() const { return m_selectedServerHasChanged; }
    void setSelectedServerHasChanged(bool on) { m_selectedServerHasChanged = on; }
    // The general settings row's screen when it is a general settings screen; null otherwise.
    std::shared_ptr<GeneralSettingsViewController> generalSettingsViewController();

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    // The screen of the synchronisation status row: a SynchroStatusViewController from its storyboard.
    virtual std::shared_ptr<ZOVViewController> newSynchroStatusViewController();

private:
    // Adds a list row over the in-app setting of the key code when it offers two choices or more.
    void addSettingListRow(int keyCode, const std::string& title, const std::string& dataColumn, bool sorted,
                           bool usingImages, const std::string& subFolder, std::int64_t section);
    void addTitleRow(const std::string& column, const std::string& title, std::int64_t section,
                     const std::shared_ptr<ZOVViewController>& screen);
    // Shows an alert of the main screen over it; the alert owns the info object until it is answered.
    void showQuestion(std::int64_t kind, const std::string& title, const std::string& message, std::int64_t defaultType,
                      const std::shared_ptr<ns::Object>& info, std::uint64_t tag);
    // The row of an alert's or a lock's info object: the object itself, or the pending change's "editItem".
    static ItemPtr rowOfInfo(const std::shared_ptr<ns::Object>& info);
    // After the reinstall password: the switch on, the application reset, the pending server kept, the alert.
    void reinstallWithPendingServer(const std::shared_ptr<ns::Object>& info);

    bool m_openSettingsFromLogin{false};
    bool m_demoValueHasChanged{false};
    bool m_selectedServerHasChanged{false};
};
