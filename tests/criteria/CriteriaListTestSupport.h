// What the tests of the criteria list screen share: criteria made as the engines make them, a recorder of what the
// screen tells its owner, and a fixture that shows the screen in a navigation controller in a window of a device
// form and skin, on a manual clock, and drives it as a person would (taps on rows, keys and list rows, typing).
//
//     CriteriaListTest: open(phoneForm, {text("fname", "labelCode"), date("fdate", "timeFrom")});
//                       tap(cell(1)->criterioTextView()); ...
//
// Threads: main thread only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewController.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVDatePicker.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextView.h"
#include "criteria/CriteriaTableViewCell.h"
#include "criteria/CriteriaTableViewController.h"
#include "criteria/Criterio.h"
#include "ns/Clock.h"
#include "ui/CollectionView.h"
#include "ui/EventInjector.h"
#include "ui/NavigationController.h"

namespace criteriatest {

using CriteriaArray = CriteriaTableViewController::CriteriaArray;

// A criterion of a column with a caption key and a way of choosing its value (the picker class; "" free text).
inline Criterio::Ptr criterion(const std::string& column, const std::string& key, const std::string& picker = "") {
    auto made = Criterio::initWithModelName("", column);
    made->setTranslationKey(key);
    made->setPickerClass(picker);
    return made;
}

// What the screen told its owner.
class Owner : public CriteriaTableViewControllerDelegate {
public:
    int searches{0};
    int changes{0};
    void didCriteriaSearchButtonTapped(const std::shared_ptr<ns::Object>&) override { ++searches; }
    void criteriaTableViewControllerDidCriterioTableViewCellEndEditing(CriteriaTableViewController&,
                                                                       CriteriaTableViewCell&) override {
        ++changes;
    }
};

class CriteriaListTest : public testsupport::ScreenTest {
protected:
    CriteriaListTest() : ScreenTest("criteria") {}

    void SetUp() override {
        testsupport::useBundleFonts();
        testsupport::useBundle(ORVAN_RESOURCES_DIR);
        useClock(clock);
    }
    void TearDown() override {
        navigation.reset();
        screen.reset();
        ScreenTest::TearDown();
    }

    // Shows a new criteria screen with the criteria, in the skin and form, as the search view sets it up.
    void open(const testsupport::ScreenForm& form, CriteriaArray list, const char* skin = "ZV") {
        openWindow(skin, form);
        criteria = std::make_shared<CriteriaArray>(std::move(list));
        screen = ZOVViewController::newViewController<CriteriaTableViewController>();
        screen->setShouldHaveSearchButton(true);
        screen->setCriteriaDelegate(owner);
        screen->setCriteriaMutableArray(criteria);
        navigation = ZOVNavigationController::createWithRoot(screen);
        showInWindow(navigation);
        settle();
    }
    std::shared_ptr<ZOVTableView> table() const { return screen->criteriaTableView(); }
    std::shared_ptr<CriteriaTableViewCell> cell(std::int64_t row) const {
        return std::dynamic_pointer_cast<CriteriaTableViewCell>(
            table()->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    }
    // Lets animations, transitions and timers of the next second finish.
    void settle(double seconds = 1.0) {
        ui::EventInjector::wait(seconds);
        pump();
        window->layoutIfNeeded();
        pump();
    }
    // A finger's tap in the middle of the view.
    void tap(const std::shared_ptr<ui::View>& view) {
        ASSERT_NE(view, nullptr);
        pump();
        window->layoutIfNeeded();
        ui::EventInjector::tap(*window, view->convertPointToView(view->bounds().center(), nullptr));
        settle();
    }
    void tapRow(std::int64_t row) {
        auto shown = cell(row);
        ASSERT_NE(shown, nullptr) << "row " << row;
        tap(shown->myContentView());
    }
    // Taps the key of the keypad shown in the row.
    void tapKey(const std::shared_ptr<CriteriaTableViewCell>& row, const std::string& code) {
        ASSERT_NE(row, nullptr);
        auto keypad = row->existingNumPadViewController();
        ASSERT_NE(keypad, nullptr) << "no keypad in the row";
        std::shared_ptr<NumPadCollectionViewCell> key;
        for (auto grid : {keypad->numPadCollectionView(), keypad->keyPadCollectionView()}) {
            if (!grid) continue;
            for (const auto& shown : grid->visibleCells()) {
                auto keyCell = std::dynamic_pointer_cast<NumPadCollectionViewCell>(shown);
                if (keyCell && keyCell->buttonObject() && keyCell->buttonObject()->code() == code) key = keyCell;
            }
        }
        ASSERT_NE(key, nullptr) << "no key " << code;
        tap(key);
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<CriteriaArray> criteria;
    std::shared_ptr<CriteriaTableViewController> screen;
    std::shared_ptr<ZOVNavigationController> navigation;
};

}  // namespace criteriatest
