// The filter button: the summary of the chosen values (section order, " • " between values, which values are left
// out, a custom period by its range), the active-filter dot on phones, the periods hook, the single-value query,
// and the presentation guards.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Filter/FilterButton.h"
#include "Filter/SelectPeriodObject.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/Device.h"
#include "ui/TextAttributes.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

using Ptr = ModelDataPickerObject::Ptr;

// Each call makes a new object, and the tests compare values as pointers, so a test that later
// asks for the same value has to keep the returned Ptr. An empty code, description or key is still
// passed to its setter; the summary cases rely on that.
Ptr value(const std::string& code, const std::string& descr, const std::string& key = {}) {
    auto v = ModelDataPickerObject::create();
    v->setCode(code);
    v->setDescr(descr);
    v->setTranslationKey(key);
    return v;
}

// Counts the periods hook and may refuse presenting.
class CountingButton : public FilterButton {
public:
    int periodsEnabled{0};
    std::uint64_t periodsSection{0};

protected:
    // Keeps only the last section it was given, so a second call shows up in the counter and not
    // necessarily in the section.
    void didPeriodsFilterEnabledAtSection(std::uint64_t section) override {
        ++periodsEnabled;
        periodsSection = section;
    }
};

// Serves as both the presenting screen and the button's delegate. Both answers start as true, so a
// test changes only the one it wants refused.
class Owner : public ZOVViewController, public FilterButtonDelegate {
public:
    bool present{true};
    bool writeLabel{true};
    int asked{0};
    bool filterButtonShouldPresent(FilterButton&, FilterViewController&) override {
        // Counted before the answer is returned, so a refused request is counted too.
        ++asked;
        return present;
    }
    bool filterButtonShouldApplyLabelText(FilterButton&, const ns::AttributedString&, const FilterDictionary&,
                                          ui::Label&) override {
        return writeLabel;
    }
};

class FilterButtonTest : public ::testing::Test {
protected:
    void SetUp() override { start(ui::UserInterfaceIdiom::Phone); }
    // Builds a fresh button, owner and label for one kind of device. SetUp calls it for a phone; a
    // test may call it again to switch device or to drop the state of an earlier case. The idiom
    // is set before the button is created, so the button never exists under the other one.
    void start(ui::UserInterfaceIdiom idiom) {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        ui::Device::currentDevice()->setUserInterfaceIdiom(idiom);
        ns::Clock::setCurrent(clock);
        button = ui::View::create<CountingButton>(ui::Rect(0, 0, 44, 44));
        owner = ZOVViewController::create<Owner>();
        button->setZovViewController(owner);
        label = ui::View::create<ZOVLabel>();
        // On a tablet the label is created but not attached, which leaves the button with its own
        // title label.
        if (idiom == ui::UserInterfaceIdiom::Phone) button->setSelectedFilterLabel(label);
    }
    void TearDown() override {
        // Queued work is run before the clock is taken out, so it still sees the manual clock;
        // resetting the clock keeps it from reaching later tests.
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    // The dot's alpha on a phone; -1 when the button has none.
    double dotAlpha() {
        // Finds the dot by elimination: the first image view under the button that is not its own
        // imageView. Another image subview added ahead of it would be mistaken for the dot. Since
        // -1 is no valid alpha, "never made" stays distinct from "made but hidden", which is 0.
        for (const auto& sub : button->subviews()) {
            auto image = std::dynamic_pointer_cast<ZOVImageView>(sub);
            if (image && sub != button->imageView()) return image->alpha();
        }
        return -1;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<CountingButton> button;
    std::shared_ptr<Owner> owner;
    std::shared_ptr<ZOVLabel> label;
};

// The selection is a list of pairs, not a dictionary, so a case can name its sections out of
// order. The expected text is a bare pointer, so the string behind it must outlive the table.
struct SummaryCase {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::vector<Ptr>>> selection;
    const char* expected;
};

TEST_F(FilterButtonTest, SummaryListsTheValuesInSectionOrder) {
    auto custom = SelectPeriodObject::getPeriodPickerObjectForType(SelectPeriodObject::kCustomPeriod);
    custom->applyCustomValuesFromDate(ns::Date::fromTimeIntervalSince1970(1780272000),   // 2026-06-01
                                      ns::Date::fromTimeIntervalSince1970(1780876800));  // 2026-06-08
    // The range text is taken from the object itself, so the test does not depend on the date
    // format. The two checks below make sure it is a real range; an empty text or the plain
    // caption would make the comparison prove nothing.
    const std::string range = custom->getPeriodDescr().string();
    ASSERT_FALSE(range.empty());
    ASSERT_NE(range, "Custom period");
    // The three escapes are the UTF-8 bytes of the bullet. The space after them also ends the last
    // escape, which would otherwise swallow a following hex digit such as "C".
    const std::string expectedCustom = "Value C \xE2\x80\xA2 " + range;
    const SummaryCase cases[] = {
        {"sections in ascending order, values in selection order",
         {{2, {value("A", "Value A"), value("B", "Value B")}}, {0, {value("C", "Value C")}}},
         "Value C \xE2\x80\xA2 Value A \xE2\x80\xA2 Value B"},
        {"one section: a value without a code is shown", {{1, {value("", "Plain")}}}, "Plain"},
        {"two sections: a value without a code is left out",
         {{0, {value("", "Plain")}}, {1, {value("C", "Value C")}}},
         "Value C"},
        {"a value without key and description is left out", {{0, {value("X", ""), value("C", "Value C")}}}, "Value C"},
        {"a value with only a key shows its translation", {{0, {value("T", "", "labelToday")}}}, "Today"},
        {"a custom period shows its range", {{0, {value("C", "Value C")}}, {1, {custom}}}, expectedCustom.c_str()},
        {"nothing selected", {}, ""},
    };
    // All cases share one button and label, so the last one, with nothing selected, also shows
    // that the previous summary is cleared.
    for (const SummaryCase& c : cases) {
        FilterDictionary selection;
        for (const auto& [section, values] : c.selection) selection[section] = values;
        button->checkAndApplySelectedLabelTextForFilterDictionary(selection);
        EXPECT_EQ(label->text(), c.expected) << c.name;
    }
}

TEST_F(FilterButtonTest, SummaryTakesTheLabelsLookAndTheSeparatorItsOwn) {
    FilterDictionary selection{{0, {value("A", "Value A"), value("B", "Value B")}}};
    const ns::AttributedString summary = button->summaryForFilterDictionary(selection);
    ASSERT_EQ(summary.string(), "Value A \xE2\x80\xA2 Value B");
    const ns::Value valueFont = summary.attributeAtIndex(ui::kFontAttributeName, 0);
    // "Value A" takes indexes 0 to 6 and the space 7, so index 8 is the bullet.
    const ns::Value separatorFont = summary.attributeAtIndex(ui::kFontAttributeName, 8);
    // A missing font would also differ from a present one, so both are checked before the
    // inequality can mean anything.
    EXPECT_FALSE(valueFont.isNil());
    EXPECT_FALSE(separatorFont.isNil());
    EXPECT_FALSE(valueFont == separatorFont);
    EXPECT_TRUE(summary.attributeAtIndex(ui::kForegroundColorAttributeName, 0) == ns::Value(label->textColor()));
    // A delegate that writes the label itself keeps the button's text out.
    owner->writeLabel = false;
    label->setText("mine");
    button->checkAndApplySelectedLabelTextForFilterDictionary(selection);
    EXPECT_EQ(label->text(), "mine");
}

TEST_F(FilterButtonTest, TheDotShowsAnActiveFilterOnPhonesOnly) {
    struct {
        ui::UserInterfaceIdiom idiom;
        bool selectAll;
        bool selectOne;  // after configuring: only the first value selected
        double alpha;
    } const cases[] = {
        {ui::UserInterfaceIdiom::Phone, false, true, 1},
        {ui::UserInterfaceIdiom::Phone, false, false, -1},  // nothing selected: no dot made yet
        {ui::UserInterfaceIdiom::Phone, true, false, 0},    // everything selected
        {ui::UserInterfaceIdiom::Phone, true, true, 1},
        {ui::UserInterfaceIdiom::Pad, false, true, -1},
        {ui::UserInterfaceIdiom::Pad, true, true, -1},
    };
    // Every case starts with a new button; otherwise a dot made by one case would break the -1
    // expected by a later one.
    for (const auto& c : cases) {
        start(c.idiom);
        const FilterArray values{value("A", "Value A"), value("B", "Value B")};
        button->applyFilterArray(values, 0);
        button->enableSelectAll(c.selectAll);
        // Loads the filter screen's view without presenting it, so the selection can be applied
        // with no window.
        button->filterViewController()->loadViewIfNeeded();
        if (c.selectAll) button->filterViewController()->applySelectedFilters();
        // Selects values[1], one of two, so the selection is narrower than the full list and a
        // phone shows the dot even with select-all enabled.
        if (c.selectOne) button->applySelectedFilterArray({values[1]}, 0);
        // With everything selected, the controller's current selection is handed to the button
        // directly. The dot is then expected to exist at alpha 0, unlike the case with nothing
        // selected, where it was never made.
        if (c.selectAll && !c.selectOne) {
            button->checkAndApplySelectedLabelTextForFilterDictionary(
                button->filterViewController()->getCurrentSelectedDictionaryWithoutHiddenSections());
        }
        EXPECT_EQ(dotAlpha(), c.alpha) << (c.idiom == ui::UserInterfaceIdiom::Pad ? "tablet" : "phone") << " selectAll "
                                       << c.selectAll << " one " << c.selectOne;
    }
    // On a phone the dot goes again when the selection is emptied.
    start(ui::UserInterfaceIdiom::Phone);
    auto a = value("A", "Value A");
    button->applyFilterArray({a, value("B", "Value B")}, 0);
    button->applySelectedFilterArray({a}, 0);
    EXPECT_EQ(dotAlpha(), 1);
    button->applySelectedFilterArray({}, 0);
    // 0 and not -1: the image view stays under the button and is only made transparent.
    EXPECT_EQ(dotAlpha(), 0);
}

TEST_F(FilterButtonTest, TabletWritesTheSummaryAsTheTitle) {
    start(ui::UserInterfaceIdiom::Pad);
    EXPECT_EQ(button->selectedFilterLabel(), button->titleLabel());
    auto a = value("A", "Value A");
    button->applyFilterArray({a}, 0);
    button->applySelectedFilterArray({a}, 0);
    // The title is optional, so its presence is asserted before it is dereferenced below.
    ASSERT_TRUE(button->attributedTitleForState(ui::ControlStateNormal));
    EXPECT_EQ(button->attributedTitleForState(ui::ControlStateNormal)->string(), "Value A");
}

TEST_F(FilterButtonTest, PeriodsAreEnabledOnceAndTheHookRunsOnce) {
    // The refused group must not use up the single enabling: the next call, with group 1, still
    // has to work.
    button->enablePeriodsFilterAtSection(1, 5);  // no such group
    EXPECT_EQ(button->periodsEnabled, 0);
    button->enablePeriodsFilterAtSection(1, 1);
    EXPECT_EQ(button->periodsEnabled, 1);
    EXPECT_EQ(button->periodsSection, 1u);
    EXPECT_TRUE(button->isPeriodsFilterEnabled());
    // Both overloads, by group number and by explicit list, are tried on section 2; the count
    // stays at 1 and the periods stay in section 1.
    button->enablePeriodsFilterAtSection(2, 2);
    button->enablePeriodsFilterAtSection(2, FilterArray{SelectPeriodObject::getPeriodPickerObjectForType(0)});
    EXPECT_EQ(button->periodsEnabled, 1);
    EXPECT_EQ(button->filterViewController()->periodsFilterSection(), 1u);
    auto first = button->getSelectedPeriodFilterObject();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->codeid(), std::optional<int64_t>(0));
}

TEST_F(FilterButtonTest, SelectedValueOfASectionOnlyWhenItIsTheOnlyOne) {
    auto a = value("A", "Value A");
    auto b = value("B", "Value B");
    button->applyFilterArray({a, b}, 0);
    // Two values are on offer but none is selected yet, so the query gives null.
    EXPECT_EQ(button->getSelectedFilterObjectAtSection(0), nullptr);
    button->applySelectedFilterArray({b}, 0);
    EXPECT_EQ(button->getSelectedFilterObjectAtSection(0), b);
    // Multiple selection is switched on before two values are applied, so that both can be held;
    // with two selected there is no single value to return.
    button->enableMultiSelection(true, 0);
    button->applySelectedFilterArray({a, b}, 0);
    EXPECT_EQ(button->getSelectedFilterObjectAtSection(0), nullptr);
    EXPECT_EQ(button->getSelectedFilterObjectAtSection(FilterViewController::kNotFound), nullptr);
}

TEST_F(FilterButtonTest, PresentingNeedsAScreenAndTheDelegatesConsent) {
    // Without a presenting screen nothing happens.
    auto lonely = ui::View::create<FilterButton>(ui::Rect(0, 0, 44, 44));
    lonely->filterViewController();
    lonely->didButtonTapped();
    EXPECT_EQ(lonely->filterViewController()->presentingViewController(), nullptr);
    // The owner became the delegate and is asked; a refusal stops it.
    owner->present = false;
    button->filterViewController();
    button->didButtonTapped();
    // The count proves that the tap reached the delegate. Without it, the missing presented screen
    // could just as well mean that the tap did nothing.
    EXPECT_EQ(owner->asked, 1);
    EXPECT_EQ(owner->presentedViewController(), nullptr);
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
