// The customer-detail row base: the inner table served from the sections and rows a subclass fills, with the row
// nib registered and the cell as its source; the shadow strips only with detail sections, patterned from the skin.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CustomerAddressTestSupport.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ns/UserDefaults.h"
#include "recommendations/CustomerDetailTableViewCell.h"
#include "shell/AppSettings.h"
#include "ui/TableView.h"

namespace {
namespace ORVAN_TEST_FILE {

using Cell = CustomerDetailTableViewCell;

class CustomerDetailTableViewCellTest : public customertest::CustomerScreenTest {
protected:
    const std::string kDetailSectionsKey = AppSettings::getKeyCodeForAppSetting(AppSettings::kUseDetailSections);
    void TearDown() override {
        ns::UserDefaults::standard().removeObjectForKey(kDetailSectionsKey);
        CustomerScreenTest::TearDown();
    }
    std::shared_ptr<Cell> newCell(bool detailSections) {
        ns::UserDefaults::standard().setObject(ns::Value(detailSections), kDetailSectionsKey);
        auto cell = ZOVTableViewCell::newFromXibName<Cell>(Cell::kNibName);
        EXPECT_TRUE(cell);
        return cell;
    }
};

TEST_F(CustomerDetailTableViewCellTest, InnerTableListsTheSectionsAndRowsASubclassFills) {
    auto cell = newCell(true);
    ASSERT_TRUE(cell);
    auto table = cell->cellTableViewCell();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->dataSource().get(), static_cast<ui::TableViewDataSource*>(cell.get()));
    EXPECT_EQ(table->delegate().get(), static_cast<ui::TableViewDelegate*>(cell.get()));
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    // The profile's detail row is what a subclass dequeues.
    EXPECT_TRUE(table->dequeueReusableCell(Cell::kRowIdentifier));

    EXPECT_EQ(cell->numberOfSectionsInTableView(*table), 0);
    cell->sectionsArray() = {"notes", "empty", "items"};
    cell->rowsPerSectionDictionary()["notes"] = {ns::Value("a")};
    cell->rowsPerSectionDictionary()["items"] = {ns::Value("b"), ns::Value("c")};
    cell->updateUI();
    EXPECT_EQ(table->numberOfSections(), 3);
    const std::vector<std::int64_t> rows{1, 0, 2};
    for (std::int64_t section = 0; section < 3; ++section)
        EXPECT_EQ(table->numberOfRowsInSection(section), rows[static_cast<std::size_t>(section)]) << section;
    EXPECT_EQ(cell->tableViewNumberOfRowsInSection(*table, 7), 0);
    EXPECT_DOUBLE_EQ(cell->tableViewHeightForRowAtIndexPath(*table, ns::IndexPath{1, 2}), 38);
    EXPECT_DOUBLE_EQ(cell->tableViewHeightForFooterInSection(*table, 0), 0.01);
}

TEST_F(CustomerDetailTableViewCellTest, ShadowStripsOnlyWithDetailSections) {
    for (const bool detailSections : {true, false}) {
        SCOPED_TRACE(detailSections);
        auto cell = newCell(detailSections);
        ASSERT_TRUE(cell);
        auto top = cell->sectionTopShadow();
        auto bottom = cell->sectionBottomShadow();
        if (!detailSections) {
            EXPECT_TRUE(!top || !top->superview());
            EXPECT_TRUE(!bottom || !bottom->superview());
            continue;
        }
        ASSERT_TRUE(top && bottom);
        EXPECT_TRUE(top->superview());
        // The strips are patterns of the customer images of the skin.
        EXPECT_TRUE(top->backgroundColor());
        EXPECT_TRUE(bottom->backgroundColor());
    }
}

}  // namespace ORVAN_TEST_FILE
}  // namespace
