// CustomerProfilePRCollectionViewCell: the personal-recommendation card of the customer profile (section 33) and of
// the consent's signature page. It lists a customer's recommendation lines of the selected club by group and
// category (PrProfileSections): the stored ones, or, when the consent page hands them on, the selections not saved
// yet. It reloads when a recommendation of its own customer is saved ("customerPrNotification").
//
//     auto made = CustomerProfilePRCardInterface::newCard();        // from the nib
//     "CustomerProfilePRCollectionViewCell" made.interface->setCustomer(customer);
//     made.interface->setSelectedClub("GOLD"); made.interface->setCustomerSelectedPRDictionary(chosen);      // group
//     -> PrGroupSelection; empty: stored lines made.interface->loadDetails();
//
// Threads: as its base: the page calls it on the main thread; the notification may come from any thread and ends
// in checkAndLoadDetails.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "consent/ConsentModuleViewsInterface.h"
#include "customers/profile/CustomerProfileCollectionViewCell.h"
#include "recommendations/PrProfileSections.h"

class CustomerProfilePRCollectionViewCell : public CustomerProfileCollectionViewCell,
                                            public CustomerProfilePRCardInterface {
public:
    static constexpr const char* kNibName = "CustomerProfilePRCollectionViewCell";
    static constexpr const char* kHeaderIdentifier = "PrHeaderViewIdentifier";
    static constexpr const char* kRowIdentifier = "CustomerPRDetailTableViewCellIdentifier";
    static constexpr double kPhoneHeaderHeight = 40;
    static constexpr double kTabletHeaderHeight = 31;
    static void registerNib();

    // ---- As the consent page's card ----
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& controller) override {
        CustomerProfileCollectionViewCell::setContainerViewController(controller);
    }
    void setCustomer(const std::shared_ptr<Customer>& customer) override {
        CustomerProfileCollectionViewCell::setCustomer(customer);
    }
    void setSelectedClub(const std::string& club) override { setSelectedClub(std::optional<std::string>(club)); }
    void setCustomerSelectedPRDictionary(const ns::Value& selections) override;
    void loadDetails() override { CustomerProfileCollectionViewCell::loadDetails(); }

    // ---- As a profile card ----
    // A club other than the one held marks the card for refresh.
    void setSelectedClub(const std::optional<std::string>& clubCode) override;
    const ns::Value& customerSelectedPRDictionary() const { return m_customerSelectedPRDictionary; }
    const PrProfileSections& sections() const { return m_sections; }
    void initializeDetailsData() override;
    void didLoadDetailsView() override {}
    std::optional<std::string> tableViewCellNibToRegister() override;
    std::string tableViewCellIdentifierToRegister() override { return kRowIdentifier; }
    void awakeFromNib() override;
    void notificationCenter(const ns::Notification& notification) override;

    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    ns::Value m_customerSelectedPRDictionary;
    PrProfileSections m_sections;
};
