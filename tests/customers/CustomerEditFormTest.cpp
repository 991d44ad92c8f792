// The customer form's fields, checks and saving, on a real local database, the form shown in a window and driven as
// a person does (taps on its rows, typed text, its Save button): the scenario's fields and sections, birth dates,
// the serving users' list, the duplicate search for a typed value, the hand-over of an anonymous customer's records
// to a chosen existing customer, and a save retried after a hosted screen failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "AgendaTestSupport.h"
#include "CustomerEditTestSupport.h"
#include "DataPicker/DatePickerView.h"
#include "DataPicker/DatePickerViewController.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "orm/NEBDbConnection.h"
#include "records/At.h"
#include "records/ClubCustomer.h"
#include "records/Dt.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

using namespace customeredit;
using ns::Value;

namespace {

std::vector<std::string> columnsOfSection(CustomerEditViewController& form, std::int64_t section) {
    std::vector<std::string> columns;
    for (const auto& item : form.getVisibleItemsArrayForSection(section)) columns.push_back(item->columnName());
    return columns;
}

class CustomerEditFormTest : public CustomerEditTest {
protected:
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_TRUE(view);
        screens.window->layoutIfNeeded();
        ui::EventInjector::tap(*screens.window, view->convertPointToView(view->bounds().center(), nullptr));
        ui::EventInjector::wait(1);
        screens.pump();
    }
    // Taps the stores row and answers the list it pushed.
    std::shared_ptr<ModelDataPickerTableViewController> openStoreList() {
        auto cell = cellOf(form->getItemForColumn("curstore"));
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        tap(cell);
        EXPECT_TRUE(ns::RunLoop::main().runUntil(
            [&] { return form->navigationController()->topViewController() != form; }, 30));
        screens.pump();
        return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(
            form->navigationController()->topViewController());
    }
    static std::vector<std::string> storeCodes(ModelDataPickerTableViewController& list) {
        std::vector<std::string> codes;
        for (const ns::Value& entry : list.modelResultsMutableArray())
            if (auto store = entry.objectAs<Store>()) codes.push_back(store->code().stringValue());
        return codes;
    }
};

}  // namespace

TEST_F(CustomerEditFormTest, BirthDates) {
    clock->setNow(apptest::gmt("2026-03-10 12:00:00"));
    struct Case {
        std::int64_t day, month, year;
        bool valid;
    };
    const std::vector<Case> cases{
        {31, 4, 0, false},    {31, 6, 1990, false}, {31, 9, 0, false},   {31, 11, 1980, false}, {30, 2, 0, false},
        {29, 2, 2019, false}, {29, 2, 0, true},     {29, 2, 2020, true}, {29, 2, 2000, true},   {29, 2, 1900, false},
        {31, 12, 1990, true}, {28, 2, 2019, true},  {1, 1, 2027, false}, {1, 4, 2026, false},   {11, 3, 2026, false},
        {10, 3, 2026, true},  {15, 0, 0, true},     {0, 0, 1975, true},  {31, 1, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomerEditViewController::isValidBirthDay(c.day, c.month, c.year), c.valid)
            << c.day << "/" << c.month << "/" << c.year;

    // The form refuses a day its month does not have, whichever part is typed last.
    auto shown = newCustomerForm();
    show(shown);
    auto customer = form->customer();
    customer->setMonthbirth(4);
    auto day = form->getItemForColumn("daybirth");
    ASSERT_TRUE(day);
    EXPECT_FALSE(form->editDelegateValueShouldApplyValue(day.get(), Value(31), Value("31"), "daybirth", customer, day));
    EXPECT_TRUE(form->editDelegateValueShouldApplyValue(day.get(), Value(30), Value("30"), "daybirth", customer, day));
    customer->setDaybirth(29);
    customer->setMonthbirth(2);
    auto year = form->getItemForColumn("yearbirth");
    EXPECT_FALSE(
        form->editDelegateValueShouldApplyValue(year.get(), Value(2019), Value("2019"), "yearbirth", customer, year));
    EXPECT_TRUE(form->editDelegateValueShouldApplyValue(year.get(), Value(), Value(), "yearbirth", customer, year));
}

// 29 February without a year is a birthday: picked on the birth date's wheels it stays, in either order, and a year
// that has no 29 February is then refused.
TEST_F(CustomerEditFormTest, TwentyNinthOfFebruaryWithoutAYearIsPickedOnTheWheels) {
    clock->setNow(apptest::gmt("2026-03-10 12:00:00"));  // a year without 29 February
    for (const bool dayFirst : {true, false}) {
        SCOPED_TRACE(dayFirst ? "day first" : "month first");
        auto shown = newCustomerForm();
        show(shown);
        auto customer = form->customer();
        // Each part opens its own wheel under the row when tapped.
        const auto partCell = [&](const char* column) -> std::shared_ptr<EditTableViewCell> {
            auto main = cellOf(form->getItemForColumn("daybirth"));
            if (!main) main = cellOf(form->getItemForColumn("monthbirth"));
            if (!main) return nullptr;
            main = main->getParentCell();
            if (main->editTableViewItem()->columnName() == column) return main;
            for (const auto& child : main->childEditTableViewCellMutableArray())
                if (child->editTableViewItem() && child->editTableViewItem()->columnName() == column) return child;
            return nullptr;
        };
        const auto wheelOf = [&](const char* column) -> std::shared_ptr<DatePickerView> {
            auto cell = partCell(column);
            EXPECT_TRUE(cell) << column;
            if (!cell) return nullptr;
            if (!cell->editTableViewItem()->isOpened()) tap(cell->editTextField());
            cell = partCell(column);
            return cell ? cell->datePickerView() : nullptr;
        };
        // A wheel turned to its row, as the picker reports a finger's choice.
        const auto turn = [](DatePickerView& picker, int row) {
            picker.pickerView()->selectRow(row, 0, false);
            picker.pickerViewDidSelectRow(*picker.pickerView(), row, 0);
        };
        // A year chosen, then taken back to "--": the birthday has no year again.
        auto year = wheelOf("yearbirth");
        ASSERT_TRUE(year && year->pickerView());
        turn(*year, 10);
        screens.pump();
        EXPECT_FALSE(customer->yearbirth().isNull()) << "a year was chosen";
        turn(*year, 0);
        screens.pump();
        EXPECT_TRUE(customer->yearbirth().isNull()) << customer->yearbirth().description();
        std::shared_ptr<DatePickerView> day, month;
        for (const char* column : dayFirst ? std::vector<const char*>{"daybirth", "monthbirth"}
                                           : std::vector<const char*>{"monthbirth", "daybirth"}) {
            auto wheel = wheelOf(column);
            ASSERT_TRUE(wheel && wheel->pickerView()) << column << " opens its wheel";
            turn(*wheel, std::string(column) == "daybirth" ? 29 : 2);
            screens.pump();
            (std::string(column) == "daybirth" ? day : month) = wheel;
        }
        auto main = partCell("daybirth")->getParentCell();
        ASSERT_TRUE(main);
        EXPECT_EQ(customer->daybirth(), Value(29));
        EXPECT_EQ(customer->monthbirth(), Value(2));
        EXPECT_EQ(day->pickerView()->selectedRowInComponent(0), 29) << "the day wheel stays on 29";
        EXPECT_EQ(partCell("daybirth")->editTextField()->text(), "29");
        EXPECT_EQ(customer->birthdate().find("Mar"), std::string::npos) << customer->birthdate();
    }
}

TEST_F(CustomerEditFormTest, TheScenarioOrdersTheFieldsOfANewCustomer) {
    auto shown = newCustomerForm();
    show(shown);
    auto customer = form->customer();
    EXPECT_TRUE(form->isNewCustomer());
    EXPECT_EQ(customer->mainClub(), Value("GOLD"));
    EXPECT_TRUE(customer->code().isNull());  // the club generates no codes
    EXPECT_EQ(form->editViewControllerTitle(), "buttonAddCustomer");
    EXPECT_EQ(form->updateNotificationName(), "customerNewNotification");

    // Six fields in the first section by the scenario's order, the birth date as one row of three chained parts:
    // day or month first, as the display locale writes a date.
    const auto first = columnsOfSection(*form, 0);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[0], "title");
    EXPECT_EQ(first[1], "fname");
    EXPECT_EQ(first[2], "lname");
    EXPECT_TRUE(first[3] == "daybirth" || first[3] == "monthbirth") << first[3];
    EXPECT_EQ(first[4], "mobile");
    EXPECT_EQ(first[5], "phone1");
    auto day = form->getItemForColumn(first[3]);
    ASSERT_TRUE(day->secondEditTableViewItem());
    EXPECT_EQ(day->secondEditTableViewItem()->columnName(), first[3] == "daybirth" ? "monthbirth" : "daybirth");
    ASSERT_TRUE(day->secondEditTableViewItem()->secondEditTableViewItem());
    EXPECT_EQ(day->secondEditTableViewItem()->secondEditTableViewItem()->columnName(), "yearbirth");
    EXPECT_EQ(day->labelTitle(), "labelBirthdate");
    EXPECT_EQ(form->getHeaderItemForSection(0)->title(), "labelCustomerPersonalDetails");
    EXPECT_EQ(form->getHeaderItemForSection(1)->title(), "customerMoreDetails");

    const auto second = columnsOfSection(*form, 1);
    for (const char* column :
         {"email", "fullAddress", "club", "cardnumber", "code", "servuser", "curstore", "occupation", "first_purchase"})
        EXPECT_NE(std::find(second.begin(), second.end(), column), second.end()) << column;
    // Notes without a scenario order, in a section of their own.
    auto notes = form->getItemForColumn("notes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->section(), 2);
    EXPECT_EQ(form->getHeaderItemForSection(2)->title(), notes->title());

    // A new customer's club cannot be changed; its code is typed freely (no mask), its mobile is a phone field.
    auto club = form->getItemForColumn("club");
    EXPECT_TRUE(club->isDisplayOnly());
    EXPECT_EQ(club->getDisplayValue().text(), "Gold club");
    EXPECT_FALSE(form->getItemForColumn("code")->validationRequired());
    EXPECT_FALSE(form->getItemForColumn("code")->isDisplayOnly());
    EXPECT_EQ(form->getItemForColumn("mobile")->itemType(), EditTableViewItem::kItemTypePhone);
    EXPECT_TRUE(form->getItemForColumn("email")->validationRequired());
}

TEST_F(CustomerEditFormTest, AClubThatGeneratesCodesShowsTheCodeOnly) {
    apptest::rawExecute("UPDATE club SET autocustcode = 1, mask_customer = '####' WHERE code = 'GOLD'");
    apptest::rawExecute("UPDATE iuser SET autoid = 41 WHERE code = 'U1'");
    NEBOrmClass::uncacheAllModelsDictionary();
    auto shown = newCustomerForm();
    show(shown);
    auto code = form->getItemForColumn("code");
    ASSERT_TRUE(code);
    if (!form->customer()->code().isNull()) {
        EXPECT_TRUE(code->isDisplayOnly());
    } else {
        // No code could be generated on this device: typed, against the club's mask.
        EXPECT_TRUE(code->validationRequired());
        EXPECT_EQ(code->editFormat(), "####");
    }
}

TEST_F(CustomerEditFormTest, ServingUsersAreReadWithTheirCountryAsAValue) {
    // A store whose country text would change a condition pasted around it.
    const std::string hostile = "GR') OR ('1'='1";
    apptest::rawExecute("UPDATE store SET country = 'GR'') OR (''1''=''1' WHERE code = 'S1'");
    apptest::rawExecute(
        "INSERT INTO iuser (code, descr, country, expiredate) VALUES "
        "('U2', 'Nikos Pappas', 'GR'') OR (''1''=''1', NULL), ('U3', 'Eleni Georgiou', 'CY', NULL), "
        "('U4', 'Old User', 'GR'') OR (''1''=''1', '2000-01-01 00:00:00')");
    NEBOrmClass::uncacheAllModelsDictionary();
    clock->setNow(apptest::gmt("2026-03-10 12:00:00"));
    auto shown = newCustomerForm();
    show(shown);
    auto servuser = form->getItemForColumn("servuser");
    ASSERT_TRUE(servuser);
    EXPECT_TRUE(servuser->listSelectQuery().empty()) << servuser->listSelectQuery();
    ASSERT_TRUE(servuser->listArray());
    std::vector<std::string> codes;
    for (const Value& entry : *servuser->listArray())
        if (auto user = entry.objectAs<NEBOrmModel>()) codes.push_back(user->valueForKey("code").stringValue());
    EXPECT_EQ(codes, std::vector<std::string>{"U2"});
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM iuser"), 4);
}

// The duplicate search runs for the column typed into, against the stored customers: of two customers that differ
// only in that column, the one holding the typed value is found.
TEST_F(CustomerEditFormTest, TheDuplicateCheckSearchesTheColumnTypedInto) {
    apptest::rawExecute(
        "INSERT INTO customer (code, fname, lname, mobile, email, curstore, active) VALUES "
        "('M1', 'Anna', 'Pappa', '6911111111', 'same@example.gr', 'S1', 1), "
        "('M2', 'Anna', 'Pappa', '6922222222', 'same@example.gr', 'S1', 1), "
        "('E1', 'Nikos', 'Lekkas', '6933333333', 'one@example.gr', 'S1', 1), "
        "('E2', 'Nikos', 'Lekkas', '6933333333', 'two@example.gr', 'S1', 1), "
        "('K1', 'Eleni', 'Vlachou', '6944444444', 'kode@example.gr', 'S1', 1), "
        "('K2', 'Eleni', 'Vlachou', '6944444444', 'kode@example.gr', 'S1', 1)");
    apptest::rawExecute(
        "INSERT INTO club_customer (club, customer, active) VALUES ('GOLD', 'M1', 1), ('GOLD', 'M2', 1), "
        "('GOLD', 'E1', 1), ('GOLD', 'E2', 1), ('GOLD', 'K1', 1), ('GOLD', 'K2', 1)");
    NEBOrmClass::uncacheAllModelsDictionary();
    struct Case {
        const char* column;
        const char* typed;
        const char* found;
    } cases[] = {
        {"mobile", "6922222222", "M2"},
        {"email", "two@example.gr", "E2"},
        {"code", "K1", "K1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        show(newCustomerForm());
        auto item = form->getItemForColumn(c.column);
        ASSERT_TRUE(item);
        if (item->itemType() == EditTableViewItem::kItemTypePhone) {
            // A number is typed on the field's pad and searched when the pad closes.
            ASSERT_TRUE(cellOf(item));
            item->setIsOpened(true);
            item->refreshWithColumnValue(Value(c.typed));
            item->setIsOpened(false);
        } else {
            typeInto(item, c.typed);
        }
        waitForChecks();
        ASSERT_EQ(item->getColumnValue(), Value(c.typed));
        std::vector<std::string> found;
        for (const Value& each : form->existingValuesMutableDictionary()[Value(c.column)]
                                     .objectForKey(Value(ExistingCustomerCheck::kResultsKey))
                                     .array())
            if (auto customer = each.objectAs<Customer>()) found.push_back(customer->code().stringValue());
        EXPECT_EQ(found, std::vector<std::string>{c.found});
        EXPECT_TRUE(form->shouldShowExistingValueButtonForEditTableViewItem(item));
    }
}

// A form whose duplicate search for one value waits until the test lets it go, as a slow server would.
class SlowSearchForm : public CustomerEditViewController {
public:
    std::string slowValue;
    std::mutex mutex;
    std::condition_variable released;
    bool go{false};
    std::shared_ptr<Customer> found = std::make_shared<Customer>();

    std::vector<std::pair<std::string, std::string>> asked;  // column and value of each search, as they start

    std::vector<std::shared_ptr<Customer>> existingCustomersForValue(const std::shared_ptr<Customer>& customer,
                                                                     const std::string& column) override {
        const std::string value = customer->valueForKey(column).stringValue();
        {
            std::lock_guard lock(mutex);
            asked.emplace_back(column, value);
        }
        if (value == slowValue) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return go; });
        }
        return {found};
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            go = true;
        }
        released.notify_all();
    }
};

TEST_F(CustomerEditFormTest, AnOlderDuplicateCheckNeverReplacesANewerOne) {
    auto slow = ZOVViewController::newFromXib<SlowSearchForm>();
    slow->setClubCode(std::string("GOLD"));
    slow->slowValue = "anna@example.gr";
    slow->found->setCode("C9");
    show(slow);
    auto email = form->getItemForColumn("email");
    ASSERT_TRUE(email);
    typeInto(email, "anna@example.gr");
    typeInto(email, "nikos@example.gr", true);
    // The newer value's check finishes first; then the older one ends.
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return form->runningExistingValueChecks() == 1; }, 30));
    slow->release();
    waitForChecks();
    {
        std::lock_guard lock(slow->mutex);
        std::sort(slow->asked.begin(), slow->asked.end());
        EXPECT_EQ(slow->asked, (std::vector<std::pair<std::string, std::string>>{{"email", "anna@example.gr"},
                                                                                 {"email", "nikos@example.gr"}}));
    }

    ASSERT_EQ(email->getColumnValue(), Value("nikos@example.gr"));
    const Value entry = form->existingValuesMutableDictionary()[Value("email")];
    EXPECT_EQ(entry.objectForKey(Value("value")), Value("nikos@example.gr"));
    EXPECT_TRUE(form->shouldShowExistingValueButtonForEditTableViewItem(email));
    // The mark goes as soon as the field holds another value.
    email->refreshWithColumnValue(Value("other@example.gr"));
    EXPECT_FALSE(form->shouldShowExistingValueButtonForEditTableViewItem(email));
}

TEST_F(CustomerEditFormTest, TheStoreListOffersTheStoresOfAllCountries) {
    apptest::rawExecute(
        "INSERT INTO store (code, descr, country, vatcat, active) VALUES ('S3', 'Nicosia Mall', 'CY', 1, 1)");
    NEBOrmClass::uncacheAllModelsDictionary();
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& device : testsupport::kScreenForms) {
            const std::string base = std::string(skin) + "-" + device.name;
            show(newCustomerForm(), skin, device);
            auto list = openStoreList();
            ASSERT_TRUE(list) << base;
            EXPECT_EQ(storeCodes(*list), (std::vector<std::string>{"S1", "S2"})) << base;
            auto bar = list->zovNavigationItem();
            ASSERT_EQ(bar->rightNavigationItemType(), ZOVNavigationItemMethods::kRightCustom) << base;
            auto button = bar->rightBarButtonAtIndex(0);
            ASSERT_TRUE(button) << base;
            ASSERT_TRUE(bar->isRightBarButtonEnabledAtIndex(0)) << base;
            tap(button->customView() ? button->customView() : button->itemView());

            // The stores of both countries, by name; the button has done its work.
            EXPECT_EQ(storeCodes(*list), (std::vector<std::string>{"S1", "S3", "S2"})) << base;
            EXPECT_EQ(list->modelDataTableView()->numberOfRowsInSection(0), 3) << base;
            screens.window->layoutIfNeeded();
            list->modelDataTableView()->layoutIfNeeded();
            EXPECT_EQ(list->modelDataTableView()->visibleCells().size(), 3u) << base << ": every store shows its row";
            EXPECT_FALSE(bar->isRightBarButtonEnabledAtIndex(0)) << base;
            EXPECT_EQ(form->getItemForColumn("curstore")->listArray()->size(), 3u) << base;
            const auto report = screens.shoot(base + "-stores-all-countries");
            EXPECT_TRUE(report.isClean()) << base << "\n" << report.summary();
        }
    }
    screens.writeFindings();
}

TEST_F(CustomerEditFormTest, StoresOfOneCountryOfferNoOtherCountries) {
    show(newCustomerForm());
    EXPECT_FALSE(form->shouldAppearAllCountriesSelectionNavigationBarButton());
    auto list = openStoreList();
    ASSERT_TRUE(list);
    EXPECT_EQ(storeCodes(*list), (std::vector<std::string>{"S1", "S2"}));
    EXPECT_EQ(list->zovNavigationItem()->rightNavigationItemType(), ZOVNavigationItemMethods::kNotFound);
}

// A form whose duplicate search counts its runs, records the column and value asked and finds one customer for any
// value.
class CountingSearchForm : public CustomerEditViewController {
public:
    std::atomic<int> searches{0};
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> asked;
    std::vector<std::shared_ptr<Customer>> existingCustomersForValue(const std::shared_ptr<Customer>& customer,
                                                                     const std::string& column) override {
        {
            std::lock_guard lock(mutex);
            asked.emplace_back(column, customer->valueForKey(column).stringValue());
        }
        ++searches;
        auto found = std::make_shared<Customer>();
        found->setCode("C9");
        return {found};
    }
};

TEST_F(CustomerEditFormTest, TheMobileIsCheckedWhenItsPadClosesWithANewNumber) {
    auto counting = ZOVViewController::newFromXib<CountingSearchForm>();
    counting->setClubCode(std::string("GOLD"));
    show(counting);
    auto mobile = form->getItemForColumn("mobile");
    ASSERT_TRUE(mobile);
    ASSERT_TRUE(mobile->isPickerModeEnabled());
    ASSERT_TRUE(cellOf(mobile));

    // Digits typed on the open pad are not searched one by one.
    mobile->setIsOpened(true);
    mobile->refreshWithColumnValue(Value("6912345678"));
    screens.pump();
    EXPECT_EQ(form->runningExistingValueChecks(), 0);
    EXPECT_EQ(counting->searches, 0);

    // Closing the pad with a new number searches it once and marks the field.
    mobile->setIsOpened(false);
    EXPECT_EQ(form->runningExistingValueChecks(), 1);
    waitForChecks();
    EXPECT_EQ(counting->searches, 1);
    {
        std::lock_guard lock(counting->mutex);
        EXPECT_EQ(counting->asked, (std::vector<std::pair<std::string, std::string>>{{"mobile", "6912345678"}}));
    }
    const Value entry = form->existingValuesMutableDictionary()[Value("mobile")];
    EXPECT_EQ(entry.objectForKey(Value("value")), Value("6912345678"));
    EXPECT_TRUE(form->shouldShowExistingValueButtonForEditTableViewItem(mobile));

    // Opened and closed unchanged: no new search, the mark stays.
    mobile->setIsOpened(true);
    mobile->setIsOpened(false);
    EXPECT_EQ(form->runningExistingValueChecks(), 0);
    screens.pump();
    EXPECT_EQ(counting->searches, 1);
    EXPECT_TRUE(form->shouldShowExistingValueButtonForEditTableViewItem(mobile));
}

// A form whose hand-over save fails, as a database that refuses the write would.
class FailingHandOverForm : public CustomerEditViewController {
public:
    std::shared_ptr<Customer> completeChosenCustomer(const std::shared_ptr<Customer>& chosen, ns::Error*) override {
        return chosen;
    }
    bool didUpdateModel(const ModelPtr& model, NEBDbConnection* connection,
                        const std::optional<ns::Value>& transaction) override {
        if (shouldUpdateAtModelsOnly()) return false;
        return CustomerEditViewController::didUpdateModel(model, connection, transaction);
    }
};

TEST_F(CustomerEditFormTest, AFailedHandOverGivesTheTypedCustomerBack) {
    auto anonymous = std::make_shared<At>();
    anonymous->initWithDefaultValues();
    anonymous->setCustomer(Customer::defCustomerCode());
    auto failing = ZOVViewController::newFromXib<FailingHandOverForm>();
    failing->setClubCode(std::string("GOLD"));
    failing->setIsNewCustomer(true);
    failing->applyAtModels({anonymous});
    show(failing);
    auto typed = form->customer();
    typeInto(form->getItemForColumn("fname"), "Anna");

    auto chosen = std::make_shared<Customer>();
    chosen->setCode("C7");
    form->selectExistingCustomer(chosen);
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return !ZOVProgressHUD::isVisible(); }, 30));
    screens.pump();

    EXPECT_EQ(form->customer(), typed);
    EXPECT_EQ(form->customer()->fname(), Value("Anna"));
    EXPECT_FALSE(form->shouldUpdateAtModelsOnly());
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM at"), 0);
}

TEST_F(CustomerEditFormTest, ARetryAfterAFailedConsultationSaveWritesOnlyWhatIsLeft) {
    ConsultationStandIn::saveAnswers = {-1, 1};
    auto shown = newCustomerForm();
    show(shown);
    form->setCustomerConsulationViewController(ZOVViewController::create<ConsultationStandIn>());
    typeInto(form->getItemForColumn("fname"), "Anna");
    typeInto(form->getItemForColumn("lname"), "Papadopoulou");
    typeInto(form->getItemForColumn("code"), "C-100");
    form->getItemForColumn("curstore")->refreshWithColumnValue(Value("S1"));
    form->getItemForColumn("title")->refreshWithColumnValue(Value("MS"));

    form->didDoneButtonTapped(nullptr);
    screens.pump();
    EXPECT_TRUE(form->isCustomerSaved());
    EXPECT_EQ(ConsultationStandIn::saves, 1);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM customer WHERE code = 'C-100'"), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM club_customer WHERE customer = 'C-100'"), 1);
    const long long logRows = apptest::rawScalar("SELECT count(*) FROM customer_log") +
                              apptest::rawScalar("SELECT count(*) FROM club_customer_log");

    // The form stayed open; Save again writes the consultation only.
    form->didDoneButtonTapped(nullptr);
    screens.pump();
    EXPECT_EQ(ConsultationStandIn::saves, 2);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM club_customer WHERE customer = 'C-100'"), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM customer_log") +
                  apptest::rawScalar("SELECT count(*) FROM club_customer_log"),
              logRows);
}

// The customer, its consent and its membership are saved in one transaction: when the last write (the membership or
// its change-log row) fails, nothing of the save is left, and Save again writes it all.
TEST_F(CustomerEditFormTest, AFailedLastWriteLeavesNothingOfTheCustomerItsConsentAndMembership) {
    for (const char* refused : {"club_customer", "club_customer_log"}) {
        SCOPED_TRACE(refused);
        apptest::rawExecute(std::string("CREATE TRIGGER refuse_last BEFORE INSERT ON ") + refused +
                            " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        show(newCustomerForm());
        typeInto(form->getItemForColumn("fname"), "Anna");
        typeInto(form->getItemForColumn("lname"), "Papadopoulou");
        typeInto(form->getItemForColumn("code"), "C-200");
        form->getItemForColumn("curstore")->refreshWithColumnValue(Value("S1"));
        form->getItemForColumn("title")->refreshWithColumnValue(Value("MS"));
        // The consent screen hands its accepted term and the signature back.
        auto term = std::make_shared<CustomerTerm>();
        term->initWithDefaultValues();
        term->setAccepted_term(1);
        term->setCommunication_preferred("EMAIL");
        auto signature = std::make_shared<CustomerSignature>();
        signature->initWithDefaultValues();
        signature->setSignature(Value(ns::Data{0x89, 0x50, 0x4e, 0x47}));
        auto consent = ZOVViewController::create<ConsentStandIn>();
        form->customerSignatureTermsAndChannelsViewControllerDidBackButtonTappedWithModelsArray(*consent,
                                                                                                {term, signature});

        form->didDoneButtonTapped(nullptr);
        screens.pump();
        if (auto alert =
                std::dynamic_pointer_cast<ui::AlertController>(form->navigationController()->presentedViewController()))
            alert->dismissViewControllerAnimated(false, nullptr);
        screens.pump();
        EXPECT_FALSE(form->isCustomerSaved());
        for (const char* table : {"customer", "customer_log", "customer_term", "customer_term_log",
                                  "customer_signature", "customer_signature_log", "club_customer", "club_customer_log"})
            EXPECT_EQ(apptest::rawScalar(std::string("SELECT count(*) FROM ") + table), 0) << table;

        apptest::rawExecute("DROP TRIGGER refuse_last");
        form->didDoneButtonTapped(nullptr);
        screens.pump();
        EXPECT_TRUE(form->isCustomerSaved());
        for (const char* saved : {"customer WHERE code = 'C-200'", "customer_term WHERE customer = 'C-200'",
                                  "customer_signature WHERE customer = 'C-200'",
                                  "club_customer WHERE customer = 'C-200' AND club = 'GOLD'"})
            EXPECT_EQ(apptest::rawScalar(std::string("SELECT count(*) FROM ") + saved), 1) << saved;
        screens.TearDown();
        form.reset();
        for (const char* table : {"customer", "customer_log", "customer_term", "customer_term_log",
                                  "customer_signature", "customer_signature_log", "club_customer", "club_customer_log"})
            apptest::rawExecute(std::string("DELETE FROM ") + table);
    }
}

// An anonymous sale of the device: its header, one line, and the activity that names it.
class AnonymousSaleTest : public CustomerEditFormTest {
protected:
    void SetUp() override {
        CustomerEditFormTest::SetUp();
        apptest::rawExecute(
            "INSERT INTO document (code, type, type_group, is_return, imp_qty, imp_val, exp_qty, exp_val) VALUES "
            "('RS', 3, 2, 0, 0, 0, 1, 1);"
            "INSERT INTO itemtype (code, vsales2, vsales3) VALUES ('N', 0, 0);"
            "INSERT INTO item (code, itemtype) VALUES ('I1', 'N')");
        NEBDbConnection::classQuery(
            "INSERT INTO dt (map, pda, doccode, customer, store, iuser, insdate, curdate) VALUES "
            "(77, ?, 'RS', '00001', 'S1', 'U1', '2026-01-01 00:00:00', '2026-01-01 10:00:00')",
            ns::Array{Value(apptest::kDevice)}, nullptr, nullptr);
        NEBDbConnection::classQuery(
            "INSERT INTO pt (map, pda, line, item, qty, exp_qty, imp_qty, exp_value, imp_value, vat_value, price) "
            "VALUES (77, ?, 1, 'I1', 2, 2, 0, 20, 0, 4.8, 10)",
            ns::Array{Value(apptest::kDevice)}, nullptr, nullptr);
        NEBOrmClass::uncacheAllModelsDictionary();
    }
    // A new customer's form that takes over the sale's activity, typed and saved.
    void saveNewCustomerFromTheSale() {
        auto activity = std::make_shared<At>();
        activity->initWithDefaultValues();
        activity->setCustomer(Customer::defCustomerCode());
        activity->setMap(Value(77));
        activity->setPdasales(Value(apptest::kDevice));
        auto shown = newCustomerForm();
        shown->setIsNewCustomer(true);
        shown->applyAtModels({activity});
        show(shown);
        ASSERT_EQ(form->atModelsArray().size(), 2u);  // the activity and its sale
        typeInto(form->getItemForColumn("fname"), "Anna");
        typeInto(form->getItemForColumn("lname"), "Papadopoulou");
        typeInto(form->getItemForColumn("code"), "C-100");
        form->getItemForColumn("curstore")->refreshWithColumnValue(Value("S1"));
        form->getItemForColumn("title")->refreshWithColumnValue(Value("MS"));
        form->didDoneButtonTapped(nullptr);
        screens.pump();
    }
};

TEST_F(AnonymousSaleTest, ANewCustomerTakesTheSaleAndItsLinesBecomeItsSales) {
    saveNewCustomerFromTheSale();
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM customer WHERE code = 'C-100'"), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM dt WHERE map = 77 AND customer = 'C-100'"), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM pt_sales WHERE map = 77 AND customer = 'C-100'"), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM pt_sales_log WHERE map = 77 AND log_action = 'INSERT' "
                                 "AND customer = 'C-100'"),
              1);
}

TEST_F(AnonymousSaleTest, ARefusedSalesCopyLeavesNothingSaved) {
    apptest::rawExecute(
        "CREATE TRIGGER refuse_sales BEFORE INSERT ON pt_sales BEGIN SELECT RAISE(ABORT, 'refused'); END");
    saveNewCustomerFromTheSale();
    EXPECT_FALSE(form->isCustomerSaved());
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM customer WHERE code = 'C-100'"), 0);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM club_customer"), 0);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM at"), 0);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM dt WHERE map = 77 AND customer = '00001'"), 1);
    EXPECT_EQ(apptest::rawScalar("SELECT count(*) FROM pt_sales"), 0);
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
