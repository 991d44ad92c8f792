// CustomerConsultationTableViewCell: the customer-detail row that lists a customer's consultation of a club: its
// inner table is a consultation overview (full-view headers in the categories' colours, rows with their notes),
// which serves its own rows.
//
//     cell->setCustomerCode("C1");   // first
//     cell->setClubCode("GOLD");     // loads the customer's choices under the club's consultation set
//     cell->updateUI();              // the overview shows them
//
// The choices are the customer's rows of the club's club category whose category and sub-category are active,
// grouped by category in fetch order; a club without club category, or no customer code yet, lists nothing.
// Ownership: the choices strongly. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "recommendations/CustomerDetailTableViewCell.h"
#include "records/CustCategoryTran.h"

class CustomerCategoryOverViewTableView;

class CustomerConsultationTableViewCell : public CustomerDetailTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerConsultationTableViewCell";

    using CustomerDetailTableViewCell::CustomerDetailTableViewCell;
    static void registerNib();

    // After the base: loads the club's consultation of the customer.
    void setClubCode(const std::string& code) override;
    const CustCategoryTran::ChoicesByCategory& overViewDictionary() const { return m_overViewDictionary; }
    // Stores the choices and gives the overview a copy, its sections the categories of the keys by sort.
    void setOverViewDictionary(const CustCategoryTran::ChoicesByCategory& overview);
    std::shared_ptr<CustomerCategoryOverViewTableView> overviewTableView() const;

    // After the base: the overview stays its own source and delegate.
    void awakeFromNib() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    CustCategoryTran::ChoicesByCategory m_overViewDictionary;
};
