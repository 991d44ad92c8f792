// EditCellRowsScreen: a screen with a table of edit rows, one item a row, as the edit form lays them out, for the
// tests of the edit cell. The table fills the safe area; each row's cell is dequeued by the item's reuse identifier
// and loaded with the item and `cellDelegate` (none by default).
//
//     auto screen = ZOVViewController::create<EditCellRowsScreen>();
//     screen->items = {nameItem, phoneItem};
//     screen->cellDelegate = recorder;       // before the rows load
//     container->showScreen(screen);
//     auto first = screen->cell(0);
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

class EditCellRowsScreen : public ZOVViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    std::vector<std::shared_ptr<EditTableViewItem>> items;
    std::shared_ptr<EditTableViewCellDelegate> cellDelegate;
    std::shared_ptr<ZOVTableView> table;

    void viewDidLoad() override {
        ZOVViewController::viewDidLoad();
        table = ui::View::create<ZOVTableView>(view()->bounds());
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(table);
        const auto guide = view()->safeAreaLayoutGuide();
        table->topAnchor().constraintEqualToAnchor(guide->topAnchor())->setActive(true);
        table->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor())->setActive(true);
        table->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor())->setActive(true);
        table->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor())->setActive(true);
        for (const auto& item : items) {
            table->registerCell(item->cellIdentifier(), [] { return EditTableViewCell::newFromXib(); });
        }
        auto self = std::dynamic_pointer_cast<EditCellRowsScreen>(shared_from_this());
        table->setDataSource(self);
        table->setDelegate(self);
    }
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(items.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t, ns::IndexPath path) override {
        const auto& item = items.at(static_cast<std::size_t>(path.row));
        auto cell = std::dynamic_pointer_cast<EditTableViewCell>(t.dequeueReusableCell(item->cellIdentifier(), path));
        if (cell) cell->loadWithItem(item, path, cellDelegate);
        return cell;
    }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath path) override {
        return items.at(static_cast<std::size_t>(path.row))->itemHeight();
    }
    std::shared_ptr<EditTableViewCell> cell(std::int64_t row) {
        return std::dynamic_pointer_cast<EditTableViewCell>(
            table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    }
};
