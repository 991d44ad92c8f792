// CustomerPersonalRecommendationTableViewCell: a customer-detail row that lists a customer's stored personal
// recommendations of a club in its inner table, by group and category (PrProfileSections), one
// CustomerPRDetailTableViewCell per line.
//
//     cell->setClubCode("GOLD");        // first: setting the customer code rebuilds with the club held then
//     cell->setCustomerCode("C1");
//
// Threads: main thread only; the rebuild reads the database.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "recommendations/CustomerDetailTableViewCell.h"
#include "recommendations/PrProfileSections.h"

class ZOVLabel;

class CustomerPersonalRecommendationTableViewCell : public CustomerDetailTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerPersonalRecommendationTableViewCell";
    static constexpr const char* kPrRowIdentifier = "CustomerPRDetailTableViewCellIdentifier";
    static constexpr double kHeaderHeight = 31;
    static void registerNib();

    using CustomerDetailTableViewCell::CustomerDetailTableViewCell;

    // The base's, then the sections rebuilt for the code and the club code held now.
    void setCustomerCode(const std::string& code) override;
    void initializeCustomerPersonalRecommendationDictionary();
    const PrProfileSections& sections() const { return m_sections; }
    std::shared_ptr<ZOVLabel> groupTitleLabel() const { return m_groupTitleLabel.lock(); }

    std::optional<std::string> tableViewCellNibToRegister() const override;
    std::string tableViewCellIdentifierToRegister() const override { return kPrRowIdentifier; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    // The base's; the group title is taken out of the cell (none is shown).
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerPersonalRecommendationTableViewCellNib;
    PrProfileSections m_sections;
    std::weak_ptr<ZOVLabel> m_groupTitleLabel;
};
