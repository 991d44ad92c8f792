// The steps the program road tests take on the document screen of the running program: an item typed into its item
// search, and a line's row.
//
//     documentroads::typeItem(*screen, "IT0001");
//     auto quantity = documentroads::lineRow(*screen, 0)->getTextEditViewForColumn("qty");
//
// Main thread, inside the program's script (programtest::Program::start).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ProgramDriver.h"
#include "criteria/ModelSearchView.h"
#include "documents/ItemSearchViewController.h"
#include "documents/TransactionItemsTableViewCell.h"
#include "documents/TransactionsViewController.h"
#include "ui/EventInjector.h"

namespace documentroads {

using programtest::Person;

// Types the text into the document screen's item search and Return.
inline void typeItem(TransactionsViewController& screen, const std::string& text) {
    ASSERT_TRUE(screen.itemSearchViewController());
    auto field = screen.itemSearchViewController()->searchView()->searchTextField();
    ASSERT_TRUE(field);
    if (!field->isFirstResponder()) Person::tapView(field);
    ASSERT_TRUE(ui::EventInjector::typeText(text));
    ui::EventInjector::typeText("\n");
    Person::settle();
}

// The row of the screen's line at the index, if shown.
inline std::shared_ptr<TransactionItemsTableViewCell> lineRow(const TransactionsViewController& screen,
                                                              std::int64_t line) {
    return std::dynamic_pointer_cast<TransactionItemsTableViewCell>(
        screen.transactionItemsTableView()->cellForRowAtIndexPath(ns::IndexPath::forRow(line, 0)));
}

}  // namespace documentroads
