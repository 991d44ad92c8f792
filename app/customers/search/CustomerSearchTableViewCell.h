// CustomerSearchTableViewCell: one row of the customer result lists (the search screen, and the lists of matching
// customers of the edit form and the customer field). It shows the customer's name, mobile, e-mail and address,
// masked where the club's scenario limits a field and masked with a lock where the customer's consent does not
// allow that channel; on a tablet also the photo (when the setting asks for it), club, group colour, loyalty
// points, birthday, the missing-information mark and the colour mark of where the row comes from, and the swipe
// buttons of the active search modules (appointment, action, return, sale, profile).
//
//     table->registerCell(CustomerSearchTableViewCell::kCellIdentifier, [] {
//         return ZOVTableViewCell::newFromXibName<CustomerSearchTableViewCell>(CustomerSearchTableViewCell::kNibName);
//     });
//     cell->setTotalButtons(header->totalButtons());   // before the first layout; 0 in embedded lists
//     cell->setModelObject(ns::Value(customer));       // redraws the row
//
// A row has swipe buttons only on a tablet and only when the anonymous customer's panel has more than one button.
// The nib "CustomerSearchTableViewCell" is registered in code when the library loads.
// Ownership: the customer is held weakly (the screen's result list owns it); outlets weakly. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "criteria/ModelSwipeableTableViewCell.h"

class Customer;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ns {
class AttributedString;
}
namespace ui {
class Color;
class LayoutConstraint;
}  // namespace ui

class CustomerSearchTableViewCell : public ModelSwipeableTableViewCell {
public:
    static constexpr const char* kNibName = "CustomerSearchTableViewCell";
    static constexpr const char* kCellIdentifier = "customerSearchTableViewCellIdentifier";
    // Field limits (checkToLimitCustomerField).
    static constexpr int kNoLimit = 0;
    static constexpr int kLimitedByScenario = 1;
    static constexpr int kLimitedByConsent = 2;
    static constexpr double kPhotoHeight = 75;
    static constexpr double kValidateInfoWidth = 30;

    using ModelSwipeableTableViewCell::ModelSwipeableTableViewCell;

    // Registers the nib (done once when the library loads).
    static void registerNib();

    // The row's customer (the entry), or null.
    std::shared_ptr<Customer> customer() const;
    std::uint64_t totalButtons() const { return m_totalButtons; }
    void setTotalButtons(std::uint64_t count) { m_totalButtons = count; }
    // Which swipe buttons (action keys) the row offers; set before the first layout. Without it every module of
    // the search list is offered.
    void setOffersAction(std::function<bool(const std::string& actionKey)> offers) { m_offers = std::move(offers); }
    bool openedInEditViewController() const { return m_openedInEditViewController; }
    void setOpenedInEditViewController(bool embedded) { m_openedInEditViewController = embedded; }

    // ---- Overrides ----
    void initializeCellView() override;
    void applySkin() override;
    // A row without buttons never opens. An open row on a tablet keeps every line: the club block narrows to its
    // texts (the loyalty caption under its points) and the information lines shrink to fit the room its buttons
    // leave.
    void setIsSwipableViewOpened(bool opened) override;
    void updateUI() override;
    void notificationCenter(const ns::Notification& notification) override;

    // ---- Row parts ----
    // Four blanks and the value, the second and third characters replaced by the consent's lock.
    std::shared_ptr<ns::AttributedString> createImageLockedLimitedAttributedStringForFieldValue(
        const std::string& value);
    // kNoLimit, kLimitedByScenario (the club's scenario hides the field) or kLimitedByConsent (the consent does not
    // allow the channel; on a tablet the line's lock then shows).
    int checkToLimitCustomerField(const std::string& column, bool shouldCheckCustParam);
    // Shows or hides the photo as the setting says.
    void updateCellForCustomerImageAnimated(bool animated);
    void checkForCustomerBirthday();
    // Local (2), local without device (3), else the server's colour.
    static std::shared_ptr<ui::Color> getColorForDataOrigin(std::int64_t origin);

    // ---- Outlets ----
    std::shared_ptr<ZOVLabel> firstNameDataLabel() const { return m_firstNameDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> firstInfoImageView() const { return m_firstInfoImageView.lock(); }
    std::shared_ptr<ZOVLabel> firstInfoDataLabel() const { return m_firstInfoDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> firstInfoGdprLockImageView() const { return m_firstInfoGdprLockImageView.lock(); }
    std::shared_ptr<ZOVImageView> secondInfoImageView() const { return m_secondInfoImageView.lock(); }
    std::shared_ptr<ZOVLabel> secondInfoDataLabel() const { return m_secondInfoDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> secondInfoGdprLockImageView() const { return m_secondInfoGdprLockImageView.lock(); }
    std::shared_ptr<ZOVImageView> thirdInfoImageView() const { return m_thirdInfoImageView.lock(); }
    std::shared_ptr<ZOVLabel> thirdInfoDataLabel() const { return m_thirdInfoDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> thirdInfoGdprLockImageView() const { return m_thirdInfoGdprLockImageView.lock(); }
    std::shared_ptr<ZOVImageView> customerImageView() const { return m_customerImageView.lock(); }
    std::shared_ptr<ZOVImageView> dataOriginImageView() const { return m_dataOriginImageView.lock(); }
    std::shared_ptr<ZOVImageView> birthdayImageView() const { return m_birthdayImageView.lock(); }
    std::shared_ptr<ZOVView> customerClubInfoView() const { return m_customerClubInfoView.lock(); }
    std::shared_ptr<ZOVLabel> clubDataLabel() const { return m_clubDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> custGroupColorDataLabel() const { return m_custGroupColorDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> custGroupColorImageView() const { return m_custGroupColorImageView.lock(); }
    std::shared_ptr<ZOVLabel> loyalDataLabel() const { return m_loyalDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> validateInfoImageView() const { return m_validateInfoImageView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> customerImageHeightLayoutConstraint() const {
        return m_customerImageHeightLayoutConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> validateInfoWidthConstraint() const {
        return m_validateInfoWidthConstraint.lock();
    }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    friend struct CustomerSearchTableViewCellNib;

    // Swipe buttons and swipe gesture of a tablet row (from the search modules and the settings).
    bool hasSwipeButtons() const;
    void applySwipeGestureSetting();
    void layoutForPhone();
    // The loyalty line of a tablet row, from m_loyalPoints, as the row's open state lays it out.
    void showLoyalPoints();
    // The lines keep a lock's room only while one of the row's locks shows (the texts stay aligned either way).
    void fitLockRoom();

    std::uint64_t m_totalButtons{0};
    std::function<bool(const std::string&)> m_offers;
    bool m_openedInEditViewController{false};
    std::string m_scenarioCode;  // the customer's club's scenario, while the row is drawn
    std::string m_loyalPoints;   // the balance as shown, empty when the store computes none

    std::weak_ptr<ZOVLabel> m_firstNameDataLabel;
    std::weak_ptr<ZOVImageView> m_firstInfoImageView;
    std::weak_ptr<ZOVLabel> m_firstInfoDataLabel;
    std::weak_ptr<ZOVImageView> m_firstInfoGdprLockImageView;
    std::weak_ptr<ZOVImageView> m_secondInfoImageView;
    std::weak_ptr<ZOVLabel> m_secondInfoDataLabel;
    std::weak_ptr<ZOVImageView> m_secondInfoGdprLockImageView;
    std::weak_ptr<ZOVImageView> m_thirdInfoImageView;
    std::weak_ptr<ZOVLabel> m_thirdInfoDataLabel;
    std::weak_ptr<ZOVImageView> m_thirdInfoGdprLockImageView;
    std::weak_ptr<ZOVImageView> m_customerImageView;
    std::weak_ptr<ZOVImageView> m_dataOriginImageView;
    std::weak_ptr<ZOVImageView> m_birthdayImageView;
    std::weak_ptr<ZOVView> m_customerClubInfoView;
    std::weak_ptr<ZOVView> m_spaceView;
    std::weak_ptr<ZOVLabel> m_clubDataLabel;
    std::weak_ptr<ZOVLabel> m_custGroupColorDataLabel;
    std::weak_ptr<ZOVImageView> m_custGroupColorImageView;
    std::weak_ptr<ZOVLabel> m_loyalDataLabel;
    std::weak_ptr<ZOVImageView> m_validateInfoImageView;
    std::weak_ptr<ZOVLabel> m_centerLabel;
    std::weak_ptr<ui::LayoutConstraint> m_customerImageHeightLayoutConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_validateInfoWidthConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_secondInfoImageViewLeadingToFirstDataLabel;
    std::weak_ptr<ui::LayoutConstraint> m_secondInfoLabelCenterYToFirstDataLabel;
    // Each line's lock width and the gap after it, in pairs.
    std::vector<std::weak_ptr<ui::LayoutConstraint>> m_lockRoomConstraints;
    // The mobile's narrowest: its text at the smallest it shrinks to, so that the e-mail beside it gives way then.
    std::weak_ptr<ui::LayoutConstraint> m_firstInfoMinimumWidth;
    std::weak_ptr<ui::LayoutConstraint> m_firstNameLabelCenterYToBirthdayImage;
    std::weak_ptr<ui::LayoutConstraint> m_firstNameLabelEqualHeightToInfoLabel;
    std::weak_ptr<ui::LayoutConstraint> m_firstInfoDataLabelWidthConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_secondInfoDataLabelProportionalWidth;
};
