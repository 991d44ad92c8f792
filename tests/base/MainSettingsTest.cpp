// The main settings screen: its rows opened from the login screen and in normal use, the demo switch's question,
// the reinstall behind the reinstall password and the server change behind the server's password or the reinstall
// password, both read from the deployment's settings. Driven by taps where a person taps.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ScreenForms.h"
#include "Settings/GeneralSettingsViewController.h"
#include "Settings/MainSettingsViewController.h"
#include "Settings/PasswordAttemptLimiter.h"
#include "Settings/SettingsAboutViewController.h"
#include "SettingsTestBundle.h"
#include "SetupClasses/ServersPlist.h"
#include "SetupClasses/SetupIpad.h"
#include "SynchroStatus/SynchroStatusViewController.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/UserDefaults.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/EventInjector.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Keys = std::vector<std::string>;

// Stands in for the reset of the application: removes every user setting but the device identifier, as the real
// one does, and counts the resets.
class ResettingGlobalsDelegate : public GlobalsMethodsDelegate {
public:
    int resets = 0;
    bool globalsReinstallApp(Globals&) override {
        ++resets;
        // The loop walks this representation of the settings while the removals go to the defaults
        // themselves.
        const ns::Value all = ns::UserDefaults::standard().dictionaryRepresentation();
        for (const auto& [key, value] : all.dictionary()) {
            (void)value;
            // The selected server is removed along with the rest, which the test of a server that
            // needs a reinstall relies on.
            if (key.stringValue() != "PDA") ns::UserDefaults::standard().removeObjectForKey(key.stringValue());
        }
        return true;
    }
};

// A test opens the screen with show(), drives it with the tap and answer helpers, and reads the
// outcome from the rows, the stored defaults and the recorders posted, exits and resetter. SetUp
// replaces state shared by the whole process, such as the delegate of Globals and the exit
// handler, and TearDown puts these back, so anything new that SetUp replaces needs its counterpart
// there.
class MainSettingsTest : public testsupport::ScreenTest {
protected:
    // Moved by hand, so the delay after a wrong password passes through advance() and not in real
    // time.
    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ResettingGlobalsDelegate> resetter = std::make_shared<ResettingGlobalsDelegate>();
    std::shared_ptr<GlobalsMethodsDelegate> previousDelegate;
    ui::Application::ExitHandler previousExit;
    // One entry for each settings update posted, holding the columns it named; empty means that
    // nothing was posted.
    std::vector<Keys> posted;
    // The statuses the program asked to exit with. They are recorded here so that the test process
    // itself keeps running.
    std::vector<int> exits;
    ns::ObserverToken token;
    // The screen opened by the latest show(); null until then.
    std::shared_ptr<MainSettingsViewController> form;

    MainSettingsTest() : ScreenTest("base-settings") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        settingstest::useSettingsBundle();
        useClock(clock);
        // The limiter is shared by the process, so wrong passwords entered in an earlier test
        // could hold back the first attempt of this one.
        PasswordAttemptLimiter::shared().reset();
        // Must be read before the next line replaces it, or TearDown would have nothing to put
        // back.
        previousDelegate = Globals::sharedSingletonInstance()->globalsDelegate();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(resetter);
        // setExitHandler hands back the handler it replaces, which TearDown installs again.
        previousExit =
            ui::Application::sharedApplication().setExitHandler([this](int status) { exits.push_back(status); });
        token = settingstest::recordSettingsUpdates(posted);
    }
    void TearDown() override {
        // The observer goes first because it writes into posted, a member of this fixture; an
        // update posted later would otherwise reach a fixture that is gone.
        ns::NotificationCenter::defaultCenter().removeObserver(token);
        form.reset();
        ScreenTest::TearDown();
        Globals::sharedSingletonInstance()->setGlobalsDelegate(previousDelegate);
        ui::Application::sharedApplication().setExitHandler(previousExit);
        // Touches may still be switched off in the key window after a test that ended the program,
        // and taps of later tests would then go nowhere.
        if (auto window = ui::Application::sharedApplication().keyWindow()) window->setUserInteractionEnabled(true);
        PasswordAttemptLimiter::shared().reset();
        // Removes the record that completeDeviceSetup wrote, so the next test starts with the
        // device not set up.
        std::filesystem::remove(SetupIpad::setupStoresPath());
        settingstest::removeUserSettings();
        settingstest::forgetSettings();
    }
    // Lets a second pass with events handled and then empties the main run loop, so that
    // transitions and queued work are done before a test looks at the screen. One call counts as
    // about a second where a test waits for something.
    void pump() override {
        ui::EventInjector::wait(1.0);
        ns::RunLoop::main().runUntilIdle();
    }

    void show(bool fromLogin, const char* skin = testsupport::kScreenSkins[0],
              const testsupport::ScreenForm& device = testsupport::kScreenForms[0]) {
        openWindow(skin, device);
        form = ZOVViewController::newFromXib<MainSettingsViewController>();
        // Set before the screen enters the window, so that the rows are built for the right way of
        // opening from the start.
        form->setOpenSettingsFromLogin(fromLogin);
        showInWindow(ZOVNavigationController::createWithRoot(form));
        pump();
    }
    // The columns of the visible rows, section by section.
    std::vector<Keys> rows() {
        std::vector<Keys> out;
        // Empty sections are left out of the result, so the login form yields two lists and the
        // normal one three, without placeholders between them.
        for (std::int64_t section = 0; section < 3; ++section) {
            Keys keys;
            for (const auto& item : form->getVisibleItemsArrayForSection(section)) keys.push_back(item->columnName());
            if (!keys.empty()) out.push_back(keys);
        }
        return out;
    }
    ui::Point middleOf(const ui::View& view) {
        // Taps are injected into the window, so the view's own bounds have to be converted to
        // window coordinates first.
        const ui::Rect frame = view.convertRectToView(view.bounds(), window.get());
        return ui::Point(frame.midX(), frame.midY());
    }
    // Taps the switch of the row of the column (of the main screen, or of another form on show).
    void tapSwitch(const char* column) { tapSwitchOf(*form, column); }
    void tapSwitchOf(EditTableViewController& screen, const char* column) {
        // Lets pending changes of the table settle before the row's index path is read; an older
        // path could point at another row.
        window->layoutIfNeeded();
        pump();
        auto item = screen.getItemForColumn(column);
        // A fatal assertion leaves this helper but not the test that called it, so the test goes
        // on with the switch untouched.
        ASSERT_NE(item, nullptr) << column;
        auto table = screen.getActiveEditTableView();
        ASSERT_TRUE(table && item->indexPath()) << column;
        // Brings the row into view, since the tap needs a cell that is on screen; rows further
        // down may have none before this.
        table->scrollToRow(*item->indexPath(), ui::TableViewScrollPosition::Middle, false);
        pump();
        auto cell = std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*item->indexPath()));
        ASSERT_NE(cell, nullptr) << column;
        ASSERT_NE(cell->editSwitch(), nullptr) << column;
        ui::EventInjector::tap(*window, middleOf(*cell->editSwitch()));
        pump();
    }
    // Taps the row of the column of the main screen.
    void tapRow(const char* column) {
        auto item = form->getItemForColumn(column);
        ASSERT_NE(item, nullptr) << column;
        // Does not scroll, unlike tapSwitchOf, so the row must already be visible when the screen
        // opens.
        auto table = form->getActiveEditTableView();
        ASSERT_TRUE(table && item->indexPath()) << column;
        auto cell = std::dynamic_pointer_cast<EditTableViewCell>(table->cellForRowAtIndexPath(*item->indexPath()));
        ASSERT_NE(cell, nullptr) << column;
        ASSERT_NE(cell->editTextField(), nullptr) << column;
        ui::EventInjector::tap(*window, middleOf(*cell->editTextField()));
        // The form pushes the row's screen after a hop through a background queue: give that thread its turn.
        auto navigation = form->navigationController();
        // Ends as soon as another screen is on top. Yielding lets the background thread run and
        // runUntilIdle carries out what it hands to the main one. The limit keeps a row that opens
        // nothing from hanging the test; the caller's check of the top screen then fails.
        for (int i = 0; i < 100000 && navigation->topViewController() == form; ++i) {
            std::this_thread::yield();
            ns::RunLoop::main().runUntilIdle();
        }
        pump();
    }
    void tapSave() {
        // Save is the first button on the right, the same index saveEnabled() asks about.
        auto save = form->zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_NE(save, nullptr);
        ui::EventInjector::tap(*window, middleOf(*save->itemView()));
        pump();
    }
    bool saveEnabled() { return form->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0); }
    std::shared_ptr<ui::AlertController> shownAlert() {
        // Follows the chain of presented screens from the root, because an alert may lie over the
        // lock, which itself lies over the settings screen.
        for (auto screen = window->rootViewController(); screen; screen = screen->presentedViewController()) {
            if (auto alert = std::dynamic_pointer_cast<ui::AlertController>(screen)) return alert;
        }
        return nullptr;
    }
    // Taps the alert's action of that title.
    void answer(const char* title) {
        auto alert = shownAlert();
        ASSERT_NE(alert, nullptr) << "no alert for " << title;
        for (const auto& action : alert->actions()) {
            // An action without a title compares as an empty one, so it cannot match a named
            // answer.
            if (action->title().value_or("") == title) {
                alert->tapAction(action);
                pump();
                return;
            }
        }
        // Reached when the alert has no such action; the failure names the title that was looked
        // for.
        FAIL() << "no action " << title;
    }
    std::shared_ptr<PasswordVerifyViewController> shownLock() {
        for (auto screen = window->rootViewController(); screen; screen = screen->presentedViewController()) {
            auto container = std::dynamic_pointer_cast<TopContainerViewController>(screen);
            if (!container) continue;
            auto inner = container->containerZOVViewController();
            // The container may hold the lock directly or inside a navigation controller, in which
            // case its top screen is the one to test.
            if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(inner)) inner = nav->topViewController();
            if (auto lock = std::dynamic_pointer_cast<PasswordVerifyViewController>(inner)) return lock;
        }
        return nullptr;
    }
    // Reads what has been saved, not what the form shows; a nil value means that the setting has
    // not been written.
    static ns::Value stored(const char* key) { return ns::UserDefaults::standard().objectForKey(key); }
    // What the server list's selection screen hands the row when a server is picked.
    bool pickServer(const char* identifier) {
        auto row = form->getItemForColumn("selectedServer");
        // Does not use a fatal assertion, because those return without a value and this method
        // returns one; hence the separate check below.
        EXPECT_NE(row, nullptr);
        if (!row) return false;
        auto value = ModelDataPickerObject::create();
        value->setCode(identifier);
        const ns::Value picked(ns::Array{ns::Value(value)});
        // Asks the form directly, as its edit delegate. True means that the value may be applied
        // at once, false that the form holds it back, for instance to ask for a password first.
        const bool applied = form->editDelegateValueShouldApplyValue(nullptr, picked, ns::Value(identifier),
                                                                     "selectedServer", row->getMainModel(), row);
        // The row is refreshed here just for an accepted value. After a refusal it must keep the
        // old server, and the form itself changes it once the password is right.
        if (applied) row->refreshWithColumnValue(picked);
        pump();
        return applied;
    }
    // The device setup done, as after the first download: servers may then ask for a reinstall.
    static void completeDeviceSetup() {
        // The same identifier is the key code of the two setup steps below, so it has to be in
        // place before isSetupCompleted() is asked.
        Globals::sharedSingletonInstance()->setPda("SETTINGS-TEST-PDA");
        ns::Error error;
        ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode("SETTINGS-TEST-PDA", "", &error));
        ASSERT_TRUE(SetupIpad::setSetupCompletedForKeyCode("SETTINGS-TEST-PDA", "initialStoreS1", &error));
        // Makes sure that the two steps are enough; if they were not, the server tests would fail
        // later for a reason hard to see.
        ASSERT_TRUE(SetupIpad::isSetupCompleted());
    }
};

TEST_F(MainSettingsTest, RowsFromLoginAndInNormalUse) {
    const struct {
        bool fromLogin;
        std::vector<Keys> rows;
        std::uint64_t leftButton;
    } cases[] = {
        {true, {{"selectedServer", "reinstall"}, {"demo", "about"}}, ZOVNavigationItemMethods::kClose},
        {false,
         {{"menuType", "language", "skin", "fontSize"}, {"generalSettings"}, {"synchroStatus", "demo", "about"}},
         ZOVNavigationItemMethods::kCancel},
    };
    // show() replaces the window and the form, so the second case does not see the first one's
    // screen.
    for (const auto& c : cases) {
        show(c.fromLogin);
        EXPECT_EQ(rows(), c.rows) << (c.fromLogin ? "from login" : "normal");
        const auto left = form->zovNavigationItem()->leftBarButtonsArrayWithInfo();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].itemType, c.leftButton) << (c.fromLogin ? "from login" : "normal");
        EXPECT_FALSE(saveEnabled()) << "Save starts disabled";
    }
}

TEST_F(MainSettingsTest, TheLinkRowsOpenTheirScreens) {
    show(false);
    // Asks the two rows for their screens without opening them; the tap on About further down
    // covers the way through the navigation.
    EXPECT_NE(std::dynamic_pointer_cast<SynchroStatusViewController>(
                  form->getItemForColumn("synchroStatus")->customListViewController()),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SettingsAboutViewController>(
                  form->getItemForColumn("about")->customListViewController()),
              nullptr);
    tapRow("about");
    EXPECT_NE(std::dynamic_pointer_cast<SettingsAboutViewController>(form->navigationController()->topViewController()),
              nullptr)
        << "the About row opens the About screen";
}

TEST_F(MainSettingsTest, AListRowNeedsTwoChoices) {
    // Changes a copy in memory, so the resource file stays as it is for the other tests.
    ns::Value inApp =
        *ns::PropertyList::readFile(std::string(ORVAN_RESOURCES_DIR) + "/SettingsInsideApplication.plist");
    ns::Value& language = inApp.mutableDictionary()[ns::Value("DEFAULT")].mutableDictionary()[ns::Value("language")];
    // Values and titles are cut together to one entry, since a title belongs to the value in the
    // same position.
    language.mutableDictionary()[ns::Value("Values")] = ns::Value(ns::Array{ns::Value("en")});
    language.mutableDictionary()[ns::Value("Titles")] = ns::Value(ns::Array{ns::Value("language_en")});
    // Has to come before show(), so that the screen builds its rows from the changed settings.
    settingstest::useSettingsBundle(inApp);
    show(false);
    // The language row, which normally stands between menuType and skin, is gone while its
    // neighbours stay.
    EXPECT_EQ(rows().front(), (Keys{"menuType", "skin", "fontSize"}));
}

TEST_F(MainSettingsTest, TheSaveButtonFollowsTheChangesOfBothScreens) {
    show(false);
    tapSwitch("demo");
    EXPECT_TRUE(saveEnabled());
    // Switching back restores the stored value, so Save must compare with what was there and not
    // merely notice that something was touched.
    tapSwitch("demo");
    EXPECT_FALSE(saveEnabled()) << "back as it was";

    auto general = form->generalSettingsViewController();
    ASSERT_NE(general, nullptr);
    // Both screens edit the same dictionary. That is why a change in one can enable the other's
    // Save and why a single Save writes them both.
    EXPECT_EQ(general->appSettingsMutableDictionary(), form->appSettingsMutableDictionary());
    tapRow("generalSettings");
    ASSERT_EQ(form->navigationController()->topViewController(), general) << "the row opens the general screen";
    tapSwitchOf(*general, "presentationMode");
    EXPECT_TRUE(saveEnabled()) << "a change of the general screen enables the main Save";
    // Returns to the main screen first, because tapSave() taps that screen's button.
    form->navigationController()->popViewControllerAnimated(false);
    pump();
    tapSave();
    ASSERT_EQ(posted.size(), 1u);
    // The demo switch was turned on and back again before, so it must not be among the saved
    // columns.
    EXPECT_EQ(posted[0], Keys{"presentationMode"}) << "one Save writes both screens";
}

TEST_F(MainSettingsTest, TheDemoSwitchAsksBeforeSaving) {
    show(false);
    tapSwitch("demo");
    // A second pending change beside the demo switch, so that the answer No can be shown to hold
    // back the whole save and not just that switch.
    auto language = form->getItemForColumn("language");
    auto greek = ModelDataPickerObject::create();
    greek->setCode("el");
    language->refreshWithColumnValue(ns::Value(ns::Array{ns::Value(greek)}));
    tapSave();
    // Nothing may be written while the question is still open.
    EXPECT_TRUE(stored("demo").isNil());
    answer("No");
    EXPECT_TRUE(stored("demo").isNil()) << "No writes nothing";
    EXPECT_TRUE(stored("language").isNil()) << "not even the other rows";
    EXPECT_TRUE(posted.empty());

    // No new edit is made here: after No the changes are still in the form, so Save asks the same
    // question again.
    tapSave();
    answer("Yes");
    EXPECT_EQ(stored("demo").integerValue(), 1);
    EXPECT_EQ(stored("language"), ns::Value("el"));
    EXPECT_TRUE(posted.empty()) << "the program ends instead";
    // Waits at most about ten seconds and stops at the first exit recorded.
    for (int second = 0; second < 10 && exits.empty(); ++second) pump();
    EXPECT_EQ(exits, std::vector<int>{0}) << "after the terminating indicator";
}

TEST_F(MainSettingsTest, ReinstallTakesTheDeploymentsReinstallPassword) {
    show(true);
    tapSwitch("reinstall");
    // The row stays at 0 through the question and the lock and turns to 1 after the right
    // password.
    EXPECT_EQ(form->getItemForColumn("reinstall")->getColumnValue().integerValue(), 0) << "the switch waits";
    answer("Yes");
    auto lock = shownLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->titleTranslationKey().value_or(""), "reinstall");

    for (const char* wrong : {"CHANGE-ME", "renew-pas", "renew-pass-"}) {
        // Clears the delay left by the previous wrong entry, so each entry is refused for being
        // wrong and not for coming too soon.
        PasswordAttemptLimiter::shared().reset();
        lock->checkAndVerifyPassword(wrong);
        pump();
        EXPECT_EQ(resetter->resets, 0) << wrong;
        // Closes the alert that follows a wrong password; the lock stays usable for the next try.
        answer("OK");
    }
    PasswordAttemptLimiter::shared().reset();
    lock->checkAndVerifyPassword(settingstest::kRenewPassword);
    pump();
    EXPECT_EQ(resetter->resets, 1);
    EXPECT_EQ(form->getItemForColumn("reinstall")->getColumnValue().integerValue(), 1);
    auto alert = shownAlert();
    ASSERT_NE(alert, nullptr) << "the restart alert";
}

TEST_F(MainSettingsTest, ServerChangesGoThroughTheirPasswords) {
    completeDeviceSetup();
    // Stored before show(), so that the form opens with this server as the present one.
    ns::UserDefaults::standard().setObject(ns::Value("DefaultServer"), "selectedServer");

    // The server already selected: applied without a question.
    show(true);
    EXPECT_TRUE(pickServer("DefaultServer"));
    EXPECT_EQ(shownLock(), nullptr);
    EXPECT_EQ(shownAlert(), nullptr);

    // A server with its own password: the lock, titled with the row, and that password only.
    EXPECT_FALSE(pickServer("Guarded"));
    auto lock = shownLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->titleTranslationKey().value_or(""), "servers");
    // The reinstall password must not open a server that has a password of its own.
    lock->checkAndVerifyPassword(settingstest::kRenewPassword);
    pump();
    answer("OK");
    EXPECT_EQ(form->getItemForColumn("selectedServer")->getColumnValue(), ns::Value("DefaultServer"));
    // Moves the clock past the delay that the wrong attempt started. Without this the right
    // password would come too early; here the limiter is deliberately not reset, so the wait
    // itself is tested too.
    clock->advance(PasswordAttemptLimiter::kFirstDelaySeconds);
    lock->checkAndVerifyPassword(settingstest::kGuardedPassword);
    pump();
    // The right password changes the row but not the stored setting, which still names the old
    // server until Save is tapped.
    EXPECT_EQ(form->getItemForColumn("selectedServer")->getColumnValue(), ns::Value("Guarded"));
    EXPECT_EQ(stored("selectedServer"), ns::Value("DefaultServer")) << "written at Save";
    tapSave();
    EXPECT_EQ(stored("selectedServer"), ns::Value("Guarded"));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], Keys{"selectedServer"});
}

TEST_F(MainSettingsTest, AServerThatNeedsAReinstallIsKeptThroughTheReset) {
    completeDeviceSetup();
    ns::UserDefaults::standard().setObject(ns::Value("DefaultServer"), "selectedServer");
    show(true);
    EXPECT_FALSE(pickServer("Renewing"));
    // This server asks a question before its lock appears, unlike the one with a password of its
    // own.
    answer("Yes");
    auto lock = shownLock();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->titleTranslationKey().value_or(""), "servers");
    lock->checkAndVerifyPassword(settingstest::kRenewPassword);
    pump();
    EXPECT_EQ(resetter->resets, 1);
    // The reset clears the selected server too, so finding the new one here means that it was
    // written after the reset. No Save was tapped, so the form has to do this itself.
    EXPECT_EQ(stored("selectedServer"), ns::Value("Renewing")) << "the reset must not undo the server change";
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
