// CustomerTermTraceDetailsViewController: the details of one change of a customer's consent (tablets): the loyalty
// terms, the terms and each consent variable of that change, with the answer given, each row with its short text
// and a read-more button for the full text.
//
//     auto details = ZOVViewController::newFromXib<CustomerTermTraceDetailsViewController>();
//     details->setCustomerTermTrace(trace);          // builds the items now, before the screen shows
//     navigation->pushViewController(details, true);
//
// The items, in order: the loyalty term of the row's term_loyalty_policy in the screen's current language (answer
// accepted_loyalty), the term of the row's term from the term cache (accepted_term), then each of
// accepted_variable1..3 that holds an answer, with the variable of the same number. The variable codes are the
// row's own (term_variable1..3: the parameterisation the change was made under); only a row that carries none of
// them takes the codes of the customer's current parameterisation (club and initial store). A text that cannot be
// found adds no item.
//
// Ownership: the trace row weakly (the list owns it), the items strongly; the views weakly. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVViewController.h"
#include "ui/TableView.h"

class CustomerTermTrace;
class ModelDataPickerObject;
class ZOVTableView;

class CustomerTermTraceDetailsViewController : public ZOVViewController,
                                               public ui::TableViewDataSource,
                                               public ui::TableViewDelegate {
public:
    using Items = std::vector<std::shared_ptr<ModelDataPickerObject>>;

    static constexpr const char* kClassName = "CustomerTermTraceDetailsViewController";
    static constexpr const char* kCellIdentifier = "termTraceDetailsCellIdentifier";
    static constexpr double kEstimatedRowHeight = 180.0;
    static std::string xibName() { return kClassName; }
    // Registers the nib and the class (done when the library loads).
    static void registerScreens();

    std::shared_ptr<CustomerTermTrace> customerTermTrace() const { return m_customerTermTrace.lock(); }
    // Keeps the row and builds the items (see above); reloads a loaded list.
    void setCustomerTermTrace(const std::shared_ptr<CustomerTermTrace>& trace);
    const Items& termVariablesArray() const { return m_termVariablesArray; }

    std::shared_ptr<ZOVTableView> termTraceDetailsTableView() const { return m_tableView.lock(); }

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct CustomerTermTraceDetailsViewControllerNib;
    static Items itemsForTrace(const CustomerTermTrace& trace, const std::string& language);

    std::weak_ptr<CustomerTermTrace> m_customerTermTrace;
    Items m_termVariablesArray;
    std::weak_ptr<ZOVTableView> m_tableView;
};
