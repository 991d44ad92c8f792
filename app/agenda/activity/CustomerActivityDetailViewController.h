// CustomerActivityDetailViewController: one customer activity (At) in detail: a summary cell, then one row each for
// its type (action), action event, campaign, store, user and notes, and a floating edit button that opens the
// activity editor (or, for a pending appointment, the appointment screen) through the activity view-model. The
// customer timeline finds it by class name, loads it with the activity of an entry and pushes it:
//
//     auto detail = CustomerActivityDetailScreenInterface::newActivityDetailScreen();
//     detail.interface->loadWithModel(activity);        // before the screen is shown; again for another entry
//     navigation->pushViewController(detail.screen, true);
//
// A load replaces the six detail rows in place (same order, same count). While the screen is visible it reloads
// itself when "customerActivityNotification" names the shown activity, or an activity that completes or cancels
// it; changes while it is hidden are not picked up. The edit button shows only when the activity has an edit entry
// (it is not canceled), and never in the retail edition.
// Ownership: the view-model, the rows and the edit button strongly. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "SlideMenu/SlideMenuDelegate.h"
#include "customers/profile/CustomerActivityDetailScreenInterface.h"
#include "customers/profile/DetailDataViewController.h"

class At;
class CustomerActivityObject;
class SlideMenuView;

class CustomerActivityDetailViewController : public DetailDataViewController,
                                             public SlideMenuDelegate,
                                             public CustomerActivityDetailScreenInterface {
public:
    static std::string xibName() { return DetailDataViewController::kNibName; }
    static constexpr const char* kMainCellIdentifier = "MainCellIdentifier";
    static constexpr const char* kDetailCellIdentifier = "DetailCellIdentifier";
    static constexpr const char* kEditButtonAction = "EditButtonAction";
    static constexpr double kSummaryHeight = 274;
    static constexpr double kDetailRowHeight = 65;
    // The codeid of the notes row, which takes the height of its text.
    static constexpr std::int64_t kNotesRow = 1;
    // The detail rows' image group (customer).
    static constexpr std::int64_t kDetailImageGroup = 90;

    // Shows the activity (or an Agd's start activity); called before the screen is shown. Null empties the rows.
    void loadWithModel(const std::shared_ptr<At>& activity) override;
    void loadWithRecord(const std::shared_ptr<ns::Object>& record);
    // The activity of the view-model.
    std::shared_ptr<At> atModel();

    // The view-model, made on first read with this screen as its screen.
    const std::shared_ptr<CustomerActivityObject>& customerActivityObject();
    // The table's sections: [view-model] and the detail rows; empty before the first load.
    const std::vector<ns::Array>& dataObjectArray() const { return m_dataObjectArray; }
    const std::vector<ModelDataPickerObject::Ptr>& detailObjectMutableArray() const { return m_detailObjects; }
    const std::map<std::string, ModelDataPickerObject::Ptr>& detailObjectsIndexMutableDictionary() const {
        return m_detailObjectsIndex;
    }
    // A new row for the key, in place of the key's earlier row or appended.
    ModelDataPickerObject::Ptr createDetailObjectForTranslationKey(const std::string& key);
    const std::string& titleTranslationKey() const { return m_titleTranslationKey; }
    const std::shared_ptr<SlideMenuView>& editButtonView() const { return m_editButtonView; }
    // The edit button opaque when the activity has an edit entry outside the retail edition, else transparent.
    void checkAndEnableAddAction();

    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void notificationCenter(const ns::Notification& notification) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    bool isShownActivity(const std::shared_ptr<At>& changed);

    std::shared_ptr<CustomerActivityObject> m_customerActivityObject;
    // The shown record: the view-model holds it weakly.
    std::shared_ptr<ns::Object> m_record;
    std::vector<ns::Array> m_dataObjectArray;
    std::vector<ModelDataPickerObject::Ptr> m_detailObjects;
    std::map<std::string, ModelDataPickerObject::Ptr> m_detailObjectsIndex;
    std::shared_ptr<SlideMenuView> m_editButtonView;
    std::string m_titleTranslationKey;
};
