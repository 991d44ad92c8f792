// CustomerSignatureTermsAndChannelsViewController: the consent screen. In front of the staff member the customer
// answers the terms of the club and store (terms, loyalty terms, consent variables), chooses the channels by which
// the store may contact them and signs. Up to three pages, each a cell of a vertically scrolling collection view:
// the terms page, the channels page (when the consent names a channel parameter) and the signature page. Which
// pages show, what is required and what is asked again come from the term parameter of the customer's main club and
// initial store.
//
// The screen never writes to the database. On Back it hands its delegate (the customer form) the records to save:
// the new or changed signature and consent records and a new trace record; the form saves them with the customer.
//
//     auto consent = ZOVViewController::newFromXib<CustomerSignatureTermsAndChannelsViewController>();
//     consent->setCustomer(customer);
//     consent->setCustomerTerm(customer->getCustomerTerm());
//     consent->setCustomerSignatureVCDelegate(form);          // told of the records on Back
//     navigation->pushViewController(consent, true);
//
//     // a new customer whose club asks for the consent first:
//     consent->initializeNewCustomerForClubCode("GOLD");       // terms page only; Next opens the new-customer page
//     TopContainerViewController::presentVC(consent, true, 1, from);
//
// Page statuses (statusForModule): -1 and 0 not reachable (no height; the attention step opens a 0 one), 1
// reachable, 2 opened.
//
// Ownership: the customer, the signature record, the term parameter and the language chooser are owned; the consent
// record (owned by the customer), the delegates, the form item and the collection view are weak.
// Threads: main thread only. Heights of pages other than the terms page are measured on a later turn of the main
// queue; Next opens the new-customer page after a hop through a background queue, so that the progress shows first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EditTableViewController/EditDelegateMethodsListProtocol.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVViewController.h"
#include "consent/CustomerSignatureCollectionViewCell.h"
#include "customers/edit/CustomerConsentScreenInterface.h"
#include "customers/page/LanguageSelectionView.h"
#include "ns/AttributedString.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"

class Customer;
class CustomerSignature;
class CustomerTerm;
class EditDelegateMethodsValueProtocol;
class EditTableViewItem;
class NEBOrmModel;
class TermParam;
class ZOVCollectionView;

class CustomerSignatureTermsAndChannelsViewController : public ZOVViewController,
                                                        public CustomerConsentScreenInterface,
                                                        public EditDelegateMethodsListProtocol,
                                                        public CustomerSignatureCollectionViewCellDelegate,
                                                        public LanguageSelectionViewDelegate,
                                                        public AlertControllerMethodsDelegate,
                                                        public ui::CollectionViewDataSource,
                                                        public ui::CollectionViewDelegate,
                                                        public ui::CollectionViewDelegateFlowLayout {
public:
    using ModelPtr = std::shared_ptr<NEBOrmModel>;

    static constexpr const char* kNibName = "CustomerSignatureTermsAndChannelsViewController";
    // The pages: identifier, reuse identifier and nib name of each.
    static constexpr const char* kTermsModule = "SignatureTermsAndLoyalsCollectionViewCell";
    static constexpr const char* kChannelsModule = "SignatureChannelsCollectionViewCell";
    static constexpr const char* kSignatureModule = "SignaturePaintViewCollectionViewCell";
    // The header that holds the language chooser on phones.
    static constexpr const char* kHeaderIdentifier = "CollectionHeaderView";
    // A page's stored height is kept under its identifier followed by this.
    static constexpr const char* kHeightSuffix = "Height";
    // Estimated heights until a page reports its own: the terms page and each of its further questions, the phone's
    // signature page without and with the second summary.
    static constexpr double kTermsPageHeight = 240;
    static constexpr double kTermsQuestionHeight = 210;
    static constexpr double kPhoneSignaturePageHeight = 400;
    static constexpr double kPhoneSignaturePageWithSummaryHeight = 510;
    // The header's height on phones when there is a language chooser.
    static constexpr double kPhoneHeaderHeight = 60;
    // The language chooser: its frame when made, its size in the tablet's bar, the bar space on the first view.
    static constexpr double kLanguageChooserWidth = 100;
    static constexpr double kLanguageChooserHeight = 44;
    static constexpr double kLanguageChooserBarWidth = 145;
    static constexpr double kLanguageChooserBarSpace = 25;
    // The transition in which the page that needs attention is shown.
    static constexpr double kShowAlertTransitionDuration = 0.45;
    // The "nothing to sign" label's height when made.
    static constexpr double kNoTermsLabelHeight = 150;

    static std::string xibName() { return kNibName; }
    static void registerNib();

    CustomerSignatureTermsAndChannelsViewController();
    ~CustomerSignatureTermsAndChannelsViewController() override;

    // ---- Set by the opener ----
    std::shared_ptr<Customer> customer() const { return m_customer; }
    void setCustomer(const std::shared_ptr<Customer>& customer) override { m_customer = customer; }
    std::shared_ptr<CustomerTerm> customerTerm() const { return m_customerTerm.lock(); }
    void setCustomerTerm(const std::shared_ptr<CustomerTerm>& term) override { m_customerTerm = term; }
    std::shared_ptr<CustomerConsentScreenDelegate> customerSignatureVCDelegate() const { return m_delegate.lock(); }
    void setCustomerSignatureVCDelegate(const std::shared_ptr<CustomerConsentScreenDelegate>& delegate) override {
        m_delegate = delegate;
    }
    const std::string& editVCLanguage() const { return m_editVCLanguage; }
    void setEditVCLanguage(const std::string& language) override { m_editVCLanguage = language; }
    bool limitDisplay() const { return m_limitDisplay; }
    void setLimitDisplay(bool limited) override { m_limitDisplay = limited; }
    const std::vector<ModelPtr>& atModelsArray() const { return m_atModelsArray; }
    void setAtModelsArray(const std::vector<ModelPtr>& records) override { m_atModelsArray = records; }
    const ns::Value& customerSelectedCategoriesAndPrDictionary() const { return m_selectedCategoriesAndPr; }
    void setCustomerSelectedCategoriesAndPrDictionary(const ns::Value& summary) override {
        m_selectedCategoriesAndPr = summary;
    }
    // Starts the first view for a new customer of the club: nothing when the screen has a customer or the code is
    // empty.
    void initializeNewCustomerForClubCode(const std::string& clubCode) override;

    // ---- Derived on first read ----
    // The stored signature of the customer, else a new one for its code.
    std::shared_ptr<CustomerSignature> customerSignature();
    // The term parameter of the customer's main club and initial store; null without one.
    std::shared_ptr<TermParam> termParam();
    // The requirement level in force: the term parameter's req_status (0 without one) until the pages are prepared.
    std::int64_t reqStatus();
    std::shared_ptr<LanguageSelectionView> languageSelectionView() const { return m_languageSelectionView; }
    ui::ColorPtr displayColor();
    ui::FontPtr displayFont();

    // ---- State ----
    const std::vector<std::string>& signatureModulesArray() const { return m_signatureModulesArray; }
    // The page's status; nullopt when the page has none.
    std::optional<std::int64_t> statusForModule(const std::string& module) const;
    // Statuses under the page identifiers, heights under the identifiers followed by "Height".
    std::map<std::string, ns::Value>& signatureModulesViewDictionary() { return m_signatureModulesViewDictionary; }
    // The page's stored height; nullopt when none is stored.
    std::optional<double> storedHeightForModule(const std::string& module) const;
    std::shared_ptr<ZOVCollectionView> signatureCollectionView() const { return m_signatureCollectionView.lock(); }
    bool shouldPrepareView() const { return m_shouldPrepareView; }
    bool isFirstViewForNewCustomer() const { return m_isFirstViewForNewCustomer; }
    bool isReqStatusUpdate() const { return m_isReqStatusUpdate; }
    bool hasMadeAtLeastOneChange() const { return m_hasMadeAtLeastOneChange; }
    std::shared_ptr<EditTableViewItem> editTableViewItem() const { return m_editTableViewItem.lock(); }

    // ---- The form row ----
    // The consent's description for the row; empty unless the consent is stored, the screen has changes, or the
    // customer is new and its club asks for the consent first.
    ns::AttributedString displayValue();
    // The consent's summary text (its columns by name).
    std::string appliedValue();
    // Hands the value and the display text to the row's value delegate.
    void applyDisplayValue();
    // The records to save: the signature (when signed) and the consent, each when new or changed, then a new trace;
    // empty when nothing is to be saved.
    std::vector<ModelPtr> getSignatureModelsToBeSaved() override;
    void applyDisplayValueAndReturnModels() override;
    void editDelegateListApplyEditTableViewItem(ns::Object* sender,
                                                const std::shared_ptr<EditTableViewItem>& item) override;

    // ---- Requirement checks ----
    bool hasCompletedAllRequirmentsFromTermParam() override;
    bool shouldContinueToSaveSignature() override;

    // ---- Steps ----
    void prepareViewForLoad();
    void addLanguageTextFieldAsRightNavigationItem();
    void recalculateHeightContentForCell(CustomerSignatureCollectionViewCell& cell, const std::string& module);
    // Shows the page with its alert band (nothing for an empty identifier or a page without status).
    void scrollCellToShowAlertForKey(const std::string& module);
    // Closes the screen and hands the records (empty: none) to the delegate.
    void popViewControllerAndReturnDelegateWithArray(const std::vector<ModelPtr>& records);

    // ---- Page delegate ----
    void customerSignatureCollectionViewCellDidOpenButtonTapped(CustomerSignatureCollectionViewCell& cell,
                                                                const std::shared_ptr<ZOVButton>& button) override;
    void customerSignatureCollectionViewCellDidCheckAllOptions(CustomerSignatureCollectionViewCell& cell,
                                                               bool allAnswered, bool shouldContinue) override;

    // ---- Language chooser and alerts ----
    void languageSelectionViewDidSelectLanguage(LanguageSelectionView& view, const std::string& code) override;
    std::optional<std::int64_t> alertControllerMethodsWithTitleSetActionStyleForCustomAlertActionKey(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey,
        const std::string& key) override;
    void alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey,
        const ui::AlertActionPtr& action, const std::string& key, const std::shared_ptr<ns::Object>& info,
        std::uint64_t tag) override;

    // ---- Navigation ----
    void didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // Next, on the first view for a new customer.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Collection ----
    long numberOfItemsInSection(ui::CollectionView& collectionView, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                   ns::IndexPath indexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView& collectionView,
                                                                                 const std::string& kind,
                                                                                 ns::IndexPath indexPath) override;
    void willDisplayCell(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                         ns::IndexPath indexPath) override;
    void didEndDisplayingCell(ui::CollectionView& collectionView, ui::CollectionViewCell& cell,
                              ns::IndexPath indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& collectionView, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::Size> referenceSizeForHeaderInSection(ui::CollectionView& collectionView,
                                                            ui::CollectionViewLayout& layout, long section) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                         long) override {
        return ui::EdgeInsets{0, 0, 0, 0};
    }
    std::optional<ui::Float> minimumLineSpacingForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                 long) override {
        return 0;
    }
    std::optional<ui::Float> minimumInteritemSpacingForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                      long) override {
        return 0;
    }

    // ---- Base hooks ----
    void viewWillAppear(bool animated) override;
    void applySkin() override;
    void didLanguageUpdated() override;
    void viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;

    // Key-value access of "displayValue" and "appliedValue" (read by the form row) and "atModelsArray".
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct CustomerSignatureTermsAndChannelsViewControllerNib;
    std::shared_ptr<CustomerSignatureTermsAndChannelsViewController> consentSelf() {
        return std::static_pointer_cast<CustomerSignatureTermsAndChannelsViewController>(shared_from_this());
    }
    bool hasModule(const std::string& module) const;
    void setStatusForModule(const std::string& module, std::int64_t status);
    std::int64_t statusOrZero(const std::string& module) const;
    std::optional<long> rowOfModule(const std::string& module) const;
    std::shared_ptr<CustomerSignatureCollectionViewCell> visiblePage(const std::string& module);
    std::vector<std::shared_ptr<CustomerSignatureCollectionViewCell>> visiblePages();
    void invalidateAndLayOut();
    void showNoTermsView();
    void showRequiredAnswersAlert(const std::string& message);
    void discardAnswersOfThisVisit();
    void undoReask();
    bool isNewConsent();
    bool isNewCustomer() const;
    void openNewCustomerPage();
    void reloadModule(const std::string& module);

    std::shared_ptr<Customer> m_customer;
    std::weak_ptr<CustomerTerm> m_customerTerm;
    std::shared_ptr<CustomerSignature> m_customerSignature;
    std::shared_ptr<TermParam> m_termParam;
    bool m_termParamDerived{false};
    std::optional<std::int64_t> m_reqStatus;
    std::vector<std::string> m_signatureModulesArray;
    // Statuses under the page identifiers, heights under the identifiers followed by "Height".
    std::map<std::string, ns::Value> m_signatureModulesViewDictionary;
    std::weak_ptr<ZOVCollectionView> m_signatureCollectionView;
    std::shared_ptr<LanguageSelectionView> m_languageSelectionView;
    bool m_languageSelectionViewMade{false};
    bool m_shouldPrepareView{true};
    bool m_isFirstViewForNewCustomer{false};
    bool m_isReqStatusUpdate{false};
    bool m_hasMadeAtLeastOneChange{false};
    bool m_limitDisplay{false};
    std::string m_editVCLanguage;
    std::weak_ptr<CustomerConsentScreenDelegate> m_delegate;
    std::weak_ptr<ns::Object> m_valueDelegate;
    std::weak_ptr<EditTableViewItem> m_editTableViewItem;
    std::vector<ModelPtr> m_atModelsArray;
    ns::Value m_selectedCategoriesAndPr;
    ui::ColorPtr m_displayColor;
    ui::FontPtr m_displayFont;
};
