// The base of the search result rows: the results screens load it from its nib under its reuse identifier, and it
// takes the list's background and the themed selected background.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "TestContainer.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "criteria/ModelSearchTableViewCell.h"
#include "ui/Nib.h"
#include "ui/TableView.h"

namespace {

TEST(ModelSearchTableViewCellTest, TheNibGivesARowWithTheListsLook) {
    testsupport::useBundle(ORVAN_RESOURCES_DIR);
    auto table = ui::View::create<ui::TableView>(ui::Rect(0, 0, 375, 600));
    table->registerNib(ModelSearchTableViewCell::kNibName, ModelSearchTableViewCell::kCellIdentifier);
    auto row = std::dynamic_pointer_cast<ModelSearchTableViewCell>(
        table->dequeueReusableCell(ModelSearchTableViewCell::kCellIdentifier));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->themeView()->backgroundColorThemeName(), std::optional<std::string>("defaultListBackgroundColor"));
    EXPECT_NE(row->backgroundColor(), nullptr);
    EXPECT_TRUE(row->hasSelectedBackgroundView());
    // The record-bound base: the row keeps its entry and draws it through updateUI.
    row->setModelObject(ns::Value("C-1001"));
    EXPECT_EQ(row->modelObject(), ns::Value("C-1001"));
}

}  // namespace
