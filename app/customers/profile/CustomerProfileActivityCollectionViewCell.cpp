#include "customers/profile/CustomerProfileActivityCollectionViewCell.h"

#include "Categories/NSStringAdditions.h"
#include "Synchro/SynchroMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "records/At.h"
#include "records/Customer.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
using customerhelpers::kActivitiesModule;
constexpr const char* kAgendaModule = "log_agenda";
constexpr const char* kAgendaTable = "agd";
}  // namespace

struct CustomerProfileActivityCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerProfileActivityCollectionViewCell>();
        CustomerProfileCollectionViewCell::buildBaseViews(cell);
        cell->titleContainerViewHeightConstraint()->setConstant(CustomerProfileActivityCollectionViewCell::kRowHeight);
        return {cell};
    }
};

namespace {
const bool kCustomerProfileActivityCollectionViewCellNibRegistered =
    (CustomerProfileActivityCollectionViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerProfileActivityCollectionViewCellRegistered =
    CustomerProfileActivityCollectionViewCell::staticClass();
}  // namespace

void CustomerProfileActivityCollectionViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProfileActivityCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerProfileActivityCollectionViewCellNibRegistered;
}

std::shared_ptr<CustomerProfileActivityCollectionViewCell> CustomerProfileActivityCollectionViewCell::activitySelf() {
    return std::static_pointer_cast<CustomerProfileActivityCollectionViewCell>(shared_from_this());
}

std::optional<std::int64_t> CustomerProfileActivityCollectionViewCell::typeGroupForSection(
    const ns::Value& identifier) {
    if (!identifier.isNumber()) return std::nullopt;
    switch (identifier.integerValue()) {
        case 21:
            return 1;
        case 24:
            return 2;
        case 25:
            return 3;
        case 26:
            return 4;
        default:
            return std::nullopt;
    }
}

void CustomerProfileActivityCollectionViewCell::awakeFromNib() {
    CustomerProfileCollectionViewCell::awakeFromNib();
    // The column captions above the rows.
    m_headerRow = ActivityRowInterface::newRow();
    if (ActivityRowInterface* header = ActivityRowInterface::of(m_headerRow.get())) {
        header->loadAsHeader();
        if (auto title = titleContainerView(); title && header->mainView()) {
            auto main = header->mainView();
            main->removeFromSuperview();
            main->setTranslatesAutoresizingMaskIntoConstraints(false);
            title->addSubview(main);
            ui::LayoutConstraint::activateConstraints({
                main->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor()),
                main->topAnchor().constraintEqualToAnchor(title->topAnchor()),
                title->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                title->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            });
        }
    }
    std::weak_ptr<CustomerProfileActivityCollectionViewCell> weak = activitySelf();
    m_syncRegistration =
        SynchroMethods::registerSyncNotificationsTo(shared_from_this(), [weak](const ns::Notification& n) {
            if (auto self = weak.lock()) self->synchroNotificationCenter(n);
        });
    SynchroMethods::enableSyncNotificationModule(kActivitiesModule);
    SynchroMethods::enableSyncNotificationModule(kAgendaModule);
    registerNotification("customerActivityNotification");
}

void CustomerProfileActivityCollectionViewCell::didCustomerChanged() {
    CustomerProfileCollectionViewCell::didCustomerChanged();
    m_selectedIndexPathString.clear();
}

void CustomerProfileActivityCollectionViewCell::didCustomerClubChanged() {
    CustomerProfileCollectionViewCell::didCustomerClubChanged();
    m_selectedIndexPathString.clear();
}

const ns::Array& CustomerProfileActivityCollectionViewCell::detailsArray() {
    const ns::Array& stored = CustomerProfileCollectionViewCell::detailsArray();
    if (!stored.empty() || shouldRefreshCellData()) return stored;
    auto shown = customer();
    const std::optional<std::int64_t> group = typeGroupForSection(sectionIdentifier());
    if (!shown || !shown->code().isString() || !group) return stored;
    ns::Array rows;
    for (auto& activity : At::fetchAtforCustomerCode(shown->code().stringValue(), *group).value_or(At::Ats{}))
        rows.emplace_back(activity);
    setDetailsArray(std::move(rows));
    return CustomerProfileCollectionViewCell::detailsArray();
}

void CustomerProfileActivityCollectionViewCell::initializeDetailsData() { (void)detailsArray(); }

std::shared_ptr<ui::TableViewCell> CustomerProfileActivityCollectionViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<ResizableTableViewCell>(table.dequeueReusableCell(kRowIdentifier, indexPath));
    ActivityRowInterface* activityRow = ActivityRowInterface::of(row.get());
    if (!activityRow) return ui::View::create<ui::TableViewCell>();
    activityRow->setMainViewHeight(mainHeightForRow(table, indexPath));
    row->setResizableCellDelegate(std::static_pointer_cast<ResizableTableViewCellDelegate>(activitySelf()));
    activityRow->setZovViewController(containerViewController());
    row->applyMoreInfoSelection(NSStringAdditions::getStringFromIndexPath(indexPath) == m_selectedIndexPathString,
                                false);
    const ns::Array& rows = detailsArray();
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < rows.size())
        activityRow->loadWithAt(rows[static_cast<std::size_t>(indexPath.row)].objectAs<At>());
    return row;
}

ui::Float CustomerProfileActivityCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                      ns::IndexPath indexPath) {
    const double main = mainHeightForRow(table, indexPath);
    return NSStringAdditions::getStringFromIndexPath(indexPath) == m_selectedIndexPathString
               ? ActivityRowInterface::expandedRowHeight() + main - kRowHeight
               : main;
}

double CustomerProfileActivityCollectionViewCell::mainHeightForRow(ui::TableView& table, ns::IndexPath indexPath) {
    const ns::Array& rows = detailsArray();
    if (indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows.size()) return kRowHeight;
    if (!m_sizingRow) m_sizingRow = ActivityRowInterface::newRow();
    ActivityRowInterface* sizing = ActivityRowInterface::of(m_sizingRow.get());
    if (!sizing) return kRowHeight;
    sizing->loadWithAt(rows[static_cast<std::size_t>(indexPath.row)].objectAs<At>());
    return sizing->mainViewHeightFitting(table.bounds().width(), kRowHeight);
}

void CustomerProfileActivityCollectionViewCell::resizableTableViewCellDidMoreInfoButtonTapped(
    ResizableTableViewCell& cell, ui::Button&) {
    didMoreInfoTappedForRow(&cell);
}

void CustomerProfileActivityCollectionViewCell::didMoreInfoTappedForRow(ResizableTableViewCell* row) {
    auto table = mainTableView();
    if (!table) return;
    const std::string previous = m_selectedIndexPathString;
    if (!previous.empty())
        for (const ns::IndexPath& visible : table->indexPathsForVisibleRows())
            if (NSStringAdditions::getStringFromIndexPath(visible) == previous)
                if (auto open =
                        std::dynamic_pointer_cast<ResizableTableViewCell>(table->cellForRowAtIndexPath(visible)))
                    open->applyMoreInfoSelection(false, true);
    if (!row) {
        m_selectedIndexPathString.clear();
        return;
    }
    const std::optional<ns::IndexPath> path = table->indexPathForCell(row);
    const std::string tapped = path ? NSStringAdditions::getStringFromIndexPath(*path) : std::string();
    if (tapped.empty() || tapped == previous) {
        m_selectedIndexPathString.clear();
    } else {
        m_selectedIndexPathString = tapped;
        row->applyMoreInfoSelection(true, true);
    }
    table->beginUpdates();
    std::weak_ptr<ZOVTableView> weakTable = table;
    ui::View::animate(kExpandDuration, [weakTable] {
        if (auto list = weakTable.lock()) list->endUpdates();
    });
}

void CustomerProfileActivityCollectionViewCell::notificationCenter(const ns::Notification& notification) {
    if (notification.name != "customerActivityNotification") return;
    std::shared_ptr<At> activity;
    const ns::Value listed =
        notification.userInfo.isDictionary() ? notification.userInfo.objectForKey(ns::Value("At")) : ns::Value();
    if (listed.isArray()) {
        if (!listed.array().empty()) activity = listed.array().front().objectAs<At>();
    } else if (auto single = listed.objectAs<At>()) {
        activity = single;
    } else {
        activity = notification.object.objectAs<At>();
    }
    auto shown = customer();
    if (!activity || !shown || textOf(activity->customer()) != textOf(shown->code())) return;
    checkAndLoadDetails();
}

void CustomerProfileActivityCollectionViewCell::synchroNotificationCenter(const ns::Notification& notification) {
    if (SynchroMethods::shouldRefreshSyncNotificationModule(kActivitiesModule, notification) ||
        SynchroMethods::shouldRefreshSyncNotificationModule(kAgendaModule, std::string(kAgendaTable), notification))
        checkAndLoadDetails();
}

const ns::Class& CustomerProfileActivityCollectionViewCell::staticClass() {
    static const ns::Class cls(
        "CustomerProfileActivityCollectionViewCell", &CustomerProfileCollectionViewCell::staticClass(),
        [] { return ZOVCollectionViewCell::newFromXibName<CustomerProfileActivityCollectionViewCell>(kNibName); });
    return cls;
}
const ns::Class& CustomerProfileActivityCollectionViewCell::objectClass() const { return staticClass(); }
