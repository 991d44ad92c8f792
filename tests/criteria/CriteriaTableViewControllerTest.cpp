// The criteria list screen and its rows, driven by taps and typing as a store employee would: the inline date row
// that opens and closes, each kind of value (text, number, phone digits, date, period, list, switch), mandatory
// criteria flagged and scrolled to, dependent criteria reset when the one they depend on changes, fixed criteria, and
// a reused row that edits the criterion it now shows.
#include <gtest/gtest.h>

#include <functional>

#include "CriteriaListTestSupport.h"
#include "Filter/FilterTableViewCell.h"
#include "Filter/FilterViewController.h"
#include "Filter/SelectPeriodObject.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Calendar.h"
#include "ns/NotificationCenter.h"
#include "ui/Keyboard.h"
#include "ui/LayoutConstraint.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using criteriatest::CriteriaArray;
using criteriatest::criterion;
using testsupport::kScreenForms;

// Forms are picked by position, so these two helpers rely on kScreenForms keeping the phone at
// index 0 and the tablet at index 1.
const testsupport::ScreenForm& phone() { return kScreenForms[0]; }
const testsupport::ScreenForm& tablet() { return kScreenForms[1]; }

// One kind of value: the criterion, what the person does in the list of that one row, and the criterion afterwards.
struct ValueCase {
    // Goes into the scoped trace together with the form's name, so a failure tells which kind of
    // value on which device broke.
    const char* name;
    // A factory rather than a ready criterion: the cases run once per form, and a value left from
    // the previous run would spoil the next one.
    std::function<Criterio::Ptr()> make;
    // Runs once the list is open with the made criterion as its single row, which is why the
    // actions address row 0.
    std::function<void()> act;
    // Receives the same object the screen has edited, so it reads the outcome from the model and
    // not from the row's views.
    std::function<void(const Criterio&)> check;
};

// Adds to the shared fixture the lookups these tests repeat, and the table of value cases that one
// test walks through for each screen form.
class CriteriaTableViewControllerTest : public criteriatest::CriteriaListTest {
protected:
    std::shared_ptr<ui::ViewController> top() const { return navigation->topViewController(); }
    // Looks for the column name as a key. Being selected is therefore separate from holding a
    // value object: a switch turned off has a value object and is not selected.
    bool selected(const std::string& column) const {
        return screen->selectedCriteriaMutableDictionary().count(column) > 0;
    }
    // The owner empties the screen and loads other criteria into it, as after a change of user.
    void reloadWith(const CriteriaArray& list) {
        // The selection is emptied first, since it is keyed by column name and would otherwise
        // keep entries of the former criteria. The shared array is then refilled in place and
        // handed over again before the table reloads, so the new rows are built from the new list.
        screen->selectedCriteriaMutableDictionary().clear();
        criteria->clear();
        criteria->insert(criteria->end(), list.begin(), list.end());
        screen->setCriteriaMutableArray(criteria);
        table()->reloadData();
        settle();
    }
    // A day picked in the date row is compared with midnight of the current day, not with the
    // moment of the tap.
    ns::Date startOfToday() const { return ns::Calendar::current().startOfDay(ns::Clock::current().now()); }
    // Several actions and checks capture the fixture's this pointer, so the returned cases may be
    // used only while the test object lives.
    std::vector<ValueCase> valueCases() {
        return {
            {"text", [] { return criterion("fname", "labelCode"); },
             [this] {
                 tapRow(0);
                 ui::EventInjector::typeText("Anna");
                 // Typed text reaches the criterion when the edit ends, so the field gives up
                 // focus before the check reads the value.
                 cell(0)->criterioTextView()->resignFirstResponder();
                 settle();
             },
             [](const Criterio& c) {
                 EXPECT_EQ(c.valueObject().stringValue(), "Anna");
                 EXPECT_EQ(c.displayValue(), "Anna");
             }},
            {"number", [] { return criterion("amount", "labelSum", "Number"); },
             [this] {
                 tapRow(0);
                 // Keypad presses need no closing step: the row is still open when the check runs,
                 // and "1" then "2" must already read "12".
                 tapKey(cell(0), "1");
                 tapKey(cell(0), "2");
             },
             [](const Criterio& c) {
                 EXPECT_EQ(c.value(), "12");
                 EXPECT_EQ(c.displayValue(), "12");
             }},
            {"phone digits", [] { return criterion("phone", "labelPhone", "NUMPAD"); },
             [this] {
                 tapRow(0);
                 // Digits are kept in the order pressed, so the three keys give the string "690",
                 // final zero included.
                 for (const char* key : {"6", "9", "0"}) tapKey(cell(0), key);
             },
             [](const Criterio& c) { EXPECT_EQ(c.value(), "690"); }},
            {"date", [] { return criterion("fdate", "timeFrom", "Date"); },
             [this] {
                 tapRow(0);
                 auto picker = cell(0)->existingDatePickerView();
                 // A failed ASSERT inside a lambda leaves just that lambda. The test body would go
                 // on to its own checks, but the null picker is not touched.
                 ASSERT_NE(picker, nullptr);
                 // A tap on the date shown (today, as nothing is chosen yet) chooses it.
                 tap(picker->datePickerControl());
             },
             [this](const Criterio& c) {
                 // The type is asserted before dateValue is read, so a value of another kind is
                 // reported as such and not as a wrong date.
                 ASSERT_TRUE(c.valueObject().isDate());
                 EXPECT_EQ(c.valueObject().dateValue(), startOfToday());
                 EXPECT_FALSE(c.displayValue().empty());
             }},
            {"period", [] { return criterion("period", "labelSelectedPeriod", "DatePeriod"); },
             [this] {
                 tapRow(0);
                 auto filter = std::dynamic_pointer_cast<FilterViewController>(top());
                 ASSERT_NE(filter, nullptr) << "the period list is pushed";
                 // Lays out the freshly pushed table so that its rows exist by the time one is
                 // looked up and tapped.
                 filter->filterTableView()->layoutIfNeeded();
                 // The second period of the list: yesterday.
                 tap(filter->filterTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(1, 0)));
             },
             [this](const Criterio& c) {
                 auto period = c.valueObject().objectAs<SelectPeriodObject>();
                 ASSERT_NE(period, nullptr);
                 // The period is identified by its code, which differs from its position: the tap
                 // went to row 1, and the code expected is 10.
                 EXPECT_EQ(period->codeid(), std::optional<std::int64_t>(10));
                 EXPECT_EQ(top(), screen) << "the period list goes back";
             }},
            {"list",
             [] {
                 auto made = criterion("store", "labelStore", "Store");
                 ns::Array entries;
                 // Rows of a custom list: dictionaries with a code and a description.
                 for (const char* code : {"S1", "S2"})
                     entries.emplace_back(ns::Value{{"code", code}, {"descr", std::string("Store ") + code}});
                 auto picker = ModelDataPicker::create();
                 picker->setResultsArray(entries);
                 // The picker arrives with its entries already set, so row 1 is known to be S2 and
                 // the result can be checked exactly.
                 made->setModelDataPicker(picker);
                 return made;
             },
             [this] {
                 tapRow(0);
                 auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(top());
                 ASSERT_NE(list, nullptr) << "the selection list is pushed";
                 list->modelDataTableView()->layoutIfNeeded();
                 tap(list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(1, 0)));
                 // The done button is pressed only if the list is still on top after the tap, so
                 // the case works whether or not picking an entry closes the list by itself.
                 if (top() == list) {
                     list->didDoneButtonTapped(nullptr);
                     settle();
                 }
             },
             [](const Criterio& c) {
                 EXPECT_EQ(c.value(), "S2") << "one picked entry is stored as itself";
                 EXPECT_EQ(c.displayValue(), "Store S2");
             }},
            {"switch",
             [] {
                 auto made = criterion("tourist", "labelIsTourist");
                 made->setIsSwitch(true);
                 return made;
             },
             [this] { tap(cell(0)->criterioSwitch()); },
             [](const Criterio& c) {
                 // Value and text are checked apart: the switch holds true while its display text
                 // stays empty, so the text cannot be used to tell whether it is set.
                 EXPECT_TRUE(c.valueObject().boolValue());
                 EXPECT_EQ(c.displayValue(), "") << "a switch shows no text";
             }},
        };
    }
};

// ---- The open row ----

TEST_F(CriteriaTableViewControllerTest, ADateRowOpensOnATapAndClosesOnTheNextAndAKeypadRowTakesItsPlace) {
    // The three criteria are edited in three ways, by inline date picker, inline keypad and free
    // typing, and the row numbers 0, 1 and 2 below follow this order.
    open(tablet(), {criterion("fdate", "timeFrom", "Date"), criterion("amount", "labelSum", "Number"),
                    criterion("fname", "labelCode")});
    auto dateRow = cell(0);
    ASSERT_NE(dateRow, nullptr);
    EXPECT_FALSE(dateRow->actionButton()->isHidden()) << "a date criterion without a value shows its arrow";

    tapRow(0);
    // The open row is kept as "section/row", and an empty string means that no row is open.
    EXPECT_EQ(screen->selectedIndexPathString(), "0/0");
    EXPECT_TRUE(dateRow->isMoreInfoButtonSelected());
    // The area opens through its height constraint: the constant goes to kOpenAreaHeight on
    // opening and back to 0 on closing.
    EXPECT_EQ(dateRow->criteriaContainerViewHeightConstraint()->constant(), CriteriaTableViewCell::kOpenAreaHeight);
    ASSERT_NE(dateRow->existingDatePickerView(), nullptr);
    EXPECT_TRUE(
        dateRow->existingDatePickerView()->getDisplayView()->isDescendantOfView(dateRow->containerView().get()));
    // At least, not exactly, the area's height, because the row also has its caption and value to
    // show.
    EXPECT_GE(table()->rectForRowAtIndexPath(ns::IndexPath::forRow(0, 0)).height(),
              CriteriaTableViewCell::kOpenAreaHeight)
        << "the row grows with its area";
    EXPECT_TRUE(dateRow->criterioTextView()->isUserInteractionEnabled() == false) << "no typing in a date row";

    // A second tap on the same row toggles it shut, and the string, the button state and the
    // height must all go back together.
    tapRow(0);
    EXPECT_EQ(screen->selectedIndexPathString(), "");
    EXPECT_FALSE(dateRow->isMoreInfoButtonSelected());
    EXPECT_EQ(dateRow->criteriaContainerViewHeightConstraint()->constant(), 0);

    // Opening the date row and then the keypad row closes the date row.
    tapRow(0);
    tapRow(1);
    EXPECT_EQ(screen->selectedIndexPathString(), "0/1");
    // Rows are looked up again from here on, so the checks apply to the cells the table shows now
    // and not to a pointer taken earlier.
    EXPECT_FALSE(cell(0)->isMoreInfoButtonSelected());
    EXPECT_TRUE(cell(1)->isMoreInfoButtonSelected());
    ASSERT_NE(cell(1)->existingNumPadViewController(), nullptr);

    // Typing in a free-text row closes the open row.
    tapRow(2);
    // A free-text row takes the focus without becoming the open row, so the string goes empty
    // instead of turning into "0/2".
    EXPECT_EQ(screen->selectedIndexPathString(), "");
    EXPECT_FALSE(cell(1)->isMoreInfoButtonSelected());
    EXPECT_TRUE(cell(2)->criterioTextView()->isFirstResponder());
}

// ---- Each kind of value ----

TEST_F(CriteriaTableViewControllerTest, EachKindOfValueIsChosenInItsRowAndSelectsTheCriterion) {
    for (const auto& form : kScreenForms) {
        for (const ValueCase& value : valueCases()) {
            SCOPED_TRACE(std::string(form.name) + " " + value.name);
            auto made = value.make();
            open(form, {made});
            // Zeroed after opening, so that changes reported while the list loads cannot satisfy
            // the check below; only what the action causes is counted.
            owner->changes = 0;
            value.act();
            value.check(*made);
            EXPECT_TRUE(selected(made->columnName()));
            EXPECT_GT(owner->changes, 0) << "the owner hears of the change";
            // A value (other than a switch's) shows the clear button and hides the arrow.
            auto row = cell(0);
            ASSERT_NE(row, nullptr);
            if (!made->isSwitch()) {
                EXPECT_EQ(row->clearCriterioButton()->alpha(), 1);
                // The arrow may be out of sight in two ways, hidden or with alpha 0, and either is
                // accepted. It fails only when the arrow is not hidden and its alpha is above 0.
                EXPECT_FALSE(!row->actionButton()->isHidden() && row->actionButton()->alpha() > 0);
            }
            EXPECT_TRUE(screen->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0)) << "clearing is offered";
            // Clearing is run for each kind of value, since they store different things: strings,
            // a date, a period object and a boolean must all end as null.
            screen->resetAllSelectedCriteria();
            settle();
            EXPECT_TRUE(made->valueObject().isNull());
            EXPECT_FALSE(selected(made->columnName())) << "clearing all leaves nothing selected";
            EXPECT_FALSE(screen->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0));
        }
    }
}

// Starts from a value set before the screen opens, so it covers the clear button without depending
// on the date picker. The variable is called store, but the criterion is a date.
TEST_F(CriteriaTableViewControllerTest, TheClearButtonOfARowClearsItAndBringsTheArrowBack) {
    auto store = criterion("fdate", "timeFrom", "Date");
    store->setValueObject(ns::Value(startOfToday()));
    open(phone(), {store});
    EXPECT_TRUE(selected("fdate")) << "a criterion given with a value starts selected";
    auto row = cell(0);
    EXPECT_EQ(row->clearCriterioButton()->alpha(), 1);
    EXPECT_TRUE(row->actionButton()->isHidden());

    tap(row->clearCriterioButton());
    EXPECT_TRUE(store->valueObject().isNull());
    EXPECT_FALSE(selected("fdate"));
    // The two buttons swap places: the clear button fades by alpha, while the arrow has to be both
    // unhidden and at alpha 1.
    EXPECT_EQ(row->clearCriterioButton()->alpha(), 0);
    EXPECT_FALSE(row->actionButton()->isHidden());
    EXPECT_EQ(row->actionButton()->alpha(), 1);
}

TEST_F(CriteriaTableViewControllerTest, ASwitchLeavesTheSelectionWhenSwitchedOff) {
    auto tourist = criterion("tourist", "labelIsTourist");
    tourist->setIsSwitch(true);
    open(phone(), {tourist});
    tap(cell(0)->criterioSwitch());
    EXPECT_TRUE(selected("tourist")) << "on counts as a value although its text is empty";
    tap(cell(0)->criterioSwitch());
    EXPECT_FALSE(selected("tourist"));
    // A null check alone cannot tell whether a switch counts: after two taps the object is still
    // there, holding off, though the column has left the selection.
    EXPECT_FALSE(tourist->valueObject().isNull()) << "off is a value object, but no value";
}

// Tests both sides of the limit: 70 characters pass without an alert, and one more leaves the text
// as it was and shows the alert.
TEST_F(CriteriaTableViewControllerTest, AFreeTextTakesSeventyCharactersAndRefusesTheSeventyFirst) {
    auto name = criterion("fname", "labelCode");
    open(phone(), {name});
    tapRow(0);
    ui::EventInjector::typeText(std::string(70, 'a'));
    pump();
    auto row = cell(0);
    EXPECT_EQ(row->criterioTextView()->text().size(), 70u);
    EXPECT_TRUE(row->alertView()->isHidden());
    // The extra character is typed by itself, so the refusal concerns it alone and the 70 already
    // accepted must remain.
    ui::EventInjector::typeText("b");
    pump();
    EXPECT_EQ(row->criterioTextView()->text(), std::string(70, 'a'));
    EXPECT_FALSE(row->alertView()->isHidden()) << "the refusal is explained";
    // Lets the alert's own duration pass first; the plain settle after it lets the hiding finish
    // before the check.
    settle(CriteriaTableViewCell::kAlertSeconds);
    settle();
    EXPECT_TRUE(row->alertView()->isHidden()) << "the alert line goes after three seconds";
}

// ---- The search and mandatory criteria ----

TEST_F(CriteriaTableViewControllerTest, AnEmptyListSearchesOnlyWhenEmptySearchesAreAllowed) {
    // With no criteria at all there is nothing mandatory to block the search, so the setting for
    // empty searches alone decides: refused at first, accepted once it is on.
    open(phone(), {});
    EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
    tap(screen->searchButton());
    EXPECT_EQ(owner->searches, 0);
    screen->setEnableSearchForEmptyCriteria(true);
    tap(screen->searchButton());
    EXPECT_EQ(owner->searches, 1);
}

TEST_F(CriteriaTableViewControllerTest, AMissingMandatoryCriterioBlocksTheSearchAndIsScrolledToAndFlagged) {
    CriteriaArray list;
    // Fourteen plain rows make the list longer than the phone's screen. With the two mandatory
    // ones there are 16: "email" goes in at row 1 and "phone" ends up at row 15.
    for (int i = 0; i < 14; ++i) list.push_back(criterion("c" + std::to_string(i), "labelCode"));
    auto visibleRequired = criterion("email", "labelEmail");
    visibleRequired->setIsMandatory(true);
    auto farRequired = criterion("phone", "labelPhone", "NUMPAD");
    farRequired->setIsMandatory(true);
    list.insert(list.begin() + 1, visibleRequired);
    list.push_back(farRequired);
    // One ordinary criterion gets a value so that this is not an empty search, and the refusal can
    // come only from the missing mandatory values.
    list.front()->setValueObject(ns::Value("A-10"));
    open(phone(), list);
    ASSERT_EQ(screen->mandatoryCriteriaArray().size(), 2u);
    const auto lastRow = ns::IndexPath::forRow(static_cast<std::int64_t>(list.size()) - 1, 0);
    // A precondition of the test: if the last row were already in view, the scrolling check below
    // would pass without any scrolling.
    ASSERT_GT(table()->rectForRowAtIndexPath(lastRow).maxY(), table()->bounds().maxY()) << "the last row is below";

    tap(screen->searchButton());
    EXPECT_EQ(owner->searches, 0) << "no search without the mandatory values";
    const ui::Rect row = table()->rectForRowAtIndexPath(lastRow);
    EXPECT_LE(row.maxY(), table()->bounds().maxY()) << "the missing criterion below is scrolled into view";
    EXPECT_GE(row.minY(), table()->bounds().minY());
    // Fetched after the search, because a row that far below the visible part has no cell until
    // the table has scrolled to it.
    auto far = cell(lastRow.row);
    ASSERT_NE(far, nullptr);
    EXPECT_FALSE(far->alertView()->isHidden()) << "the scrolled-to row shows its alert";
    // The translation key is compared instead of the shown text, so the check does not depend on
    // the language.
    EXPECT_EQ(far->alertTitleLabel()->translationKey(), std::optional<std::string>("messageEditRequiredField"));

    // Values are set straight on the criteria, without a reload, so the search has to read them as
    // they are at the moment of the tap.
    visibleRequired->setValueObject(ns::Value("anna@example.com"));
    farRequired->setValueObject(ns::Value("690"));
    tap(screen->searchButton());
    EXPECT_EQ(owner->searches, 1);
}

// ---- Dependent criteria ----

TEST_F(CriteriaTableViewControllerTest, ADependentCriterionIsClearedAndItsListRebuiltWithTheNewValue) {
    // The link is declared from both ends: brand names the columns to reset when it changes, and
    // model names the column its list depends on.
    auto brand = criterion("brand", "labelCode");
    brand->setCriteriaToReset({"model"});
    auto model = criterion("model", "labelNotes", "CustomList");
    model->setRelatedCriterio("brand");
    // The word relatedValue marks the place of the other criterion's value. Once "B7" is typed for
    // brand, the rebuilt list's condition must contain B7.
    model->setWhereString("select code, descr from model where brand = 'relatedValue'");
    model->setValueObject(ns::Value("M1"));
    open(phone(), {brand, model});
    ASSERT_TRUE(selected("model"));
    // Kept for comparing by identity: after the brand changes, the model must get another picker
    // object, not the old one with its former condition.
    auto firstList = model->modelDataPicker();

    tapRow(0);
    ui::EventInjector::typeText("B7");
    cell(0)->criterioTextView()->resignFirstResponder();
    settle();
    EXPECT_TRUE(selected("brand"));
    EXPECT_TRUE(model->valueObject().isNull()) << "the dependent value is cleared";
    EXPECT_FALSE(selected("model"));
    // The change only empties the remembered brand value; "B7" is filled in later, when the list
    // is prepared for opening.
    EXPECT_EQ(model->relatedCriterioValue(), "");

    // Its list is built again, with the new value, when it is opened.
    auto pushed = screen->prepareViewControllerToPuchForCriterio(model);
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(model->relatedCriterioValue(), "B7");
    auto list = model->modelDataPicker();
    EXPECT_NE(list, firstList);
    ASSERT_TRUE(list->whereString().has_value());
    EXPECT_NE(list->whereString()->find("B7"), std::string::npos) << *list->whereString();
}

// ---- Fixed criteria ----

TEST_F(CriteriaTableViewControllerTest, AFixedCriterionTakesTheListedOnesPlaceStaysSelectedAndOpensNothing) {
    // The listed criterion carries a picker class and a condition that the fixed one is made
    // without, so finding them on the fixed one later shows that they were taken over.
    auto listed = criterion("store", "labelStore", "Store");
    listed->setWhereString("active = 1");
    listed->setCriteriaToReset({"iuser"});
    open(phone(), {listed, criterion("fname", "labelCode")});
    auto fixed = criterion("store", "labelStore");
    fixed->setValueObject(ns::Value("S1"));
    // Given after the screen is open, so the replacement happens in a list already loaded, and the
    // table must be reloaded to show it.
    screen->setNotEditableCriteriaArray({fixed});
    table()->reloadData();
    settle();

    // Compares pointers: the fixed object itself now stands in the shared array, matched to the
    // listed one by the column "store".
    EXPECT_EQ(criteria->front(), fixed) << "in the listed one's place";
    EXPECT_EQ(fixed->pickerClass(), "Store");
    EXPECT_EQ(fixed->whereString(), "active = 1");
    EXPECT_TRUE(fixed->isNotEditable());
    EXPECT_TRUE(selected("store"));
    auto row = cell(0);
    EXPECT_TRUE(row->clearCriterioButton()->isHidden());
    EXPECT_TRUE(row->actionButton()->isHidden());

    tapRow(0);
    EXPECT_EQ(top(), screen) << "nothing is pushed";
    EXPECT_FALSE(row->criterioTextView()->isFirstResponder());

    // Clearing all passes over fixed criteria: the value "S1" and the selection survive, unlike
    // those of editable criteria.
    screen->resetAllSelectedCriteria();
    EXPECT_TRUE(selected("store"));
    EXPECT_EQ(fixed->value(), "S1");
    EXPECT_TRUE(screen->zovNavigationItem()->isRightBarButtonEnabledAtIndex(0)) << "the clear button stays on";
}

// ---- A reused row ----

struct ReuseCase {
    // Two picker classes shown one after the other in the same row. The first pair is equal on
    // purpose: even a picker of the right kind must be pointed at the new criterion.
    const char* name;
    const char* firstPicker;
    const char* secondPicker;
};

TEST_F(CriteriaTableViewControllerTest, AReusedRowEditsTheCriterionItNowShows) {
    const ReuseCase cases[] = {
        {"keypad of another column", "Number", "Number"},
        {"date picker of another type", "Date", "Date_Year"},
    };
    for (const auto& reuse : cases) {
        SCOPED_TRACE(reuse.name);
        auto first = criterion("first", "timeFrom", reuse.firstPicker);
        open(phone(), {first});
        auto row = cell(0);
        ASSERT_NE(row, nullptr);
        tapRow(0);  // the row makes its inline picker for the first criterion
        // Closes the row again, so the reload starts with no open row while the cell still holds
        // the picker it made.
        tapRow(0);
        ASSERT_EQ(screen->selectedIndexPathString(), "");

        // The owner loads the criteria of another user into the same screen; the row is reused.
        auto second = criterion("second", "timeTo", reuse.secondPicker);
        reloadWith({second});
        // Everything after this depends on the cell being the same object; with a fresh cell the
        // test would pass without having tried reuse.
        ASSERT_EQ(cell(0), row) << "the same row object shows the new criterion";

        tapRow(0);
        ASSERT_TRUE(row->isMoreInfoButtonSelected());
        // Wrapped in std::string because comparing two const char pointers would compare
        // addresses, not characters.
        if (std::string(reuse.secondPicker) == "Number") {
            tapKey(row, "5");
            EXPECT_EQ(second->value(), "5") << "the keypad edits the shown criterion";
        } else {
            auto picker = row->existingDatePickerView();
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->datePickerType(), DatePickerView::kTypeYear) << "a year wheel for a year criterion";
        }
        // An edit that still went to the earlier criterion would show here, even if the row itself
        // looked right.
        EXPECT_TRUE(first->valueObject().isNull()) << "the criterion shown before is left alone";
    }
}

// A switch and a fixed criterion each hide the clear button, and a hidden state left on the cell
// would make the next value impossible to clear.
TEST_F(CriteriaTableViewControllerTest, ARowThatShowedASwitchOrAFixedCriterionShowsTheClearButtonOfAValueAgain) {
    auto tourist = criterion("tourist", "labelIsTourist");
    tourist->setIsSwitch(true);
    auto fixed = criterion("store", "labelStore");
    fixed->setValueObject(ns::Value("S1"));
    fixed->setIsNotEditable(true);
    for (const auto& before : {tourist, fixed}) {
        SCOPED_TRACE(before->columnName());
        open(phone(), {before});
        auto row = cell(0);
        ASSERT_NE(row, nullptr);
        // Confirms that the button really was hidden before the reload; otherwise the check that
        // it comes back would prove nothing.
        ASSERT_TRUE(row->clearCriterioButton()->isHidden());

        auto code = criterion("code", "labelCode");
        code->setValueObject(ns::Value("A-10"));
        reloadWith({code});
        ASSERT_EQ(cell(0), row);
        EXPECT_FALSE(row->clearCriterioButton()->isHidden()) << "the value can be cleared";
        // Hidden and alpha are separate, so both are checked: an unhidden button at alpha 0 would
        // still be invisible.
        EXPECT_EQ(row->clearCriterioButton()->alpha(), 1);
        EXPECT_TRUE(row->criterioSwitch()->isHidden());
    }
}

// ---- Keyboard type ----

TEST_F(CriteriaTableViewControllerTest, ACardNumberIsTypedOnTheAsciiKeyboardWhenOnlyAnExternalKeyboardsStripShows) {
    // The criterion has no picker class, so it is edited as free text; the column type "ASCII" is
    // what makes its keyboard depend on the kind of keyboard in use.
    auto card = criterion("card", "labelCode");
    card->setColumnType("ASCII");
    open(phone(), {card});
    tapRow(0);
    auto row = cell(0);
    auto text = row->criterioTextView();
    ASSERT_TRUE(text->isEditing());
    EXPECT_EQ(text->keyboardType(), ui::KeyboardType::Default) << "the on-screen keyboard keeps its own type";

    // Posts the keyboard's notification by hand with chosen frames, so the row can be told of
    // either keyboard without one really appearing.
    const auto announce = [](const ui::Rect& begin, const ui::Rect& end) {
        ns::NotificationCenter::defaultCenter().post(
            ui::UIKeyboardWillShowNotification, ns::Value(),
            ns::Value{{ui::UIKeyboardFrameBeginUserInfoKey, ui::valueWithRect(begin)},
                      {ui::UIKeyboardFrameEndUserInfoKey, ui::valueWithRect(end)}});
    };
    // An external keyboard: only the shortcut strip, 44 points high, comes up.
    announce(ui::Rect(0, 667, 375, 44), ui::Rect(0, 623, 375, 44));
    // The row sorts keyboards by the announced height. The strip slides from 667 up to 623, which
    // is 44 points, and counts as small.
    EXPECT_EQ(row->keyboardHeight(), CriteriaTableViewCell::kKeyboardSmall);
    EXPECT_EQ(text->keyboardType(), ui::KeyboardType::ASCIICapable);

    // The on-screen keyboard again: the default type is back.
    announce(ui::Rect(0, 667, 375, 260), ui::Rect(0, 407, 375, 260));
    // Here the end frame is 260 points high, from 407 to 667, so it counts as a full keyboard.
    // Going back matters because the ASCII type must not stick to the text view.
    EXPECT_EQ(row->keyboardHeight(), CriteriaTableViewCell::kKeyboardShowing);
    EXPECT_EQ(text->keyboardType(), ui::KeyboardType::Default);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
