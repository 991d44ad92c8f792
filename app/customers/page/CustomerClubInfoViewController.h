// CustomerClubInfoViewController: the header of the customer page. It shows the customer's name and, among the
// user's clubs to which the customer belongs, the selected club, with a picker to choose another; on tablets also
// a mark and a button that open the customer form when information or a signature is missing. Every check asks
// the server for the customer's latest data and stores it locally.
//
//     auto header = ZOVViewController::newFromStoryboard<CustomerClubInfoViewController>();  // "CustomerClubInfoVCID"
//     header->addDelegate(profilePage);          // told of the selected club and of the server refresh
//     header->setCustomer(customer);
//     header->checkCustomerAndUpdateView();      // tablets: done by the header itself before each appearance
//
// The listeners are the pages of the customer page; they implement CustomerClubInfoViewControllerDelegate and are
// held weakly, so that the header never keeps a page alive.
// Ownership: the clubs are held here; the selected club (one of them) and the customer are held weakly.
// Threads: main thread, except the server refresh: its request and the local run of the statements happen on a
// background queue, and the listeners hear of it on the main queue. A CustomerEditUpdateNotif posted on another
// thread is handled on the main queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "customers/page/ZOVCustomerViewController.h"
#include "ui/GestureRecognizer.h"

class Club;
class MultiDelegateMethods;
class ZOVButton;
class ZOVImageView;
class ZOVLabel;
class ZOVView;
namespace ui {
class LayoutConstraint;
class TapGestureRecognizer;
}  // namespace ui

// What the header tells the pages of the customer page. A listener that is an ns::Object implementing this class
// hears both operations.
class CustomerClubInfoViewControllerDelegate {
public:
    virtual ~CustomerClubInfoViewControllerDelegate() = default;
    // The selected club changed: its code, or nullopt when no club is selected.
    virtual void didCustomerSelectedClubChanged(const std::optional<std::string>& clubCode) = 0;
    // The customer's data was refreshed from the server and stored locally.
    virtual void didCustomerSynchroTableDbupddateChanged() = 0;
};

class CustomerClubInfoViewController : public ZOVCustomerViewController,
                                       public ModelDataPickerViewControllerDelegate,
                                       public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kStoryboardName = "Customers";
    static constexpr const char* kStoryboardIdentifier = "CustomerClubInfoVCID";
    static std::optional<std::string> storyboardName() { return kStoryboardName; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    // Registers the scene (done once, when the library loads).
    static void registerScreens();

    // The club picker: its width, the height of one club's row and its least height.
    static constexpr double kClubPickerWidth = 220;
    static constexpr double kClubPickerRowHeight = 50;
    static constexpr double kClubPickerMinHeight = 200;
    // The header's size in the navigation bar of a phone.
    static constexpr double kPhoneTitleWidth = 150;
    static constexpr double kPhoneTitleHeight = 44;

    CustomerClubInfoViewController();
    ~CustomerClubInfoViewController() override;

    // ---- Customer ----
    // The base's same-customer check; for another customer the selection is cleared without telling the
    // listeners, and a customer that came from the server search (dataOriginType 4) has its validity re-applied
    // (saved only when it changed; a failing save is logged and the header goes on) and leaves with
    // dataOriginType 2.
    void setCustomer(const std::shared_ptr<Customer>& customer) override;
    // For another customer than before: the clubs and the name line are refreshed. Always: the server is asked for
    // fresh data.
    void checkCustomerAndUpdateView();
    // The name line and, on tablets, the missing-information mark.
    void updateCustomerInfo();
    // Fetches the user's clubs of the customer; with `check`, an unchanged list keeps the selection. Then the tap
    // on the name or club line is allowed or not.
    void refreshCustomerClubsWithCheck(bool check);
    void setClubButtonInteraction();
    // One request for the customer's latest data (nothing without a customer); see the file comment for threads.
    void callCustomersProceduresLoop();
    // How many server refreshes are under way (for waiting on them).
    int runningServerRefreshes() const { return m_runningRefreshes.load(); }

    // ---- Clubs ----
    std::shared_ptr<Club> selectedClub() const { return m_selectedClub.lock(); }
    // Stores the club (weakly), shows its description and tells every listener its code.
    void setSelectedClub(const std::shared_ptr<Club>& club);
    const std::vector<std::shared_ptr<Club>>& clubsOfCustomer() const { return m_clubsOfCustomer; }

    // ---- Listeners ----
    // Adds a listener (held weakly; null and duplicates are ignored).
    void addDelegate(const std::shared_ptr<ns::Object>& listener);
    const std::shared_ptr<MultiDelegateMethods>& delegateMethods();

    // ---- Actions ----
    // Opens the club picker as a popover (nothing with one club or none).
    void didClubsButtonTapped(ui::GestureRecognizer* recognizer);
    // Opens the customer form to complete the customer's information (tablets).
    void didValidateInfoButtonTapped(const std::shared_ptr<ns::Object>& sender);
    // The picker's answer: a club is selected; any other item is ignored.
    void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                            const ns::Value& item) override;
    // CustomerEditUpdateNotif: the name line of the shown customer, the clubs after a saved membership.
    void notificationCenter(const ns::Notification& notification) override;

    // ---- Views ----
    std::shared_ptr<ZOVLabel> fullNameDataLabel() const { return m_fullNameDataLabel.lock(); }
    std::shared_ptr<ZOVLabel> clubsDataLabel() const { return m_clubsDataLabel.lock(); }
    std::shared_ptr<ZOVImageView> clubsImageView() const { return m_clubsImageView.lock(); }
    std::shared_ptr<ZOVImageView> arrowImageButton() const { return m_arrowImageButton.lock(); }
    std::shared_ptr<ZOVImageView> validateInfoImageView() const { return m_validateInfoImageView.lock(); }
    std::shared_ptr<ZOVButton> validateInfoButton() const { return m_validateInfoButton.lock(); }
    std::shared_ptr<ZOVView> buttonContainerView() const { return m_buttonContainerView.lock(); }
    const std::shared_ptr<ui::TapGestureRecognizer>& clubsGestureRecognizer() const { return m_clubsGestureRecognizer; }
    const std::shared_ptr<ui::LayoutConstraint>& fullNameLabelToBottomConstraint() const {
        return m_fullNameLabelToBottomConstraint;
    }
    const std::shared_ptr<ui::LayoutConstraint>& fnameLabelLeadingContraint() const {
        return m_fnameLabelLeadingContraint;
    }

    // Tablets: the check before every appearance.
    void viewWillAppear(bool animated) override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    friend struct CustomerClubInfoViewControllerNib;

    std::shared_ptr<CustomerClubInfoViewController> self();
    void handleUpdateNotification(const ns::Notification& notification);
    void applyValidateInfoOfServerCustomer(const std::shared_ptr<Customer>& customer);
    void showSelectedClub();

    std::weak_ptr<Club> m_selectedClub;
    std::vector<std::shared_ptr<Club>> m_clubsOfCustomer;
    std::shared_ptr<MultiDelegateMethods> m_delegateMethods;
    std::shared_ptr<ui::TapGestureRecognizer> m_clubsGestureRecognizer;
    std::shared_ptr<ui::LayoutConstraint> m_fullNameLabelToBottomConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_fnameLabelLeadingContraint;
    std::atomic<int> m_runningRefreshes{0};
    // The name's tablet constraints, replaced once on a phone.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> m_nameLabelConstraints;
    bool m_phoneLayoutApplied{false};

    std::weak_ptr<ZOVLabel> m_fullNameDataLabel;
    std::weak_ptr<ZOVLabel> m_clubsDataLabel;
    std::weak_ptr<ZOVImageView> m_clubsImageView;
    std::weak_ptr<ZOVImageView> m_arrowImageButton;
    std::weak_ptr<ZOVImageView> m_validateInfoImageView;
    std::weak_ptr<ZOVButton> m_validateInfoButton;
    std::weak_ptr<ZOVView> m_buttonContainerView;
};
