// The filter button on a store screen and the filter screen it opens (a bottom sheet on a phone, a popover on a
// tablet) with a periods section and two sections of values, driven by injected taps: opened, a value chosen (the
// apply bar shows), applied (the summary and the dot on the button). Each state is drawn in both skins at phone and
// tablet size and must pass the screen audit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BottomPicker/BottomPickerViewController.h"
#include "Categories/UIViewConstraints.h"
#include "DataPicker/DatePickerViewController.h"
#include "Filter/FilterButton.h"
#include "Filter/FilterTableViewCell.h"
#include "Filter/FilterViewController.h"
#include "Filter/SelectPeriodObject.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/TimeZone.h"
#include "ui/EventInjector.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationController.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// The skin's bar colour and the text colour made for it.
constexpr std::int64_t kBarColorIndex = 2;
constexpr std::int64_t kInvertedTextColorIndex = 4;

ModelDataPickerObject::Ptr entry(const std::string& code, const std::string& descr) {
    auto v = ModelDataPickerObject::create();
    v->setCode(code);
    v->setDescr(descr);
    return v;
}

class FilterScreenTest : public testsupport::ScreenTest {
protected:
    FilterScreenTest() : ScreenTest("base-filter") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::selectLanguage("en");
        useClock(clock);
        clock->setNow(ns::Date::fromTimeIntervalSince1970(1781697600));  // 2026-06-17 12:00 UTC
    }

    // A sales list screen: a header strip with the summary and the filter button at its trailing end.
    void show(const char* skin, const testsupport::ScreenForm& form, std::int64_t periodGroup = 3) {
        openWindow(skin, form);
        const bool phone = form.idiom == ui::UserInterfaceIdiom::Phone;
        screen = ZOVViewController::create<ZOVViewController>();
        showInWindow(ZOVNavigationController::createWithRoot(screen));
        screen->zovNavigationItem()->applyNavigationTitle("Sales");
        auto root = screen->view();
        // The button's white look is made for a header in the bar colour.
        auto strip = ui::View::create<ZOVView>();
        UIViewTheme::applyThemeBackgroundColor(strip, kBarColorIndex);
        UIViewConstraints::addSubview(root, strip, ns::Value{{"leading", 0}, {"trailing", 0}, {"height", 64}});
        strip->topAnchor().constraintEqualToAnchor(root->safeAreaLayoutGuide()->topAnchor())->setActive(true);
        button = ui::View::create<FilterButton>();
        UIViewConstraints::addSubview(
            strip, button,
            ns::Value{
                {"trailing", 16}, {"centerHorizontal", 0}, {"width", phone ? 44 : 360}, {"height", phone ? 44 : 48}});
        if (phone) {
            summary = ui::View::create<ZOVLabel>();
            summary->setNumberOfLines(2);
            UIViewTheme::applyThemeTextColor(summary, kInvertedTextColorIndex);
            UIViewConstraints::addSubview(strip, summary, ns::Value{{"leading", 16}, {"top", 4}, {"bottom", 4}});
            summary->trailingAnchor().constraintEqualToAnchor(button->leadingAnchor(), -12)->setActive(true);
            button->setSelectedFilterLabel(summary);
        }
        button->setZovViewController(screen);
        // Short enough for the phone's sheet to show every row.
        button->enablePeriodsFilterAtSection(0, periodGroup);
        stores = {entry("S1", "Athens centre"), entry("S2", "Piraeus port"), entry("S3", "Thessaloniki")};
        button->applyFilterArray(stores, 1);
        button->enableMultiSelection(true, 1);
        button->allowsNoSelection(true, 1);
        button->applyHeaderTranslationKey("Stores", 1);
        payments = {entry("P1", "Cash"), entry("P2", "Card")};
        button->applyFilterArray(payments, 2);
        button->applyHeaderTranslationKey("Payment", 2);
        button->allowsNoSelection(true, 2);
        pump();
        window->layoutIfNeeded();
    }

    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_NE(view, nullptr);
        const ui::Rect frame = view->convertRectToView(view->bounds(), window.get());
        ui::EventInjector::tap(*window, {frame.midX(), frame.midY()});
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }
    std::shared_ptr<FilterTableViewCell> cell(std::int64_t section, std::int64_t row) {
        auto table = button->filterViewController()->filterTableView();
        table->scrollToRow(ns::IndexPath::forRow(row, section), ui::TableViewScrollPosition::Middle, false);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<FilterTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, section)));
    }

    // The screen presented last, over everything else.
    ui::ViewControllerPtr topPresented() const {
        ui::ViewControllerPtr top = window->rootViewController();
        while (top && top->presentedViewController()) top = top->presentedViewController();
        return top;
    }
    // The first screen of that class among the controller's children, at any depth.
    template <class T>
    static std::shared_ptr<T> find(const ui::ViewControllerPtr& root) {
        if (!root) return nullptr;
        if (auto found = std::dynamic_pointer_cast<T>(root)) return found;
        for (const auto& child : root->childViewControllers())
            if (auto found = find<T>(child)) return found;
        if (auto sheet = std::dynamic_pointer_cast<BottomPickerViewController>(root))
            return find<T>(sheet->containerViewController());
        return nullptr;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVViewController> screen;
    std::shared_ptr<FilterButton> button;
    std::shared_ptr<ZOVLabel> summary;
    FilterArray stores;
    FilterArray payments;
};

TEST_F(FilterScreenTest, OpenChooseApplyInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            show(skin, form);
            auto closed = shoot(name + "-button");
            EXPECT_TRUE(closed.isClean()) << closed.summary();

            tap(button);
            auto filter = button->filterViewController();
            ASSERT_TRUE(filter->isViewLoaded());
            ASSERT_NE(filter->view()->window(), nullptr);
            auto opened = shoot(name + "-filter");
            EXPECT_TRUE(opened.isClean()) << opened.summary();
            EXPECT_FALSE(filter->isApplyButtonShown());

            // Two stores and a payment type.
            tap(cell(1, 1));
            tap(cell(1, 2));
            tap(cell(2, 1));
            EXPECT_TRUE(filter->isApplyButtonShown());
            filter->filterTableView()->setContentOffset(ui::Point{0, 0});
            EXPECT_EQ(filter->getCurrentSelectedArrayForSection(1).value_or(FilterArray{}),
                      (FilterArray{stores[1], stores[2]}));
            auto chosen = shoot(name + "-chosen");
            EXPECT_TRUE(chosen.isClean()) << chosen.summary();

            tap(filter->applyButton());
            EXPECT_EQ(filter->originalSelectedFiltersMutableDictionary().at(2), FilterArray{payments[1]});
            const std::string expected = "Today \xE2\x80\xA2 Piraeus port \xE2\x80\xA2 Thessaloniki \xE2\x80\xA2 Card";
            if (summary) {
                EXPECT_EQ(summary->text(), expected);
            } else {
                EXPECT_EQ(
                    button->attributedTitleForState(ui::ControlStateNormal).value_or(ns::AttributedString()).string(),
                    expected);
            }
            auto applied = shoot(name + "-applied");
            EXPECT_TRUE(applied.isClean()) << applied.summary();
            if (screen->presentedViewController()) screen->dismissViewControllerAnimated(false, nullptr);
            pump();
        }
    }
    writeFindings();
}

// The custom period: after "Next week" it opens its date picker (a bottom sheet on a phone, pushed in the popover on
// a tablet) starting at next week's dates; dates picked there show beside its caption.
TEST_F(FilterScreenTest, CustomPeriodPicksItsDatesInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name;
            SCOPED_TRACE(name);
            show(skin, form, 2);  // today, tomorrow, next week, custom
            tap(button);
            auto filter = button->filterViewController();
            tap(cell(0, 2));
            auto nextWeek = std::dynamic_pointer_cast<SelectPeriodObject>(filter->selectedPeriodFilterObject());
            ASSERT_NE(nextWeek, nullptr);
            tap(cell(0, 3));
            auto custom = std::dynamic_pointer_cast<SelectPeriodObject>(filter->selectedPeriodFilterObject());
            ASSERT_TRUE(custom && custom->isCustomPeriod());
            std::shared_ptr<DatePickerViewController> picker;
            if (form.idiom == ui::UserInterfaceIdiom::Phone) {
                picker = find<DatePickerViewController>(topPresented());
            } else {
                ASSERT_NE(filter->navigationController(), nullptr);
                picker = std::dynamic_pointer_cast<DatePickerViewController>(
                    filter->navigationController()->topViewController());
            }
            ASSERT_NE(picker, nullptr);
            // It starts at next week's dates.
            EXPECT_EQ(picker->getDateAtIndex(0).dateValue(), *nextWeek->fromDate());
            EXPECT_EQ(picker->getDateAtIndex(1).dateValue(), *nextWeek->toDate());
            auto open = shoot(name + "-custom-picker");
            EXPECT_TRUE(open.isClean()) << open.summary();

            // The picker reports a new from date (a week earlier); the period takes it with the picker's to date.
            const ns::Date june1 = nextWeek->fromDate()->addingTimeInterval(-7 * 86400.0);
            filter->datePickerViewControllerDidApplyDate(*picker, ns::Value(june1), 0);
            EXPECT_EQ(custom->fromDate(), june1);
            if (form.idiom == ui::UserInterfaceIdiom::Phone) {
                auto sheet = find<BottomPickerViewController>(topPresented());
                ASSERT_NE(sheet, nullptr);
                tap(sheet->doneButton());
                EXPECT_EQ(find<BottomPickerViewController>(topPresented()), nullptr);
            } else {
                filter->navigationController()->popViewControllerAnimated(false);
                pump();
            }
            auto row = cell(0, 3);
            ASSERT_NE(row, nullptr);
            EXPECT_NE(row->filterLabel()->text().find("Custom period ("), std::string::npos)
                << row->filterLabel()->text();
            auto chosen = shoot(name + "-custom-chosen");
            EXPECT_TRUE(chosen.isClean()) << chosen.summary();
            if (screen->presentedViewController()) screen->dismissViewControllerAnimated(false, nullptr);
            pump();
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
