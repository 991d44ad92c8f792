// The steps the program road tests take on the customer screens of the running program: the customer search's footer
// buttons and a row's action buttons (the row swiped open), a customer found by its code in the customer search and
// its page opened (the row tapped, or swiped open and its profile button tapped, as the device's search offers), and
// a row of the profile's details card found and scrolled into view.
//
//     auto page = customerroads::openCustomer(*search, "C00001");
//     auto emailRow = customerroads::showDetailRow(page, "email", ui::TableViewScrollPosition::Middle);
//     customerroads::tapRowAction(row, "buttonSale");
//
// Main thread, inside the program's script (programtest::Program::start).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ProgramDriver.h"
#include "ZOVClasses/ZOVLabel.h"
#include "criteria/ModelSearchView.h"
#include "criteria/ModelTableViewCellActionView.h"
#include "customers/page/CustomerContainerViewController.h"
#include "customers/profile/CustomerProfileDetailCollectionViewCell.h"
#include "customers/profile/CustomerProfileDetailTableViewCell.h"
#include "customers/search/CustomerSearchTableViewCell.h"
#include "customers/search/CustomerSearchViewController.h"
#include "records/Club.h"
#include "records/Customer.h"
#include "ui/EventInjector.h"
#include "ui/TableView.h"

namespace customerroads {

using programtest::Person;

// The first view under root (itself included) of class T that accept takes.
template <class T>
std::shared_ptr<T> findView(const ui::ViewPtr& root, const std::function<bool(T&)>& accept) {
    if (!root) return nullptr;
    if (auto found = std::dynamic_pointer_cast<T>(root); found && accept(*found)) return found;
    for (const auto& sub : root->subviews())
        if (auto found = findView<T>(sub, accept)) return found;
    return nullptr;
}

// The page pushed over the search, or null.
inline std::shared_ptr<CustomerContainerViewController> pageOverSearch(CustomerSearchViewController& search) {
    auto navigation = search.navigationController();
    return std::dynamic_pointer_cast<CustomerContainerViewController>(navigation ? navigation->topViewController()
                                                                                 : nullptr);
}

// The search's footer button of the action (its key), or null.
inline std::shared_ptr<ZOVButton> footerButton(CustomerSearchViewController& search, const std::string& key) {
    std::function<std::shared_ptr<ZOVButton>(const ui::ViewPtr&)> find = [&](const ui::ViewPtr& view) {
        if (auto action = std::dynamic_pointer_cast<ModelTableViewCellActionView>(view))
            if (action->actionType() == key) return action->actionViewButton();
        for (const auto& sub : view->subviews())
            if (auto found = find(sub)) return found;
        return std::shared_ptr<ZOVButton>();
    };
    return search.footerButtonView() ? find(search.footerButtonView()) : nullptr;
}

// The search's new-customer button tapped and, in the club picker it opens, the club's tile: the new customer's
// screens then open for that club.
inline void startNewCustomerInClub(CustomerSearchViewController& search, const std::string& club) {
    auto add = footerButton(search, "buttonAddCustomer");
    ASSERT_TRUE(add) << "the footer offers a new customer";
    Person::tapView(add);
    Person::settle();
    ASSERT_TRUE(search.isClubCollectionViewOpened()) << "the club picker opens at the first tap";
    auto clubs = search.existingModelDataPickerVC();
    ASSERT_TRUE(clubs && clubs->modelDataCollectionView());
    std::optional<std::int64_t> tile;
    const ns::Array& entries = clubs->modelResultsMutableArray();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (auto shown = entries[i].objectAs<Club>(); shown && shown->code().stringValue() == club)
            tile = static_cast<std::int64_t>(i);
    ASSERT_TRUE(tile) << "the user's clubs include " << club;
    Person::tapView(clubs->modelDataCollectionView()->cellForItemAtIndexPath(ns::IndexPath{0, *tile}));
}

// The row swiped open by a finger from its right end.
inline void swipeRowOpen(const std::shared_ptr<CustomerSearchTableViewCell>& row) {
    const ui::Rect frame = Person::frameInWindow(row);
    const double y = frame.midY();
    const double x = frame.maxX() - 40;
    ui::EventInjector::drag(*Person::window(), {{x, y}, {x - 60, y}, {x - 140, y}, {x - 220, y}}, 0.02);
    Person::settle();
}

// The row swiped open and its button of the action (its key) tapped.
inline void tapRowAction(const std::shared_ptr<CustomerSearchTableViewCell>& row, const std::string& action) {
    ASSERT_TRUE(row);
    swipeRowOpen(row);
    std::shared_ptr<ZOVButton> button;
    for (const auto& view : row->actionViews())
        if (view->actionType() == action) button = view->actionViewButton();
    ASSERT_TRUE(button) << "the open row offers " << action;
    Person::tapView(button);
}

// The search's first row opened as the device offers it: tapped, or swiped open and its profile button tapped.
// Answers the customer's page (null, with a failure, when it did not open).
inline std::shared_ptr<CustomerContainerViewController> openFirstRow(CustomerSearchViewController& search) {
    auto table = search.searchResultsTableView();
    auto row = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(
        table ? table->cellForRowAtIndexPath(ns::IndexPath{0, 0}) : nullptr);
    EXPECT_TRUE(row) << "the search shows a first row";
    if (!row) return nullptr;
    if (search.openProfileWhenSelectCell()) {
        Person::tapView(row);
    } else {
        swipeRowOpen(row);
        std::shared_ptr<ZOVButton> profile;
        for (const auto& button : row->actionViews())
            if (button->actionType() == "buttonProfile") profile = button->actionViewButton();
        EXPECT_TRUE(profile) << "the open row offers the profile";
        if (!profile) return nullptr;
        Person::tapView(profile);
    }
    Person::waitFor([&] { return pageOverSearch(search) || Person::alert(); }, 60);
    Person::settle();
    return pageOverSearch(search);
}

// The text typed into the customer search's field and Return, as a person searches; waits, at most a minute, for
// that search to end (the progress indicator it puts over the screen gone) with rows or an alert. Rows left by an
// earlier search do not count: the indicator stands while the new search runs, and a tap then does not reach the
// field. False when the search did not end.
inline bool searchFor(CustomerSearchViewController& search, const std::string& text) {
    auto field = search.searchView()->searchTextField();
    EXPECT_TRUE(field);
    if (!field) return false;
    Person::tapAndType(field, text);
    ui::EventInjector::typeText("\n");
    const bool ended = Person::waitFor(
        [&] {
            return !ZOVProgressHUD::HUDForView(search.view()) && (search.tableViewRowCount() > 0 || Person::alert());
        },
        60);
    Person::settle();
    return ended;
}

// The customer typed into the search, found as its first row, and its page opened.
inline std::shared_ptr<CustomerContainerViewController> openCustomer(CustomerSearchViewController& search,
                                                                     const std::string& code) {
    EXPECT_TRUE(searchFor(search, code)) << "the search for " << code << " ends";
    EXPECT_FALSE(Person::alert()) << Person::alertText();
    if (!search.customerAtRow(0) || search.customerAtRow(0)->code().stringValue() != code) {
        ADD_FAILURE() << code << " is not the search's first row";
        return nullptr;
    }
    auto page = openFirstRow(search);
    if (page) {
        EXPECT_EQ(page->customer()->code().stringValue(), code);
    }
    return page;
}

// The details card's row of the field, once it shows a value, scrolled into view at the position. The card reloads its
// rows as the customer's parts arrive (a reload hands its cells to other rows): the row is looked for again after
// each layout. Null, with a failure, when the card shows no such row.
inline std::shared_ptr<CustomerProfileDetailTableViewCell> showDetailRow(
    const std::shared_ptr<CustomerContainerViewController>& page, const std::string& field,
    ui::TableViewScrollPosition position) {
    const auto find = [&] {
        return findView<CustomerProfileDetailTableViewCell>(page->view(), [&](CustomerProfileDetailTableViewCell& row) {
            if (row.modelField() != field || row.isHidden() || !row.window() || !row.customerDataLabel()) return false;
            const auto& shown = row.customerDataLabel()->customAttributedText();
            return shown && shown->length() > 0;
        });
    };
    // A row below the card's visible part is made only when scrolled to: the card's table is brought to the row of
    // the field (once the card lists its fields).
    const auto bringIntoView = [&] {
        auto card = findView<CustomerProfileDetailCollectionViewCell>(
            page->view(), [](CustomerProfileDetailCollectionViewCell& c) { return c.window() != nullptr; });
        auto table = card ? card->mainTableView() : nullptr;
        if (!table) return;
        const ns::Array& fields = card->detailsArray();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].isString() && fields[i].string() == field &&
                static_cast<std::int64_t>(i) < table->numberOfRowsInSection(0)) {
                table->scrollToRow(ns::IndexPath::forRow(static_cast<std::int64_t>(i), 0), position, false);
                return;
            }
    };
    std::shared_ptr<CustomerProfileDetailTableViewCell> row;
    // Real time for the card's reading off the main thread (a loaded machine takes its time), and the page's clock
    // let pass for what its cards do on timers and animations.
    const auto shown = [&] {
        if ((row = find())) return true;
        bringIntoView();
        return false;
    };
    for (int i = 0; i < 60 && !shown(); ++i) {
        Person::waitFor(shown, 0.5);
        if (!row) Person::settle(0.2);
    }
    EXPECT_TRUE(row) << "the details card shows its " << field << " row";
    for (int scroll = 0; row && scroll < 2; ++scroll) {
        Person::settle(0.3);
        if (!(row = find())) break;
        for (ui::ViewPtr v = row->superview(); v; v = v->superview())
            if (auto table = std::dynamic_pointer_cast<ui::TableView>(v)) {
                if (auto path = table->indexPathForCell(row.get())) table->scrollToRow(*path, position, false);
                break;
            }
    }
    Person::settle(0.3);
    row = find();
    EXPECT_TRUE(row) << "the " << field << " row stays on the card";
    return row;
}

}  // namespace customerroads
