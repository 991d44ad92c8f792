// The steps the program road tests take on the consultation and recommendation screens of the running program: a
// list category of the consultation opened and an answer tapped, a product moved into the recommendation's
// selection, a screen's Save tapped, and the texts a table shows read off the screen.
//
//     recommendationroads::openListCategory(*consultation, "FABRIC");
//     recommendationroads::pickAnswer(*consultation, "Wool");
//     recommendationroads::tapSave(*consultation);
//
// Main thread, inside the program's script (programtest::Program::start).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "customers/search/CustomerSearchViewController.h"
#include "DemoData.h"
#include "ProgramDriver.h"
#include "ProgramRoads.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "recommendations/CustCategoryMBHeaderView.h"
#include "recommendations/CustSubCategoryPickerViewController.h"
#include "recommendations/CustomerCategoriesTableViewCell.h"
#include "recommendations/CustomerCategoriesViewController.h"
#include "recommendations/CustomerPersonalRecommendationViewController.h"
#include "recommendations/CustomerSubCategoriesTableViewCell.h"
#include "recommendations/PersonalRecommendationCollectionViewCell.h"
#include "records/PrGroup.h"
#include "records/PrItem.h"
#include "records/RecordValues.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace recommendationroads {

using programtest::Person;
using programtest::Roads;

// The consultation's list view chosen and the category's row tapped: its answers open.
inline void openListCategory(CustomerCategoriesViewController& screen, const std::string& code) {
    if (auto segments = screen.changeViewSegmentedControl()) {
        Person::tapView(segments->getButtonForIndex(CustomerCategoriesViewController::kListSegment));
        Person::settle();
    }
    auto list = screen.custCategoriesTableView();
    ASSERT_TRUE(list);
    for (std::int64_t row = 0; row < list->numberOfRowsInSection(0); ++row) {
        auto cell = std::dynamic_pointer_cast<CustomerCategoriesTableViewCell>(
            list->cellForRowAtIndexPath(ns::IndexPath{0, row}));
        if (cell && cell->custCategory() && textOf(cell->custCategory()->code()) == code) {
            Person::tapView(cell->textFieldView());
            Person::settle();
            return;
        }
    }
    FAIL() << "the list offers no " << code;
}

// The single view's (a phone's) category header tapped: its answers are pushed.
inline void openCategoryFromHeader(CustomerCategoriesViewController& screen, const std::string& code) {
    auto overview = screen.categoriesOverviewTableView();
    ASSERT_TRUE(overview);
    for (std::int64_t section = 0; section < overview->numberOfSections(); ++section) {
        auto header = std::dynamic_pointer_cast<CustCategoryMBHeaderView>(overview->headerViewForSection(section));
        if (header && header->custCategory() && textOf(header->custCategory()->code()) == code) {
            Person::tapView(header->custCategoryDescrLabel());
            Person::settle();
            return;
        }
    }
    FAIL() << "the overview has no header for " << code;
}

// The answer's row of the open sub-categories tapped, then their Back.
inline void pickAnswer(CustomerCategoriesViewController& screen, const std::string& descr) {
    std::shared_ptr<ui::NavigationController> nav = screen.ipadNavigationController();
    if (!nav) nav = screen.navigationController();
    auto picker =
        nav ? std::dynamic_pointer_cast<CustSubCategoryPickerViewController>(nav->topViewController()) : nullptr;
    ASSERT_TRUE(picker && picker->modelDataTableView()) << "the answers are open";
    auto table = picker->modelDataTableView();
    std::shared_ptr<CustomerSubCategoriesTableViewCell> found;
    for (std::int64_t row = 0; !found && row < table->numberOfRowsInSection(0); ++row)
        if (auto cell = std::dynamic_pointer_cast<CustomerSubCategoriesTableViewCell>(
                table->cellForRowAtIndexPath(ns::IndexPath{0, row}));
            cell && cell->custSubCategoryTitleLabel()->text() == descr)
            found = cell;
    ASSERT_TRUE(found) << "the answers offer " << descr;
    Person::tapView(found->custSubCategoryTitleLabel());
    Person::settle();
    auto back = Roads::barButton(*picker, false);
    ASSERT_TRUE(back) << "the answers show their back button";
    Person::tapView(back);
    Person::settle();
}

// The screen's Save (its bar's first right button) tapped.
inline void tapSave(ZOVViewController& screen) {
    auto save = Roads::barButton(screen, true);
    ASSERT_TRUE(save) << "the screen shows its save button";
    Person::tapView(save);
    Person::settle();
}

// When the screen asks for a group (its picker open, as for a customer without lines), the group's tile tapped.
inline void chooseGroupIfAsked(CustomerPersonalRecommendationViewController& screen, const std::string& descr) {
    auto picker = screen.modelDataPickerVC();
    auto tiles = picker ? picker->modelDataCollectionView() : nullptr;
    if (!tiles || !tiles->window() || screen.selectedGroup()) return;
    const ns::Array& entries = picker->modelResultsMutableArray();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (auto group = entries[i].objectAs<PrGroup>(); group && textOf(group->descr()) == descr) {
            Person::tapView(tiles->cellForItemAtIndexPath(ns::IndexPath{0, static_cast<std::int64_t>(i)}));
            Person::settle();
            return;
        }
    FAIL() << "the group picker offers no " << descr;
}

// The first product of the shown category that the customer's selection lacks tapped (it moves into the
// selection); answers its description (empty when there is none).
inline std::string tapFirstProductNotChosen(CustomerPersonalRecommendationViewController& screen) {
    auto recommended = screen.recommendedItemsCollectionView();
    if (!recommended) return {};
    for (long section = 0; section < recommended->numberOfSections(); ++section)
        for (long item = 0; item < recommended->numberOfItemsInSection(section); ++item) {
            const ns::IndexPath path{section, item};
            recommended->scrollToItemAtIndexPath(path, ui::CollectionViewScrollPosition::CenteredVertically, false);
            Person::settle(0.3);
            auto cell = std::dynamic_pointer_cast<PersonalRecommendationCollectionViewCell>(
                recommended->cellForItemAtIndexPath(path));
            if (!cell || !cell->prItem()) continue;
            const std::string descr = textOf(cell->prItem()->descr());
            Person::tapView(cell);
            Person::settle();
            return descr;
        }
    return {};
}

// The texts of the visible rows and headers of the table, top to bottom.
inline std::vector<std::string> shownTexts(ui::TableView& table) {
    std::vector<std::string> texts;
    std::function<void(const ui::ViewPtr&)> visit = [&](const ui::ViewPtr& view) {
        if (!view || view->isHidden() || view->alpha() == 0) return;
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
            if (!label->text().empty()) texts.push_back(label->text());
        for (const auto& sub : view->subviews()) visit(sub);
    };
    visit(std::static_pointer_cast<ui::View>(table.shared_from_this()));
    return texts;
}

inline bool shows(ui::TableView& table, const std::string& text) {
    const auto texts = shownTexts(table);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

inline std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : " | ") + t;
    return out;
}

// A road test run per "<device>-<skin>" parameter that starts the shipped program at the demo's consent store (ST01)
// with the customer search on screen.
class DeviceSkinRoadTest : public programtest::RoadTest<::testing::TestWithParam<const char*>> {
protected:
    DeviceSkinRoadTest() : RoadTest(std::string(ORVAN_SCREENS_DIR) + "/road") {}

    std::string device() const {
        const std::string p = GetParam();
        return p.substr(0, p.find('-'));
    }
    std::string skin() const {
        const std::string p = GetParam();
        return p.substr(p.find('-') + 1);
    }
    bool tablet() const { return device() == "tablet"; }

    void startWithTheSearch(const std::function<void(const std::shared_ptr<CustomerSearchViewController>&)>& body) {
        devserver::DemoLogin demo;
        for (const devserver::DemoLogin& login : devserver::DemoData::logins())
            if (login.store == "ST01") demo = login;
        ASSERT_FALSE(demo.user.empty());
        programtest::ProgramOptions options;
        options.device = device();
        options.skin = skin();
        program.start(options, [&] {
            ASSERT_TRUE(Person::startShift(Person::logIn(demo), demo)) << Person::alertText();
            Person::settle();
            auto search = waitForScreen<CustomerSearchViewController>();
            ASSERT_TRUE(search);
            body(search);
        });
    }
};

}  // namespace recommendationroads
