// GeneralSettingsViewController: the general settings screen, reached from the main settings screen. Its rows: the
// presentation mode and the capitalisation of all input (switches, user setting first, else the general settings
// list), and the address of the second synchronisation service of the selected server.
//
// The address row is shown when the current store imposes an address (user default "Store_url_synchro2", shown
// display-only) or when the selected server takes its addresses from the user (its "DocumentsPath"); it then starts
// with the server's current address. Changing it redirects what the device sends, so a Save that changed it needs
// a valid http or https address (a blank one gives the server list's address back) and the password that guards
// switching servers: the selected server's own password, else the reinstall password. The lock opens at the first
// Save that needs it; after the right password the Save runs again.
//
// The application subclasses this screen to add its own rows (didEndBuildEditViewController).
// Ownership: as the settings base; the screen whose Save asked for the password is held weakly.
// Threads: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Settings/PasswordVerifyViewController.h"
#include "Settings/SettingsViewController.h"

class GeneralSettingsViewController : public SettingsViewController, public PasswordVerifyViewControllerDelegate {
public:
    // The address row's column (a url type of the server list) and the lock's code for it.
    static constexpr const char* kSecondUrlColumn = "url_synchro2";
    // The user default under which the application keeps the current store's address.
    static constexpr const char* kStoreSecondUrlKey = "Store_url_synchro2";

    void postInit() override;
    // The base's, then the rows.
    void buildEditViewController() override;
    // The base's, then the address check (checkSecondUrlBeforeUpdate with this screen).
    bool shouldBeginUpdate() override;
    // The address row goes to the server list (applySecondUrl); the others to the base.
    bool updateSettingItem(const ItemPtr& item, ns::Error* error) override;

    // Whether a text may be stored as the second synchronisation address: blank, or an absolute http or https
    // address with a host and no white space or control characters.
    static bool isValidSynchroUrl(const std::string& text);
    // Stores the row's value as the selected server's second address (ServersPlist::applyUrl); NO with an error
    // when the value is not a valid address or cannot be stored.
    static bool applySecondUrl(const ItemPtr& item, ns::Error* error);
    // The password that guards the address: the selected server's "Password", else the reinstall password; empty
    // when neither is set (and then nothing unlocks it).
    static std::string secondUrlPassword();

    // Before a Save by `savingScreen` (this one or the main screen): YES when there is no address row, it did not
    // change, or it holds a valid address and the lock was opened. Otherwise NO, after marking an invalid address
    // on its row or opening the password lock over the saving screen; the right password runs the saving
    // screen's Save again.
    bool checkSecondUrlBeforeUpdate(const std::shared_ptr<SettingsViewController>& savingScreen);
    bool secondUrlUnlocked() const { return m_secondUrlUnlocked; }

    // ---- Password lock ----
    std::optional<bool> passwordVerifyViewControllerVerifyPassword(PasswordVerifyViewController& screen,
                                                                   const std::string& text) override;
    bool passwordVerifyViewControllerDidVerifyPassword(PasswordVerifyViewController& screen) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    bool m_secondUrlUnlocked{false};
    std::weak_ptr<SettingsViewController> m_savingScreen;
};
