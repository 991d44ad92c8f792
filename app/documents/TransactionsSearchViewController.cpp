#include "documents/TransactionsSearchViewController.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuScreenClass.h"
#include "ModelDataPicker/SearchClasses/SearchButton.h"
#include "ModelDataPicker/SearchClasses/SearchTableView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "SlideMenu/SlideMenuView.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVView.h"
#include "criteria/CriteriaTableViewController.h"
#include "criteria/DtCriteriaMethods.h"
#include "criteria/DtTempCriteriaMethods.h"
#include "criteria/ModelSearchView.h"
#include "documents/TransactionsMasterEditViewController.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsSearchTableViewCell.h"
#include "documents/TransactionsViewController.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/CustomerModules.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutPriority.h"
#include "ui/NavigationBar.h"
#include "ui/Nib.h"

namespace {

// Store sub-modules, each the page of a transaction type.
constexpr std::uint64_t kSubModuleInventory = 41;
constexpr std::uint64_t kSubModuleOrder = 42;
constexpr std::uint64_t kSubModuleExport = 43;
constexpr std::uint64_t kSubModuleImport = 44;
constexpr std::uint64_t kSubModuleSellIn = 45;

// Row actions, alert kinds and answers.
constexpr std::int64_t kYesNoAlert = 3;
constexpr std::int64_t kAlertActionYes = 3;
constexpr std::int64_t kAlertActionNo = 4;
constexpr const char* kTitleDelete = "alertTitleDeleteTransaction";
constexpr const char* kTitleCancel = "alertTitleCancelTransaction";

constexpr double kTabletHeaderHeight = 51;
constexpr double kPhoneHeaderHeight = 49;
constexpr double kStripTop = 10;
constexpr double kStripWidthShare = 0.8;
constexpr double kSectionBarWidth = 47;
constexpr double kSectionBarHeight = 2;
constexpr double kSectionBarLeading = 10;
constexpr std::int64_t kSectionBarLayerTheme = 34;
constexpr std::int64_t kTabletHeaderAreaColorIndex = 6;

constexpr std::uint64_t kDocumentScreenSizeStyle = 1;

// A new document screen, found by class name ("TransactionsViewController"; on phones its phone variant): null
// where the program has none, and the caller then opens nothing.
std::shared_ptr<TransactionsMainViewController> newDocumentScreen() {
    const ns::Class* cls =
        ns::Class::named(GlobalMethods::isIphoneDevice() ? TransactionsViewController::kPhoneClassName
                                                         : TransactionsViewController::kClassName);
    return cls ? std::dynamic_pointer_cast<TransactionsMainViewController>(cls->create()) : nullptr;
}

std::string cellIdentifierFor(bool sameIdentifier, std::optional<std::int64_t> type, std::uint64_t page) {
    if (sameIdentifier) return TransactionsSearchViewController::kSameCellIdentifier;
    return "cellIdentifier-" + std::to_string(type ? *type : static_cast<std::int64_t>(page));
}

}  // namespace

// The base layout with its results table replaced: under the search view the header area (column captions on
// tablets, the segment strip on phones), under it the paged view down to the footer bar.
struct TransactionsSearchViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner, bool phone) {
        auto base = ui::Nib::nibWithName(ModelSearchTableViewController::kNibName);
        auto objects = base ? base->instantiateWithOwner(owner) : std::vector<std::shared_ptr<ns::Object>>{};
        auto screen = std::dynamic_pointer_cast<TransactionsSearchViewController>(owner);
        auto root = objects.empty() ? nullptr : std::dynamic_pointer_cast<ui::View>(objects.front());
        if (!screen || !root) return objects;
        screen->m_phoneLayout = phone;
        auto search = screen->searchView();
        if (auto table = screen->searchResultsTableView()) table->removeFromSuperview();
        if (auto splash = screen->splashImageView()) splash->removeFromSuperview();
        screen->setSearchResultsTableView(nullptr);

        auto header = ui::View::create<ZOVView>();
        auto pages = TableCollectionView::create(ui::Rect(0, 0, root->bounds().size.width, 400), nullptr);
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{header, pages}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->insertSubviewAt(v, 0);
        }
        header->setClipsToBounds(true);
        const auto& safe = root->safeAreaLayoutGuide();
        auto headerHeight =
            header->heightAnchor().constraintEqualToConstant(phone ? kPhoneHeaderHeight : kTabletHeaderHeight);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            header->topAnchor().constraintEqualToAnchor(search ? search->bottomAnchor() : safe->topAnchor()),
            header->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            header->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            headerHeight,
            pages->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
            pages->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            pages->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
        };
        auto toSafeBottom = pages->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor());
        toSafeBottom->setPriority(ui::kLayoutPriorityDefaultHigh);
        constraints.push_back(toSafeBottom);
        if (auto footer = screen->footerButtonView())
            constraints.push_back(pages->bottomAnchor().constraintEqualToAnchor(footer->topAnchor()));
        if (auto shadow = screen->shadowImageView()) {
            constraints.push_back(shadow->topAnchor().constraintEqualToAnchor(header->bottomAnchor()));
            constraints.push_back(shadow->leadingAnchor().constraintEqualToAnchor(pages->leadingAnchor()));
            constraints.push_back(shadow->trailingAnchor().constraintEqualToAnchor(pages->trailingAnchor()));
        }
        ui::LayoutConstraint::activateConstraints(constraints);
        screen->m_collection = pages;
        screen->m_tableHeader = header;
        screen->m_tableHeaderHeight = headerHeight;
        return objects;
    }
    static std::vector<std::shared_ptr<ns::Object>> tablet(const std::shared_ptr<ns::Object>& owner) {
        return build(owner, false);
    }
    static std::vector<std::shared_ptr<ns::Object>> phone(const std::shared_ptr<ns::Object>& owner) {
        return build(owner, true);
    }
};

namespace {
const bool kTransactionsSearchViewControllerNibsRegistered = (TransactionsSearchViewController::registerNibs(), true);
}  // namespace

void TransactionsSearchViewController::registerNibs() {
    static const bool registered = [] {
        ModelSearchTableViewController::registerNib();
        TransactionsSearchTableViewCell::registerNib();
        ui::Nib::registerNib(kNibName, &TransactionsSearchViewControllerNib::tablet);
        ui::Nib::registerNib(kPhoneNibName, &TransactionsSearchViewControllerNib::phone);
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionsSearchViewControllerNibsRegistered;
}

std::string TransactionsSearchViewController::xibName() {
    return GlobalMethods::isIphoneDevice() ? kPhoneNibName : kNibName;
}

std::shared_ptr<TransactionsSearchViewController> TransactionsSearchViewController::newViewController() {
    registerNibs();
    return ZOVViewController::newFromXib<TransactionsSearchViewController>();
}

std::shared_ptr<TransactionsSearchViewController> TransactionsSearchViewController::newWithSceneIdentifier(
    const std::string& identifier) {
    static const std::pair<const char*, std::int64_t> kScenes[] = {
        {kOrdersSceneIdentifier, Document::kTranOrder},
        {kInvoicesSceneIdentifier, Document::kTranSellin},
        {kInventoriesSceneIdentifier, Document::kTranInventory},
    };
    auto screen = newViewController();
    for (const auto& [scene, type] : kScenes)
        if (identifier == scene) screen->setInitialTransactionType(type);
    return screen;
}

std::shared_ptr<TransactionsSearchViewController> TransactionsSearchViewController::self() {
    return std::static_pointer_cast<TransactionsSearchViewController>(shared_from_this());
}

// ---- Pages ----

std::vector<std::int64_t> TransactionsSearchViewController::pageTypesForActiveSubModules() {
    std::vector<std::int64_t> types;
    const auto entries = CustomerModules::getTransactionStorePickerObjectsArray();
    if (!entries || entries->empty()) return types;
    if (CustomerModules::isActiveSubModule(kSubModuleOrder)) types.push_back(Document::kTranOrder);
    if (CustomerModules::isActiveSubModule(kSubModuleInventory)) types.push_back(Document::kTranInventory);
    const bool imports = CustomerModules::isActiveSubModule(kSubModuleImport);
    const bool exports = CustomerModules::isActiveSubModule(kSubModuleExport);
    if (imports && exports)
        types.push_back(kExportImportType);
    else if (imports)
        types.push_back(Document::kTranImport);
    else if (exports)
        types.push_back(Document::kTranExport);
    if (CustomerModules::isActiveSubModule(kSubModuleSellIn)) types.push_back(Document::kTranSellin);
    return types;
}

std::uint64_t TransactionsSearchViewController::getSelectedSection() const {
    auto pages = transactionsCollectionView();
    if (!pages) return 0;
    const std::uint64_t selected = pages->selectedSection();
    return selected == TableCollectionView::kNotFound ? 0 : selected;
}

std::optional<std::int64_t> TransactionsSearchViewController::getTranTypeNumberForSection(std::uint64_t page) const {
    if (page >= m_types.size()) return std::nullopt;
    return m_types[page];
}

std::uint64_t TransactionsSearchViewController::getSectionForTransactionType(std::int64_t type) const {
    auto at = std::find(m_types.begin(), m_types.end(), type);
    if (at == m_types.end() && (type == Document::kTranExport || type == Document::kTranImport))
        at = std::find(m_types.begin(), m_types.end(), kExportImportType);
    return at == m_types.end() ? kNoPage : static_cast<std::uint64_t>(at - m_types.begin());
}

void TransactionsSearchViewController::selectSectionForTransactionType(std::int64_t type) {
    const std::uint64_t page = getSectionForTransactionType(type);
    if (page == kNoPage || page == getSelectedSection()) return;
    auto row = m_segmented ? m_segmented->segmentedButtonsView() : nullptr;
    if (!row) {
        if (auto pages = transactionsCollectionView()) pages->applySelectedSection(page);
        return;
    }
    row->tapButtonAtSegment(page);
}

std::shared_ptr<CollectionTableView> TransactionsSearchViewController::tableViewForSection(std::uint64_t page) const {
    auto found = m_tables.find(page);
    if (found == m_tables.end()) return nullptr;
    auto table = found->second.lock();
    if (!table || !table->collectionIndexPath() ||
        static_cast<std::uint64_t>(table->collectionIndexPath()->section) != page)
        return nullptr;
    return table;
}

std::uint64_t TransactionsSearchViewController::pageOfTable(const ui::TableView& table) const {
    auto page = dynamic_cast<const CollectionTableView*>(&table);
    if (!page || !page->collectionIndexPath()) return kNoPage;
    return static_cast<std::uint64_t>(page->collectionIndexPath()->section);
}

// ---- Results ----

const TransactionsSearchViewController::PageResults* TransactionsSearchViewController::storedResultsForType(
    std::int64_t type) const {
    auto found = m_results.find(type);
    return found == m_results.end() ? nullptr : &found->second;
}

const TransactionsSearchViewController::PageResults*
TransactionsSearchViewController::getModelResultsDictionaryForSection(std::uint64_t page) {
    const auto type = getTranTypeNumberForSection(page);
    if (!type) return nullptr;
    if (auto stored = storedResultsForType(*type)) return stored;
    m_results[*type] = {};
    if (auto table = tableViewForSection(page))
        table->setShouldRefresh(true);
    else if (auto pages = transactionsCollectionView())
        pages->refreshTableViewDataAtIndexPath(ns::IndexPath::forRow(0, static_cast<long>(page)));
    if (std::find(m_queue.begin(), m_queue.end(), page) == m_queue.end()) m_queue.push_back(page);
    refreshSearchTarget();
    if (m_queue.size() == 1) startSearch();
    return &m_results[*type];
}

void TransactionsSearchViewController::dropAllResults() { m_results.clear(); }

void TransactionsSearchViewController::refreshSearchTarget() {
    SearchTarget target;
    target.fromQueue = !m_queue.empty();
    target.page = target.fromQueue ? m_queue.front() : getSelectedSection();
    target.type = getTranTypeNumberForSection(target.page);
    std::lock_guard<std::mutex> lock(m_targetMutex);
    m_target = target;
}

void TransactionsSearchViewController::startSearch() {
    refreshSearchTarget();
    tapSearchViewSearchButton(nullptr);
}

std::optional<ns::Array> TransactionsSearchViewController::executeSystemQueryOrProcedureForCriteria(
    const Criteria& criteria, ns::Error* /*error*/) {
    SearchTarget target;
    {
        std::lock_guard<std::mutex> lock(m_targetMutex);
        target = m_target;
    }
    if (!target.type) return std::nullopt;
    const auto finals = DtCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria(criteria, *target.type);
    const auto temps = DtTempCriteriaMethods::shared().executeLocalQueryFromDatabaseForCriteria(criteria, *target.type);
    auto records = [](const std::optional<ns::Array>& rows) {
        Dts list;
        if (rows)
            for (const ns::Value& row : *rows)
                if (auto dt = row.objectAs<Dt>()) list.push_back(dt);
        return list;
    };
    PageResults results;
    if (auto list = records(temps); !list.empty()) results.emplace_back(kTempKey, std::move(list));
    if (auto list = records(finals); !list.empty()) results.emplace_back(kFinalKey, std::move(list));
    // The store and the queue belong to the main thread: the results are handed over there.
    std::weak_ptr<TransactionsSearchViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak, target, results = std::move(results)]() mutable {
        if (auto screen = weak.lock())
            screen->storeResults(target.page, *target.type, target.fromQueue, std::move(results));
    });
    return std::nullopt;
}

void TransactionsSearchViewController::storeResults(std::uint64_t page, std::int64_t type, bool fromQueue,
                                                    PageResults results) {
    m_results[type] = std::move(results);
    if (fromQueue) {
        auto at = std::find(m_queue.begin(), m_queue.end(), page);
        if (at != m_queue.end()) m_queue.erase(at);
        refreshSearchTarget();
        if (!m_queue.empty()) startSearch();
    }
    reloadPage(page);
}

void TransactionsSearchViewController::reloadPage(std::uint64_t page) {
    if (auto table = tableViewForSection(page)) table->reloadData();
}

void TransactionsSearchViewController::modelSearchViewSearchHasChangedCriteria() {
    std::weak_ptr<TransactionsSearchViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto screen = weak.lock()) screen->dropAllResults();
    });
}

bool TransactionsSearchViewController::shouldAddAndReloadTableForCompletedSearchWithResultsArray(
    const std::optional<ns::Array>&) {
    searchResultsMutableArray().clear();
    return false;
}

void TransactionsSearchViewController::searchViewCompletedSearchWithResultsFromSender(
    const std::shared_ptr<ZOVTextField>&, bool) {
    // The pages show their own results; only the progress indicator of the search goes.
    if (isViewLoaded()) ZOVProgressHUD::dismissForView(view());
    ZOVProgressHUD::dismiss();
}

// ---- Life cycle ----

void TransactionsSearchViewController::viewDidLoad() {
    ModelSearchTableViewController::viewDidLoad();
    m_types = pageTypesForActiveSubModules();
    // Without a store module there is nothing to show or touch.
    if (m_types.empty()) view()->setUserInteractionEnabled(false);
    buildAddMenu();
    buildSegments();
    configureSearchView();
    setShouldHaveHeaderViews(true);
    registerNotification(kStoreNotification);
}

void TransactionsSearchViewController::configureSearchView() {
    auto search = searchView();
    if (!search) return;
    search->setShouldHaveHelpButton(!m_phoneLayout);
    search->setShouldSearchWithEmptyCriteria(true);
    if (auto field = search->searchTextField()) field->removeFromSuperview();
    if (auto button = search->searchButtonSmall()) button->removeFromSuperview();
    if (auto help = search->helpButton()) {
        if (m_phoneLayout)
            help->removeFromSuperview();
        else
            UIButtonTheme::applyThemeForegroundImageName(help, "searchClearSelectedButton", AppImageGroups::kSearch,
                                                         "tintDefaultColor", kColorCategoryFont);
    }
    if (!m_phoneLayout)
        if (auto header = tableHeaderView())
            UIViewTheme::applyThemeBackgroundColor(header, kTabletHeaderAreaColorIndex);
}

void TransactionsSearchViewController::buildAddMenu() {
    const auto entries = CustomerModules::getTransactionStorePickerObjectsArray();
    if (!entries || entries->empty()) return;
    std::shared_ptr<ui::View> host;
    if (m_phoneLayout) {
        m_addMenu = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
        host = view();
        if (m_addMenu) m_addMenu->setAnimateActionButton(true);
    } else if (auto footer = footerButtonView()) {
        m_addMenu = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottom, SlideMenuView::kTypeAdd);
        footer->setClipsToBounds(false);
        host = footer;
    }
    if (!m_addMenu) return;
    m_addMenu->addToView(host);
    m_addMenu->setDelegate(std::static_pointer_cast<SlideMenuDelegate>(self()));
    m_addMenu->setParentDataView(transactionsCollectionView());
    m_addMenu->addMenuObjects(*entries, 0);
}

void TransactionsSearchViewController::buildSegments() {
    m_segmented = SegmentedButtonsScrollView::newFromXib();
    if (!m_segmented) return;
    m_segmented->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto row = m_segmented->segmentedButtonsView();
    std::vector<std::string> keys;
    for (std::int64_t type : m_types)
        keys.push_back(Document::getTitleTranslationKeyForTransactionType(type, false).value_or(""));
    if (m_phoneLayout) {
        auto header = tableHeaderView();
        if (!header) return;
        header->addSubview(m_segmented);
        ui::LayoutConstraint::activateConstraints({
            m_segmented->topAnchor().constraintEqualToAnchor(header->topAnchor()),
            m_segmented->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor(), 5),
            m_segmented->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()),
            header->bottomAnchor().constraintEqualToAnchor(m_segmented->bottomAnchor(), 5),
        });
    } else {
        auto search = searchView();
        auto container = search ? search->searchTextFieldContainer() : nullptr;
        if (!container) return;
        container->addSubview(m_segmented);
        ui::LayoutConstraint::activateConstraints({
            m_segmented->topAnchor().constraintEqualToAnchor(container->topAnchor(), kStripTop),
            m_segmented->centerXAnchor().constraintEqualToAnchor(container->centerXAnchor()),
            m_segmented->widthAnchor().constraintEqualToAnchor(container->widthAnchor(), kStripWidthShare),
            container->bottomAnchor().constraintGreaterThanOrEqualToAnchor(m_segmented->bottomAnchor()),
        });
    }
    if (row) {
        // On phones the segments take their captions' widths and the strip scrolls.
        if (m_phoneLayout) row->setEnableSegmentsAutoResize(true);
        row->setDelegate(std::static_pointer_cast<SegmentedButtonsViewDelegate>(self()));
        row->applyTranslationKeyArray(keys);
    }
    m_segmented->applyTheme(91, nullptr);
    m_segmented->refreshScrollViewContentSize();
    if (!m_types.empty()) m_segmented->selectSegmentAtIndex(0);
}

void TransactionsSearchViewController::viewWillAppear(bool animated) {
    ModelSearchTableViewController::viewWillAppear(animated);
    if (m_addMenu) m_addMenu->checkAndCloseMenu();
}

void TransactionsSearchViewController::viewWillAppearForFirstTime() {
    ModelSearchTableViewController::viewWillAppearForFirstTime();
    auto pages = transactionsCollectionView();
    if (!pages) return;
    pages->setUseSameCellIdentifier(false);
    pages->setTableCollectionDelegate(std::static_pointer_cast<TableCollectionViewDelegate>(self()));
    pages->setNumOfTableViews(m_types.size());
    pages->reloadData();
    if (m_types.empty()) return;
    // The page the menu entry names, when there is one for it; otherwise the first.
    const std::uint64_t initial = m_initialType ? getSectionForTransactionType(*m_initialType) : kNoPage;
    if (initial == kNoPage || initial == 0) {
        addTableHeaderViewForCode(m_types.front());
        return;
    }
    view()->layoutIfNeeded();
    selectSectionForTransactionType(*m_initialType);
    if (getSelectedSection() != initial) addTableHeaderViewForCode(m_types.front());
}

void TransactionsSearchViewController::applySkin() {
    ModelSearchTableViewController::applySkin();
    if (!isViewLoaded()) return;
    if (!m_phoneLayout)
        if (auto header = tableHeaderView())
            UIViewTheme::applyThemeBackgroundColor(header, kTabletHeaderAreaColorIndex);
    // The column headers are built again in the new skin.
    m_headers.clear();
    if (auto type = getTranTypeNumberForSection(getSelectedSection())) addTableHeaderViewForCode(*type);
}

void TransactionsSearchViewController::addTableHeaderViewForCode(std::int64_t type) {
    auto header = tableHeaderView();
    if (m_phoneLayout || !header) return;
    auto& stored = m_headers[type];
    if (!stored) {
        auto nib = ui::Nib::nibWithName(TransactionsSearchTableViewCell::kNibName);
        auto objects = nib ? nib->instantiateWithOwner(nullptr) : std::vector<std::shared_ptr<ns::Object>>{};
        auto cell =
            objects.empty() ? nullptr : std::dynamic_pointer_cast<TransactionsSearchTableViewCell>(objects.front());
        if (!cell) return;
        cell->loadAsHeaderWithTranType(type);
        stored = cell;
    }
    for (const auto& subview : std::vector<ui::ViewPtr>(header->subviews())) subview->removeFromSuperview();
    stored->setTranslatesAutoresizingMaskIntoConstraints(false);
    header->addSubview(stored);
    ui::LayoutConstraint::activateConstraints({
        stored->topAnchor().constraintEqualToAnchor(header->topAnchor()),
        stored->bottomAnchor().constraintEqualToAnchor(header->bottomAnchor()),
        stored->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor()),
        stored->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()),
    });
}

void TransactionsSearchViewController::notificationCenter(const ns::Notification& notification) {
    ModelSearchTableViewController::notificationCenter(notification);
    if (notification.name != kStoreNotification) return;
    auto dt = notification.object.objectAs<Dt>();
    if (!dt) return;
    const std::string doccode = dt->doccode().isNull() ? std::string() : dt->doccode().stringValue();
    auto source = dt->relFromDt();
    const std::string sourceCode = source && !source->doccode().isNull() ? source->doccode().stringValue() : "";
    for (std::uint64_t page = 0; page < m_types.size(); ++page) {
        const auto codes =
            Document::getDocumentCodesForTransactionType(m_types[page]).value_or(std::vector<std::string>{});
        const auto has = [&codes](const std::string& code) {
            return !code.empty() && std::find(codes.begin(), codes.end(), code) != codes.end();
        };
        if (!has(doccode) && !has(sourceCode)) continue;
        m_results.erase(m_types[page]);
        if (page == getSelectedSection() && isViewControllerVisible()) {
            std::weak_ptr<TransactionsSearchViewController> weak = self();
            ns::dispatchAsync(ns::mainQueue(), [weak, page] {
                auto screen = weak.lock();
                if (!screen) return;
                if (auto table = screen->tableViewForSection(page)) {
                    table->setShouldRefresh(true);
                    table->reloadData();
                } else {
                    screen->getModelResultsDictionaryForSection(page);
                }
            });
        }
    }
}

// ---- Search view ----

void TransactionsSearchViewController::loadCriteriaForUserAndModelSearchView() {
    if (auto search = searchView())
        search->setCriteriaForModelSearch(DtCriteriaMethods::shared().modelCriterioArrayForModelClass("Dt"));
}

void TransactionsSearchViewController::searchViewDidHelpButtonTapped(const std::shared_ptr<ns::Object>&) {
    clearSelectedPage();
}

void TransactionsSearchViewController::clearSelectedPage() {
    searchViewClearCriteria();
    auto search = searchView();
    if (auto help = search ? search->helpButton() : nullptr) help->setEnabled(false);
    const std::uint64_t page = getSelectedSection();
    const auto type = getTranTypeNumberForSection(page);
    if (!type) return;
    m_results[*type] = {};
    reloadPage(page);
    std::weak_ptr<TransactionsSearchViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak, page, type] {
        auto screen = weak.lock();
        if (!screen) return;
        screen->m_results.erase(*type);
        if (auto table = screen->tableViewForSection(page)) table->setShouldRefresh(true);
    });
}

void TransactionsSearchViewController::refreshCurrentSearchView() {
    auto search = searchView();
    auto help = search ? search->helpButton() : nullptr;
    if (!help) return;
    bool enable = false;
    if (auto type = getTranTypeNumberForSection(getSelectedSection()))
        if (auto stored = storedResultsForType(*type)) enable = !stored->empty();
    if (!enable)
        if (auto criteria = search->criteriaViewController()) enable = !criteria->getSelectedCriteria().empty();
    help->setEnabled(enable);
}

void TransactionsSearchViewController::searchViewDidShowCriteriaButtonTapped(
    const std::shared_ptr<ns::Object>& sender) {
    ModelSearchTableViewController::searchViewDidShowCriteriaButtonTapped(sender);
    if (m_addMenu) m_addMenu->checkAndCloseMenu();
    if (auto footer = footerButtonView())
        if (auto parent = footer->superview()) parent->sendSubviewToBack(footer.get());
}

void TransactionsSearchViewController::shouldApplyBlurOnTableView(bool apply) {
    shouldApplyBlur(apply, tableViewForSection(getSelectedSection()));
}

// ---- Page tables ----

const TransactionsSearchViewController::Dts* TransactionsSearchViewController::groupForIndexPath(
    ui::TableView& table, std::int64_t section) const {
    const std::uint64_t page = pageOfTable(table);
    const auto type = getTranTypeNumberForSection(page);
    if (!type) return nullptr;
    const PageResults* results = storedResultsForType(*type);
    if (!results || section < 0 || static_cast<std::size_t>(section) >= results->size()) return nullptr;
    return &(*results)[static_cast<std::size_t>(section)].second;
}

std::int64_t TransactionsSearchViewController::numberOfSectionsInTableView(ui::TableView& table) {
    const std::uint64_t page = pageOfTable(table);
    if (page == kNoPage) return 0;
    const PageResults* results = getModelResultsDictionaryForSection(page);
    return results ? static_cast<std::int64_t>(results->size()) : 0;
}

std::int64_t TransactionsSearchViewController::tableViewNumberOfRowsInSection(ui::TableView& table,
                                                                              std::int64_t section) {
    const Dts* group = groupForIndexPath(table, section);
    return group ? static_cast<std::int64_t>(group->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> TransactionsSearchViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    const std::uint64_t page = pageOfTable(table);
    auto pages = transactionsCollectionView();
    const std::string identifier =
        cellIdentifierFor(pages && pages->useSameCellIdentifier(), getTranTypeNumberForSection(page), page);
    auto cell = table.dequeueReusableCell(identifier, indexPath);
    auto row = std::dynamic_pointer_cast<TransactionsSearchTableViewCell>(cell);
    const Dts* group = groupForIndexPath(table, indexPath.section);
    if (!row || !group || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= group->size()) return cell;
    row->setZovViewControllerToActionButton(self());
    row->setModelObject(ns::Value((*group)[static_cast<std::size_t>(indexPath.row)]));
    return cell;
}

ui::Float TransactionsSearchViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return m_phoneLayout ? kPhoneRowHeight : kTabletRowHeight;
}

ui::Float TransactionsSearchViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) {
    return m_phoneLayout ? kPhoneSectionHeaderHeight : kTabletSectionHeaderHeight;
}

std::shared_ptr<ui::View> TransactionsSearchViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                            std::int64_t section) {
    const std::uint64_t page = pageOfTable(table);
    const auto type = getTranTypeNumberForSection(page);
    const PageResults* results = type ? storedResultsForType(*type) : nullptr;
    if (!results || section < 0 || static_cast<std::size_t>(section) >= results->size()) return nullptr;
    const bool temporary = (*results)[static_cast<std::size_t>(section)].first == kTempKey;
    // A header of its own per section (the sections are at most two): the title, and on phones the group's bar.
    const double height = m_phoneLayout ? kPhoneSectionHeaderHeight : kTabletSectionHeaderHeight;
    auto header = ui::View::create<ZOVView>(ui::Rect(0, 0, table.bounds().size.width, height));
    UIViewTheme::applyThemeBackgroundColorName(header, "headerSectionLabelsBackgroundColor");
    auto title = ui::View::create<ZOVLabel>();
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    title->applyTranslationKey(temporary ? "labelTempTransactions" : "labelFinalizedTransactions");
    header->addSubview(title);
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
        title->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()),
        header->trailingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), kSectionBarLeading),
    };
    if (m_phoneLayout) {
        auto bar = ui::View::create<ZOVView>();
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(bar);
        constraints.push_back(
            bar->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor(), kSectionBarLeading));
        constraints.push_back(bar->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()));
        constraints.push_back(bar->widthAnchor().constraintEqualToConstant(kSectionBarWidth));
        constraints.push_back(bar->heightAnchor().constraintEqualToConstant(kSectionBarHeight));
        constraints.push_back(
            title->leadingAnchor().constraintEqualToAnchor(bar->trailingAnchor(), kSectionBarLeading));
        UIViewTheme::applyLayerThemeWithColorThemeName(
            bar, kSectionBarLayerTheme,
            temporary ? "storeTransactionsListTemporaryBarColor" : "storeTransactionsListFinalizedBarColor");
        UIViewTheme::applyThemeTextColorName(title, "storeTransactionsListGroupTitleText");
        UIViewTheme::applyThemeFontStyle(title, 2, 2);
    } else {
        constraints.push_back(
            title->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor(), kSectionBarLeading));
        UIViewTheme::applyThemeTextColorName(title, "headerSectionLabelsTextColor");
        UIViewTheme::applyThemeFontName(title, "labelHeaderSection");
    }
    ui::LayoutConstraint::activateConstraints(constraints);
    return header;
}

// ---- Paged view and segments ----

void TransactionsSearchViewController::tableCollectionViewDidInitializedTableView(
    TableCollectionView& view, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath) {
    const auto page = static_cast<std::uint64_t>(indexPath.section);
    m_tables[page] = table;
    const std::string identifier =
        cellIdentifierFor(view.useSameCellIdentifier(), getTranTypeNumberForSection(page), page);
    const std::string nibName = TransactionsSearchTableViewCell::nibNameForDevice();
    table->registerCell(identifier, [nibName]() -> std::shared_ptr<ui::TableViewCell> {
        return ZOVTableViewCell::newFromXibName<TransactionsSearchTableViewCell>(nibName);
    });
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void TransactionsSearchViewController::tableCollectionViewWillDisplayTableView(
    TableCollectionView&, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath indexPath) {
    m_tables[static_cast<std::uint64_t>(indexPath.section)] = table;
    if (table->shouldRefresh()) table->reloadData();
}

bool TransactionsSearchViewController::tableCollectionViewShouldReloadTableView(TableCollectionView&,
                                                                                CollectionTableView& table) {
    return !table.isDecelerating();
}

void TransactionsSearchViewController::tableCollectionViewDidReloadTableView(TableCollectionView&,
                                                                             CollectionTableView& table) {
    if (pageOfTable(table) == getSelectedSection()) refreshCurrentSearchView();
    table.showNoResultsLabel(table.numberOfSections() == 0);
}

void TransactionsSearchViewController::tableCollectionViewDidScrolledToSection(
    TableCollectionView&, std::uint64_t section, std::uint64_t, bool,
    const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) {
    if (m_addMenu) m_addMenu->checkAndCloseMenu();
    if (m_segmented) m_segmented->selectSegmentAtIndex(static_cast<std::int64_t>(section));
    if (auto type = getTranTypeNumberForSection(section)) addTableHeaderViewForCode(*type);
    refreshSearchTarget();
    refreshCurrentSearchView();
    if (!visibleTableViews.empty()) visibleTableViews.front()->reloadData();
}

void TransactionsSearchViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&,
                                                                           const std::shared_ptr<ZOVButton>&,
                                                                           std::uint64_t newSegment, std::uint64_t) {
    auto pages = transactionsCollectionView();
    if (pages && newSegment < m_types.size()) pages->applySelectedSection(newSegment);
}

// ---- Add menu ----

void TransactionsSearchViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                        const ModelDataPickerObject::Ptr& entry) {
    if (!entry || !entry->object().isArray() || entry->object().array().empty()) return;
    auto document = entry->object().array().front().objectAs<Document>();
    if (!document) return;
    const std::int64_t type = document->tranType();
    if (type == DtCriteriaMethods::kNoTranType) return;
    selectSectionForTransactionType(type);
    const auto codes = Document::getDocumentCodesForTransactionType(type).value_or(std::vector<std::string>{});
    std::shared_ptr<ZOVViewController> screen;
    if (codes.size() == 1 && (type == Document::kTranExport || type == Document::kTranImport)) {
        auto documentScreen = newDocumentScreen();
        auto opening = CustomerDocumentScreenInterface::of(documentScreen);
        if (!opening) return;
        opening->createTransactionType(type, nullptr);
        screen = documentScreen;
    } else {
        auto form = ZOVViewController::newFromXib<TransactionsMasterEditViewController>();
        if (form) form->createTransactionType(type);
        screen = form;
    }
    if (screen) TopContainerViewController::presentVC(screen, true, kDocumentScreenSizeStyle, self());
}

// ---- Row actions ----

void TransactionsSearchViewController::actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button,
                                                                               std::uint64_t code) {
    auto dt = std::dynamic_pointer_cast<Dt>(button.userInfoObject());
    if (!dt) return;
    if (presentedViewController()) dismissViewControllerAnimated(false, nullptr);
    switch (code) {
        case ActionMenuButton::kActionEdit:
        case ActionMenuButton::kActionView: {
            auto screen = newDocumentScreen();
            if (!screen) return;
            screen->editTransaction(dt);
            TopContainerViewController::presentVC(screen, true, kDocumentScreenSizeStyle, self());
            return;
        }
        case ActionMenuButton::kActionDelete:
            AlertControllerMethods::showAlert(kYesNoAlert, kTitleDelete, "alertMessageDeleteTransaction",
                                              kAlertActionNo, self(), {}, dt, 0);
            return;
        case ActionMenuButton::kActionCancel:
            if (dt->canBeCanceled())
                AlertControllerMethods::showAlert(kYesNoAlert, kTitleCancel, "alertMessageCancelTransaction",
                                                  kAlertActionNo, self(), {}, dt, 0);
            else
                AlertControllerMethods::showAlert(1, kTitleCancel, "alertMessageCannotCancelTransaction", self());
            return;
        default:
            return;
    }
}

void TransactionsSearchViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>& alert, const std::string& titleKey, const ui::AlertActionPtr& action,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t tag) {
    auto dt = std::dynamic_pointer_cast<Dt>(info);
    if ((titleKey != kTitleDelete && titleKey != kTitleCancel) || !dt) {
        ModelSearchTableViewController::
            alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
                alert, titleKey, action, type, info, tag);
        return;
    }
    if (type != kAlertActionYes) return;
    runConfirmedAction(titleKey, dt);
}

void TransactionsSearchViewController::runConfirmedAction(const std::string& titleKey, const std::shared_ptr<Dt>& dt) {
    ZOVProgressHUD::showWithStatus("progressLoading", view());
    const std::uint64_t page = getSelectedSection();
    const auto type = getTranTypeNumberForSection(page);
    std::weak_ptr<TransactionsSearchViewController> weak = self();
    ns::dispatchAsync(ns::globalQueue(), [weak, titleKey, dt, page, type] {
        auto screen = weak.lock();
        if (!screen) return;
        bool cancelled = false;
        bool cancelFailed = false;
        bool deleted = false;
        std::optional<std::string> failure;
        if (titleKey == kTitleCancel) {
            const auto records = Dt::prepareCancelForDt(dt);
            // updateModelsArray shows the update-error alert itself when the save fails.
            if (records && !records->empty()) {
                cancelled = screen->updateModelsArray(*records);
                cancelFailed = !cancelled;
            }
        } else {
            ns::Error error;
            TransactionsObject::deleteTempTransaction(dt, &error);
            deleted = !error.isSet();
            if (!deleted) failure = error.localizedDescription();
        }
        ns::dispatchAsync(ns::mainQueue(), [weak, dt, page, type, cancelled, cancelFailed, deleted, failure] {
            auto screen = weak.lock();
            if (!screen) return;
            // The records were marked cancelled before the save failed: the page's results no longer match the
            // database, so they are dropped and read again the next time the page shows (it is not reloaded now).
            if (cancelFailed && type) {
                screen->m_results.erase(*type);
                if (auto table = screen->tableViewForSection(page)) table->setShouldRefresh(true);
            }
            if (deleted && type) {
                auto& results = screen->m_results[*type];
                for (auto group = results.begin(); group != results.end(); ++group) {
                    if (group->first != kTempKey) continue;
                    auto& list = group->second;
                    list.erase(std::remove(list.begin(), list.end(), dt), list.end());
                    if (list.empty()) results.erase(group);
                    break;
                }
            }
            if (failure) AlertControllerMethods::showAlertWithTitle("alertTitleDeleteTransaction", *failure, screen);
            if (cancelled || deleted) screen->reloadPage(page);
            if (screen->isViewLoaded()) ZOVProgressHUD::dismissForView(screen->view());
        });
    });
}

bool TransactionsSearchViewController::menuContainerViewControllerShouldhandlePanGestureRecognizer(
    MenuContainerViewController&, ui::GestureRecognizer& recognizer) {
    auto view = recognizer.view();
    return view && dynamic_cast<ui::NavigationBar*>(view.get()) != nullptr;
}

namespace {
// The screen's class as the menu creates it: a menu entry's scene identifier chooses the page it opens on.
class TransactionsSearchScreenClass final : public MenuScreenClass {
public:
    TransactionsSearchScreenClass()
        : MenuScreenClass("TransactionsSearchViewController", &ModelSearchTableViewController::staticClass(),
                          [] { return TransactionsSearchViewController::newViewController(); }) {}
    ui::ViewControllerPtr newWithKeyIdentifier(const std::string& identifier) const override {
        return TransactionsSearchViewController::newWithSceneIdentifier(identifier);
    }
    ui::ViewControllerPtr newViewController() const override {
        return TransactionsSearchViewController::newViewController();
    }
};
}  // namespace

const ns::Class& TransactionsSearchViewController::staticClass() {
    static const TransactionsSearchScreenClass cls;
    return cls;
}
const ns::Class& TransactionsSearchViewController::objectClass() const { return staticClass(); }
