// SalesDimensionTableViewCell: one row of the dashboard's sales list: a dimension value's description (as it
// stands) and its quantity, value or share, as the chosen value column says.
//
//     auto row = table->dequeueReusableCell("salesDimensionTableViewCellIdentifier", indexPath);
//     row->loadDashboardObject(figure, "percentage");          // "12.50%"
//
// Nib "SalesDimensionTableViewCell", registered when the library loads. Ownership: the outlets are weak. Main thread
// only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVTableViewCell.h"

class DashboardObject;
class ZOVLabel;

class SalesDimensionTableViewCell : public ZOVTableViewCell {
public:
    static constexpr const char* kNibName = "SalesDimensionTableViewCell";
    static constexpr const char* kReuseIdentifier = "salesDimensionTableViewCellIdentifier";
    static void registerNib();

    // Shows the figure's description and its number of the column (0 for a blank column or one the figure lacks).
    void loadDashboardObject(const std::shared_ptr<DashboardObject>& figure, const std::string& column);
    // The text of a number in a column: "qty" grouped without fraction digits, any other column with two fraction
    // digits, "percentage" followed by "%". A missing number counts as 0; no currency sign.
    static std::string getValueStringFromNumber(const std::optional<double>& number, const std::string& column);

    std::shared_ptr<ZOVLabel> descrLabel() const { return m_descr.lock(); }
    std::shared_ptr<ZOVLabel> valueLabel() const { return m_value.lock(); }

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct SalesDimensionTableViewCellNib;
    std::weak_ptr<ZOVLabel> m_descr;
    std::weak_ptr<ZOVLabel> m_value;
};
