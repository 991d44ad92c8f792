// CustomerProfileTimelineCollectionViewCell: the timeline card of the customer profile. It lists the customer's
// timeline entries (CustomerTimelineObject) grouped by month or year, newest group first, one header per group; shows
// the customer's registration date; in the retail edition offers a filter by entry kind; and opens the activity
// behind a row on phones and in the retail edition.
//
//     // made by the profile page from the nib "CustomerProfileTimelineCollectionViewCell" (phones:
//     // "CustomerProfileTimelineMBCollectionViewCell"); the page hands over customer, club and container
//     card->setFilterString("(type = 3 and is_return = 1)");   // re-groups the fetched entries, no new query
//
// The card fetches again after an activity, document, exchange, recommendation or consultation of its customer was
// saved, and after a synchronisation brought activities ("log_at"), keeping the filter; a new customer clears it.
// A database failure while fetching is logged and shows as no entries.
// Ownership: the fetched entries and the groups; the detail screen once made. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Filter/FilterButton.h"
#include "customers/profile/CustomerProfileCollectionViewCell.h"
#include "ns/NotificationCenter.h"

class At;
class CustomerTimelineObject;
class CustomerTransactionsDetailViewController;
class ZOVImageView;
class ZOVLabel;
class ZOVView;

class CustomerProfileTimelineCollectionViewCell : public CustomerProfileCollectionViewCell,
                                                  public FilterButtonDelegate,
                                                  public FilterViewControllerDelegate {
public:
    static constexpr const char* kNibName = "CustomerProfileTimelineCollectionViewCell";
    static constexpr const char* kPhoneNibName = "CustomerProfileTimelineMBCollectionViewCell";
    static constexpr const char* kRowIdentifier = "CustomerTimelineTableViewCellIdentifier";
    // The filter's sections.
    static constexpr std::uint64_t kActivitiesSection = 0;
    static constexpr std::uint64_t kTransactionsSection = 1;
    static constexpr std::uint64_t kOtherSection = 2;
    // The value of the other section: recommendations and consultations.
    static constexpr std::int64_t kCustomerModuleFilterCode = 30;
    static constexpr const char* kNoFilter = "*";
    static constexpr double kTopAreaHeight = 44;
    static constexpr double kTitleLineHeight = 6;

    // A group of the timeline: its group id and its entries in fetch order.
    struct Group {
        std::int64_t sectionKey{0};
        std::vector<std::shared_ptr<CustomerTimelineObject>> entries;
    };

    static void registerNib();

    // ---- Filter ----
    bool shouldResetFilters() const { return m_shouldResetFilters; }
    const std::optional<std::string>& filterString() const { return m_filterString; }
    // Stores the filter (nil or "*": every entry, "": none, else a condition over type, subtype and is_return);
    // when it differs from the previous one, the groups are made again from the fetched entries.
    void setFilterString(const std::optional<std::string>& filter);
    // The condition for a selection of the filter screen: "*" when every offered value is selected, else the
    // conditions of the activities, transactions and other sections joined by " OR " ("" when nothing is selected).
    static std::string filterStringForSelection(const FilterDictionary& selected, const FilterDictionary& offered);
    // The filter button's text: the first selected value's caption, "and more" after it when several are selected,
    // "All" when every offered value is selected.
    static std::string filterButtonTextForSelection(const FilterDictionary& selected, const FilterDictionary& offered);
    const std::shared_ptr<FilterButton>& timelineFilterButton() const { return m_timelineFilterButton; }

    // ---- Groups ----
    // Built from the fetched entries on first read after they or the filter changed.
    const std::vector<Group>& timelineMutableArray();
    // The group's entries; null past the last group.
    const std::vector<std::shared_ptr<CustomerTimelineObject>>* getTimelineArrayForSection(std::int64_t section);
    std::shared_ptr<CustomerTimelineObject> getTimeLineObjectForIndexPath(ns::IndexPath indexPath);
    // The group's caption (its first entry's), else the group id as text.
    std::string getDescrForSection(std::int64_t section);

    // ---- Card hooks ----
    void setShouldRefreshCellData(bool refresh) override;
    void setContainerViewController(const std::shared_ptr<ZOVViewController>& controller) override;
    void initializeDetailsData() override;
    void didLoadDetailsView() override;
    void didCustomerChanged() override;
    std::optional<std::string> tableViewCellNibToRegister() override;
    std::string tableViewCellIdentifierToRegister() override { return kRowIdentifier; }
    void awakeFromNib() override;
    void applySkin() override;
    void applyLanguage() override;
    void notificationCenter(const ns::Notification& notification) override;
    void synchroNotificationCenter(const ns::Notification& notification);
    // The hook for each of the customer's activities in an activity notification; nothing here.
    virtual void refreshDetailsInfoWithModel(const std::shared_ptr<At>& activity) { (void)activity; }
    void applyCustomerRegistrationInfo();
    // Opens what is behind the row: the activity's detail, pushed on the container's navigation.
    void showDetailsForIndexPath(ns::IndexPath indexPath);

    // ---- Table ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // ---- Filter button ----
    bool filterButtonShouldApplyLabelText(FilterButton& button, const ns::AttributedString& summary,
                                          const FilterDictionary& visible, ui::Label& label) override;
    void filterViewControllerDidApplyFilterDictionary(FilterViewController& filter, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> customerRegistrationLabel() const { return m_customerRegistrationLabel.lock(); }
    std::shared_ptr<ZOVView> topContainerView() const { return m_topContainerView.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerProfileTimelineCollectionViewCellNib;

    std::shared_ptr<CustomerProfileTimelineCollectionViewCell> timelineSelf();
    void loadTopView();
    void loadTimelineFilterButton();
    // Marks the card's data as changed by an event: the filter stays, the entries are fetched again.
    void reloadForDataChange();
    std::optional<std::string> customerCode() const;

    bool m_shouldResetFilters{false};
    std::optional<std::string> m_filterString;
    std::optional<std::vector<Group>> m_timelineMutableArray;
    std::shared_ptr<FilterButton> m_timelineFilterButton;
    std::shared_ptr<ZOVViewController> m_activityDetailViewController;
    std::shared_ptr<CustomerTransactionsDetailViewController> m_transactionsDetailViewController;  // kept and reused
    ns::ObserverToken m_syncRegistration;

    std::weak_ptr<ZOVLabel> m_customerRegistrationLabel;
    std::weak_ptr<ZOVImageView> m_titleLineImageView;
    std::weak_ptr<ZOVView> m_topContainerView;
    std::shared_ptr<ui::LayoutConstraint> m_titleLineImageViewHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_topContainerViewWidthConstraint;
};
