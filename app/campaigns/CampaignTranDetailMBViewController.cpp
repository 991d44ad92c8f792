/*
 * Runs a phone list of one campaign's customers, with a status filter bar and a search field above
 * the table. A CampaignTranObject holds the rows: resultsLines is the unfiltered source, and
 * predicateResultsArrayForSegment turns it into the rows shown, for the table and the object
 * alike. The shared state is the selected segment, where 0 means all and n means status n - 1.
 * Filter choices, a campaign change and the object's reports about customers lead to that method.
 * A sync starts a data check at once if the list or its detail screen is on show, and otherwise
 * sets a flag that viewWillAppear acts on.
 */
#include "campaigns/CampaignTranDetailMBViewController.h"

#include <vector>

#include "Filter/FilterButton.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/JSON.h"
#include "Menu/MenuPropertyList.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "Synchro/SynchroMethods.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "campaigns/CampaignHelpers.h"
#include "campaigns/CampaignTranDetailTableViewCell.h"
#include "campaigns/CampaignTranDetailViewMBViewController.h"
#include "campaigns/CampaignTranMasterDetailMBViewController.h"
#include "ns/Dispatch.h"
#include "ns/Exception.h"
#include "records/Campaign.h"
#include "records/CampaignStatusLabel.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace campaignphonelist {

using namespace campaignhelpers;

// Statuses run from 0 to 3, so with the "all" entry the filter offers five choices at most.
constexpr std::int64_t kStatusCount = 4;
constexpr double kBarInset = 10;
constexpr double kBarButtonSide = 44;
constexpr double kCounterWidth = 44;
constexpr double kCounterHeight = 24;
constexpr double kTopShadowHeight = 4;
// The information screen from the bottom, size style 1 (the phone's sheet).
constexpr std::uint64_t kInfoSizeStyle = 1;
// Skin values of the filter bar.
constexpr std::int64_t kContainerBackgroundTheme = 5;
constexpr std::int64_t kContainerBorderLayerTheme = 10;
constexpr std::int64_t kContainerBorderColorTheme = 7;
constexpr std::int64_t kRoundedLayerTheme = 32;
constexpr std::int64_t kShadowLayerTheme = 20;
constexpr std::int64_t kFilterTitleTextTheme = 4;
constexpr const char* kBarColor = "navigationBarBackgroundColor";
constexpr const char* kBarItemColor = "mainNavigationItemColor";
constexpr const char* kClearBackground = "clearBackgroundColor";
constexpr const char* kTopShadowImage = "topShadow";
constexpr const char* kMoreDetailsImage = "moreInfoButton";
constexpr const char* kLineColor = "lightBorderColor";

// Keeps the order of the lines, so that a row index means the same line in the table's array as in
// the object's own typed array.
ns::Array arrayOf(const CampaignTranObject::Lines& lines) {
    ns::Array out;
    out.reserve(lines.size());
    for (const auto& line : lines) out.push_back(ns::Value(std::static_pointer_cast<ns::Object>(line)));
    return out;
}

// Compares customer codes and not pointers, because a replaced record is a different object for
// the same customer. A null or a model of another type on either side gives false.
bool sameCustomer(const std::shared_ptr<NEBOrmModel>& a, const std::shared_ptr<NEBOrmModel>& b) {
    auto la = std::dynamic_pointer_cast<CampaignTranDetail>(a);
    auto lb = std::dynamic_pointer_cast<CampaignTranDetail>(b);
    return la && lb && textOf(la->customer()) == textOf(lb->customer());
}

}  // namespace campaignphonelist
namespace cpl = campaignphonelist;
namespace {
using namespace campaignhelpers;
}  // namespace

// The filter bar over the shared search list frame: the filter button, the chosen filter's caption, the count bubble
// and the more-details button on a shadowed strip; the search field, its bottom line and the table below it.
struct CampaignTranDetailMBViewControllerNib {
    // Builds the view tree in code, in place of a nib file: first the shared search frame, then
    // the bar and its controls, then the constraints, and last the links to the owner. The order
    // matters, since a constraint can only be activated once its two views share an ancestor.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        using Screen = CampaignTranDetailMBViewController;
        auto table = ui::View::create<ZOVTableView>();
        auto frame = ModelDataPickerSearchViewController::makeSearchListFrame(table);
        // Ties the container's bottom to the table's and stores the constraint in the frame, so
        // that connectSearchListFrame below receives this one.
        frame.constraints.scrollViewBottom = ModelDataPickerSearchViewController::activated(
            frame.container->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()));
        const auto& root = frame.root;
        const auto& safe = root->safeAreaLayoutGuide();
        auto bar = ui::View::create<ZOVView>();
        auto filter = ui::View::create<FilterButton>(ui::Rect(0, 0, cpl::kBarButtonSide, cpl::kBarButtonSide));
        auto title = ui::View::create<ZOVLabel>();
        auto counter = ui::View::create<ZOVLabel>();
        auto more = ui::View::create<ZOVButton>();
        auto topShadow = ui::View::create<ZOVImageView>();
        auto searchLine = ui::View::create<ZOVImageView>();
        // The bar and its shadow hang on the root, while the four controls hang on the bar and
        // move with it. Autoresizing translation is turned off for each, or its generated
        // constraints would clash with the ones below.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{bar, topShadow}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{filter, title, counter, more}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            bar->addSubview(v);
        }
        searchLine->setTranslatesAutoresizingMaskIntoConstraints(false);
        frame.container->addSubview(searchLine);
        // The bar takes the top of the safe area; the frame's container starts under it.
        frame.top->setActive(false);
        // The frame's earlier top constraint is switched off first, because two active ones would
        // give the container two different tops. The new one replaces it in the frame before the
        // frame is handed to the screen.
        frame.top = ModelDataPickerSearchViewController::activated(
            frame.container->topAnchor().constraintEqualToAnchor(bar->bottomAnchor(), cpl::kBarInset));
        // Trailing edges are written with the outer view first, so that insets stay positive: the
        // last button ends 10 / 2 = 5 points before the bar's edge. In the row all but the caption
        // has a fixed width, so the caption takes what is left. On a bar 375 points wide the fixed
        // parts use 10 + 44 + 6 + 6 + 44 + 6 + 44 + 5 = 165, which leaves it 210.
        ui::LayoutConstraint::activateConstraints({
            bar->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            bar->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(bar->trailingAnchor()),
            bar->heightAnchor().constraintEqualToConstant(Screen::kFilterBarHeight),
            topShadow->topAnchor().constraintEqualToAnchor(bar->bottomAnchor()),
            topShadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(topShadow->trailingAnchor()),
            topShadow->heightAnchor().constraintEqualToConstant(cpl::kTopShadowHeight),
            filter->leadingAnchor().constraintEqualToAnchor(bar->leadingAnchor(), cpl::kBarInset),
            filter->centerYAnchor().constraintEqualToAnchor(bar->centerYAnchor()),
            filter->widthAnchor().constraintEqualToConstant(cpl::kBarButtonSide),
            filter->heightAnchor().constraintEqualToConstant(cpl::kBarButtonSide),
            title->leadingAnchor().constraintEqualToAnchor(filter->trailingAnchor(), 6),
            title->centerYAnchor().constraintEqualToAnchor(bar->centerYAnchor()),
            counter->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), 6),
            counter->centerYAnchor().constraintEqualToAnchor(bar->centerYAnchor()),
            counter->widthAnchor().constraintEqualToConstant(cpl::kCounterWidth),
            counter->heightAnchor().constraintEqualToConstant(cpl::kCounterHeight),
            more->leadingAnchor().constraintEqualToAnchor(counter->trailingAnchor(), 6),
            bar->trailingAnchor().constraintEqualToAnchor(more->trailingAnchor(), cpl::kBarInset / 2),
            more->centerYAnchor().constraintEqualToAnchor(bar->centerYAnchor()),
            more->widthAnchor().constraintEqualToConstant(cpl::kBarButtonSide),
            more->heightAnchor().constraintEqualToConstant(cpl::kBarButtonSide),
            searchLine->topAnchor().constraintEqualToAnchor(frame.search->bottomAnchor(), -1),
            searchLine->leadingAnchor().constraintEqualToAnchor(frame.search->leadingAnchor()),
            frame.search->trailingAnchor().constraintEqualToAnchor(searchLine->trailingAnchor()),
            searchLine->heightAnchor().constraintEqualToConstant(1),
        });
        // An owner of another class still gets the root view, but nothing is connected to it.
        if (auto screen = std::dynamic_pointer_cast<Screen>(owner)) {
            screen->connectSearchListFrame(frame, table);
            screen->setModelDataTableView(table);
            screen->m_shadowView = bar;
            screen->m_filterButton = filter;
            screen->m_filterTitleLabel = title;
            screen->m_filterResultsNumberLabel = counter;
            screen->m_moreDetailsButton = more;
            screen->m_topViewShadowImageView = topShadow;
            screen->m_searchTextViewBottomLineImageView = searchLine;
        }
        return {root};
    }
};

namespace {
// Registers the builder during static initialisation, so the name is known before a screen is
// first created from it. The comma expression only gives the constant a value to hold.
[[maybe_unused]] const bool kCampaignTranDetailMBNibRegistered =
    (ui::Nib::registerNib(CampaignTranDetailMBViewController::kNibName, &CampaignTranDetailMBViewControllerNib::build),
     true);
}  // namespace

// Works only while a shared_ptr owns the screen, so it can't be called from the constructor.
std::shared_ptr<CampaignTranDetailMBViewController> CampaignTranDetailMBViewController::self() {
    return std::static_pointer_cast<CampaignTranDetailMBViewController>(shared_from_this());
}

// Creates the object on first use, so callers here needn't test for null. That first use may come
// before the screen has its picker, which is why viewDidLoad fills the picker in again.
std::shared_ptr<CampaignTranObject> CampaignTranDetailMBViewController::campaignTranDetailObject() {
    if (!m_object) {
        m_object = std::make_shared<CampaignTranObject>();
        m_object->setModelDataPicker(modelDataPicker());
    }
    return m_object;
}

// Gives an empty string as long as no campaign master is set, so callers must cope with an empty
// code.
std::string CampaignTranDetailMBViewController::campaignCode() {
    auto master = campaignTranDetailObject()->campaignTranMaster();
    return master ? textOf(master->campaign()) : std::string();
}

// ---- Set-up ----

void CampaignTranDetailMBViewController::viewDidLoad() {
    // Set ahead of the base class's set-up, so that it runs with the insets in place.
    setContainerInsets(MenuPropertyList::getContainerInsets());
    ModelDataPickerTableViewController::viewDidLoad();
    m_selectedSegment = 0;
    // The list asks for the field's hide button before the view exists: the field takes it now.
    setEnableSearchTextFieldHideView(enableSearchTextFieldHideView());
    auto object = campaignTranDetailObject();
    // The object may have been made by an earlier call, when the picker was still missing; a
    // picker already set is left alone.
    if (!object->modelDataPicker()) object->setModelDataPicker(modelDataPicker());
    registerSynchroNotifications(true);
    // The same module key is tested in synchroNotificationCenter, so the two have to stay equal.
    SynchroMethods::enableSyncNotificationModule(kSyncModule);
    registerNotification(CHECK_CONNECTION_NOTIF);
    registerNotification(kActivityNotification);
    if (auto filter = filterButton()) {
        filter->setZovViewController(std::static_pointer_cast<ZOVViewController>(self()));
        filter->applyHeaderTranslationKey(kFilterHeaderKey, kStatusSection);
        filter->setSelectedFilterLabel(filterTitleLabel());
    }
    // Comes after the button has received its header and its caption label, because selecting the
    // first choice needs both.
    updateFilterButtonStatus();
    if (auto more = moreDetailsButton()) {
        // The button belongs to this screen's own view tree, so a strong capture in its handler
        // would keep the screen alive for good.
        std::weak_ptr<CampaignTranDetailMBViewController> weak = self();
        more->addTarget(
            self(),
            [weak](ui::Control&, ui::Event*) {
                if (auto screen = weak.lock()) screen->didMoreDetailsButtonTapped();
            },
            ui::ControlEventTouchUpInside);
    }
    if (auto table = modelDataTableView()) table->setCustomSeparatorStyle(kTableSeparatorStyle);
    // Joined last, when the filter and the table are ready for the changes that the object's
    // reports bring.
    object->setCampaignTranDetailDelegate(std::static_pointer_cast<CampaignTranObjectDelegate>(self()));
}

std::shared_ptr<ui::Nib> CampaignTranDetailMBViewController::tableViewCellNibToRegister() {
    // The cell's nib has to be registered before the next line can look it up by name.
    CampaignTranDetailTableViewCell::registerNib();
    return ui::Nib::nibWithName(CampaignTranDetailTableViewCell::kNibName);
}

void CampaignTranDetailMBViewController::viewWillAppear(bool animated) {
    ModelDataPickerTableViewController::viewWillAppear(animated);
    if (auto item = zovNavigationItem()) item->applyNavigationTitle(Campaign::getDescrForCampaignCode(campaignCode()));
    auto object = campaignTranDetailObject();
    // Back in view: a download paused while another screen covered the list goes on.
    object->setDownloadPaused(false);
    // Codes left here belong to customers still to be fetched, for instance after a pause. The
    // pause is lifted first, so that the new check doesn't start under it.
    if (!object->customerThatNotExistsArray().empty()) object->checkForCustomersThatNotExistsInDatabase();
    // Set by a sync that came while the list was out of sight, or by a report that customers were
    // found. It is cleared once the check has been asked for, so the next appearance doesn't
    // repeat it.
    if (m_shouldReloadTable) {
        object->checkCampaignTranDetailMaxDbUpdDateForMapCodeForSelectedMap();
        m_shouldReloadTable = false;
    }
}

// Tells leaving for good from being covered. When a customer's detail is pushed, this screen is
// still in the navigation stack and the answer is false; with no navigation controller, or when it
// isn't in the stack, the answer is true.
bool CampaignTranDetailMBViewController::wasPopped() const {
    if (isMovingFromParentViewController()) return true;
    auto nav = navigationController();
    if (!nav) return true;
    for (const auto& screen : nav->viewControllers())
        if (screen.get() == this) return false;
    return true;
}

void CampaignTranDetailMBViewController::viewDidDisappear(bool animated) {
    ModelDataPickerTableViewController::viewDidDisappear(animated);
    auto object = campaignTranDetailObject();
    // The two ways of disappearing need opposite handling: a popped list reports back and drops
    // its pending codes, while a covered one keeps them and only pauses.
    if (wasPopped()) {
        if (auto delegate = campaignTranDetailDelegate())
            delegate->campaignTranDetailViewControllerDidReturnWithCampaignTranMasterCode(*this,
                                                                                          object->campaignTranMaster());
        // Leaving the list gives up the customers not downloaded yet.
        object->setCustomerThatNotExistsArray({});
        // No codes are left to fetch, so the pause is lifted rather than left set on an object
        // that may live on.
        object->setDownloadPaused(false);
        return;
    }
    // Covered by another screen (a customer's detail): the download pauses and the codes stay, so that no row
    // keeps waiting for a customer nobody fetches once the list shows again.
    object->setDownloadPaused(true);
}

// Closes an open search field when the campaign is a different one. With a master set, the filter
// then goes back to "all" whatever the argument was, and the rows are rebuilt.
void CampaignTranDetailMBViewController::setIsSameCampaign(bool same) {
    m_isSameCampaign = same;
    auto search = searchTextView();
    if (!same && search && search->searchTextFieldViewVisible()) {
        std::weak_ptr<CampaignTranDetailMBViewController> weak = self();
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            auto screen = weak.lock();
            // The field is looked up and its visibility tested again, because either may have
            // changed between queueing this block and running it.
            auto field = screen ? screen->searchTextView() : nullptr;
            // Hides the field and clears its text.
            if (field && field->searchTextFieldViewVisible()) field->didHideUnhideButtonButtonTapped(nullptr);
        });
    }
    if (campaignTranDetailObject()->campaignTranMaster()) {
        m_selectedSegment = 0;
        // Before the view is loaded there is no button to update; viewDidLoad makes the same call
        // later.
        if (isViewLoaded()) updateFilterButtonStatus();
        predicateResultsArrayForSegment(0);
    }
    // Also runs without a master, when the rebuild above, which refreshes the counter too, has
    // been skipped.
    updateResultsNumberLabel();
}

// Only true starts any work. The title and the filter's choices are rewritten on the next turn of
// the main queue, and only if the screen still exists with its view loaded.
void CampaignTranDetailMBViewController::setShouldChangeTranslations(bool change) {
    m_shouldChangeTranslations = change;
    if (!change) return;
    std::weak_ptr<CampaignTranDetailMBViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        auto screen = weak.lock();
        if (!screen || !screen->isViewLoaded()) return;
        if (auto item = screen->zovNavigationItem())
            item->applyNavigationTitle(Campaign::getDescrForCampaignCode(screen->campaignCode()));
        screen->updateFilterButtonStatus();
    });
}

// ---- The status filter ----

FilterArray CampaignTranDetailMBViewController::getTranslationsArrayForFilterButton() {
    // Labels that fail to load and labels that are empty end alike: an empty list of choices,
    // without even the "all" entry.
    std::optional<CampaignStatusLabel::Titles> labels;
    try {
        labels = CampaignStatusLabel::cachedCampaingStatusLabelsForCampaignCode(campaignCode());
    } catch (const ns::Exception&) {
        labels.reset();
    }
    FilterArray choices;
    if (!labels || labels->empty()) return choices;
    auto all = ModelDataPickerObject::create();
    // Code 0 is kept for "all", which is why the real statuses are shifted up by one below.
    all->setCodeid(0);
    all->setTranslationKey(kAllStatusesKey);
    choices.push_back(all);
    // Statuses without a caption are left out, but the code still comes from the status and not
    // from the position. With captions for 0 and 3 only, the choices carry the codes 0, 1 and 4,
    // and choosing 4 later selects the rows with status 3.
    for (std::int64_t status = 0; status < cpl::kStatusCount; ++status) {
        const auto found = labels->find(status);
        if (found == labels->end() || found->second.empty()) continue;
        auto choice = ModelDataPickerObject::create();
        choice->setCodeid(status + 1);
        choice->setTranslationKey(found->second);
        choices.push_back(choice);
    }
    return choices;
}

void CampaignTranDetailMBViewController::updateFilterButtonStatus() {
    auto filter = filterButton();
    if (!filter) return;
    const FilterArray choices = getTranslationsArrayForFilterButton();
    // An empty list is applied as well, so that the choices of an earlier campaign don't stay in
    // the button. Otherwise the first entry, "all", is preselected.
    filter->applyFilterArray(choices, kStatusSection);
    if (!choices.empty()) filter->applySelectedFilterArray({choices.front()}, kStatusSection);
}

void CampaignTranDetailMBViewController::filterViewControllerDidApplyFilterDictionary(FilterViewController&,
                                                                                      const FilterDictionary&,
                                                                                      const FilterDictionary& changed) {
    // An empty set of changes means the filter was closed as it was, so the rows and the scroll
    // position stay.
    if (changed.empty()) return;
    ModelDataPickerObject::Ptr chosen;
    // Anything but exactly one chosen status, or a choice without a code, falls back to segment 0
    // and shows all rows.
    if (const auto section = changed.find(kStatusSection); section != changed.end() && section->second.size() == 1)
        chosen = section->second.front();
    m_selectedSegment = chosen && chosen->codeid() ? *chosen->codeid() : 0;
    predicateResultsArrayForSegment(m_selectedSegment);
}

// Filters afresh from resultsLines each time and never from the rows on show, so going from one
// status straight to another loses nothing. The results then go to the table's model, the object,
// the counter and the table, in that order.
void CampaignTranDetailMBViewController::predicateResultsArrayForSegment(std::int64_t segment) {
    auto object = campaignTranDetailObject();
    CampaignTranObject::Lines rows;
    for (const auto& line : object->resultsLines()) {
        if (segment < 1) {
            rows.push_back(line);
            continue;
        }
        const ns::Value status = line->status();
        // Segment 2 keeps the rows whose status is 1. A row whose status isn't a number matches no
        // segment and shows only under "all".
        if (status.isNumber() && status.integerValue() == segment - 1) rows.push_back(line);
    }
    // The copy for the table must be made before the next statement moves the rows away. Both
    // arrays need the same rows in the same order, or an index path would mean different customers
    // in each.
    setModelResultsMutableArray(cpl::arrayOf(rows));
    object->setModelResultsMutableArray(std::move(rows));
    object->setSelectedSegment(segment);
    // Reads the object's filtered array, so it has to follow the assignment above.
    updateResultsNumberLabel();
    // Comes after both arrays are replaced, since the reload asks for the new row count and cells.
    if (auto table = modelDataTableView()) table->reloadData();
    scrollToTopOnNextTurn();
}

// Goes through the filter with the current segment, so that a reload asked for through this method
// keeps the chosen status.
void CampaignTranDetailMBViewController::populateModelResultsArrayToReloadView() {
    predicateResultsArrayForSegment(m_selectedSegment);
}

// Counts the filtered rows and not the whole campaign: with 40 customers, 12 of them in the chosen
// status, it shows 12.
void CampaignTranDetailMBViewController::updateResultsNumberLabel() {
    if (auto label = filterResultsNumberLabel())
        label->setText(std::to_string(campaignTranDetailObject()->modelResultsMutableArray().size()));
}

// Waits for the next turn of the main queue, so that the reload just requested comes before the
// offset is set. The table is looked up again then, since the screen may be gone.
void CampaignTranDetailMBViewController::scrollToTopOnNextTurn() {
    std::weak_ptr<CampaignTranDetailMBViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        auto screen = weak.lock();
        if (auto table = screen ? screen->modelDataTableView() : nullptr) table->setContentOffset({0, 0}, false);
    });
}

// ---- Rows ----

std::shared_ptr<ui::TableViewCell> CampaignTranDetailMBViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto object = campaignTranDetailObject();
    auto cell = ModelDataPickerTableViewController::tableViewCellForRowAtIndexPath(table, indexPath);
    // The base class has already made and filled the cell; this adds what only this screen knows.
    // It is repeated at each request because a reused cell may still carry values from another row
    // or campaign. A cell of another type is returned untouched.
    if (auto row = std::dynamic_pointer_cast<CampaignTranDetailTableViewCell>(cell)) {
        row->setCampaign(campaignCode());
        row->activityStatusObject()->setCampaignActivityArray(object->campaignActivityArray());
        row->activityStatusObject()->setZovViewController(std::static_pointer_cast<ZOVViewController>(self()));
    }
    return cell;
}

ui::Float CampaignTranDetailMBViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return static_cast<ui::Float>(kRowHeight);
}

void CampaignTranDetailMBViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                          ns::IndexPath indexPath) {
    auto nav = zovNavigationController();
    if (!nav || nav->topViewController().get() != this) return;  // another screen lies over the list
    auto row = std::dynamic_pointer_cast<CampaignTranDetailTableViewCell>(table.cellForRowAtIndexPath(indexPath));
    // A row without a live cell has no status object to hand on, so nothing opens.
    if (!row) return;
    auto detail = ZOVViewController::newFromXib<CampaignTranDetailViewMBViewController>();
    detail->setCampaign(Campaign::getDescrForCampaignCode(campaignCode()));
    // Hands over the row's own status object and not a new one, so the detail starts from the same
    // state that the row shows.
    detail->loadWithActivityStatus(row->activityStatusObject());
    // Remembered so that a sync and a replaced record can find the open detail later.
    m_detailScreen = detail;
    nav->pushViewController(detail, true);
    // The tap opens a screen and isn't a choice to keep, so both the picker's list of selected
    // items and the table's highlight are cleared.
    selectedItemsArray().clear();
    table.deselectRow(indexPath, false);
}

// ---- More details ----

void CampaignTranDetailMBViewController::didMoreDetailsButtonTapped() {
    // Screens present from the topmost of their ancestors: a screen shown there already (the information) wins.
    std::shared_ptr<ui::ViewController> top = self();
    while (auto parent = top->parentViewController()) top = parent;
    if (top->presentedViewController()) return;
    auto info = ZOVViewController::newFromXib<CampaignTranMasterDetailMBViewController>();
    info->setCampaignTranMaster(campaignTranDetailObject()->campaignTranMaster());
    TopContainerViewController::presentFromBottomVC(info, cpl::kInfoSizeStyle,
                                                    std::static_pointer_cast<ui::ViewController>(self()));
}

// ---- Notifications ----

void CampaignTranDetailMBViewController::synchroNotificationCenter(const ns::Notification& notification) {
    // Syncs that don't concern this module are ignored, which spares the list a needless check.
    if (!SynchroMethods::shouldRefreshSyncNotificationModule(kSyncModule, notification)) return;
    auto object = campaignTranDetailObject();
    // The sync may have changed the rows behind these two counts, so the stored values are emptied
    // rather than left out of date.
    if (auto master = object->campaignTranMaster()) {
        master->setCampaignCompletionCount(ns::Value());
        master->setCampaignDetailCount(ns::Value());
    }
    // A list covered by its own detail isn't visible, yet the detail needs the new data too.
    // Holding the pointer isn't enough proof that the detail is open, so it is searched for in the
    // navigation stack.
    bool detailShown = false;
    if (auto detail = campaignTranDetailViewMBViewController())
        if (auto nav = navigationController())
            for (const auto& screen : nav->viewControllers())
                if (screen == detail) detailShown = true;
    if (isViewControllerVisible() || detailShown)
        object->checkCampaignTranDetailMaxDbUpdDateForMapCodeForSelectedMap();
    else
        m_shouldReloadTable = true;
}

void CampaignTranDetailMBViewController::notificationCenter(const ns::Notification& notification) {
    ModelDataPickerTableViewController::notificationCenter(notification);
    auto object = campaignTranDetailObject();
    if (notification.name == CHECK_CONNECTION_NOTIF) {
        // Only a notice about the sync address counts here, and it must come without user info and
        // while the list is visible.
        if (!notification.object.isString() || notification.object.stringValue() != JSON_URL_SYNCHRO) return;
        if (!notification.userInfo.isNull() || !isViewControllerVisible()) return;
        // Takes up a fetch that stopped with codes still waiting; the second test keeps a new
        // check from starting while a download runs.
        if (!object->customerThatNotExistsArray().empty() && !object->isDownloadingCustomers())
            object->checkForCustomersThatNotExistsInDatabase();
        return;
    }
    if (notification.name != kActivityNotification) return;
    // A new or changed activity can alter the campaign's completion, so the stored counts are
    // emptied here as after a sync.
    if (auto master = object->campaignTranMaster()) {
        master->setCampaignCompletionCount(ns::Value());
        master->setCampaignDetailCount(ns::Value());
    }
    auto table = modelDataTableView();
    const auto selected = table ? table->indexPathForSelectedRow() : std::nullopt;
    if (!selected) return;
    std::weak_ptr<ZOVTableView> weakTable = table;
    const ns::IndexPath path = *selected;
    ns::dispatchAsync(ns::mainQueue(), [weakTable, path] {
        auto t = weakTable.lock();
        if (!t) return;
        // By this turn the row may have scrolled away, so it is looked for again among the visible
        // ones. Giving the row its own model once more makes it redraw from the record as it now
        // stands.
        for (const auto& visible : t->indexPathsForVisibleRows())
            if (visible == path)
                if (auto row =
                        std::dynamic_pointer_cast<CampaignTranDetailTableViewCell>(t->cellForRowAtIndexPath(path)))
                    row->setModelObject(row->modelObject());
    });
}

// ---- The controller's reports ----

void CampaignTranDetailMBViewController::didReplaceCampaignDetailAtIndexPath(
    ns::IndexPath indexPath, const std::shared_ptr<CampaignTranDetail>& detail) {
    auto table = modelDataTableView();
    // Worked out at once, while the reported index path still fits the table; the block below
    // relies on the answer one turn later.
    bool visible = false;
    if (table)
        for (const auto& path : table->indexPathsForVisibleRows()) visible = visible || path == indexPath;
    std::weak_ptr<CampaignTranDetailMBViewController> weak = self();
    // On the next turn: the row redraws with its record first, so that the detail screen gets a status object that
    // already knows the new status.
    ns::dispatchAsync(ns::mainQueue(), [weak, indexPath, detail, visible] {
        auto screen = weak.lock();
        if (!screen) return;
        std::shared_ptr<CampaignTranDetailTableViewCell> row;
        if (auto t = screen->modelDataTableView(); t && visible) {
            row = std::dynamic_pointer_cast<CampaignTranDetailTableViewCell>(t->cellForRowAtIndexPath(indexPath));
            if (row) row->setModelObject(ns::Value(std::static_pointer_cast<ns::Object>(detail)));
        }
        auto shown = screen->campaignTranDetailViewMBViewController();
        if (!shown || !shown->activityStatusObject()) return;
        // The open detail may belong to another customer than the replaced record, and then it
        // must stay as it is.
        if (!cpl::sameCustomer(shown->activityStatusObject()->mainModel(), detail)) return;
        // A visible row has just taken the new record, so its status object is preferred. With the
        // row off screen, the detail's own object is refreshed instead.
        auto status = row ? row->activityStatusObject() : shown->activityStatusObject();
        // Has to come before the reload, which draws the detail from this object.
        status->refreshStatus();
        shown->checkAndReloadViewController(status);
    });
}

void CampaignTranDetailMBViewController::updateForCustomersThatNotExistsInDatabase(bool found) {
    // The controller reports on the main queue; the flag and the rebuild change there, before the reload.
    if (found) m_shouldReloadTable = true;
    std::weak_ptr<CampaignTranDetailMBViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak, found] {
        auto screen = weak.lock();
        if (!screen) return;
        // Nothing found: both the progress display on this view and the general one are closed
        // before the alert appears. Its OK button then leads out of the screen, through the alert
        // callback below.
        if (!found) {
            if (screen->isViewLoaded()) ZOVProgressHUD::dismissForView(screen->view());
            ZOVProgressHUD::dismiss();
            AlertControllerMethods::showAlert(kAlertKindOK, kNoCustomersTitle, kNoCustomersMessage,
                                              std::static_pointer_cast<ui::ViewController>(screen));
        }
        // Runs in both cases, so the table also matches the object's lines when no customer was
        // found.
        screen->predicateResultsArrayForSegment(screen->m_selectedSegment);
    });
}

void CampaignTranDetailMBViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>&, std::uint64_t) {
    // The title key tells this alert from others that report to the same method; only its OK
    // button closes the list.
    if (titleKey != kNoCustomersTitle || type != kAlertActionTypeOK) return;
    // The delegate is told to reload before the screen goes back, while this list is still in
    // place as the sender.
    if (auto delegate = campaignTranDetailDelegate())
        delegate->campaignTranDetailViewControllerShouldReloadCampaignTranMasterTable(*this);
    didBackButtonTapped(nullptr);
}

// ---- Captions and skin ----

void CampaignTranDetailMBViewController::applyLanguage() {
    ModelDataPickerTableViewController::applyLanguage();
    // Emptied first, so that no caption in the old language stays if the button has no chosen
    // filter to write.
    for (const auto& label : {filterTitleLabel(), filterResultsNumberLabel()})
        if (label) label->setText("");
    // The filter button writes the chosen filter's caption again, in the new language; the choice stays.
    if (auto filter = filterButton()) {
        FilterDictionary chosen;
        if (auto value = filter->getSelectedFilterObjectAtSection(kStatusSection)) chosen[kStatusSection] = {value};
        filter->checkAndApplySelectedLabelTextForFilterDictionary(chosen);
    }
    // The counter was emptied with the caption above, so its number has to be written again.
    updateResultsNumberLabel();
}

void CampaignTranDetailMBViewController::applySkin() {
    ModelDataPickerTableViewController::applySkin();
    // Before the view is loaded there are no bar, labels or buttons to colour.
    if (!isViewLoaded()) return;
    UIViewTheme::applyThemeBackgroundColorWithImageName(topViewShadowImageView(), cpl::kTopShadowImage,
                                                        kImageGroupGlobal);
    if (auto container = containerView()) {
        UIViewTheme::applyThemeBackgroundColor(container, cpl::kContainerBackgroundTheme);
        UIViewTheme::applyLayerThemeWithColorTheme(container, cpl::kContainerBorderLayerTheme,
                                                   cpl::kContainerBorderColorTheme);
        UIViewTheme::applyLayerTheme(container, cpl::kRoundedLayerTheme);
    }
    // The bar is coloured like the navigation bar: the filter button draws its image in the inverted text colour,
    // and the caption, the counter and the more-details button follow it.
    const std::string inverted = cpl::kBarItemColor;
    if (auto bar = filterShadowView()) {
        UIViewTheme::applyThemeBackgroundColorName(bar, cpl::kBarColor);
        UIViewTheme::applyLayerTheme(bar, cpl::kShadowLayerTheme);
        UIViewTheme::applyLayerTheme(bar, cpl::kRoundedLayerTheme);
    }
    if (auto more = moreDetailsButton()) {
        UIButtonTheme::applyThemeForegroundImageName(more, cpl::kMoreDetailsImage, kImageGroupGlobal, inverted,
                                                     kColorCategoryFont);
        UIViewTheme::applyThemeBackgroundColorName(more, cpl::kClearBackground);
    }
    UIViewTheme::applyThemeBackgroundColorName(filterTitleLabel(), cpl::kClearBackground);
    UIViewTheme::applyThemeTextColor(filterTitleLabel(), cpl::kFilterTitleTextTheme);
    UIViewTheme::applyThemeFontStyle(filterTitleLabel(), kFontDemiBold, kSizeMedium);
    UIViewTheme::applyThemeBackgroundColorName(searchTextViewBottomLineImageView(), cpl::kLineColor);
    if (auto counter = filterResultsNumberLabel()) {
        // The counter swaps the bar's two colours: the item colour fills the bubble and the bar's
        // colour draws the number, so it stays readable when the skin changes both.
        UIViewTheme::applyThemeBackgroundColorName(counter, inverted);
        UIViewTheme::applyThemeTextColorName(counter, cpl::kBarColor);
        UIViewTheme::applyLayerTheme(counter, cpl::kRoundedLayerTheme);
        counter->setTextAlignment(ui::TextAlignment::Center);
        UIViewTheme::applyThemeFontStyle(counter, kFontDemiBold, kSizeSmall);
    }
    if (auto filter = filterButton()) filter->applySkin();
}

const ns::Class& CampaignTranDetailMBViewController::staticClass() {
    // Created once, on the first call, and shared from then on. The factory builds the screen
    // through its nib, so an instance made from the class has its views connected like any other.
    static const ns::Class cls(kClassName, &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromXib<CampaignTranDetailMBViewController>());
    });
    return cls;
}
const ns::Class& CampaignTranDetailMBViewController::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass while the program starts; otherwise the class object wouldn't exist until some
// code first asked for it.
[[maybe_unused]] const ns::Class& kCampaignTranDetailMBViewControllerRegistered =
    CampaignTranDetailMBViewController::staticClass();
}  // namespace
