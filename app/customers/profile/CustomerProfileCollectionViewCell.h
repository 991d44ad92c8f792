// CustomerProfileCollectionViewCell: the base of the section cards of the customer profile pages. A card is one item
// of a profile page's collection and lists one section's rows in its own table. It holds the shown customer, the
// selected club and its section identifier, keeps a refresh flag, and loads its rows lazily: the subclass computes
// them (initializeDetailsData), the base shows them and dismisses the card's progress indicator.
//
//     class NotesCard : public CustomerProfileCollectionViewCell {
//         std::optional<std::string> tableViewCellNibToRegister() override { return "NotesRow"; }
//         void initializeDetailsData() override { setDetailsArray(rowsOf(customer())); }
//         void didCustomerClubChanged() override { setShouldRefreshCellData(true); }  // when the club matters
//         std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& t, ns::IndexPath p)
//             override { ... dequeue tableViewCellIdentifierToRegister() and fill it from detailsArray() ... }
//         void notificationCenter(const ns::Notification& n) override { ...; checkAndLoadDetails(); }
//     };
//
// The page sets, in this order, containerViewController, useTopSegments, sectionIdentifier, customer and
// selectedClub, then loads the card with loadDetailsIfNeeded when it is about to be shown. A new section identifier
// or customer marks the card for refresh (a new club does not, unless the subclass says so); loadDetails clears the
// mark before the rows are computed, so the rows are computed at most once per mark.
// Ownership: the card holds its rows and its section identifier; the customer, the club code's owner, the page and
// the nib's views are held weakly (the club code itself is copied).
// Threads: the page calls the card on the main thread. Notification handlers of subclasses run on the posting
// thread and end in checkAndLoadDetails, which hands the reload to the page and the main queue;
// initializeDetailsData runs on the thread that called loadDetails; loadDetailsView always on the main queue.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ZOVClasses/ZOVCollectionViewCell.h"
#include "ns/Value.h"
#include "ui/TableView.h"

class Customer;
class ZOVContainerView;
class ZOVImageView;
class ZOVTableView;
class ZOVView;
class ZOVViewController;
namespace ui {
class LayoutConstraint;
}

class CustomerProfileCollectionViewCell : public ZOVCollectionViewCell,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate {
public:
    static constexpr const char* kNibName = "CustomerProfileCollectionViewCell";
    static constexpr const char* kRowIdentifier = "CustomerProfileTableViewCellIdentifier";
    static constexpr double kDefaultRowHeight = 38.0;
    // The reload's cross-fade.
    static constexpr double kReloadTransitionDuration = 0.1;
    static std::string xibName() { return kNibName; }
    // Registers the nib (done once, also when the library loads).
    static void registerNib();
    // Lays the card's views into `cell` (a new instance of any subclass) and connects its outlets: subclasses'
    // nibs start from this arrangement and add their own views.
    static void buildBaseViews(const std::shared_ptr<CustomerProfileCollectionViewCell>& cell);

    // ---- State the page hands over ----
    std::shared_ptr<Customer> customer() const { return m_customer.lock(); }
    // Stores the customer; for another one (none to one, one to none, two unequal records) runs didCustomerChanged
    // after storing it and marks the card for refresh.
    virtual void setCustomer(const std::shared_ptr<Customer>& customer);
    const std::optional<std::string>& selectedClub() const { return m_selectedClub; }
    // Stores the code; when it differs from the previous one (a missing previous code always counts as a change)
    // runs didCustomerClubChanged after storing it. Does not mark the card.
    virtual void setSelectedClub(const std::optional<std::string>& clubCode);
    const ns::Value& sectionIdentifier() const { return m_sectionIdentifier; }
    // Stores the identifier (a number or a text, nil for none); a card not yet marked becomes marked exactly when
    // the identifier changed.
    virtual void setSectionIdentifier(const ns::Value& identifier);
    std::shared_ptr<ZOVViewController> containerViewController() const { return m_containerViewController.lock(); }
    virtual void setContainerViewController(const std::shared_ptr<ZOVViewController>& controller) {
        m_containerViewController = controller;
    }
    bool useTopSegments() const { return m_useTopSegments; }
    // Segment mode hides both shadow images (alpha 0); accordion mode shows them.
    virtual void setUseTopSegments(bool useTopSegments);
    bool shouldRefreshCellData() const { return m_shouldRefreshCellData; }
    virtual void setShouldRefreshCellData(bool refresh) { m_shouldRefreshCellData = refresh; }

    // ---- Rows ----
    // The section's rows; subclasses may compute them on first read.
    virtual const ns::Array& detailsArray() { return m_detailsArray; }
    void setDetailsArray(ns::Array rows) { m_detailsArray = std::move(rows); }

    // ---- Loading ----
    // When marked for refresh: empties the rows and runs loadDetails; otherwise nothing.
    void loadDetailsIfNeeded();
    // Clears the mark, computes the rows (initializeDetailsData, on this thread) and queues loadDetailsView on the
    // main queue.
    void loadDetails();
    // For a subclass that must reload after a change: marks the card; a card shown by a customer profile page is
    // handed to the page (which loads it when it is on screen), any other loads itself now.
    void checkAndLoadDetails();

    // ---- Hooks ----
    // Fills the rows; nothing here.
    virtual void initializeDetailsData() {}
    // Reloads the table inside a 0.1-second cross-fade, at its first row; then didLoadDetailsView and the card's
    // progress indicator is dismissed.
    virtual void loadDetailsView();
    // The table's no-results message shows exactly when there are no rows.
    virtual void didLoadDetailsView();
    virtual void didCustomerChanged() {}
    virtual void didCustomerClubChanged() {}
    // The row nib registered at awakeFromNib; none here.
    virtual std::optional<std::string> tableViewCellNibToRegister() { return std::nullopt; }
    virtual std::string tableViewCellIdentifierToRegister() { return kRowIdentifier; }

    // ---- Table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    // No row cell in the base: a subclass that fills the rows provides them (a plain empty cell here).
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVContainerView> titleContainerView() const { return m_titleContainerView.lock(); }
    std::shared_ptr<ZOVTableView> mainTableView() const { return m_mainTableView.lock(); }
    std::shared_ptr<ZOVView> mainContainerView() const { return m_mainContainerView.lock(); }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    std::shared_ptr<ZOVImageView> bottomShadowImageView() const { return m_bottomShadowImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> viewLeadingToSuperviewConstraint() const {
        return m_viewLeadingToSuperviewConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> viewTrailingToSuperviewConstraint() const {
        return m_viewTrailingToSuperviewConstraint.lock();
    }
    const std::shared_ptr<ui::LayoutConstraint>& titleContainerViewHeightConstraint() const {
        return m_titleContainerViewHeightConstraint;
    }

    void awakeFromNib() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    std::shared_ptr<CustomerProfileCollectionViewCell> cellSelf();

private:
    std::weak_ptr<Customer> m_customer;
    std::optional<std::string> m_selectedClub;
    ns::Value m_sectionIdentifier;
    std::weak_ptr<ZOVViewController> m_containerViewController;
    bool m_useTopSegments{false};
    bool m_shouldRefreshCellData{false};
    ns::Array m_detailsArray;

    std::weak_ptr<ZOVContainerView> m_titleContainerView;
    std::weak_ptr<ZOVTableView> m_mainTableView;
    std::weak_ptr<ZOVView> m_mainContainerView;
    std::weak_ptr<ZOVImageView> m_topShadowImageView;
    std::weak_ptr<ZOVImageView> m_bottomShadowImageView;
    std::weak_ptr<ui::LayoutConstraint> m_viewLeadingToSuperviewConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_viewTrailingToSuperviewConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_titleContainerViewHeightConstraint;
};
