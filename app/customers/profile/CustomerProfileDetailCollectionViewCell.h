// CustomerProfileDetailCollectionViewCell: the details card of the customer profile: one row per customer field
// that the selected club's customer-parameter scenario shows in the overview (CustomerProfileDetailTableViewCell),
// on a phone also a first large row, a notices row (birthday today, customer data to complete) and the notes row.
// It keeps the customer's loyalty balance of the selected club in the customer record's `loyal`, so that the
// loyalty row shows that club's balance, and reloads itself when the customer, its notes, its documents, its
// loyalty balance, a refreshed store or user, or the language change.
//
//     // made by the profile page from the nib "CustomerProfileDetailCollectionViewCell" for section 31
//     card->setCustomer(customer);     // then setSelectedClub("GOLD"): the balance of GOLD is read and kept
//     card->loadDetailsIfNeeded();     // the field list of the club's scenario
//
// Notifications may be posted on any thread: the card handles them on the main queue, where the card's state and
// the shown customer record change, then hands the reload to the profile page (checkAndLoadDetails).
// Ownership: the card holds its field names and the balance cache; the customer weakly (base).
// Threads: main thread (see above for notifications).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "customers/profile/CustomerProfileCollectionViewCell.h"

class CustomerProfileDetailCollectionViewCell : public CustomerProfileCollectionViewCell {
public:
    static constexpr const char* kNibName = "CustomerProfileDetailCollectionViewCell";
    static constexpr const char* kGroupColorRowIdentifier = "CustomerProfileGroupColorTableViewCellIdentifier";
    static constexpr const char* kMainDetailsRowIdentifier = "customerProfileMainDetailsIdentifier";
    static constexpr const char* kNotificationsRowIdentifier = "customerProfileNotificationsIdentifier";
    static constexpr const char* kNotesRowIdentifier = "customerProfileNotesIdentifier";
    // The phone's extra rows in the field list.
    static constexpr const char* kNotesField = "notes";
    static constexpr const char* kNotificationsField = "notifications";
    static constexpr double kRowHeight = 50.0;
    static constexpr double kPhoneEstimatedRowHeight = 65.0;
    // Room below the phone's last row, so that it scrolls clear of the page's floating menu button (60 points high,
    // 10 from the bottom edge).
    static constexpr double kPhoneFloatingButtonRoom = 70.0;
    static void registerNib();

    // ---- State ----
    // Club code -> the customer's balance there, of the balances looked up so far.
    const std::map<std::string, double>& loyalsMutableDictionary() const { return m_loyals; }
    const std::optional<std::string>& scenarioToCheck() const { return m_scenarioToCheck; }
    bool reloadFromNotification() const { return m_reloadFromNotification; }
    bool shouldAddNotesCell() const { return m_shouldAddNotesCell; }

    // The visible overview fields of the scenario.
    std::vector<std::string> fieldsArrayForScenario(const std::string& scenarioCode);
    // The balance of the club (cached, else read from the customer's loyalty record and cached) becomes the
    // customer's `loyal` (cleared when there is none). Nothing for an empty code or without a customer.
    void refreshLoyalStringForClubCode(const std::string& clubCode);

    // ---- Section card hooks ----
    std::optional<std::string> tableViewCellNibToRegister() override;
    void initializeDetailsData() override;
    void loadDetailsView() override;
    void didCustomerChanged() override;
    void didCustomerClubChanged() override;
    void notificationCenter(const ns::Notification& notification) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void awakeFromNib() override;

    // The handling of one notification, on the main thread (notificationCenter queues it here).
    void handleNotification(const ns::Notification& notification);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::string fieldAt(std::size_t row);
    bool hasField(const std::string& field);

    std::map<std::string, double> m_loyals;
    std::optional<std::string> m_scenarioToCheck;
    bool m_reloadFromNotification{false};
    bool m_shouldAddNotesCell{false};
};
