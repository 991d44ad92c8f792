// CustomerAddressViewController: the address form of a record (a customer in the customer edit form, a gift
// exchange's shipping address). The club's address scenario decides which address fields show and in which order;
// a record other than a customer also gets its mobile number and notes. Three hidden columns travel with the
// address: validate_address (0 not validated, 1 validated from a map result, 2 invalid, 3 confirmed by the user),
// latitude and longitude; the parent row receives one text (appliedValue) that changes whenever any of them or an
// address column changes. The free-text lines are edited in CustomerAddressMoreInfoViewController.
//
//     auto form = CustomerAddressViewController::newViewController();   // tablet: scene of "Customers"; phone: the
//                                                                        // phone variant (no map)
//     form->setClubCode("GOLD");                                        // or setValueForKey(Value("GOLD"), "clubCode")
//     form->loadWithModel(customer);
//     item->setCustomListViewController(form);                          // the row "fullAddress" opens it
//
// On tablets the map screen (GoogleMapViewController, when the program has it) is embedded under the fields; the
// user searches the typed address, picks a result (fills the fields and coordinates, state 1), drags the marker
// (state 2) or confirms the address (state 3). Typing an address field away from the picked result (or, without
// one, from the value as loaded) makes a validated address invalid (2).
//
// A mobile number that fails its check keeps the screen open with "alertTitleTransactionsAnonymousMobileValidation"
// and is not handed to the parent.
//
// Ownership: the map screen and the picked result are owned by the form; the record, the delegates and the outlets
// are held weakly. Threads: main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataPicker/NumPadViewControllerDelegate.h"
#include "EditTableViewController/EditCustomListViewController.h"
#include "customers/edit/AddressMapInterfaces.h"

class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class CustomerAddressViewController : public EditCustomListViewController,
                                      public GoogleMapViewControllerDelegate,
                                      public NumPadViewControllerDelegate {
public:
    static std::optional<std::string> storyboardName() { return "Customers"; }
    static std::optional<std::string> storyboardIdentifier() { return "CustomerAddressViewControllerStoryboardID"; }
    // The name of the phone variant's class.
    static constexpr const char* kPhoneClassName = "CustomerAddressMBViewController";
    // The three hidden columns.
    static const std::vector<std::string>& hiddenFieldsArray();

    // On a phone the class named kPhoneClassName, made from its nib (null when there is none); on a tablet this
    // class from its storyboard scene.
    static std::shared_ptr<CustomerAddressViewController> newViewController();
    // Registers the scene, the phone variant's nib and the classes (done once at load).
    static void registerScreens();

    // ---- Properties ----
    const std::string& clubCode() const { return m_clubCode; }
    void setClubCode(std::string club) { m_clubCode = std::move(club); }
    bool limitDisplay() const { return m_limitDisplay; }
    void setLimitDisplay(bool on) { m_limitDisplay = on; }
    bool loadForView() const { return m_loadForView; }
    void setLoadForView(bool on) { m_loadForView = on; }
    std::shared_ptr<EditDelegateMethodsValueProtocol> editValueDelegate() const { return m_editValueDelegate.lock(); }
    void setEditValueDelegate(const std::shared_ptr<EditDelegateMethodsValueProtocol>& d) { m_editValueDelegate = d; }
    std::shared_ptr<GoogleMapViewControllerDelegate> mapDelegate() const { return m_mapDelegate.lock(); }
    const GoogleMapViewControllerInterface::MapScreen& mapViewController() const { return m_map; }
    // The fields of the last picked result that were not empty, by column; nullopt before the first pick.
    const std::optional<std::map<std::string, std::string>>& lastSelectedSearchResult() const {
        return m_lastSelectedSearchResult;
    }

    // ---- Outlets ----
    std::shared_ptr<ZOVTableView> addressTableView() const;
    std::shared_ptr<ZOVView> mapContainerView() const { return m_mapContainerView.lock(); }
    std::shared_ptr<ZOVImageView> validateStatusImageView() const { return m_validateStatusImageView.lock(); }
    std::shared_ptr<ZOVLabel> validateStatusLabel() const { return m_validateStatusLabel.lock(); }
    std::shared_ptr<ZOVImageView> arrowImageView() const { return m_arrowImageView.lock(); }
    std::shared_ptr<ZOVImageView> topShadowImageView() const { return m_topShadowImageView.lock(); }
    std::shared_ptr<ZOVButton> searchViewButton() const { return m_searchViewButton.lock(); }
    const std::shared_ptr<ui::LayoutConstraint>& addressTableViewHeightConstraint() const { return m_heightConstraint; }
    const std::shared_ptr<ui::LayoutConstraint>& searchViewBottomConstraint() const { return m_bottomConstraint; }

    // ---- Operations ----
    // NO without a record, for an empty name, a column the record lacks, and "notes"/"mobile" of a customer.
    bool shouldAddItemWithColumnName(const std::string& column);
    // The record's value, nil when there is none.
    ns::Value readValueForColumnName(const std::string& column) const;
    ns::Value validate_address() const { return readValueForColumnName("validate_address"); }
    // Writes the value into the record; a hidden column's change is reported as an applied value.
    void applyValueForColumnName(const ns::Value& value, const std::string& column);
    std::shared_ptr<EditDelegateMethodsValueProtocol> getValueDelegate();
    // The new state after typing `value` into `column` (see the top of this file).
    void validateAddressForColumn(const std::string& column, const ns::Value& value);
    void applyValidateAddress(const ns::Value& state) { applyValidateAddress(state, false); }
    void applyValidateAddress(const ns::Value& state, bool always) { applyValidateAddress(state, always, true); }
    void applyValidateAddress(const ns::Value& state, bool always, bool tellMap);
    void refreshValidateStatusLabel();
    // The typed address as search criteria; null without a record or a search class.
    std::shared_ptr<GoogleGeocodingApiInterface> getSearchCriteriaObject();
    void loadGoogleMap();
    void prepareToShowMapView(bool show, bool layout);
    void didSearchViewButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // YES when there is no mobile field or its value passes; else the alert, and NO.
    bool checkValidCustomerMobileAndShowAlertIfNeeded();

    // ---- Map delegate ----
    std::shared_ptr<GoogleGeocodingApiInterface> googleMapViewControllerGetSearchCiteriaObject(
        ns::Object* map) override;
    void googleMapViewControllerDidSelectSearchResult(ns::Object* map,
                                                      const std::shared_ptr<GoogleGeocodingApiInterface>& result,
                                                      const ns::Value& validateAddress) override;
    void googleMapViewControllerDidApplyLatitude(ns::Object* map, const std::string& latitude,
                                                 const std::string& longitude) override;
    void googleMapViewControllerDidApplyValidateAddress(ns::Object* sender, const ns::Value& validateAddress) override;

    // ---- Hooks ----
    void postInit() override;
    void applySkin() override;
    void loadEditViews() override;
    void viewDidAppearForFirstTime() override;
    void viewWillAnimateToOrientation(ui::DeviceOrientation to, ui::TransitionCoordinator& context) override;
    void buildEditViewController() override;
    void editTableViewCellEditViewDidSelected(EditTableViewCell& cell, ui::View* editView,
                                              const ItemPtr& item) override;
    void editTableViewCellEditViewDidEnterKeyTapped(EditTableViewCell& cell, ui::View* editView,
                                                    const ItemPtr& item) override;
    bool editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value, const std::string& column,
                                        const std::shared_ptr<ns::Object>& model, const ItemPtr& item) override;
    std::string editDelegateValueValidationMessageForColumn(ns::Object* sender, const std::string& column,
                                                            const std::shared_ptr<ns::Object>& model,
                                                            const ItemPtr& item) override;
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const ItemPtr& item) override;
    void editDelegateValueDidChangedText(ns::Object* sender, const std::string& text, const std::string& currentText,
                                         const std::string& column, const std::shared_ptr<ns::Object>& model,
                                         const ItemPtr& item) override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;
    void numPadViewControllerDidApplySelectedItem(NumPadViewController& numPad,
                                                  const std::shared_ptr<ModelDataPickerObject>& item,
                                                  const std::string& buttonCode) override;
    ns::Value appliedValue() override;
    ns::Value displayValue() override;
    bool shouldDismissAndApplyValue() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;
    // Whether this form embeds the map (tablets); the phone variant answers NO.
    virtual bool hasMapContainer() const { return true; }
    // Whether zip and street number share the row of area and street (tablets).
    virtual bool sharesAddressRows() const { return true; }

private:
    std::shared_ptr<CustomerAddressViewController> addressSelf() {
        return std::static_pointer_cast<CustomerAddressViewController>(shared_from_this());
    }
    void buildStatusViews();
    void applyTableHeight();
    ItemPtr addAddressItem(const std::string& column, std::int64_t order);
    std::int64_t currentState() const;

    std::string m_clubCode;
    bool m_limitDisplay{false};
    bool m_loadForView{false};
    std::weak_ptr<EditDelegateMethodsValueProtocol> m_editValueDelegate;
    std::weak_ptr<GoogleMapViewControllerDelegate> m_mapDelegate;
    GoogleMapViewControllerInterface::MapScreen m_map;
    std::optional<std::map<std::string, std::string>> m_lastSelectedSearchResult;

    std::weak_ptr<ZOVView> m_mapContainerView;
    std::weak_ptr<ZOVView> m_searchView;
    std::weak_ptr<ZOVImageView> m_validateStatusImageView;
    std::weak_ptr<ZOVLabel> m_validateStatusLabel;
    std::weak_ptr<ZOVImageView> m_arrowImageView;
    std::weak_ptr<ZOVImageView> m_topShadowImageView;
    std::weak_ptr<ZOVButton> m_searchViewButton;
    std::shared_ptr<ui::LayoutConstraint> m_heightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_bottomConstraint;
    double m_fieldsHeight{0};
    std::int64_t m_largestOrder{0};
};

// The phone variant: the same form without map, zip and street number on rows of their own.
class CustomerAddressMBViewController : public CustomerAddressViewController {
public:
    static std::optional<std::string> storyboardName() { return std::nullopt; }
    static std::string xibName() { return "EditTableViewController"; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    bool hasMapContainer() const override { return false; }
    bool sharesAddressRows() const override { return false; }
};
