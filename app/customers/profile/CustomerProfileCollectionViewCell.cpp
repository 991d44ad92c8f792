/*
 * Implements the shared machinery of the profile section cards: layout, skin, stored state and the
 * loading of rows. The setters store what the page hands over and raise the refresh mark when the
 * customer or section really changed. A load lowers the mark, lets the subclass fill the rows and
 * queues the table reload on the main queue. The table then reads its row count back through
 * detailsArray, which a subclass may override, so the rows must be ready or computable by that
 * time.
 */
#include "customers/profile/CustomerProfileCollectionViewCell.h"

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/profile/CustomerProfileViewController.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/Customer.h"
#include "shell/AppSettings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/TableViewCell.h"

namespace {
constexpr const char* kBackgroundColor = "defaultListCellBackgroundColor";
constexpr const char* kTitleBackgroundColor = "tableHeaderListBackgroundColor";
// The card's margins on a tablet (none on a phone or in the retail edition).
constexpr double kTabletSideMargin = 20.0;
using customerhelpers::kSectionBottomShadowImage;
using customerhelpers::kSectionTopShadowImage;
using customerhelpers::kShadowStripHeight;

// Two missing customers count as the same, one missing as different. Two separate objects for an
// equal record are not different, so a refetched copy of the same customer causes no reload.
bool differentCustomers(const std::shared_ptr<Customer>& a, const std::shared_ptr<Customer>& b) {
    if (!a || !b) return a != b;
    return a != b && !a->isEqual(*b);
}
}  // namespace

// ---- The nib: a container inset from the card's sides holding a title band (no height unless a subclass gives it
// one) over the section's table; shadow strips at the top and bottom of the container. ----

void CustomerProfileCollectionViewCell::buildBaseViews(const std::shared_ptr<CustomerProfileCollectionViewCell>& cell) {
    const auto& content = cell->contentView();
    auto container = ui::View::create<ZOVView>();
    auto title = ui::View::create<ZOVContainerView>();
    auto table = ui::View::create<ZOVTableView>();
    auto topShadow = ui::View::create<ZOVImageView>();
    auto bottomShadow = ui::View::create<ZOVImageView>();
    // Masks turned into constraints would conflict with the explicit ones activated below.
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(container);
    for (const std::shared_ptr<ui::View>& view :
         {std::shared_ptr<ui::View>(title), std::shared_ptr<ui::View>(table), std::shared_ptr<ui::View>(topShadow),
          std::shared_ptr<ui::View>(bottomShadow)}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(view);
    }
    // The strips are added after the table and overlap its top and bottom edges; without
    // interaction they let touches through to the rows beneath.
    topShadow->setUserInteractionEnabled(false);
    bottomShadow->setUserInteractionEnabled(false);
    container->setClipsToBounds(true);
    // These three constraints are kept in variables because their constants change later:
    // awakeFromNib may zero the margins, and a subclass may give the title a height. The trailing
    // one starts from the content view so that its constant is a positive inset: a content view
    // 700 wide leaves a container of 660.
    auto leading = container->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kTabletSideMargin);
    auto trailing = content->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor(), kTabletSideMargin);
    auto titleHeight = title->heightAnchor().constraintEqualToConstant(0);
    ui::LayoutConstraint::activateConstraints({
        container->topAnchor().constraintEqualToAnchor(content->topAnchor()),
        content->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
        leading,
        trailing,
        title->topAnchor().constraintEqualToAnchor(container->topAnchor()),
        title->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        container->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor()),
        titleHeight,
        table->topAnchor().constraintEqualToAnchor(title->bottomAnchor()),
        table->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        container->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
        container->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()),
        topShadow->topAnchor().constraintEqualToAnchor(container->topAnchor()),
        topShadow->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        container->trailingAnchor().constraintEqualToAnchor(topShadow->trailingAnchor()),
        topShadow->heightAnchor().constraintEqualToConstant(kShadowStripHeight),
        container->bottomAnchor().constraintEqualToAnchor(bottomShadow->bottomAnchor()),
        bottomShadow->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        container->trailingAnchor().constraintEqualToAnchor(bottomShadow->trailingAnchor()),
        bottomShadow->heightAnchor().constraintEqualToConstant(kShadowStripHeight),
    });
    // The view hierarchy owns these views, so the outlets are weak. The title height constraint is
    // the exception: the card holds it strongly, which keeps it reachable even if it is
    // deactivated.
    cell->m_mainContainerView = container;
    cell->m_titleContainerView = title;
    cell->m_mainTableView = table;
    cell->m_topShadowImageView = topShadow;
    cell->m_bottomShadowImageView = bottomShadow;
    cell->m_viewLeadingToSuperviewConstraint = leading;
    cell->m_viewTrailingToSuperviewConstraint = trailing;
    cell->m_titleContainerViewHeightConstraint = titleHeight;
}

// The builder registered under the nib's name. It ignores the owner passed in and returns the card
// as the single top-level object.
struct CustomerProfileCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerProfileCollectionViewCell>();
        CustomerProfileCollectionViewCell::buildBaseViews(cell);
        return {cell};
    }
};

void CustomerProfileCollectionViewCell::registerNib() {
    // The static local makes repeated calls harmless: the registration runs on the first call.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProfileCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
// Runs the registration while the library loads; the comma expression turns the void call into a
// value that can initialise a constant.
[[maybe_unused]] const bool kCustomerProfileCollectionViewCellNibRegistered =
    (CustomerProfileCollectionViewCell::registerNib(), true);
}  // namespace

// Needs a card already owned by a shared pointer, so it must not be called from a constructor.
std::shared_ptr<CustomerProfileCollectionViewCell> CustomerProfileCollectionViewCell::cellSelf() {
    return std::static_pointer_cast<CustomerProfileCollectionViewCell>(shared_from_this());
}

// ---- Nib and skin ----

void CustomerProfileCollectionViewCell::awakeFromNib() {
    // The outlets must be connected before this runs, because a missing table is skipped silently
    // and would stay without delegate, data source and row nib.
    ZOVCollectionViewCell::awakeFromNib();
    auto table = mainTableView();
    if (table) {
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(cellSelf()));
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(cellSelf()));
        // No lines under the last row, no separators.
        table->setTableFooterView(ui::View::create<ui::View>());
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        // A subclass that names no nib gets nothing registered and must supply its row cells some
        // other way.
        if (const auto nib = tableViewCellNibToRegister())
            table->registerNib(*nib, tableViewCellIdentifierToRegister());
    }
    // The nib is laid out with tablet margins; phones and the retail edition stretch the container
    // to the full width of the card.
    if (GlobalMethods::isIphoneDevice() || AppSettings::isRetailProduct()) {
        if (auto leading = viewLeadingToSuperviewConstraint()) leading->setConstant(0);
        if (auto trailing = viewTrailingToSuperviewConstraint()) trailing->setConstant(0);
    }
}

void CustomerProfileCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    UIViewTheme::applyThemeBackgroundColorName(std::static_pointer_cast<ui::View>(shared_from_this()),
                                               kBackgroundColor);
    if (auto title = titleContainerView()) UIViewTheme::applyThemeBackgroundColorName(title, kTitleBackgroundColor);
    if (auto shadow = topShadowImageView())
        shadow->applyThemeBackgroundColorWithImageName(kSectionTopShadowImage, AppImageGroups::kCustomer);
    if (auto shadow = bottomShadowImageView())
        shadow->applyThemeBackgroundColorWithImageName(kSectionBottomShadowImage, AppImageGroups::kCustomer);
}

// ---- Setters ----

void CustomerProfileCollectionViewCell::setCustomer(const std::shared_ptr<Customer>& customer) {
    // The old customer is held weakly, so one that has since been destroyed reads as none: setting
    // a customer then counts as a change, while setting none does not.
    const bool changed = differentCustomers(m_customer.lock(), customer);
    // Stored even when the records are equal, so that the card follows the newest object and not
    // one that may soon be released.
    m_customer = customer;
    if (!changed) return;
    didCustomerChanged();
    // The hook may already have marked the card; the check avoids a second call of the virtual
    // setter.
    if (!shouldRefreshCellData()) setShouldRefreshCellData(true);
}

void CustomerProfileCollectionViewCell::setSelectedClub(const std::optional<std::string>& clubCode) {
    // Going from no club to no club counts as a change, so the hook also runs on the first call
    // with an empty optional. Going from one code to the same code does not.
    const bool changed = !m_selectedClub || m_selectedClub != clubCode;
    m_selectedClub = clubCode;
    if (changed) didCustomerClubChanged();
}

void CustomerProfileCollectionViewCell::setSectionIdentifier(const ns::Value& identifier) {
    // Nullness is compared first, and values are compared when the new identifier is not null. Nil
    // to 21 is a change, 21 to 21 and nil to nil are not.
    const bool changed = m_sectionIdentifier.isNull() != identifier.isNull() ||
                         (!identifier.isNull() && !(m_sectionIdentifier == identifier));
    m_sectionIdentifier = identifier;
    if (!shouldRefreshCellData() && changed) setShouldRefreshCellData(true);
}

void CustomerProfileCollectionViewCell::setUseTopSegments(bool useTopSegments) {
    m_useTopSegments = useTopSegments;
    // Alpha is used rather than removal, so the strips keep their constraints and can return when
    // the mode changes back.
    const ui::Float alpha = useTopSegments ? 0 : 1;
    if (auto shadow = topShadowImageView()) shadow->setAlpha(alpha);
    if (auto shadow = bottomShadowImageView()) shadow->setAlpha(alpha);
}

// ---- Loading ----

void CustomerProfileCollectionViewCell::loadDetailsIfNeeded() {
    if (!shouldRefreshCellData()) return;
    // Old rows must go first: a subclass that computes its rows on first read returns stored ones
    // if there are any, and would keep showing the previous customer's.
    m_detailsArray.clear();
    loadDetails();
}

void CustomerProfileCollectionViewCell::loadDetails() {
    // Lowered before the rows are computed, because a subclass may refuse to compute them while a
    // refresh is pending. It also means that a mark raised during the computation survives and
    // leads to another load.
    setShouldRefreshCellData(false);
    initializeDetailsData();
    // The block holds the card weakly: a card released before the main queue gets to it is not
    // kept alive, and the reload is dropped.
    std::weak_ptr<CustomerProfileCollectionViewCell> weak = cellSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak] {
        if (auto self = weak.lock()) self->loadDetailsView();
    });
}

void CustomerProfileCollectionViewCell::checkAndLoadDetails() {
    // Must come before either path, since loadDetailsIfNeeded does nothing on an unmarked card.
    setShouldRefreshCellData(true);
    // The cast gives null for a missing controller as well as for one of another kind; in both
    // cases the card loads itself on the calling thread.
    if (auto page = std::dynamic_pointer_cast<CustomerProfileViewController>(containerViewController())) {
        page->checkAndLoadDetailsForCell(cellSelf());
        return;
    }
    loadDetailsIfNeeded();
}

void CustomerProfileCollectionViewCell::loadDetailsView() {
    auto table = mainTableView();
    // Without a table there is nothing to animate, but the closing steps still run, or the
    // progress indicator would stay on screen.
    if (!table) {
        didLoadDetailsView();
        ZOVProgressHUD::dismissForView(cellSelf());
        return;
    }
    std::weak_ptr<CustomerProfileCollectionViewCell> weak = cellSelf();
    std::weak_ptr<ZOVTableView> weakTable = table;
    ui::View::transition(
        table, kReloadTransitionDuration, 0,
        [weakTable] {
            auto list = weakTable.lock();
            if (!list) return;
            // The reload comes first so that the counts below describe the new rows. The check
            // prevents scrolling to row 0 of an empty table.
            list->reloadData();
            if (list->numberOfSections() > 0 && list->numberOfRowsInSection(0) > 0)
                list->scrollToRow(ns::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, false);
        },
        [weak](bool) {
            // The finished flag is ignored, so an interrupted fade still updates the no-results
            // label and dismisses the indicator.
            auto self = weak.lock();
            if (!self) return;
            self->didLoadDetailsView();
            ZOVProgressHUD::dismissForView(self);
        });
}

void CustomerProfileCollectionViewCell::didLoadDetailsView() {
    // Reads the rows through the virtual getter, as the row count does, so the label and the table
    // agree even when a subclass computes rows on demand.
    if (auto table = mainTableView()) table->showNoResultsLabel(detailsArray().empty());
}

// ---- Table ----

std::int64_t CustomerProfileCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(detailsArray().size());
}

std::shared_ptr<ui::TableViewCell> CustomerProfileCollectionViewCell::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                                     ns::IndexPath) {
    return ui::View::create<ui::TableViewCell>();
}

ui::Float CustomerProfileCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return kDefaultRowHeight;
}

const ns::Class& CustomerProfileCollectionViewCell::staticClass() {
    // The third argument is the factory used to create a card from the class object; it loads the
    // nib, so a card made this way has its outlets.
    static const ns::Class cls("CustomerProfileCollectionViewCell", &ZOVCollectionViewCell::staticClass(), [] {
        return ZOVCollectionViewCell::newFromXibName<CustomerProfileCollectionViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerProfileCollectionViewCell::objectClass() const { return staticClass(); }

namespace {
// Creates the class object at load time, which makes the card available by class name without an
// earlier use.
[[maybe_unused]] const ns::Class& kCustomerProfileCollectionViewCellRegistered =
    CustomerProfileCollectionViewCell::staticClass();
}  // namespace
