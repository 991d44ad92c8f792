// The consultation screen shown as a person meets it: made by its class name, given a customer and a club, and
// shown as the root of a navigation controller in a window (as the profile's edit button shows it), or pushed over
// a criteria screen; the sub-category picker reached and left through taps.
#pragma once

#include <memory>
#include <string>

#include "ConsultationTestSupport.h"
#include "TextView/TextViewViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "recommendations/CustSubCategoryPickerViewController.h"
#include "recommendations/CustomerCategoriesViewController.h"
#include "recommendations/CustomerCategoryColletionViewCell.h"
#include "recommendations/CustomerSubCategoriesTableViewCell.h"
#include "records/RecordValues.h"

namespace consultationtest {

class ConsultationScreenTest : public ConsultationTest {
protected:
    using Screen = CustomerCategoriesViewController;

    // A new screen of the customer (none: no customer) and club, set up as the opener does before showing it.
    std::shared_ptr<Screen> makeScreen(const std::string& customerCode, const std::string& club) {
        auto made = CustomerConsultationScreenInterface::newScreen();
        auto screen = std::dynamic_pointer_cast<Screen>(made);
        EXPECT_TRUE(screen) << "the class registered under its name is the consultation screen";
        if (!screen) return nullptr;
        shownCustomer = customerCode.empty() ? nullptr : Customer::cachedCustomer(customerCode);
        if (shownCustomer) screen->setCustomer(shownCustomer);
        screen->setSelectedClub(club);
        return screen;
    }
    // The screen as the root of its own navigation controller in a new window.
    std::shared_ptr<ZOVNavigationController> showAsRoot(const std::shared_ptr<Screen>& screen, const char* skin,
                                                        const testsupport::ScreenForm& form) {
        screens.openWindow(skin, form);
        auto nav = ZOVNavigationController::createWithRoot(screen);
        screens.showInWindow(nav);
        settle();
        return nav;
    }
    std::shared_ptr<ZOVNavigationController> showAsRoot(const std::shared_ptr<Screen>& screen, bool phone = false) {
        return showAsRoot(screen, testsupport::kScreenSkins[0], testsupport::kScreenForms[phone ? 0 : 1]);
    }

    // The picker when it is shown on top of its navigation controller.
    std::shared_ptr<CustSubCategoryPickerViewController> shownPicker(Screen& screen) {
        std::shared_ptr<ui::NavigationController> nav = screen.ipadNavigationController();
        if (!nav) nav = screen.navigationController();
        return nav ? std::dynamic_pointer_cast<CustSubCategoryPickerViewController>(nav->topViewController()) : nullptr;
    }
    std::shared_ptr<CustomerSubCategoriesTableViewCell> pickerRow(CustSubCategoryPickerViewController& picker,
                                                                  std::int64_t row) {
        auto table = picker.modelDataTableView();
        return table ? std::dynamic_pointer_cast<CustomerSubCategoriesTableViewCell>(
                           table->cellForRowAtIndexPath(ns::IndexPath{0, row}))
                     : nullptr;
    }
    // The picker's row showing the sub-category's description.
    std::shared_ptr<CustomerSubCategoriesTableViewCell> pickerRowNamed(CustSubCategoryPickerViewController& picker,
                                                                       const std::string& descr) {
        auto table = picker.modelDataTableView();
        for (std::int64_t row = 0; table && row < table->numberOfRowsInSection(0); ++row)
            if (auto cell = pickerRow(picker, row); cell && cell->custSubCategoryTitleLabel()->text() == descr)
                return cell;
        return nullptr;
    }
    // Taps the picker's rows of these descriptions in turn, then leaves it with Back.
    void pick(Screen& screen, const std::vector<std::string>& rows) {
        auto picker = shownPicker(screen);
        ASSERT_TRUE(picker) << "the sub-categories are open";
        for (const std::string& descr : rows) {
            auto cell = pickerRowNamed(*picker, descr);
            ASSERT_TRUE(cell) << descr;
            tap(cell->custSubCategoryTitleLabel());
            settle();
        }
        tapBack(*picker);
        settle();
    }
    // Opens a category: its row of the list view (full view) or its header button (single view).
    void openCategory(Screen& screen, const std::string& code) {
        if (!screen.shouldBeSingleView())
            for (const auto& category : screen.buttonCategories()) {
                if (textOf(category->code()) != code) continue;
                // A button category: its cell of the strip under the face picture.
                if (auto segments = screen.changeViewSegmentedControl())
                    segments->tapButtonAtSegment(Screen::kImageSegment);
                settle();
                auto strip = screen.categoriesCollectionView();
                ASSERT_TRUE(strip);
                for (long item = 0; item < strip->numberOfItemsInSection(0); ++item) {
                    auto cell = std::dynamic_pointer_cast<CustomerCategoryColletionViewCell>(
                        strip->cellForItemAtIndexPath(ns::IndexPath{0, item}));
                    if (cell && cell->custCategory() && textOf(cell->custCategory()->code()) == code) {
                        tap(cell);
                        settle();
                        return;
                    }
                }
                FAIL() << "no strip cell for " << code;
            }
        if (!screen.shouldBeSingleView()) {
            if (auto segments = screen.changeViewSegmentedControl()) segments->tapButtonAtSegment(Screen::kListSegment);
            settle();
            auto list = screen.custCategoriesTableView();
            ASSERT_TRUE(list);
            for (std::int64_t row = 0; row < list->numberOfRowsInSection(0); ++row) {
                auto cell = std::dynamic_pointer_cast<CustomerCategoriesTableViewCell>(
                    list->cellForRowAtIndexPath(ns::IndexPath{0, row}));
                if (cell && cell->custCategory() && textOf(cell->custCategory()->code()) == code) {
                    tap(cell->textFieldView());
                    settle();
                    return;
                }
            }
            FAIL() << "no list row for " << code;
        }
        auto overview = screen.categoriesOverviewTableView();
        ASSERT_TRUE(overview);
        for (std::int64_t section = 0; section < overview->numberOfSections(); ++section) {
            auto header = std::dynamic_pointer_cast<CustCategoryMBHeaderView>(overview->headerViewForSection(section));
            if (header && header->custCategory() && textOf(header->custCategory()->code()) == code) {
                tap(header->custCategoryDescrLabel());
                settle();
                return;
            }
        }
        FAIL() << "no header for " << code;
    }
    bool saveEnabled(Screen& screen) { return screen.zovNavigationItem()->isRightBarButtonEnabledAtIndex(0); }
    void tapSave(Screen& screen) {
        auto item = screen.zovNavigationItem()->rightBarButtonAtIndex(0);
        ASSERT_TRUE(item);
        auto button = item->customView() ? item->customView() : item->itemView();
        tap(button);
        settle();
    }

    std::shared_ptr<Customer> shownCustomer;
};

}  // namespace consultationtest
