// CustomerProfileTransactionsViewController: the documents tab of the customer page: one section card per visible
// sub-section of the page menu's documents entry ("customerPageMenuCustomerTransactionID": sales, returns, customer
// orders, exchanges), an add menu of the active document kinds that starts a new document for the customer (the gift
// exchange only in the retail edition or when the page was opened from the agenda or a campaign), and on tablets an
// item-type filter in the top right area that every card but the exchange card follows.
//
//     auto tab = CustomerProfileViewController::newPage<CustomerProfileTransactionsViewController>();
//     tab->setCustomer(customer);            // the customer page does this for every page of its menu
//
// New documents open through the document screen's class (CustomerDocumentScreenInterface); without that class the
// add menu opens nothing. Ownership: the filter button strongly. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Filter/FilterViewControllerDelegate.h"
#include "customers/profile/CustomerProfileViewController.h"

class FilterButton;

class CustomerProfileTransactionsViewController : public CustomerProfileViewController,
                                                  public FilterViewControllerDelegate {
public:
    static constexpr const char* kPageMenuIdentifier = "customerPageMenu";
    static constexpr const char* kMenuIdentifier = "customerPageMenuCustomerTransactionID";
    // The filter's area on a tablet and its insets.
    static constexpr double kFilterWidth = 170.0;
    static constexpr double kFilterInset = 5.0;

    // Sections: the visible sub-sections of the documents entry's sub-items, with their captions.
    void postInit() override;
    // YES outside the retail edition; in it only for the section at index 2.
    bool isAddActionEnabledForSection(std::uint64_t index) override;
    bool shouldLoadAddButton() override { return useTopSegments(); }
    // The active document kinds (the exchange only, from the agenda or a campaign or in the retail edition).
    void didLoadAddButton() override;
    void registerCellForSection(std::uint64_t index) override;
    // Hands the item-type filter to the card (not to the exchange card) and makes it a listener of the filter.
    void prepareCell(const std::shared_ptr<CustomerProfileCollectionViewCell>& cell, ns::IndexPath indexPath) override;
    // The filter's area except on the exchange section.
    bool isTopContainerRightViewEnabledForSection(std::uint64_t index) override;
    // Switches to the entry's section (returns go to sales without their own) and opens the new document.
    void didAddButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // The filter back to "all", then the base.
    void resetSelectedSectionToZero() override;
    void viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;

    // Tablets, once: the filter button when item types exist, then the top container for the orientation.
    void loadFilterView();
    // Tablets with segments: the sections strip keeps its leading constraint only in landscape.
    void changeTopContainerPositionForOrientation(ui::InterfaceOrientation orientation);
    void filterViewControllerDidApplyFilterDictionary(FilterViewController& filter, const FilterDictionary& current,
                                                      const FilterDictionary& changed) override;

    // The base's skin; the filter's area in the bar colour its title is made for.
    void applySkin() override;

    const std::shared_ptr<FilterButton>& filterButton() const { return m_filterButton; }
    const std::optional<std::string>& selectedItemTypeCode() const { return m_selectedItemTypeCode; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<FilterButton> m_filterButton;
    std::optional<std::string> m_selectedItemTypeCode;
};
