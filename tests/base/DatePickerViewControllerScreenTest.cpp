// Pictures of the date picker screen as the store's screens show it: one time picker, a date in parts (day, month,
// year wheels with their titles), a date and a time field stacked with their titles and the from/to period, each
// presented as a popover from a field, in both skins at phone and tablet size, under build/screens/base-datescreen/.
// Every picture must pass the screen audit, and every wheel and title must lie whole inside the screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DataPicker/DatePickerViewController.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestFonts.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/DateFormatter.h"
#include "ns/TimeZone.h"
#include "ui/EventInjector.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

ns::Date localDate(const char* text) { return *GlobalFormatters::dbDateTimeFormatter()->dateFromString(text); }

// A screen as its callers set it up.
struct Form {
    const char* name;
    std::function<DatePickerViewController::Ptr()> make;
};

const Form kForms[] = {
    {"time",
     [] {
         auto screen = ZOVViewController::newFromStoryboard<DatePickerViewController>();
         screen->initDatePicker(DatePickerView::kTypeTime24, ns::Value(localDate("2024-06-15 09:30:00")));
         return screen;
     }},
    {"date-in-parts",
     [] {
         auto screen = ZOVViewController::newFromStoryboard<DatePickerViewController>();
         screen->setUsingDatePickerTitles(true);
         screen->setIsBirthDatePicker(true);
         screen->initDatePickers({DatePickerView::kTypeDay, DatePickerView::kTypeMonth, DatePickerView::kTypeYear},
                                 {"Day", "Month", "Year"}, {});
         screen->applyInitialValue(ns::Value(24), 0);
         screen->applyInitialValue(ns::Value(9), 1);
         screen->applyInitialValue(ns::Value(1987), 2);
         return screen;
     }},
    {"date-and-time-fields",
     [] {
         auto screen = ZOVViewController::newFromStoryboard<DatePickerViewController>();
         screen->setUsingDatePickerTitles(true);
         screen->initDatePickers({DatePickerView::kTypeDate, DatePickerView::kTypeTime24}, {"Delivery date", "Time"},
                                 {});
         screen->applyInitialValue(ns::Value(localDate("2024-06-20 00:00:00")), 0);
         screen->applyInitialValue(ns::Value(localDate("2024-06-20 16:45:00")), 1);
         return screen;
     }},
    {"period",
     [] {
         auto screen = DatePickerViewController::newHorizontalDatePickerViewController();
         screen->applyInitialValue(ns::Value(localDate("2024-05-01 00:00:00")), 0);
         screen->applyInitialValue(ns::Value(localDate("2024-05-05 00:00:00")), 1);
         return screen;
     }},
};

class DatePickerScreenTest : public testsupport::ScreenTest {
protected:
    DatePickerScreenTest() : ScreenTest("base-datescreen") {}
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }

    // A popover pointing at a field of a store screen, as the edit forms and the filters open it (a popover stays a
    // popover on phones).
    void show(const char* skin, const testsupport::ScreenForm& form, const DatePickerViewController::Ptr& screen) {
        openWindow(skin, form);
        auto host = ZOVViewController::create<ZOVViewController>();
        showInWindow(host);
        auto field = ui::View::create<ui::View>(ui::Rect(16, 60, 300, 44));
        host->view()->addSubview(field);
        ZOVScrollViewController::presentAsPopover(screen, host, field, ui::PopoverArrowDirectionUp);
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }

    // The view lies whole inside the window and has room.
    void expectInside(const std::shared_ptr<ui::View>& view, const std::string& what) {
        ASSERT_NE(view, nullptr) << what;
        const ui::Rect frame = view->convertRectToView(view->bounds(), window.get());
        EXPECT_GT(frame.width(), 40) << what;
        EXPECT_GT(frame.height(), 20) << what;
        EXPECT_GE(frame.minX(), 0) << what;
        EXPECT_GE(frame.minY(), 0) << what;
        EXPECT_LE(frame.maxX(), window->bounds().width()) << what;
        EXPECT_LE(frame.maxY(), window->bounds().height()) << what;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>(
        *GlobalFormatters::dbDateTimeGMTFormatter()->dateFromString("2024-06-15 12:00:00"));
};

TEST_F(DatePickerScreenTest, EveryFormPassesTheAuditInBothSkinsAndForms) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            for (const Form& screenForm : kForms) {
                const std::string name = std::string(skin) + "-" + form.name + "-" + screenForm.name;
                SCOPED_TRACE(name);
                auto screen = screenForm.make();
                show(skin, form, screen);
                ASSERT_FALSE(screen->pickerViewsMutableArray().empty());
                for (const auto& picker : screen->pickerViewsMutableArray()) expectInside(picker, "picker");
                // The titles in the skin's title colour, the dividers in its divider colour.
                const auto titleColor = UIColorSkin::colorThemeName("datePickerTitleColor", kColorCategoryFont);
                const auto dividerColor = UIColorSkin::colorThemeName("datePickerPopLabelDivider", kColorCategoryBack);
                ASSERT_NE(titleColor, nullptr);
                ASSERT_NE(dividerColor, nullptr);
                for (const auto& label : screen->pickerLabelsMutableArray()) {
                    expectInside(label, "title");
                    EXPECT_FALSE(label->text().empty());
                    ASSERT_NE(label->textColor(), nullptr);
                    EXPECT_TRUE(label->textColor()->isEqual(*titleColor));
                }
                for (const auto& divider : {screen->firstDividerImageView(), screen->middleDividerImageView()}) {
                    if (!divider || divider->isHidden()) continue;
                    ASSERT_NE(divider->backgroundColor(), nullptr);
                    EXPECT_TRUE(divider->backgroundColor()->isEqual(*dividerColor));
                }
                auto report = shoot(name);
                EXPECT_TRUE(report.isClean()) << report.summary();
            }
        }
    }
    writeFindings();
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
