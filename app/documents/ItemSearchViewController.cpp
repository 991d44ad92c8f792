#include "documents/ItemSearchViewController.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/CriteriaTableViewController.h"
#include "criteria/Criterio.h"
#include "criteria/ItemCriteriaMethods.h"
#include "documents/BarcodeScannerViewController.h"
#include "documents/ItemSearchResultsViewController.h"
#include "documents/ItemSearchTableViewCell.h"
#include "documents/ItemSearchViewControllerDelegate.h"
#include "ns/Exception.h"
#include "ns/Log.h"
#include "records/AppImageGroups.h"
#include "records/Brand.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Item.h"
#include "records/Itemtype.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "shell/AppSettings.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kModelName = "Item";
constexpr const char* kSearchKey = "labelSearchItem";
constexpr const char* kTitleKey = "labelItem";
constexpr const char* kPickerTitleKey = "labelAddItems";
constexpr const char* kLimitTitleKey = "alertTitleNoMoreProducts";
constexpr const char* kLimitMessageKey = "alertMessageNoMoreProducts";
constexpr const char* kSearchBackgroundColorName = "searchBarBackgroundColor";
constexpr const char* kScanImageName = "scanBarcodeButton";
constexpr std::uint64_t kBackItemType = 3;
constexpr std::uint64_t kPickerSizeStyleTablet = 2;
constexpr std::int64_t kUseBatchNumbers = 2;
const std::vector<std::string> kItemColumns = {"barcode", "code", "descr"};
const std::vector<std::string> kBatchColumns = {"batchNumberBarcode", "barcode", "code", "descr"};
const char* const kDtColumns[] = {"brand", "itemtype", "placement"};

std::shared_ptr<Item> itemOf(const ns::Value& entry) { return entry.objectAs<Item>(); }

std::int64_t integerOf(const ns::Value& value) { return value.isNumber() ? value.integerValue() : 0; }

ItemSearchViewController::Items itemsOf(const ns::Array& entries) {
    ItemSearchViewController::Items items;
    for (const ns::Value& entry : entries)
        if (auto item = itemOf(entry)) items.push_back(item);
    return items;
}

ns::Array entriesOf(const ItemSearchViewController::Items& items) {
    ns::Array entries;
    for (const auto& item : items) entries.push_back(ns::Value(item));
    return entries;
}

// The text of a header column, "" when empty.
std::string dtText(const Dt& dt, const std::string& column) { return textOf(dt.valueForKey(column)); }

}  // namespace

std::shared_ptr<ItemSearchViewController> ItemSearchViewController::itemSelf() {
    return std::static_pointer_cast<ItemSearchViewController>(shared_from_this());
}

// ---- Set-up ----

void ItemSearchViewController::postInit() {
    ModelSearchTableViewController::postInit();
    m_numberOfItemsToSelect = kNoLimit;
}

void ItemSearchViewController::viewDidLoad() {
    auto search = searchView();
    // Before the base's set-up lays the bar out: its first layout drops a help button nobody asked for.
    if (search && AppSettings::cameraStatus() != 0) search->setShouldHaveHelpButton(true);
    ModelSearchTableViewController::viewDidLoad();
    if (search) {
        search->setSearchBarCriterioModel(std::string(kModelName));
        search->setDisableSearchViewClearListButton(true);
        search->setSearchTranslationKey(kSearchKey);
        search->criteriaViewController()->setShouldCloseOnSearch(false);
    }
    // A document bound before the view loaded gets its search columns now.
    if (auto header = dt()) setDt(header);
    if (isEditingMode()) {
        zovNavigationItem()->applyNavigationTitle(kTitleKey);
        zovNavigationItem()->addNavigationItemType(kBackItemType, std::string());
        if (!dt()) setSearchColumns(kItemColumns);
        return;
    }
    if (auto table = searchResultsTableView()) {
        table->setDelegate(std::weak_ptr<ui::TableViewDelegate>());
        table->setDataSource(std::weak_ptr<ui::TableViewDataSource>());
        table->removeFromSuperview();
        setSearchResultsTableView(nullptr);
        // The shadow shades the top of that list: without it, it would hang loose above the bar.
        if (auto shadow = shadowImageView()) shadow->removeFromSuperview();
    }
    if (search) search->setShouldDisableAsyncExecutionFromSearchTextField(true);
}

void ItemSearchViewController::applySkin() {
    ModelSearchTableViewController::applySkin();
    if (isViewLoaded()) UIViewTheme::applyThemeBackgroundColorName(view(), kSearchBackgroundColorName);
    // The scan button carries the barcode picture in both modes: a bare button would offer nothing to see.
    if (auto search = searchView())
        if (auto help = search->helpButton())
            UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(help, kScanImageName,
                                                                           AppImageGroups::kTransactions, true);
}

void ItemSearchViewController::setSearchColumns(std::vector<std::string> columns) {
    if (auto search = searchView()) search->setSearchBarCriterioFieldsArray(std::move(columns));
}

void ItemSearchViewController::loadCriteriaForUserAndModelSearchView() {
    auto search = searchView();
    if (!search || search->searchListViewType() == kListTypeFilterOnly) return;
    auto header = dt();
    const std::string customer = header ? dtText(*header, "customer") : std::string();
    search->setCriteriaForModelSearch(
        ItemCriteriaMethods::shared().modelCriterioArrayForModelClass(kModelName, customer));
    Criteria fixed;
    for (const auto& [column, criterio] : m_fixed) fixed.push_back(criterio);
    search->setNotEditableCriteriaForModelSearch(fixed);
}

// ---- The document ----

void ItemSearchViewController::setDt(const std::shared_ptr<Dt>& header) {
    m_dt = header;
    if (!header) return;
    for (const char* column : kDtColumns)
        if (!dtText(*header, column).empty()) updateNotEditableCriteriaForDtColumn(column);
    updateNotEditableCriteria();
    std::vector<std::string> columns = kItemColumns;
    std::shared_ptr<Document> type = header->document();
    std::shared_ptr<Store> store = Store::getCachedStore(Globals::sharedSingletonInstance()->storeCode().value_or(""));
    if (type && integerOf(type->use_batch_number()) == kUseBatchNumbers && store &&
        integerOf(store->use_batch_number_in_tran()) != 0)
        columns = kBatchColumns;
    setSearchColumns(columns);
}

std::shared_ptr<Criterio> ItemSearchViewController::fixedCriterio(const std::string& column) {
    auto found = m_fixed.find(column);
    if (found != m_fixed.end()) return found->second;
    return Criterio::initWithModelName(kModelName, column);
}

void ItemSearchViewController::updateNotEditableCriteriaForDtColumn(const std::string& column) {
    auto header = dt();
    const std::string value = header ? dtText(*header, column) : std::string();
    if (value.empty()) {
        auto found = m_fixed.find(column);
        if (found == m_fixed.end()) return;
        m_hasChangedCriteria = true;
        found->second->setValueObject(ns::Value());
        m_fixed.erase(found);
        return;
    }
    ns::Value object(value);
    if (column == "brand") {
        if (auto brand = Brand::cachedBrand(value)) object = ns::Value(brand);
    } else if (column == "itemtype") {
        if (auto type = Itemtype::cachedItemtype(value)) object = ns::Value(type);
    }
    auto criterio = fixedCriterio(column);
    if (criterio->valueObject() == object && m_fixed.count(column)) return;
    criterio->setValueObject(object);
    m_fixed[column] = criterio;
    m_hasChangedCriteria = true;
}

void ItemSearchViewController::updateNotEditableCriteriaForColumnWithValueObject(const std::string& column,
                                                                                 const ns::Value& value) {
    if (value.isNull()) {
        auto found = m_fixed.find(column);
        if (found == m_fixed.end()) return;
        found->second->setValueObject(ns::Value());
        m_fixed.erase(found);
        m_hasChangedCriteria = true;
        return;
    }
    auto criterio = fixedCriterio(column);
    if (criterio->valueObject() == value && m_fixed.count(column)) return;
    criterio->setValueObject(value);
    m_fixed[column] = criterio;
    m_hasChangedCriteria = true;
}

void ItemSearchViewController::updateNotEditableCriteria() {
    if (!isViewLoaded() || !m_hasChangedCriteria) return;
    auto search = searchView();
    if (!search) return;
    Criteria fixed;
    for (const auto& [column, criterio] : m_fixed) fixed.push_back(criterio);
    search->setNotEditableCriteriaForModelSearch(fixed);
    m_hasChangedCriteria = false;
}

// ---- Searching ----

std::optional<ns::Array> ItemSearchViewController::executeSystemQueryOrProcedureForCriteria(const Criteria& criteria,
                                                                                            ns::Error* error) {
    auto header = dt();
    const std::string document = header ? dtText(*header, "doccode") : std::string();
    try {
        m_lastSearchFailed = false;
        return ItemCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria(criteria, document);
    } catch (const ns::Exception& e) {
        // The database could not answer: the search reports it (the base shows the alert) instead of ending the
        // program, and the log keeps the reason.
        ns::NSLog("Item search failed: " + e.name() + " " + e.reason());
        m_lastSearchFailed = true;
        if (error) {
            *error = ns::Error::withDescription(e.name(), -1, e.reason());
            if (e.userInfo().isDictionary()) error->userInfo = e.userInfo();
            error->userInfo.set(ns::Value(ns::Error::kLocalizedDescriptionKey), ns::Value(e.reason()));
        }
        return std::nullopt;
    }
}

void ItemSearchViewController::didShowKeyboard() {
    ModelSearchTableViewController::didShowKeyboard();
    if (!dt()) setSearchColumns(kItemColumns);
}

void ItemSearchViewController::didHideKeyboard() {
    ModelSearchTableViewController::didHideKeyboard();
    if (!dt()) setSearchColumns({"barcode"});
}

bool ItemSearchViewController::isChosen(const Item& item) const {
    const std::string code = textOf(item.code());
    return std::any_of(m_selectedItems.begin(), m_selectedItems.end(),
                       [&](const std::shared_ptr<Item>& chosen) { return chosen && textOf(chosen->code()) == code; });
}

void ItemSearchViewController::didSearchResultsTableViewFinishReloadFromSender(
    const std::shared_ptr<ZOVTextField>& sender) {
    ModelSearchTableViewController::didSearchResultsTableViewFinishReloadFromSender(sender);
    auto search = searchView();
    const bool fromField = sender && search && sender == search->searchTextField();
    if (fromField) sender->setText("");
    const Items found = itemsOf(searchResultsMutableArray());
    if (found.size() == 1 && fromField) {
        const auto& item = found.front();
        if (isChosen(*item)) return;
        if (m_numberOfItemsToSelect != kNoLimit &&
            static_cast<std::int64_t>(m_selectedItems.size()) >= m_numberOfItemsToSelect) {
            showAlert(kLimitTitleKey, kLimitMessageKey);
            return;
        }
        if (isEditingMode()) {
            appendChosenItems({item});
            auto panel = search->criteriaViewController();
            if (!panel->isCriteriaViewVisible()) shouldSearchBarBecomeFirstResponder(true);
        } else {
            reloadViewsAndDelegateForArray({item}, sender);
        }
        return;
    }
    if (found.empty()) return;
    auto presented = presentedViewController();
    auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented);
    const bool holdsPanel =
        container && std::dynamic_pointer_cast<CriteriaTableViewController>(container->containerZOVViewController());
    if (!presented || holdsPanel) {
        showCriteriaForMoreThanOneResults();
        return;
    }
    std::weak_ptr<ItemSearchViewController> weak = itemSelf();
    presented->dismissViewControllerAnimated(true, [weak] {
        if (auto screen = weak.lock()) screen->showCriteriaForMoreThanOneResults();
    });
}

void ItemSearchViewController::appendChosenItems(const Items& items) {
    auto table = searchResultsTableView();
    std::vector<ns::IndexPath> rows;
    for (const auto& item : items) {
        if (!item || isChosen(*item)) continue;
        m_selectedItems.push_back(item);
        rows.push_back(ns::IndexPath::forRow(static_cast<std::int64_t>(m_selectedItems.size()) - 1, 0));
    }
    if (!table || rows.empty()) return;
    table->insertRows(rows, ui::TableViewRowAnimation::None);
    table->scrollToRow(rows.back(), ui::TableViewScrollPosition::Bottom, true);
}

void ItemSearchViewController::showAlertMessageNoRecords() {
    if (auto scanner = barcodeScannerVC()) scanner->setShouldEnableConnection(false);
    // A failed query has its own alert already on the way.
    if (m_lastSearchFailed) return;
    ModelSearchTableViewController::showAlertMessageNoRecords();
}

void ItemSearchViewController::didOkButtonTappedToDismissAudioPlayer() {
    if (m_isPresentingBarcodeScanner) {
        if (auto scanner = barcodeScannerVC()) scanner->enableConnectionWithDelay(kScannerResumeSeconds);
        return;
    }
    didShowKeyboard();
    ModelSearchTableViewController::didOkButtonTappedToDismissAudioPlayer();
}

void ItemSearchViewController::modelSearchTextFieldShouldBeginEditing(ui::TextField& field) {
    ModelSearchTableViewController::modelSearchTextFieldShouldBeginEditing(field);
    if (isEditingMode()) return;
    m_selectedItems.clear();
    if (auto table = searchResultsTableView()) table->reloadData();
    searchResultsMutableArray().clear();
}

void ItemSearchViewController::didSearchListTextFieldIsVisible(bool visible) {
    if (auto d = searchItemDelegate()) d->itemSearchViewControllerSearchListTextFieldIsVisible(*this, visible);
}

void ItemSearchViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    ModelSearchTableViewController::didBackButtonTapped(sender);
    // The delegate always hears the list, even an empty one.
    reloadViewsAndDelegateForArray(m_selectedItems, sender ? sender : std::static_pointer_cast<ns::Object>(itemSelf()));
    searchResultsMutableArray().clear();
}

void ItemSearchViewController::reloadViewsAndDelegateForArray(const Items& items,
                                                              const std::shared_ptr<ns::Object>& sender) {
    const bool handOver = sender && (!items.empty() || isEditingMode());
    if (handOver)
        if (auto d = searchItemDelegate()) d->itemSearchViewControllerDidCloseSearchWithSelectedItems(*this, items);
    if (!(sender && isEditingMode())) m_selectedItems.clear();
    searchViewClearCriteria();
}

// ---- Focus ----

void ItemSearchViewController::shouldSearchBarBecomeFirstResponder(bool wish) {
    if (isPlayerRunning() || m_isPresentingBarcodeScanner) return;
    ModelSearchTableViewController::shouldSearchBarBecomeFirstResponder(wish);
}

void ItemSearchViewController::resignResponderForSaveOrCancel() {
    if (auto search = searchView()) search->modelSearchViewResignFirstResponder();
}

// ---- Editing-mode table ----

std::shared_ptr<ui::Nib> ItemSearchViewController::tableViewCellNibToRegister() {
    return ui::Nib::nibWithName(ItemSearchTableViewCell::kNibName);
}

std::int64_t ItemSearchViewController::tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t) {
    auto results = searchResultsTableView();
    return results && results.get() == &table ? static_cast<std::int64_t>(m_selectedItems.size()) : 0;
}

std::shared_ptr<ui::TableViewCell> ItemSearchViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                            ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(tableViewCellIdentifierForTableView(table), indexPath);
    if (auto row = std::dynamic_pointer_cast<ItemSearchTableViewCell>(cell)) {
        const auto at = indexPath.row;
        row->setModelObject(at >= 0 && static_cast<std::size_t>(at) < m_selectedItems.size()
                                ? ns::Value(m_selectedItems[static_cast<std::size_t>(at)])
                                : ns::Value());
    }
    return cell;
}

ui::Float ItemSearchViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return kEditingRowHeight;
}

bool ItemSearchViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) { return true; }

bool ItemSearchViewController::tableViewCommitsEditingStyle(ui::TableView&) { return true; }

void ItemSearchViewController::tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                           ns::IndexPath indexPath) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    const auto at = indexPath.row;
    if (at < 0 || static_cast<std::size_t>(at) >= m_selectedItems.size()) return;
    m_selectedItems.erase(m_selectedItems.begin() + at);
    table.deleteRows({indexPath}, ui::TableViewRowAnimation::Fade);
}

// ---- Scanner ----

void ItemSearchViewController::searchViewDidHelpButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (!presentedViewController() && !barcodeScannerVC() && !m_isPresentingBarcodeScanner && isViewLoaded()) {
        auto search = searchView();
        if (search) search->modelSearchViewResignFirstResponder();
        if (search && search->searchTextField()) modelSearchTextFieldShouldBeginEditing(*search->searchTextField());
        auto container = ui::View::create<ZOVContainerView>(view()->bounds());
        if (isEditingMode()) {
            UIViewConstraints::addSubview(
                view(), container, ns::Value{{"Top", 0}, {"Leading", 0}, {"Trailing", 0}, {"height", kScannerHeight}});
            // The table hangs under the search bar: it starts below the scanner, which covers the bar.
            const double bar = search && search->searchTextFieldContainerHeightLayoutConstraint()
                                   ? search->searchTextFieldContainerHeightLayoutConstraint()->constant()
                                   : ModelSearchView::kViewHeight;
            if (auto top = searchResultsTableViewTopLayoutConstraint()) top->setConstant(kScannerHeight - bar);
            auto nav = navigationController();
            std::weak_ptr<ui::View> weakView = view();
            ui::View::animate(kScannerAnimationSeconds, [weakView, nav] {
                if (nav) nav->setNavigationBarHidden(true, false);
                if (auto v = weakView.lock()) v->layoutIfNeeded();
            });
        } else {
            UIViewConstraints::addSubview(view(), container, ns::Value());
        }
        auto scanner = ZOVViewController::create<BarcodeScannerViewController>();
        scanner->setBarcodeDelegate(std::static_pointer_cast<BarcodeScannerViewControllerDelegate>(itemSelf()));
        setChildViewController(scanner, container);
        m_scanner = scanner;
        m_scannerContainer = container;
        // The scanner is held by the view tree and the child list; keep it reachable while it is open.
        didHideKeyboard();
        m_isPresentingBarcodeScanner = true;
    }
    if (auto d = searchItemDelegate())
        d->itemSearchViewControllerDidPresentBarcodeScanner(*this, m_isPresentingBarcodeScanner);
}

void ItemSearchViewController::barcodeScannerViewControllerDidOutputWithMetadataObjects(
    ns::Object*, const std::vector<std::string>& texts) {
    Globals::sharedSingletonInstance()->checkAndResetUserIdleTime();
    auto search = searchView();
    if (!search || texts.empty()) return;
    ns::Array values;
    for (const std::string& text : texts) values.push_back(ns::Value(text));
    // One code is searched as the text it is; several together as a list of barcodes.
    search->searchBarCriterio()->setValueObject(values.size() == 1 ? values.front() : ns::Value(values));
    tapSearchViewSearchButton(search->searchTextField());
}

void ItemSearchViewController::barcodeScannerViewControllerDidCloseButtonTapped(ns::Object* scanner,
                                                                                const std::shared_ptr<ns::Object>&) {
    auto own = barcodeScannerVC();
    if (!own || scanner != static_cast<ns::Object*>(own.get())) return;
    if (auto d = searchItemDelegate()) d->itemSearchViewControllerDidPresentBarcodeScanner(*this, false);
    auto container = m_scannerContainer.lock();
    own->willMoveToParentViewController(nullptr);
    own->view()->removeFromSuperview();
    own->removeFromParentViewController();
    if (container) container->removeFromSuperview();
    m_scanner.reset();
    if (isEditingMode()) {
        // Back under the search bar.
        if (auto top = searchResultsTableViewTopLayoutConstraint()) top->setConstant(0);
        auto nav = navigationController();
        std::weak_ptr<ui::View> weakView = view();
        ui::View::animate(kScannerAnimationSeconds, [weakView, nav] {
            if (nav) nav->setNavigationBarHidden(false, false);
            if (auto v = weakView.lock()) v->layoutIfNeeded();
        });
    }
    m_isPresentingBarcodeScanner = false;
    shouldSearchBarBecomeFirstResponder(true);
}

// ---- Results list ----

void ItemSearchViewController::showCriteriaForMoreThanOneResults() {
    std::shared_ptr<ModelDataPickerTableViewController> picker;
    const bool phone = GlobalMethods::isIphoneDevice();
    auto scanner = barcodeScannerVC();
    if (m_isPresentingBarcodeScanner && scanner) {
        scanner->setShouldEnableConnection(false);
        picker = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
        if (phone) picker->setShouldAddTopShadowImageView(true);
    } else {
        picker = ZOVViewController::newFromXib<ItemSearchResultsViewController>();
    }
    picker->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(itemSelf()));
    auto config = ModelDataPicker::initWithPickerClassString(kModelName, searchResultsMutableArray());
    config->setCellIdentifier(std::string(ItemSearchTableViewCell::kNibName));
    config->setNavigationTitle(kPickerTitleKey);
    config->setCellHeight(kPickerRowHeight);
    picker->setModelDataPicker(config);
    picker->setShouldHaveCloseButton(true);
    picker->setShouldShowHideSearchForResultsCount(true);
    picker->setNumOfItemsToSelect(m_numberOfItemsToSelect);
    if (isEditingMode()) picker->setSelectedItemsArray(std::make_shared<ns::Array>(entriesOf(m_selectedItems)));

    std::shared_ptr<ui::ViewController> from = itemSelf();
    if (auto presented = presentedViewController()) {
        from = presented;
        if (auto container = std::dynamic_pointer_cast<TopContainerViewController>(presented)) {
            from = container->containerZOVViewController();
            if (!from || std::dynamic_pointer_cast<ui::NavigationController>(from))
                from = container->presentedViewController();
            if (!from) return;
        }
    }
    shouldSearchBarBecomeFirstResponder(false);
    if (auto search = searchView()) search->modelSearchViewResignFirstResponder();
    if (phone)
        TopContainerViewController::presentFromBottomVC(picker, from);
    else
        TopContainerViewController::presentFromBottomVC(picker, kPickerSizeStyleTablet, from);
}

std::optional<bool> ItemSearchViewController::modelDataPickerViewControllerShouldDismiss(ModelDataPickerViewController&,
                                                                                         const ns::Array&) {
    return false;
}

void ItemSearchViewController::applyPickerSelection(const Items& items, const std::shared_ptr<ns::Object>& sender) {
    if (isEditingMode())
        appendChosenItems(items);
    else
        reloadViewsAndDelegateForArray(items, sender);
    searchResultsMutableArray().clear();
    resumeScannerOrFocus();
}

void ItemSearchViewController::resumeScannerOrFocus() {
    auto scanner = barcodeScannerVC();
    if (scanner && m_isPresentingBarcodeScanner) {
        scanner->enableConnectionWithDelay(kScannerResumeSeconds);
    } else if (!isEditingMode()) {
        shouldSearchBarBecomeFirstResponder(true);
    }
}

void ItemSearchViewController::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(
    ModelDataPickerViewController& list, ns::Array selection) {
    if (!dynamic_cast<ModelDataPickerTableViewController*>(&list) || selection.empty()) return;
    const Items items = itemsOf(selection);
    std::shared_ptr<ns::Object> sender = list.shared_from_this();
    if (!presentedViewController()) {
        applyPickerSelection(items, sender);
        return;
    }
    std::weak_ptr<ItemSearchViewController> weak = itemSelf();
    dismissViewControllerAnimated(false, [weak, items, sender] {
        auto screen = weak.lock();
        if (!screen) return;
        auto search = screen->searchView();
        auto panel = search ? search->criteriaViewController() : nullptr;
        if (panel && panel->isCriteriaViewVisible() && screen->presentedViewController()) {
            screen->dismissViewControllerAnimated(false, [weak, items, sender] {
                if (auto s = weak.lock()) s->applyPickerSelection(items, sender);
            });
            return;
        }
        screen->applyPickerSelection(items, sender);
    });
}

void ItemSearchViewController::didModelDataPickerCloseButtonTapped(ModelDataPickerViewController&) {
    auto scanner = barcodeScannerVC();
    if (scanner) {
        scanner->enableConnectionWithDelay(kScannerResumeSeconds);
    } else if (!isEditingMode()) {
        shouldSearchBarBecomeFirstResponder(true);
    }
}

const ns::Class& ItemSearchViewController::staticClass() {
    static const ns::Class cls("ItemSearchViewController", &ModelSearchTableViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<ItemSearchViewController>(); });
    return cls;
}
const ns::Class& ItemSearchViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kItemSearchViewControllerClassRegistered = ItemSearchViewController::staticClass();
}  // namespace
