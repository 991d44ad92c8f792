/*
 * Shows the discount policies of the current store's scenario, one section for each policy, with
 * the values that apply in the chosen period as rows. m_scenarios gives the sections and their
 * order, and m_values holds the rows under the policy's code, so policies are fetched before
 * values. Two flags postpone work while the screen is hidden, and viewWillAppear carries it out.
 * Adding, editing and deleting start here; a deletion is announced by a notification, and handling
 * that notification refreshes the rows. Period changes and synchronisation lead to the same fetch
 * methods.
 */
#include "loyalty/DiscountPoliciesViewController.h"

#include <algorithm>
#include <exception>

#include "Categories/NSStringTranslationAdditions.h"
#include "Filter/FilterButton.h"
#include "Filter/SelectPeriodObject.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "SetupClasses/SettingsBundle.h"
#include "SlideMenu/SlideMenuView.h"
#include "Synchro/SynchroMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "loyalty/DiscPolicyDataEditViewController.h"
#include "loyalty/DiscountPoliciesAddViewController.h"
#include "loyalty/DiscountPoliciesHeaderReusableView.h"
#include "loyalty/DiscountPoliciesTableViewCell.h"
#include "loyalty/DiscountPolicyRows.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "ns/Strings.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "records/DiscPolicyScenario.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

constexpr std::uint64_t kModalSizeStyle = 2;
constexpr double kPickerSide = 700;
constexpr double kTabletHeaderHeight = 60;
constexpr double kPhoneHeaderHeight = 50;
constexpr double kTabletFilterWidth = 220;
constexpr double kTabletFilterHeight = 40;
constexpr double kPhoneFilterSide = 32;
constexpr double kFooterHeight = 60;
constexpr double kShadowHeight = 6;
constexpr std::int64_t kScreenColorIndex = 5;
constexpr std::int64_t kTitleColorIndex = 4;
// The header carries the bar's colour: the title and the filter button are drawn for it.
constexpr std::int64_t kHeaderColorIndex = 2;

// A null right counts as no right, and a number other than 1 is refused as well. The result
// decides which policies the add picker offers.
bool isEditable(const DiscPolicy& policy) {
    return !policy.access_right().isNull() && policy.access_right().integerValue() == 1;
}

}  // namespace

// The screen: a header (the title on phones, the period filter button), the list, and on tablets a footer with the
// add button, with shadows along the list's top and bottom.
struct DiscountPoliciesViewControllerNib {
    // Builds the view tree in code and hands the parts to the screen that loads it. An owner of
    // another class gets just the empty root view.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 768));
        auto screen = std::dynamic_pointer_cast<DiscountPoliciesViewController>(owner);
        if (!screen) return {root};
        auto container = ui::View::create<ZOVView>();
        auto header = ui::View::create<ZOVView>();
        auto title = ui::View::create<ZOVLabel>();
        auto filter = ui::View::create<FilterButton>(ui::Rect(0, 0, kTabletFilterWidth, kTabletFilterHeight));
        auto topLine = ui::View::create<ZOVImageView>();
        auto table = ui::View::create<ZOVTableView>(ui::Rect(0, 0, 1024, 600), ui::TableViewStyle::Plain);
        auto footer = ui::View::create<ZOVView>();
        auto topShadow = ui::View::create<ZOVImageView>();
        auto bottomShadow = ui::View::create<ZOVImageView>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{container}) {
            // Without this the view's frame would be turned into constraints of its own, which
            // would clash with those activated below.
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        // The order is the drawing order: the shadows and the line come after the table and
        // therefore lie over its rows.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{header, table, footer, topShadow, bottomShadow, topLine}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            container->addSubview(v);
        }
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{title, filter}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            header->addSubview(v);
        }
        const auto& safe = root->safeAreaLayoutGuide();
        // This constraint and the two for the filter button are kept in variables because
        // applySkin changes their constants on phones.
        auto headerHeight = header->heightAnchor().constraintEqualToConstant(kTabletHeaderHeight);
        auto filterWidth = filter->widthAnchor().constraintEqualToConstant(kTabletFilterWidth);
        auto filterHeight = filter->heightAnchor().constraintEqualToConstant(kTabletFilterHeight);
        auto tableToFooter = table->bottomAnchor().constraintEqualToAnchor(footer->topAnchor());
        // Activated after the views have been added, since a constraint between two views needs a
        // common ancestor. Top to bottom the chain is header, table, footer; the table's height is
        // what the fixed heights of the other two leave over.
        ui::LayoutConstraint::activateConstraints({
            container->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            container->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
            header->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            header->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            header->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            headerHeight,
            title->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor(), 16),
            title->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()),
            filter->leadingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), 8),
            header->trailingAnchor().constraintEqualToAnchor(filter->trailingAnchor(), 12),
            filter->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()),
            filterWidth,
            filterHeight,
            topLine->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
            topLine->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            topLine->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            topLine->heightAnchor().constraintEqualToConstant(1),
            table->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
            table->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            table->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            tableToFooter,
            footer->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            footer->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            footer->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
            footer->heightAnchor().constraintEqualToConstant(kFooterHeight),
            topShadow->topAnchor().constraintEqualToAnchor(table->topAnchor()),
            topShadow->leadingAnchor().constraintEqualToAnchor(table->leadingAnchor()),
            topShadow->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            topShadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
            bottomShadow->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()),
            bottomShadow->leadingAnchor().constraintEqualToAnchor(table->leadingAnchor()),
            bottomShadow->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            bottomShadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
        });
        // Without the footer (phones) the list reaches the bottom of the screen.
        auto tableToBottom = table->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor());
        // Lowered before activation. While the footer exists, the required link from table to
        // footer wins and the list ends 60 points above the container's bottom. When applySkin
        // removes the footer on phones, that link goes with it and this weaker one pulls the list
        // down to the bottom.
        tableToBottom->setPriority(250);
        tableToBottom->setActive(true);
        // The screen reads views such as this one through weak pointers, so it is the tree below
        // the returned root that keeps them alive.
        screen->m_container = container;
        screen->m_header = header;
        screen->m_title = title;
        screen->m_filterButton = filter;
        screen->m_topLine = topLine;
        screen->m_table = table;
        screen->m_footer = footer;
        screen->m_topShadow = topShadow;
        screen->m_bottomShadow = bottomShadow;
        screen->m_headerHeight = headerHeight;
        screen->m_filterWidth = filterWidth;
        screen->m_filterHeight = filterHeight;
        screen->m_tableToFooter = tableToFooter;
        return {root};
    }
};

namespace {
// Runs the registration while the library loads.
const bool kDiscountPoliciesViewControllerNibsRegistered = (DiscountPoliciesViewController::registerNibs(), true);
}  // namespace

// Registers what the screen needs to build itself, including the nibs of its header, its rows and
// the add button. They are called here by name because C++ does not fix the order in which globals
// of different source files are initialised. The local static makes repeated calls harmless.
void DiscountPoliciesViewController::registerNibs() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &DiscountPoliciesViewControllerNib::build);
        DiscountPoliciesHeaderReusableView::registerNib();
        DiscountPoliciesTableViewCell::registerNib();
        ModelTableViewCellActionView::registerNibs();
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kDiscountPoliciesViewControllerNibsRegistered;
}

const ns::Class& DiscountPoliciesViewController::staticClass() {
    static const ns::Class cls("DiscountPoliciesViewController", &ZOVViewController::staticClass(), [] {
        // Makes sure the nibs are known even if this factory is the first to be used.
        DiscountPoliciesViewController::registerNibs();
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<DiscountPoliciesViewController>());
    });
    return cls;
}
const ns::Class& DiscountPoliciesViewController::objectClass() const { return staticClass(); }

// Needs a shared pointer that already owns the screen, so it cannot be used in a constructor. Each
// call returns a strong reference; code that runs later keeps a weak one made from it.
std::shared_ptr<DiscountPoliciesViewController> DiscountPoliciesViewController::self() {
    return std::static_pointer_cast<DiscountPoliciesViewController>(shared_from_this());
}

// ---- Life cycle ----

void DiscountPoliciesViewController::viewDidLoad() {
    // Prepares the table, the filter, the add button and the notifications, but fetches nothing.
    // The two flags set near the end leave the first fetch to viewWillAppear.
    ZOVViewController::viewDidLoad();
    if (auto table = discountsTableView()) {
        // Registered before the data source is set, because the table's callbacks dequeue headers
        // and cells by these identifiers.
        table->registerHeaderFooterView(DiscountPoliciesHeaderReusableView::kReuseIdentifier, [] {
            return ZOVTableViewHeaderFooterView::newFromXibName<DiscountPoliciesHeaderReusableView>(
                std::string(DiscountPoliciesHeaderReusableView::kNibName));
        });
        table->registerCell(DiscountPoliciesTableViewCell::kReuseIdentifier, [] {
            return ZOVTableViewCell::newFromXibName<DiscountPoliciesTableViewCell>(
                std::string(DiscountPoliciesTableViewCell::kNibName));
        });
        table->setDataSource(self());
        table->setDelegate(self());
        table->hideEmptyCells();
        // A tap on a row has no meaning here; edit and delete are reached through the row's action
        // button.
        table->setAllowsSelection(false);
    }
    loadFilterView();
    addAddButton();
    // deleteDiscPolicyData sends this notification, and notificationCenter answers it, so the
    // screen learns of its own deletions this way.
    registerNotification(kUpdateNotificationName);
    // The screen keeps the registration, and the registration keeps the callback. A strong pointer
    // in the callback would close that circle and the screen would not be released.
    std::weak_ptr<DiscountPoliciesViewController> weak = self();
    m_syncRegistration =
        SynchroMethods::registerSyncNotificationsTo(shared_from_this(), [weak](const ns::Notification& n) {
            if (auto screen = weak.lock()) screen->synchroNotificationCenter(n);
        });
    SynchroMethods::enableSyncNotificationModule(kSyncModule);
    // Both are needed for the first appearance: viewWillAppear looks at this flag first and
    // returns early when it is false, whatever the other one says.
    m_shouldReloadTableView = true;
    m_shouldReloadScenariosData = true;
    updateLanguage();
}

// Fills the filter with the periods of one group and connects it to this screen.
void DiscountPoliciesViewController::loadFilterView() {
    auto filter = filterButton();
    if (!filter) return;
    // On phones the title label serves the filter button as the place for the selected filter,
    // which is why updateLanguage gives it no title there.
    if (GlobalMethods::isIphoneDevice()) filter->setSelectedFilterLabel(discountsTitleLabel());
    filter->setZovViewController(self());
    FilterArray periods;
    for (const auto& period : SelectPeriodObject::getPeriodsPickerArrayForGroup(kPeriodGroup))
        periods.push_back(period);
    // The custom period is added after the fixed ones and so comes last in the choice.
    periods.push_back(SelectPeriodObject::getPeriodPickerObjectForType(kCustomPeriodCode));
    // Section 0 is also the key that filterViewControllerDidApplyFilterDictionary looks up; the
    // two must stay the same.
    filter->enablePeriodsFilterAtSection(0, periods);
}

// Phones get a floating button over the list, tablets a button that fills the footer. Both end in
// didAddDiscountButtonTapped, by way of different delegate methods.
void DiscountPoliciesViewController::addAddButton() {
    if (GlobalMethods::isIphoneDevice()) {
        auto table = discountsTableView();
        if (!table) return;
        auto insets = table->contentInset();
        // Extra room below the last row, so that it can be scrolled clear of the floating button.
        insets.bottom = kPhoneBottomInset;
        table->setContentInset(insets);
        m_addButtonView = SlideMenuView::newSlideMenuView(SlideMenuView::kPositionBottomRight, SlideMenuView::kTypeAdd);
        if (!m_addButtonView) return;
        // Added beside the table and not inside it; as a subview of the table the button would
        // scroll away with the rows.
        m_addButtonView->addToView(table->superview());
        m_addButtonView->setDelegate(std::static_pointer_cast<SlideMenuDelegate>(self()));
        m_addButtonView->setAnimateActionButton(true);
        auto entry = ModelDataPickerObject::create();
        // slideMenuViewDidSelectMenuObject recognises the entry by this code.
        entry->setCode(kAddButtonActionCode);
        m_addButtonView->addMenuObjects({entry}, 0);
        return;
    }
    auto footer = footerView();
    if (!footer) return;
    const std::string language = textOf(SettingsBundle::languageSelection());
    auto add = ModelTableViewCellActionView::newFromXibWithActionType(
        kAddActionType, ModelTableViewCellActionView::kSearchActionViewNibName, language);
    if (!add) return;
    // The button is placed by frame and mask instead of constraints. It takes the footer's present
    // size, and the mask on the next line lets it follow later changes of that size.
    add->setFrame(footer->bounds());
    add->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    if (auto separator = add->separatorImageView()) separator->removeFromSuperview();
    // Taps come back through cellActionViewDidButtonTapped, which checks the action type given
    // above.
    add->setActionViewDelegate(std::static_pointer_cast<ModelTableViewCellActionViewDelegate>(self()));
    footer->addSubview(add);
    m_footerAdd = add;
}

void DiscountPoliciesViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // Coming back to the screen costs no fetch unless something has changed while it was hidden,
    // or it appears for the first time.
    if (!m_shouldReloadTableView) return;
    // Policies come before values, because the fetch of the values sorts them by the policies in
    // m_scenarios.
    if (m_shouldReloadScenariosData) fetchDiscPoliciesScenarios();
    fetchDiscPoliciesData(nullptr);
    // Cleared after the fetch, not before: the fetch ends in reloadTableViewWhenVisible, which
    // raises this flag again if the screen does not count as visible yet. For the same reason the
    // table is reloaded directly below.
    m_shouldReloadTableView = false;
    m_shouldReloadScenariosData = false;
    if (auto table = discountsTableView()) table->reloadData();
}

// Besides the colours, this is where the layout is fitted to the device: phones lose parts and get
// smaller sizes, tablets get the shadows. It may run repeatedly; parts removed earlier are skipped
// by the null tests.
void DiscountPoliciesViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto root = view()) UIViewTheme::applyThemeBackgroundColor(root, kScreenColorIndex);
    if (auto container = m_container.lock()) UIViewTheme::applyThemeBackgroundColor(container, kScreenColorIndex);
    if (auto header = m_header.lock()) UIViewTheme::applyThemeBackgroundColor(header, kHeaderColorIndex);
    if (auto table = discountsTableView()) {
        table->setCustomSeparatorStyle(ZOVTableView::kSeparatorNone);
        UIViewTheme::applyThemeBackgroundColor(table, kScreenColorIndex);
    }
    if (auto title = discountsTitleLabel()) {
        title->setBackgroundColor(ui::Color::clearColor());
        UIViewTheme::applyThemeTextColor(title, kTitleColorIndex);
        UIViewTheme::applyThemeFontStyle(title, 4, 3);
    }
    if (GlobalMethods::isIphoneDevice()) {
        if (auto line = m_topLine.lock()) UIViewTheme::applyThemeBackgroundColorName(line, "lightBorderColor");
        // Removing the footer also removes the constraint that ties the table to it, so the
        // table's weaker link to the container's bottom takes effect.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{footerView(), m_topShadow.lock(), m_bottomShadow.lock()})
            if (v) v->removeFromSuperview();
        // The constraints made for tablets are kept and given the phone's numbers: the header goes
        // from 60 to 50, and the filter button from 220 by 40 to a square of 32.
        if (m_headerHeight) m_headerHeight->setConstant(kPhoneHeaderHeight);
        if (m_filterWidth) m_filterWidth->setConstant(kPhoneFilterSide);
        if (m_filterHeight) m_filterHeight->setConstant(kPhoneFilterSide);
    } else {
        // On tablets the shadows mark the list's edges, so the thin line under the header is
        // hidden.
        if (auto line = m_topLine.lock()) line->setHidden(true);
        if (auto shadow = m_topShadow.lock()) {
            shadow->applyThemeBackgroundImageName("topShadow", kImageGroupGlobal);
            shadow->setContentMode(ui::ViewContentMode::ScaleToFill);
        }
        if (auto shadow = m_bottomShadow.lock()) {
            shadow->applyThemeBackgroundImageName("bottomShadow", kImageGroupGlobal);
            shadow->setContentMode(ui::ViewContentMode::ScaleToFill);
        }
        if (auto footer = footerView()) UIViewTheme::applyThemeBackgroundColor(footer, kScreenColorIndex);
    }
}

void DiscountPoliciesViewController::updateLanguage() {
    ZOVViewController::updateLanguage();
    if (auto title = discountsTitleLabel()) {
        if (GlobalMethods::isIphoneDevice()) {
            title->setText("");
        } else {
            title->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelActiveDiscounts"));
        }
    }
}

// ---- Data ----

void DiscountPoliciesViewController::showFetchFailure(const std::string& description) {
    // The alert is shown in a later pass of the main queue, after the failing fetch has returned.
    // The text is copied into the task, and nothing is shown if the screen is gone by then.
    std::weak_ptr<DiscountPoliciesViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak, description] {
        if (auto screen = weak.lock())
            AlertControllerMethods::showAlertWithTitle("alertTitleError", description, screen);
    });
}

void DiscountPoliciesViewController::fetchDiscPoliciesScenarios() {
    // Follows a chain: store code, store, the store's scenario, the codes listed in that scenario,
    // and finally the policies. If the store or the scenario is not found, the method returns
    // quietly and the policies already held stay in place.
    try {
        const std::string storeCode = Globals::sharedSingletonInstance()->storeCode().value_or(std::string());
        auto store = Store::getCachedStore(storeCode);
        if (!store) return;
        auto scenario = DiscPolicyScenario::cachedDiscPolicyScenario(textOf(store->disc_policy_scenario()));
        if (!scenario) return;
        // The scenario keeps its codes in one text separated by commas, possibly with spaces. "A,
        // B,C" becomes "A", "B", "C", and the reversal below hands them on as "C", "B", "A".
        std::vector<std::string> codes;
        for (const std::string& part : ns::componentsSeparatedBy(textOf(scenario->dim_lines()), ","))
            codes.push_back(ns::trimmingWhitespaceAndNewlines(part));
        std::reverse(codes.begin(), codes.end());
        // Assigned once the fetch has succeeded; if it throws, the former sections remain. The
        // position of a policy in this list is its section number in the table.
        m_scenarios = DiscPolicy::fetchDiscPoliciesForCodes(codes);
    } catch (const std::exception& e) {
        ns::NSLog(std::string("Discount policies: ") + e.what());
        showFetchFailure(e.what());
    }
}

std::optional<ns::Date> DiscountPoliciesViewController::periodFrom() const {
    // Until a period has been chosen, both ends are the present moment, so the fetch asks for the
    // values in force now.
    if (m_period) return m_period->fromDate();
    return ns::Date::now();
}
std::optional<ns::Date> DiscountPoliciesViewController::periodTo() const {
    if (m_period) return m_period->toDate();
    return ns::Date::now();
}

// With a row, just the values of that row's policy are fetched again; with null, those of the
// whole list. Either way m_values is changed after the fetch has succeeded, so a failure leaves
// the old rows in place, shows an alert and skips the reload.
void DiscountPoliciesViewController::fetchDiscPoliciesData(const std::shared_ptr<DiscPolicyData>& row) {
    try {
        if (row) {
            const std::string code = textOf(row->code());
            auto policy = std::find_if(m_scenarios.begin(), m_scenarios.end(),
                                       [&](const auto& p) { return p && textOf(p->code()) == code; });
            // The row belongs to a policy this screen does not list, so there is nothing to
            // refresh.
            if (policy == m_scenarios.end()) return;
            m_values[code] = DiscPolicyData::fetchDiscPolicyDataForDiscPolicy(**policy, periodFrom(), periodTo());
        } else {
            // One fetch covers the values of the period, and the loop below deals them out to the
            // policies. No result counts as an empty list.
            Rows pool = DiscPolicyData::fetchActiveDiscPoliciesDataFromDate(periodFrom(), periodTo()).value_or(Rows{});
            // Built aside and swapped in at the end, so an exception on the way cannot leave a
            // half-filled map.
            std::map<std::string, Rows> values;
            for (const auto& policy : m_scenarios) {
                const std::string code = textOf(policy->code());
                // Creates the entry even when no value matches. Policies without values thus still
                // count in m_values, whose size numberOfSectionsInTableView uses.
                Rows& mine = values[code];
                // Moves the rows of this policy to the end and keeps the order within both groups.
                // For policy A, the pool A1 B1 A2 becomes B1 A1 A2, and taken points at A1.
                auto taken = std::stable_partition(pool.begin(), pool.end(),
                                                   [&](const auto& r) { return textOf(r->code()) != code; });
                mine.assign(taken, pool.end());
                // Taken rows leave the pool, so later policies search a shorter list. Rows whose
                // policy is not in m_scenarios are left over at the end and dropped.
                pool.erase(taken, pool.end());
            }
            m_values = std::move(values);
        }
    } catch (const std::exception& e) {
        ns::NSLog(std::string("Discount policies: ") + e.what());
        showFetchFailure(e.what());
        return;
    }
    reloadTableViewWhenVisible();
}

void DiscountPoliciesViewController::reloadTableViewWhenVisible() {
    // A hidden screen just notes that it is out of date; viewWillAppear then fetches and reloads.
    if (!isViewControllerVisible()) {
        m_shouldReloadTableView = true;
        return;
    }
    std::weak_ptr<DiscountPoliciesViewController> weak = self();
    // The reload happens in a later pass of the main queue. Until then the table may still ask
    // with its old section and row numbers, which is one reason the table methods check their
    // ranges.
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto screen = weak.lock())
            if (auto table = screen->discountsTableView()) table->reloadData();
    });
}

void DiscountPoliciesViewController::setSelectPeriodObject(std::shared_ptr<SelectPeriodObject> period) {
    // A period set before the view has loaded is simply kept; the first viewWillAppear fetches
    // with it. Afterwards each change fetches the values of all listed policies, since the period
    // applies to them all.
    m_period = std::move(period);
    if (isViewLoaded()) fetchDiscPoliciesData(nullptr);
}

// Keeps the order of the sections and passes over null entries. The add picker is given this list,
// so a value can be added there to policies the user may change.
DiscountPoliciesViewController::Policies DiscountPoliciesViewController::editablePolicies() const {
    Policies editable;
    for (const auto& policy : m_scenarios)
        if (policy && isEditable(*policy)) editable.push_back(policy);
    return editable;
}

// ---- Notifications ----

void DiscountPoliciesViewController::notificationCenter(const ns::Notification& notification) {
    // Other notifications, and ones whose object is not a policy value, are ignored.
    if (notification.name != kUpdateNotificationName) return;
    auto row = notification.object.objectAs<DiscPolicyData>();
    if (!row) return;
    // Done whether the screen is visible or not, and before any fetch. Otherwise the fetch, now or
    // at the next appearance, could be answered with the cached rows from before the change.
    DiscPolicyData::uncacheDiscPolicyDataArrayForCode(textOf(row->code()));
    // A visible screen refreshes just the policy concerned; a hidden one raises the flag and later
    // fetches the values of every listed policy.
    if (isViewControllerVisible())
        fetchDiscPoliciesData(row);
    else
        m_shouldReloadTableView = true;
}

void DiscountPoliciesViewController::synchroNotificationCenter(const ns::Notification& notification) {
    // Changed policies are tested first because they call for both fetches, which covers changed
    // values as well. The second test is reached when the policies themselves need no refresh.
    if (SynchroMethods::shouldRefreshSyncNotificationModule(kSyncModule, std::string("disc_policy"), notification)) {
        if (isViewControllerVisible()) {
            fetchDiscPoliciesScenarios();
            fetchDiscPoliciesData(nullptr);
        } else {
            // Both flags are raised: the one for the policies alone would have no effect, as
            // viewWillAppear returns early without the other.
            m_shouldReloadScenariosData = true;
            m_shouldReloadTableView = true;
        }
    } else if (SynchroMethods::shouldRefreshSyncNotificationModule(kSyncModule, std::string("disc_policy_data"),
                                                                   notification)) {
        if (isViewControllerVisible())
            fetchDiscPoliciesData(nullptr);
        else
            m_shouldReloadTableView = true;
    }
}

// ---- Table ----

std::int64_t DiscountPoliciesViewController::numberOfSectionsInTableView(ui::TableView&) {
    // The smaller size counts, so that no section is reported before its values are there. With
    // three policies and no values fetched yet, the table has no sections.
    return static_cast<std::int64_t>(std::min(m_values.size(), m_scenarios.size()));
}

std::int64_t DiscountPoliciesViewController::tableViewNumberOfRowsInSection(ui::TableView& table,
                                                                            std::int64_t section) {
    // Returns 0 for another table or a section outside the list, which also protects the lookup of
    // the policy below. The header height relies on this method too.
    if (&table != discountsTableView().get() || section < 0 || static_cast<std::size_t>(section) >= m_scenarios.size())
        return 0;
    // Looked up with find, not with the index operator: that would insert an empty entry and
    // change the map's size, on which the number of sections depends.
    auto found = m_values.find(textOf(m_scenarios[section]->code()));
    return found == m_values.end() ? 0 : static_cast<std::int64_t>(found->second.size());
}

std::shared_ptr<ui::TableViewCell> DiscountPoliciesViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<DiscountPoliciesTableViewCell>(
        table.dequeueReusableCell(DiscountPoliciesTableViewCell::kReuseIdentifier, indexPath));
    // If the policies have changed since the table last counted, the cell is returned as it is
    // instead of reading past the end. The row number is tested in the same way below.
    if (!cell || static_cast<std::size_t>(indexPath.section) >= m_scenarios.size()) return cell;
    const auto& policy = m_scenarios[indexPath.section];
    const Rows& rows = m_values[textOf(policy->code())];
    if (static_cast<std::size_t>(indexPath.row) >= rows.size()) return cell;
    // The policy must come before the row: setModelObject fills the cell at once and reads the
    // policy for the lock and the kind of discount.
    cell->setDiscPolicy(policy);
    cell->setModelObject(rows[indexPath.row]);
    cell->setZovViewController(self());
    return cell;
}

ui::Float DiscountPoliciesViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return kRowHeight;
}

ui::Float DiscountPoliciesViewController::tableViewHeightForHeaderInSection(ui::TableView& table,
                                                                            std::int64_t section) {
    // A policy without values in the period stays a section, but its header gets no height and so
    // it does not show.
    return tableViewNumberOfRowsInSection(table, section) > 0 ? kHeaderHeight : 0;
}

std::shared_ptr<ui::View> DiscountPoliciesViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                          std::int64_t section) {
    auto header = std::dynamic_pointer_cast<DiscountPoliciesHeaderReusableView>(
        table.dequeueReusableHeaderFooterView(DiscountPoliciesHeaderReusableView::kReuseIdentifier));
    // Reused headers still carry another policy, so the header is filled again each time it is
    // handed out.
    if (header && section >= 0 && static_cast<std::size_t>(section) < m_scenarios.size())
        header->setDiscPolicy(m_scenarios[section]);
    return header;
}

// ---- Adding, editing, deleting ----

void DiscountPoliciesViewController::cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton&) {
    // The tablet's way to the add form: a tap on the button in the footer.
    if (view.actionType() == kAddActionType) didAddDiscountButtonTapped(nullptr);
}

void DiscountPoliciesViewController::slideMenuViewDidSelectMenuObject(SlideMenuView&,
                                                                      const ModelDataPickerObject::Ptr& entry) {
    // The phone's way to the add form: the floating button's entry, known by the code that
    // addAddButton gave it.
    if (entry && entry->code() == kAddButtonActionCode) didAddDiscountButtonTapped(nullptr);
}

void DiscountPoliciesViewController::didAddDiscountButtonTapped(const std::shared_ptr<ns::Object>&) {
    // Adding starts with the choice of a policy, so the picker is filled with the policies the
    // user may change. If none qualifies, it opens with an empty list.
    auto picker = ZOVViewController::newFromXib<DiscountPoliciesAddViewController>();
    if (!picker) return;
    ns::Array policies;
    for (const auto& policy : editablePolicies()) policies.push_back(ns::Value(policy));
    picker->setModelDataPicker(ModelDataPicker::initWithPickerClassName(&DiscPolicy::staticOrmClass(), policies));
    m_picker = picker;
    // Phones slide the picker up from the bottom; tablets show it as a square of 700 points.
    if (GlobalMethods::isIphoneDevice())
        TopContainerViewController::presentFromBottomVC(picker, self());
    else
        TopContainerViewController::presentVC(picker, false, self(), ui::Size(kPickerSide, kPickerSide),
                                              ui::EdgeInsets{});
}

void DiscountPoliciesViewController::presentEditViewControllerForDiscPolicyData(
    const std::shared_ptr<DiscPolicyData>& row) {
    auto form = ZOVViewController::newFromXib<DiscPolicyDataEditViewController>();
    // Nothing is presented without a row, so the form can count on having one when it appears.
    if (!form || !row) return;
    form->setDiscPolicyData(row);
    TopContainerViewController::presentVC(form, true, kModalSizeStyle, self());
}

void DiscountPoliciesViewController::actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button,
                                                                             std::uint64_t code) {
    // The row travels in the button's user info, where the cell's updateDataAndUI put it. A button
    // that carries something else is ignored.
    auto row = std::dynamic_pointer_cast<DiscPolicyData>(button.userInfoObject());
    if (!row) return;
    if (code == ActionMenuButton::kActionEdit) {
        presentEditViewControllerForDiscPolicyData(row);
    } else if (code == ActionMenuButton::kActionDelete) {
        std::weak_ptr<DiscountPoliciesViewController> weak = self();
        // Deleting waits for a yes or no. The task holds the row strongly, so it outlives a reuse
        // of the cell in the meantime, and the alert carries it as its info object to the answer
        // method below. The screen is held weakly and may disappear first.
        ns::dispatchAsync(ns::mainQueue(), [weak, row] {
            if (auto screen = weak.lock())
                AlertControllerMethods::showAlert(kAlertKindYesNo, kDeleteTitle, "alertMessageDeleteDiscPolicyData",
                                                  kAlertActionTypeNo, screen, {}, row, 0);
        });
    }
}

void DiscountPoliciesViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t) {
    auto row = std::dynamic_pointer_cast<DiscPolicyData>(info);
    // The title alone does not prove a confirmed deletion, because the failure alert in
    // deleteDiscPolicyData uses the same one. The answer must also be yes, and the row must have
    // come along.
    if (titleKey != kDeleteTitle || type != kAlertActionTypeYes || !row) return;
    deleteDiscPolicyData(row);
}

// Returns whether the value was deleted. The row must not be null, since it is dereferenced at
// once; the alert's answer method has checked that. The list is not touched here.
bool DiscountPoliciesViewController::deleteDiscPolicyData(const std::shared_ptr<DiscPolicyData>& row) {
    ns::Error error;
    bool deleted = false;
    try {
        // A row that stands for a batch has the whole batch deleted; a single one is cancelled on
        // its own.
        deleted = discountpolicyrows::hasBatch(*row)
                      ? DiscPolicyData::deleteBatchDiscPolicyDataForDiscPolicyData(*row, &error)
                      : row->cancelWithError(&error);
    } catch (const std::exception& e) {
        // An exception is turned into an error, so both kinds of failure reach the same alert
        // below.
        error = ns::Error("DiscountPolicies", 1, e.what());
    }
    if (deleted) {
        // This is what refreshes the list: notificationCenter receives the row, drops the cached
        // values of its policy and fetches them again.
        sendUpdateNotification(kUpdateNotificationName, row, nullptr);
        return true;
    }
    // A failure that sets no error still brings up the alert, with an empty message.
    const std::string description = error.isSet() ? error.localizedDescription() : std::string();
    std::weak_ptr<DiscountPoliciesViewController> weak = self();
    ns::dispatchAsync(ns::mainQueue(), [weak, description] {
        if (auto screen = weak.lock()) AlertControllerMethods::showAlertWithTitle(kDeleteTitle, description, screen);
    });
    return false;
}

// ---- The period ----

bool DiscountPoliciesViewController::filterViewControllerShouldApplySelectedValues(FilterViewController&,
                                                                                   const std::vector<ns::Date>&,
                                                                                   const ModelDataPickerObject::Ptr&,
                                                                                   std::uint64_t) {
    // The filter's choice is accepted as it stands, without a check of the dates.
    return true;
}

void DiscountPoliciesViewController::filterViewControllerDidApplyFilterDictionary(FilterViewController&,
                                                                                  const FilterDictionary& current,
                                                                                  const FilterDictionary&) {
    // Section 0 is where loadFilterView placed the periods. If it is missing or empty, the period
    // in use stays as it is.
    auto first = current.find(0);
    if (first == current.end() || first->second.empty()) return;
    // The first entry is taken, as the list knows just one period at a time. An entry of another
    // kind changes nothing; a period leads straight to a new fetch through setSelectPeriodObject.
    if (auto period = std::dynamic_pointer_cast<SelectPeriodObject>(first->second.front()))
        setSelectPeriodObject(period);
}
