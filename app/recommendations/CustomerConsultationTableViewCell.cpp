/*
 * Loads one customer's consultation choices into a detail row and shows them in an embedded
 * overview table. setClubCode looks up the club's category, fetches the customer's rows under it,
 * groups them by category code and passes the map to the table. The customer code has to be set
 * first, because the load reads it and setting it later starts no new load. Nothing here reloads
 * the table; the base's updateUI does that.
 */
#include "recommendations/CustomerConsultationTableViewCell.h"

#include "recommendations/CustomerCategoryOverViewTableView.h"
#include "records/Club.h"
#include "records/RecordValues.h"
#include "ui/Nib.h"

namespace {
std::vector<std::shared_ptr<ns::Object>> buildConsultationDetailNib(const std::shared_ptr<ns::Object>&) {
    auto cell = ui::View::create<CustomerConsultationTableViewCell>(ui::Rect(0, 0, 320, 200));
    CustomerDetailTableViewCell::buildBaseViews(cell, ui::View::create<CustomerCategoryOverViewTableView>());
    return {cell};
}
const bool kCustomerConsultationTableViewCellNibRegistered = (CustomerConsultationTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerConsultationTableViewCellRegistered =
    CustomerConsultationTableViewCell::staticClass();
}  // namespace

void CustomerConsultationTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &buildConsultationDetailNib);
        return true;
    }();
    (void)registered;
    (void)kCustomerConsultationTableViewCellNibRegistered;
}

// Null when the weakly held inner table is gone or is of another class, so callers test the
// result.
std::shared_ptr<CustomerCategoryOverViewTableView> CustomerConsultationTableViewCell::overviewTableView() const {
    return std::dynamic_pointer_cast<CustomerCategoryOverViewTableView>(cellTableViewCell());
}

void CustomerConsultationTableViewCell::awakeFromNib() {
    CustomerDetailTableViewCell::awakeFromNib();
    // The base call has just made this cell the table's source and delegate. This puts the table
    // back in charge of itself, so it has to come second; otherwise the table would ask the cell,
    // which fills no sections.
    if (auto overview = overviewTableView()) overview->initializeTableView();
}

void CustomerConsultationTableViewCell::setClubCode(const std::string& code) {
    CustomerDetailTableViewCell::setClubCode(code);
    CustCategoryTran::ChoicesByCategory grouped;
    auto club = code.empty() ? nullptr : Club::cachedClubWithCode(code);
    const std::string clubCategory = club ? textOf(club->clubcategory()) : std::string();
    if (!clubCategory.empty() && !customerCode().empty())
        for (const auto& row : CustCategoryTran::fetchCustCategoryTransForCustomer(customerCode(), clubCategory))
            if (row) grouped[textOf(row->cc_code())].push_back(row);
    // An empty map is passed on too, so that a reused cell drops the choices of the customer shown
    // before.
    setOverViewDictionary(grouped);
}

void CustomerConsultationTableViewCell::setOverViewDictionary(const CustCategoryTran::ChoicesByCategory& overview) {
    m_overViewDictionary = overview;
    if (auto list = overviewTableView()) list->setOverviewDictionary(overview, std::nullopt);
}

const ns::Class& CustomerConsultationTableViewCell::staticClass() {
    static const ns::Class cls("CustomerConsultationTableViewCell", &CustomerDetailTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<CustomerConsultationTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerConsultationTableViewCell::objectClass() const { return staticClass(); }
