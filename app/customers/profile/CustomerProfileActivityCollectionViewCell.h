// CustomerProfileActivityCollectionViewCell: the card of one activity group on the customer's activities page: the
// customer's activities (At) of that group, newest first, one expandable row each under a header row of captions.
// Sections 21, 24, 25 and 26 show the type groups 1 (appointments), 2 (calls), 3 (instant services) and 4 (other).
//
//     // made by the activities page from the nib "CustomerProfileActivityCollectionViewCell"
//     card->resizableTableViewCellDidMoreInfoButtonTapped(row, button);   // expands the row, collapses another
//
// The card reloads after an activity of its customer was saved (customerActivityNotification) and after a
// synchronisation brought activities or appointments. A new customer or club collapses the expanded row.
// The rows are the agenda's activity rows, loaded by their nib (no rows without it).
// Ownership: the activities; the header row. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ModelDataPicker/ResizableTableViewCell.h"
#include "customers/profile/ActivityRowInterface.h"
#include "customers/profile/CustomerProfileCollectionViewCell.h"
#include "ns/NotificationCenter.h"

class CustomerProfileActivityCollectionViewCell : public CustomerProfileCollectionViewCell,
                                                  public ResizableTableViewCellDelegate {
public:
    static constexpr const char* kNibName = "CustomerProfileActivityCollectionViewCell";
    static constexpr const char* kRowIdentifier = "ActivityTableViewCellIdentifier";
    static constexpr double kRowHeight = 50;
    static constexpr double kExpandDuration = 0.4;

    static void registerNib();
    // The activity type group of a section identifier (21 -> 1, 24 -> 2, 25 -> 3, 26 -> 4); nullopt for others.
    static std::optional<std::int64_t> typeGroupForSection(const ns::Value& identifier);

    const std::string& selectedIndexPathString() const { return m_selectedIndexPathString; }

    // The base's stored rows, else (unless a refresh is pending or there is no customer) the activities of the
    // section's group, stored.
    const ns::Array& detailsArray() override;
    void initializeDetailsData() override;
    void didCustomerChanged() override;
    void didCustomerClubChanged() override;
    // The agenda's activity row, reached through ActivityRowInterface.
    std::optional<std::string> tableViewCellNibToRegister() override {
        return std::string(ActivityRowInterface::kNibName);
    }
    std::string tableViewCellIdentifierToRegister() override { return kRowIdentifier; }
    void awakeFromNib() override;
    void notificationCenter(const ns::Notification& notification) override;
    void synchroNotificationCenter(const ns::Notification& notification);

    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell, ui::Button& button) override;
    // The more-info tap of a row (null: none), as the row reports it.
    void didMoreInfoTappedForRow(ResizableTableViewCell* row);

    // The row of column captions (null when the activity row's nib is missing).
    const std::shared_ptr<ResizableTableViewCell>& headerRow() const { return m_headerRow; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    // The main area's height of the row at the index: the usual one, or what its texts need at the table's width.
    double mainHeightForRow(ui::TableView& table, ns::IndexPath indexPath);
    std::shared_ptr<CustomerProfileActivityCollectionViewCell> activitySelf();

    std::string m_selectedIndexPathString;
    std::shared_ptr<ResizableTableViewCell> m_headerRow;
    // A row that is never shown, loaded to measure the height a row's texts need (mainHeightForRow).
    std::shared_ptr<ResizableTableViewCell> m_sizingRow;
    ns::ObserverToken m_syncRegistration;
};
