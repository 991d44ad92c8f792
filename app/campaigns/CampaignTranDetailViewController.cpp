/*
 * Runs the customers screen of one campaign transaction as a horizontal pager with a section for
 * each status filter, under a shared column header. A segment row in the search strip and the
 * pager's own scrolling both set the selected section. Building the captions also fills
 * m_segmentStatuses, which turns a page number back into a status, so it has to happen before
 * pages are filtered. Each page takes its lines just before it shows. Synchronisation that arrives
 * while the screen is hidden is kept in a flag. Disappearing either pauses the customer download
 * or, after a pop, drops the waiting codes.
 */
#include "campaigns/CampaignTranDetailViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/JSON.h"
#include "Menu/MenuPropertyList.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "Synchro/SynchroMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVAlertViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "campaigns/CampaignHelpers.h"
#include "campaigns/CampaignTranDetailCollectionViewCell.h"
#include "campaigns/CampaignTranTableViewCell.h"
#include "customers/page/CustomerContainerViewController.h"
#include "ns/Dispatch.h"
#include "ns/OperationQueue.h"
#include "ns/Strings.h"
#include "records/Campaign.h"
#include "records/CampaignStatusLabel.h"
#include "records/CampaignTranDetail.h"
#include "records/CampaignTranMaster.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Nib.h"

namespace campaigncustomers {
using namespace campaignhelpers;

constexpr const char* kAllKey = "labelAll";
// Only statuses from 0 to 3 can get a page; a campaign label with a code outside this range is
// passed over.
constexpr std::int64_t kFirstStatus = 0;
constexpr std::int64_t kLastStatus = 3;
// The segment row inside the search strip.
constexpr double kSegmentsVertical = 10;
constexpr double kSegmentsLeading = 110;
constexpr double kSegmentsTrailing = 160;
// The column header follows the type-1 row's columns: the name takes 30% of the width, the status badge sits 150
// points from the trailing edge and is 130 wide, the panel buttons take the last 150 points.
constexpr double kSide = 16;
constexpr double kNameShare = 0.3;
constexpr double kStatusTrailing = 150;
constexpr double kStatusWidth = 130;
constexpr double kNotesWidth = 84;
constexpr double kMoreInfoWidth = 54;
constexpr std::int64_t kContainerBorderTheme = 10;
constexpr std::int64_t kContainerShadowTheme = 20;
constexpr std::int64_t kBorderColorIndex = 7;
constexpr std::int64_t kBackgroundColorIndex = 5;
constexpr std::int64_t kHeaderTextColorIndex = 0;
constexpr const char* kHeaderFont = "labelTableViewHeader";
constexpr const char* kHeaderBackground = "tableHeaderListBackgroundColor";

// A missing master gives an empty code, so callers can ask before a transaction is set.
std::string campaignOf(const std::shared_ptr<CampaignTranMaster>& master) {
    return master ? textOf(master->campaign()) : std::string();
}
// The status may be stored as a number or as text. Any other value, null included, counts as 0, so
// such a line appears on the page of status 0.
std::int64_t statusOf(const CampaignTranDetail& line) {
    const ns::Value& status = line.status();
    return status.isNumber() || status.isString() ? status.integerValue() : 0;
}
}  // namespace campaigncustomers
namespace ccs = campaigncustomers;

// The screen: the search strip (with the segment row) on top, the column header under it, then the pager.
struct CampaignTranDetailViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        layout->setHeaderReferenceSize({0, 0});
        auto pager = ui::View::create<ZOVCollectionView>();
        pager->setCollectionViewLayout(layout);
        pager->setPagingEnabled(true);
        auto frame = ModelDataPickerSearchViewController::makeSearchListFrame(pager);
        const auto& container = frame.container;
        using C = ModelDataPickerSearchViewController;

        auto helper = ui::View::create<ZOVView>();
        helper->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(helper);
        auto header = ui::View::create<ZOVView>();
        UIViewConstraints::addSubview(helper, header, ns::Value());
        // The header moves with the search strip; the pager hangs under the header.
        frame.constraints.scrollViewToSearchView->setActive(false);
        // The new constraint takes the place of the old one in the frame, because the frame is
        // handed to the screen further down and the screen should hold the constraint that is in
        // force.
        frame.constraints.scrollViewToSearchView =
            C::activated(helper->topAnchor().constraintEqualToAnchor(frame.search->bottomAnchor()));
        C::activated(helper->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()));
        C::activated(container->trailingAnchor().constraintEqualToAnchor(helper->trailingAnchor()));
        C::activated(helper->heightAnchor().constraintEqualToConstant(CampaignTranDetailViewController::kHeaderHeight));
        C::activated(pager->topAnchor().constraintEqualToAnchor(helper->bottomAnchor()));
        frame.constraints.scrollViewBottom =
            C::activated(container->bottomAnchor().constraintEqualToAnchor(pager->bottomAnchor()));

        auto label = [&](ui::TextAlignment alignment, int lines) {
            auto l = ui::View::create<ZOVLabel>();
            l->setTranslatesAutoresizingMaskIntoConstraints(false);
            l->setTextAlignment(alignment);
            l->setNumberOfLines(lines);
            // Long captions shrink to at most 70% of their font size before they are cut, since
            // most columns have a fixed width.
            l->setAdjustsFontSizeToFitWidth(true);
            l->setMinimumScaleFactor(0.7f);
            header->addSubview(l);
            C::activated(l->topAnchor().constraintEqualToAnchor(header->topAnchor()));
            C::activated(header->bottomAnchor().constraintEqualToAnchor(l->bottomAnchor()));
            return l;
        };
        auto name = label(ui::TextAlignment::Left, 1);
        auto mobile = label(ui::TextAlignment::Left, 2);
        auto notes = label(ui::TextAlignment::Right, 1);
        auto status = label(ui::TextAlignment::Center, 1);
        auto history = label(ui::TextAlignment::Center, 1);
        auto more = label(ui::TextAlignment::Center, 1);
        // In a header 1000 points wide the name runs from 16 to 300 (0.3 x 1000 - 16 = 284 wide),
        // the status from 720 to 850 and the notes from 634 to 718. The channels get what is left,
        // 308 to 626. The last 150 points are split into 96 for the history and 54 for the
        // more-info column.
        ui::LayoutConstraint::activateConstraints({
            name->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor(), ccs::kSide),
            name->widthAnchor().constraintEqualToAnchor(header->widthAnchor(), ccs::kNameShare, -ccs::kSide),
            mobile->leadingAnchor().constraintEqualToAnchor(name->trailingAnchor(), 8),
            mobile->trailingAnchor().constraintEqualToAnchor(notes->leadingAnchor(), -8),
            notes->widthAnchor().constraintEqualToConstant(ccs::kNotesWidth),
            notes->trailingAnchor().constraintEqualToAnchor(status->leadingAnchor(), -2),
            status->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor(), -ccs::kStatusTrailing),
            status->widthAnchor().constraintEqualToConstant(ccs::kStatusWidth),
            history->leadingAnchor().constraintEqualToAnchor(status->trailingAnchor()),
            history->trailingAnchor().constraintEqualToAnchor(more->leadingAnchor()),
            more->trailingAnchor().constraintEqualToAnchor(header->trailingAnchor()),
            more->widthAnchor().constraintEqualToConstant(ccs::kMoreInfoWidth),
        });

        // The outlets are connected only when the owner is this screen; with another owner, or
        // none, the builder just returns the view tree.
        if (auto screen = std::dynamic_pointer_cast<CampaignTranDetailViewController>(owner)) {
            screen->connectSearchListFrame(frame, pager);
            screen->setModelDataCollectionView(pager);
            screen->m_tableHelperHeaderView = helper;
            screen->m_tableHeaderView = header;
            screen->m_customerNameTitleLabel = name;
            screen->m_customerMobileTitleLabel = mobile;
            screen->m_notesTitleLabel = notes;
            screen->m_activityTitleLabel = status;
            screen->m_historyTitleLabel = history;
            screen->m_moreInfoTitleLabel = more;
            screen->m_mainCollectionViewFlowLayout = layout;
        }
        return {frame.root};
    }
};

namespace {
// These two globals register the nib and the class while the library loads, so that the screen can
// be made by class name before any other code here has run.
const bool kCustomersScreenNibRegistered = (CampaignTranDetailViewController::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomersScreenClass = CampaignTranDetailViewController::staticClass();
}  // namespace

void CampaignTranDetailViewController::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &CampaignTranDetailViewControllerNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomersScreenNibRegistered;
}

const ns::Class& CampaignTranDetailViewController::staticClass() {
    static const ns::Class cls(kClassName, &ModelDataPickerCollectionViewController::staticClass(), [] {
        // The factory registers the nib itself because the order in which globals of different
        // source files are initialised is not fixed, and a caller may come before the global
        // above.
        CampaignTranDetailViewController::registerNib();
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<CampaignTranDetailViewController>());
    });
    return cls;
}
const ns::Class& CampaignTranDetailViewController::objectClass() const { return staticClass(); }

// ---- State ----

std::shared_ptr<CampaignTranObject> CampaignTranDetailViewController::campaignTranDetailObject() {
    // The object is made on first read and takes the picker the screen has at that moment, so the
    // picker has to be set earlier. Code that only wants to know whether there is a master tests
    // m_object instead and so does not create the object.
    if (!m_object) {
        m_object = std::make_shared<CampaignTranObject>();
        m_object->setModelDataPicker(modelDataPicker());
    }
    return m_object;
}

std::shared_ptr<SegmentedButtonsView> CampaignTranDetailViewController::segmentedControl() {
    // The row is built on first use from the captions known by then. Without a master that list is
    // empty, and applyCampaignTranslations fills the row later.
    if (!m_segmentedControl) {
        m_segmentedControl =
            SegmentedButtonsView::createWithItems(getTranslationsArrayForSegmantedContorAndCampaignCode());
        m_segmentedControl->setDelegate(std::static_pointer_cast<SegmentedButtonsViewDelegate>(screenSelf()));
    }
    return m_segmentedControl;
}

// ---- Status filter and captions ----

std::vector<std::string> CampaignTranDetailViewController::getTranslationsArrayForSegmantedContorAndCampaignCode() {
    // Captions and m_segmentStatuses are filled together and must stay in step: the caption at
    // index i, from 1 on, belongs to m_segmentStatuses[i - 1]. With labels for 0, 2 and 3 there
    // are four captions and the statuses {0, 2, 3}.
    std::vector<std::string> captions;
    m_segmentStatuses.clear();
    auto master = m_object ? m_object->campaignTranMaster() : nullptr;
    if (!master) return captions;
    const std::optional<CampaignStatusLabel::Titles> labels =
        CampaignStatusLabel::cachedCampaingStatusLabelsForCampaignCode(ccs::campaignOf(master));
    // A campaign without labels gets no captions at all, not even the one for all rows, so the
    // pager then has no sections.
    if (!labels || labels->empty()) return captions;
    captions.push_back(ccs::kAllKey);
    for (std::int64_t status = ccs::kFirstStatus; status <= ccs::kLastStatus; ++status) {
        auto found = labels->find(status);
        // A status without a label is left out, so page numbers and statuses can drift apart; that
        // is why the status is stored instead of being computed from the page.
        if (found == labels->end()) continue;
        captions.push_back(found->second);
        m_segmentStatuses.push_back(status);
    }
    return captions;
}

CampaignTranObject::Lines CampaignTranDetailViewController::predicateResultsArrayForSegment(std::int64_t segment) {
    CampaignTranObject::Lines lines;
    // Segment 0 stands for all rows, and a negative number is treated the same way.
    const bool all = segment <= 0;
    std::int64_t status = -1;
    if (!all) {
        // A page past the captions shows nothing rather than another page's status.
        if (static_cast<std::size_t>(segment) > m_segmentStatuses.size()) return lines;
        // Segment 1 is the first status page, hence the shift by one. With the statuses {0, 2, 3},
        // segment 2 reads index 1 and filters for status 2.
        status = m_segmentStatuses[static_cast<std::size_t>(segment - 1)];
    }
    for (const ns::Value& entry : modelResultsMutableArray()) {
        auto line = entry.objectAs<CampaignTranDetail>();
        // Entries of the result list that are not customer lines are skipped, even on the page of
        // all rows.
        if (!line) continue;
        if (all || ccs::statusOf(*line) == status) lines.push_back(line);
    }
    // Only the selected page passes its lines on to the controller. The pager also prepares
    // neighbouring pages through this method, and their lines would replace the list that belongs
    // to the page in view.
    if (segment == m_selectedSection) campaignTranDetailObject()->setModelResultsMutableArray(lines);
    return lines;
}

// ---- Flags from the list ----

void CampaignTranDetailViewController::setIsSameCampaign(bool same) {
    m_isSameCampaign = same;
    if (!same) {
        auto search = searchTextView();
        if (search && search->searchTextFieldViewVisible() && search->shouldHaveHideView()) {
            std::weak_ptr<SearchTextFieldView> weak = search;
            // The search field is closed on the next main-queue turn through its own hide button.
            // The weak reference lets the strip go away in the meantime.
            ns::dispatchAsync(ns::mainQueue(), [weak] {
                if (auto s = weak.lock()) s->didHideUnhideButtonButtonTapped(nullptr);
            });
        }
    }
    // Without a master there are no captions, and asking for the segment row here would only build
    // an empty one.
    if (m_object && m_object->campaignTranMaster()) {
        auto control = segmentedControl();
        auto button = control->getButtonForIndex(0);
        control->selectButtonAtSegment(0);
        // The button is passed along because didChooseSegment scrolls the pager only when it gets
        // both a control and a button. Page 0 is chosen whether or not the campaign is the same.
        didChooseSegment(control.get(), button, 0);
    }
}

void CampaignTranDetailViewController::setShouldChangeTranslations(bool change) {
    m_shouldChangeTranslations = change;
    // False is only recorded. True does its work on the next main-queue turn, so a master that the
    // caller sets later in the same turn is the one whose title and captions are used.
    if (!change) return;
    std::weak_ptr<CampaignTranDetailViewController> weak = screenSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto self = weak.lock()) self->applyCampaignTranslations();
    });
}

void CampaignTranDetailViewController::applyCampaignTranslations() {
    auto master = m_object ? m_object->campaignTranMaster() : nullptr;
    zovNavigationItem()->applyNavigationTitle(Campaign::getDescrForCampaignCode(ccs::campaignOf(master)));
    // This call comes before the row is rebuilt because it also renews m_segmentStatuses. The
    // rebuild selects a page, and pages are filtered through that table.
    const std::vector<std::string> captions = getTranslationsArrayForSegmantedContorAndCampaignCode();
    auto control = segmentedControl();
    // A rebuild taps the default segment, which is the page of all rows.
    control->setSegments(captions.size());
    if (!captions.empty()) control->applyTranslationKeyArray(captions);
    // The new campaign may have more pages than the last one, and their identifiers must be
    // registered before the reload below asks for cells.
    registerCellsAndConfigureScrollView();
    if (m_customerContainerVC) m_customerContainerVC->navigationItem()->setLeftBarButtonItem(nullptr);
    if (auto pager = modelDataCollectionView()) pager->reloadData();
}

// ---- Life cycle ----

void CampaignTranDetailViewController::viewDidLoad() {
    setContainerInsets(MenuPropertyList::getContainerInsets());
    ModelDataPickerCollectionViewController::viewDidLoad();
    placeSegmentedControl();
    auto master = m_object ? m_object->campaignTranMaster() : nullptr;
    zovNavigationItem()->applyNavigationTitle(Campaign::getDescrForCampaignCode(ccs::campaignOf(master)));
    // These three calls switch on the notices that synchroNotificationCenter and
    // notificationCenter handle further down.
    registerSynchroNotifications(true);
    SynchroMethods::enableSyncNotificationModule(kSyncModule);
    registerNotification(CHECK_CONNECTION_NOTIF);
    if (auto pager = modelDataCollectionView()) {
        if (auto layout = mainCollectionViewFlowLayout()) {
            layout->setHeaderReferenceSize({0, 0});
            layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
            // This is only a starting size: sizeForItemAtIndexPath answers with the pager's
            // current frame as soon as that has a width and a height.
            layout->setItemSize(pager->frame().size);
            layout->setMinimumLineSpacing(0);
            layout->setMinimumInteritemSpacing(0);
            pager->setCollectionViewLayout(layout);
        }
        pager->setPagingEnabled(true);
    }
    // The delegate is connected last because the controller's reports reload the pager and open
    // alerts on this screen, which need the view to be set up.
    campaignTranDetailObject()->setCampaignTranDetailDelegate(
        std::static_pointer_cast<CampaignTranObjectDelegate>(screenSelf()));
}

void CampaignTranDetailViewController::placeSegmentedControl() {
    auto search = searchTextView();
    if (!search) return;
    // The strip's hide button is 44 points wide: the row sits in the strip itself and fades while the field shows.
    UIViewConstraints::addSubview(search, segmentedControl(),
                                  ns::Value{{"Top", ccs::kSegmentsVertical},
                                            {"Bottom", ccs::kSegmentsVertical},
                                            {"Leading", ccs::kSegmentsLeading},
                                            {"Trailing", ccs::kSegmentsTrailing}});
    search->setShouldHaveHideView(true);
    // This sets the starting state only; later changes arrive through the two search callbacks
    // below.
    segmentedControl()->setAlpha(search->searchTextFieldViewVisible() ? 0 : 1);
}

void CampaignTranDetailViewController::searchViewSearchTextFieldIsVisible(bool visible) {
    // The member is tested directly, since the getter would build the segment row just to set its
    // transparency.
    if (m_segmentedControl) m_segmentedControl->setAlpha(visible ? 0 : 1);
}

void CampaignTranDetailViewController::searchTextFieldViewAnimateHideUnhideButtonTappedAndSearchViewIsVisible(
    SearchTextFieldView&, bool visible) {
    if (m_segmentedControl) m_segmentedControl->setAlpha(visible ? 0 : 1);
}

void CampaignTranDetailViewController::viewWillAppear(bool animated) {
    ModelDataPickerCollectionViewController::viewWillAppear(animated);
    auto object = campaignTranDetailObject();
    // Back in view: a download paused while another screen covered this one goes on.
    object->setDownloadPaused(false);
    // The pause is lifted before this check, so the codes still waiting can be fetched again from
    // here.
    if (!object->customerThatNotExistsArray().empty()) object->checkForCustomersThatNotExistsInDatabase();
    // The flag stands for a synchronisation that came while the screen was hidden; the check that
    // was put off then is made now.
    if (m_shouldReloadTable) {
        object->checkCampaignTranDetailMaxDbUpdDateForMapCodeForSelectedMap();
        m_shouldReloadTable = false;
    }
}

void CampaignTranDetailViewController::viewDidDisappear(bool animated) {
    ModelDataPickerCollectionViewController::viewDidDisappear(animated);
    auto object = campaignTranDetailObject();
    // Popped: out of the navigation stack, or on the way out of it when the pop is not animated.
    auto navigation = navigationController();
    // The tests stop at the first one that holds, so the stack is searched only when there is a
    // navigation controller. A screen that is still in the stack and not moving out of it has
    // merely been covered.
    const bool popped = !navigation || isMovingFromParentViewController() ||
                        std::find(navigation->viewControllers().begin(), navigation->viewControllers().end(),
                                  shared_from_this()) == navigation->viewControllers().end();
    if (popped) {
        if (auto d = delegate())
            d->campaignTranDetailViewControllerDidReturnWithCampaignTranMasterCode(*this, object->campaignTranMaster());
        // Left for good: the codes not yet downloaded are given up.
        if (!object->customerThatNotExistsArray().empty()) object->setCustomerThatNotExistsArray({});
        // No codes are left to hold back, and clearing the pause lets a later use of the object
        // start downloading normally.
        object->setDownloadPaused(false);
        return;
    }
    // Covered by another screen: no further batch starts, and the codes wait for this screen to show again.
    object->setDownloadPaused(true);
}

void CampaignTranDetailViewController::viewDidRotateToOrientation(ui::DeviceOrientation to,
                                                                  ui::TransitionCoordinator& context) {
    ModelDataPickerCollectionViewController::viewDidRotateToOrientation(to, context);
    auto pager = modelDataCollectionView();
    // The offset from before the rotation no longer falls on a page edge: page 2 at 1000 points
    // starts at 2000, which is page 2.86 at a width of 700. Scrolling to the selected section puts
    // it right. The bound check covers a pager without sections, where even section 0 does not
    // exist.
    if (pager && m_selectedSection < numberOfSectionsInCollectionView(*pager))
        pager->scrollToItemAtIndexPath(ns::IndexPath::forRow(0, m_selectedSection),
                                       ui::CollectionViewScrollPosition::None, false);
}

void CampaignTranDetailViewController::applyLanguage() {
    ModelDataPickerCollectionViewController::applyLanguage();
    if (auto l = customerNameTitleLabel()) l->applyTranslationKey("customer");
    if (auto l = customerMobileTitleLabel()) l->applyTranslationKey("labelCommunication");
    if (auto l = historyTitleLabel()) l->applyTranslationKey("menuLabelUserTransactions");
    if (auto l = moreInfoTitleLabel()) l->applyTranslationKey("");
    if (auto l = notesTitleLabel()) l->applyTranslationKey("labelNotes");
    if (auto l = activityTitleLabel()) l->applyTranslationKey("labelStatus");
}

void CampaignTranDetailViewController::applySkin() {
    ModelDataPickerCollectionViewController::applySkin();
    // The skin can be applied before the view is loaded, when the outlets are still empty; the
    // base class has had its turn by then.
    if (!isViewLoaded()) return;
    auto container = containerView();
    if (container) {
        UIViewTheme::applyLayerThemeWithColorTheme(container, ccs::kContainerBorderTheme, ccs::kBorderColorIndex);
        UIViewTheme::applyLayerTheme(container, ccs::kContainerShadowTheme);
    }
    if (auto header = tableHeaderView()) {
        UIViewTheme::applyThemeFontName(header, ccs::kHeaderFont);
        UIViewTheme::applyThemeTextColor(header, ccs::kHeaderTextColorIndex);
        UIViewTheme::applyThemeBackgroundColorName(header, ccs::kHeaderBackground);
        for (const auto& label : {customerNameTitleLabel(), customerMobileTitleLabel(), notesTitleLabel(),
                                  activityTitleLabel(), historyTitleLabel(), moreInfoTitleLabel()}) {
            if (!label) continue;
            UIViewTheme::applyThemeFontName(label, ccs::kHeaderFont);
            UIViewTheme::applyThemeTextColor(label, ccs::kHeaderTextColorIndex);
        }
    }
    if (auto mobile = customerMobileTitleLabel()) {
        mobile->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
        mobile->setNumberOfLines(2);
    }
    UIViewTheme::applyThemeBackgroundColorOnViews(ccs::kBackgroundColorIndex,
                                                  {tableHelperHeaderView(), modelDataCollectionView(), container});
    if (auto search = searchTextView()) search->applySkin();
    // As in the search callbacks, a segment row that has not been built yet is not created here.
    if (m_segmentedControl) m_segmentedControl->applySkin();
}

// ---- Notifications ----

void CampaignTranDetailViewController::synchroNotificationCenter(const ns::Notification& notification) {
    if (!SynchroMethods::shouldRefreshSyncNotificationModule(kSyncModule, notification)) return;
    // A visible screen checks for changes at once. A hidden one only raises the flag, so several
    // notices in a row lead to a single check.
    if (isViewControllerVisible()) {
        campaignTranDetailObject()->checkCampaignTranDetailMaxDbUpdDateForMapCodeForSelectedMap();
    } else {
        m_shouldReloadTable = true;
    }
}

void CampaignTranDetailViewController::notificationCenter(const ns::Notification& notification) {
    ModelDataPickerCollectionViewController::notificationCenter(notification);
    if (notification.name != CHECK_CONNECTION_NOTIF) return;
    if (!notification.object.isString() || notification.object.stringValue() != JSON_URL_SYNCHRO) return;
    // Only a notice without user info, received while the screen is visible, goes on; when hidden,
    // viewWillAppear takes up the waiting codes instead.
    if (!notification.userInfo.isNull() || !isViewControllerVisible()) return;
    auto object = campaignTranDetailObject();
    // The check starts only when codes are waiting and no download is running, so repeated notices
    // do not start a second one beside the first.
    if (!object->customerThatNotExistsArray().empty() && !object->isDownloadingCustomers())
        object->checkForCustomersThatNotExistsInDatabase();
}

// ---- Pager ----

std::string CampaignTranDetailViewController::collectionViewCellIdentifierToRegisterForIndex(std::uint64_t index) {
    // Each page index has its own identifier, so a cell made for one status page is not reused for
    // another and keeps its state for its own section.
    return kPageIdentifierFormat + std::to_string(index);
}

std::shared_ptr<ui::Nib> CampaignTranDetailViewController::collectionViewCellNibToRegister() {
    CampaignTranDetailCollectionViewCell::registerNib();
    return ui::Nib::nibWithName(CampaignTranDetailCollectionViewCell::kNibName);
}

void CampaignTranDetailViewController::registerCellsAndConfigureScrollView() {
    auto pager = modelDataCollectionView();
    if (!pager) return;
    auto nib = collectionViewCellNibToRegister();
    const std::uint64_t count = segmentedControl()->segments();
    // The loop starts after the pages registered so far. Going from 3 segments to 5 registers only
    // the indexes 3 and 4.
    for (std::uint64_t index = m_registeredPages; index < count; ++index) {
        pager->registerCell(
            collectionViewCellIdentifierToRegisterForIndex(index), [nib]() -> std::shared_ptr<ui::CollectionViewCell> {
                if (nib) {
                    auto objects = nib->instantiateWithOwner(nullptr);
                    if (!objects.empty())
                        if (auto page = std::dynamic_pointer_cast<ui::CollectionViewCell>(objects.front())) return page;
                }
                // This plain cell is returned when there is no nib or when its first object is not
                // a collection cell, so the pager always gets a cell.
                return ui::View::create<CampaignTranDetailCollectionViewCell>();
            });
    }
    // The count never shrinks: after a campaign with 5 pages, one with 3 leaves it at 5, and going
    // back to 5 registers nothing again.
    m_registeredPages = std::max(m_registeredPages, count);
    setPageControlEnabled(false);
}

long CampaignTranDetailViewController::numberOfSectionsInCollectionView(ui::CollectionView&) {
    return static_cast<long>(segmentedControl()->segments());
}

// A page is a whole section with a single item, which is why pages are addressed as item 0 of
// their section throughout.
long CampaignTranDetailViewController::numberOfItemsInSection(ui::CollectionView&, long) { return 1; }

std::shared_ptr<ui::CollectionViewCell> CampaignTranDetailViewController::cellForItemAtIndexPath(
    ui::CollectionView& view, ns::IndexPath indexPath) {
    auto cell = view.dequeueReusableCell(
        collectionViewCellIdentifierToRegisterForIndex(static_cast<std::uint64_t>(indexPath.section)), indexPath);
    if (!cell) cell = ui::View::create<CampaignTranDetailCollectionViewCell>();
    auto page = std::dynamic_pointer_cast<CampaignTranDetailCollectionViewCell>(cell);
    // The page gets its campaign, activities and container here, but not its lines; those follow
    // in willDisplayCell, when the filter can be applied to the current result list.
    if (page && &view == modelDataCollectionView().get()) {
        auto object = campaignTranDetailObject();
        page->setCampaign(ccs::campaignOf(object->campaignTranMaster()));
        page->setCampaignActivityArray(object->campaignActivityArray());
        page->setContainerViewController(std::static_pointer_cast<ZOVViewController>(screenSelf()));
    }
    return cell;
}

std::shared_ptr<CampaignTranDetailCollectionViewCell> CampaignTranDetailViewController::pageAtSection(
    std::int64_t section) {
    auto pager = modelDataCollectionView();
    if (!pager) return nullptr;
    // The result is null when the pager has no cell for that section at the moment, so callers
    // have to test it.
    return std::dynamic_pointer_cast<CampaignTranDetailCollectionViewCell>(
        pager->cellForItemAtIndexPath(ns::IndexPath::forRow(0, section)));
}

void CampaignTranDetailViewController::willDisplayCell(ui::CollectionView&, ui::CollectionViewCell& cell,
                                                       ns::IndexPath indexPath) {
    auto* shown = dynamic_cast<CampaignTranDetailCollectionViewCell*>(&cell);
    if (!shown) return;
    auto page = std::static_pointer_cast<CampaignTranDetailCollectionViewCell>(shown->shared_from_this());
    const std::int64_t section = indexPath.section;
    // The lines are filtered anew at each display, even if the page does not have to refresh its
    // data afterwards.
    page->setDetailsArray(predicateResultsArrayForSegment(section));
    if (m_shouldReloadTable) {
        // The request moves from the screen to the page. There it survives if the page is only a
        // neighbour now and loads later through m_nextCampaignCell.
        page->setShouldRefreshData(true);
        m_shouldReloadTable = false;
    }
    if (!page->shouldRefreshData()) return;
    if (!ZOVProgressHUD::isVisible()) ZOVProgressHUD::showWithStatus(kProgressKey, page);
    if (section != m_selectedSection) {
        // A neighbouring page the pager prepares loads when the page before it leaves the screen.
        m_nextCampaignCell = page;
        return;
    }
    m_nextCampaignCell.reset();
    const auto& content = page->contentView();
    // While the content view has not taken over the cell's size, loading waits one main-queue
    // turn, so that the rows are not laid out for the old size.
    if (content && page->bounds().size != content->bounds().size) {
        std::weak_ptr<CampaignTranDetailCollectionViewCell> weak = page;
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            if (auto p = weak.lock()) p->loadDetails();
        });
    } else {
        page->loadDetails();
    }
}

void CampaignTranDetailViewController::didEndDisplayingCell(ui::CollectionView&, ui::CollectionViewCell& cell,
                                                            ns::IndexPath) {
    auto next = m_nextCampaignCell.lock();
    // Nothing is loaded if the waiting page itself is the one that left, as when a swipe is
    // abandoned, or if it has been refreshed in the meantime.
    if (!next || next.get() == &cell || !next->shouldRefreshData()) return;
    next->loadDetails();
    m_nextCampaignCell.reset();
}

void CampaignTranDetailViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    auto pager = modelDataCollectionView();
    // The width test also keeps the division below from dividing by zero.
    if (!pager || &scrollView != pager.get() || scrollView.frame().width() <= 0) return;
    // Pages are as wide as the pager, so an offset of 2000 at a width of 1000 is page 2. The
    // fraction is cut off, not rounded.
    const auto page = static_cast<std::int64_t>(std::trunc(scrollView.contentOffset().x / scrollView.frame().width()));
    auto control = segmentedControl();
    control->setSelectedSegment(static_cast<std::uint64_t>(page));
    // No button is passed because the swipe has already brought the pager to this page, so
    // didChooseSegment records the selection without scrolling.
    didChooseSegment(control.get(), nullptr, page);
    // The page was filtered while the former page was still selected, so its lines were not passed
    // on then. They are given to the controller now that the selection has moved.
    if (auto shown = pageAtSection(page))
        campaignTranDetailObject()->setModelResultsMutableArray(shown->detailsArray());
}

std::optional<ui::Size> CampaignTranDetailViewController::sizeForItemAtIndexPath(ui::CollectionView& view,
                                                                                 ui::CollectionViewLayout& layout,
                                                                                 ns::IndexPath) {
    ui::Size size;
    if (auto flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout)) size = flow->itemSize();
    const ui::Size frame = view.frame().size;
    // The pager's frame wins once both sides are positive; until then the layout's own item size
    // is used.
    if (frame.width > 0 && frame.height > 0) size = frame;
    return size;
}

void CampaignTranDetailViewController::reloadSearchScrollView() {
    // Every page takes the filtered rows when it shows again.
    if (auto pager = modelDataCollectionView()) pager->reloadData();
}

// ---- Segment row ----

void CampaignTranDetailViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view,
                                                                           const std::shared_ptr<ZOVButton>& button,
                                                                           std::uint64_t newSegment, std::uint64_t) {
    didChooseSegment(&view, button, static_cast<std::int64_t>(newSegment));
}

void CampaignTranDetailViewController::didChooseSegment(SegmentedButtonsView* view,
                                                        const std::shared_ptr<ZOVButton>& button,
                                                        std::int64_t segment) {
    if (segment != 0) refreshFilteredArrayAfterResultsArrayChanged();
    // The screen's selection and the controller's segment change together. The first decides which
    // page loads and passes on its lines, so it has to be set before the pager scrolls.
    m_selectedSection = segment;
    campaignTranDetailObject()->setSelectedSegment(segment);
    // A swipe comes without a button and ends here; with a control and a button the pager still
    // has to be moved to the page.
    if (!view || !button) return;
    auto pager = modelDataCollectionView();
    if (pager && segment >= 0 && segment < numberOfSectionsInCollectionView(*pager))
        pager->scrollToItemAtIndexPath(ns::IndexPath::forRow(0, segment), ui::CollectionViewScrollPosition::None,
                                       false);
}

// ---- Rows and the controller ----

void CampaignTranDetailViewController::zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(
    ZOVTableViewCell& row, const std::string& code) {
    if (ns::isBlank(code)) return;
    ZOVProgressHUD::showWithStatus(kProgressKey);
    // If the customer screen already holds this customer, that record is checked against the
    // server; otherwise only the code is used.
    std::shared_ptr<Customer> known;
    if (m_customerContainerVC)
        if (auto shown = m_customerContainerVC->customer(); shown && shown->code() == code) known = shown;
    // The request may outlive both the screen and the row, so the operation holds them weakly.
    std::weak_ptr<CampaignTranDetailViewController> weak = screenSelf();
    std::weak_ptr<ns::Object> weakRow = row.weak_from_this();
    auto operation = ns::Operation::create(
        [weak, known, code, weakRow](ns::Operation&) {
            std::shared_ptr<Customer> customer =
                known ? CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerFromDatabase(known)
                      : CustomerModelMethods::getCustomerFromServerAndCheckWithCustomerCode(code);
            // The row takes the customer on the main queue itself.
            if (auto shown = std::dynamic_pointer_cast<CampaignTranCustomerRow>(weakRow.lock()); shown && customer)
                shown->refreshWithCustomer(customer);
            // The request runs in the queue's operation; showing its result touches views and so
            // goes back to the main queue.
            ns::dispatchAsync(ns::mainQueue(), [weak, customer] {
                if (auto self = weak.lock()) {
                    self->showDownloadedCustomer(customer);
                } else {
                    // With the screen gone, showDownloadedCustomer does not run, and the progress
                    // indicator has to be taken away here.
                    ZOVProgressHUD::dismiss();
                }
            });
        },
        kCustomerOperationName);
    // The user is waiting for this customer, so the operation goes ahead of waiting ones with a
    // lower priority in the shared download queue.
    operation->setQueuePriority(ns::Operation::QueuePriority::High);
    operation->setQualityOfService(ns::Operation::QualityOfService::UserInteractive);
    Globals::sharedSingletonInstance()->downloadOperationQueue()->addOperation(operation);
}

void CampaignTranDetailViewController::showDownloadedCustomer(const std::shared_ptr<Customer>& customer) {
    // A customer without a main club is handled like one that was not found: the indicator goes
    // away and the error alert appears.
    if (!customer || ns::isBlank(customer->getMainClub())) {
        ZOVProgressHUD::dismiss();
        AlertControllerMethods::showAlertWithTitle(kErrorTitle, kNoCustomerMessage,
                                                   std::static_pointer_cast<ui::ViewController>(screenSelf()));
        return;
    }
    // The customer screen is made once and kept. Later customers are put into the same screen,
    // which also lets the next request reuse the record it holds.
    if (!m_customerContainerVC) {
        m_customerContainerVC = ZOVViewController::newFromStoryboard<CustomerContainerViewController>();
        if (!m_customerContainerVC) {
            ZOVProgressHUD::dismiss();
            return;
        }
        m_customerContainerVC->setOpenedFromAgendaOrCampaign(true);
    }
    m_customerContainerVC->setCustomer(customer);
    if (auto navigation = zovNavigationController()) {
        const auto& stack = navigation->viewControllers();
        // A navigation stack may not hold the same screen twice, so when a customer screen is
        // already on top it just gets the new customer.
        const bool onTop = !stack.empty() && std::dynamic_pointer_cast<CustomerContainerViewController>(stack.back());
        if (!onTop) navigation->pushViewController(m_customerContainerVC, true);
    }
    // Also when the customer screen was already on top: nothing else would take the indicator away.
    ZOVProgressHUD::dismiss();
}

void CampaignTranDetailViewController::didReplaceCampaignDetailAtIndexPath(
    ns::IndexPath indexPath, const std::shared_ptr<CampaignTranDetail>& detail) {
    auto page = pageAtSection(m_selectedSection);
    auto table = page ? page->mainTableView() : nullptr;
    // Only a row that can be seen in the selected page is updated in place; in the other cases
    // this method leaves the table alone.
    if (!table || !isViewControllerVisible()) return;
    const auto visible = table->indexPathsForVisibleRows();
    if (std::find(visible.begin(), visible.end(), indexPath) == visible.end()) return;
    std::weak_ptr<ZOVTableView> weakTable = table;
    ns::dispatchAsync(ns::mainQueue(), [weakTable, indexPath, detail] {
        // The row is looked up again on the main queue, because the table may have scrolled or
        // gone away since the check above.
        auto t = weakTable.lock();
        auto row =
            t ? std::dynamic_pointer_cast<CampaignTranTableViewCell>(t->cellForRowAtIndexPath(indexPath)) : nullptr;
        if (!row) return;
        row->setModelObject(ns::Value(std::static_pointer_cast<ns::Object>(detail)));
        // The open panel is built again for the new record.
        const std::string panel = row->selectedButtonString();
        if (!panel.empty()) row->setSelectedButtonString(panel);
    });
}

void CampaignTranDetailViewController::updateForCustomersThatNotExistsInDatabase(bool found) {
    std::weak_ptr<CampaignTranDetailViewController> weak = screenSelf();
    // The flag and the result list change on the main queue, before the pager reloads there.
    ns::dispatchAsync(ns::mainQueue(), [weak, found] {
        auto self = weak.lock();
        if (!self) return;
        if (found) {
            // The flag makes the reload below refresh its data: the first page to be displayed
            // takes it over in willDisplayCell.
            self->m_shouldReloadTable = true;
            const auto& picker = self->modelDataPicker();
            // The picker's results become the list that the pages filter; without a picker or
            // results the list is emptied.
            self->setModelResultsMutableArray(picker && picker->resultsArray() ? *picker->resultsArray() : ns::Array{});
        } else {
            ZOVProgressHUD::dismiss();
            // The screen stays open behind this alert. It closes in the alert callback below, once
            // OK is tapped.
            AlertControllerMethods::showAlertWithTitle(kNoCustomersTitle, kNoCustomersMessage,
                                                       std::static_pointer_cast<ui::ViewController>(self));
        }
        if (auto pager = self->modelDataCollectionView()) pager->reloadData();
    });
}

void CampaignTranDetailViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>&, std::uint64_t) {
    // Alerts are told apart by their title key, so the customer error alert and other buttons do
    // not close the screen.
    if (titleKey != kNoCustomersTitle || type != kAlertActionTypeOK) return;
    // The delegate hears of this before the screen closes, so the list already knows that it has
    // to search again when it reappears.
    if (auto d = delegate()) d->campaignTranDetailViewControllerShouldReloadCampaignTranMasterTable(*this);
    didBackButtonTapped(nullptr);
}
