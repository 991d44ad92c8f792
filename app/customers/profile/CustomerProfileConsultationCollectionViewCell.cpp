/*
 * Groups a customer's chosen answers by category and shows them through one of two outlets.
 * awakeFromNib picks the outlet once: a view created from a class looked up by name, pinned over
 * the card's table, or else that table itself. initializeDetailsData then builds both forms of the
 * data in one run, m_overview with display texts for the card's table and a dictionary of records
 * for the overlaid view. The dictionary travels through the main queue to didLoadDetailsView,
 * while the data source methods read only m_overview.
 */
#include "customers/profile/CustomerProfileConsultationCollectionViewCell.h"

#include <algorithm>

#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "consent/ConsentModuleViewsInterface.h"
#include "ns/Dispatch.h"
#include "records/CustCategory.h"
#include "records/CustCategoryTran.h"
#include "records/CustSubCategory.h"
#include "records/Customer.h"
#include "records/RecordValues.h"
#include "ui/Label.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

struct CustomerProfileConsultationCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerProfileConsultationCollectionViewCell>();
        CustomerProfileCollectionViewCell::buildBaseViews(cell);
        return {cell};
    }
};

namespace {
// registerNib returns void, so the comma operator supplies the true that initialises this
// constant; the registration itself runs during static initialisation.
const bool kCustomerProfileConsultationCollectionViewCellNibRegistered =
    (CustomerProfileConsultationCollectionViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerProfileConsultationCollectionViewCellRegistered =
    CustomerProfileConsultationCollectionViewCell::staticClass();
}  // namespace

void CustomerProfileConsultationCollectionViewCell::registerNib() {
    // The local static makes the lambda run once, however often the function is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProfileConsultationCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerProfileConsultationCollectionViewCellNibRegistered;
}

void CustomerProfileConsultationCollectionViewCell::awakeFromNib() {
    CustomerProfileCollectionViewCell::awakeFromNib();
    if (auto table = mainTableView()) {
        ZOVTableViewHeaderView::registerOnTableView(table, kHeaderIdentifier);
        // Both identifiers registered here must match the ones used when cells and headers are
        // dequeued below.
        table->registerCell(kAnswerIdentifier, [] { return ui::View::create<ZOVTableViewCell>(); });
    }
    registerNotification("customerConsultationNotif");
    // The consultation module's overview, when the program has it, over the card's own table.
    const ns::Class* overviewClass = ns::Class::named(CustomerCategoryOverViewInterface::kClassName);
    auto table = mainTableView();
    auto holder = table ? table->superview() : nullptr;
    // Three things can leave this null or unusable: no class under that name, an object that is
    // not a view, or a view without the interface. Each ends in the early return below, which
    // leaves both overview members null and the card's own table in use.
    auto view = overviewClass ? std::dynamic_pointer_cast<ui::View>(overviewClass->create()) : nullptr;
    auto* interface = dynamic_cast<CustomerCategoryOverViewInterface*>(view.get());
    if (!holder || !view || !interface) return;
    // Constraints derived from the autoresizing mask would conflict with the four anchors set
    // below.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The view must be in the holder before the constraints are activated, because anchors of two
    // views need a common ancestor.
    holder->insertSubviewAbove(view, table.get());
    ui::LayoutConstraint::activateConstraints({
        view->topAnchor().constraintEqualToAnchor(table->topAnchor()),
        view->leadingAnchor().constraintEqualToAnchor(table->leadingAnchor()),
        table->trailingAnchor().constraintEqualToAnchor(view->trailingAnchor()),
        table->bottomAnchor().constraintEqualToAnchor(view->bottomAnchor()),
    });
    interface->initializeTableView();
    // The two members are set together: the shared pointer keeps the object alive that the raw
    // interface pointer points into.
    m_overviewTableView = view;
    m_overviewInterface = interface;
}

void CustomerProfileConsultationCollectionViewCell::setSelectedClub(const std::optional<std::string>& clubCode) {
    // The comparison has to come before the base call, which receives the new club. A mark that is
    // already set is left alone, and two missing clubs compare equal.
    if (!shouldRefreshCellData() && clubCode != selectedClub()) setShouldRefreshCellData(true);
    CustomerProfileCollectionViewCell::setSelectedClub(clubCode);
}

// Rebuilds everything from scratch. Without a customer, a string code or a selected club both
// forms stay empty, and the empty dictionary is still sent on, so the overlaid view drops its
// earlier answers.
void CustomerProfileConsultationCollectionViewCell::initializeDetailsData() {
    m_overview.clear();
    ns::Dictionary answers;
    auto shown = customer();
    if (shown && shown->code().isString() && selectedClub()) {
        const CustCategoryTran::ChoicesByCategory chosen =
            CustCategoryTran::customerSelectedCategoriesDictionary(shown->code().stringValue(), *selectedClub());
        // The order is built in two passes. With answers under A, B and X and a sorted category
        // list of B, A, C, the first pass gives B, A (C has no answers) and the second appends X,
        // which the list does not know.
        std::vector<std::string> order;
        for (const auto& category : CustCategory::allCustCategoriesSortedMutableArray())
            if (category && chosen.count(textOf(category->code()))) order.push_back(textOf(category->code()));
        for (const auto& [code, choices] : chosen)
            if (std::find(order.begin(), order.end(), code) == order.end()) order.push_back(code);
        // The overlaid view gets the choice records themselves, keyed by category code; null
        // choices are dropped here and in the text form alike, so both list the same answers.
        for (const auto& [code, choices] : chosen) {
            ns::Array rows;
            for (const auto& choice : choices)
                if (choice) rows.push_back(ns::Value(std::static_pointer_cast<ns::Object>(choice)));
            answers[ns::Value(code)] = ns::Value(rows);
        }
        for (const std::string& code : order) {
            Category shownCategory;
            auto category = CustCategory::cachedCustCategoryWithCode(code);
            // A category missing from the cache still gets a section, titled with its bare code.
            shownCategory.title = category ? CustCategory::getDescrForCustCategory(category.get()) : code;
            for (const auto& choice : chosen.at(code))
                if (choice)
                    shownCategory.answers.push_back(
                        CustSubCategory::getDescrForCustSubCategoryCode(textOf(choice->csc_code())));
            m_overview.push_back(std::move(shownCategory));
        }
    }
    setDetailsArray({});
    if (!m_overviewInterface) return;
    // The overview is a view: it takes the answers on the main thread.
    std::weak_ptr<CustomerProfileConsultationCollectionViewCell> weak =
        std::static_pointer_cast<CustomerProfileConsultationCollectionViewCell>(shared_from_this());
    // The block holds the card weakly, so a card released before the block runs is not kept alive
    // or touched. The answers are captured by value and reach the member only on the main thread.
    ns::dispatchAsync(ns::mainQueue(), [weak, loaded = ns::Value(answers)] {
        if (auto self = weak.lock()) {
            self->m_overviewDictionary = loaded;
            self->didLoadDetailsView();
        }
    });
}

void CustomerProfileConsultationCollectionViewCell::didLoadDetailsView() {
    if (!m_overviewInterface) return;
    // Hands over whatever was stored last, so a call made before the queued block has run passes
    // the previous answers.
    m_overviewInterface->setOverviewDictionary(m_overviewDictionary, ns::Value());
    if (auto table = std::dynamic_pointer_cast<ui::TableView>(m_overviewTableView)) table->reloadData();
}

void CustomerProfileConsultationCollectionViewCell::notificationCenter(const ns::Notification& notification) {
    auto notified = notification.object.objectAs<Customer>();
    auto shown = customer();
    // Records are matched by code and not by pointer, since the notification may carry another
    // instance of the same customer.
    if (!notified || !shown || textOf(notified->code()) != textOf(shown->code())) return;
    checkAndLoadDetails();
}

std::int64_t CustomerProfileConsultationCollectionViewCell::numberOfSectionsInTableView(ui::TableView&) {
    // With the module's overview the card's own table stays empty under it.
    if (m_overviewTableView) return 0;
    return static_cast<std::int64_t>(m_overview.size());
}

std::int64_t CustomerProfileConsultationCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&,
                                                                                           std::int64_t section) {
    // The negative test must come first: cast to size_t, -1 would become a huge index.
    if (section < 0 || static_cast<std::size_t>(section) >= m_overview.size()) return 0;
    return static_cast<std::int64_t>(m_overview[static_cast<std::size_t>(section)].answers.size());
}

std::shared_ptr<ui::TableViewCell> CustomerProfileConsultationCollectionViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto row = table.dequeueReusableCell(kAnswerIdentifier, indexPath);
    if (!row) row = ui::View::create<ZOVTableViewCell>();
    // An index outside the data leaves the text empty, and it is still written to the label, since
    // a reused cell would otherwise keep its former answer.
    std::string text;
    if (indexPath.section >= 0 && static_cast<std::size_t>(indexPath.section) < m_overview.size()) {
        const auto& answers = m_overview[static_cast<std::size_t>(indexPath.section)].answers;
        if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < answers.size())
            text = answers[static_cast<std::size_t>(indexPath.row)];
    }
    if (auto label = row->textLabel()) {
        label->setText(text);
        UIViewTheme::applyThemeTextColorName(label, "customerTimelineContainerLabelTextColor");
        UIViewTheme::applyThemeFontStyle(label, 2, 2);
    }
    return row;
}

ui::Float CustomerProfileConsultationCollectionViewCell::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                                           std::int64_t) {
    return kHeaderHeight;
}

std::shared_ptr<ui::View> CustomerProfileConsultationCollectionViewCell::tableViewViewForHeaderInSection(
    ui::TableView& table, std::int64_t section) {
    auto header =
        std::dynamic_pointer_cast<ZOVTableViewHeaderView>(table.dequeueReusableHeaderFooterView(kHeaderIdentifier));
    if (!header) return nullptr;
    header->setDisableImageView(true);
    // The title is set even for an unknown section, to clear the text of a reused header.
    if (auto title = header->headerTitleLabel())
        title->setText(section >= 0 && static_cast<std::size_t>(section) < m_overview.size()
                           ? m_overview[static_cast<std::size_t>(section)].title
                           : std::string());
    return header;
}

const ns::Class& CustomerProfileConsultationCollectionViewCell::staticClass() {
    // Creating an object through this class goes by way of the nib name, so the nib has to be
    // registered before the factory is used.
    static const ns::Class cls(
        "CustomerProfileConsultationCollectionViewCell", &CustomerProfileCollectionViewCell::staticClass(),
        [] { return ZOVCollectionViewCell::newFromXibName<CustomerProfileConsultationCollectionViewCell>(kNibName); });
    return cls;
}
const ns::Class& CustomerProfileConsultationCollectionViewCell::objectClass() const { return staticClass(); }
