/*
 * Shows the history of activities, documents and customers as paged tables, one page per category,
 * with the rows grouped under day headers. Rows are read when a table first asks for them and kept
 * in m_rows; m_grouped holds each page's days built from them. A new period, a cancellation, a
 * deletion or a matching notification drops both, and the next reload reads again. With
 * m_showTemps set before the first appearance, the same class is instead a single-page list of
 * unfinished documents. Row menu actions open editors, or ask for confirmation and then save,
 * notify and refresh.
 */
#include "loyalty/UserTransactionsViewController.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "Filter/FilterButton.h"
#include "Filter/FilterViewController.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "HeaderViews/TableViewSectionHeaderView.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "documents/LoyaltyExchangeScreenInterface.h"
#include "documents/TransactionsMainViewController.h"
#include "documents/TransactionsObject.h"
#include "documents/TransactionsViewController.h"
#include "loyalty/LoyaltyValues.h"
#include "loyalty/UserTransactionsActivityScreens.h"
#include "loyalty/UserTransactionsTableViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "records/Agd.h"
#include "records/AppImageGroups.h"
#include "records/AppRecordQueries.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/CustomerLoyalMethods.h"
#include "records/CustomerModules.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

// The name ties two places together: registerStoryboardScene registers the view builder under it
// and gives it to each new screen as its nib name. Both must use the same text or the screen will
// not find its view.
constexpr const char* kUserTransactionsSceneNibName = "UserTransactionsViewController";
// These two keys are more than captions. The alert callback compares the title it gets back with
// them to choose between cancelSubject and deleteTempDocument, so an alert shown with another
// title would have its "yes" ignored.
constexpr const char* kTitleCancel = "alertTitleCancelTransaction";
constexpr const char* kTitleDelete = "alertTitleDeleteTransaction";
constexpr std::uint64_t kDocumentSizeStyle = 1;
constexpr std::uint64_t kFormSizeStyle = 2;
// The customer-page modules that give the activities and documents pages.
constexpr std::uint64_t kModuleTransactions = 10;
constexpr std::uint64_t kModuleActivities = 20;
// The filter's period section and period group (today, yesterday, weeks, months, custom).
constexpr std::uint64_t kPeriodSection = 2;
constexpr std::int64_t kFilterPeriodGroup = 1;
constexpr std::int64_t kPendingAppointment = 2;
// Used in two ways when cancelling: to look up the default document code for a loyalty refresh,
// and to recognise a cancelled return whose activities need a notification of their own.
constexpr std::int64_t kReturnTranType = 2;
constexpr double kSecondsPerDay = 86400;

constexpr double kTopHeight = 56;
constexpr double kHeaderHeight = 40;
constexpr double kTopButtonSide = 44;
constexpr double kTabletFilterButtonWidth = 220;
constexpr double kTopBarMargin = 10;
constexpr double kFilterCornerRadius = 8;
constexpr std::int64_t kSegmentFontStyle = 4;
constexpr std::int64_t kSegmentFontSize = 3;
constexpr std::int64_t kTempsTintIndex = 6;
// The unfinished-documents button's picture (user images).
constexpr const char* kTempsImage = "userTmpTransactions";

// Looks the screen class up by name, so the phone and tablet variants are chosen at run time. The
// result is null when the name is not known or the created object is not a
// TransactionsMainViewController; the caller has to check it.
std::shared_ptr<TransactionsMainViewController> newDocumentScreen() {
    const ns::Class* cls =
        ns::Class::named(GlobalMethods::isIphoneDevice() ? TransactionsViewController::kPhoneClassName
                                                         : TransactionsViewController::kClassName);
    return cls ? std::dynamic_pointer_cast<TransactionsMainViewController>(cls->create()) : nullptr;
}

// The date of a value that is a date or a database text.
std::optional<ns::Date> dateOf(const ns::Value& value) {
    if (value.isDate()) return value.dateValue();
    if (value.isString()) return UserTransactionsObject::dateFromDatabaseText(value.stringValue());
    return std::nullopt;
}

// Notifications deliver records of different classes, so the object is asked whether it has the
// key before the value is read. A missing object, key or readable date gives nullopt, which
// notificationCenter takes as nothing to refresh.
std::optional<ns::Date> curdateOf(const std::shared_ptr<ns::Object>& object) {
    if (!object || !object->respondsToKey("curdate")) return std::nullopt;
    return dateOf(object->valueForKey("curdate"));
}

// The first record of the user information's entry of a class (an array or a single record).
std::shared_ptr<ns::Object> userInfoRecord(const ns::Value& userInfo, const char* className) {
    // The contains test comes before the lookup, so a dictionary without the class gives null just
    // like a value that is no dictionary. Only the front element of an array is looked at; an
    // empty array or a front element that is no object also gives null.
    if (!userInfo.isDictionary() || !userInfo.contains(className)) return nullptr;
    const ns::Value& entry = userInfo[className];
    if (entry.isArray())
        return entry.array().empty() || !entry.array().front().isObject() ? nullptr : entry.array().front().object();
    return entry.isObject() ? entry.object() : nullptr;
}

}  // namespace

// The scene's view, built in code: the upper area (captions, the unfinished-documents button and the period
// filter), the column header under it, and the paged tables down to the bottom.
struct UserTransactionsViewControllerNib {
    // Builds the views and hands them to the screen's members, which is why the nib struct needs
    // access to them. An owner of another class gets just the bare root view, with nothing wired
    // to it.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto screen = std::dynamic_pointer_cast<UserTransactionsViewController>(owner);
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 700));
        if (!screen) return {root};
        const bool phone = GlobalMethods::isIphoneDevice();
        auto top = ui::View::create<ZOVView>();
        auto header = ui::View::create<ZOVView>();
        auto pages = TableCollectionView::create(ui::Rect(0, 0, root->bounds().size.width, 400), nullptr);
        auto holder = ui::View::create<ZOVView>();
        auto temps = ui::View::create<ZOVButton>(ui::Rect(0, 0, kTopButtonSide, kTopButtonSide));
        auto filter = ui::View::create<FilterButton>(ui::Rect(0, 0, kTopButtonSide, kTopButtonSide));
        // The filter button draws its title and image for a coloured ground: it gets one of its own.
        auto filterGround = ui::View::create<ZOVView>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{top, header, pages}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        // The order is the stacking order: filterGround is added before filter, so it lies behind
        // the button and its colour shows through from below.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{holder, temps, filterGround, filter}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            top->addSubview(v);
        }
        filterGround->setUserInteractionEnabled(false);
        filterGround->layer()->setCornerRadius(kFilterCornerRadius);
        // On a phone the header is 0 high, but initializeTopContainerViewSubViews still puts a
        // header cell into it. Clipping keeps that cell's labels from being drawn over the first
        // rows.
        header->setClipsToBounds(true);
        const auto& safe = root->safeAreaLayoutGuide();
        // The views must already share the root as ancestor before these are activated. On a
        // tablet the tables start 56 + 40 = 96 points below the safe area, on a phone 56. The
        // segments' holder takes the width that is left: for 1024 points on a tablet, 1024 - 10 -
        // 10 - 44 - 10 - 220 - 10 = 720. Its height is 56 - 6 - 6 = 44, the same as the buttons.
        ui::LayoutConstraint::activateConstraints({
            top->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            top->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            top->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            top->heightAnchor().constraintEqualToConstant(kTopHeight),
            header->topAnchor().constraintEqualToAnchor(top->bottomAnchor()),
            header->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            header->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            // Phone rows carry their own captions: the column header is for tablets.
            header->heightAnchor().constraintEqualToConstant(phone ? 0 : kHeaderHeight),
            pages->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
            pages->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            pages->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            pages->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            holder->leadingAnchor().constraintEqualToAnchor(top->leadingAnchor(), kTopBarMargin),
            holder->topAnchor().constraintEqualToAnchor(top->topAnchor(), 6),
            holder->bottomAnchor().constraintEqualToAnchor(top->bottomAnchor(), -6),
            temps->leadingAnchor().constraintEqualToAnchor(holder->trailingAnchor(), kTopBarMargin),
            temps->centerYAnchor().constraintEqualToAnchor(top->centerYAnchor()),
            temps->widthAnchor().constraintEqualToConstant(kTopButtonSide),
            temps->heightAnchor().constraintEqualToConstant(kTopButtonSide),
            filter->leadingAnchor().constraintEqualToAnchor(temps->trailingAnchor(), kTopBarMargin),
            filter->trailingAnchor().constraintEqualToAnchor(top->trailingAnchor(), -kTopBarMargin),
            filter->centerYAnchor().constraintEqualToAnchor(top->centerYAnchor()),
            filter->widthAnchor().constraintEqualToConstant(phone ? kTopButtonSide : kTabletFilterButtonWidth),
            filter->heightAnchor().constraintEqualToConstant(kTopButtonSide),
            filterGround->topAnchor().constraintEqualToAnchor(filter->topAnchor()),
            filterGround->bottomAnchor().constraintEqualToAnchor(filter->bottomAnchor()),
            filterGround->leadingAnchor().constraintEqualToAnchor(filter->leadingAnchor()),
            filterGround->trailingAnchor().constraintEqualToAnchor(filter->trailingAnchor()),
        });
        // The button belongs to the screen's own view tree, so a strong capture in its handler
        // would make a cycle and keep the screen alive after it is closed.
        std::weak_ptr<UserTransactionsViewController> weak = screen;
        temps->addTarget(
            screen,
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didCustomerDtTempButtonTapped(nullptr);
            },
            ui::ControlEventTouchUpInside);
        // Hidden until updateTempsButton has a count above zero. The alpha also serves as state:
        // other methods read 0 as "no unfinished documents known".
        temps->setAlpha(0);
        screen->m_topContainer = top;
        screen->m_headerContainer = header;
        screen->m_collection = pages;
        screen->m_segmentsHolder = holder;
        screen->m_tempsButton = temps;
        screen->m_filterButton = filter;
        screen->m_filterGround = filterGround;
        return {root};
    }
};

namespace {
// The initialiser runs the registration while the program's static objects are set up, so the
// scene can be found by its storyboard name before any code has touched the class.
const bool kUserTransactionsViewControllerSceneRegistered =
    (UserTransactionsViewController::registerStoryboardScene(), true);
}  // namespace

void UserTransactionsViewController::registerStoryboardScene() {
    // The function is called from several places, at start-up and before each creation. The local
    // static makes the body run once, on the first call, and the later calls fall straight
    // through.
    static const bool registered = [] {
        UserTransactionsTableViewCell::registerNib();
        ui::Nib::registerNib(kUserTransactionsSceneNibName, &UserTransactionsViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<UserTransactionsViewController>();
            screen->setNibName(kUserTransactionsSceneNibName);
            screen->postInit();
            return screen;
        });
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kUserTransactionsViewControllerSceneRegistered;
}

const ns::Class& UserTransactionsViewController::staticClass() {
    // The class object's creator goes through the storyboard and not through a plain constructor,
    // so a screen made by class name gets its nib name and postInit like any other. Registration
    // comes first because the storyboard lookup depends on it.
    static const ns::Class cls("UserTransactionsViewController", &ZOVViewController::staticClass(), [] {
        registerStoryboardScene();
        return ZOVViewController::newFromStoryboard<UserTransactionsViewController>();
    });
    return cls;
}
const ns::Class& UserTransactionsViewController::objectClass() const { return staticClass(); }

std::shared_ptr<UserTransactionsViewController> UserTransactionsViewController::newTempTransactionsViewController() {
    registerStoryboardScene();
    auto screen = ZOVViewController::newFromStoryboard<UserTransactionsViewController>();
    // The flag has to be set before the screen appears: viewWillAppearForFirstTime picks the
    // layout from it once and removes the upper area for good in this mode.
    screen->setShouldShowTempTransactions(true);
    return screen;
}

std::shared_ptr<UserTransactionsViewController> UserTransactionsViewController::self() {
    // Works only while a shared_ptr owns the screen. In the constructor shared_from_this has no
    // owner yet and throws.
    return std::static_pointer_cast<UserTransactionsViewController>(shared_from_this());
}

const std::vector<std::string>& UserTransactionsViewController::categoryCaptions() {
    // The position in this list is the category number that rows carry in groupid: 0 stands for
    // all, 1 for activities, 2 for documents, 3 for customers. Reordering the captions would
    // therefore change which rows each page shows.
    static const std::vector<std::string> captions{"labelAll", "labelActivities", "labelTransactions",
                                                   "labelCustomers"};
    return captions;
}

const std::vector<std::string>& UserTransactionsViewController::translationsArray() {
    // Built once per screen from the active modules, so pages and segments stay in step for as
    // long as it lives. Captions are inserted at the front: with both modules active the list
    // grows from customers to transactions, customers, then activities, transactions, customers,
    // and last the "all" caption goes in front. With one caption left, a page for all would repeat
    // it, so it is omitted.
    if (!m_captions) {
        std::vector<std::string> captions{"labelCustomers"};
        if (CustomerModules::isActiveModule(kModuleTransactions))
            captions.insert(captions.begin(), "labelTransactions");
        if (CustomerModules::isActiveModule(kModuleActivities)) captions.insert(captions.begin(), "labelActivities");
        if (captions.size() > 1) captions.insert(captions.begin(), "labelAll");
        m_captions = std::move(captions);
    }
    return *m_captions;
}

// ---- State ----

void UserTransactionsViewController::setShouldRefreshData(bool refresh) {
    // Passing false only clears the flag. Passing true either refreshes at once, which clears the
    // flag again at the end of refreshTableViewData, or leaves it set so that viewDidAppear can
    // repeat the call once the screen is visible.
    m_shouldRefreshData = refresh;
    if (!refresh) return;
    // A page of the user page is on screen without appearing on its own: its view in a window counts as shown.
    const bool onScreen = isViewControllerVisible() || (isViewLoaded() && view()->window() != nullptr);
    if (onScreen) {
        refreshTableViewData();
        return;
    }
    if (auto pages = transactionsCollectionView()) pages->refreshTableViewsData();
}

void UserTransactionsViewController::setUserFilter(std::int64_t filter) {
    // The user filter is applied while the rows are grouped, not while they are read. Clearing the
    // groups is therefore enough: m_rows stays, and a switch of filter costs no new fetch.
    m_userFilter = filter;
    if (m_headerView) m_headerView->setHideUserLabel(filter == kFilterJustMe);
    m_grouped.clear();
    if (auto pages = transactionsCollectionView()) {
        pages->refreshTableViewsData();
        pages->reloadVisibleTables();
    }
}

void UserTransactionsViewController::setDatesArray(const std::optional<std::pair<ns::Date, ns::Date>>& dates) {
    // The kept rows belong to the old period, so they are dropped before the refresh; otherwise
    // the reload would show them again.
    m_dates = dates;
    dropRows();
    setShouldRefreshData(true);
}

void UserTransactionsViewController::dropRows() {
    m_rows.reset();
    m_grouped.clear();
}

void UserTransactionsViewController::setUserTransactionsArray(std::optional<Rows> rows) {
    m_rows = std::move(rows);
    // The groups are built from the rows, so they may not outlive a change of them. Each place
    // that replaces or resets m_rows clears m_grouped along with it.
    m_grouped.clear();
}

const UserTransactionsViewController::Rows& UserTransactionsViewController::userTransactionsArray() {
    // The first call after a drop does the reading and later calls get the kept list. An empty
    // list counts as read too, so a period without entries is not fetched again on every table
    // question. Without a period, and outside the unfinished list, the result is empty and no
    // fetch is made.
    if (m_rows) return *m_rows;
    ns::Error error;
    std::optional<Rows> rows;
    if (m_showTemps)
        rows = UserTransactionsObject::fetchUserTempTransactionWithError(&error);
    else if (m_dates)
        rows = UserTransactionsObject::fetchUserTransactionsFromDate(m_dates->first, m_dates->second, std::nullopt,
                                                                     &error);
    else
        rows = Rows{};
    if (error.isSet()) {
        // Shown to the user: a history that could not be read must not look like an empty one.
        ns::NSLog("UserTransactionsViewController: history not read: " + error.localizedDescription());
        m_fetchError = error.domain;
        m_fetchErrorShown = false;
        // This runs inside a table's data source call, in the middle of a reload, so the alert is
        // put off to a later turn of the main queue. The weak pointer lets the screen go away in
        // the meantime.
        ns::dispatchAsync(ns::mainQueue(), [weak = std::weak_ptr<UserTransactionsViewController>(self())] {
            if (auto screen = weak.lock()) screen->showFetchErrorOnce();
        });
        rows = Rows{};
    } else {
        m_fetchError.reset();
    }
    m_rows = std::move(rows);
    m_grouped.clear();
    // A list of unfinished documents with nothing left in it closes itself, for example after the
    // last one was deleted. A failed read also gives an empty list, so m_fetchError is checked to
    // keep the screen open for its message. The closing is deferred for the same reason as the
    // alert.
    if (m_showTemps && m_rows->empty() && !m_fetchError) {
        ns::dispatchAsync(ns::mainQueue(), [weak = std::weak_ptr<UserTransactionsViewController>(self())] {
            if (auto screen = weak.lock()) screen->didCloseButtonTapped(nullptr);
        });
    }
    return *m_rows;
}

void UserTransactionsViewController::showFetchErrorOnce() {
    // Several reads may fail before the queued calls run. The first call shows the latest error
    // and sets the flag, and the others find it set; a new failed read resets the flag.
    if (m_fetchErrorShown || !m_fetchError) return;
    m_fetchErrorShown = true;
    AlertControllerMethods::showAlertWithTitle("executionError", *m_fetchError, self());
}

// ---- Refreshing ----

void UserTransactionsViewController::refreshTableViewData() {
    // A page of the user page may be on screen before it was told it appeared: on screen counts.
    if (!didAppearedOnce() && !(isViewLoaded() && view()->window())) return;
    // Tables are first marked as out of date and then the visible ones are reloaded. Pages that
    // are not on screen keep their mark and reload when they are about to be displayed.
    if (auto pages = transactionsCollectionView()) {
        pages->refreshTableViewsData();
        pages->reloadVisibleTables();
    }
    if (!m_showTemps) {
        std::int64_t count = 0;
        try {
            // The count is taken anew on each refresh, apart from the page tables, so the badge
            // follows documents that were begun or finished elsewhere. The list of unfinished
            // documents skips it, as its upper area with the button is gone.
            count = DtTemp::getDtTempsCountForCustomerSalesAndOrder();
        } catch (const std::exception& failure) {
            // Without a readable count the button stays hidden; the list says what went wrong.
            ns::NSLog(std::string("UserTransactionsViewController: unfinished documents not counted: ") +
                      failure.what());
        }
        updateTempsButton(count);
    }
    // Cleared at the very end. The early return at the top leaves the flag set, so a request that
    // came too soon is still pending when viewDidAppear runs.
    m_shouldRefreshData = false;
}

void UserTransactionsViewController::updateTempsButton(std::int64_t count) {
    auto button = customerDtTempsButton();
    if (!button) return;
    button->setAlpha(count > 0 ? 1 : 0);
    button->applyNotificationNumber(ns::Value(count));
}

void UserTransactionsViewController::applyFilterPeriodObject(const std::shared_ptr<SelectPeriodObject>& period,
                                                             bool refresh) {
    if (!period) return;
    // A period with one end missing is ignored as a whole: the former dates and rows stay in
    // force, since userTransactionsArray needs both ends for its fetch.
    const auto from = period->fromDate();
    const auto to = period->toDate();
    if (!from || !to) return;
    m_dates = std::make_pair(*from, *to);
    dropRows();
    if (refresh)
        setShouldRefreshData(true);
    else
        m_shouldRefreshData = true;
}

void UserTransactionsViewController::checkAndApplyNewFilterDictionary(const FilterDictionary& dictionary) {
    // The period group is a single choice, so anything other than exactly one object in the
    // section is not taken as a new period. The refresh is left to the caller, here by passing
    // false, which just sets the pending flag.
    auto found = dictionary.find(kPeriodSection);
    if (found == dictionary.end() || found->second.size() != 1) return;
    applyFilterPeriodObject(std::dynamic_pointer_cast<SelectPeriodObject>(found->second.front()), false);
}

// ---- Pages ----

std::optional<std::uint64_t> UserTransactionsViewController::getTransactionGroupForTableView(
    const ui::TableView& table) const {
    // A page is one section of the paged view, so the section of the table's index path is the
    // page number. A table not yet placed on a page has no path and gives nullopt, which the
    // callers treat as having no rows.
    auto page = dynamic_cast<const CollectionTableView*>(&table);
    if (!page || !page->collectionIndexPath()) return std::nullopt;
    return static_cast<std::uint64_t>(page->collectionIndexPath()->section);
}

std::int64_t UserTransactionsViewController::getSelectedSegmentForTableView(const ui::TableView& table) {
    const auto page = getTransactionGroupForTableView(table);
    const auto& captions = translationsArray();
    if (!page || *page >= captions.size()) return 0;
    // Pages shift when a module is off, so the page number is turned into the fixed category
    // through its caption. Without the activities module the captions are all, transactions,
    // customers: page 1 is "labelTransactions", found at position 2 of the fixed list, and rows
    // with groupid 2 match.
    const auto& fixed = categoryCaptions();
    auto at = std::find(fixed.begin(), fixed.end(), captions[*page]);
    return at == fixed.end() ? 0 : static_cast<std::int64_t>(at - fixed.begin());
}

const std::vector<UserTransactionsViewController::Day>&
UserTransactionsViewController::getTransactionsArrayForTableView(const ui::TableView& table) {
    static const std::vector<Day> kNone;
    const auto page = getTransactionGroupForTableView(table);
    if (!page) return kNone;
    // Tables ask for sections, rows and headers one by one, and every question comes through here,
    // so the grouping is done once per page and then served from m_grouped. The returned reference
    // is good only until the groups are next cleared.
    if (auto found = m_grouped.find(*page); found != m_grouped.end()) return found->second;

    // Must come before anything is stored in m_grouped, because a first read clears that map.
    const Rows& rows = userTransactionsArray();
    const std::int64_t category = getSelectedSegmentForTableView(table);
    // Without a signed-in user's code the comparison is with an empty text, so the "just me"
    // filter then lets through only rows whose user is empty.
    const std::string me = Globals::sharedSingletonInstance()->iuserCode().value_or("");
    std::vector<Day> days;
    for (const auto& row : rows) {
        if (m_userFilter == kFilterJustMe && row->iuser().string() != me) continue;
        if (category != 0 && loyaltyvalues::integerOf(row->groupid()) != category) continue;
        const auto start = DateTimeMethods::getDateStartForDate(
            row->curdate().isDate() ? std::optional<ns::Date>(row->curdate().dateValue()) : std::nullopt);
        // A row without a usable date is not lost: it goes into a day at the reference date,
        // together with the other undated rows, and the sort places that day after the more recent
        // ones.
        const ns::Date day = start.value_or(ns::Date::fromTimeIntervalSinceReferenceDate(0));
        // Rows are collected under the start of their day, in the order of the fetch. Rows dated
        // Monday 9:00, Sunday 18:00 and Monday 8:00 give two days: Monday with the first and third
        // row, Sunday with the second. Only the days are sorted afterwards, latest first; the
        // order within a day stays.
        auto at = std::find_if(days.begin(), days.end(), [&](const Day& d) { return d.date == day; });
        if (at == days.end()) {
            days.push_back(Day{day, {}});
            at = days.end() - 1;
        }
        at->rows.push_back(row);
    }
    std::stable_sort(days.begin(), days.end(), [](const Day& a, const Day& b) { return a.date > b.date; });
    return m_grouped[*page] = std::move(days);
}

const UserTransactionsViewController::Rows* UserTransactionsViewController::getTransactionsArrayForTableView(
    const ui::TableView& table, std::int64_t section) {
    const auto& days = getTransactionsArrayForTableView(table);
    // Null means that the section does not exist, which the row count turns into 0. The pointer
    // leads into the kept groups and should not be held beyond the current call.
    if (section < 0 || static_cast<std::size_t>(section) >= days.size()) return nullptr;
    return &days[static_cast<std::size_t>(section)].rows;
}

std::optional<ns::Date> UserTransactionsViewController::getTransactionsDateForTableView(const ui::TableView& table,
                                                                                        std::int64_t section) {
    const auto& days = getTransactionsArrayForTableView(table);
    if (section < 0 || static_cast<std::size_t>(section) >= days.size()) return std::nullopt;
    return days[static_cast<std::size_t>(section)].date;
}

std::string UserTransactionsViewController::dayHeaderTitle(const ns::Date& day, bool* isKey) {
    const auto today = DateTimeMethods::getDateStartForDate(ns::Date::now());
    // When today's start cannot be worked out, ten days is used as the distance. That lies outside
    // both ranges below, so the header falls back to the formatted date.
    const double seconds = today ? day.timeIntervalSinceDate(*today) : kSecondsPerDay * 10;
    if (isKey) *isKey = true;
    // Both dates are starts of days, so the difference is 0 for today and -86400 for a day that
    // began 24 hours earlier. A difference of -172800 or of 86400, a day in the future, matches
    // neither range and is written as a date. isKey tells the caller whether the text still has to
    // be translated.
    if (seconds >= 0 && seconds < kSecondsPerDay) return "labelToday";
    if (seconds >= -kSecondsPerDay && seconds < 0) return "labelYesterday";
    if (isKey) *isKey = false;
    return GlobalFormatters::displayDateFormatter()->stringFromDate(day);
}

std::shared_ptr<CollectionTableView> UserTransactionsViewController::tableViewForPage(std::uint64_t page) {
    auto pages = transactionsCollectionView();
    // The reverse of getTransactionGroupForTableView: the page goes into the section and the row
    // is always 0, since a page holds one table.
    return pages ? pages->getVisibleTableViewForIndexPath(ns::IndexPath::forRow(0, static_cast<long>(page))) : nullptr;
}

// ---- Set-up ----

void UserTransactionsViewController::initializeTopContainerViewSubViews() {
    const auto& captions = translationsArray();
    // The number of tables is taken from the same captions as the segments, so segment n and page
    // n belong together; segmentedButtonsViewDidButtonTapped passes the number on unchanged.
    if (auto pages = transactionsCollectionView()) {
        pages->setUseSameCellIdentifier(false);
        pages->setNumOfTableViews(captions.size());
        pages->setTableCollectionDelegate(self());
    }
    if (auto holder = m_segmentsHolder.lock()) {
        // A phone's strip scrolls when the captions are wider than it; a tablet's row shares its width.
        std::shared_ptr<SegmentedButtonsView> row;
        std::shared_ptr<ui::View> strip;
        std::shared_ptr<SegmentedButtonsScrollView> scroller;
        // The assignment inside the condition is intended: if the phone's scroller cannot be
        // loaded, row stays null and the plain row of the tablet is used instead.
        if (GlobalMethods::isIphoneDevice() && (scroller = SegmentedButtonsScrollView::newFromXib())) {
            row = scroller->segmentedButtonsView();
            strip = scroller;
        }
        if (row) {
            row->setEnableSegmentsAutoResize(true);
            row->setDelegate(self());
            row->applyTranslationKeyArray(captions);
        } else {
            row = SegmentedButtonsView::createWithItems(captions);
            row->setDelegate(self());
            strip = row;
        }
        strip->setTranslatesAutoresizingMaskIntoConstraints(false);
        holder->addSubview(strip);
        ui::LayoutConstraint::activateConstraints({
            strip->topAnchor().constraintEqualToAnchor(holder->topAnchor()),
            strip->bottomAnchor().constraintEqualToAnchor(holder->bottomAnchor()),
            strip->leadingAnchor().constraintEqualToAnchor(holder->leadingAnchor()),
            strip->trailingAnchor().constraintEqualToAnchor(holder->trailingAnchor()),
        });
        // The content size depends on the strip's place in the holder, so it is refreshed after
        // the strip has been added and constrained.
        if (scroller) scroller->refreshScrollViewContentSize();
        m_segments = row;
        row->tapButtonAtSegment(0);
        // A single category leaves nothing to choose. The strip is only made invisible, so the
        // layout around its holder does not change.
        if (captions.size() < 2) strip->setAlpha(0);
    }
    if (auto container = headerContainerView()) {
        // The column header is an ordinary row cell in header form, which keeps its columns in
        // line with those of the rows. It follows the user filter as the cells do, here and later
        // in setUserFilter.
        m_headerView = ZOVTableViewCell::newFromXibName<UserTransactionsTableViewCell>(
            std::string(UserTransactionsTableViewCell::kNibName));
        if (m_headerView) {
            m_headerView->loadAsHeaderView();
            m_headerView->setHideUserLabel(m_userFilter == kFilterJustMe);
            m_headerView->setTranslatesAutoresizingMaskIntoConstraints(false);
            container->addSubview(m_headerView);
            ui::LayoutConstraint::activateConstraints({
                m_headerView->topAnchor().constraintEqualToAnchor(container->topAnchor()),
                m_headerView->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
                m_headerView->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
                m_headerView->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            });
        }
    }
}

void UserTransactionsViewController::loadFilterView() {
    auto filter = filterButton();
    if (!filter) return;
    filter->setZovViewController(self());
    filter->enablePeriodsFilterAtSection(kPeriodSection, kFilterPeriodGroup);
    // The chosen period shows on the button from the start.
    filter->checkAndApplySelectedLabelTextForFilterDictionary(
        filter->filterViewController()->getCurrentSelectedDictionaryWithoutHiddenSections());
    applyFilterPeriodObject(
        std::dynamic_pointer_cast<SelectPeriodObject>(filter->getSelectedFilterObjectAtSection(kPeriodSection)), false);
}

void UserTransactionsViewController::viewWillAppearForFirstTime() {
    ZOVViewController::viewWillAppearForFirstTime();
    if (m_showTemps) {
        zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose);
        zovNavigationItem()->applyNavigationTitle("labelTempTransactions");
        m_userFilter = 0;
        if (auto pages = transactionsCollectionView()) {
            pages->setUseSameCellIdentifier(false);
            pages->setNumOfTableViews(1);
            pages->setScrollEnabled(false);
            pages->setTableCollectionDelegate(self());
            pages->applySelectedSection(0, false);
            // Without the upper area and the header the pages start at the top.
            if (auto root = view()) {
                const auto& safe = root->safeAreaLayoutGuide();
                if (auto top = topContainerView()) top->removeFromSuperview();
                if (auto header = headerContainerView()) header->removeFromSuperview();
                // Removing the header also removed the constraint that held the top of the pages,
                // so they need a new one to the safe area.
                pages->topAnchor().constraintEqualToAnchor(safe->topAnchor())->setActive(true);
            }
        }
        // The unfinished list has no period filter to set the flag, so it is raised here; without
        // it viewDidAppear would not start a refresh. The early return also means that this mode
        // registers for no notifications.
        m_shouldRefreshData = true;
        return;
    }
    // Set before the upper area is built, because the header cell reads the filter to decide on
    // its user column.
    m_userFilter = kFilterStore;
    for (const char* name : {kActivityNotification, kSalesNotification, kTempDeleteNotification, kExchangesNotification,
                             kCustomerNewNotification, kCustomerPrNotification, kConsultationNotification})
        registerNotification(name);
    initializeTopContainerViewSubViews();
    loadFilterView();
    // The segments and the header cell have just been created, so the skin and the language are
    // applied once more to reach them.
    applySkin();
    applyLanguage();
}

void UserTransactionsViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    // Repeats a refresh that was asked for while the screen was not visible. When nothing is
    // pending the flag is false and the call has no effect.
    setShouldRefreshData(m_shouldRefreshData);
}

void UserTransactionsViewController::applySkin() {
    ZOVViewController::applySkin();
    if (m_showTemps) return;
    if (auto row = segmentedButtonsView())
        row->applyThemeFontStyle(kSegmentFontStyle, kSegmentFontSize, ui::ControlStateNormal);
    if (auto header = headerContainerView())
        UIViewTheme::applyThemeBackgroundColorName(header, "tableHeaderListBackgroundColor");
    if (auto ground = m_filterGround.lock())
        UIViewTheme::applyThemeBackgroundColorName(ground, "userHistoryFilterBackgroundColor");
    if (auto button = customerDtTempsButton()) {
        button->enableNotificationLabel();
        button->applyThemeTintColor(kTempsTintIndex, kColorCategoryBack);
        button->applyThemeForegroundImageNameUsingRenderingModeTextColor(kTempsImage, AppImageGroups::kUser,
                                                                         kTempsTintIndex);
    }
}

void UserTransactionsViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (m_showTemps) return;
    if (auto row = segmentedButtonsView()) row->applyTranslationKeyArray(translationsArray());
    if (auto button = customerDtTempsButton()) button->applyTranslationKey("");
}

// ---- Tables ----

std::int64_t UserTransactionsViewController::numberOfSectionsInTableView(ui::TableView& table) {
    return static_cast<std::int64_t>(getTransactionsArrayForTableView(table).size());
}

std::int64_t UserTransactionsViewController::tableViewNumberOfRowsInSection(ui::TableView& table,
                                                                            std::int64_t section) {
    const Rows* rows = getTransactionsArrayForTableView(table, section);
    return rows ? static_cast<std::int64_t>(rows->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> UserTransactionsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<UserTransactionsTableViewCell>(
        table.dequeueReusableCell(UserTransactionsTableViewCell::kCellIdentifier, indexPath));
    if (!cell) return nullptr;
    const Rows* rows = getTransactionsArrayForTableView(table, indexPath.section);
    if (rows && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows->size())
        cell->setTranObject((*rows)[static_cast<std::size_t>(indexPath.row)]);
    // Cells are reused, so the column is set every time: a cell last shown under another user
    // filter would otherwise keep its old layout.
    cell->setHideUserLabel(m_userFilter == kFilterJustMe);
    cell->setZovViewController(self());
    return cell;
}

ui::Float UserTransactionsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return kRowHeight;
}

ui::Float UserTransactionsViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) {
    return m_showTemps ? 0 : kDayHeaderHeight;
}

std::shared_ptr<ui::View> UserTransactionsViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                          std::int64_t section) {
    // The unfinished list is still grouped into days, and so into sections, but it shows no day
    // captions. The height method returns 0 for the same mode; the two have to agree.
    if (m_showTemps) return nullptr;
    const auto day = getTransactionsDateForTableView(table, section);
    auto header =
        std::dynamic_pointer_cast<TableViewSectionHeaderView>(table.dequeueReusableHeaderFooterView(kHeaderIdentifier));
    if (!header || !day) return header;
    bool isKey = false;
    const std::string title = dayHeaderTitle(*day, &isKey);
    if (auto label = header->titleLabel()) {
        // "Today" and "yesterday" come as translation keys, while any other day is a finished,
        // formatted date that must not go through translation.
        if (isKey)
            label->applyTranslationKey(title);
        else
            label->setText(title);
        label->setBackgroundColor(ui::Color::clearColor());
        UIViewTheme::applyThemeTextColorName(label, "headerSectionLabelsTextColor");
    }
    // The header's own content view lies over its strip: the skin paints the strip, so it is made see-through.
    if (const auto& content = header->contentView()) content->setBackgroundColor(ui::Color::clearColor());
    UIViewTheme::applyThemeBackgroundColorName(header->mainContentView(), "headerSectionLabelsBackgroundColor");
    return header;
}

// ---- Paged view and captions ----

void UserTransactionsViewController::tableCollectionViewDidInitializedTableView(
    TableCollectionView&, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath) {
    if (!table) return;
    // Each page has its own table, so the header and the cell are registered on every one of them
    // as it is created. The identifiers must be known before the data source dequeues with them.
    TableViewSectionHeaderView::registerOnTableView(table, kHeaderIdentifier);
    table->registerCell(UserTransactionsTableViewCell::kCellIdentifier, [] {
        return ZOVTableViewCell::newFromXibName<UserTransactionsTableViewCell>(
            std::string(UserTransactionsTableViewCell::kNibName));
    });
}

void UserTransactionsViewController::tableCollectionViewWillDisplayTableView(
    TableCollectionView&, const std::shared_ptr<CollectionTableView>& table, ns::IndexPath) {
    if (table && table->shouldRefresh()) table->reloadData();
}

void UserTransactionsViewController::tableCollectionViewDidScrolledToSection(
    TableCollectionView&, std::uint64_t section, std::uint64_t, bool,
    const std::vector<std::shared_ptr<CollectionTableView>>& visibleTableViews) {
    // After a swipe the segments are brought into line with the page. The other direction, from a
    // tapped segment to the page, runs through segmentedButtonsViewDidButtonTapped.
    applySelectedSegmentForPage(section);
    if (!visibleTableViews.empty() && visibleTableViews.front()->shouldRefresh())
        visibleTableViews.front()->reloadData();
}

void UserTransactionsViewController::applySelectedSegmentForPage(std::uint64_t page) {
    if (auto row = segmentedButtonsView()) row->setSelectedSegment(page);
}

bool UserTransactionsViewController::tableCollectionViewShouldReloadTableView(TableCollectionView&,
                                                                              CollectionTableView& table) {
    // A table that is still coasting after a swipe of the finger is not reloaded, so its rows do
    // not change under the movement.
    return !table.isDecelerating();
}

void UserTransactionsViewController::tableCollectionViewDidReloadTableView(TableCollectionView&,
                                                                           CollectionTableView& table) {
    // A day is created only together with its first row, so a table without sections has no rows
    // at all. The message then tells a failed read apart from a period without entries.
    const bool empty = table.numberOfSections() == 0;
    if (!empty) {
        table.showNoResultsLabel(false);
        return;
    }
    table.showNoResultsLabelWithMessage(m_fetchError ? std::optional<std::string>("messageHistoryNotRead")
                                                     : std::optional<std::string>("messageNoResults"));
}

void UserTransactionsViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView&,
                                                                         const std::shared_ptr<ZOVButton>&,
                                                                         std::uint64_t newSegment, std::uint64_t) {
    auto pages = transactionsCollectionView();
    if (!pages || newSegment >= translationsArray().size()) return;
    pages->applySelectedSection(newSegment);
}

// ---- Filters ----

void UserTransactionsViewController::filterViewControllerDidApplyFilterDictionary(FilterViewController&,
                                                                                  const FilterDictionary&,
                                                                                  const FilterDictionary& changed) {
    // Only the changed part of the filter matters here. The period is stored first with the
    // refresh held back, and the next call then starts it if the flag is set, so a change in
    // another section does not drop the rows.
    if (changed.empty()) return;
    checkAndApplyNewFilterDictionary(changed);
    setShouldRefreshData(m_shouldRefreshData);
}

void UserTransactionsViewController::usersFilterViewDidSelectedUsersFilter(UsersSelectionView*, std::int64_t filter) {
    setUserFilter(filter);
}

// ---- Row actions ----

void UserTransactionsViewController::actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button,
                                                                             std::uint64_t code) {
    auto row = std::dynamic_pointer_cast<UserTransactionsObject>(button.userInfoObject());
    if (!row) return;
    // A view controller presents one other at a time, so a menu that is still open has to go,
    // without animation, before an editor or an alert can be presented.
    if (presentedViewController()) dismissViewControllerAnimated(false, nullptr);
    const std::int64_t group = loyaltyvalues::integerOf(row->groupid());
    const std::int64_t source = loyaltyvalues::integerOf(row->sourcetype());

    if (group == UserTransactionsObject::kGroupActivities) {
        std::shared_ptr<NEBOrmModel> record;
        std::shared_ptr<Agd> agd;
        // An activity may have an agenda record, and an agdid of 1 or more points to it. If there
        // is none or it cannot be loaded, the activity is loaded by the row's map and pda instead.
        // Editing an appointment with the pending status opens the appointment screen; everything
        // else goes to the activity editor.
        if (loyaltyvalues::integerOf(row->agdid()) >= 1)
            agd = Agd::initWithCodeid(loyaltyvalues::integerOf(row->agdid()), row->agdpda().string());
        if (agd && code == ActionMenuButton::kActionEdit && agd->getAgendaStatus() == kPendingAppointment) {
            auto appointment = UserTransactionsAppointmentScreen::newAppointmentScreen();
            if (!appointment.interface) return;
            appointment.interface->setCustomerAgd(agd);
            appointment.interface->presentFromViewController(self());
            return;
        }
        record = agd ? std::static_pointer_cast<NEBOrmModel>(agd)
                     : std::static_pointer_cast<NEBOrmModel>(
                           At::initWithAtid(loyaltyvalues::integerOf(row->map()), row->pda().string()));
        auto editor = UserTransactionsActivityEditScreen::newActivityEditScreen();
        if (!editor.interface || !record) return;
        // The editor is told what to do with the record before it is presented. Any code other
        // than cancel is treated as an edit.
        if (code == ActionMenuButton::kActionCancel)
            editor.interface->cancelActivityWithModel(record);
        else
            editor.interface->editActivityForModel(record);
        TopContainerViewController::presentVC(editor.screen, true, kFormSizeStyle, self());
        return;
    }
    if (group != UserTransactionsObject::kGroupDocuments) return;

    std::shared_ptr<Dt> dt;
    if (source == UserTransactionsObject::kSourceDocument)
        dt = Dt::initWithMap(row->map(), row->pda());
    else if (source == UserTransactionsObject::kSourceTempDocument)
        dt = AppRecordQueries::loadByKey<DtTemp>([&](DtTemp& temp) {
            temp.setMap(row->map());
            temp.setPda(row->pda());
        });

    // Everything except cancel and delete opens the entry. A loaded document, finished or
    // unfinished, goes to the document screen; an entry without lines has no such record and goes
    // to the exchange screen by its keys. A document that could not be loaded opens nothing.
    if (code != ActionMenuButton::kActionCancel && code != ActionMenuButton::kActionDelete) {
        if (dt) {
            auto screen = newDocumentScreen();
            if (!screen) return;
            screen->editTransaction(dt);
            TopContainerViewController::presentVC(screen, true, kDocumentSizeStyle, self());
        } else if (source == UserTransactionsObject::kSourceDocumentWithoutLines) {
            auto exchange = LoyaltyExchangeScreenInterface::newExchangeScreen();
            if (!exchange.interface) return;
            exchange.interface->loadWithMap(row->map(), row->pda().string(), row->customer().string());
            TopContainerViewController::presentVC(exchange.screen, true, kFormSizeStyle, self());
        }
        return;
    }

    // Whether the entry may still be cancelled is asked of its record now, not read from the list: a document may
    // have been made from it since the list was read.
    std::shared_ptr<ns::Object> subject;
    bool cancellable = false;
    if (source == UserTransactionsObject::kSourceDocumentWithoutLines && !dt) {
        // An entry without lines is represented by a Gt filled from the row. It carries the keys
        // and the customer that cancelSubject needs later, both to prepare the records and to
        // refresh the loyalty values.
        auto gt = std::make_shared<Gt>();
        gt->setCustomer(row->customer());
        gt->setMap(row->map());
        gt->setPda(row->pda());
        gt->setFrom_document(row->type());
        subject = gt;
        cancellable = loyaltyvalues::integerOf(row->canceled()) == 0;
    } else if (dt) {
        subject = dt;
        cancellable = dt->canBeCanceled();
    }
    if (!subject) return;
    if (!cancellable) {
        AlertControllerMethods::showAlert(1, kTitleCancel, "alertMessageCannotCancelTransaction", self());
        return;
    }
    // The source of the row, and not the menu code, decides between deleting and cancelling. An
    // unfinished document gets the delete title, and that title leads the answer to
    // deleteTempDocument.
    const bool temporary = source == UserTransactionsObject::kSourceTempDocument;
    // The alert holds its subject weakly: the screen keeps it until the answer.
    m_alertSubject = subject;
    AlertControllerMethods::showAlert(kAlertKindYesNo, temporary ? kTitleDelete : kTitleCancel,
                                      temporary ? "alertMessageDeleteTransaction" : "alertMessageCancelTransaction",
                                      kAlertActionTypeNo, self(), {}, subject, 0);
}

void UserTransactionsViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t) {
    // The screen's hold is released for any answer, also for "no", but only if it is still the
    // subject of this alert. A later alert may have put its own there; info keeps this one alive
    // for the rest of the call.
    if (info && info == m_alertSubject) m_alertSubject.reset();
    if (type != kAlertActionTypeYes || !info) return;
    if (titleKey == kTitleCancel)
        cancelSubject(info);
    else if (titleKey == kTitleDelete)
        deleteTempDocument(info);
}

void UserTransactionsViewController::cancelSubject(const std::shared_ptr<ns::Object>& subject) {
    auto dtSubject = std::dynamic_pointer_cast<Dt>(subject);
    auto gtSubject = std::dynamic_pointer_cast<Gt>(subject);
    std::optional<std::vector<std::shared_ptr<NEBOrmModel>>> records;
    // The prepare call returns the records that make up the cancellation, and nothing is stored
    // until updateModelsArray saves them. If there are none or the save fails, the method ends
    // here, without notifications and with the list unchanged.
    if (dtSubject)
        records = Dt::prepareCancelForDt(dtSubject);
    else if (gtSubject)
        records = Gt::prepareCancelForGtItems(gtSubject);
    // updateModelsArray shows the base's alert when the save fails.
    if (!records || records->empty() || !updateModelsArray(*records)) return;

    std::shared_ptr<Dt> cancelled = dtSubject;
    // Cancelling an entry without lines may produce a document as its first record. If so, that
    // document is used from here on like a cancelled one.
    if (!cancelled && gtSubject) cancelled = std::dynamic_pointer_cast<Dt>(records->front());

    std::shared_ptr<Dt> loyalty = cancelled;
    if (!loyalty && gtSubject) {
        // Without a document the loyalty refresh still needs a Dt to work from, so one is put
        // together from the entry's keys, its customer and the default document code for returns.
        // It is not saved here.
        loyalty = std::make_shared<Dt>();
        loyalty->setMap(gtSubject->map());
        loyalty->setPda(gtSubject->pda());
        loyalty->setCustomer(gtSubject->customer());
        if (auto code = Document::getDefaultDocumentCodeForTransactionType(kReturnTranType))
            loyalty->setDoccode(ns::Value(*code));
    }
    ns::Error loyaltyError;
    // By now the cancellation is saved, so a failed loyalty refresh is reported but does not stop
    // the notifications and the refresh that follow.
    if (loyalty && !CustomerLoyalMethods::refreshCustomerLoyalForDt(loyalty, &loyaltyError) && loyaltyError.isSet())
        AlertControllerMethods::showAlertSendEmailWithTitle("executionError", loyaltyError.domain);

    if (cancelled && Document::isCustomerSalesGroupTransaction(cancelled.get())) {
        sendUpdateNotification(kSalesNotification, cancelled, &*records);
        auto document = cancelled->document();
        std::vector<std::shared_ptr<NEBOrmModel>> activities;
        for (const auto& record : *records)
            if (std::dynamic_pointer_cast<At>(record) || std::dynamic_pointer_cast<Agd>(record))
                activities.push_back(record);
        // A cancelled return can also change activities. They get a second notification, and the
        // document is added to the end of that list so that its receivers can see what the change
        // belongs to; the sales notification above went out with the saved records alone.
        if (document && document->tranType() == kReturnTranType && !activities.empty()) {
            activities.push_back(cancelled);
            sendUpdateNotification(kActivityNotification, nullptr, &activities);
        }
    } else if (gtSubject && !cancelled) {
        // There is no document to send in this case, so the customer is the notification's object
        // and the entry itself travels in the list of models.
        auto customer = Customer::cachedCustomer(gtSubject->customer().string());
        const std::vector<std::shared_ptr<NEBOrmModel>> models{gtSubject};
        sendUpdateNotification(kExchangesNotification, customer, &models);
        sendUpdateNotification(kExchangesCancelNotification, customer, &models);
    }
    // The list shows the cancellation even when the record's date tells the notifications nothing (a date the
    // record layer cannot read, or a document of another type that posts none).
    dropRows();
    setShouldRefreshData(true);
}

void UserTransactionsViewController::deleteTempDocument(const std::shared_ptr<ns::Object>& subject) {
    auto temp = std::dynamic_pointer_cast<Dt>(subject);
    if (!temp) return;
    ns::Error error;
    TransactionsObject::deleteTempTransaction(temp, &error);
    if (error.isSet()) {
        // The document is still there: say so, and leave the list and the others as they are.
        AlertControllerMethods::showAlertWithTitle(kTitleDelete, error.localizedDescription(), self());
        return;
    }
    // Sent only after a successful deletion. A history screen listening for it rereads its rows
    // and its count if the document's date lies in its period; this list then refreshes itself and
    // closes when nothing is left.
    sendUpdateNotification(kTempDeleteNotification, temp, nullptr);
    dropRows();
    setShouldRefreshData(true);
}

void UserTransactionsViewController::didCustomerDtTempButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto temps = newTempTransactionsViewController();
    if (temps) TopContainerViewController::presentVC(temps, true, kFormSizeStyle, self());
}

void UserTransactionsViewController::topContainerViewControllerDidDismissedForViewControllerWithReturnedObject(
    TopContainerViewController&, const std::shared_ptr<ui::ViewController>& contained,
    const std::shared_ptr<ns::Object>&) {
    if (m_showTemps) {
        // A document opened from the unfinished list may have been finished or changed by the time
        // its screen closes, so the list is read again.
        if (std::dynamic_pointer_cast<TransactionsMainViewController>(contained)) {
            dropRows();
            setShouldRefreshData(true);
        }
        return;
    }
    auto temps = std::dynamic_pointer_cast<UserTransactionsViewController>(contained);
    auto button = customerDtTempsButton();
    if (!temps || !button || button->alpha() == 0) return;
    // The count comes from the rows the closed list already holds, so no query is made: 3 rows
    // left give a badge of 3, and no rows hide the button.
    const std::int64_t count = temps->m_rows ? static_cast<std::int64_t>(temps->m_rows->size()) : 0;
    updateTempsButton(count);
}

// ---- Notifications ----

void UserTransactionsViewController::notificationCenter(const ns::Notification& notification) {
    const std::string& name = notification.name;
    const std::shared_ptr<ns::Object> object =
        notification.object.isObject() ? notification.object.object() : std::shared_ptr<ns::Object>();
    const ns::Value& info = notification.userInfo;
    // Rows that have not been read yet will be fetched fresh anyway, so several of the
    // notifications below are ignored until there is something loaded to replace.
    const bool loaded = m_rows.has_value() && m_dates.has_value();
    std::optional<ns::Date> date;
    if (name == kActivityNotification) {
        if (!loaded) return;
        // With a dictionary the activity is taken from its "At" entry and the object is not
        // consulted. Without one the object itself must be an At; other objects leave the date
        // empty.
        if (info.isDictionary())
            date = curdateOf(userInfoRecord(info, "At"));
        else if (std::dynamic_pointer_cast<At>(object))
            date = curdateOf(object);
    } else if (name == kSalesNotification) {
        if (loaded) date = curdateOf(object);
    } else if (name == kTempDeleteNotification) {
        auto button = customerDtTempsButton();
        if (loaded && !m_showTemps && button && button->alpha() > 0) date = curdateOf(object);
    } else if (name == kCustomerNewNotification) {
        if (loaded && std::dynamic_pointer_cast<Customer>(object)) date = curdateOf(object);
    } else if (name == kCustomerPrNotification) {
        if (object) {
            // The date of the update is preferred to the record's own, and curdate is the fallback
            // when there is no readable upddate.
            date = object->respondsToKey("upddate") ? dateOf(object->valueForKey("upddate")) : std::nullopt;
            if (!date) date = curdateOf(object);
        }
    } else if (name == kConsultationNotification) {
        if (object) date = ns::Date::now();
    } else if (name == kExchangesNotification) {
        if (object) {
            auto gt = userInfoRecord(info, "Gt");
            // An exchange without a Gt entry counts as made now. With one, its own date decides,
            // and if that cannot be read the notification is ignored.
            date = gt ? curdateOf(gt) : std::optional<ns::Date>(ns::Date::now());
        }
    }
    // Each branch above only finds a date; whether to refresh is decided here. The date must lie
    // strictly between the ends of the period, so a record outside it, say from last month while
    // today is shown, causes no new read.
    if (!date || !m_dates) return;
    if (*date > m_dates->first && *date < m_dates->second) {
        dropRows();
        setShouldRefreshData(true);
    }
}

std::shared_ptr<ZOVLabel> UserTransactionsViewController::customerDtTempsBadgeLabel() const {
    auto button = customerDtTempsButton();
    return button ? button->notificationLabel() : nullptr;
}
