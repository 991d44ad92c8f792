// EditTableViewController: the base screen of every record edit form. A form is a list of edit items
// (EditTableViewItem), each bound to a column of a record or of a dictionary, grouped into numbered sections, each
// section with an optional header item (type 12). The form keeps the items, decides which rows are visible, lays the
// sections out either as one table with folding section headers or as pages behind a strip of segment buttons,
// feeds the rows to the edit cells, answers the cells' callbacks, and validates and saves its records in one
// database transaction, posting its update notification afterwards.
//
// The base builds nothing itself: a subclass describes its form in the hooks, which the base calls in a fixed order
// (prepareEditViewController: shouldBuild → didBeginBuild (from buildEditViewController) → items → didEndBuild →
// loadEditViews) and fills the save list there:
//
//     class CustomerForm : public EditTableViewController {
//         void buildEditViewController() override {
//             EditTableViewController::buildEditViewController();   // empties the form
//             applyHeaderItem(header, 0);
//             addCellItem(EditTableViewItem::initWithColumnName("lastname", customer), 0);
//             addUpdateModel(customer);
//         }
//     };
//     auto form = ZOVViewController::newFromXib<CustomerForm>();   // the nib "EditTableViewController"
//     form->setUpdateNotificationName("customerUpdated");
//     int result = form->updateEditModels();   // 1 saved, 0 nothing to save, -1 failed, -2 refused
//
// Result of the save: 1 every record saved and committed (or, not updatable, every hook accepted); 0 nothing needed
// saving; -1 database failure (no connection, no transaction, a record's save or the commit failed: the transaction
// is rolled back, nothing of the save remains, and the records keep their edited values with their saved state as it
// was before, so that saving again writes them anew); -2 refused by validation or a hook, nothing written.
//
// Ownership: the form owns its items, its section lists and its save list; the views are owned by the view tree
// (the form keeps them weakly); the update delegate and the selected item and header are weak.
// Threads: main thread only. A save runs synchronously on the calling (main) thread, holding the application's
// connection and one transaction for its duration; only a list screen's presentation hops through a background
// queue and back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "EditTableViewController/EditDelegateMethodsUpdateProtocol.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "EditTableViewController/EditTableViewCellDelegate.h"
#include "EditTableViewController/EditTableViewHeader.h"
#include "TableCollectionView/TableCollectionView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ns/IndexPath.h"
#include "ui/Geometry.h"
#include "ui/TableView.h"

class EditTableViewCell;
class EditTableViewItem;
class NEBDbConnection;
class NEBOrmModel;
class SegmentedButtonsScrollView;
class ZOVContainerView;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

// The names of the parts of a section (see EditTableViewSection).
extern const char* const sectionObjectKey;            // "sectionHeader"
extern const char* const itemsObjectKey;              // "sectionItems"
extern const char* const itemsSortedObjectKey;        // "sectionSortedItems"
extern const char* const totalSectionItemsObjectKey;  // "totalSectionItems"

// One section of a form.
struct EditTableViewSection {
    // sectionObjectKey: the section's header item (null: none).
    std::shared_ptr<EditTableViewItem> header;
    // itemsObjectKey: the visible items in insertion order (none until the first item is added).
    std::optional<std::vector<std::shared_ptr<EditTableViewItem>>> items;
    // itemsSortedObjectKey: the visible items by order ascending, computed on first read and kept until an item of
    // the section is hidden or shown.
    std::optional<std::vector<std::shared_ptr<EditTableViewItem>>> sortedItems;
    // totalSectionItemsObjectKey: how many items were ever added, hidden ones included (none before the first).
    std::optional<std::int64_t> totalItems;
};

// The save list handed to a modal container when a form closes (see dismissEditViewController): records, and class
// names of detail record classes.
class EditTableViewUpdateList : public ns::Object {
public:
    std::vector<std::variant<std::shared_ptr<NEBOrmModel>, std::string>> entries;
};

class EditTableViewController : public ZOVScrollViewController,
                                public EditTableViewHeaderDelegate,
                                public SegmentedButtonsViewDelegate,
                                public TableCollectionViewDelegate,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public EditTableViewCellDelegate,
                                public EditDelegateMethodsValueProtocol,
                                public EditDelegateMethodsUpdateProtocol {
public:
    using ItemPtr = std::shared_ptr<EditTableViewItem>;
    using ModelPtr = std::shared_ptr<NEBOrmModel>;
    // An entry of the save list: a record, or the class name of a detail record class.
    using UpdateEntry = std::variant<ModelPtr, std::string>;

    // No section, no index, no order.
    static constexpr std::int64_t kNotFound = INT64_MAX;
    // An inset component that leaves its inset as it is (2^63).
    static constexpr double kUnsetInset = 9223372036854775808.0;
    // Segment widths of the page strip on devices other than phones.
    static constexpr double kSegmentMinWidth = 120.0;
    static constexpr double kSegmentMaxWidth = 150.0;
    // Left and right inset of the edit container on devices other than phones.
    static constexpr double kTabletSideInset = 12.0;

    EditTableViewController();
    ~EditTableViewController() override;

    // ---- Class-level ----
    // "EditTableViewController" for every subclass that does not say otherwise.
    static std::string xibName() { return "EditTableViewController"; }
    // Registers the nib "EditTableViewController" (done once at load).
    static void registerNib();

    // ---- Hooks of the build (overrides of buildEditViewController and didBeginBuildEditViewController call the
    // base first) ----
    // The base's, then useTopSegments and isUpdatable become YES.
    void postInit() override;
    virtual bool shouldBuildEditViewController() { return true; }
    // Calls didBeginBuildEditViewController.
    virtual void buildEditViewController();
    // Empties the seven collections.
    virtual void didBeginBuildEditViewController();
    virtual void didEndBuildEditViewController() {}
    // YES for a non-nil item with an order neither kNotFound nor negative that is not added yet.
    virtual bool shouldAddCellItem(const ItemPtr& item);
    virtual void didAddCellItem(const ItemPtr& item) { (void)item; }
    // Creates the single table or the paged collection (once; see the .cpp).
    virtual void loadEditViews();

    // ---- Building ----
    // The build cycle: shouldBuild NO → loadEditViews only; else the initial items (each in its own section) or
    // buildEditViewController, then didEndBuild and loadEditViews.
    void prepareEditViewController();
    // Rebuilds (or, when shouldBuild answers NO, empties) and reloads; neither the initial items nor loadEditViews.
    void refreshEditViewController();
    // Reloads without rebuilding (every page in paged mode, then the active table).
    void refreshEditView();
    void addCellItem(const ItemPtr& item) { addCellItem(item, itemSection(item)); }
    void addCellItem(const ItemPtr& item, std::int64_t section);
    void applyHeaderItem(const ItemPtr& header) { applyHeaderItem(header, itemSection(header)); }
    void applyHeaderItem(const ItemPtr& header, std::int64_t section);
    // Registers the cell of every distinct identifier of the items and the header view; nothing for a null table
    // or a form without items.
    void registerEditCellsForTableView(const std::shared_ptr<ui::TableView>& table);
    void registerEditCellWithIdentifier(const std::string& identifier, const std::shared_ptr<ui::TableView>& table);

    // ---- Lookups (nil, or 0 for heights, when nothing matches) ----
    ItemPtr getItemForColumn(const std::string& column, const std::shared_ptr<ns::Object>& model = nullptr);
    ItemPtr getInitialItemForColumn(const std::string& column, const std::shared_ptr<ns::Object>& model = nullptr);
    ItemPtr getHeaderItemForTitle(const std::string& title);
    std::vector<ItemPtr> getItemsforModel(const std::shared_ptr<ns::Object>& model) const;
    // The first item of the array bound to the column (or, without a column, with the title), and to that very
    // record when one is given.
    static ItemPtr getItemForColumn(const std::string& column, const std::string& title,
                                    const std::shared_ptr<ns::Object>& model, const std::vector<ItemPtr>& items);
    // Created when missing.
    EditTableViewSection& getDictionaryForSection(std::int64_t section);
    ItemPtr getHeaderItemForSection(std::int64_t section);
    std::vector<ItemPtr> getCellItemsArrayForSection(std::int64_t section);
    std::vector<ItemPtr> getSortedCellItemsArrayForSection(std::int64_t section);
    // Sorted or in insertion order by usingSortedItems; empty for kNotFound.
    std::vector<ItemPtr> getVisibleItemsArrayForSection(std::int64_t section);
    ItemPtr getItemForTableView(ui::TableView& table, const std::optional<ns::IndexPath>& indexPath);
    std::int64_t getSectionForTableView(ui::TableView& table, ns::IndexPath indexPath);
    double getCellHeightForTableView(ui::TableView& table, ns::IndexPath indexPath);
    double getHeaderHeightForSection(std::int64_t section);
    bool isUsingCollectionView() const { return editTableCollectionView() != nullptr; }
    // The single table, or the page table of selectedSection while that page is on screen (else null).
    std::shared_ptr<ui::TableView> getActiveEditTableView();

    // ---- Visibility, sections, layout ----
    // Hides or shows the item of the column (and record); the table is not reloaded.
    void hide(bool hide, const std::string& column, const std::shared_ptr<ns::Object>& model = nullptr);
    // Refreshes the display text of each column's item and clears its alert when its value now passes.
    void refreshCellsForColumns(const std::vector<std::string>& columns);
    void selectSection(std::int64_t section);
    // Row heights are asked again (animated).
    void updateTableRowHeight();
    // top, left, bottom, right; a component of kUnsetInset leaves that inset.
    void applyEditTableViewInsets(ui::EdgeInsets insets);

    // ---- Save list and working copies ----
    void addUpdateModel(const ModelPtr& model);
    void addUpdateModelClass(const ns::Class& modelClass);
    void addUpdateModelClass(const std::string& className);
    // Makes a working copy of the record (once per record).
    void addEditModel(const ModelPtr& model);
    ModelPtr getCopiedModelFor(const ModelPtr& model) const;
    ModelPtr getOriginalModelFor(const ModelPtr& copy) const;
    // Writes changed copies into their originals and answers those originals (empty: none).
    std::vector<ModelPtr> getOriginalModifiedModelsArray();
    // The deleted (forDelete) or modified records of the detail item of that class; nullopt without such an item.
    std::optional<std::vector<ModelPtr>> getModelsArrayForClassString(const std::string& className, bool forDelete);

    // ---- Hooks of the save ----
    // The records to save, in order; nullopt refuses the save.
    virtual std::optional<std::vector<ModelPtr>> getModelsShouldBeUpdated();
    // YES for a detail record; else YES when the record has no item or one of its items changed.
    virtual bool shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel);
    // Validates the record's items (required, then validated); always NO for a deletion.
    virtual bool shouldUpdateModel(const ModelPtr& model, bool forDelete);
    virtual std::vector<ModelPtr> updateWillBeginWithModelsArray(std::vector<ModelPtr> models) { return models; }
    // The selected item accepts its typed text.
    virtual void didBeginUpdate();
    virtual void didBeginUpdateModel(const ModelPtr& model, NEBDbConnection* connection) {
        (void)model, (void)connection;
    }
    // Saves the record on the connection (isUpdatable), answering whether it succeeded; YES when not updatable.
    virtual bool didUpdateModel(const ModelPtr& model, NEBDbConnection* connection,
                                const std::optional<ns::Value>& transaction);
    virtual void didEndUpdateModel(const ModelPtr& model) { (void)model; }
    // Posts the update notification.
    virtual void didEndUpdateModelsArray(const std::vector<ModelPtr>& models);
    virtual bool shouldDismmissAfterUpdate() { return true; }
    // The save's transaction statements on its connection: begin answers the database's answer (YES when the
    // transaction began); both raise the connection's exceptions on failure.
    virtual ns::Value beginUpdateTransaction(NEBDbConnection& connection);
    virtual void commitUpdateTransaction(NEBDbConnection& connection);
    // Hands the save list to a modal container, or closes the screen.
    virtual void dismissEditViewController();

    // ---- Save, cancel, checks ----
    // 1, 0, -1 or -2 (see the top of this file).
    int updateEditModels();
    // Undoes the edits of the loaded records of the save list.
    void cancelEdit();
    bool checkRequiredFieldsForModel(const std::shared_ptr<ns::Object>& model) {
        return checkRequiredFieldsForModel(model, nullptr, false);
    }
    bool checkRequiredFieldsForModel(const std::shared_ptr<ns::Object>& model, bool showAlert) {
        return checkRequiredFieldsForModel(model, nullptr, showAlert);
    }
    bool checkRequiredFieldsForModel(const std::shared_ptr<ns::Object>& model, const std::vector<ItemPtr>* items,
                                     bool showAlert);

    // ---- Buttons ----
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    void didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) override;

    // ---- Life cycle ----
    void viewWillAppearForFirstTime() override;
    void viewDidAppearForFirstTime() override;
    void applySkin() override;
    using ZOVViewController::updateLanguage;
    void updateLanguage() override;
    void viewWillRotateFromOrientation(ui::DeviceOrientation from, ui::Size size,
                                       ui::TransitionCoordinator& coordinator) override;

    // ---- Properties ----
    std::shared_ptr<ZOVView> mainContainerView() const { return m_mainContainerView.lock(); }
    std::shared_ptr<ZOVContainerView> editContainerView() const { return m_editContainerView.lock(); }
    std::shared_ptr<ZOVContainerView> sectionsContainerView() const { return m_sectionsContainerView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> editContainerViewTopConstraint() const { return m_topConstraint.lock(); }
    std::shared_ptr<ui::LayoutConstraint> editContainerViewLeadingConstraint() const {
        return m_leadingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> editContainerViewTrailingConstraint() const {
        return m_trailingConstraint.lock();
    }
    std::shared_ptr<ui::LayoutConstraint> editContainerViewBottomConstraint() const {
        return m_bottomConstraint.lock();
    }
    const std::shared_ptr<ui::LayoutConstraint>& editTableViewWithSegmentedConstraint() const {
        return m_withSegmentedConstraint;
    }
    std::shared_ptr<ZOVTableView> editTableView() const { return m_editTableView.lock(); }
    std::shared_ptr<TableCollectionView> editTableCollectionView() const { return m_editTableCollectionView.lock(); }
    std::shared_ptr<SegmentedButtonsScrollView> sectionsScrollView() const { return m_sectionsScrollView.lock(); }

    const std::string& editViewControllerTitle() const { return m_editViewControllerTitle; }
    // Stores it, shows it as the navigation title and gives it to every item as viewControllerTitle.
    void setEditViewControllerTitle(const std::string& key);
    const std::string& updateNotificationName() const { return m_updateNotificationName; }
    void setUpdateNotificationName(std::string name) { m_updateNotificationName = std::move(name); }
    bool usingSortedItems() const { return m_usingSortedItems; }
    void setUsingSortedItems(bool on) { m_usingSortedItems = on; }
    bool isUpdateActionEnabled() const { return m_isUpdateActionEnabled; }
    // Stores it, enables or disables the right bar button and tells the update delegate.
    void setIsUpdateActionEnabled(bool enabled);
    bool useTopSegments() const { return m_useTopSegments; }
    void setUseTopSegments(bool on) { m_useTopSegments = on; }
    bool headersAlwaysOpened() const { return m_headersAlwaysOpened; }
    void setHeadersAlwaysOpened(bool on) { m_headersAlwaysOpened = on; }
    bool disableCellWidthRatio() const { return m_disableCellWidthRatio; }
    void setDisableCellWidthRatio(bool on) { m_disableCellWidthRatio = on; }
    bool loadAsContainerView() const { return m_loadAsContainerView; }
    void setLoadAsContainerView(bool on) { m_loadAsContainerView = on; }
    bool isUpdatable() const { return m_isUpdatable; }
    void setIsUpdatable(bool on) { m_isUpdatable = on; }
    bool firstResponserEnabledOnce() const { return m_firstResponserEnabledOnce; }
    void setFirstResponserEnabledOnce(bool on) { m_firstResponserEnabledOnce = on; }
    ItemPtr selectedEditTableViewItem() const { return m_selectedEditTableViewItem.lock(); }
    // Remembers the item; closes the previously selected one when the selection moves to another row.
    void setSelectedEditTableViewItem(const ItemPtr& item);
    std::shared_ptr<EditTableViewHeader> lastSelectedEditTableViewHeader() const {
        return m_lastSelectedEditTableViewHeader.lock();
    }
    // Closes the header view remembered before (when another), then remembers this one.
    void setLastSelectedEditTableViewHeader(const std::shared_ptr<EditTableViewHeader>& header);
    std::int64_t selectedSection() const { return m_selectedSection; }
    void setSelectedSection(std::int64_t section) { m_selectedSection = section; }
    std::uint64_t defaultSection() const { return m_defaultSection; }
    void setDefaultSection(std::uint64_t section) { m_defaultSection = section; }
    const std::vector<ItemPtr>& initialEditTableViewItemsArray() const { return m_initialItems; }
    void setInitialEditTableViewItemsArray(std::vector<ItemPtr> items) { m_initialItems = std::move(items); }
    std::shared_ptr<EditDelegateMethodsUpdateProtocol> updateDelegate() const { return m_updateDelegate.lock(); }
    void setUpdateDelegate(const std::shared_ptr<EditDelegateMethodsUpdateProtocol>& d) { m_updateDelegate = d; }

    std::map<std::int64_t, EditTableViewSection>& tableViewMutableDictionary() { return m_sections; }
    void setTableViewMutableDictionary(std::map<std::int64_t, EditTableViewSection> sections) {
        m_sections = std::move(sections);
    }
    std::vector<ItemPtr>& headerTableViewItemsMutableArray() { return m_headerItems; }
    void setHeaderTableViewItemsMutableArray(std::vector<ItemPtr> items) { m_headerItems = std::move(items); }
    std::vector<ItemPtr>& editTableViewItemsMutableArray() { return m_items; }
    void setEditTableViewItemsMutableArray(std::vector<ItemPtr> items) { m_items = std::move(items); }
    std::map<std::string, ItemPtr>& detailEditTableViewItemsMutableDictionary() { return m_detailItems; }
    void setDetailEditTableViewItemsMutableDictionary(std::map<std::string, ItemPtr> items) {
        m_detailItems = std::move(items);
    }
    std::vector<UpdateEntry>& updateModelsMutableArray() { return m_updateModels; }
    void setUpdateModelsMutableArray(std::vector<UpdateEntry> entries) { m_updateModels = std::move(entries); }
    std::vector<ModelPtr>& originalModelsMutableArray() { return m_originalModels; }
    void setOriginalModelsMutableArray(std::vector<ModelPtr> models) { m_originalModels = std::move(models); }
    std::vector<ModelPtr>& copiedModelsMutableArray() { return m_copiedModels; }
    void setCopiedModelsMutableArray(std::vector<ModelPtr> models) { m_copiedModels = std::move(models); }

    // ---- Table data source and delegate (the single table and every page table) ----
    std::int64_t numberOfSectionsInTableView(ui::TableView& table) override;
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    // ---- Header, segment strip and page delegates ----
    void editTableViewHeaderDidSelected(EditTableViewHeader& header) override;
    void segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view, const std::shared_ptr<ZOVButton>& button,
                                             std::uint64_t newSegment, std::uint64_t previousSegment) override;
    void tableCollectionViewDidInitializedTableView(TableCollectionView& view,
                                                    const std::shared_ptr<CollectionTableView>& table,
                                                    ns::IndexPath indexPath) override;
    void tableCollectionViewWillDisplayTableView(TableCollectionView& view,
                                                 const std::shared_ptr<CollectionTableView>& table,
                                                 ns::IndexPath indexPath) override;
    void tableCollectionViewWillScrollToSection(TableCollectionView& view, std::uint64_t section,
                                                std::uint64_t fromSection, bool byDragging) override;
    void tableCollectionViewDidScrolledToSection(
        TableCollectionView& view, std::uint64_t section, std::uint64_t fromSection, bool byDragging,
        const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) override;

    // ---- Edit cell delegate ----
    void editTableViewCellEditViewDidBeginTouched(EditTableViewCell& cell, ui::View* editView,
                                                  const ItemPtr& item) override;
    void editTableViewCellEditViewWillEndEditing(EditTableViewCell& cell, ui::View* editView,
                                                 const ItemPtr& item) override;
    void editTableViewCellEditViewDidSelected(EditTableViewCell& cell, ui::View* editView,
                                              const ItemPtr& item) override;
    void editTableViewCellEditViewDidEndTouched(EditTableViewCell& cell, ui::View* editView,
                                                const ItemPtr& item) override;
    void editTableViewCellEditViewDidEnterKeyTapped(EditTableViewCell& cell, ui::View* editView,
                                                    const ItemPtr& item) override;
    // Pushes the screen (one at a time, behind the progress indicator); answers true when it took the request.
    bool editTableViewCellEditViewWillPresentViewController(EditTableViewCell& cell, ui::View* editView,
                                                            const std::shared_ptr<ui::ViewController>& screen,
                                                            const ItemPtr& item) override;

    // ---- Value delegate ----
    bool editDelegateValueShouldApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                           const std::string& column, const std::shared_ptr<ns::Object>& model,
                                           const ItemPtr& item) override;
    bool editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value, const std::string& column,
                                        const std::shared_ptr<ns::Object>& model, const ItemPtr& item) override;
    // "messageEditInvalidValue" for an item with validationRequired, else empty.
    std::string editDelegateValueValidationMessageForColumn(ns::Object* sender, const std::string& column,
                                                            const std::shared_ptr<ns::Object>& model,
                                                            const ItemPtr& item) override;
    void editDelegateValueDidChangedText(ns::Object* sender, const std::string& text, const std::string& currentText,
                                         const std::string& column, const std::shared_ptr<ns::Object>& model,
                                         const ItemPtr& item) override;
    void editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value, const ns::Value& displayValue,
                                        const std::string& column, const std::shared_ptr<ns::Object>& model,
                                        const ItemPtr& item) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

    std::shared_ptr<EditTableViewController> formSelf() {
        return std::static_pointer_cast<EditTableViewController>(shared_from_this());
    }

private:
    friend struct EditTableViewControllerNib;

    static std::int64_t itemSection(const ItemPtr& item);
    // The same table object as `table` is one of the form's (the single table or a page table).
    bool isFormTable(ui::TableView& table) const;
    std::shared_ptr<ui::TableView> tableForScrolling();
    // Brings a failing item into view (its section, then its row).
    void showItem(const ItemPtr& item);
    void bindChainedItems(const ItemPtr& item);

    std::weak_ptr<ZOVView> m_mainContainerView;
    std::weak_ptr<ZOVContainerView> m_editContainerView;
    std::weak_ptr<ZOVContainerView> m_sectionsContainerView;
    std::weak_ptr<ui::LayoutConstraint> m_topConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_leadingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_trailingConstraint;
    std::weak_ptr<ui::LayoutConstraint> m_bottomConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_withSegmentedConstraint;
    std::weak_ptr<ZOVTableView> m_editTableView;
    std::weak_ptr<TableCollectionView> m_editTableCollectionView;
    std::weak_ptr<SegmentedButtonsScrollView> m_sectionsScrollView;

    std::string m_editViewControllerTitle;
    std::string m_updateNotificationName;
    bool m_usingSortedItems{false};
    bool m_isUpdateActionEnabled{false};
    bool m_useTopSegments{false};
    bool m_headersAlwaysOpened{false};
    bool m_disableCellWidthRatio{false};
    bool m_loadAsContainerView{false};
    bool m_isUpdatable{false};
    bool m_firstResponserEnabledOnce{false};
    std::weak_ptr<EditTableViewItem> m_selectedEditTableViewItem;
    std::weak_ptr<EditTableViewHeader> m_lastSelectedEditTableViewHeader;
    std::int64_t m_selectedSection{0};
    std::uint64_t m_defaultSection{0};
    std::vector<ItemPtr> m_initialItems;
    std::weak_ptr<EditDelegateMethodsUpdateProtocol> m_updateDelegate;

    std::map<std::int64_t, EditTableViewSection> m_sections;
    std::vector<ItemPtr> m_headerItems;
    std::vector<ItemPtr> m_items;
    std::map<std::string, ItemPtr> m_detailItems;
    std::vector<UpdateEntry> m_updateModels;
    std::vector<ModelPtr> m_originalModels;
    std::vector<ModelPtr> m_copiedModels;
};
