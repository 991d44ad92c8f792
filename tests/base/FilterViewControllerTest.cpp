// The filter screen's selections: the tap rules of each kind of section (one value or several, empty selection
// allowed or not, disabled, hidden, single selection across sections), the delegates' questions and reports, the
// apply bar, applying and closing, defaults, select-all, periods and the custom period's dates, the header heights.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DataPicker/DatePickerViewController.h"
#include "Filter/FilterTableViewCell.h"
#include "Filter/FilterViewController.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "HeaderViews/TableViewSectionHeaderView.h"
#include "TestContainer.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ns/Calendar.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ns/TimeZone.h"
#include "ui/Device.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Ptr = ModelDataPickerObject::Ptr;

// Each call makes a fresh object, so two calls with the same code give two distinct objects. Tests
// that select a value therefore pass back the very object they offered, usually through byCode.
Ptr value(const std::string& code) {
    auto v = ModelDataPickerObject::create();
    v->setCode(code);
    v->setDescr("Value " + code);
    return v;
}

// "0:A,B|1:C": the sections in order with the codes of their values; empty sections are left out.
std::string text(const FilterDictionary& dictionary) {
    // A section with an empty array and a section that is missing read the same here. A test that
    // cares about the difference has to look at the dictionary itself, with count() for example.
    std::string out;
    for (const auto& [section, values] : dictionary) {
        if (values.empty()) continue;
        // The bar is written only once something stands before it, so a skipped first section
        // leaves no leading separator: {0: [], 1: [C]} gives "1:C".
        if (!out.empty()) out += "|";
        out += std::to_string(section) + ":";
        for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + values[i]->code();
    }
    return out;
}

// A delegate that notes every call ("shouldUnSelect A@0") and answers the questions as told.
class Recorder : public ns::Object, public FilterViewControllerDelegate {
public:
    // Every message and question is logged here except the one about picked dates, so exact
    // comparisons of this list say nothing about the date picker.
    std::vector<std::string> calls;
    std::map<std::string, bool> answers;  // "shouldSelect A" -> answer; missing: true
    // applied and changed are filled by the same call and stay index-aligned: entry i of one
    // belongs to entry i of the other.
    std::vector<FilterDictionary> applied;
    std::vector<FilterDictionary> changed;
    std::vector<FilterDictionary> visible;
    std::vector<FilterDictionary> closed;
    // One entry per question about picked dates, whatever the answer was.
    std::vector<std::vector<ns::Date>> pickedDates;

    // Looks the key up with find(), because operator[] would insert a false entry for a missing
    // key and turn the default yes into a refusal.
    bool answer(const std::string& key) {
        const auto found = answers.find(key);
        return found == answers.end() || found->second;
    }
    void filterViewControllerDidChangedVisibleSelectedDictionary(FilterViewController&,
                                                                 const FilterDictionary& v) override {
        calls.push_back("visible " + text(v));
        visible.push_back(v);
    }
    // The log carries the whole selection but the answer is looked up under the bare key, so a
    // single "shouldApply" entry refuses every selection until it is changed.
    bool filterViewControllerShouldApplyFilterDictionary(FilterViewController&, const FilterDictionary& d) override {
        calls.push_back("shouldApply " + text(d));
        return answer("shouldApply");
    }
    void filterViewControllerDidApplyFilterDictionary(FilterViewController&, const FilterDictionary& current,
                                                      const FilterDictionary& c) override {
        // With nothing changed the entry ends in "new " with a trailing space, since text() of an
        // empty dictionary is empty. Expected strings must keep that space.
        calls.push_back("didApply " + text(current) + " new " + text(c));
        applied.push_back(current);
        changed.push_back(c);
    }
    void filterViewControllerWillCloseWithFilterDictionary(FilterViewController&, const FilterDictionary& d) override {
        calls.push_back("willClose " + text(d));
        closed.push_back(d);
    }
    // The section goes into the log only. The answer depends on the code alone, so a "shouldSelect
    // B" entry holds for B in whichever section it is offered.
    bool filterViewControllerShouldSelectFilterObject(FilterViewController&, const Ptr& v, std::uint64_t s) override {
        calls.push_back("shouldSelect " + v->code() + "@" + std::to_string(s));
        return answer("shouldSelect " + v->code());
    }
    bool filterViewControllerShouldUnSelectFilterObject(FilterViewController&, const Ptr& v, std::uint64_t s) override {
        calls.push_back("shouldUnSelect " + v->code() + "@" + std::to_string(s));
        return answer("shouldUnSelect " + v->code());
    }
    void filterViewControllerDidSelectFilterObject(FilterViewController&, const Ptr& v, std::uint64_t s) override {
        calls.push_back("didSelect " + v->code() + "@" + std::to_string(s));
    }
    void filterViewControllerDidUnSelectFilterObject(FilterViewController&, const Ptr& v, std::uint64_t s) override {
        calls.push_back("didUnSelect " + v->code() + "@" + std::to_string(s));
    }
    // Keeps the dates as given and answers under one key for all periods and sections. The period
    // object and the section are not recorded.
    bool filterViewControllerShouldApplySelectedValues(FilterViewController&, const std::vector<ns::Date>& dates,
                                                       const Ptr&, std::uint64_t) override {
        pickedDates.push_back(dates);
        return answer("shouldApplySelectedValues");
    }
};

// Holds one loaded phone screen with a recording delegate and a clock that the test moves by hand.
// Tests offer values, tap through the screen's own handler and compare the recorded calls as
// strings.
class FilterViewControllerTest : public ::testing::Test {
protected:
    // The device, the current clock and the language are process-wide, so they are set again here
    // instead of relying on what an earlier test left. The clock goes in before the screen is
    // created, and the delegate is added last, after the view has loaded. Calling this again gives
    // a new screen but keeps the same recorder and byCode.
    void SetUp() override {
        testsupport::selectLanguage("en");
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
        ns::Clock::setCurrent(clock);
        filter = FilterViewController::newFromXib();
        filter->loadViewIfNeeded();
        filter->addDelegate(recorder);
    }
    // The run loop is drained first, while the test's clock is still current, so work queued by
    // this test does not run during the next one. Only then is the clock taken away.
    void TearDown() override {
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // Offers the codes in the section ("ABC": three values A, B, C) and keeps them for later look-ups.
    void offer(std::uint64_t section, const std::string& codes) {
        FilterArray values;
        for (char c : codes) {
            auto v = value(std::string(1, c));
            // Offering a letter again overwrites its entry, so values() returns the object offered
            // last. Within one test a letter should belong to one section only, or the earlier
            // object can no longer be looked up.
            byCode[std::string(1, c)] = v;
            values.push_back(v);
        }
        filter->applyFilterArray(values, section);
    }
    // Uses at(), which throws for a code that was never offered. A mistyped letter fails the test
    // there instead of putting a null value into the selection.
    FilterArray values(const std::string& codes) {
        FilterArray out;
        for (char c : codes) out.push_back(byCode.at(std::string(1, c)));
        return out;
    }
    // Takes the section first, while IndexPath::forRow takes the row first; the swap here is
    // intended. The handler is called directly, without going through the table.
    void tap(std::int64_t section, std::int64_t row) {
        filter->didSelectFilterAtIndexPath(ns::IndexPath::forRow(row, section));
    }
    // The delegate's calls since the last look, then forgotten.
    std::vector<std::string> takeCalls() { return std::exchange(recorder->calls, {}); }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    FilterViewController::Ptr filter;
    // Created once per fixture and not in SetUp, so it outlives the repeated SetUp calls of the
    // tap table. Its calls pile up until takeCalls() empties them.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::map<std::string, Ptr> byCode;
};

// ---- Taps ----

enum Rule : unsigned { kMulti = 1, kAllowsNone = 2, kDisabled = 4, kHidden = 8 };

// One row of the tap table: a screen set up from the first fields, a list of taps, and the state
// expected after the last tap. An empty expected string means that nothing is selected in any
// section.
struct TapCase {
    const char* name;
    bool singleSelection;
    std::vector<std::pair<std::uint64_t, const char*>> offered;   // section -> codes
    // Bits are or-ed together, so kMulti | kAllowsNone is 3: several values, and the last one may
    // go. A section without an entry keeps the screen's own defaults.
    std::map<std::uint64_t, unsigned> rules;                      // section -> Rule bits
    std::vector<std::pair<std::uint64_t, const char*>> selected;  // initial selection
    // Keys are written as Recorder looks them up, with the code but without the section, such as
    // "shouldUnSelect A". They come into force after the initial selection has been made.
    std::map<std::string, bool> answers;
    std::vector<std::pair<std::int64_t, std::int64_t>> taps;  // (section, row)
    const char* expected;                                     // text() of the current selection
    // In this table the bar is expected only when the final selection differs from the initial one
    // and is not empty. Going from A to B shows it; going from A to nothing does not.
    bool applyBar;
};

// Traced for "taps toggle", starting from A: row 1 adds B, row 2 adds C, row 0 removes A, which
// leaves "0:B,C". A replacement takes the previous value out before the new one is asked for, so
// refusing B after A has gone ends with an empty selection and not with A. The row past the end
// covers both row 5 of a two-row section and a section that was never offered.
const TapCase kTapCases[] = {
    {"one value per section: another value replaces it",
     false,
     {{0, "ABC"}},
     {},
     {{0, "A"}},
     {},
     {{0, 1}},
     "0:B",
     true},
    {"the only value of a section that must keep one stays",
     false,
     {{0, "ABC"}},
     {},
     {{0, "A"}},
     {},
     {{0, 0}},
     "0:A",
     false},
    {"a section that may be empty loses its last value",
     false,
     {{0, "ABC"}},
     {{0, kAllowsNone}},
     {{0, "A"}},
     {},
     {{0, 0}},
     "",
     false},
    {"several values: taps toggle",
     false,
     {{0, "ABC"}},
     {{0, kMulti}},
     {{0, "A"}},
     {},
     {{0, 1}, {0, 2}, {0, 0}},
     "0:B,C",
     true},
    {"several values: the last one stays without empty selection",
     false,
     {{0, "ABC"}},
     {{0, kMulti}},
     {{0, "A"}},
     {},
     {{0, 0}},
     "0:A",
     false},
    {"several values: the last one goes with empty selection",
     false,
     {{0, "ABC"}},
     {{0, kMulti | kAllowsNone}},
     {{0, "A"}},
     {},
     {{0, 0}},
     "",
     false},
    {"empty section, one value: a tap selects", false, {{0, "ABC"}}, {}, {}, {}, {{0, 2}}, "0:C", true},
    {"single selection, nothing selected: a tap selects",
     true,
     {{0, "AB"}, {1, "C"}},
     {},
     {},
     {},
     {{1, 0}},
     "1:C",
     true},
    {"single selection replaces across sections",
     true,
     {{0, "AB"}, {1, "C"}},
     {{0, kMulti}, {1, kMulti}},
     {{0, "A"}},
     {},
     {{1, 0}},
     "1:C",
     true},
    {"single selection: the selected value stays",
     true,
     {{0, "AB"}},
     {{0, kAllowsNone}},
     {{0, "A"}},
     {},
     {{0, 0}},
     "0:A",
     false},
    {"a disabled section ignores taps", false, {{0, "AB"}}, {{0, kDisabled}}, {{0, "A"}}, {}, {{0, 1}}, "0:A", false},
    {"a hidden section ignores taps", false, {{0, "AB"}}, {{0, kHidden}}, {{0, "A"}}, {}, {{0, 1}}, "0:A", false},
    {"a row past the end is ignored", false, {{0, "AB"}}, {}, {{0, "A"}}, {}, {{0, 5}, {3, 0}}, "0:A", false},
    {"a refused unselect of the previous value keeps the selection",
     false,
     {{0, "ABC"}},
     {},
     {{0, "A"}},
     {{"shouldUnSelect A", false}},
     {{0, 1}},
     "0:A",
     false},
    {"a refused select after the previous value went",
     false,
     {{0, "ABC"}},
     {},
     {{0, "A"}},
     {{"shouldSelect B", false}},
     {{0, 1}},
     "",
     false},
    {"a refused unselect in a multi-selection section",
     false,
     {{0, "ABC"}},
     {{0, kMulti}},
     {{0, "AB"}},
     {{"shouldUnSelect A", false}},
     {{0, 0}},
     "0:A,B",
     false},
};

TEST_F(FilterViewControllerTest, TapsFollowTheSectionRules) {
    for (const TapCase& c : kTapCases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once for the whole test. Calling it again gives each
        // case a new screen, so no rule or selection carries over from the case before.
        SetUp();
        filter->setEnableSingleSelection(c.singleSelection);
        for (const auto& [section, codes] : c.offered) offer(section, codes);
        // Rules come before the initial selection. A section that takes one value would cut "AB"
        // down to A, and the last case needs both. All four rules are set from the bits, so an
        // unset bit explicitly switches its rule off.
        for (const auto& [section, bits] : c.rules) {
            filter->applyMultiSelection(bits & kMulti, section);
            filter->applyAllowsNoSelection(bits & kAllowsNone, section);
            filter->disable(bits & kDisabled, section);
            filter->hide(bits & kHidden, section);
        }
        for (const auto& [section, codes] : c.selected) filter->applySelectedFilterArray(values(codes), section);
        // Replaces the answers of the previous case as a whole; the recorder is shared between
        // cases, so a leftover refusal would otherwise still apply.
        recorder->answers = c.answers;
        for (const auto& [section, row] : c.taps) tap(section, row);
        EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), c.expected);
        EXPECT_EQ(filter->isApplyButtonShown(), c.applyBar);
        // Taps change only the current selection.
        FilterDictionary applied;
        // The applied selection must still be the initial one, so it is rebuilt from the case and
        // compared as text. In the replacing case the current selection is "0:B" while the applied
        // one stays "0:A".
        for (const auto& [section, codes] : c.selected) applied[section] = values(codes);
        EXPECT_EQ(text(filter->originalSelectedFiltersMutableDictionary()), text(applied));
        // Pairs with the SetUp at the top of the loop, so queued work of this case is finished
        // before the next screen is made. The framework's own TearDown follows once more after the
        // last case.
        TearDown();
    }
}

TEST_F(FilterViewControllerTest, ReplacingAValueAsksAndTellsInOrder) {
    offer(0, "ABC");
    filter->applySelectedFilterArray(values("A"), 0);
    // Drops whatever the setup reported, so the comparison below sees the calls of the tap alone.
    takeCalls();
    tap(0, 1);
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"shouldUnSelect A@0", "didUnSelect A@0", "shouldSelect B@0", "didSelect B@0"}));
    // A second delegate is asked only while the first agrees.
    auto second = std::make_shared<Recorder>();
    filter->addDelegate(second);
    recorder->answers["shouldUnSelect B"] = false;
    tap(0, 2);
    // The chain stops at the first refusal: B is not reported as unselected, and C is not even
    // asked about.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"shouldUnSelect B@0"}));
    EXPECT_TRUE(second->calls.empty());
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "0:B");
}

// ---- Applying, closing, defaults ----

TEST_F(FilterViewControllerTest, ApplyingReportsTheChangedSectionsOnly) {
    // Both sections hold an applied value, so the test can tell a report of everything from a
    // report of the changed sections.
    offer(0, "AB");
    offer(1, "CD");
    filter->applySelectedFilterArray(values("A"), 0);
    filter->applySelectedFilterArray(values("C"), 1);
    takeCalls();

    // Without a change: an empty new-values dictionary and no visible-selection message.
    filter->applySelectedFilters();
    // Applying without a change still sends didApply with the full selection; only the new-values
    // part is empty.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"didApply 0:A|1:C new "}));

    tap(1, 1);
    takeCalls();
    filter->applySelectedFilters();
    // Section 0 is in the full selection but not among the new values, because only section 1 went
    // from C to D. The visible selection is reported after didApply.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"didApply 0:A|1:D new 1:D", "visible 0:A|1:D"}));
    // The applied selection has caught up with the current one, so there is nothing left to apply
    // and the bar goes.
    EXPECT_EQ(text(filter->originalSelectedFiltersMutableDictionary()), "0:A|1:D");
    EXPECT_FALSE(filter->isApplyButtonShown());
}

TEST_F(FilterViewControllerTest, ApplyButtonAsksTheDelegatesThenAppliesOnceDismissed) {
    offer(0, "AB");
    filter->applySelectedFilterArray(values("A"), 0);
    tap(0, 1);
    recorder->answers["shouldApply"] = false;
    takeCalls();
    filter->didApplyButtonTapped(nullptr);
    // Applying is completed from the run loop and not inside the tap, so the loop has to be
    // drained before looking. After the refusal this also shows that nothing arrives later.
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"shouldApply 0:B"}));
    EXPECT_EQ(text(filter->originalSelectedFiltersMutableDictionary()), "0:A");

    recorder->answers["shouldApply"] = true;
    filter->didApplyButtonTapped(nullptr);
    ns::RunLoop::main().runUntilIdle();
    // The question names 0:B again, so the refusal before left the pending selection in place and
    // the user can simply try once more.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"shouldApply 0:B", "didApply 0:B new 0:B", "visible 0:B"}));
}

TEST_F(FilterViewControllerTest, ClosingRestoresTheAppliedSelection) {
    offer(0, "ABC");
    offer(1, "DE");
    filter->applyMultiSelection(true, 1);
    filter->applySelectedFilterArray(values("A"), 0);
    filter->applySelectedFilterArray(values("D"), 1);
    // Both kinds of section are changed: the one-value section goes from A to C, and the
    // multi-selection section grows from D to D,E. Closing has to undo both.
    tap(0, 2);
    tap(1, 1);
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "0:C|1:D,E");
    takeCalls();
    filter->willClose();
    // The delegate is given the selection that was last applied, not the pending "0:C|1:D,E" that
    // is being thrown away.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"willClose 0:A|1:D"}));
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "0:A|1:D");
    EXPECT_FALSE(filter->isApplyButtonShown());
    // The restored selection is a copy: editing it leaves the applied one alone.
    filter->getSelectedArrayForSection(0).clear();
    EXPECT_EQ(text(filter->originalSelectedFiltersMutableDictionary()), "0:A|1:D");
}

TEST_F(FilterViewControllerTest, DefaultsComeBackOnlyAfterTheFirstAppearance) {
    offer(0, "ABC");
    // Selecting from code sets the current, the applied and the default selection together. The
    // tap and the apply that follow move the first two to C and leave the default at A, which is
    // what comes back later.
    filter->applySelectedFilterArray(values("A"), 0);
    tap(0, 2);
    filter->applySelectedFilters();
    filter->applyDefaultSelectedArrays();  // not shown yet: nothing
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "0:C");

    // Both halves of the transition are run, without animation, to stand for the screen's first
    // appearance. After that the defaults can be restored.
    filter->beginAppearanceTransition(true, false);
    filter->endAppearanceTransition();
    takeCalls();
    filter->applyDefaultSelectedArrays();
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "0:A");
    // Restoring the defaults also applies them: the applied value goes from C to A, so section 0
    // counts as changed and the usual messages are sent.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"didApply 0:A new 0:A", "visible 0:A"}));
}

TEST_F(FilterViewControllerTest, ConfigurationRulesAndQueries) {
    offer(0, "AB");
    offer(3, "CDE");
    // The highest section index in use, not a count: sections 1 and 2 were never offered and the
    // answer is still 3.
    EXPECT_EQ(filter->maxSection(), 3u);
    // A section offering one value keeps only the first of several given.
    filter->applySelectedFilterArray(values("CD"), 3);
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "3:C");
    filter->applyMultiSelection(true, 3);
    filter->applySelectedFilterArray(values("CD"), 3);
    // The default selection follows each selection made from code, so the second call replaces the
    // earlier "3:C".
    EXPECT_EQ(text(filter->defaultSelectedFiltersMutableDictionary()), "3:C,D");
    // Offering again forgets the section's selections; the highest section never falls.
    offer(3, "F");
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "");
    // An empty array takes the section's values away, so the look-up finds nothing afterwards.
    // maxSection() stays at 3, which means a section below it may have no array.
    filter->applyFilterArray({}, 3);
    EXPECT_EQ(filter->maxSection(), 3u);
    EXPECT_FALSE(filter->getArrayForSection(3));
    // The not-found section is ignored everywhere.
    filter->applyFilterArray(values("A"), FilterViewController::kNotFound);
    filter->applyHeaderTranslationKey("labelX", FilterViewController::kNotFound);
    filter->hide(true, FilterViewController::kNotFound);
    EXPECT_EQ(filter->maxSection(), 3u);
    EXPECT_TRUE(filter->headersMutableDictionary().empty());
    EXPECT_FALSE(filter->isAllSelectedAtSection(FilterViewController::kNotFound));
    EXPECT_EQ(filter->getSectionForFilterObject(value("Z")), FilterViewController::kNotFound);
    EXPECT_EQ(filter->getSectionForFilterObject(byCode["B"]), 0u);
    // Hidden sections are left out of the visible selection, which is reported when hiding.
    filter->applySelectedFilterArray(values("A"), 0);
    takeCalls();
    filter->hide(true, 0);
    // Section 0 holds the only selected value, so hiding it leaves the visible selection empty and
    // the message ends after its space. The selection itself is kept and shows again once the
    // section is unhidden.
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"visible "}));
    filter->hide(false, 0);
    EXPECT_EQ(text(filter->getCurrentSelectedDictionaryWithoutHiddenSections()), "0:A");
    // Settings: a missing key reads false; nil removes.
    filter->applySettingValue(ns::Value(true), FILTER_DISABLE_SECTION_KEY, 0);
    EXPECT_TRUE(filter->isDisabledSection(0));
    filter->applySettingValue(ns::Value(), FILTER_DISABLE_SECTION_KEY, 0);
    EXPECT_FALSE(filter->isDisabledSection(0));
    // Asking about a section that was never offered is allowed and gives nil.
    EXPECT_TRUE(filter->getSettingValueForSettingKey(FILTER_DISABLE_SECTION_KEY, 7).isNil());
    // Select-all captions.
    EXPECT_EQ(filter->getSelectAllButtonTranslationKeyForState(4), "buttonUnSelectAll");
    EXPECT_EQ(filter->getSelectAllButtonTranslationKeyForState(0), "buttonSelectAll");
    // A key given for a state replaces the default caption of that state.
    filter->applySelectAllButtonTranslationKey("labelAllStores", 0);
    EXPECT_EQ(filter->getSelectAllButtonTranslationKeyForState(0), "labelAllStores");
}

TEST_F(FilterViewControllerTest, HeaderHeights) {
    offer(0, "A");
    offer(1, "B");
    offer(2, "C");
    offer(3, "D");
    // Only section 3 gets a caption, so sections 0 to 2 show what a header does when there is
    // none.
    filter->applyHeaderTranslationKey("labelStores", 3);
    // A caption gives 60 on a phone and 40 on a tablet, with no separators needed. Without a
    // caption a section gets 30 if separators are on and 0 if they are off, but section 0 gets 0
    // even with them on. Hiding wins over both: section 3 falls to 0 despite its caption.
    struct {
        ui::UserInterfaceIdiom idiom;
        bool separators;
        std::uint64_t section;
        bool hidden;
        double height;
    } const cases[] = {
        {ui::UserInterfaceIdiom::Phone, true, 0, false, 0},  {ui::UserInterfaceIdiom::Phone, true, 2, false, 30},
        {ui::UserInterfaceIdiom::Phone, false, 2, false, 0}, {ui::UserInterfaceIdiom::Phone, false, 3, false, 60},
        {ui::UserInterfaceIdiom::Pad, false, 3, false, 40},  {ui::UserInterfaceIdiom::Pad, true, 3, true, 0},
        {ui::UserInterfaceIdiom::Phone, true, 2, true, 0},
    };
    for (const auto& c : cases) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(c.idiom);
        filter->setEnableSectionSeparator(c.separators);
        filter->hide(c.hidden, c.section);
        EXPECT_EQ(filter->heightForHeaderInSection(c.section), c.height) << c.section;
        // A hidden section must also report no rows; a zero header height alone would leave its
        // values on the screen.
        if (c.hidden) {
            auto table = filter->filterTableView();
            EXPECT_EQ(filter->tableViewNumberOfRowsInSection(*table, static_cast<std::int64_t>(c.section)), 0);
        }
        // The same screen serves all cases, so the section is shown again before the next one.
        filter->hide(false, c.section);
    }
    // The views: the caption's header, the separator's line, none for section 0 without a caption.
    auto table = filter->filterTableView();
    filter->setEnableSectionSeparator(true);
    auto captioned =
        std::dynamic_pointer_cast<TableViewSectionHeaderView>(filter->tableViewViewForHeaderInSection(*table, 3));
    ASSERT_NE(captioned, nullptr);
    EXPECT_EQ(captioned->titleLabel()->text(), "labelStores");
    auto separator =
        std::dynamic_pointer_cast<TableViewSectionHeaderView>(filter->tableViewViewForHeaderInSection(*table, 2));
    ASSERT_NE(separator, nullptr);
    // The separator uses the same view class as the caption, but its title label has been taken
    // out of the view, so the class alone does not tell the two apart.
    EXPECT_EQ(separator->titleLabel()->superview(), nullptr);
    EXPECT_EQ(filter->tableViewViewForHeaderInSection(*table, 0), nullptr);
    filter->setEnableSectionSeparator(false);
    EXPECT_EQ(filter->tableViewViewForHeaderInSection(*table, 2), nullptr);
}

TEST_F(FilterViewControllerTest, ListModeHasNoApplyBarAndAppliesGoingBack) {
    // Uses its own screen, because the fixture's has already loaded its view. List mode is
    // switched on here before the view loads.
    auto list = FilterViewController::newFromXib();
    list->setEnableListMode(true);
    list->addDelegate(recorder);
    auto root = ZOVViewController::create<ZOVViewController>();
    // Going back needs a screen underneath, so the list is pushed on top of a plain root.
    auto nav = ZOVNavigationController::createWithRoot(root);
    nav->pushViewController(list, false);
    list->loadViewIfNeeded();
    FilterArray values{value("A"), value("B")};
    list->applyFilterArray(values, 0);
    list->applySelectedFilterArray({values[0]}, 0);
    list->didSelectFilterAtIndexPath(ns::IndexPath::forRow(1, 0));
    // The tap moved the selection from A to B, which would show the bar on a normal screen.
    EXPECT_FALSE(list->isApplyButtonShown());
    takeCalls();
    // A refusing delegate keeps the screen; an agreeing one sees the selection applied as the screen goes back.
    recorder->answers["shouldApply"] = false;
    list->didBackButtonTapped(nullptr);
    EXPECT_EQ(nav->topViewController(), list);
    recorder->answers["shouldApply"] = true;
    // Once the delegate agrees, the loop is drained before looking. Then the root is on top again
    // and B has become the applied selection without any apply button.
    list->didBackButtonTapped(nullptr);
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(text(list->originalSelectedFiltersMutableDictionary()), "0:B");
}

TEST_F(FilterViewControllerTest, AutoResizedPopoverOfFewRows) {
    // The navigation controller is made first, since it is the one that receives the preferred
    // size and the hidden bar checked below.
    auto nav = ZOVNavigationController::createWithRoot(filter);
    offer(0, "AB");
    filter->setShouldHideNavigationBar(true);
    filter->setShouldAutoResize(true);
    // The size and the bar are checked after the appearance, so the values and both flags have to
    // be set before it.
    filter->beginAppearanceTransition(true, false);
    filter->endAppearanceTransition();
    EXPECT_EQ(nav->preferredContentSize().width, 375);
    EXPECT_EQ(nav->preferredContentSize().height, 300);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    // The flag reads false after the appearance: the resize is done once, and another one has to
    // be requested again.
    EXPECT_FALSE(filter->shouldAutoResize());
}

// ---- Row cell ----

TEST_F(FilterViewControllerTest, RowMarkFollowsSelectionDisablingAndDevice) {
    // The cells below are created from their nib, so it is registered first.
    FilterTableViewCell::registerNib();
    // Selection and disabling together pick one of four states, and disabling does not hide a
    // selection. The devices differ for a plain unselected row: the mark is visible on a phone
    // (alpha 1) and transparent on a tablet (alpha 0). An unselected custom period on a tablet
    // shows the "more" mark at full alpha, and selecting it replaces that with the selected mark.
    struct {
        ui::UserInterfaceIdiom idiom;
        bool custom;
        bool selected;
        bool disabled;
        std::uint64_t state;
        double alpha;
    } const cases[] = {
        {ui::UserInterfaceIdiom::Phone, false, false, false, FilterTableViewCell::kStateUnselected, 1},
        {ui::UserInterfaceIdiom::Phone, false, true, false, FilterTableViewCell::kStateSelected, 1},
        {ui::UserInterfaceIdiom::Phone, false, true, true, FilterTableViewCell::kStateDisabledSelected, 1},
        {ui::UserInterfaceIdiom::Phone, false, false, true, FilterTableViewCell::kStateDisabled, 1},
        {ui::UserInterfaceIdiom::Pad, false, false, false, FilterTableViewCell::kStateUnselected, 0},
        {ui::UserInterfaceIdiom::Pad, false, true, false, FilterTableViewCell::kStateSelected, 1},
        {ui::UserInterfaceIdiom::Pad, true, false, false, FilterTableViewCell::kStateMore, 1},
        {ui::UserInterfaceIdiom::Pad, true, true, false, FilterTableViewCell::kStateSelected, 1},
        {ui::UserInterfaceIdiom::Pad, false, true, true, FilterTableViewCell::kStateDisabledSelected, 1},
    };
    for (const auto& c : cases) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(c.idiom);
        // A new cell for each case, made after the device is set, so neither the device nor the
        // state of the previous case can show through.
        auto cell = ZOVTableViewCell::newFromXib<FilterTableViewCell>();
        ASSERT_NE(cell, nullptr);
        // The explicit Ptr gives both branches of the conditional the same type, as the period
        // object is of a more derived one.
        Ptr v = c.custom ? Ptr(SelectPeriodObject::getPeriodPickerObjectForType(SelectPeriodObject::kCustomPeriod))
                         : value("A");
        cell->setFilterObject(v);
        cell->setIsFilterSelected(c.selected);
        cell->setIsDisabled(c.disabled);
        const std::string name = std::string(c.idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone") +
                                 (c.custom ? " custom" : "") + (c.selected ? " selected" : "") +
                                 (c.disabled ? " disabled" : "");
        EXPECT_EQ(cell->filterImageView()->currentState(), c.state) << name;
        EXPECT_EQ(cell->filterImageView()->alpha(), c.alpha) << name;
        EXPECT_EQ(cell->shouldShowMore(), c.custom) << name;
        // A selected custom period shows its range beside its caption.
        const bool withRange = cell->filterLabel()->text().find(" (") != std::string::npos;
        // Being custom is not enough: an unselected custom period shows its caption without a
        // range, and a plain value has no range even when selected.
        EXPECT_EQ(withRange, c.custom && c.selected) << name << ": " << cell->filterLabel()->text();
    }
}

// A row that is unselected again loses its check mark and its fill (a reused cell too), on either device.
TEST_F(FilterViewControllerTest, UnselectedRowShowsNoMarkAgain) {
    FilterTableViewCell::registerNib();
    for (auto idiom : {ui::UserInterfaceIdiom::Phone, ui::UserInterfaceIdiom::Pad}) {
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
        auto cell = ZOVTableViewCell::newFromXib<FilterTableViewCell>();
        ASSERT_NE(cell, nullptr);
        cell->setFilterObject(value("A"));
        cell->setIsFilterSelected(true);
        const auto mark = cell->filterImageView();
        // These checks come first so that the later ones mean something: a mark that never had an
        // image or a fill would pass them without being cleared.
        ASSERT_NE(mark->image(), nullptr) << "the check shows while selected";
        const ui::ColorPtr fill = mark->backgroundColor();
        ASSERT_TRUE(fill && fill->alpha() > 0) << "the selected mark is filled";
        cell->setIsFilterSelected(false);
        EXPECT_EQ(mark->image(), nullptr);
        // A missing colour and a fully transparent one look alike on the screen, so either is
        // accepted.
        EXPECT_TRUE(!mark->backgroundColor() || mark->backgroundColor()->alpha() == 0);
        // The value of a reused cell.
        cell->setIsFilterSelected(true);
        cell->setFilterObject(value("B"));
        cell->setIsFilterSelected(false);
        EXPECT_EQ(mark->image(), nullptr);
    }
}

// ---- Select all ----

TEST_F(FilterViewControllerTest, SelectAllWithOneValueKeepsTheBarHidden) {
    offer(0, "A");
    // With a single value there is nothing to gain from selecting all, so enabling it changes
    // nothing: the button stays transparent, nothing is selected and the section keeps its
    // one-value rule.
    filter->setEnableSelectAll(true);
    EXPECT_EQ(filter->selectButton()->alpha(), 0);
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "");
    EXPECT_FALSE(filter->isMultiSelectionSection(0));
}

TEST_F(FilterViewControllerTest, SelectAllSelectsEverythingAndTheButtonTogglesIt) {
    offer(0, "AB");
    offer(1, "CD");
    // Enabling changes the sections as well as the button. Both take several values and may be
    // empty from now on, and the full selection becomes current and applied at once, so nothing is
    // pending.
    filter->setEnableSelectAll(true);
    EXPECT_EQ(filter->selectButton()->alpha(), 1);
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "0:A,B|1:C,D");
    EXPECT_EQ(text(filter->originalSelectedFiltersMutableDictionary()), "0:A,B|1:C,D");
    EXPECT_TRUE(filter->isMultiSelectionSection(1));
    EXPECT_TRUE(filter->allowsNoSelectionSection(1));
    EXPECT_TRUE(filter->isAllSelected());
    EXPECT_TRUE(filter->selectButton()->isSelected());

    // Unselect all: sections that may be empty lose their selection.
    filter->applyAllowsNoSelection(false, 1);
    filter->didSelectButtonTapped(nullptr);
    // Section 0 may be empty and loses A and B. Section 1 must keep one value now, so C,D shrinks
    // to its first value, C.
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "1:C");
    EXPECT_FALSE(filter->selectButton()->isSelected());
    // The applied selection still holds all four values, so the smaller current one is a pending
    // change.
    EXPECT_TRUE(filter->isApplyButtonShown());
    // Select all again: a one-value section gets its first value, a multi-selection one all of them.
    filter->applyMultiSelection(false, 1);
    filter->didSelectButtonTapped(nullptr);
    EXPECT_EQ(text(filter->getCurrentSelectedDictionary()), "0:A,B|1:C");
    // D is not selected, yet everything counts as selected: a section that takes one value is
    // complete with that one.
    EXPECT_TRUE(filter->selectButton()->isSelected());
    // A tap that breaks "everything" flips the button back.
    filter->applyMultiSelection(true, 1);
    // This tap adds D, so every value is selected; the next one removes A and leaves "0:B|1:C,D",
    // which must switch the button off.
    tap(1, 1);
    tap(0, 0);
    EXPECT_FALSE(filter->selectButton()->isSelected());
}

// ---- Periods ----

TEST_F(FilterViewControllerTest, PeriodsAreEnabledOnce) {
    // A group that does not exist, or the not-found one, leaves the filter off and does not use up
    // the single chance to enable it.
    filter->enablePeriodsFilterAtSection(0, 5);  // no such group: nothing
    EXPECT_FALSE(filter->isPeriodsFilterEnabled());
    filter->enablePeriodsFilterAtSection(0, SelectPeriodObject::kNotFound);
    EXPECT_FALSE(filter->isPeriodsFilterEnabled());
    filter->enablePeriodsFilterAtSection(2, 3);
    ASSERT_TRUE(filter->isPeriodsFilterEnabled());
    EXPECT_EQ(filter->periodsFilterSection(), 2u);
    ASSERT_TRUE(filter->getPeriodsFilterArray());
    EXPECT_EQ(filter->getPeriodsFilterArray()->size(), 4u);
    // Without the third argument the first period of the group is selected right away.
    EXPECT_EQ(filter->selectedPeriodFilterObject(), filter->getPeriodsFilterArray()->front());
    // A second call of any form is ignored.
    filter->enablePeriodsFilterAtSection(0, 1, false);
    // The form that takes an explicit list is refused as well, so section 0 never receives any
    // values.
    filter->enablePeriodsFilterAtSection(0, FilterArray{SelectPeriodObject::getPeriodPickerObjectForType(0)});
    EXPECT_EQ(filter->periodsFilterSection(), 2u);
    EXPECT_FALSE(filter->getArrayForSection(0));
}

TEST_F(FilterViewControllerTest, PeriodsWithoutAFirstSelection) {
    // The false argument leaves out the first selection: the periods are offered, but none is
    // chosen until a tap.
    filter->enablePeriodsFilterAtSection(0, 1, false);
    EXPECT_TRUE(filter->isPeriodsFilterEnabled());
    EXPECT_EQ(filter->selectedPeriodFilterObject(), nullptr);
    EXPECT_EQ(filter->getPeriodsFilterArray()->size(), 7u);
}

// Fixes the time zone and the current time as well, because the start and end of a period are
// local times and depend on today's date.
class CustomPeriodTest : public FilterViewControllerTest {
protected:
    void SetUp() override {
        // The base runs first because it selects the phone and installs the clock; both are then
        // adjusted here.
        FilterViewControllerTest::SetUp();
        // On tablets the date picker is pushed on the screen's navigation, which this bare screen has none of.
        ui::Device::currentDevice()->setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
        ns::TimeZone::setDefaultTimeZone(*ns::TimeZone::named("Europe/Athens"));
        // The formatters are refreshed after every change of the default zone, here and again in
        // TearDown, so they do not go on working with the old one.
        GlobalFormatters::refreshFormattersLocale();
        clock->setNow(ns::Date::fromTimeIntervalSince1970(1781697600));  // 2026-06-17 12:00 UTC
    }
    void TearDown() override {
        // The base drains the run loop while the test's zone is still in force. Only then is the
        // system zone put back for the tests that follow.
        FilterViewControllerTest::TearDown();
        ns::TimeZone::setDefaultTimeZone(ns::TimeZone::systemTimeZone());
        GlobalFormatters::refreshFormattersLocale();
    }
    // Prints local time without padding, so midnight on the first of June reads "2026-6-1 0:0:0".
    // A missing date gives "none" and is not dereferenced.
    static std::string day(const std::optional<ns::Date>& date) {
        if (!date) return "none";
        ns::Calendar calendar;
        const auto c = calendar.components(*date);
        return std::to_string(*c.year) + "-" + std::to_string(*c.month) + "-" + std::to_string(*c.day) + " " +
               std::to_string(*c.hour) + ":" + std::to_string(*c.minute) + ":" + std::to_string(*c.second);
    }
};

TEST_F(CustomPeriodTest, CustomEntryTakesThePreviousPeriodsDates) {
    filter->enablePeriodsFilterAtSection(0, 1, false);  // 0, 10, 30, 40, 31, 41, 998
    const FilterArray periods = *filter->getPeriodsFilterArray();
    // The order matters: the custom entry takes its dates from the period selected just before it.
    // The clock stands at 17 June, so this month runs from the first of June to the last second of
    // the thirtieth, not to midnight of the first of July.
    tap(0, 4);  // this month
    tap(0, 6);  // custom
    auto custom = std::static_pointer_cast<SelectPeriodObject>(periods[6]);
    EXPECT_EQ(filter->selectedPeriodFilterObject(), custom);
    EXPECT_EQ(day(custom->fromDate()), "2026-6-1 0:0:0");
    EXPECT_EQ(day(custom->toDate()), "2026-6-30 23:59:59");
}

TEST_F(CustomPeriodTest, RepickedDatesCountAsAChange) {
    filter->enablePeriodsFilterAtSection(0, FilterArray{SelectPeriodObject::getPeriodPickerObjectForType(0),
                                                        SelectPeriodObject::getPeriodPickerObjectForType(998)});
    tap(0, 1);
    // Makes the custom entry the applied selection first. Whatever the later apply reports can
    // then come only from the new dates, since the selected entry is the same.
    filter->applySelectedFilters();
    auto custom = std::static_pointer_cast<SelectPeriodObject>(filter->selectedPeriodFilterObject());
    ASSERT_TRUE(custom && custom->isCustomPeriod());
    takeCalls();
    // New dates through the picker; the section is reported again although the same entry stays selected.
    auto picker = DatePickerViewController::newHorizontalDatePickerViewController();
    // The picker carries the period entry as its user info, which is how the screen knows whose
    // dates are being picked.
    picker->setUserInfoObject(custom);
    picker->loadViewIfNeeded();
    const ns::Date from = ns::Date::fromTimeIntervalSince1970(1780261200);  // 2026-06-01 00:00 Athens
    const ns::Date to = ns::Date::fromTimeIntervalSince1970(1780952399);    // 2026-06-08 23:59:59 Athens
    // Index 1 is the end of the range and index 0 the start. The question below passes only the
    // start, yet the delegate must see both dates, so the end has to be in the picker already.
    picker->applyInitialValue(ns::Value(to), 1);
    EXPECT_TRUE(filter->datePickerViewControllerShouldApplyDate(*picker, ns::Value(from), 0));
    ASSERT_EQ(recorder->pickedDates.size(), 1u);
    EXPECT_EQ(recorder->pickedDates[0], (std::vector<ns::Date>{from, to}));
    // This is the step after the agreed question, and the new start is then read back from the
    // entry itself.
    filter->datePickerViewControllerDidApplyDate(*picker, ns::Value(from), 0);
    EXPECT_EQ(custom->fromDate(), from);
    filter->applySelectedFilters();
    ASSERT_FALSE(recorder->changed.empty());
    // text() leaves out empty arrays, so "0:" means that section 0 is present with one value whose
    // code is empty. The section is reported as changed although the same entry stayed selected.
    EXPECT_EQ(text(recorder->changed.back()), "0:");
    EXPECT_EQ(recorder->changed.back().count(0), 1u);
    // A refusing delegate keeps the dates out.
    recorder->answers["shouldApplySelectedValues"] = false;
    EXPECT_FALSE(filter->datePickerViewControllerShouldApplyDate(*picker, ns::Value(from), 0));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
