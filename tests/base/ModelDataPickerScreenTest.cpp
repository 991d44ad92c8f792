// The selection lists as people see them: the table list with its search field, selected rows and a long entry,
// and the grid, in both skins at phone and tablet size. Each picture goes to build/screens/base-select/ and must
// pass the screen audit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ScreenAudit.h"
#include "ScreenForms.h"
#include "TestContainer.h"
#include "TestFonts.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVPageControl.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ui/EventInjector.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

const char* const kGroups[] = {
    "Retail customers", "Wholesale partners", "Employees",     "Loyalty club members with extended benefits",
    "Tourists",         "Corporate accounts", "Online orders", "Students",
    "Senior citizens",  "Pharmacies",         "Hotels",        "Municipal services",
};

// Short names, as tiles show them.
const char* const kCategories[] = {"Bags", "Toys", "Gifts", "Tea", "Wine", "Deli", "Soap"};
constexpr double kGridStripHeight = 240;

class ModelDataPickerScreenTest : public testsupport::ScreenTest {
protected:
    ModelDataPickerScreenTest() : ScreenTest("base-select") {}
    // On the manual clock: the push's animation and the screens' timers move only when the test lets time pass.
    void SetUp() override {
        testsupport::useBundleFonts();
        useClock(clock);
    }

    template <std::size_t N>
    static ns::Array groups(const char* const (&names)[N]) {
        ns::Array entries;
        for (std::size_t i = 0; i < N; ++i) {
            auto entry = ModelDataPickerObject::create();
            entry->setCode("G" + std::to_string(i));
            entry->setDescr(names[i]);
            entries.emplace_back(entry);
        }
        return entries;
    }

    // Shows the screen pushed on a navigation controller in a new window of the skin and form.
    void show(const char* skin, const testsupport::ScreenForm& form,
              const std::shared_ptr<ModelDataPickerViewController>& screen) {
        openWindow(skin, form);
        auto root = ZOVViewController::create<ZOVViewController>();
        nav = ZOVNavigationController::createWithRoot(root);
        showInWindow(nav);
        nav->pushViewController(screen, false);
        ui::EventInjector::wait(1.0);
        pump();
        window->layoutIfNeeded();
    }

    // The highest contrast of any pixel inside the rectangle (window points) of the window's picture with the pixel
    // at the rectangle's leading top corner.
    double strongestContrastIn(const ui::Image& picture, const ui::Rect& rect) const {
        const double scale = picture.pixelWidth() / window->bounds().width();
        auto at = [&](double x, double y) { return picture.colorAtPixel(int(x * scale), int(y * scale)); };
        const auto corner = at(rect.minX() + 1, rect.minY() + 1);
        double best = 1;
        for (double y = rect.minY() + 1; y < rect.maxY() - 1; y += 0.5) {
            for (double x = rect.minX() + 1; x < rect.maxX() - 1; x += 0.5) {
                const auto c = at(x, y);
                best = std::max(best, testsupport::ScreenAudit::contrastRatio(c->red(), c->green(), c->blue(),
                                                                          corner->red(), corner->green(),
                                                                          corner->blue()));
            }
        }
        return best;
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ZOVNavigationController> nav;
};

TEST_F(ModelDataPickerScreenTest, TheTableListWithSearchAndSelectedRowsPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-list";
            SCOPED_TRACE(name);
            const ns::Array entries = groups(kGroups);
            auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
            auto picker = ModelDataPicker::initWithPickerClassName(nullptr, entries);
            picker->setNavigationTitle("titleCustomers");
            // Rows high enough for an entry of two lines.
            picker->setCellHeight(64);
            list->setModelDataPicker(picker);
            list->setAllowsMultipleSelection(true);
            list->setShouldDismissOnDemand(true);
            list->setSearchViewType(2);
            auto selection = std::make_shared<ns::Array>(ns::Array{entries[1], entries[3]});
            for (const ns::Value& e : *selection) e.objectAs<ModelDataPickerObject>()->setIsSelected(1);
            list->setSelectedItemsArray(selection);
            show(skin, form, list);
            ASSERT_NE(list->searchTextView(), nullptr);
            EXPECT_TRUE(list->searchVisible());
            EXPECT_EQ(list->modelDataTableView()->indexPathsForSelectedRows().size(), 2u);
            auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();

            // Typing into the search field filters the rows.
            auto field = list->searchTextView()->searchTextField();
            ASSERT_NE(field, nullptr);
            field->becomeFirstResponder();
            ui::EventInjector::typeText("er");
            pump();
            EXPECT_EQ(list->modelResultsMutableArray().size(), 5u);
            field->resignFirstResponder();
            ui::Keyboard::sharedKeyboard().hide(0);
            auto searched = shoot(std::string(skin) + "-" + form.name + "-list-search");
            EXPECT_TRUE(searched.isClean()) << searched.summary();
        }
    }
}

TEST_F(ModelDataPickerScreenTest, TheGridPassesTheAudit) {
    for (const char* skin : testsupport::kScreenSkins) {
        for (const testsupport::ScreenForm& form : testsupport::kScreenForms) {
            const std::string name = std::string(skin) + "-" + form.name + "-grid";
            SCOPED_TRACE(name);
            auto grid = ZOVViewController::newFromXib<ModelDataPickerCollectionViewController>();
            ns::Array tiles = groups(kCategories);
            for (const ns::Value& tile : tiles) {
                tile.objectAs<ModelDataPickerObject>()->setImageName("groupImage");
                tile.objectAs<ModelDataPickerObject>()->setImageBundlePath(1);
            }
            auto picker = ModelDataPicker::initWithPickerClassName(nullptr, tiles);
            picker->setNavigationTitle("titleCustomers");
            grid->setModelDataPicker(picker);
            grid->setSearchViewType(0);
            grid->setPageControlEnabled(true);
            // A strip along the bottom of the screen, as the grids are shown.
            grid->setContainerInsets({form.size.height - kGridStripHeight - 64 - 20, 0, 0, 0});
            show(skin, form, grid);
            EXPECT_FALSE(grid->modelDataCollectionView()->visibleCells().empty());
            auto report = shoot(name);
            EXPECT_TRUE(report.isClean()) << report.summary();
            // The page dots stand out from what is behind them (3:1, as for any control's shape).
            auto pages = grid->pageControl();
            ASSERT_NE(pages, nullptr);
            EXPECT_GE(pages->numberOfPages(), 2);
            auto picture = ui::Image::imageWithContentsOfFile(screensDir() + "/" + name + ".png");
            ASSERT_NE(picture, nullptr);
            EXPECT_GE(strongestContrastIn(*picture, pages->convertRectToView(pages->bounds(), window.get())), 3.0);
        }
    }
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
