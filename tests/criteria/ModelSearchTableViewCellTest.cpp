// The base of the search result rows: the results screens load it from its nib under its reuse identifier, and it
// takes the list's background and the themed selected background.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestContainer.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "criteria/ModelSearchTableViewCell.h"
#include "ui/Nib.h"
#include "ui/TableView.h"

namespace {
namespace ORVAN_TEST_FILE {

namespace {

// A result row as the application's rows derive it: it notes the entry it holds each time it is asked to draw.
class DrawingRow final : public ModelSearchTableViewCell {
public:
    using ModelSearchTableViewCell::ModelSearchTableViewCell;
    void updateUI() override {
        ModelSearchTableViewCell::updateUI();
        drawn.push_back(modelObject());
    }
    std::vector<ns::Value> drawn;
};

TEST(ModelSearchTableViewCellTest, TheNibGivesARowWithTheListsLook) {
    testsupport::useBundle(ORVAN_RESOURCES_DIR);
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, 375, 600));
    table->registerNib(ModelSearchTableViewCell::kNibName, ModelSearchTableViewCell::kCellIdentifier);
    auto row = std::dynamic_pointer_cast<ModelSearchTableViewCell>(
        table->dequeueReusableCell(ModelSearchTableViewCell::kCellIdentifier));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->themeView()->backgroundColorThemeName(), std::optional<std::string>("defaultListBackgroundColor"));
    const ui::ColorPtr listBackground = UIColorSkin::colorThemeName("defaultListBackgroundColor", kColorCategoryBack);
    ASSERT_NE(listBackground, nullptr);
    EXPECT_TRUE(ui::colorsEqual(row->backgroundColor(), listBackground));
    EXPECT_TRUE(row->hasSelectedBackgroundView());
    EXPECT_NE(row->selectedBackgroundView(), nullptr);
}

// The record-bound base: setting the row's entry draws it through updateUI, with the new entry already in place,
// each time the entry changes.
TEST(ModelSearchTableViewCellTest, SettingTheEntryDrawsTheRowThroughUpdateUI) {
    testsupport::useBundle(ORVAN_RESOURCES_DIR);
    auto row = ui::View::create<DrawingRow>(ui::Rect(0, 0, 320, 120));
    row->drawn.clear();
    row->setModelObject(ns::Value("C-1001"));
    row->setModelObject(ns::Value("C-1002"));
    EXPECT_EQ(row->drawn, (std::vector<ns::Value>{ns::Value("C-1001"), ns::Value("C-1002")}));
    EXPECT_EQ(row->modelObject(), ns::Value("C-1002"));
}

}  // namespace

}  // namespace ORVAN_TEST_FILE
}  // namespace
