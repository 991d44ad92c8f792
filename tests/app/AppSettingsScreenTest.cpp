// The application's settings screens as a store employee uses them: the shortcuts row (phones only, never from the
// login) with at most two shortcuts, the skin row hidden by a department skin, the general screen's sections by
// camera scanning and edition, the biometric preference that the device must be able to evaluate, and the mail and
// printer set-up rows that post their notices instead of writing. Driven by taps where a person taps.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AppSettingsScreenTestSupport.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVTableView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using appsettingstest::Keys;
using appsettingstest::kFullEdition;
using appsettingstest::kRetailEdition;

// Four identifiers of which the menu knows three, so the choices are reports, customers and
// agenda, in this order. The tests below address them by position: row 0 is reports, row 1
// customers, row 2 agenda.
const ns::Value kMenuBarList(ns::Array{ns::Value("reportsMenuID"), ns::Value("noSuchMenuID"),
                                       ns::Value("customersMenuID"), ns::Value("agendaMenuID")});

// Adds to the shared settings fixture a menu bar list to choose shortcuts from, and the steps into
// the two kinds of screen that the main settings push: the general screen and a list.
class AppSettingsScreenTest : public appsettingstest::AppSettingsScreenFixture {
protected:
    // The base is set up first and the edition after it. A test that needs another edition or list
    // calls useEdition again before it builds its screen.
    void SetUp() override {
        AppSettingsScreenFixture::SetUp();
        useEdition(kFullEdition, {{ns::Value("MenuBarList"), kMenuBarList}});
    }

    // The application's general screen opened by its row of the main settings.
    std::shared_ptr<AppGeneralSettingsViewController> openGeneral() {
        // Needs a preceding showSettings, because both the tap and the look at the top screen go
        // through the main settings and their navigation controller.
        tapRow(*settings, GENERAL_SETTINGS_KEY);
        auto shown = std::dynamic_pointer_cast<AppGeneralSettingsViewController>(
            settings->navigationController()->topViewController());
        // An ASSERT cannot be used in a function that returns a value, so a failure is only
        // recorded here and null may be returned. Callers therefore assert on the result before
        // they use it.
        EXPECT_NE(shown, nullptr) << "the general row opens the application's general screen";
        return shown;
    }
    // Gives null when the screen on top is not a list, for example when the tapped row pushed
    // nothing, so callers assert on the result.
    std::shared_ptr<ModelDataPickerTableViewController> shownList() {
        return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(
            settings->navigationController()->topViewController());
    }
    // The table is laid out before its cell is asked for, since the tap goes to the cell's
    // position in the window. A failed assertion ends only this helper; the calling test goes on.
    void tapListRow(ModelDataPickerTableViewController& list, std::int64_t row) {
        auto table = list.modelDataTableView();
        ASSERT_NE(table, nullptr);
        table->layoutIfNeeded();
        auto cell = table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0));
        ASSERT_NE(cell, nullptr) << "row " << row;
        ui::EventInjector::tap(*window, middleOf(*cell));
        pump();
    }
    // Keeps the order of the entries, so a comparison with the result checks the order of
    // selection as well as its content.
    static std::vector<std::string> codesOf(const ns::Array& entries) {
        std::vector<std::string> codes;
        for (const ns::Value& entry : entries)
            codes.push_back(EditTableViewItem::entryValueForKey(entry, "code").stringValue());
        return codes;
    }
};

// The same four rows are shown in every form in use; only the phone adds the shortcuts as a fifth.
// From the login the first section is a different one altogether, whatever the device.
TEST_F(AppSettingsScreenTest, TheShortcutsRowIsOnlyOnAPhoneNotOpenedFromTheLogin) {
    // Form 0 is the phone and form 1 the tablet; each is tried in use and from the login, which
    // makes four cases.
    const struct {
        const testsupport::ScreenForm& device;
        bool fromLogin;
        Keys firstSection;
    } cases[] = {
        {testsupport::kScreenForms[0], false, {"menuType", "language", "skin", "fontSize", "MenuBarShortcuts"}},
        {testsupport::kScreenForms[0], true, {"selectedServer", "reinstall"}},
        {testsupport::kScreenForms[1], false, {"menuType", "language", "skin", "fontSize"}},
        {testsupport::kScreenForms[1], true, {"selectedServer", "reinstall"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.device.name) + (c.fromLogin ? " from the login" : " in use"));
        showSettings(c.fromLogin, testsupport::kScreenSkins[0], c.device);
        // Only the first section is compared, so a change in the sections after it does not touch
        // this test.
        EXPECT_EQ(rows(*settings).front(), c.firstSection);
    }
}

// Asks for the choices without opening a screen: the list gives which entries there are and their
// order, the stored shortcuts only which of them are marked.
TEST_F(AppSettingsScreenTest, TheShortcutChoicesFollowTheMenuBarListAndTheStoredShortcuts) {
    // Stored before the choices are built, because the marks are expected to come from this value:
    // agenda gets 1, the other two 0.
    ns::UserDefaults::standard().setObject(ns::Value("agendaMenuID"), "MenuBarShortcuts");
    const ns::Array entries = AppSettingsViewController::getMenuShortcutsListArray();
    // Stops the test on another count, because the loop below uses the same index for the three
    // expected rows and would read past them with a fourth entry.
    ASSERT_EQ(entries.size(), 3u) << "an identifier the menu does not know is left out";
    const struct {
        const char* code;
        const char* label;
        const char* text;
        std::int64_t selected;
    } expected[] = {
        {"reportsMenuID", "menuLabelReports", "Reports", 0},
        {"customersMenuID", "menuLabelCustomers", "Customers", 0},
        {"agendaMenuID", "menuLabelAgenda", "Agenda", 1},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].code);
        auto entry = entries[i].objectAs<ModelDataPickerObject>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->code(), expected[i].code);
        EXPECT_EQ(entry->translationKey(), expected[i].label);
        EXPECT_EQ(entry->descr(), expected[i].text);
        EXPECT_EQ(entry->imageName(), expected[i].label) << "the menu entry's image (its label when it names none)";
        EXPECT_EQ(entry->imageBundlePath(), std::optional<std::int64_t>(kImageGroupMenu));
        // An entry that is not chosen must carry an explicit 0; one without a value would not be
        // equal to it.
        EXPECT_EQ(entry->isSelected(), std::optional<std::int64_t>(expected[i].selected));
    }
}

// Follows one choice all the way: taps in the list, the joined value in the row, the stored
// setting after Save, and the announcement of the changed key.
TEST_F(AppSettingsScreenTest, AThirdShortcutIsRefusedAndTwoAreSavedWithTheirKeyAnnounced) {
    showSettings(false);
    auto row = settings->getItemForColumn("MenuBarShortcuts");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title(), "labelMenuBarShortcuts");
    EXPECT_TRUE(row->listMultipleSelection());
    tapRow(*settings, "MenuBarShortcuts");
    auto list = shownList();
    ASSERT_NE(list, nullptr) << "the row opens the list of shortcuts";

    // Two taps reach the limit with reports and customers. The tap on row 2, agenda, must then
    // leave both the content and the order of the selection as they were.
    tapListRow(*list, 0);
    tapListRow(*list, 1);
    EXPECT_EQ(codesOf(list->selectedItemsArray()), (std::vector<std::string>{"reportsMenuID", "customersMenuID"}));
    tapListRow(*list, 2);
    EXPECT_EQ(codesOf(list->selectedItemsArray()), (std::vector<std::string>{"reportsMenuID", "customersMenuID"}))
        << "a third shortcut is refused";

    // The list's left button returns to the main settings and hands the selection to the row,
    // which holds it as one string of codes joined by commas.
    tapBarButton(list->zovNavigationItem()->leftBarButtonAtIndex(0));
    ASSERT_EQ(settings->navigationController()->topViewController(), settings);
    EXPECT_EQ(row->getColumnValue(), ns::Value("reportsMenuID,customersMenuID"));
    EXPECT_TRUE(saveEnabled());
    tapSave();
    // The row's value reaches the user defaults in the same joined form.
    EXPECT_EQ(stored("MenuBarShortcuts"), ns::Value("reportsMenuID,customersMenuID"));
    // The whole record of announcements is compared, so a second one, or a further key in the
    // first, would fail here.
    EXPECT_EQ(posted, std::vector<Keys>{Keys{"MenuBarShortcuts"}});
}

// Puts the question to the settings screen directly, with the whole selection in one value, where
// the test before it adds one shortcut at a time by tapping.
TEST_F(AppSettingsScreenTest, ThreeShortcutsGivenAtOnceAreRefusedTwoAreTaken) {
    showSettings(false);
    auto row = settings->getItemForColumn("MenuBarShortcuts");
    ASSERT_NE(row, nullptr);
    const ns::Array entries = AppSettingsViewController::getMenuShortcutsListArray();
    // Tries both sides of the limit: none, one and two shortcuts are accepted, three are not. An
    // empty selection counts as valid, so the shortcuts can all be taken away.
    for (std::size_t count : {0u, 1u, 2u, 3u}) {
        // Takes the first entries of the list. The largest count, 3, is exactly the number of
        // choices that the fixture's menu bar list yields, so a shorter list there would make this
        // range run past the end.
        const ns::Value picked(ns::Array(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count)));
        EXPECT_EQ(settings->editDelegateValueShouldApplyValue(nullptr, picked, ns::Value(), "MenuBarShortcuts",
                                                              row->getMainModel(), row),
                  count <= 2)
            << count << " shortcuts";
    }
}

// The row disappears only when everything is there at once: a user, a department, and a department
// skin that exists. Each of the other cases lacks one of them: no department, no skin, an unknown
// skin name, or no user.
TEST_F(AppSettingsScreenTest, ADepartmentWithAValidSkinHidesTheSkinRow) {
    const struct {
        std::optional<std::string> user;
        const char* department;
        ns::Value skin;
        bool skinRow;
    } cases[] = {
        {"U1", "", ns::Value(), true},
        {"U1", "D1", ns::Value(), true},
        {"U1", "D1", ns::Value("ZVDark"), false},
        {"U1", "D1", ns::Value("NoSuchSkin"), true},
        {std::nullopt, "D1", ns::Value("ZVDark"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.value_or("no user") + " / " + c.department + " / " + c.skin.stringValue());
        // User and department are in place before the settings are shown, so each case gets a
        // screen built from its own values.
        session->setIuserCode(c.user);
        useUserDepartment(c.department, c.skin);
        showSettings(false, testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        const Keys first = rows(*settings).front();
        // Looks for the skin row alone and ignores the rest of the section, so other rows can be
        // added without a change here.
        EXPECT_EQ(std::find(first.begin(), first.end(), "skin") != first.end(), c.skinRow);
    }
}

// The general screen has no store of its own: a switch changed there must enable the Save of the
// main settings and be written by it.
TEST_F(AppSettingsScreenTest, TheGeneralRowOpensTheApplicationsGeneralScreenSharingTheSettings) {
    showSettings(false);
    auto screen = openGeneral();
    ASSERT_NE(screen, nullptr);
    // The screen that was pushed must be the very object that the fixture finds as the general
    // screen, not a second one.
    EXPECT_EQ(screen, general());
    EXPECT_EQ(screen->appSettingsMutableDictionary(), settings->appSettingsMutableDictionary());
    EXPECT_EQ(screen->nibName(), EditTableViewController::xibName()) << "made from the edit form's nib";
    tapSwitch(*screen, "openSearchCustomerOnTap");
    EXPECT_TRUE(saveEnabled()) << "a change of the general screen enables the main Save";
    // Save is tapped on the main settings, so the general screen is popped first, without
    // animation.
    settings->navigationController()->popViewControllerAnimated(false);
    pump();
    tapSave();
    EXPECT_EQ(stored("openSearchCustomerOnTap").integerValue(), 1);
    EXPECT_EQ(posted, std::vector<Keys>{Keys{"openSearchCustomerOnTap"}});

    // Both screens are known by their class names.
    for (const char* name : {"AppSettingsViewController", "AppGeneralSettingsViewController"}) {
        // Screens can be made from their class name alone, so both names must be registered and
        // the object made must report the same name.
        const ns::Class* cls = ns::Class::named(name);
        ASSERT_NE(cls, nullptr) << name;
        auto made = cls->create();
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->objectClass().name(), name);
    }
}

// Builds the general screen anew for each combination and compares all its headers and rows. Three
// sections are constant; a transactions section comes with camera scanning or the retail edition,
// and a security section with biometrics in the retail edition.
TEST_F(AppSettingsScreenTest, TheGeneralSectionsFollowCameraScanningEditionAndBiometrics) {
    // The rows of the first section, the same in every case.
    const Keys general{"presentationMode", "autoCapitalizedAll", "url_synchro2"};
    const std::vector<std::string> base{"labelGeneral", "labelCustomers", "buttonAppointment"};
    // Takes its lists by value, so base stays unchanged for the cases that follow.
    auto plus = [](std::vector<std::string> list, std::vector<std::string> more) {
        list.insert(list.end(), more.begin(), more.end());
        return list;
    };
    // The headers are the complete list, while the rows are only those of the sections after the
    // three constant ones; a case without extra sections leaves the rows empty.
    const struct Case {
        const char* name;
        const char* edition;
        ns::Dictionary list;
        ns::Value userCameraStatus;
        bool biometrics;
        std::vector<std::string> headers;
        std::vector<Keys> rows;
    } cases[] = {
        {"no camera", kFullEdition, {}, ns::Value(), false, base, {}},
        {"no camera, retail",
         kRetailEdition,
         {{ns::Value("cameraStatus"), ns::Value(0)}},
         ns::Value(),
         false,
         plus(base, {"labelTransactions"}),
         {{"EmailSettings", "PrinterSetup"}}},
        {"camera",
         kFullEdition,
         {{ns::Value("cameraStatus"), ns::Value(1)}},
         ns::Value(),
         false,
         plus(base, {"labelTransactions"}),
         {{"cameraPosition"}}},
        {"camera with the kit allowed",
         kFullEdition,
         {{ns::Value("cameraStatus"), ns::Value(2)}, {ns::Value("enableBarcodeCaptureKit"), ns::Value(true)}},
         ns::Value(),
         false,
         plus(base, {"labelTransactions"}),
         {{"cameraPosition", "enableBarcodeCaptureKit"}}},
        {"camera with the kit not allowed",
         kFullEdition,
         {{ns::Value("cameraStatus"), ns::Value(2)}},
         ns::Value(),
         false,
         plus(base, {"labelTransactions"}),
         {{"cameraPosition"}}},
        {"kit allowed without the kit's camera status",
         kFullEdition,
         {{ns::Value("cameraStatus"), ns::Value(1)}, {ns::Value("enableBarcodeCaptureKit"), ns::Value(true)}},
         ns::Value(),
         false,
         plus(base, {"labelTransactions"}),
         {{"cameraPosition"}}},
        {"camera status of the user",
         kFullEdition,
         {{ns::Value("cameraStatus"), ns::Value(0)}},
         ns::Value(1),
         false,
         plus(base, {"labelTransactions"}),
         {{"cameraPosition"}}},
        {"retail with biometrics",
         kRetailEdition,
         {{ns::Value("cameraStatus"), ns::Value(2)}, {ns::Value("enableBarcodeCaptureKit"), ns::Value(true)}},
         ns::Value(),
         true,
         plus(base, {"labelTransactions", "labelSecurity"}),
         {{"cameraPosition", "enableBarcodeCaptureKit", "EmailSettings", "PrinterSetup"}, {"ENABLE_TOUCH_ID"}}},
        {"retail without biometrics",
         kRetailEdition,
         {},
         ns::Value(),
         false,
         plus(base, {"labelTransactions"}),
         {{"EmailSettings", "PrinterSetup"}}},
        {"full edition with biometrics", kFullEdition, {}, ns::Value(), true, base, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useEdition(c.edition, c.list);
        // Checks the set-up itself: if the edition were not in force, the sections below would be
        // compared with the wrong case.
        ASSERT_EQ(AppSettings::isRetailProduct(), c.edition == kRetailEdition);
        // Written in each round, also when nil, so that the 1 of "camera status of the user" does
        // not stay for later cases. "retail without biometrics", for one, expects no camera row.
        ns::UserDefaults::standard().setObject(c.userCameraStatus, "cameraStatus");
        ns::AuthenticationContext::setBiometryAvailableForTesting(c.biometrics);
        openWindow(testsupport::kScreenSkins[0], testsupport::kScreenForms[1]);
        // The screen is made directly and not through the row of the main settings, after the
        // edition, camera status and biometrics it is expected to follow have been set.
        auto screen = ZOVViewController::newFromXib<AppGeneralSettingsViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(screen));
        pump();
        EXPECT_EQ(headers(*screen), c.headers);
        // Puts the constant sections in front of the case's own. For "retail with biometrics" that
        // is three plus two, five sections to match its five headers.
        std::vector<Keys> expected{general, {"openSearchCustomerOnTap"}, {"openMonthCalendarInNewAppointment"}};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(rows(*screen), expected);
    }
}

// The list says 1 and the user 2, so the two sources can be told apart: 2 in the row proves that
// the user's value wins.
TEST_F(AppSettingsScreenTest, TheCameraPositionIsBackOrFrontStartingFromTheStoredOne) {
    useEdition(kFullEdition, {{ns::Value("cameraStatus"), ns::Value(1)}, {ns::Value("cameraPosition"), ns::Value(1)}});
    ns::UserDefaults::standard().setInteger(2, "cameraPosition");
    showSettings(false);
    auto screen = openGeneral();
    ASSERT_NE(screen, nullptr);
    auto row = screen->getItemForColumn("cameraPosition");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->title(), "labelCameraPosition");
    EXPECT_EQ(row->listDataColumn(), "codeid");
    EXPECT_EQ(row->listDisplayColumn(), "descr");
    // Must hold before the loop, which reads the optional's content.
    ASSERT_TRUE(row->listArray());
    std::vector<std::pair<std::int64_t, std::string>> choices;
    for (const ns::Value& entry : *row->listArray()) {
        auto value = entry.objectAs<ModelDataPickerObject>();
        ASSERT_NE(value, nullptr);
        // A missing code becomes 0, which matches neither expected choice and so shows up in the
        // comparison.
        choices.emplace_back(value->codeid().value_or(0), value->descr());
    }
    EXPECT_EQ(choices, (std::vector<std::pair<std::int64_t, std::string>>{{1, "Back camera"}, {2, "Front camera"}}));
    EXPECT_EQ(row->getColumnValue().integerValue(), 2) << "the user's own value comes before the list's";
    // The row holds the number 2, but the cell must show the description that belongs to it in the
    // list.
    auto cell = cellOf(*screen, "cameraPosition");
    ASSERT_TRUE(cell && cell->editTextField());
    EXPECT_EQ(cell->editTextField()->text(), std::optional<std::string>("Front camera"));
}

// Availability is switched several times while the screen stays open: it decides whether the row
// is offered at all, and it is asked again when the preference is switched on, but not when it is
// switched off.
TEST_F(AppSettingsScreenTest, TheBiometricPreferenceNeedsBiometricsTheDeviceCanEvaluate) {
    useEdition(kRetailEdition);
    // Set before the screen is opened, since the security section with this row is left out
    // without biometrics.
    ns::AuthenticationContext::setBiometryAvailableForTesting(true);
    showSettings(false);
    auto screen = openGeneral();
    ASSERT_NE(screen, nullptr);
    auto row = screen->getItemForColumn("ENABLE_TOUCH_ID");
    ASSERT_NE(row, nullptr) << "offered while the device can evaluate biometrics";
    EXPECT_EQ(row->title(), "labelEnableTouchId");

    // The biometrics went away while the screen was open: switching on is refused with the device's reason.
    ns::AuthenticationContext::setBiometryAvailableForTesting(false);
    tapSwitch(*screen, "ENABLE_TOUCH_ID");
    auto alert = shownAlert();
    ASSERT_NE(alert, nullptr) << "the error alert";
    EXPECT_EQ(alert->title(), std::optional<std::string>("Error"));
    EXPECT_EQ(alert->message(),
              std::optional<std::string>("Biometric authentication is not available on this device."));
    // Nil and not 0: the refused tap must not have written any value. Further down, switching off
    // after a successful switching on leaves 0.
    EXPECT_TRUE(row->getColumnValue().isNil()) << "the switch stays off";
    auto cell = cellOf(*screen, "ENABLE_TOUCH_ID");
    ASSERT_TRUE(cell && cell->editSwitch());
    EXPECT_FALSE(cell->editSwitch()->isOn());
    EXPECT_FALSE(saveEnabled());
    // The alert is closed through its first action, and must be gone before the switch is tapped
    // again.
    ASSERT_FALSE(alert->actions().empty());
    alert->tapAction(alert->actions().front());
    pump();
    EXPECT_EQ(shownAlert(), nullptr);

    // With biometrics the switch turns on, and off again without asking.
    ns::AuthenticationContext::setBiometryAvailableForTesting(true);
    tapSwitch(*screen, "ENABLE_TOUCH_ID");
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(row->getColumnValue().integerValue(), 1);
    EXPECT_TRUE(cell->editSwitch()->isOn());
    // Biometrics are taken away again before switching off, to show that a user can always
    // withdraw the preference.
    ns::AuthenticationContext::setBiometryAvailableForTesting(false);
    tapSwitch(*screen, "ENABLE_TOUCH_ID");
    EXPECT_EQ(shownAlert(), nullptr);
    EXPECT_EQ(row->getColumnValue().integerValue(), 0);
    ns::AuthenticationContext::setBiometryAvailableForTesting(true);
    // Switched on once more so that a 1 is there to be saved; the last state was 0.
    tapSwitch(*screen, "ENABLE_TOUCH_ID");
    EXPECT_TRUE(saveEnabled());
    settings->navigationController()->popViewControllerAnimated(false);
    pump();
    tapSave();
    EXPECT_EQ(stored("ENABLE_TOUCH_ID").integerValue(), 1);
    EXPECT_EQ(posted, std::vector<Keys>{Keys{"ENABLE_TOUCH_ID"}});
}

// The mail and printer rows stand for settings kept elsewhere. Saving them posts a notice for each
// changed one, and the user defaults stay without a value for either.
TEST_F(AppSettingsScreenTest, TheSetUpRowsOpenNothingWithoutTheirScreensAndPostTheirNoticesOnSave) {
    useEdition(kRetailEdition);
    // Separate counters show that a save posts the notice of the changed row and not that of the
    // other.
    int printerNotices = 0, mailNotices = 0;
    auto& center = ns::NotificationCenter::defaultCenter();
    const ns::ObserverToken printer =
        center.addObserver("UpdateSetupPrintersPlist", ns::Value(), [&](const ns::Notification& n) {
            // The printer notice is a bare signal: it carries neither an object nor user
            // information.
            EXPECT_TRUE(n.object.isNil());
            EXPECT_TRUE(n.userInfo.isNil());
            ++printerNotices;
        });
    const ns::ObserverToken mail =
        center.addObserver("UpdateEmailSettingsPlist", ns::Value(), [&](const ns::Notification&) { ++mailNotices; });
    showSettings(false);
    auto screen = openGeneral();
    ASSERT_NE(screen, nullptr);
    for (const char* column : {"EmailSettings", "PrinterSetup"}) {
        SCOPED_TRACE(column);
        auto row = screen->getItemForColumn(column);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->customListViewController(), nullptr) << "no such screen in this program";
        tapRow(*screen, column);
        // Both ways of opening a screen are ruled out, first a push onto the navigation controller
        // and then a presentation over the window's root.
        EXPECT_EQ(settings->navigationController()->topViewController(), screen) << "the row opens nothing";
        EXPECT_EQ(window->rootViewController()->presentedViewController(), nullptr);
    }

    // The tapped row opens no screen, so the report of a printer set-up screen is given by hand,
    // with null for the screen. The flag alone decides: false leaves Save disabled, true marks the
    // row as changed.
    screen->printerSetupViewControllerProtocolShouldUpdatePlist(nullptr, false);
    EXPECT_FALSE(saveEnabled()) << "no change reported";
    screen->printerSetupViewControllerProtocolShouldUpdatePlist(nullptr, true);
    EXPECT_TRUE(saveEnabled());
    auto cell = cellOf(*screen, "PrinterSetup");
    ASSERT_TRUE(cell && cell->editTextField());
    EXPECT_EQ(cell->editTextField()->text(), std::optional<std::string>("Printer Setup Changed"));

    settings->navigationController()->popViewControllerAnimated(false);
    pump();
    tapSave();
    EXPECT_EQ(printerNotices, 1);
    // The mail row was tapped but never reported as changed, so this save must not post its
    // notice.
    EXPECT_EQ(mailNotices, 0);
    EXPECT_TRUE(stored("PrinterSetup").isNil()) << "the printer settings are not a user setting";
    // The key is announced like that of an ordinary setting, although nothing was stored under it.
    EXPECT_EQ(posted, std::vector<Keys>{Keys{"PrinterSetup"}});

    // The mail row's save likewise posts its own notice and writes nothing.
    ns::Error error("stale", 1);
    // The update is called directly, as no screen is there to change the mail row. The error
    // starts out set, so that the check after it proves that a successful update clears it.
    EXPECT_TRUE(settings->updateSettingItem(screen->getItemForColumn("EmailSettings"), &error));
    EXPECT_FALSE(error.isSet());
    EXPECT_EQ(mailNotices, 1);
    EXPECT_TRUE(stored("EmailSettings").isNil());
    center.removeObserver(printer);
    center.removeObserver(mail);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
