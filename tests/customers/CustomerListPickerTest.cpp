// The customer picker of the document and activity editors, on a real local database, shown in a window as the
// editors show it (pushed from a form's row, or in a popover pointing at the customer arrow) and driven as store
// staff drive it: the anonymous customer's form over a document and over an activity (mobile with dial code, club,
// tourist and nationality, new anonymous customer), the customer it hands back, the existing customers with the
// typed mobile (the duplicate icon, their list, the question, the completion on the device and through the
// development web service on 127.0.0.1, a completion that fails), the embedded customer search, its size, and its
// pictures in both skins at phone and tablet size under build/screens/customers-picker/.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "AppTestSupport.h"
#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "DevServer.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/JSON.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "RecordSyncTest.h"
#include "ScreenForms.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "SynchroDBTestSupport.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "WebServiceTestSupport.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/edit/CustomerListViewController.h"
#include "customers/search/CustomerSearchMainViewController.h"
#include "ns/Bundle.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/Club.h"
#include "records/CountryDialCode.h"
#include "records/Customer.h"
#include "records/Dt.h"
#include "ui/AlertController.h"
#include "ui/EventInjector.h"
#include "ui/NavigationController.h"
#include "ui/Responder.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

using ns::Value;
using Item = EditTableViewItem;
using Picker = CustomerListViewController;

namespace {

// The editor the picker works for: what it is handed, and whether it lets the picker close.
class EditorStandIn : public ns::Object,
                      public EditDelegateMethodsValueProtocol,
                      public EditDelegateMethodsListProtocol {
public:
    // One call of the value delegate, kept for the checks. The item itself is not stored, only
    // whether one came along: a customer handed back by the picker itself arrives without an item.
    struct Applied {
        std::string column;
        Value value;
        Value display;
        bool withItem;
    };
    std::vector<Applied> applied;
    bool letClose = true;
    // Counts the closings instead of noting that one happened, so that a test can tell a picker
    // that closed once from one that closed twice. Tests that loop over cases set it back to 0
    // themselves.
    int closes = 0;

    // The applied values of the form's rows arrive here too, such as the tourist switch under
    // "is_tourist", so a check on the customer has to filter by column instead of looking at the
    // size of the whole list.
    void editDelegateValueDidApplyValue(ns::Object*, const Value& value, const Value& display,
                                        const std::string& column, const std::shared_ptr<ns::Object>&,
                                        const std::shared_ptr<Item>& item) override {
        applied.push_back({column, value, display, item != nullptr});
    }
    bool editDelegateListShouldDismissed(ns::Object*) override { return letClose; }
    void editDelegateListWillDismissed(ns::Object*) override { ++closes; }
    // The customer values handed back, in order.
    std::vector<Value> customers() const {
        // Repeats and null values are kept. Comparing the result with a list of one code therefore
        // proves two things at once: which customer was handed back, and that it was handed back a
        // single time.
        std::vector<Value> out;
        for (const auto& a : applied)
            if (a.column == "customer") out.push_back(a.value);
        return out;
    }
    bool heard(const std::string& column) const {
        for (const auto& a : applied)
            if (a.column == column) return true;
        return false;
    }
};

// The resources the screens need from the application's bundle (the records' bundle holds the database settings
// only).
void linkScreenResources() {
    // This runs before each test, while the links may remain from an earlier one. Creating a link
    // that is already there would throw, so a resource that exists is passed over. The settings
    // cache is reset after the linking, so that settings read from then on can come from the
    // linked file.
    const std::filesystem::path bundle = ns::Bundle::main()->bundlePath();
    for (const char* resource : {"Colors-Skin.plist", "Fonts-Skin.plist", "Fonts.plist", "FontNames.plist",
                                 "ZV-Images.bundle", "ZVDark-Images.bundle", "en.lproj", "el.lproj",
                                 "SettingsInsideApplication.plist"})
        if (!std::filesystem::exists(bundle / resource))
            std::filesystem::create_symlink(std::filesystem::path(ORVAN_RESOURCES_DIR) / resource, bundle / resource);
    SettingsInsideApplicationPlist::resetCacheForTesting();
    testsupport::useBundleFonts();
    AppImageGroups::install();
    testsupport::selectLanguage("en");
}

// The reference rows of the store S1 in Greece: clubs, nationalities, dial codes with a ten-digit Greek mobile.
const char* const kReferenceRows =
    "INSERT INTO store (code, descr, country, vatcat, active, check_mobile, req_nationality_in_tran) VALUES "
    "('S1', 'Athens Centre', 'GR', 1, 1, 1, 0);"
    "INSERT INTO club (code, descr, active) VALUES ('GOLD', 'Gold club', 1), ('SILVER', 'Silver club', 1), "
    "('BLUE', 'Blue club', 1);"
    "INSERT INTO country (code, descr, alpha2, nationality) VALUES ('GR', 'Greece', 'GR', 'Greek'), "
    "('DE', 'Germany', 'DE', 'German'), ('IT', 'Italy', 'IT', 'Italian');"
    "INSERT INTO country_dial_code (phone_code, alpha2, mobile_format, phone_format) VALUES "
    "('30', 'GR', '10', '10'), ('49', 'DE', '10-11', '6-11'), ('39', 'IT', '9-10', '6-11');";

// A picker in a window, shown as the editors show it, with the helpers to drive it.
class PickerScreens {
public:
    explicit PickerScreens(const std::string& area) : screens(area) {}

    // Pushed from the editor's form (a Back button), full screen.
    void showPushed(const std::shared_ptr<Picker>& shown, const char* skin = testsupport::kScreenSkins[0],
                    const testsupport::ScreenForm& device = testsupport::kScreenForms[1]) {
        // The empty root goes on the navigation stack first and the picker is pushed over it. That
        // gives the picker a screen to go back to, and the tests recognise a closed picker by the
        // root being on top again. The push is not animated, so the stack has its final order at
        // once.
        screens.openWindow(skin, device);
        picker = shown;
        root = ZOVViewController::create<ZOVViewController>();
        nav = ZOVNavigationController::createWithRoot(root);
        screens.showInWindow(nav);
        nav->pushViewController(picker, false);
        settle();
    }
    // In a popover pointing at an arrow of the editor at the given place (a phone shows it full screen).
    void showInPopover(const std::shared_ptr<Picker>& shown, ui::Rect anchorFrame,
                       const char* skin = testsupport::kScreenSkins[0],
                       const testsupport::ScreenForm& device = testsupport::kScreenForms[1]) {
        // The order matters. The anchor has to be in a laid-out window before a popover can point
        // at it, and the picker has to know its anchor before its preferred size is read for the
        // presentation, because the height it asks for depends on where the anchor ends.
        screens.openWindow(skin, device);
        picker = shown;
        root = ZOVViewController::create<ZOVViewController>();
        screens.showInWindow(root);
        anchor = ui::View::create<ZOVView>(anchorFrame);
        root->view()->addSubview(anchor);
        screens.window->layoutIfNeeded();
        picker->setPopOverPresentedView(anchor);
        popoverNav = ZOVNavigationController::createWithRoot(picker);
        ZOVScrollViewController::presentAsPopover(popoverNav, root, anchor, ui::PopoverArrowDirectionAny, false,
                                                  picker->preferredContentSize());
        settle();
    }
    void settle() {
        // The layout between the two pumps can queue further work, such as rows that are built or
        // reloaded, and the second pump runs it before the test looks at the screen.
        ui::EventInjector::wait(1.0);
        screens.pump();
        screens.window->layoutIfNeeded();
        screens.pump();
    }
    // A failing ASSERT in a void helper leaves only that helper: the failure is recorded, but the
    // calling test goes on. Tests that use a cell afterwards therefore assert it themselves.
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->window()) << "the view is on screen";
        screens.window->layoutIfNeeded();
        // The tap goes to the window at the centre of the view, so it takes the same route as a
        // finger. The null target asks for the point in window coordinates, which is what the
        // injector needs.
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        ui::EventInjector::wait(1);
        screens.pump();
    }
    // The row of the item, scrolled into view; null when it has none.
    std::shared_ptr<EditTableViewCell> cellOf(const std::shared_ptr<Item>& item) {
        // A table has cells only for the rows on screen, so the item's row is found first,
        // scrolled to the middle and laid out, and then its cell is looked up by the item it
        // holds. A hidden item, such as the country of someone who is no tourist, gives null.
        // Cells can be reused for other rows, so fetch the cell again after anything that changes
        // or scrolls the form.
        if (!item) return nullptr;
        screens.window->layoutIfNeeded();
        auto table = picker->getActiveEditTableView();
        if (!table) return nullptr;
        const auto rows = picker->getVisibleItemsArrayForSection(0);
        for (std::size_t row = 0; row < rows.size(); ++row) {
            if (rows[row] != item) continue;
            // The position in the visible items is used as the table's row number. This holds as
            // long as the form is shown in section 0, with one row for each visible item and in
            // the same order.
            table->scrollToRow(ns::IndexPath::forRow(static_cast<std::int64_t>(row), 0),
                               ui::TableViewScrollPosition::Middle, false);
            table->layoutIfNeeded();
            screens.pump();
            for (const auto& visible : table->visibleCells())
                if (auto cell = std::dynamic_pointer_cast<EditTableViewCell>(visible);
                    cell && cell->editTableViewItem() == item)
                    return cell;
        }
        return nullptr;
    }
    bool isShown(const char* column) {
        // Tells whether the form offers the row at all, not whether it is scrolled into view;
        // nothing is scrolled here. A column that the form does not have counts as not shown.
        auto item = picker->getItemForColumn(column);
        const auto rows = picker->getVisibleItemsArrayForSection(0);
        return item && std::find(rows.begin(), rows.end(), item) != rows.end();
    }
    // Taps the key of the keypad (in either of its grids).
    void tapKey(NumPadViewController& pad, const std::string& code) {
        // A pad may lack one of the two grids, so a null grid is skipped. The first visible key
        // with the code is tapped and the search ends there, so a code found in both grids is not
        // tapped twice.
        for (const auto& grid : {pad.numPadCollectionView(), pad.keyPadCollectionView()}) {
            if (!grid) continue;
            grid->layoutIfNeeded();
            for (const auto& visible : grid->visibleCells()) {
                auto key = std::dynamic_pointer_cast<NumPadCollectionViewCell>(visible);
                if (!key || !key->buttonObject() || key->buttonObject()->code() != code) continue;
                tap(key);
                return;
            }
        }
        FAIL() << "no key " << code;
    }
    // Types the number as a person does: a tap on the field opens its pad, the old number is cleared, the digits
    // are tapped, and a tap on the field closes the pad.
    void typeMobile(const std::string& number) {
        auto mobile = picker->getItemForColumn("mobile");
        ASSERT_TRUE(mobile);
        auto cell = cellOf(mobile);
        ASSERT_TRUE(cell);
        // The tap toggles the pad, so it is made only when the pad is closed. On an open pad it
        // would close it, and the digits below would have nowhere to go.
        if (!mobile->isOpened()) tap(cell->editTextField());
        ASSERT_TRUE(mobile->isOpened()) << "the pad opened";
        settle();
        auto pad = mobile->numPadViewController();
        ASSERT_TRUE(pad);
        // The loop stops after 20 presses even if the number does not get empty. A clear key
        // without effect then shows up as a wrong number in the check at the end, not as a test
        // that hangs.
        for (int left = 20; left > 0 && !pad->getSelectedString().empty(); --left)
            tapKey(*pad, NUMPAD_BUTTON_CLEAR_ENTRY);
        // The code of a digit key is the digit itself, so "6912345678" becomes ten separate taps,
        // starting with the key "6". A character without a key fails in tapKey.
        for (char digit : number) tapKey(*pad, std::string(1, digit));
        // The row is looked up again because opening the pad and tapping its keys may have rebuilt
        // or moved the cells since the first lookup.
        cell = cellOf(mobile);
        ASSERT_TRUE(cell);
        tap(cell->editTextField());
        EXPECT_FALSE(mobile->isOpened()) << "the pad closed";
        EXPECT_EQ(mobile->getColumnValue(), Value(number));
        screens.pump();
    }
    void waitForChecks() {
        // The main loop has to run here, since a plain sleep would keep the answers from being
        // taken over. If no check is running, the wait ends at once; call it after typeMobile,
        // whose last tap closes the pad and starts the check.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return picker->runningExistingValueChecks() == 0; }, 30));
        screens.pump();
    }
    // The duplicate icon of the mobile's row: shown (a visible right button), hidden, or absent.
    enum class Icon { Absent, Hidden, Shown };
    // Absent and Hidden are kept apart because they mean different things: before the first search
    // the field has no right button, while after a search without a result the button is there but
    // not to be seen. A button at half opacity or less counts as hidden.
    Icon mobileIcon() {
        auto cell = cellOf(picker->getItemForColumn("mobile"));
        EXPECT_TRUE(cell);
        auto field = cell ? cell->editTextField() : nullptr;
        auto button = field ? field->getRightButton() : nullptr;
        if (!button) return Icon::Absent;
        return button->alpha() > 0.5 && !button->isHidden() ? Icon::Shown : Icon::Hidden;
    }
    ui::ViewControllerPtr presented() const {
        // Follows the chain of presented screens from the window's root to the topmost one. With
        // nothing presented the answer is the root itself, not null, so a test can compare it with
        // its navigation controller to show that nothing is left on top.
        auto shown = screens.window ? screens.window->rootViewController() : nullptr;
        while (shown && shown->presentedViewController()) shown = shown->presentedViewController();
        return shown;
    }
    // Answers the shown alert with the action of that caption.
    void answerAlert(const std::string& caption) {
        // The alert must be the topmost screen, so this fails if something else was presented over
        // it. The caption has to match the action's title exactly, and an action without a title
        // is compared as an empty text.
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(presented());
        ASSERT_TRUE(alert) << "an alert is shown";
        for (const auto& action : alert->actions()) {
            if (action->title().value_or("") != caption) continue;
            ASSERT_TRUE(alert->tapAction(action));
            settle();
            return;
        }
        FAIL() << "no action " << caption;
    }
    // Taps the duplicate icon and answers the list of existing customers it opened.
    std::shared_ptr<ModelDataPickerTableViewController> openExistingCustomers() {
        auto cell = cellOf(picker->getItemForColumn("mobile"));
        // EXPECT is used here because ASSERT returns without a value and so cannot be used in a
        // function that returns one. The null check that follows does the leaving.
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        tap(cell->editTextField()->getRightButton());
        settle();
        // The list opens in one of two places. For a pushed picker it comes in a modal container
        // over everything, which is tried first; for a picker in a popover it is pushed on the
        // picker's own navigation stack. If neither holds the list, the casts give null and the
        // caller's assertion fails.
        if (auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented()))
            return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(
                container->containerZOVViewController());
        auto stack = picker->navigationController();
        return stack ? std::dynamic_pointer_cast<ModelDataPickerTableViewController>(stack->topViewController())
                     : nullptr;
    }
    // Taps the first row of the list.
    void pickFirstRow(ModelDataPickerTableViewController& list) {
        // Which customer stands in the first row is not fixed here. A test with two matches must
        // accept either of them, or work out afterwards which one was taken.
        auto table = list.modelDataTableView();
        ASSERT_TRUE(table);
        table->layoutIfNeeded();
        ASSERT_FALSE(table->visibleCells().empty());
        tap(table->visibleCells().front());
    }
    void waitForTheIndicator() {
        // The wait ends at once when no indicator is visible, so the work must have started before
        // the call. The tests reach this through answerAlert, which settles after the tap. The
        // settle below then gives the screens time to close or an alert time to appear.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([] { return !ZOVProgressHUD::isVisible(); }, 30));
        settle();
    }
    void expectClean(const std::string& name) {
        const auto report = screens.shoot(name);
        EXPECT_TRUE(report.isClean()) << name << "\n" << report.summary();
    }
    void tearDown() {
        // The keyboard focus is given up while its window still exists, then the window goes, and
        // the references to the screens are dropped last. Tests that loop call this after each
        // pass and the fixture calls it once more at the end, so it has to work with nothing shown
        // as well.
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        screens.TearDown();
        picker.reset();
        root.reset();
        nav.reset();
        popoverNav.reset();
        anchor.reset();
    }

    testsupport::ScreenWindow screens;
    std::shared_ptr<Picker> picker;
    std::shared_ptr<ZOVViewController> root;
    // Set by showPushed only. After showInPopover it is null, so tests that use both forms look at
    // it only in their pushed branch.
    std::shared_ptr<ZOVNavigationController> nav;
    // Set by showInPopover only, with the picker as its root screen. The list of existing
    // customers is pushed on this stack when the picker is in a popover.
    std::shared_ptr<ZOVNavigationController> popoverNav;
    std::shared_ptr<ui::View> anchor;
};

// A picker whose existing-customer search answers what the test sets, and can hold one number's search until the
// test lets it go, as a slow server would.
class SearchingPicker : public Picker {
public:
    std::map<std::string, std::vector<std::string>> found;  // number -> customer codes on the device
    std::vector<std::shared_ptr<Customer>> serverRows;      // answered for any number, besides the device's
    // The number whose search is held until release(). Set it before the picker is shown: the test
    // writes it without the lock, and a search may read it as soon as a number has been typed.
    std::string slowNumber;
    // Guards the count, the go flag and the lookup. The search cannot be running on the main
    // thread: a held search blocks in the wait below while the test goes on typing another number
    // there.
    std::mutex mutex;
    std::condition_variable released;
    bool go{false};
    // Counted before the wait, so a search that is being held is already included. Read it after
    // waitForChecks, when no search can be changing it.
    int searches{0};

    std::vector<std::shared_ptr<Customer>> existingCustomersForValue(const std::string& value,
                                                                     const std::string&) override {
        std::vector<std::string> codes;
        {
            std::unique_lock lock(mutex);
            ++searches;
            // Waiting gives up the mutex, so the search for another number can pass while this one
            // is held. The condition looks at the flag, so a release that came before the wait is
            // not lost. The flag is not set back, which means that one picker can hold searches
            // only until its first release.
            if (value == slowNumber) released.wait(lock, [&] { return go; });
            if (auto it = found.find(value); it != found.end()) codes = it->second;
        }
        // The server's rows come first and the device's customers after them. They are built
        // outside the lock from the copied codes, so reading the database does not keep another
        // search waiting.
        std::vector<std::shared_ptr<Customer>> customers = serverRows;
        for (const auto& code : codes) {
            auto customer = Customer::initWithCustomer(code);
            // A code that the device's database does not have is left out instead of putting a
            // null customer in the results.
            if (!customer) continue;
            customer->setDataOriginType(2);  // as the device's search marks its own customers
            customers.push_back(customer);
        }
        return customers;
    }
    void release() {
        {
            // The flag changes under the mutex. Otherwise a search could check it, find it false
            // and go to sleep just after the notification, and would then wait for good.
            std::lock_guard lock(mutex);
            go = true;
        }
        released.notify_all();
    }
};

// A picker whose completion of a chosen customer fails, as a server that cannot be reached or refuses would.
class FailingCompletionPicker : public SearchingPicker {
public:
    // What the failing completion reports. A default error stands for the case in which nothing
    // came back, and the picker then has to find a message of its own.
    ns::Error failure;
    std::shared_ptr<Customer> completeChosenCustomer(const std::shared_ptr<Customer>&, ns::Error* error) override {
        // The null result is what marks the failure; the error only explains it, and a caller that
        // passes no place for it gets the null alone.
        if (error) *error = failure;
        return nullptr;
    }
};

template <class T = Picker>
std::shared_ptr<T> newPicker(const std::shared_ptr<ns::Object>& record, const std::shared_ptr<EditorStandIn>& editor) {
    // The delegates are set before the record is loaded, so the editor is already in place for
    // whatever the load applies. A record that does not come from newDocument or newActivity has
    // to be kept by the test itself, as the picker does not keep it alive.
    auto made = ZOVViewController::newFromXib<T>();
    made->setEditValueDelegate(editor);
    made->setListDelegate(editor);
    made->loadWithModel(record);
    return made;
}

// The records of the editors under test: the picker holds its record weakly, as the editor owns it.
std::vector<std::shared_ptr<NEBOrmModel>>& editorsRecords() {
    // Without this list, a call such as newPicker(newDocument(), editor) would lose its record at
    // the end of the statement, as nothing else owns it. The function's static list lasts for the
    // whole run, so the fixtures empty it after each test.
    static std::vector<std::shared_ptr<NEBOrmModel>> kept;
    return kept;
}

// The default code "00001" is the anonymous customer, which the picker shows as "Retail customer".
// A null pointer gives a document with no customer at all, which is a different case: its display
// text is empty.
std::shared_ptr<Dt> newDocument(const char* customer = "00001") {
    auto dt = std::make_shared<Dt>();
    editorsRecords().push_back(dt);
    // The defaults go in first and the values of the test after them, so that the defaults cannot
    // replace what the test has set.
    dt->initWithDefaultValues();
    dt->setDoccode(Value("RS"));
    dt->setCustomerValue(customer ? Value(customer) : Value());
    return dt;
}

std::shared_ptr<At> newActivity() {
    auto at = std::make_shared<At>();
    editorsRecords().push_back(at);
    at->initWithDefaultValues();
    at->setCustomer(Value(Customer::defCustomerCode()));
    return at;
}

// Tests on the device's own database, without a server. The customers, clubs and store are written
// anew for each test, and the changes a test makes to the user's clubs or the store go through the
// two helpers below.
class CustomerListPickerTest : public apptest::AppRecordsTest {
protected:
    CustomerListPickerTest() : ui("customers-picker") {}

    void SetUp() override {
        AppRecordsTest::SetUp();
        linkScreenResources();
        // The base class sets up first, because the rows need its database. The customers follow
        // further down, after the club and country rows they refer to.
        apptest::rawExecute(kReferenceRows);
        apptest::rawExecute("INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'GOLD')");
        // C1 and C2 share the mobile 6912345678 and C3 has 6970000000 to itself. This gives the
        // tests a number with two matches, a number with one, and, with 6999999999, a number that
        // nobody has.
        apptest::rawExecute(
            "INSERT INTO customer (code, fname, lname, mobile, mobile_dial_code, country, active, pda) VALUES "
            "('C1', 'Anna', 'Papadopoulou', '6912345678', '30|GR', 'GR', 1, 'PDA-A1'), "
            "('C2', 'Nikos', 'Georgiou', '6912345678', '30|GR', 'GR', 1, 'PDA-A1'), "
            "('C3', 'Eleni', 'Dimitriou', '6970000000', '30|GR', 'GR', 1, 'PDA-A1')");
        apptest::rawExecute(
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C1', 1), ('GOLD', 'C2', 1), "
            "('GOLD', 'C3', 1)");
        // The rows were written with plain SQL, which the record classes do not notice. Their
        // cached records are dropped so that the next lookup reads the new rows.
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        // The screens go first, while the records they show still exist, because the picker refers
        // to its record weakly. Then the records go, and the base class ends its part last.
        ui.tearDown();
        editorsRecords().clear();
        AppRecordsTest::TearDown();
    }
    static void setUserClubs(const char* clubs) {
        // A null pointer writes the SQL value NULL, without quotes, meaning a user without clubs.
        // Several clubs go in as one text: "GOLD,SILVER" becomes clubs = 'GOLD,SILVER'. Call this
        // before the picker is made, so that it loads with the new clubs.
        apptest::rawExecute(std::string("UPDATE iuser SET clubs = ") +
                            (clubs ? "'" + std::string(clubs) + "'" : std::string("NULL")) + " WHERE code = 'U1'");
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    static void requireNationality(bool on) {
        // There is no WHERE, so the setting changes for every store row. The cached store is
        // dropped afterwards for the same reason as in SetUp.
        apptest::rawExecute(std::string("UPDATE store SET req_nationality_in_tran = ") + (on ? "1" : "0"));
        NEBOrmClass::uncacheAllModelsDictionary();
    }

    // One editor serves all the pickers of a test and keeps what it heard from each. Tests that
    // loop over cases clear its lists at the start of a pass, or the values of the pass before
    // would be counted again.
    std::shared_ptr<EditorStandIn> editor = std::make_shared<EditorStandIn>();
    PickerScreens ui;
};

}  // namespace

TEST_F(CustomerListPickerTest, TheFieldShowsTheRecordsCustomer) {
    struct Case {
        const char* name;
        std::shared_ptr<ns::Object> record;
        Value applied;
        std::string display;
    };
    auto customer = Customer::initWithCustomer("C1");
    ASSERT_TRUE(customer);
    auto club = Club::cachedClubWithCode("GOLD");
    // The applied value is the customer's code and the display value is the full name. A record
    // without a customer, and a record of a class that has none, such as a club, both give a null
    // value with an empty text, not a null display.
    const std::vector<Case> cases{
        {"document of C1", newDocument("C1"), Value("C1"), "Anna Papadopoulou"},
        {"document without customer", newDocument(nullptr), Value(), ""},
        {"customer record", customer, Value("C1"), "Anna Papadopoulou"},
        {"record without customer", club, Value(), ""},
    };
    for (const Case& c : cases) {
        auto picker = newPicker(c.record, editor);
        EXPECT_EQ(picker->appliedValue(), c.applied) << c.name;
        EXPECT_EQ(picker->displayValue(), Value(c.display)) << c.name;
    }
    // The anonymous customer of a document is shown by its caption: the existing one, or a new one to record.
    auto anonymous = newDocument();
    EXPECT_EQ(newPicker(anonymous, editor)->displayValue(), Value("Retail customer"));
    // The customer's code stays the same here; only the flag changes. The caption is read from a
    // new picker, since the flag is set on the record directly.
    anonymous->setIsNewAnonymous(true);
    EXPECT_EQ(newPicker(anonymous, editor)->displayValue(), Value("New anonymous customer"));

    for (const char* column : {"is_tourist", "exist_anonymous", "isNewAnonymous", "country", "customer"})
        EXPECT_TRUE(Picker::isMainInfoColumn(column)) << column;
    for (const char* column : {"mobile", "club", "mobile_dial_code", ""})
        EXPECT_FALSE(Picker::isMainInfoColumn(column)) << column;
}

TEST_F(CustomerListPickerTest, APickedCustomerIsHandedBackOnceAndReplacesTheAnonymousOne) {
    auto document = newDocument();
    // The document starts with the details of an anonymous tourist from Germany. They belong to
    // the anonymous customer, so picking a real one has to remove them; otherwise C1's document
    // would carry someone else's mobile and nationality.
    document->setIs_tourist(Value(1));
    document->setExist_anonymous(Value(1));
    document->setCountry(Value("DE"));
    document->setMobile(Value("15112345678"));
    document->setMobile_dial_code(Value("49|DE"));
    auto picker = newPicker(document, editor);
    ui.showPushed(picker);
    ASSERT_EQ(picker->zovNavigationItem()->leftNavigationItemType(), ZOVNavigationItemMethods::kBack);

    picker->dismissWithSelectedCustomer(Customer::initWithCustomer("C1"));
    ui.settle();
    EXPECT_EQ(editor->customers(), std::vector<Value>{Value("C1")});
    EXPECT_EQ(editor->applied.back().display, Value("Anna Papadopoulou"));
    EXPECT_FALSE(editor->applied.back().withItem);
    EXPECT_EQ(editor->closes, 1);
    EXPECT_EQ(ui.nav->topViewController(), ui.root) << "the picker closed like its Back button";
    EXPECT_EQ(document->is_tourist(), Value(0));
    // This value stays at 1, unlike the tourist flag, which goes back to 0, and the country,
    // mobile and dial code, which become null.
    EXPECT_EQ(document->exist_anonymous(), Value(1));
    EXPECT_TRUE(document->country().isNull());
    EXPECT_TRUE(document->mobile().isNull());
    EXPECT_TRUE(document->mobile_dial_code().isNull());

    // Opened again, the same customer picked once more tells the editor nothing; another one does.
    ui.nav->pushViewController(picker, false);
    ui.settle();
    picker->dismissWithSelectedCustomer(Customer::initWithCustomer("C1"));
    ui.settle();
    EXPECT_EQ(editor->customers().size(), 1u);
    ui.nav->pushViewController(picker, false);
    ui.settle();
    picker->dismissWithSelectedCustomer(Customer::initWithCustomer("C2"));
    ui.settle();
    // Three picks, C1, C1 and C2, reach the editor as two values. The repeated pick still closes
    // the picker, which is why it can be pushed again before the third.
    EXPECT_EQ(editor->customers(), (std::vector<Value>{Value("C1"), Value("C2")}));

    // Switching the mode forgets the pick, and says so.
    picker->setIsCustomerSearchEnabled(true);
    EXPECT_FALSE(picker->selectedCustomer());
    EXPECT_TRUE(picker->customerDidChanged());
}

TEST_F(CustomerListPickerTest, ACustomerRecordKeepsItsOwnMobileWhenAnotherCustomerIsPicked) {
    auto listCustomer = Customer::initWithCustomer("C3");
    ASSERT_TRUE(listCustomer);
    auto picker = newPicker(listCustomer, editor);
    // For a document, the same choice would empty the mobile, dial code and country. Here the
    // record is itself a customer, C3, and these are its own details, so they must still be there
    // after C1 has been chosen.
    picker->setSelectedCustomer(Customer::initWithCustomer("C1"));
    EXPECT_EQ(picker->appliedValue(), Value("C1"));
    EXPECT_EQ(listCustomer->mobile(), Value("6970000000"));
    EXPECT_EQ(listCustomer->mobile_dial_code(), Value("30|GR"));
    EXPECT_EQ(listCustomer->country(), Value("GR"));
}

TEST_F(CustomerListPickerTest, TheTouristSwitchAsksForTheNationalityAndHidesTheNewAnonymousSwitch) {
    for (const bool required : {false, true}) {
        SCOPED_TRACE(required ? "store requires the nationality" : "store does not require it");
        // The store's setting is changed before the document and picker are made, so that the form
        // is built with it from the start.
        requireNationality(required);
        editor->applied.clear();
        auto document = newDocument();
        auto picker = newPicker(document, editor);
        ui.showPushed(picker);
        EXPECT_FALSE(ui.isShown("country"));
        EXPECT_TRUE(ui.isShown("isNewAnonymous"));
        EXPECT_TRUE(document->isNewAnonymous() == false);

        auto tourist = ui.cellOf(picker->getItemForColumn("is_tourist"));
        ASSERT_TRUE(tourist);
        ASSERT_TRUE(tourist->editSwitch());
        // One tap changes two values of the record, the tourist flag and exist_anonymous, and
        // swaps two rows of the form: the country appears and the switch for a new anonymous
        // customer goes.
        ui.tap(tourist->editSwitch());
        EXPECT_EQ(document->is_tourist(), Value(1));
        EXPECT_EQ(document->exist_anonymous(), Value(1));
        EXPECT_TRUE(ui.isShown("country"));
        EXPECT_FALSE(ui.isShown("isNewAnonymous"));
        auto country = picker->getItemForColumn("country");
        EXPECT_EQ(country->isRequiredField(), required);
        // Leaving without a required nationality is not possible.
        EXPECT_EQ(picker->zovNavigationItem()->isLeftBarButtonEnabledAtIndex(0), !required);
        EXPECT_TRUE(editor->heard("is_tourist")) << "the editor hears every applied value";

        // A nationality chosen while the mobile is empty: the pad's dial code follows it.
        auto countryCell = ui.cellOf(country);
        ASSERT_TRUE(countryCell);
        // The value is given to the item directly, in place of a choice from its list. It still
        // has to reach the record and open the way back, which the checks after it show.
        country->refreshWithColumnValue(Value("DE"));
        ui.settle();
        EXPECT_EQ(document->country(), Value("DE"));
        EXPECT_TRUE(picker->zovNavigationItem()->isLeftBarButtonEnabledAtIndex(0));
        auto keypad = picker->getItemForColumn("mobile")->numPadViewController();
        ASSERT_TRUE(keypad);
        auto dial = keypad->getSelectedItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
        ASSERT_TRUE(dial);
        // The code joins the two columns of the dial code's row, phone_code and alpha2: '49' and
        // 'DE' give "49|DE". Choosing the country DE therefore selects the entry whose second part
        // is DE.
        EXPECT_EQ(dial->code(), "49|DE");

        // Not a tourist any more: the nationality and its selection go.
        ui.tap(ui.cellOf(picker->getItemForColumn("is_tourist"))->editSwitch());
        EXPECT_EQ(document->is_tourist(), Value(0));
        EXPECT_TRUE(document->country().isNull());
        EXPECT_TRUE(country->listSelectedItemsArray().empty());
        EXPECT_FALSE(ui.isShown("country"));
        EXPECT_TRUE(ui.isShown("isNewAnonymous"));

        // A new anonymous customer is no tourist and has no nationality.
        document->setIs_tourist(Value(1));
        document->setCountry(Value("IT"));
        auto isNew = ui.cellOf(picker->getItemForColumn("isNewAnonymous"));
        ASSERT_TRUE(isNew);
        ui.tap(isNew->editSwitch());
        EXPECT_TRUE(document->isNewAnonymous());
        EXPECT_EQ(document->exist_anonymous(), Value(0));
        EXPECT_EQ(document->is_tourist(), Value(0));
        EXPECT_TRUE(document->country().isNull());
        // Each pass opens its own window and picker, so this one's are taken down before the
        // store's setting changes again.
        ui.tearDown();
    }
}

TEST_F(CustomerListPickerTest, AnActivityHasNoClubAndANewAnonymousSwitch) {
    auto activity = newActivity();
    auto picker = newPicker(activity, editor);
    ui.showPushed(picker);
    std::vector<std::string> columns;
    for (const auto& item : picker->getVisibleItemsArrayForSection(0)) columns.push_back(item->columnName());
    // The comparison covers the order as well as the rows. There is no club, and the country is
    // missing because the activity's customer is not a tourist yet.
    EXPECT_EQ(columns, (std::vector<std::string>{"mobile", "is_tourist", "isNewAnonymous"}));
    auto isNew = ui.cellOf(picker->getItemForColumn("isNewAnonymous"));
    ASSERT_TRUE(isNew);
    ui.tap(isNew->editSwitch());
    EXPECT_TRUE(activity->isNewAnonymous());
    EXPECT_EQ(activity->exist_anonymous(), Value(0));
}

TEST_F(CustomerListPickerTest, TheDocumentsClubFollowsTheUsersClubs) {
    struct Case {
        const char* name;
        const char* userClubs;  // null: none
        std::int64_t status;
        const char* recordClub;  // null: none
        const char* expectedClub;
        bool editable;
        const char* shown;  // display-only: the text shown
    };
    // An open document keeps a club only if it is one of the user's. With GOLD and SILVER, a
    // document of BLUE ends up with no club and a list of two to choose from; with GOLD alone
    // there is nothing to choose, so BLUE is replaced by GOLD. A user without clubs loses even
    // GOLD. Status 1 stops all this: BLUE stays and is only displayed.
    const std::vector<Case> cases{
        {"one club, none set", "GOLD", 0, nullptr, "GOLD", false, "Gold club"},
        {"one club, a foreign one set", "GOLD", 0, "BLUE", "GOLD", false, "Gold club"},
        {"two clubs, a foreign one set", "GOLD,SILVER", 0, "BLUE", nullptr, true, nullptr},
        {"two clubs, one of them set", "GOLD,SILVER", 0, "SILVER", "SILVER", true, nullptr},
        {"no clubs", nullptr, 0, "GOLD", nullptr, false, ""},
        {"finalised document", "GOLD,SILVER", 1, "BLUE", "BLUE", false, "Blue club"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUserClubs(c.userClubs);
        auto document = newDocument();
        // Status and club are set before the picker loads the document, because the club is
        // corrected without anyone touching the form. After showing, the test only reads the
        // result.
        document->setStatus(Value(c.status));
        document->setClub(c.recordClub ? Value(c.recordClub) : Value());
        auto picker = newPicker(document, editor);
        ui.showPushed(picker);
        if (c.expectedClub)
            EXPECT_EQ(document->club(), Value(c.expectedClub));
        else
            EXPECT_TRUE(document->club().isNull()) << document->club().description();
        auto item = picker->getItemForColumn("club");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->isDisplayOnly(), !c.editable);
        if (c.editable) {
            ASSERT_TRUE(item->listArray());
            // Three clubs are active in the database, but the list holds only the two of the user.
            EXPECT_EQ(item->listArray()->size(), 2u);
        } else {
            EXPECT_EQ(item->getDisplayValue().string(), c.shown);
        }
        ui.tearDown();
    }
}

TEST_F(CustomerListPickerTest, TheDuplicateIconFollowsTheTypedMobile) {
    auto picker = ZOVViewController::newFromXib<SearchingPicker>();
    // The answers are set before the picker is loaded and shown, which is why this test builds its
    // picker itself instead of using newPicker.
    picker->found = {{"6912345678", {"C1", "C2"}}, {"6970000000", {"C3"}}};
    picker->setEditValueDelegate(editor);
    picker->loadWithModel(newDocument());
    ui.showPushed(picker);
    EXPECT_EQ(ui.mobileIcon(), PickerScreens::Icon::Absent);

    // Digits typed on the open pad are not searched one by one; the closed pad searches the number once.
    ui.typeMobile("6912345678");
    ui.waitForChecks();
    // Ten digits were tapped and the pad was closed, which makes one search. A search for each
    // digit would have counted about ten.
    EXPECT_EQ(picker->searches, 1);
    EXPECT_EQ(picker->columnValue(), Value("6912345678")) << "the value accepted for the mobile";
    EXPECT_EQ(ui.mobileIcon(), PickerScreens::Icon::Shown);
    // The dictionary has one entry for each checked column, holding the number that was searched
    // and the customers found for it. Keeping the number beside the results allows an answer to be
    // matched with what the field holds now.
    const Value entry = picker->existingValuesMutableDictionary()[Value("mobile")];
    EXPECT_EQ(entry.objectForKey(Value("value")), Value("6912345678"));
    EXPECT_EQ(entry.objectForKey(Value("results")).array().size(), 2u);

    // A number nobody has hides it; another customer's number shows it again.
    ui.typeMobile("6999999999");
    ui.waitForChecks();
    // The icon's button stays in the row and is only hidden, as opposed to the field before the
    // first search, which has no button.
    EXPECT_EQ(ui.mobileIcon(), PickerScreens::Icon::Hidden);
    ui.typeMobile("6970000000");
    ui.waitForChecks();
    EXPECT_EQ(ui.mobileIcon(), PickerScreens::Icon::Shown);
    EXPECT_EQ(picker->searches, 3);

    // A display-only mobile is never checked and never marked: its row loses the icon.
    auto mobile = picker->getItemForColumn("mobile");
    mobile->setIsDisplayOnly(true);
    picker->refreshEditView();
    EXPECT_EQ(ui.mobileIcon(), PickerScreens::Icon::Absent);
    EXPECT_FALSE(picker->shouldEnableExistingValueButtonForEditTableViewItem(mobile));
    EXPECT_FALSE(picker->shouldShowExistingValueButtonForEditTableViewItem(mobile));
    // Even a direct request must not start a search, so the count of running checks is still 0
    // right after the call.
    picker->checkExistingValueForEditTableViewItem(mobile);
    EXPECT_EQ(picker->runningExistingValueChecks(), 0);
}

TEST_F(CustomerListPickerTest, AnOlderMobileCheckNeverReplacesANewerOne) {
    auto picker = ZOVViewController::newFromXib<SearchingPicker>();
    picker->found = {{"6912345678", {"C1"}}};
    picker->slowNumber = "6912345678";
    picker->loadWithModel(newDocument());
    ui.showPushed(picker);

    ui.typeMobile("6912345678");  // its search hangs, as over a slow line
    ui.typeMobile("6999999999");  // nobody has this one
    // Two checks are running, and the count of 1 means that the newer one has finished while the
    // held one is still open. Only then is the old search released, so its answer surely comes
    // last. Released earlier, the two could arrive in either order and the test would prove
    // nothing.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return picker->runningExistingValueChecks() == 1; }, 30));
    picker->release();
    ui.waitForChecks();

    // The late answer for the old number is not taken for the number the field holds now.
    const Value entry = picker->existingValuesMutableDictionary()[Value("mobile")];
    EXPECT_EQ(entry.objectForKey(Value("value")), Value("6999999999"));
    EXPECT_TRUE(entry.objectForKey(Value("results")).array().empty());
    // Both Absent and Hidden are right here: no customer was found for the number in the field, so
    // all that matters is that the icon is not shown.
    EXPECT_NE(ui.mobileIcon(), PickerScreens::Icon::Shown);
}

TEST_F(CustomerListPickerTest, AnExistingCustomerChosenOnYesBecomesTheValue) {
    for (const bool popover : {false, true}) {
        SCOPED_TRACE(popover ? "popover" : "pushed");
        editor->applied.clear();
        editor->closes = 0;
        auto picker = ZOVViewController::newFromXib<SearchingPicker>();
        picker->found = {{"6912345678", {"C1", "C2"}}};
        picker->setEditValueDelegate(editor);
        picker->setListDelegate(editor);
        auto document = newDocument();
        picker->loadWithModel(document);
        // The picker runs the same steps in both forms, but the list opens in a different place
        // and there are different screens to close, so both are driven to the end.
        if (popover)
            ui.showInPopover(picker, ui::Rect({40, 80}, {44, 44}));
        else
            ui.showPushed(picker);
        ui.typeMobile("6912345678");
        ui.waitForChecks();

        auto list = ui.openExistingCustomers();
        ASSERT_TRUE(list);
        // In the popover the list goes on top of the picker's own stack, so closing the popover
        // takes both away. Over a pushed picker the list is a modal screen of its own, which has
        // to be closed as well.
        if (popover)
            EXPECT_EQ(picker->navigationController()->topViewController(), list) << "pushed in the popover";
        else
            EXPECT_TRUE(list->topContainerViewController()) << "in the modal container";
        EXPECT_EQ(list->modelResultsMutableArray().size(), 2u);

        // A row is never taken without asking; No leaves the list open.
        ui.pickFirstRow(*list);
        ui.answerAlert("No");
        EXPECT_TRUE(editor->customers().empty());
        // The second tap works only because No left the list open with its rows. Had the list
        // closed, the table would have no cell on screen and the tap would fail.
        ui.pickFirstRow(*list);
        ui.answerAlert("Yes");
        ui.waitForTheIndicator();

        const auto handed = editor->customers();
        ASSERT_EQ(handed.size(), 1u);
        // Both customers have the typed number and the order of the rows is not fixed, so either
        // is accepted. The checks that follow compare with the one that was handed over.
        EXPECT_TRUE(handed[0] == Value("C1") || handed[0] == Value("C2")) << handed[0].description();
        EXPECT_EQ(picker->appliedValue(), handed[0]);
        EXPECT_TRUE(document->mobile().isNull()) << "the anonymous customer's mobile goes with the choice";
        // The list and the picker both close in the pushed form, yet the editor hears of one
        // closing, the picker's.
        EXPECT_EQ(editor->closes, 1);
        if (popover) {
            EXPECT_FALSE(ui.root->presentedViewController()) << "the popover closed";
        } else {
            EXPECT_EQ(ui.nav->topViewController(), ui.root) << "the picker closed";
            EXPECT_EQ(ui.presented(), ui.nav) << "the list closed too: nothing is left over the editor";
        }
        ui.tearDown();
    }
}

TEST_F(CustomerListPickerTest, AFailedCompletionShowsItsErrorAndKeepsThePickersCustomer) {
    struct Case {
        const char* name;
        ns::Error failure;
        std::string message;
    };
    // An error that carries a text under DbErrorCode is shown with that text. An error without one
    // must not lead to an empty alert, so the general sentence is shown instead.
    const std::vector<Case> cases{
        {"a server's refusal", ns::Error("JSON", 7, Value{{"DbErrorCode", Value("Customer C2 is locked")}}),
         "Customer C2 is locked"},
        {"no answer at all", ns::Error(), "The customer could not be loaded. Please try again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->applied.clear();
        editor->closes = 0;
        auto picker = ZOVViewController::newFromXib<FailingCompletionPicker>();
        picker->failure = c.failure;
        picker->found = {{"6912345678", {"C1", "C2"}}};
        picker->setEditValueDelegate(editor);
        picker->setListDelegate(editor);
        picker->loadWithModel(newDocument());
        ui.showPushed(picker);
        // C3 is chosen beforehand, without closing, so that the checks at the end can tell a kept
        // customer from one lost to the failure. Choosing it this way hands nothing to the editor,
        // which is why its customer list can still be expected empty.
        picker->setSelectedCustomer(Customer::initWithCustomer("C3"));
        ui.typeMobile("6912345678");
        ui.waitForChecks();
        auto list = ui.openExistingCustomers();
        ASSERT_TRUE(list);
        ui.pickFirstRow(*list);
        ui.answerAlert("Yes");
        ui.waitForTheIndicator();

        auto alert = std::dynamic_pointer_cast<ui::AlertController>(ui.presented());
        ASSERT_TRUE(alert) << "the failure is told; shown: "
                           << (ui.presented() ? ui.presented()->objectClass().name() : std::string("nothing"));
        EXPECT_EQ(alert->message().value_or(""), c.message);
        ui.answerAlert("OK");
        // The alert has been answered by now, so this looks at the screens beneath it: the list is
        // still in its container, and the picker is still on top of the stack under it.
        EXPECT_TRUE(list->topContainerViewController()) << "the list stays for another choice";
        EXPECT_EQ(ui.nav->topViewController(), picker) << "the picker stays open";
        ASSERT_TRUE(picker->selectedCustomer());
        EXPECT_EQ(picker->selectedCustomer()->code(), Value("C3"));
        EXPECT_TRUE(editor->customers().empty());
        EXPECT_EQ(editor->closes, 0);
        ui.tearDown();
    }
}

TEST_F(CustomerListPickerTest, ItAsksForItsSizeAndHidesTheBarInAPopover) {
    auto full = newPicker(newDocument(), editor);
    // Without an anchor the picker asks for a fixed 768 x 600.
    EXPECT_EQ(full->preferredContentSize(), ui::Size(768, 600));
    EXPECT_FALSE(full->isPresentedAsPopover());

    // On a tablet held landscape (1024 x 768) the room left below the anchor decides the height.
    struct Case {
        ui::Rect anchor;
        double height;
    };
    // The width stays 768 and the height is 1024 less the anchor's bottom edge and 20 more. The
    // first anchor ends at 80 + 44 = 124, which leaves 1024 - 144 = 880; the second ends at 400 +
    // 60 = 460, which leaves 1024 - 480 = 544.
    for (const Case& c : {Case{ui::Rect({40, 80}, {44, 44}), 1024 - (80 + 44 + 20)},
                          Case{ui::Rect({40, 400}, {44, 60}), 1024 - (400 + 60 + 20)}}) {
        auto picker = newPicker(newDocument(), editor);
        ui.showInPopover(picker, c.anchor);
        EXPECT_TRUE(picker->isPresentedAsPopover());
        EXPECT_EQ(picker->preferredContentSize(), ui::Size(768, c.height));
        // The picker is the root of the popover's stack, so there is nothing to go back to and the
        // bar is not needed.
        EXPECT_TRUE(picker->navigationController()->isNavigationBarHidden());
        EXPECT_FALSE(picker->editTableView()->alwaysBounceVertical());
        ui.tearDown();
    }
}

TEST_F(CustomerListPickerTest, SearchModeEmbedsTheSearchAndTakesItsCustomer) {
    auto picker = newPicker(newDocument(), editor);
    // Both settings are made before the picker is shown, so this first part covers a search that
    // is embedded while the screen loads. The switches further down cover the change on a picker
    // that is already shown.
    picker->setIsCustomerSearchEnabled(true);
    picker->setOpenForSelectAndAddCustomer(true);
    ui.showPushed(picker);
    auto search = picker->customerSearchVC();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->parentViewController(), picker);
    EXPECT_TRUE(search->openedInEditViewController());
    EXPECT_TRUE(search->openForSelectAndAddCustomer());
    EXPECT_TRUE(search->selectUniqueCustomerFromSearchResults());
    // The search keeps its delegate as a pointer to the interface. The picker has several base
    // classes, and the address of one of them can differ from that of the whole object, so the
    // picker is cast to the same interface before the two are compared.
    EXPECT_EQ(search->customerSearchDelegate().get(),
              static_cast<CustomerSearchViewControllerDelegate*>(picker.get()));
    EXPECT_EQ(search->view()->frame(), picker->view()->bounds()) << "the search fills the screen";
    EXPECT_TRUE(picker->getVisibleItemsArrayForSection(0).empty()) << "no anonymous form";

    // Back to anonymous and to search again: one search screen at a time.
    picker->setIsCustomerSearchEnabled(false);
    ui.settle();
    EXPECT_FALSE(picker->customerSearchVC());
    // The test's own variable still holds the old search screen, so this shows that the picker let
    // go of its child, not merely that the object was destroyed.
    EXPECT_TRUE(picker->childViewControllers().empty());
    EXPECT_FALSE(picker->getVisibleItemsArrayForSection(0).empty());
    picker->setIsCustomerSearchEnabled(true);
    ui.settle();
    ASSERT_EQ(picker->childViewControllers().size(), 1u);
    // The variable still pointed at the search screen that was taken away. The new one is fetched
    // because the call below must name the search that the picker holds now.
    search = picker->customerSearchVC();
    ASSERT_TRUE(search);

    // The customer picked in the search is the value, and the picker closes.
    picker->customerSearchViewControllerDidSelectCustomer(*search, Customer::initWithCustomer("C3"));
    ui.settle();
    EXPECT_EQ(editor->customers(), std::vector<Value>{Value("C3")});
    EXPECT_EQ(ui.nav->topViewController(), ui.root);
}

TEST_F(CustomerListPickerTest, ANewCustomerOfTheSearchIsTakenOnlyWhenAddingIsOffered) {
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "adding offered" : "select only");
        editor->applied.clear();
        auto picker = newPicker(newDocument(), editor);
        picker->setIsCustomerSearchEnabled(true);
        picker->setOpenForSelectAndAddCustomer(adding);
        ui.showPushed(picker);
        auto made = Customer::initWithCustomer("C3");
        // The new customer travels as the object of the notification, which is wrapped as a plain
        // object, hence the cast to the base class. The post names no picker: whether the shown
        // one takes the customer depends on its own setting for adding.
        ns::NotificationCenter::defaultCenter().post(CustomerSearchMainViewController::kNewCustomerNotification,
                                                     ns::Value(std::static_pointer_cast<ns::Object>(made)));
        ui.settle();
        if (adding) {
            // The very object that was posted is expected, not just a customer with the same code.
            EXPECT_EQ(picker->selectedCustomer(), made);
            EXPECT_EQ(ui.nav->topViewController(), ui.root) << "closed once";
            // Only the root may be left on the stack. A customer that was handled twice could
            // close a second screen, and in the application that would be the editor's.
            EXPECT_EQ(ui.nav->viewControllers().size(), 1u) << "and only the picker";
        } else {
            EXPECT_FALSE(picker->selectedCustomer());
            EXPECT_EQ(ui.nav->topViewController(), picker);
        }
        ui.tearDown();
    }
}

TEST_F(CustomerListPickerTest, TheDialCodeChosenOnThePadMasksTheMobile) {
    // The store checks mobiles and marks them for validation.
    apptest::rawExecute("UPDATE store SET check_mobile = 2");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto picker = newPicker(newDocument(), editor);
    ui.showPushed(picker);
    auto mobile = picker->getItemForColumn("mobile");
    auto keypad = mobile->numPadViewController();
    ASSERT_TRUE(keypad);
    auto germany = CountryDialCode::cachedCountryDialCode("49|DE");
    ASSERT_TRUE(germany);
    // Three digits are far from the 10 to 11 that the reference rows give for a German mobile, so
    // the number must fail once the dial code 49 applies to it.
    mobile->refreshWithColumnValue(Value("151"));
    keypad->applySelectedItem(CountryDialCode::keypadEntryForDialCode(germany), NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    EXPECT_EQ(mobile->editMask(), germany->mobileEditMask());
    // Too short for a German mobile: the field is marked invalid with the phone message.
    EXPECT_EQ(mobile->activeAlertTitle().value_or(""), "messageCustomerValidationPhone");
    // A null entry means that no dial code is selected. The German mask must go with it, or a
    // number without a dial code would still be held to the German length.
    keypad->applySelectedItem(nullptr, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    EXPECT_EQ(mobile->editMask(), "");
}

TEST_F(CustomerListPickerTest, ThePickerPassesTheAuditInBothSkinsAndForms) {
    // With two clubs the document's club is a row to choose from. With one club it would be plain
    // text, and the pictures would not show the list row.
    setUserClubs("GOLD,SILVER");
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            // The skin and the device go into the name of every picture, so the four kinds of
            // screen taken in each pass do not overwrite those of another skin or size.
            const std::string base = std::string(skin) + "-" + device.name;
            SCOPED_TRACE(base);

            // A document's anonymous customer with a mobile that two customers have.
            auto searching = ZOVViewController::newFromXib<SearchingPicker>();
            searching->found = {{"6912345678", {"C1", "C2"}}};
            searching->setEditValueDelegate(editor);
            searching->loadWithModel(newDocument());
            ui.showPushed(searching, skin, device);
            ui.typeMobile("6912345678");
            ui.waitForChecks();
            ui.expectClean(base + "-document");
            auto list = ui.openExistingCustomers();
            ASSERT_TRUE(list);
            ui.expectClean(base + "-existing-customers");
            ui.tearDown();

            // A tourist's document: the nationality asked for.
            requireNationality(true);
            // The flag is on the record before the picker loads it, so the nationality is asked
            // for from the start and no switch has to be tapped. As the store requires it and none
            // is set, the picture shows the required field still empty.
            auto tourist = newDocument();
            tourist->setIs_tourist(Value(1));
            ui.showPushed(newPicker(tourist, editor), skin, device);
            ui.expectClean(base + "-document-tourist");
            ui.tearDown();
            // Switched off again at once, so that the activity and the search below, and the
            // document of the next pass, are pictured with the setting they had at first.
            requireNationality(false);

            // An activity's anonymous customer in the popover of its editor.
            ui.showInPopover(newPicker(newActivity(), editor), ui::Rect({40, 80}, {44, 44}), skin, device);
            ui.expectClean(base + "-activity-popover");
            ui.tearDown();

            // The embedded customer search.
            auto search = newPicker(newDocument(), editor);
            search->setIsCustomerSearchEnabled(true);
            ui.showPushed(search, skin, device);
            ui.expectClean(base + "-search");
            ui.tearDown();
        }
    }
    // Written once, after the last combination. One ScreenWindow served them all, so what it noted
    // has to outlast the tearDown between the screens.
    ui.screens.writeFindings();
}

// ---- Through the development web service ----

class CustomerListPickerServerTest : public apptest::RecordSyncTest {
protected:
    CustomerListPickerServerTest() : ui("customers-picker") {}

    // The server has to be running before the client's settings are written, because its address
    // is known only then. The resources and the device's own rows follow, and the central customer
    // comes last.
    void SetUp() override {
        RecordSyncTest::SetUp();
        central = startCentralFromBundleScripts();
        webtest::pointClientAt(bundle, Value{{JSON_URL_SYNCHRO, webtest::hmacEntry(central->baseUrl(), "", synctest::kKey)}});
        webtest::settledChecker();
        linkScreenResources();
        synctest::localExecute(kReferenceRows);
        synctest::localExecute("INSERT INTO iuser (code, descr, country, clubs) VALUES ('U1', 'Maria Kosta', 'GR', 'GOLD')");
        ns::Error error;
        // C7 exists on the server only and belongs to another device, PDA-Z9. Its club is GOLD,
        // the club of the user U1. The statement is asserted, since without this customer the test
        // would fail later in a way that is hard to read.
        ASSERT_TRUE(central->executeCentral(
            "INSERT INTO customer (code, fname, lname, mobile, mobile_dial_code, active, pda) VALUES "
            "('C7', 'Sofia', 'Ioannou', '6955555555', '30|GR', 1, 'PDA-Z9');"
            "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'C7', 1);",
            &error))
            << error.localizedDescription();
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    void TearDown() override {
        ui.tearDown();
        editorsRecords().clear();
        RecordSyncTest::TearDown();
    }

    // Held by the fixture, so the server keeps answering for the whole test and ends after
    // TearDown, when the screens are already gone.
    std::unique_ptr<devserver::DevServer> central;
    std::shared_ptr<EditorStandIn> editor = std::make_shared<EditorStandIn>();
    PickerScreens ui;
};

TEST_F(CustomerListPickerServerTest, AServerCustomerChosenOnYesIsDownloadedAndTaken) {
    // The starting point is checked first. If C7 were already on the device, finding it there at
    // the end would not show that it was downloaded.
    ASSERT_EQ(synctest::localScalar("SELECT count(*) FROM customer WHERE code = 'C7'"), 0);
    // Only the search is replaced in this picker. The completion of the chosen customer is the
    // picker's own, so the step after Yes goes through the web service.
    auto picker = ZOVViewController::newFromXib<SearchingPicker>();
    // The server's search row of the customer, as the search reads it (a server customer, not on the device).
    auto row = Customer::getReportCustomerFromJSONStatement({"1[:]C7", "2[:]Sofia", "3[:]Ioannou"});
    ASSERT_TRUE(row);
    // This row is answered for whatever number is typed. No device customers are set, so the list
    // has this one row and pickFirstRow is sure to take C7.
    picker->serverRows = {row};
    picker->setEditValueDelegate(editor);
    picker->setListDelegate(editor);
    auto document = newDocument();
    picker->loadWithModel(document);
    ui.showPushed(picker);
    ui.typeMobile("6955555555");
    ui.waitForChecks();
    auto list = ui.openExistingCustomers();
    ASSERT_TRUE(list);
    ui.pickFirstRow(*list);
    ui.answerAlert("Yes");
    ui.waitForTheIndicator();

    EXPECT_EQ(editor->customers(), std::vector<Value>{Value("C7")});
    EXPECT_EQ(synctest::localScalar("SELECT count(*) FROM customer WHERE code = 'C7' AND mobile = '6955555555'"), 1)
        << "the customer is on the device now";
    ASSERT_TRUE(picker->selectedCustomer());
    // The customer held by the picker is the completed one with its mobile, not the short row of
    // the search that was tapped in the list.
    EXPECT_EQ(picker->selectedCustomer()->mobile(), Value("6955555555"));
    EXPECT_EQ(ui.nav->topViewController(), ui.root);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
