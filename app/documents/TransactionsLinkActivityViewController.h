// TransactionsLinkActivityViewController: the activities linked to a sale (messages, instant services: activity type
// groups 3 and 4 of the sale's day). It is the custom list of the header form's "linkedAt" row: the form makes it,
// hands it the document engine and the customer's activities that may still be linked, and shows it when the row
// is tapped; when the user leaves it, the list editor hands the row appliedValue() and displayValue().
//
//     auto links = TransactionsLinkActivityViewController::newViewController();   // scene of "Transactions"
//     links->setTranObject(engine);                       // copies the engine's linked activities
//     links->setUnLinkedActivitiesArray(unlinked);        // optional: read from the engine's header when not given
//     item->setCustomListViewController(links);
//
// The screen changes only the engine's list of linked activities (addOtherTransactionModels /
// removeOtherTransactionModels); nothing is written to the database here: the link itself is written when the
// document is finalised. For a finalised header the screen only lists the linked activities (no buttons, no swipe
// actions, no source icon, no colouring).
//
// Buttons: "LinkButtonAction" opens a selection list of the unlinked activities (the linked existing ones
// preselected; a bottom sheet on phones, the modal container on tablets); "AddButtonAction" opens the agenda's
// activity editor for a new activity of the header (TransactionsActivityEditScreenInterface; nothing opens while the
// program has no such editor).
//
// Ownership: the engine and the outlets are weak; the lists of activities and the menus are held by the screen.
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BottomPicker/BottomPickerViewControllerDelegate.h"
#include "EditTableViewController/EditCustomListViewController.h"
#include "ModelDataPicker/ModelDataPickerViewControllerDelegate.h"
#include "SlideMenu/SlideMenuDelegate.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ui/TableView.h"

class At;
class Dt;
class SlideMenuView;
class TransactionsObject;
class ZOVTableView;
class ZOVView;

// The form's table data source and delegate are those of the base edit form; the screen overrides them for its list.
class TransactionsLinkActivityViewController : public EditCustomListViewController,
                                               public SlideMenuDelegate,
                                               public ModelDataPickerViewControllerDelegate,
                                               public TopContainerViewControllerDelegate,
                                               public BottomPickerViewControllerDelegate {
public:
    using Ats = std::vector<std::shared_ptr<At>>;

    static constexpr const char* kStoryboardName = "Transactions";
    static constexpr const char* kStoryboardIdentifier = "TransactionsLinkActivityViewControllerStoryboardIdentifier";
    static constexpr const char* kCellIdentifier = "transactionsLinkActivityCellIdentifier";
    static constexpr const char* kCellNibName = "TransactionsLinkActivityTableViewCell";
    static constexpr const char* kPhoneCellNibName = "TransactionsLinkActivityMBTableViewCell";
    // The codes of the two menu entries.
    static constexpr const char* kLinkButtonAction = "LinkButtonAction";
    static constexpr const char* kAddButtonAction = "AddButtonAction";
    // The activity type groups that may be linked to a sale.
    static constexpr std::int64_t kMessageTypeGroup = 3;
    static constexpr std::int64_t kInstantServiceTypeGroup = 4;
    static constexpr double kPhoneRowHeight = 70;
    static constexpr double kTabletRowHeight = 60;

    static std::optional<std::string> storyboardName() { return kStoryboardName; }
    static std::optional<std::string> storyboardIdentifier() { return kStoryboardIdentifier; }
    // A new screen from its storyboard scene (registered at load); never null once registered.
    static std::shared_ptr<TransactionsLinkActivityViewController> newViewController();
    // Registers the scene, the row nibs and the class (done once, when the library loads).
    static void registerScreens();

    // ---- Engine and lists ----
    std::shared_ptr<TransactionsObject> tranObject() const { return m_tranObject.lock(); }
    // Keeps the engine weakly, replaces the linked list by a copy of the engine's linked activities and refreshes
    // the list. Null empties the list.
    void setTranObject(const std::shared_ptr<TransactionsObject>& engine);
    // The linked activities shown, in display order.
    const Ats& selectedActivitiesMutableArray() const { return m_selected; }
    // The activities that may be linked. When none were given, the first read fetches them for an engine whose
    // header is not finalised (At::fetchUnLinkedAtArrayForDt); for a finalised header or without an engine the
    // list stays empty.
    const Ats& unLinkedActivitiesArray();
    void setUnLinkedActivitiesArray(std::optional<Ats> activities);
    // Whether the engine's header is finalised (false without an engine or header).
    bool isFinalizedHeader() const;

    // ---- Values for the header form ----
    // Nil without linked activities; else, for each in list order, "[HH:mm, <type>, <action>] " (the parts
    // after the time only when known), joined.
    ns::Value displayValue() override;
    // Nil without linked activities; else the linked activities joined by ",".
    ns::Value appliedValue() override;

    // ---- Building ----
    // "TransactionsLinkActivityMBTableViewCell" on phones, else "TransactionsLinkActivityTableViewCell".
    std::string getCellNibName() const;
    // The link and add menus, made once at view load from the state of that moment.
    void loadAddButton();
    // Sorts the linked list (start descending, then type description, type group, type and code ascending) and
    // reloads the table when the view is loaded.
    void refreshActivityTableView();

    // ---- Outlets ----
    std::shared_ptr<ZOVView> myContainerView() const { return m_myContainerView.lock(); }
    std::shared_ptr<ZOVView> bottomContainerView() const { return m_bottomContainerView.lock(); }
    std::shared_ptr<ZOVTableView> activityTableView() const { return m_activityTableView.lock(); }
    // The menus made by loadAddButton (null when not made): the add menu, and the link menu on tablets (on phones
    // the one floating menu holds both entries and is the add menu).
    const std::shared_ptr<SlideMenuView>& addMenuView() const { return m_addMenu; }
    const std::shared_ptr<SlideMenuView>& linkMenuView() const { return m_linkMenu; }

    // ---- Life cycle ----
    void viewDidLoad() override;
    void applySkin() override;
    void applyLanguage() override;

    // ---- Table ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    // One action: "buttonDelete" for a new activity, "buttonUnlinkActivity" for an existing one (none for a
    // finalised header).
    ui::SwipeActionsConfigurationPtr tableViewTrailingSwipeActionsConfigurationForRowAtIndexPath(
        ui::TableView& table, ns::IndexPath indexPath) override;
    // Removes the row's activity from the list and the engine and deletes the row with the fade animation.
    void removeActivityAtIndexPath(ns::IndexPath indexPath);

    // ---- Menus, selection list, bottom sheet, activity editor ----
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                  ns::Array selection) override;
    // The chosen activities replace the linked existing ones (new ones are never touched); the same set changes
    // nothing.
    void applySelectedActivities(const Ats& chosen);
    bool bottomPickerViewControllerDidDoneButtonTapped(BottomPickerViewController& sheet, ZOVButton* done) override;
    void topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
        TopContainerViewController& container, const std::shared_ptr<ui::ViewController>& contained,
        const std::shared_ptr<ns::Object>& returned) override;
    // The first activity of what the editor returned, appended and given to the engine unless already linked.
    void addReturnedActivities(const ns::Array& returned);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    std::shared_ptr<TransactionsLinkActivityViewController> self();
    void presentLinkList();
    void presentActivityEditor();
    // The tablet menus' captions ("buttonAddActivity", "buttonLinkActivity" with its image).
    void applyMenuCaptions();

    std::weak_ptr<TransactionsObject> m_tranObject;
    Ats m_selected;
    std::optional<Ats> m_unLinked;
    std::weak_ptr<ZOVView> m_myContainerView;
    std::weak_ptr<ZOVView> m_bottomContainerView;
    std::weak_ptr<ZOVTableView> m_activityTableView;
    std::shared_ptr<SlideMenuView> m_addMenu;
    std::shared_ptr<SlideMenuView> m_linkMenu;
    bool m_buttonsLoaded{false};
};
