// CustomerProfileDetailsViewController: the customer profile page with the customer's main sections: details,
// consultation, personal recommendations, notes, purchased products and timeline. Which sections it shows, in which
// order and under which titles follows the sub-items of "customerPageMenuCustomerProfileID" in the menu list's
// "customerPageMenu", kept when their customer modules are on. On a tablet every section but the timeline offers an
// edit action that opens that section's editor; on a phone the sections offer none.
//
//     auto page = CustomerProfileViewController::newPage<CustomerProfileDetailsViewController>();
//     page->setCustomer(customer);     // the page menu of the customer page does this, and adds the page to the
//                                      // club header's listeners
//
// Section identifiers: 31 details, 32 consultation, 33 recommendations, 34 notes, 102 timeline (numbers), and for the
// purchased products the visible transaction sub-module keys joined by "," (a text, such as "11,12"). Each section's
// card comes from the nib of its name; a card the program lacks shows as the plain card.
// The sections are fixed when the page is made: a later change of the module switches or of the menu list counts in
// a page made afterwards. Ownership and threads: as CustomerProfileViewController.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "customers/profile/CustomerProfileViewController.h"

class CustomerProfileDetailsViewController : public CustomerProfileViewController {
public:
    static constexpr const char* kMenuIdentifier = "customerPageMenu";
    static constexpr const char* kProfileMenuItemIdentifier = "customerPageMenuCustomerProfileID";
    static constexpr const char* kProductsMenuIdentifier = "customerProfileProductsMenuID";
    static constexpr const char* kTimelineMenuIdentifier = "customerProfileTimelineMenuID";
    static constexpr std::int64_t kDetailsSectionKey = 31;
    static constexpr std::int64_t kConsultationSectionKey = 32;
    static constexpr std::int64_t kPersonalRecommendationSectionKey = 33;
    static constexpr std::int64_t kNotesSectionKey = 34;
    static constexpr std::int64_t customerTimelineSubModuleKey = 102;

    // The section cards' nibs.
    static constexpr const char* kDetailsCellNib = "CustomerProfileDetailCollectionViewCell";
    static constexpr const char* kConsultationCellNib = "CustomerProfileConsultationCollectionViewCell";
    static constexpr const char* kPersonalRecommendationCellNib = "CustomerProfilePRCollectionViewCell";
    static constexpr const char* kNotesCellNib = "CustomerProfileNotesCollectionViewCell";
    static constexpr const char* kTransactionsCellNib = "CustomerProfileTransactionsCollectionViewCell";
    static constexpr const char* kTransactionsPhoneCellNib = "CustomerProfileTransactionsMBCollectionViewCell";
    static constexpr const char* kTimelineCellNib = "CustomerProfileTimelineCollectionViewCell";
    static constexpr const char* kTimelinePhoneCellNib = "CustomerProfileTimelineMBCollectionViewCell";

    // The events recorded when an editor opens.
    static constexpr const char* kEditCustomerEvent = "Edit_Customer";
    static constexpr const char* kEditCategoriesEvent = "Edit_Customer_Categories";
    static constexpr const char* kEditRecommendationsEvent = "Edit_Customer_PR";
    static constexpr const char* kEditNotesEvent = "Edit_Customer_Notes";
    // The editors are presented in this size style.
    static constexpr std::uint64_t kEditorSizeStyle = 1;

    // The products section's identifier; none when the page has no products section.
    const std::optional<std::string>& productsSectionIdentifier() const { return m_productsSectionIdentifier; }

    // The base's, then the sections read from the menu list and the module switches.
    void postInit() override;
    // The section's card nib by the table above (a phone's own nib for products and timeline); others: the base.
    void registerCellForSection(std::uint64_t index) override;
    // Phones only (their floating button is the only action the page offers there): a section whose editor the
    // program has, and the not-found index, so that the button is made.
    bool isAddActionEnabledForSection(std::uint64_t index) override;
    // Tablets, every section but the timeline.
    bool isEditActionEnabledForSection(std::uint64_t index) override;
    // Opens the selected section's editor (details, consultation, recommendations, notes) and records its event;
    // any other section, or an editor the program lacks, opens and records nothing.
    void didEditButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // The phone's floating button: the same editor as the tablet's edit button (a phone offers no edit button).
    void didAddButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // Whether the section at the index has an editor in this program (details, notes; consultation and
    // recommendations when their screens exist).
    bool hasEditorForSection(std::uint64_t index) const;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    // The base's; a change of the selected club refreshes this page.
    void viewDidLoad() override;

private:
    void readSections();

    std::optional<std::string> m_productsSectionIdentifier;
};
