// The form side of the edit cell's picker and alert tests: a real table of edit rows inside an edit form screen that
// sits in a navigation controller in a window, so that the cells push their lists and screens as in the store. The
// rows object stands in for the form's row logic: it dequeues and loads one cell per row, recomputes the row heights
// when a picker opens or closes and shows the picker areas once the tap has ended, and records what the cells ask and
// report (questions answer as set on it).
//
//     PickerTestForm form;  form.show({dateItem});  form.tap(form.cell(0)->editTextField());
//
// Time: the foundation clock is a manual one while the form lives; taps and waits advance it.
// Threads: main thread only.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/NumPadViewController.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewCellDelegate.h"
#include "EditTableViewController/EditTableViewController.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "EditTableViewController/EditTableViewItemDelegate.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "ui/EventInjector.h"
#include "ui/Keyboard.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Responder.h"
#include "ui/Window.h"

namespace pickertest {

using ItemPtr = std::shared_ptr<EditTableViewItem>;

class Rows : public std::enable_shared_from_this<Rows>,
             public ui::TableViewDataSource,
             public ui::TableViewDelegate,
             public EditTableViewCellDelegate,
             public EditTableViewItemDelegate,
             public EditDelegateMethodsValueProtocol {
public:
    std::vector<ItemPtr> items;
    std::shared_ptr<ZOVTableView> table;
    // What the cells asked and reported, in order ("shouldApply:<value>|<display>", "validate:<value>", ...).
    std::vector<std::string> log;
    // The answer to "may the inline keypad open" (none: the question is not answered, i.e. yes), and how often it
    // was asked.
    std::optional<bool> keypadAnswer;
    int keypadQuestions{0};
    // The answer to "may this value be applied".
    bool acceptValues{true};
    // The answer to "is this value valid", and the message of an invalid one.
    bool valuesAreValid{true};
    std::string validationMessage;

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(items.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t, ns::IndexPath path) override {
        const auto& item = items.at(static_cast<std::size_t>(path.row));
        auto cell = std::dynamic_pointer_cast<EditTableViewCell>(t.dequeueReusableCell(item->cellIdentifier(), path));
        if (cell) cell->loadWithItem(item, path, shared_from_this());
        return cell;
    }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath path) override {
        return static_cast<ui::Float>(items.at(static_cast<std::size_t>(path.row))->getItemHeight());
    }

    // The form shows the picker areas once the tap that opened a picker has ended.
    void editTableViewCellEditViewDidEndTouched(EditTableViewCell& cell, ui::View*, const ItemPtr&) override {
        cell.showPickerViews();
    }
    bool editTableViewCellEditViewShouldPresentViewController(EditTableViewCell&, ui::View*,
                                                              const std::shared_ptr<ui::ViewController>& screen,
                                                              const ItemPtr&) override {
        if (!std::dynamic_pointer_cast<NumPadViewController>(screen)) return true;
        ++keypadQuestions;
        return keypadAnswer.value_or(true);
    }
    // The row height follows the picker.
    void editTableViewItemDidPickerOpened(EditTableViewItem&, bool opened, bool) override {
        log.push_back(opened ? "opened" : "closed");
        table->beginUpdates();
        table->endUpdates();
    }

    bool editDelegateValueShouldApplyValue(ns::Object*, const ns::Value& value, const ns::Value& display,
                                           const std::string&, const std::shared_ptr<ns::Object>&,
                                           const ItemPtr&) override {
        log.push_back("shouldApply:" + describe(value) + "|" + describe(display));
        return acceptValues;
    }
    bool editDelegateValueValidateValue(ns::Object*, const ns::Value& value, const std::string&,
                                        const std::shared_ptr<ns::Object>&, const ItemPtr&) override {
        log.push_back("validate:" + describe(value));
        return valuesAreValid;
    }
    std::string editDelegateValueValidationMessageForColumn(ns::Object*, const std::string&,
                                                            const std::shared_ptr<ns::Object>&,
                                                            const ItemPtr&) override {
        return validationMessage;
    }

    // A value as the log writes it: an array as its entries' codes joined by "+", anything else as its text.
    static std::string describe(const ns::Value& value) {
        if (!value.isArray()) return value.isNull() ? "nil" : value.stringValue();
        std::string text;
        for (const ns::Value& entry : value.array()) {
            if (!text.empty()) text += "+";
            text += EditTableViewItem::entryValueForKey(entry, "code").stringValue();
        }
        return "[" + text + "]";
    }
    bool logged(const std::string& prefix) const {
        for (const auto& line : log)
            if (line.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// The window, the form in its navigation controller, and the rows inside the form.
class PickerTestForm {
public:
    PickerTestForm() { ns::Clock::setCurrent(clock); }
    ~PickerTestForm() {
        if (auto responder = ui::Responder::currentFirstResponder()) responder->resignFirstResponder();
        ui::Keyboard::sharedKeyboard().hide(0);
        if (window) window->setRootViewController(nullptr);
        window.reset();
        ns::RunLoop::main().runUntilIdle();
        ns::Clock::setCurrent(nullptr);
    }
    PickerTestForm(const PickerTestForm&) = delete;
    PickerTestForm& operator=(const PickerTestForm&) = delete;

    // Shows the items, one a row, in a window of the size (the device's screen); the items belong to the form.
    void show(std::vector<ItemPtr> list, ui::Size size = {375, 667}) {
        form = ZOVViewController::create<EditTableViewController>();
        navigation = ZOVNavigationController::createWithRoot(form);
        window = ui::View::create<ui::Window>(ui::Rect({0, 0}, size));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        pump();
        rows = std::make_shared<Rows>();
        rows->items = std::move(list);
        for (const auto& item : rows->items) {
            item->applyEditViewController(form);
            for (const auto& chained : item->getChildEditTableViewItemsArray()) chained->applyEditViewController(form);
        }
        rows->table = ui::View::create<ZOVTableView>(form->view()->bounds());
        for (const auto& item : rows->items)
            rows->table->registerCell(item->cellIdentifier(), [] { return EditTableViewCell::newFromXib(); });
        rows->table->setTranslatesAutoresizingMaskIntoConstraints(false);
        form->view()->addSubview(rows->table);
        auto guide = form->view()->safeAreaLayoutGuide();
        ui::LayoutConstraint::activateConstraints({
            rows->table->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            rows->table->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor()),
            rows->table->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            rows->table->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor()),
        });
        rows->table->setDataSource(rows);
        rows->table->setDelegate(rows);
        pump();
        rows->log.clear();  // what the loads asked
    }
    void pump() {
        ns::RunLoop::main().runUntilIdle();
        if (window) window->layoutIfNeeded();
    }
    // Lets screen transitions and animations finish.
    void settle() {
        ui::EventInjector::wait(1.0);
        pump();
    }
    std::shared_ptr<EditTableViewCell> cell(std::int64_t row) const {
        return std::dynamic_pointer_cast<EditTableViewCell>(
            rows->table->cellForRowAtIndexPath(ns::IndexPath::forRow(row, 0)));
    }
    // A tap in the middle of the view, as a finger would.
    void tapWithoutSettling(const std::shared_ptr<ui::View>& view) {
        ASSERT_NE(view, nullptr);
        ui::EventInjector::tap(*window, view->convertPointToView(view->bounds().center(), nullptr));
    }
    void tap(const std::shared_ptr<ui::View>& view) {
        pump();
        tapWithoutSettling(view);
        settle();
    }

    std::shared_ptr<ns::ManualClock> clock = std::make_shared<ns::ManualClock>();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<EditTableViewController> form;
    std::shared_ptr<ZOVNavigationController> navigation;
    std::shared_ptr<Rows> rows;
};

// An item of the type bound to a dictionary of its own, with the value, in the plain (not floating) layout.
inline ItemPtr makeItem(const std::string& column, std::uint64_t type, const ns::Value& value = {}) {
    auto item = EditTableViewItem::initWithColumnName(column);
    item->setEnableFloatingView(false);
    item->setItemType(type);
    if (!value.isNil()) item->setInitialValue(value);
    return item;
}

}  // namespace pickertest
