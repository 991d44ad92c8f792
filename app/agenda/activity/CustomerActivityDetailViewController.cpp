/*
 * Drives the activity detail table: a load turns one record into a summary section and six detail
 * rows, and the data source methods serve the table from those stored rows. The load goes through
 * the view-model, which supplies the row texts and the entry that the edit button triggers. The
 * view may not exist yet at the first load, so the title and the button state are settled both
 * while loading and in viewDidLoad(). A change notification that concerns the shown activity ends
 * in the same load path, so a refresh rebuilds the rows just as opening the screen does.
 */
#include "agenda/activity/CustomerActivityDetailViewController.h"

#include "Categories/NSNumberAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "SlideMenu/SlideMenuView.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "agenda/activity/CustomerActivityDetailDataRTTableViewCell.h"
#include "agenda/activity/CustomerActivityDetailTableViewCell.h"
#include "agenda/activity/CustomerActivityObject.h"
#include "customers/profile/CustomerProductDetailViewController.h"
#include "records/Activity.h"
#include "records/Agd.h"
#include "records/At.h"
#include "records/RecordValues.h"
#include "shell/AppSettings.h"

namespace {
constexpr const char* kActivityChangeNotification = "customerActivityNotification";

// The detail rows in display order: caption key and image name.
struct DetailRow {
    const char* key;
    const char* image;
};
// Position ties this table to the values array in loadWithRecord(): entry 0 takes values[0], entry
// 3 (store) takes values[3]. Both have to change together, and the notes have to stay last,
// because the load marks the last row as the one with a flexible height.
constexpr DetailRow kDetailRows[] = {
    {"labelType", "atActionImageView"},  {"atActionEvent", "atActionEventImageView"},
    {"labelCampaign", "menuCampaign"},   {"store", "menuStore"},
    {"labelIuser", "servUserImageView"}, {"labelNotes", "notesImageView"},
};

ns::Value textValue(const std::optional<std::string>& text) { return text ? ns::Value(*text) : ns::Value(); }

// Both halves of the key must be present before activities are compared; otherwise two records
// with missing keys could pass for the same one.
bool hasKey(const At& activity) { return activity.atid().isNumber() && activity.pda().isString(); }

// The changed activities a notification names: its user information's "At" (a list, or one taken as a list),
// else its object when that is an activity.
std::vector<std::shared_ptr<At>> changedActivities(const ns::Notification& notification) {
    std::vector<std::shared_ptr<At>> out;
    // A user information dictionary decides alone: when it holds no usable "At", the result is
    // empty and the notification's object is not consulted. List entries of another class are
    // dropped.
    if (notification.userInfo.isDictionary()) {
        const ns::Value listed = notification.userInfo.objectForKey(ns::Value("At"));
        if (listed.isArray()) {
            for (const ns::Value& v : listed.array())
                if (auto at = v.objectAs<At>()) out.push_back(at);
        } else if (auto single = listed.objectAs<At>()) {
            out.push_back(single);
        }
        return out;
    }
    if (auto single = notification.object.objectAs<At>()) out.push_back(single);
    return out;
}
}  // namespace

void CustomerActivityDetailViewController::viewDidLoad() {
    DetailDataViewController::viewDidLoad();
    auto table = detailTableView();
    if (table) {
        table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
        table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
        table->registerNib(CustomerActivityDetailTableViewCell::kNibName, kMainCellIdentifier);
        // Every tablet takes the tablet row: without one registered, the detail rows would be asked for under an
        // identifier the table does not know.
        table->registerNib(GlobalMethods::isIphoneDevice() ? DetailDataTableViewCell::kNibName
                                                           : CustomerActivityDetailDataRTTableViewCell::kNibName,
                           kDetailCellIdentifier);
        m_editButtonView =
            SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeEdit);
        if (m_editButtonView) {
            // The button goes into the table's superview, not the table, so it floats in place
            // while the rows scroll.
            if (auto host = table->superview()) m_editButtonView->addToView(host);
            m_editButtonView->setDelegate(std::dynamic_pointer_cast<SlideMenuDelegate>(shared_from_this()));
            m_editButtonView->addMenuObjectWithId(ns::Value(kEditButtonAction));
        }
        // A load made before the view existed found no button to adjust, so its visibility is
        // settled here from the view-model as it is now.
        checkAndEnableAddAction();
        table->setBounces(true);
        table->setRowHeight(ui::TableViewAutomaticDimension);
        table->setEstimatedRowHeight(kDetailRowHeight);
    }
    if (auto item = zovNavigationItem()) item->applyNavigationTitle(m_titleTranslationKey);
    registerNotification(kActivityChangeNotification);
}

const std::shared_ptr<CustomerActivityObject>& CustomerActivityDetailViewController::customerActivityObject() {
    // Uses shared_from_this(), so the first read has to come after a shared_ptr owns the screen,
    // not from a constructor.
    if (!m_customerActivityObject) {
        m_customerActivityObject = std::make_shared<CustomerActivityObject>();
        m_customerActivityObject->setZovViewController(std::static_pointer_cast<ZOVViewController>(shared_from_this()));
    }
    return m_customerActivityObject;
}

std::shared_ptr<At> CustomerActivityDetailViewController::atModel() { return customerActivityObject()->atModel(); }

void CustomerActivityDetailViewController::loadWithModel(const std::shared_ptr<At>& activity) {
    loadWithRecord(activity);
}

void CustomerActivityDetailViewController::loadWithRecord(const std::shared_ptr<ns::Object>& record) {
    m_dataObjectArray.clear();
    // Stored before the view-model loads: this strong reference keeps the record alive for as long
    // as the screen shows it.
    m_record = record;
    const std::shared_ptr<CustomerActivityObject>& object = customerActivityObject();
    object->loadWithModel(record);
    if (!std::dynamic_pointer_cast<At>(record) && !std::dynamic_pointer_cast<Agd>(record)) {
        // Nothing the view-model shows: no values.
        object->setAgdModel(nullptr);
        object->setAtModel(nullptr);
        object->loadActionArray();
    }
    // Cleared first, so that an activity without a cached type does not keep the title of the
    // entry shown before.
    m_titleTranslationKey.clear();
    if (auto activity = object->atModel()) {
        if (auto type = Activity::cachedActivity(textOf(activity->activity())))
            m_titleTranslationKey = Activity::getTranslationKeyForType(type->type()).value_or("");
    }
    // These follow the order of kDetailRows. An absent text becomes a null value, and its row
    // stays in place, so the row count does not depend on the record.
    const ns::Value values[] = {textValue(object->actionDescr()),   textValue(object->actionEvent()),
                                textValue(object->campaignDescr()), textValue(object->storeDescr()),
                                textValue(object->iuserDescr()),    textValue(object->notes())};
    for (std::size_t i = 0; i < std::size(kDetailRows); ++i) {
        ModelDataPickerObject::Ptr row = createDetailObjectForTranslationKey(kDetailRows[i].key);
        row->setObject(values[i]);
        row->setImageName(kDetailRows[i].image);
        row->setImageBundlePath(kDetailImageGroup);
        if (i + 1 == std::size(kDetailRows)) row->setCodeid(kNotesRow);
    }
    // Section 0 holds the view-model as its single row and section 1 the detail rows. The array
    // was emptied at the start of the load and is refilled only here, after the rows have their
    // values.
    ns::Array summary{ns::Value(std::static_pointer_cast<ns::Object>(object))};
    ns::Array details;
    for (const auto& row : m_detailObjects) details.emplace_back(std::static_pointer_cast<ns::Object>(row));
    m_dataObjectArray = {std::move(summary), std::move(details)};
    if (isViewLoaded())
        if (auto item = zovNavigationItem()) item->applyNavigationTitle(m_titleTranslationKey);
    checkAndEnableAddAction();
    setShouldReloadTable(true);
}

ModelDataPickerObject::Ptr CustomerActivityDetailViewController::createDetailObjectForTranslationKey(
    const std::string& key) {
    auto row = ModelDataPickerObject::create();
    row->setTranslationKey(key);
    // Looks up the key's earlier row and then its place in the list. A second load therefore swaps
    // row 2 for a new row 2 instead of appending a seventh row, and the index map is moved to the
    // new object.
    auto earlier = m_detailObjectsIndex.find(key);
    auto at = earlier == m_detailObjectsIndex.end()
                  ? m_detailObjects.end()
                  : std::find(m_detailObjects.begin(), m_detailObjects.end(), earlier->second);
    if (at != m_detailObjects.end())
        *at = row;
    else
        m_detailObjects.push_back(row);
    m_detailObjectsIndex[key] = row;
    return row;
}

void CustomerActivityDetailViewController::checkAndEnableAddAction() {
    if (!m_editButtonView) return;
    // Reads the member rather than customerActivityObject(), so a screen that has not loaded
    // anything gets a transparent button without a view-model being made.
    const bool editable = m_customerActivityObject && m_customerActivityObject->getEditActivityPickerObject() &&
                          !AppSettings::isRetailProduct();
    m_editButtonView->setAlpha(editable ? 1 : 0);
}

void CustomerActivityDetailViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                            const ModelDataPickerObject::Ptr& entry) {
    // The edit entry is asked for again at the tap, because the activity may have lost it since
    // the button was last updated; then nothing happens.
    if (!entry || entry->code() != kEditButtonAction) return;
    if (!m_customerActivityObject) return;
    if (auto edit = m_customerActivityObject->getEditActivityPickerObject())
        m_customerActivityObject->didSelectPickerObject(edit);
}

bool CustomerActivityDetailViewController::isShownActivity(const std::shared_ptr<At>& changed) {
    auto shown = atModel();
    // An incomplete key on either side means no match, before the identity test as well. After
    // that, identity, an equal atid and pda pair, or a back reference through relatid and relpda
    // counts as the shown activity.
    if (!shown || !changed || !hasKey(*shown) || !hasKey(*changed)) return false;
    if (shown->isEqual(*changed)) return true;
    if (NSNumberAdditions::checkNumberIsEqualWithNumber(shown->atid(), changed->atid()) &&
        textOf(shown->pda()) == textOf(changed->pda()))
        return true;
    // An activity that completes or cancels the shown one points back at it.
    return NSNumberAdditions::checkNumberIsEqualWithNumber(changed->relatid(), shown->atid()) &&
           changed->relpda().isString() && textOf(changed->relpda()) == textOf(shown->pda());
}

void CustomerActivityDetailViewController::notificationCenter(const ns::Notification& notification) {
    if (notification.name != kActivityChangeNotification) return;
    for (const auto& changed : changedActivities(notification)) {
        // Checked for each changed activity, before the match: a hidden screen or one without an
        // activity ignores the rest of the notification.
        if (!isViewControllerVisible() || !atModel()) return;
        if (isShownActivity(changed)) {
            // Reloads from the view-model's main record, which may be an agenda entry rather than
            // the activity itself; the kept record is the fallback. One reload covers the whole
            // notification, hence the return.
            std::shared_ptr<NEBOrmModel> main = customerActivityObject()->mainModel();
            loadWithRecord(main ? std::static_pointer_cast<ns::Object>(main) : m_record);
            return;
        }
    }
}

std::int64_t CustomerActivityDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(m_dataObjectArray.size());
}

std::int64_t CustomerActivityDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&,
                                                                                  std::int64_t section) {
    // Sections outside the stored data count as empty, which also covers a table asked before the
    // first load.
    if (section < 0 || static_cast<std::size_t>(section) >= m_dataObjectArray.size()) return 0;
    return static_cast<std::int64_t>(m_dataObjectArray[static_cast<std::size_t>(section)].size());
}

std::shared_ptr<ui::TableViewCell> CustomerActivityDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto self = std::static_pointer_cast<ZOVViewController>(shared_from_this());
    if (indexPath.section == 0) {
        auto cell = std::dynamic_pointer_cast<CustomerActivityDetailTableViewCell>(
            table.dequeueReusableCell(kMainCellIdentifier, indexPath));
        if (!cell) return ui::View::create<ui::TableViewCell>();
        // Reused cells already know their screen, so it is set once per cell, while the view-model
        // is set on each request.
        if (!cell->containerViewController()) cell->setContainerViewController(self);
        cell->loadWithModel(m_customerActivityObject);
        return cell;
    }
    ModelDataPickerObject::Ptr entry;
    // A row outside the list leaves the entry null, and the cell is then loaded with null instead
    // of keeping the content of its previous use.
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_detailObjects.size())
        entry = m_detailObjects[static_cast<std::size_t>(indexPath.row)];
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(kDetailCellIdentifier, indexPath);
    // The class of the dequeued cell decides which setter applies, matching the nib that
    // viewDidLoad() registered for this device.
    if (auto tablet = std::dynamic_pointer_cast<CustomerActivityDetailDataRTTableViewCell>(cell)) {
        tablet->setParentViewController(self);
        tablet->setModelObject(entry);
    } else if (auto phone = std::dynamic_pointer_cast<DetailDataTableViewCell>(cell)) {
        phone->setDetailDataObject(entry);
    }
    return cell ? cell : ui::View::create<ui::TableViewCell>();
}

ui::Float CustomerActivityDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                 ns::IndexPath indexPath) {
    if (indexPath.section == 0) return kSummaryHeight;
    // The notes row is recognised by its codeid and sized by its content; the other detail rows
    // keep 65 points, and the summary has its fixed 274.
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_detailObjects.size() &&
        m_detailObjects[static_cast<std::size_t>(indexPath.row)]->codeid() == kNotesRow)
        return ui::TableViewAutomaticDimension;
    return kDetailRowHeight;
}

const ns::Class& CustomerActivityDetailViewController::staticClass() {
    // Made from its nib (the base's), as the timeline asks for it by class name.
    static const ns::Class cls("CustomerActivityDetailViewController", &DetailDataViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromXib<CustomerActivityDetailViewController>());
    });
    return cls;
}
const ns::Class& CustomerActivityDetailViewController::objectClass() const { return staticClass(); }

namespace {
// Initialising this reference runs staticClass() at program start, so the class exists before a
// lookup by name needs it.
[[maybe_unused]] const ns::Class& kCustomerActivityDetailViewControllerRegistered =
    CustomerActivityDetailViewController::staticClass();
}  // namespace
