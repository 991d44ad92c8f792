// The numeric keypad driven as a person drives it: the keypad is the window's screen and every key is an injected
// tap on its key cell. Entry rules, limits, adding mode, the mode switch, value lists, "DONE" and the geometry of
// the two grids.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "DataPicker/NumPadViewControllerDelegate.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "EditTableViewController/EditTextViewDelegateProtocol.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/Clock.h"
#include "ns/NumberFormatter.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/EventInjector.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// Hears everything the keypad tells its three delegates.
class Recorder : public ns::Object,
                 public EditDelegateMethodsValueProtocol,
                 public EditTextViewDelegateProtocol,
                 public NumPadViewControllerDelegate {
public:
    // Holds the values in call order. Tests check the size as well as the contents, so a value
    // handed back twice fails too.
    std::vector<ns::Value> applied;
    std::vector<std::string> changedStrings;
    std::vector<std::string> tappedCodes;
    // The pair is key code first, then item, the reverse of the callback's argument order. The
    // item is null when the keypad reports that a choice was cleared.
    std::vector<std::pair<std::string, ModelDataPickerObject::Ptr>> appliedItems;
    // Runs parallel to tappedCodes: entry i is the keypad's number at the moment code i was
    // reported.
    std::vector<std::optional<double>> numberAtTap;
    bool refuseApply{false};

    bool editDelegateValueShouldApplyValue(ns::Object*, const ns::Value&, const ns::Value&, const std::string&,
                                           const std::shared_ptr<ns::Object>&,
                                           const std::shared_ptr<EditTableViewItem>&) override {
        return !refuseApply;
    }
    void editDelegateValueDidApplyValue(ns::Object*, const ns::Value& value, const ns::Value&, const std::string&,
                                        const std::shared_ptr<ns::Object>&,
                                        const std::shared_ptr<EditTableViewItem>&) override {
        applied.push_back(value);
    }
    void numPadViewControllerDidChangedSelectedString(NumPadViewController&, const std::string& text) override {
        changedStrings.push_back(text);
    }
    void numPadViewControllerDidTappedButtonCode(NumPadViewController& pad, const std::string& code) override {
        tappedCodes.push_back(code);
        // Read inside the callback, not after the tap, so a test can prove that the number was
        // already final when the delegate heard of the key.
        numberAtTap.push_back(pad.getNumberValue());
    }
    void numPadViewControllerDidApplySelectedItem(NumPadViewController&, const ModelDataPickerObject::Ptr& item,
                                                  const std::string& code) override {
        appliedItems.emplace_back(code, item);
    }
};

// A keypad that records which of the base class's closing actions ran.
class RecordingNumPad : public NumPadViewController {
public:
    int cancels{0};
    int closes{0};
    // Counts, then runs the base action, so the keypad still closes as it does in use while the
    // test can tell which way out was taken.
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) override {
        ++cancels;
        NumPadViewController::didCancelButtonTapped(sender);
    }
    void didCloseButtonTapped(const std::shared_ptr<ns::Object>& sender) override {
        ++closes;
        NumPadViewController::didCloseButtonTapped(sender);
    }
};

// A test calls show() to configure the keypad and put it on screen, sends keys with tap() or
// type(), then reads the keypad and the recorder. A test with several cases calls TearDown()
// itself between them and show() again.
class NumPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::useBundleFonts();
        // The device object is shared by the tests and the tablet test switches it to Pad, so the
        // idiom is set afresh before each test.
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
        // Must exist before show(), which hands it to the keypad as its delegate.
        recorder = std::make_shared<Recorder>();
    }
    void TearDown() override {
        // The window is null when a test has already torn down its last case by hand, because the
        // framework then calls this a second time. The keypad is detached before the window goes,
        // and the final pump runs what that leaves queued. The pad and recorder pointers stay set
        // until they are replaced.
        if (window) window->setRootViewController(nullptr);
        window.reset();
        pump();
    }
    static void pump() { ns::RunLoop::main().runUntilIdle(); }

    // A keypad configured by `configure` (before its view loads), shown alone in a window of that size.
    template <class T = NumPadViewController>
    std::shared_ptr<T> show(const std::function<void(NumPadViewController&)>& configure, ui::Size size = {302, 420}) {
        // Both branches are compiled for whatever T is, so the factory's result is cast to T to
        // give them one type. For a subclass the cast branch is compiled but not taken.
        auto made = std::is_same_v<T, NumPadViewController>
                        ? std::static_pointer_cast<T>(NumPadViewController::newNumPad())
                        : ZOVViewController::create<T>();
        pad = made;
        // Set before configure runs, so callbacks caused by the configuring calls are recorded as
        // well. This one object also receives the entry and key callbacks; no other delegate is
        // set.
        pad->setEditValueDelegate(recorder);
        if (configure) configure(*pad);
        // Screen and window get the same size, so layout that asks either of them sees the same
        // space.
        ui::Screen::mainScreen()->setBounds(ui::Rect({0, 0}, size));
        window = ui::View::create<ui::Window>(ui::Rect({0, 0}, size));
        window->setRootViewController(pad);
        window->makeKeyAndVisible();
        // Two rounds of pump and layout: work that the first layout queues is run by the second
        // pump and laid out again, so cells and frames have settled before a test reads them.
        pump();
        window->layoutIfNeeded();
        pump();
        window->layoutIfNeeded();
        return made;
    }

    // The shown cell of the key with that code, in either grid.
    std::shared_ptr<NumPadCollectionViewCell> cellOf(const std::string& code) {
        // A grid that the configuration lacks may be null and is passed over. The number grid is
        // searched first, so its cell would win if both grids had a key with this code.
        for (auto grid : {pad->numPadCollectionView(), pad->keyPadCollectionView()}) {
            if (!grid) continue;
            for (const auto& cell : grid->visibleCells()) {
                auto keyCell = std::dynamic_pointer_cast<NumPadCollectionViewCell>(cell);
                if (keyCell && keyCell->buttonObject() && keyCell->buttonObject()->code() == code) return keyCell;
            }
        }
        // Null means the key is not on screen now, which some tests expect. It does not prove that
        // the keypad has no such key, since a slot can hold several keys and show one.
        return nullptr;
    }
    // Window coordinates let keys of the two grids be compared with each other and give the point
    // to tap. A key that is not shown yields an empty rectangle, so tests that compare frames also
    // need a check that fails on zeros.
    ui::Rect frameOf(const std::string& code) {
        auto cell = cellOf(code);
        return cell ? cell->convertRectToView(cell->bounds(), window.get()) : ui::Rect();
    }
    // Taps the key's cell; fails the test when the key is not shown.
    void tap(const std::string& code) {
        auto cell = cellOf(code);
        // The assertion leaves tap() but not its caller: the test is marked as failed, yet type()
        // goes on with the next code.
        ASSERT_NE(cell, nullptr) << "no key " << code;
        const ui::Rect frame = frameOf(code);
        // The event enters through the window at the key's centre, so hit testing and a cell's
        // disabled state count as they do for a finger.
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        pump();
        // A key can change which keys are shown, so the layout is brought up to date before the
        // next cellOf().
        window->layoutIfNeeded();
    }
    // Takes key codes, not characters: a leading plus is "PLUS_SIGN". "SEP" is not translated
    // here, so callers replace it first.
    void type(const std::vector<std::string>& codes) {
        for (const auto& code : codes) tap(code);
    }
    // Asks the current keypad, so it can be called only after show().
    std::string sep() const { return pad->decimalSeparator(); }

    // Replaced by a new one before show() where a test needs empty lists for its next case.
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<NumPadViewController> pad;
    std::shared_ptr<ui::Window> window;
};

// ---- Entry rules ----

// A numeric keypad (an integer edit field) with a starting value.
void numeric(NumPadViewController& pad, const std::string& start) {
    // The start is given as text, so the first key continues it: 5 typed on "0" makes "05". A
    // start given through applySelectedNumber is overwritten by the first key instead.
    pad.setIsNumeric(true);
    pad.applySelectedString(start);
}

// One row of a table test: how to set up the keypad, what to tap, and the text and number expected
// afterwards.
struct EntryCase {
    const char* name;
    std::function<void(NumPadViewController&)> configure;
    // Codes to tap; "SEP" stands for the formatter's decimal separator.
    std::vector<std::string> keys;
    const char* entry;  // "SEP" inside is the separator too
    // Compared only when the keypad says it is numeric. The phone pad rows leave it empty, as
    // their result is the text.
    std::optional<double> number;
};

// Replaces all the marks, so "12SEP34" with "," becomes "12,34". The search starts again from the
// front after each replacement, so it ends only because a separator does not itself contain "SEP".
std::string withSeparator(std::string text, const std::string& separator) {
    for (auto at = text.find("SEP"); at != std::string::npos; at = text.find("SEP")) text.replace(at, 3, separator);
    return text;
}

// Each row gets a new recorder, keypad and window, so nothing typed in one row carries over into
// the next.
TEST_F(NumPadTest, EntryRules) {
    const std::vector<EntryCase> cases = {
        {"second separator is ignored",
         [](auto& p) { p.applyDecimalDigits(2); },
         {"1", "SEP", "5", "SEP"},
         "1SEP5",
         1.5},
        {"0 on 0 is ignored", [](auto& p) { numeric(p, "0"); }, {"0"}, "0", 0.0},
        {"5 on 0 appends", [](auto& p) { numeric(p, "0"); }, {"5"}, "05", 5.0},
        {"a full decimal part replaces its last digit",
         [](auto& p) {
             // Two places are allowed and both are taken, so 7 goes in place of the 4: 12.34
             // becomes 12.37, not 12.347.
             p.applyDecimalDigits(2);
             p.applySelectedString(withSeparator("12SEP34", p.decimalSeparator()));
         },
         {"7"},
         "12SEP37",
         12.37},
        {"first key after applySelectedNumber overwrites",
         [](auto& p) {
             // The same start given as text would be continued to "74". Given as a number, it is
             // replaced by the first key.
             p.setIsNumeric(true);
             p.applySelectedNumber(7.0);
         },
         {"4"},
         "4",
         4.0},
        {"first key after a stepper step overwrites",
         [](auto& p) {
             // "+" turns 5 into 6. The 2 then replaces that result, where appending would give 62.
             p.setUseStepper(true);
             p.applySelectedString("5");
         },
         {"+", "2"},
         "2",
         2.0},
        {"stepper adds and subtracts its step",
         [](auto& p) {
             // With a step of 5, the entry goes from 12 to 17, to 22 and back to 17.
             p.setUseStepper(true);
             p.setStepperValue(5);
             p.applySelectedString("12");
         },
         {"+", "+", "-"},
         "17",
         17.0},
        {"phone pad appends from the start",
         [](auto& p) {
             // A phone number is text from the first key on: 69 and 1 make "691", with no
             // overwriting of the start.
             p.setIsPhonePad(true);
             p.applySelectedString("69");
         },
         {"1"},
         "691",
         std::nullopt},
        {"phone pad takes + only first",
         [](auto& p) { p.setIsPhonePad(true); },
         {"PLUS_SIGN", "3", "PLUS_SIGN", "0"},
         "+30",
         std::nullopt},
        {"C, CE, - and + on an empty entry do nothing",
         [](auto& p) {
             // The steppers do not begin an entry, so "+" gives neither "1" nor a sign. The text
             // stays empty while the number reads as 0.
             p.setUseStepper(true);
             p.setUseClearAll(true);
         },
         {"C", "CE", "-", "+"},
         "",
         0.0},
        {"CE deletes the last character", [](auto& p) { numeric(p, "123"); }, {"CE"}, "12", 12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = std::make_shared<Recorder>();
        show(c.configure);
        std::vector<std::string> keys;
        // Translated after show(), because the separator comes from the keypad that is now on
        // screen.
        for (const auto& k : c.keys) keys.push_back(k == "SEP" ? sep() : k);
        type(keys);
        EXPECT_EQ(pad->getSelectedString(), withSeparator(c.entry, sep()));
        if (pad->isNumeric()) {
            EXPECT_EQ(pad->getNumberValue(), c.number);
        }
        // Releases this row's window before the next show(). After the last row the framework's
        // own TearDown finds no window, which it allows for.
        TearDown();
    }
}

// The entry 05 is shown as 5 and a phone number as typed.
TEST_F(NumPadTest, EntryLineShowsTheNumberOrTheTypedText) {
    // The stored entry and the label differ here: "05" is what getSelectedString gives for these
    // keys, while the label shows the formatted number.
    show([](auto& p) { numeric(p, "0"); });
    tap("5");
    EXPECT_EQ(pad->numLabel()->text(), "5");
    TearDown();
    show([](auto& p) { p.setIsPhonePad(true); });
    // Formatting this as a number would lose the leading plus, so the label has to repeat the
    // entry unchanged.
    type({"PLUS_SIGN", "3", "0", "6", "9"});
    EXPECT_EQ(pad->getSelectedString(), "+3069");
    EXPECT_EQ(pad->numLabel()->text(), "+3069");
}

// With "," as the decimal separator: 7 typed on 12,34 gives 12,37, and a step from 2,5 gives 3,5 (not 35, as a
// point before the fraction would read where the point groups thousands).
TEST_F(NumPadTest, EntriesWithTheCommaSeparator) {
    // The language is chosen first and the shared formatters refreshed after it, both before a
    // keypad is made, so that its separator and its parsing follow the new locale.
    testsupport::selectLanguage("el");
    GlobalFormatters::refreshFormattersLocale();
    // The language alone does not settle the separator. The skip leaves the test at once, so the
    // default language and formatters are put back before it.
    if (GlobalFormatters::decimalFormatter()->decimalSeparator() != ",") {
        testsupport::selectLanguage(std::nullopt);
        GlobalFormatters::refreshFormattersLocale();
        GTEST_SKIP() << "the device region writes no decimal comma";
    }
    // These rows write "," directly instead of "SEP", which the check above makes valid.
    const std::vector<EntryCase> cases = {
        {"a full decimal part replaces its last digit",
         [](auto& p) {
             p.applyDecimalDigits(2);
             p.applySelectedString("12,34");
         },
         {"7"},
         "12,37",
         12.37},
        {"a step keeps the fraction",
         [](auto& p) {
             // The step of 1 is added to the parsed value 2.5. If the fraction were lost in
             // parsing, the result would be far from 3,5.
             p.setUseStepper(true);
             p.applySelectedString("2,5");
         },
         {"+"},
         "3,5",
         3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.configure);
        type(c.keys);
        EXPECT_EQ(pad->getSelectedString(), c.entry);
        EXPECT_EQ(pad->getNumberValue(), c.number);
        TearDown();
    }
    // Language and formatters are shared by the whole process, so later tests would otherwise run
    // with the comma.
    testsupport::selectLanguage(std::nullopt);
    GlobalFormatters::refreshFormattersLocale();
}

// A bound text field makes the first key overwrite and shows the entry.
TEST_F(NumPadTest, BoundTextFieldOverwritesFirstAndMirrorsTheEntry) {
    auto field = ui::View::create<ZOVTextField>();
    field->setText("12");
    // Capturing the field by reference is fine because show() calls the function before it
    // returns. The 3 replaces the field's "12" and the 4 is appended, giving "34" in both keypad
    // and field.
    show([&](auto& p) { p.setTextField(field); });
    type({"3", "4"});
    EXPECT_EQ(pad->getSelectedString(), "34");
    EXPECT_EQ(field->text(), "34");
}

// ---- Limits ----

TEST_F(NumPadTest, LimitsRefuseKeys) {
    // Deleting the 5 would leave an empty entry, which counts as 0 and lies below the minimum of
    // 1. The key is refused: the 5 stays and the delegate hears of no new value.
    show([](auto& p) {
        p.applyMinValue(1.0);
        numeric(p, "5");
    });
    tap("CE");
    EXPECT_EQ(pad->getSelectedString(), "5");
    EXPECT_TRUE(recorder->applied.empty());
    TearDown();

    // A new recorder, so the count of applied values below belongs to this half alone.
    recorder = std::make_shared<Recorder>();
    show([](auto& p) {
        p.applyMaxValue(100.0);
        numeric(p, "10");
    });
    // 10 followed by 1 would be 101, above the maximum, so the entry stays at 10. The 0 makes
    // exactly 100, which is allowed because the limit includes its own value. Of the two keys, the
    // accepted one is reported.
    tap("1");
    EXPECT_EQ(pad->getSelectedString(), "10");
    tap("0");
    EXPECT_EQ(pad->getSelectedString(), "100");
    ASSERT_EQ(recorder->applied.size(), 1u);
    EXPECT_EQ(recorder->applied[0], ns::Value(100.0));
}

// On a PIN pad the maximum counts digits and is not compared with the number: 4.0 admits 1234. The
// fifth digit is dropped without a report, and each report carries the whole entry so far, not the
// new digit.
TEST_F(NumPadTest, PinPadTakesAtMostItsLengthAndReportsEveryDigit) {
    show([](auto& p) {
        p.setIsPinPad(true);
        p.setHideNumLabelView(true);
        p.setOpeningAsContainer(true);
        p.applyMaxValue(4.0);
    });
    type({"1", "2", "3", "4", "5"});
    EXPECT_EQ(pad->getSelectedString(), "1234");
    EXPECT_EQ(recorder->changedStrings, (std::vector<std::string>{"1", "12", "123", "1234"}));
}

// ---- Adding mode ----

TEST_F(NumPadTest, AddingModeAddsToTheStartingValue) {
    // The starting 3 is set aside and the entry begins at "0". getNumberValue gives the sum, 3 + 2
    // = 5, and the total line shows that sum after the translated word.
    show([](auto& p) {
        p.setIsAddingValue(true);
        p.applySelectedString("3");
    });
    EXPECT_EQ(pad->getSelectedString(), "0");
    tap("2");
    EXPECT_EQ(pad->getNumberValue(), 5.0);
    EXPECT_EQ(pad->totalLabel()->text(),
              NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelSum") + ": 5");
}

// The limits judge the sum at the keypad's own decimal digits: 1 + 0.002 is above a maximum of 1.001, although
// it rounds to 1.00 at two places.
TEST_F(NumPadTest, AddingModeRoundsTheSumToTheKeypadDigits) {
    // The last 2 would make 1 + 0.002 = 1.002, above 1.001, so it is refused and the entry stays
    // at 0.00 in the local notation. Typing 1 instead gives 1 + 0.001, which equals the maximum
    // and is accepted.
    show([](auto& p) {
        p.setIsAddingValue(true);
        p.applyDecimalDigits(3);
        p.applyMaxValue(1.001);
        p.applySelectedString("1");
    });
    type({"0", sep(), "0", "0", "2"});
    EXPECT_EQ(pad->getSelectedString(), "0" + sep() + "00");
    type({"1"});
    EXPECT_EQ(pad->getSelectedString(), "0" + sep() + "001");
    // The sum is a floating-point addition, so it is compared with a small tolerance. A missing
    // number becomes 0 and fails the comparison instead of throwing.
    EXPECT_DOUBLE_EQ(pad->getNumberValue().value_or(0), 1.001);
}

// ---- Phone pad and lists ----

TEST_F(NumPadTest, PhonePadSlotShowsDialPrefixWhileEmptyAndClearOnceTyped) {
    // The plus and clear keys share one slot, and the entry decides which of them is visible. With
    // an empty entry the slot holds the plus, after the 6 it holds "C", and clearing brings the
    // plus back.
    show([](auto& p) {
        p.setUseClearAll(true);
        p.setIsPhonePad(true);
    });
    EXPECT_TRUE(pad->shouldCheckButtonsState());
    EXPECT_NE(cellOf("PLUS_SIGN"), nullptr);
    EXPECT_EQ(cellOf("C"), nullptr);
    tap("6");
    EXPECT_EQ(cellOf("PLUS_SIGN"), nullptr);
    ASSERT_NE(cellOf("C"), nullptr);
    tap("C");
    EXPECT_EQ(pad->getSelectedString(), "");
    EXPECT_NE(cellOf("PLUS_SIGN"), nullptr);
}

// The key's own code is typed, "5", not the code "30" of its single value: with one value there is
// nothing to choose, so no list stands in the way.
TEST_F(NumPadTest, KeyWithAListOfOneValueTypesItsCode) {
    auto only = ModelDataPickerObject::create();
    only->setCode("30");
    show([&](auto& p) { p.applyListArray({only}, "5"); });
    tap("5");
    EXPECT_EQ(pad->getSelectedString(), "5");
}

// The three values carry no code or text, so the checks below tell them apart as objects.
TEST_F(NumPadTest, NewListLackingTheChosenValueClearsItAndTellsTheDelegate) {
    auto greece = ModelDataPickerObject::create();
    auto cyprus = ModelDataPickerObject::create();
    auto italy = ModelDataPickerObject::create();
    show([&](auto& p) { p.setIsPhonePad(true); });
    pad->applyListArray({greece, cyprus}, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    pad->applySelectedItem(cyprus, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    pad->applyDefaultItem(greece, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    EXPECT_EQ(pad->getSelectedItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX), cyprus);
    // Drops the report of the first choice, so that the counts below start at zero.
    recorder->appliedItems.clear();

    // Cyprus is missing from the new list, so the choice is cleared and reported once, with a null
    // item. The default, Greece, is in both lists and therefore stays.
    pad->applyListArray({greece, italy}, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    EXPECT_EQ(pad->getSelectedItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX), nullptr);
    EXPECT_EQ(pad->getDefautItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX), greece);
    ASSERT_EQ(recorder->appliedItems.size(), 1u);
    EXPECT_EQ(recorder->appliedItems[0].first, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    EXPECT_EQ(recorder->appliedItems[0].second, nullptr);

    // A value outside the list is not stored, but the delegate hears of it.
    pad->applySelectedItem(cyprus, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    EXPECT_EQ(pad->getSelectedItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX), nullptr);
    EXPECT_EQ(recorder->appliedItems.size(), 2u);

    // An empty list removes the key's list altogether: the getter then returns no value, not an
    // empty array, and the default goes with it.
    pad->applyListArray({}, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    EXPECT_FALSE(pad->getListArrayForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX).has_value());
    EXPECT_EQ(pad->getDefautItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX), nullptr);
}

// The value list a key opened: on a phone it comes from the bottom in the modal container.
std::shared_ptr<ModelDataPickerTableViewController> openedList(NumPadViewController& pad) {
    // Null when nothing is presented, when something else is, or when the list was opened as a
    // popover, since that one is presented without the container.
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(pad.presentedViewController());
    if (!container) return nullptr;
    return std::dynamic_pointer_cast<ModelDataPickerTableViewController>(container->containerZOVViewController());
}

// The two texts have different uses: descr is what the key shows once the value is chosen, and
// code is what a key other than the dial prefix types.
ModelDataPickerObject::Ptr dialCode(const std::string& code, const std::string& descr) {
    auto value = ModelDataPickerObject::create();
    value->setCode(code);
    value->setDescr(descr);
    return value;
}

// Two values open the list, 50 points a row; the chosen dial prefix is the key's value and shows on it, and
// nothing is typed.
TEST_F(NumPadTest, DialPrefixListOpensAndTheChosenValueShowsOnTheKey) {
    auto greece = dialCode("30", "+30");
    auto cyprus = dialCode("357", "+357");
    show([&](auto& p) {
        p.setIsPhonePad(true);
        p.applyListArray({greece, cyprus}, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
        p.applyDefaultItem(greece, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    });
    tap("PLUS_SIGN");
    auto list = openedList(*pad);
    ASSERT_NE(list, nullptr);
    // Two rows of 50 points give the height of 100.
    EXPECT_EQ(list->preferredContentSize(), (ui::Size{300, 100}));
    EXPECT_EQ(list->modelDataPicker()->cellHeight(), 50);
    EXPECT_EQ(list->defaultObject(), greece);
    EXPECT_EQ(pad->getSelectedString(), "");

    // Row 1 is the second value, Cyprus. The choice is made on the list controller directly, so
    // this test does not depend on where the row lies on screen.
    list->didSelectObjectAtIndexPath(ns::IndexPath{0, 1}, true);
    pump();
    window->layoutIfNeeded();
    EXPECT_EQ(pad->getSelectedItemForButton(NUMPAD_BUTTON_PHONE_DIAL_PREFIX), cyprus);
    ASSERT_FALSE(recorder->appliedItems.empty());
    EXPECT_EQ(recorder->appliedItems.back().second, cyprus);
    EXPECT_EQ(pad->getSelectedString(), "");
    // Looked up again after the layout, as the cell may have been replaced. The key keeps its code
    // "PLUS_SIGN"; the chosen value changes its label alone.
    auto cell = cellOf("PLUS_SIGN");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->numLabel()->text(), "+357");
}

// On a tablet the list is a popover pointing at the key, without a bar of its own.
TEST_F(NumPadTest, OnTabletsTheListIsAPopoverOnTheKey) {
    // Has to come before the tap, since the idiom decides how the list is presented.
    ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    show([&](auto& p) {
        p.setIsPhonePad(true);
        p.applyListArray({dialCode("30", "+30"), dialCode("357", "+357")}, NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
    });
    tap("PLUS_SIGN");
    // openedList() would return null here, because the popover presents the list itself and not a
    // container around it.
    auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(pad->presentedViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->openedAsPopover());
    EXPECT_TRUE(list->hideNavBar());
    ASSERT_NE(list->popoverPresentationController(), nullptr);
    EXPECT_EQ(list->popoverPresentationController()->sourceView(), cellOf("PLUS_SIGN"));
    // Closed without animation, so that the list is gone before TearDown releases the window under
    // it.
    pad->dismissViewControllerAnimated(false, nullptr);
    pump();
}

// Any other key types the chosen value's code.
TEST_F(NumPadTest, ValueChosenForAnotherKeyIsTyped) {
    show([&](auto& p) {
        p.setIsNumeric(true);
        p.applyListArray({dialCode("5", "five"), dialCode("50", "fifty")}, "5");
    });
    tap("5");
    auto list = openedList(*pad);
    ASSERT_NE(list, nullptr);
    // Row 1 has the code "50", and both digits enter at one choice. The key's own "5" is not typed
    // in front of them, which would give 550.
    list->didSelectObjectAtIndexPath(ns::IndexPath{0, 1}, true);
    pump();
    EXPECT_EQ(pad->getSelectedString(), "50");
    EXPECT_EQ(pad->getNumberValue(), 50.0);
}

// ---- Modes ----

TEST_F(NumPadTest, SwitchingToPercentRoundsOrResetsTheValue) {
    struct Case {
        const char* start;
        double expected;
    };
    // 250.75 is reset to 0, while 12.4 is kept and rounded to 12.
    for (const Case& c : {Case{"250.75", 0}, Case{"12.4", 12}}) {
        SCOPED_TRACE(c.start);
        recorder = std::make_shared<Recorder>();
        show([&](auto& p) {
            p.setUseAmountPerc(true);
            // The start is turned into std::string so that the texts are compared and not the
            // pointers. Starts other than "250.75" take the "12SEP4" form, so a further case needs
            // its own form here.
            p.applySelectedString(
                withSeparator(c.start == std::string("250.75") ? "250SEP75" : "12SEP4", p.decimalSeparator()));
        });
        tap("PERC");
        EXPECT_EQ(pad->getNumberValue(), c.expected);
        EXPECT_EQ(pad->selectedButtonCode(), NUMPAD_BUTTON_PERC);
        EXPECT_EQ(recorder->tappedCodes, std::vector<std::string>{"PERC"});
        // The chosen mode again does nothing.
        tap("PERC");
        // The count stays at 1: choosing the active mode again neither reports a tap nor converts
        // the value a second time.
        EXPECT_EQ(recorder->tappedCodes.size(), 1u);
        TearDown();
    }
}

// ---- DONE ----

// Outside the modal container "DONE" closes the keypad as Close does, and the edit value delegate receives the
// result it has not had: here the value the percentage switch produced.
TEST_F(NumPadTest, DoneOutsideTheContainerHandsBackTheValueAndDoesNotCancel) {
    auto numPad = show<RecordingNumPad>([](auto& p) {
        p.setEnableRightLayout(true);
        p.setUseAmountPerc(true);
        p.applySelectedString("250");
    });
    // 250 becomes 0 with the switch, but the switch itself does not hand the value over, so the
    // list of applied values is still empty until "DONE".
    tap("PERC");
    EXPECT_TRUE(recorder->applied.empty());
    tap("DONE");
    EXPECT_EQ(numPad->cancels, 0);
    EXPECT_EQ(numPad->closes, 1);
    ASSERT_EQ(recorder->applied.size(), 1u);
    EXPECT_EQ(recorder->applied[0], ns::Value(0.0));
    ASSERT_EQ(recorder->tappedCodes.back(), "DONE");
    // The tap callback for "DONE" already sees the final number, the same 0 that the edit value
    // delegate received.
    EXPECT_EQ(recorder->numberAtTap.back(), 0.0);
}

// The caller's own change of the entry reaches the delegate with "DONE"; an entry it already has does not again.
TEST_F(NumPadTest, DoneHandsBackOnlyWhatTheDelegateHasNotHad) {
    show([](auto& p) {
        p.setEnableRightLayout(true);
        p.setUseStepper(true);
        p.applySelectedString("4");
    });
    // The starting value came from the caller, so an untouched 4 is not handed back.
    tap("DONE");
    EXPECT_TRUE(recorder->applied.empty());
    // A change made from code is not reported when it happens. It waits for "DONE", which delivers
    // the 7.
    pad->changeSelectedString("7");
    tap("DONE");
    ASSERT_EQ(recorder->applied.size(), 1u);
    EXPECT_EQ(recorder->applied[0], ns::Value(7.0));
    // A key reports its value at once, so 8 arrives with "+". The "DONE" after it finds nothing
    // new, and the total stays at two.
    tap("+");
    tap("DONE");
    EXPECT_EQ(recorder->applied.size(), 2u);
    EXPECT_EQ(recorder->applied[1], ns::Value(8.0));
}

// A screen that presents the keypad as a keyboard and hears what its container hands back.
class HostScreen : public ZOVViewController, public TopContainerViewControllerDelegate {
public:
    // One entry for each dismissal reported by the container, so its size also shows that the
    // keypad was dismissed just once.
    std::vector<std::shared_ptr<ns::Object>> returned;
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController&, const std::shared_ptr<ui::ViewController>&,
        const std::shared_ptr<ns::Object>& object) override {
        returned.push_back(object);
    }
};

// In the modal container "DONE" dismisses the container with the keypad's number as the returned object.
TEST_F(NumPadTest, DoneInTheContainerReturnsTheNumber) {
    // With a manual clock, time passes when the test waits, so the opening and closing animations
    // end at known points.
    auto clock = std::make_shared<ns::ManualClock>();
    ns::Clock::setCurrent(clock);
    ui::Screen::mainScreen()->setBounds(ui::Rect(0, 0, 375, 667));
    window = ui::View::create<ui::Window>(ui::Rect(0, 0, 375, 667));
    auto host = ZOVViewController::create<HostScreen>();
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    pump();
    pad = NumPadViewController::newNumPad();
    pad->setEnableRightLayout(true);
    pad->setUseStepper(true);
    pad->applySelectedString("4");
    // show() is not used, because here the keypad has to be presented by a host screen and not be
    // the window's root. The host hears the result as the container's delegate.
    pad->presentAsKeyboardFromViewController(host);
    ui::EventInjector::wait(1.0);
    window->layoutIfNeeded();
    ASSERT_NE(pad->topContainerViewController(), nullptr);
    EXPECT_EQ(pad->view()->frame().height(), 400);
    tap("+");
    tap("DONE");
    // The container hands back its object once the dismissal has run, so the clock has to move
    // past the animation before the host is checked.
    ui::EventInjector::wait(1.0);
    ASSERT_EQ(host->returned.size(), 1u);
    // The container passes plain ns::Object pointers, so the number travels inside a
    // NumPadReturnedValue and has to be cast back.
    auto value = std::dynamic_pointer_cast<NumPadReturnedValue>(host->returned[0]);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->number(), 5.0);
    // The window is taken down while the manual clock is still current. The clock is shared, so it
    // is reset afterwards for the tests that follow.
    TearDown();
    ns::Clock::setCurrent(nullptr);
}

// ---- Geometry ----

TEST_F(NumPadTest, PreferredSizeOfOneLineAndOfSeveral) {
    // The preferred size follows from the configuration alone, so these keypads need neither a
    // window nor a delegate.
    auto notification = NumPadViewController::newNumPad();
    notification->setIsNotificationPad(true);
    EXPECT_EQ(notification->preferredContentSize(), (ui::Size{170, 153}));
    auto standard = NumPadViewController::newNumPad();
    EXPECT_EQ(standard->preferredContentSize(), (ui::Size{298, 398}));
}

// 302 points wide: the grid's net width of 286 makes keys of 90 with 8 between them.
TEST_F(NumPadTest, ZeroSpansTwoKeysWhenKeysFillTheSpace) {
    // Three keys and two gaps fill the net width: 3 * 90 + 2 * 8 = 286. The zero covers two keys
    // and the gap between them, 188, so "CE" falls in the third column.
    show(nullptr, {302, 420});
    const ui::Rect one = frameOf("1"), zero = frameOf("0"), ce = frameOf("CE"), two = frameOf("2");
    EXPECT_EQ(one.width(), 90);
    EXPECT_EQ(zero.width(), 2 * 90 + 8);
    EXPECT_EQ(ce.width(), 90);
    EXPECT_EQ(zero.minX(), one.minX());
    EXPECT_EQ(ce.minX(), two.maxX() + 8);
}

TEST_F(NumPadTest, PinPadKeysAreCirclesUnderTheMiddleAndRightColumns) {
    show([](auto& p) {
        p.setIsPinPad(true);
        p.setHideNumLabelView(true);
        p.setOpeningAsContainer(true);
    });
    const ui::Rect one = frameOf("1"), two = frameOf("2"), three = frameOf("3"), four = frameOf("4");
    const ui::Rect zero = frameOf("0"), ce = frameOf("CE");
    EXPECT_EQ(one.width(), one.height());
    // Needed beside the equality above, because a key that is not shown has an empty frame, whose
    // width and height are equal too.
    EXPECT_GT(one.width(), 0);
    EXPECT_EQ(two.minX() - one.maxX(), 20);
    EXPECT_EQ(four.minY() - one.maxY(), 15);
    EXPECT_EQ(zero.minX(), two.minX());
    EXPECT_EQ(ce.minX(), three.minX());
    EXPECT_TRUE(cellOf("5")->useRoundButton());
}

// 304 points wide: the side grid of 76 holds two keys of 36 with 4 between them.
TEST_F(NumPadTest, RightLayoutDoneTakesTheHeightLeftAndSideKeysAreFourApart) {
    show(
        [](auto& p) {
            p.setEnableRightLayout(true);
            p.setUseStepper(true);
        },
        {304, 420});
    const ui::Rect minus = frameOf("-"), plus = frameOf("+"), done = frameOf("DONE"), close = frameOf("CLOSE");
    const ui::Rect one = frameOf("1"), zero = frameOf("0");
    // The two stepper keys fill the side grid exactly: 36 + 4 + 36 = 76.
    EXPECT_EQ(plus.minX() - minus.maxX(), 4);
    EXPECT_EQ(minus.width(), 36);
    // The side grid's three lines span the number grid's four.
    EXPECT_GT(done.height(), 2 * one.height());
    // The outer edges of both grids have to line up although their line counts differ. One point
    // of tolerance leaves room for rounding when the height is divided.
    EXPECT_NEAR(close.maxY(), zero.maxY(), 1);
    EXPECT_NEAR(minus.minY(), one.minY(), 1);
}

// The view is loaded but not placed in a window, so the grid has no size. Taking the gaps from a
// width of zero must not lead to negative key sizes.
TEST_F(NumPadTest, GridWithoutSizeGivesEmptyKeys) {
    auto numPad = NumPadViewController::newNumPad();
    numPad->loadViewIfNeeded();
    auto grid = numPad->numPadCollectionView();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(numPad->getItemSizeForCollectionView(grid.get(), ns::IndexPath{0, 0}), (ui::Size{0, 0}));
}

TEST_F(NumPadTest, ProtectedKeyShowsDisabledAndCannotBeTapped) {
    show([](auto& p) {
        // The array holds sections of slots, and a slot lists the keys that share one place. The
        // first key of the slot is the one protected here, before the view loads.
        for (const auto& section : p.numPadButtonsArray())
            for (const auto& slot : section)
                if (slot.front()->code() == "7") slot.front()->setIsProtected(1);
    });
    auto cell = cellOf("7");
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isUserInteractionEnabled());
    const ui::Rect frame = frameOf("7");
    // The key is on screen, so the tap lands on its cell. The entry stays empty because the cell
    // takes no touches.
    ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
    pump();
    EXPECT_EQ(pad->getSelectedString(), "");
    // Item 6 counts from zero and is the seventh key, 7. The selection rule refuses it as well,
    // independently of the cell ignoring touches.
    EXPECT_FALSE(pad->shouldSelectItemAtIndexPath(*pad->numPadCollectionView(), ns::IndexPath{0, 6}));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
