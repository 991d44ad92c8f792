// What the tests of the search result cells share: a result row built on the swipeable cell, as the customer rows
// are (a name and a detail line on the front view, buttons named before the first layout), a delegate that records
// what the rows tell it, and a list of such rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelEntryValues.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/ModelSwipeableTableViewCell.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace criteriatest {

// The buttons of a customer result row.
inline const std::vector<std::string> kRowButtons{"buttonAppointment", "buttonSale", "buttonProfile"};

// A result row: the entry's "descr" and "detail" on two lines of the front view.
class ResultRow : public ModelSwipeableTableViewCell {
public:
    std::vector<std::string> buttons = kRowButtons;

    void postInit() override {
        ModelSwipeableTableViewCell::postInit();
        auto front = swipableView();
        m_name = ui::View::create<ZOVLabel>();
        m_detail = ui::View::create<ZOVLabel>();
        for (const auto& label : {m_name, m_detail}) {
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            front->addSubview(label);
            // On the part of the front view that stays on the row, so that an open row still shows the name; with
            // no room left (a phone's row under three buttons) the text gives way.
            auto beforeIndicator =
                label->trailingAnchor().constraintEqualToAnchor(cellIndicatorImageView()->leadingAnchor(), -8);
            beforeIndicator->setPriority(999);
            ui::LayoutConstraint::activateConstraints({
                label->leadingAnchor().constraintEqualToAnchor(frontContentLayoutGuide()->leadingAnchor(), 16),
                beforeIndicator,
                label->widthAnchor().constraintGreaterThanOrEqualToConstant(0),
            });
        }
        ui::LayoutConstraint::activateConstraints({
            m_name->bottomAnchor().constraintEqualToAnchor(front->centerYAnchor(), -2),
            m_detail->topAnchor().constraintEqualToAnchor(front->centerYAnchor(), 2),
        });
    }
    void initializeCellView() override {
        setButtonsArray(buttons);
        ModelSwipeableTableViewCell::initializeCellView();
    }
    void updateUI() override {
        const ns::Value entry = modelObject();
        m_name->setText(ModelEntryValues::text(ModelEntryValues::valueForKey(entry, "descr")));
        m_detail->setText(ModelEntryValues::text(ModelEntryValues::valueForKey(entry, "detail")));
    }
    void applySkin() override {
        ModelSwipeableTableViewCell::applySkin();
        if (!m_name) return;
        UIViewTheme::applyThemeFontStyle(m_name, kFontStyleBold, kFontSizeMedium);
        UIViewTheme::applyThemeFontStyle(m_detail, kFontStyleRegular, kFontSizeSmall);
        for (const auto& label : {m_name, m_detail}) {
            UIViewTheme::applyThemeTextColor(label, 16);
            UIViewTheme::applyThemeBackgroundColorName(label, "clearBackgroundColor");
        }
    }

    std::shared_ptr<ZOVLabel> nameLabel() const { return m_name; }

private:
    std::shared_ptr<ZOVLabel> m_name;
    std::shared_ptr<ZOVLabel> m_detail;
};

// Records what the rows tell it.
class RowListener : public SwipeableCellDelegate {
public:
    int opened = 0;
    int closed = 0;
    std::vector<std::string> tappedTypes;

    void modelSwipeableTableViewCellDidOpen(ModelSwipeableTableViewCell&) override { ++opened; }
    void modelSwipeableTableViewCellDidClose(ModelSwipeableTableViewCell&) override { ++closed; }
    void modelSwipeableTableViewCellDidCellActionViewTapped(ModelSwipeableTableViewCell&,
                                                            ModelTableViewCellActionView& view) override {
        tappedTypes.push_back(view.actionType());
    }
};

// A list of result rows; every row swipes and reports to the listener.
class ResultRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kIdentifier = "resultRow";
    static constexpr double kRowHeight = 120;

    std::vector<ns::Value> entries;
    std::shared_ptr<RowListener> listener = std::make_shared<RowListener>();

    static void registerRows(ui::TableView& table) {
        table.registerCell(kIdentifier, [] { return ui::View::create<ResultRow>(); });
        table.setRowHeight(kRowHeight);
    }
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) override {
        return static_cast<std::int64_t>(entries.size());
    }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath path) override {
        auto row = std::dynamic_pointer_cast<ResultRow>(table.dequeueReusableCell(kIdentifier, path));
        if (!row) return nullptr;
        row->setShouldHaveSwipableView(true);
        row->setSwipableDelegate(listener);
        row->setModelObject(entries[static_cast<std::size_t>(path.row)]);
        return row;
    }
};

}  // namespace criteriatest
