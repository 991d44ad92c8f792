// UserNotificationsViewController: the inbox of the notifications that reach the device by synchronisation, as a
// paged grid of cards, newest first. A segment bar filters them (all, read, unread, favourite), the search field
// behind it searches their titles and texts; a card opens in a detail, and pulling a card marks it read or unread
// (up) or favourite or not (down). The marks the user changed are saved when the inbox leaves the screen, and
// UpdateUserNotificationsNotif is posted after every save that succeeded.
//
//     auto inbox = ZOVViewController::newFromXib<UserNotificationsViewController>();
//     // shown by the main screen in a top container, or pushed in the main container by the menu
//
// The records are read once, when the screen loads. After a successful save the save list is emptied, so a later
// departure writes only what changed since (the notification is posted each time, with the records saved, or
// with empty user information when there were none). A failed save keeps the list for the next departure.
//
// Ownership: the segment bar and the save list strongly. Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Menu/MenuContainerViewControllerDelegate.h"
#include "ModelDataPicker/ModelDataPickerCollectionViewController.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "utilities/UserNotificationModelCollectionViewCell.h"

class Notification;

class UserNotificationsViewController : public ModelDataPickerCollectionViewController,
                                        public UserNotificationModelCollectionViewCellDelegate,
                                        public SegmentedButtonsViewDelegate,
                                        public MenuContainerViewControllerDelegate {
public:
    static constexpr const char* kClassName = "UserNotificationsViewController";
    // The segments, by index.
    static constexpr std::uint64_t kSegmentAll = 0;
    static constexpr std::uint64_t kSegmentRead = 1;
    static constexpr std::uint64_t kSegmentUnread = 2;
    static constexpr std::uint64_t kSegmentFavorite = 3;
    // Grid layout.
    static constexpr double kSideInset = 12.5;
    static constexpr double kLineSpacing = 25;
    // The detail's container.
    static constexpr double kDetailWidth = 500;
    static constexpr double kDetailHeight = 600;

    // ---- State ----
    // Made on first use.
    std::shared_ptr<SegmentedButtonsView> segmentedControl();
    // The records whose marks changed since the last successful save (a record may be listed more than once).
    const std::vector<std::shared_ptr<Notification>>& modelsToSave() const { return m_modelsToSave; }
    std::uint64_t gestureCount() const { return m_gestureCount; }
    double lastPageBeforeRotate() const { return m_lastPageBeforeRotate; }

    // ---- Operations ----
    // Saves the save list; on success posts UpdateUserNotificationsNotif and empties the list. Answers the save's
    // outcome (an empty list counts as saved).
    bool realSave();
    // The cards of a segment, from the picker's records (in memory: a mark not yet saved already counts).
    ns::Array recordsForSegment(std::uint64_t segment) const;
    // Opens the detail of the shown record at the index path, marking it read.
    void openDetailAtIndexPath(ns::IndexPath indexPath);

    // ---- As the cards' delegate ----
    void setCellPanGestureIsOn(bool on) override;
    void addModelsToUpdate(const std::shared_ptr<Notification>& record) override;
    void executeSegmentControlAction() override;
    void executeTextViewTapGesture(UserNotificationModelCollectionViewCell& cell) override;

    // ---- As the segment bar's delegate ----
    // On a phone a caption may take two lines: four captions share a narrow bar, and some languages' are long.
    void segmentedButtonsViewDidButtonAdded(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                            std::uint64_t segment) override;
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;

    // ---- As the side menu's screen ----
    bool menuContainerViewControllerShouldhandlePanGestureRecognizer(MenuContainerViewController&,
                                                                     ui::GestureRecognizer&) override {
        return false;
    }
    void menuContainerViewControllerDidActivated(MenuContainerViewController& container, bool activated) override;

    // ---- As the detail's container's delegate ----
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController& container, const std::shared_ptr<ui::ViewController>& contained,
        const std::shared_ptr<ns::Object>& returned) override;

    // ---- Grid ----
    std::shared_ptr<ui::Nib> collectionViewCellNibToRegister() override;
    std::string collectionViewCellIdentifierToRegister() override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                   ns::IndexPath indexPath) override;
    bool shouldSelectItemAtIndexPath(ui::CollectionView&, ns::IndexPath) override { return true; }
    void didSelectItemAtIndexPath(ui::CollectionView& view, ns::IndexPath indexPath) override;
    std::optional<ui::Size> sizeForItemAtIndexPath(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                   ns::IndexPath indexPath) override;
    std::optional<ui::EdgeInsets> insetForSectionAtIndex(ui::CollectionView& view, ui::CollectionViewLayout& layout,
                                                         long section) override;
    void viewWillTransitionToSize(ui::Size size, ui::TransitionCoordinator& coordinator) override;

    void viewDidDisappear(bool animated) override;
    void applySkin() override;
    void searchViewSearchTextFieldIsVisible(bool visible) override;
    void searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(SearchTextFieldView& view,
                                                                                bool visible) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<UserNotificationsViewController> inboxSelf();
    void placeSegmentedControl();
    void restorePageAfterRotation();

    std::shared_ptr<SegmentedButtonsView> m_segmentedControl;
    std::vector<std::shared_ptr<Notification>> m_modelsToSave;
    std::uint64_t m_gestureCount{0};
    double m_lastPageBeforeRotate{0};
    std::weak_ptr<ui::View> m_bottomEdge;
};
