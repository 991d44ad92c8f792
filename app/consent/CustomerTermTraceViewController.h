// CustomerTermTraceViewController: the history of a customer's consents as the server keeps it: one row per recorded
// change, in the order the server delivers them, each with its date, store, user and consent status text. On a
// tablet a column header stands over the rows and a tapped row opens its details (CustomerTermTraceDetailsView-
// Controller); on a phone a tap opens nothing.
//
//     auto list = ZOVViewController::newFromStoryboard<CustomerTermTraceViewController>();
//     list->setCustomer(customer);
//     TopContainerViewController::presentVC(list, true, 1, profileScreen);
//
// The rows come from the server's report (CustomerTermTrace::getCustomerTermTraceForCustomer), which is a blocking
// web request: it runs on a background queue behind a progress indicator on the screen, and the list fills, or the
// alert "customerTermTraceErrorTitle" with the error's text shows, back on the main queue. The rows are loaded
// once, at the first appearance, and again after setCustomer on a list that has already appeared (an answer for a
// customer set before is dropped). A customer without a code shows an empty list and asks nothing.
//
// Ownership: the customer and the rows strongly (the details screen holds its row weakly); the views weakly.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "customers/page/ZOVCustomerViewController.h"
#include "ns/Error.h"
#include "ui/TableView.h"

class Customer;
class CustomerTermTrace;
class CustomerTermTraceTableViewCell;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CustomerTermTraceViewController : public ZOVCustomerViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
public:
    using Traces = std::vector<std::shared_ptr<CustomerTermTrace>>;

    static constexpr const char* kClassName = "CustomerTermTraceViewController";
    static constexpr const char* kStoryboardName = "Customers";
    static constexpr const char* kStoryboardIdentifier = "CustomerTermTraceViewControllerStoryboardID";
    static constexpr const char* kSceneNibName = "CustomerTermTraceViewControllerScene";
    static constexpr const char* kCellIdentifier = "CustomerTermTraceCellIdentifier";
    static constexpr const char* kDetailsClassName = "CustomerTermTraceDetailsViewController";
    static constexpr const char* kPhoneDetailsClassName = "CustomerTermTraceDetailMBViewController";
    static constexpr double kEstimatedRowHeight = 75.0;
    static constexpr double kHeaderHeight = 44.0;
    static std::optional<std::string> storyboardName() { return kStoryboardName; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    // Registers the scene, its nib and the class (done when the library loads).
    static void registerScreens();

    CustomerTermTraceViewController();
    ~CustomerTermTraceViewController() override;

    // Takes the customer and drops the loaded rows; on a list that has appeared once, loads them again.
    void setCustomer(const std::shared_ptr<Customer>& customer) override;
    std::shared_ptr<Customer> termTraceCustomer() const { return m_customer; }
    // Absent until loaded; empty when the server answered without rows.
    const std::optional<Traces>& customerTermTraceArray() const { return m_customerTermTraceArray; }
    // Starts the load (see above); nothing while rows are loaded or being loaded, or without a customer code.
    void loadCustomerTermTraceArray();
    bool isLoading() const { return m_loading; }

    std::shared_ptr<ZOVView> headerContainerView() const { return m_headerContainerView.lock(); }
    std::shared_ptr<ZOVTableView> termTraceTableView() const { return m_termTraceTableView.lock(); }
    std::shared_ptr<CustomerTermTraceTableViewCell> headerCell() const { return m_headerCell; }
    std::shared_ptr<ui::LayoutConstraint> headerContainerViewHeightConstraint() const { return m_headerHeight.lock(); }

    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    void viewWillAppearForFirstTime() override;

private:
    friend struct CustomerTermTraceViewControllerNib;
    void didLoadTraces(std::uint64_t generation, Traces traces, const ns::Error& error);

    std::shared_ptr<Customer> m_customer;
    std::optional<Traces> m_customerTermTraceArray;
    bool m_loading{false};
    // Counts the customers set: an answer that comes back for an earlier one is dropped.
    std::uint64_t m_generation{0};
    std::shared_ptr<CustomerTermTraceTableViewCell> m_headerCell;
    std::weak_ptr<ZOVView> m_headerContainerView;
    std::weak_ptr<ZOVTableView> m_termTraceTableView;
    std::weak_ptr<ui::LayoutConstraint> m_headerHeight, m_top, m_bottom, m_leading, m_trailing;
};
