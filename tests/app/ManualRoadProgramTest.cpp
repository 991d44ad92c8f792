// The road to the user manual in the shipped program, as `make run` shows it: the menu's Manual entry presents the
// manual of the user's language in the reader, its language selector lists the manuals of the bundle, Greek shows the
// Greek manual in the same screen and English the English one again, where it was left; Done closes the reader.
// Every screen reached is audited and pictured under build/screens/road-manual/.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Menu/MenuContainerViewController.h"
#include "Menu/MenuItem.h"
#include "Menu/MenuViewController.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ScreenAudit.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVBarButtonItem.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/page/LanguageSelectionView.h"
#include "ui/BarButtonItem.h"
#include "ui/TableViewCell.h"
#include "utilities/PDFReaderMainToolbar.h"
#include "utilities/PDFReaderViewController.h"

namespace {
namespace ORVAN_TEST_FILE {

using programtest::Person;

// The test's parameter is the device; the user's skin is the default one.
class ManualRoadProgramTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    ManualRoadProgramTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road-manual") {}

    // Opens the selector's list and taps the row of the code.
    static void choose(LanguageSelectionView& selector, const std::string& code) {
        Person::tapView(std::static_pointer_cast<ui::View>(selector.shared_from_this()));
        Person::settle();
        auto top = topScreen();
        auto list = std::dynamic_pointer_cast<ModelDataPickerTableViewController>(Person::inner(top));
        ASSERT_TRUE(list && list->modelDataTableView()) << "the selector opens its list";
        const auto& results = *list->modelDataPicker()->resultsArray();
        std::int64_t row = -1;
        for (std::size_t i = 0; i < results.size(); ++i)
            if (results[i].objectAs<ModelDataPickerObject>()->code() == code) row = static_cast<std::int64_t>(i);
        ASSERT_GE(row, 0) << "the list offers " << code;
        Person::tapView(list->modelDataTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
        Person::settle();
    }
};

TEST_P(ManualRoadProgramTest, TheMenusManualSwitchesBetweenEnglishAndGreek) {
    devserver::DemoLogin demo = programtest::Program::demoLogin(0);
    programtest::ProgramOptions options;
    options.device = GetParam();
    options.skin = "ZV";
    program.start(options, [&] {
        auto main = Person::startShift(Person::logIn(demo), demo);
        ASSERT_TRUE(main) << Person::alertText();
        Person::settle();

        // The menu's Manual entry.
        auto button = main->mainContainerViewController()->leftMenuBarButton();
        ASSERT_TRUE(button);
        Person::tapView(button->customView() ? button->customView() : button->itemView());
        Person::settle();
        // The entry is the list's last: a phone shows it once the list is scrolled to it.
        auto menu = main->leftMenuViewController();
        const auto& items = menu->menuItemsArray();
        for (std::size_t row = 0; row < items.size(); ++row)
            if (items[row]->menuIdentifier() == "manualMenuID")
                menu->menuTableView()->scrollToRow(ns::IndexPath{0, static_cast<std::int64_t>(row)},
                                                   ui::TableViewScrollPosition::Middle, false);
        Person::settle();
        shoot("p1-menu");
        auto entry = menuCell("manualMenuID");
        ASSERT_TRUE(entry) << "the menu offers the manual";
        Person::tapView(entry);
        Person::settle();
        auto manual = waitForScreen<PDFReaderViewController>(20);
        ASSERT_TRUE(manual) << "the entry opens the manual";
        Person::settle();
        ASSERT_TRUE(manual->manualDocument());
        EXPECT_EQ(manual->manualDocument()->fileName(), "manual_en.pdf");
        auto toolbar = std::dynamic_pointer_cast<PDFReaderMainToolbar>(manual->mainToolbar());
        ASSERT_TRUE(toolbar && toolbar->languageSelectionView()) << "the manual's toolbar offers the languages";
        EXPECT_EQ(toolbar->languageSelectionView()->languagesObjectArray().size(), 2u);
        shoot("p2-manual-en");

        // Greek, in the same screen.
        manual->pdfView()->goToPage(1);
        choose(*toolbar->languageSelectionView(), "el");
        ASSERT_TRUE(manual->manualDocument());
        EXPECT_EQ(manual->manualDocument()->fileName(), "manual_el.pdf");
        EXPECT_EQ(waitForScreen<PDFReaderViewController>(5), manual);
        EXPECT_NE(manual->manualDocument()->pdfDocument()->pageText(0).find("Εγχειρίδιο χρήσης"), std::string::npos);
        shoot("p3-manual-el");

        // English again, where it was left.
        choose(*toolbar->languageSelectionView(), "en");
        ASSERT_TRUE(manual->manualDocument());
        EXPECT_EQ(manual->manualDocument()->fileName(), "manual_en.pdf");
        EXPECT_EQ(manual->pdfView()->currentPageIndex(), 1);
        shoot("p4-manual-en-again");

        // Done: back to the main screen.
        Person::tapView(toolbar->doneButton());
        Person::settle();
        EXPECT_TRUE(Person::waitFor([&] { return !manual->presentingViewController(); }, 10));
    });
}

INSTANTIATE_TEST_SUITE_P(Devices, ManualRoadProgramTest, ::testing::Values("tablet", "phone"));

}  // namespace ORVAN_TEST_FILE
}  // namespace
