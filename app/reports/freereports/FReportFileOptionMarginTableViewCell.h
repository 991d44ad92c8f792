// FReportFileOptionMarginTableViewCell: the four page margins of the report file options (top, bottom, left,
// right), each a wheel of 0 to 140 points in steps of 7, shown in inches of 28 points ("0", "0.25" .. "5.00"). Built
// from the nib "FReportFileOptionMarginTableViewCell".
//
//     cell->setMarginColumnsArray({"topMargin", "bottomMargin", "leftMargin", "rightMargin"});
//     cell->setInfoMutableDictionary(record);     // the wheels show the record's margins
//
// A choice writes the margin in points under its name and marks the record changed ("applyChanges"). A margin
// missing from the record shows as 0. Ownership: the names and the record are weak, as the options screen keeps
// them. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVTableViewCell.h"
#include "reports/freereports/FReportFileOptionTableViewCell.h"
#include "ui/PickerView.h"

class ZOVLabel;
class ZOVPickerView;

class FReportFileOptionMarginTableViewCell : public ZOVTableViewCell,
                                             public ui::PickerViewDataSource,
                                             public ui::PickerViewDelegate {
public:
    static constexpr const char* kNibName = "FReportFileOptionMarginTableViewCell";
    static constexpr const char* kMarginIdentifier = "FReportMarginCellIdentifier";
    static constexpr int kMarginRows = 21;
    static constexpr int kMarginStep = 7;
    static constexpr double kPointsPerShownUnit = 28;

    static bool registerNib();
    static std::shared_ptr<FReportFileOptionMarginTableViewCell> newFromXib();
    // The text a wheel shows for a row: "0" for row 0, else r x 7 / 28 with two decimals.
    static std::string marginTextForRow(int row);

    using Names = std::vector<std::string>;
    // Keeps the names (top, bottom, left, right) and translates the four labels from them.
    void setMarginColumnsArray(const std::shared_ptr<Names>& names);
    std::shared_ptr<Names> marginColumnsArray() const { return m_names.lock(); }
    // Keeps the record and shows its four margins.
    void setInfoMutableDictionary(const FReportFileOptionsRecord& record);
    FReportFileOptionsRecord infoMutableDictionary() const { return m_info.lock(); }

    std::shared_ptr<ZOVLabel> topMarginLabel() const { return m_topMarginLabel.lock(); }
    std::shared_ptr<ZOVPickerView> topMarginPickerView() const { return m_topMarginPickerView.lock(); }
    std::shared_ptr<ZOVLabel> leftMarginLabel() const { return m_leftMarginLabel.lock(); }
    std::shared_ptr<ZOVPickerView> leftMarginPickerView() const { return m_leftMarginPickerView.lock(); }
    std::shared_ptr<ZOVLabel> rightMarginLabel() const { return m_rightMarginLabel.lock(); }
    std::shared_ptr<ZOVPickerView> rightMarginPickerView() const { return m_rightMarginPickerView.lock(); }
    std::shared_ptr<ZOVLabel> bottomMarginLabel() const { return m_bottomMarginLabel.lock(); }
    std::shared_ptr<ZOVPickerView> bottomMarginPickerView() const { return m_bottomMarginPickerView.lock(); }

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return kMarginRows; }
    std::string pickerViewTitleForRow(ui::PickerView&, int row, int) override { return marginTextForRow(row); }
    // The title in the skin's picker text colour.
    std::optional<ns::AttributedString> pickerViewAttributedTitleForRow(ui::PickerView& picker, int row,
                                                                        int component) override;
    // Writes r x 7 under the wheel's name: top -> name 0, bottom -> 1, left -> 2, any other -> 3.
    void pickerViewDidSelectRow(ui::PickerView& picker, int row, int component) override;

    void applySkin() override;
    void applyLanguage() override;
    void awakeFromNib() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct FReportFileOptionMarginTableViewCellNib;
    std::shared_ptr<FReportFileOptionMarginTableViewCell> self();
    void translateLabels();

    std::weak_ptr<Names> m_names;
    FReportFileOptionsRecord::weak_type m_info;
    std::weak_ptr<ZOVLabel> m_topMarginLabel;
    std::weak_ptr<ZOVPickerView> m_topMarginPickerView;
    std::weak_ptr<ZOVLabel> m_leftMarginLabel;
    std::weak_ptr<ZOVPickerView> m_leftMarginPickerView;
    std::weak_ptr<ZOVLabel> m_rightMarginLabel;
    std::weak_ptr<ZOVPickerView> m_rightMarginPickerView;
    std::weak_ptr<ZOVLabel> m_bottomMarginLabel;
    std::weak_ptr<ZOVPickerView> m_bottomMarginPickerView;
    std::weak_ptr<ui::LayoutConstraint> m_containerViewLeadingToSuperviewConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_containerViewTrailingToSuperviewConstraint;
};
