/*
 * Shows recommendation lines as a sectioned table, one section per key of m_sections. The setters
 * only store what they are given and mark the card for refresh; initializeDetailsData then
 * rebuilds m_sections, and the section, row and header callbacks read from it. A matching
 * notification starts a reload through checkAndLoadDetails. The row and header identifiers must be
 * registered with the table before it asks for cells, which awakeFromNib and
 * tableViewCellNibToRegister see to.
 */
#include "recommendations/CustomerProfilePRCollectionViewCell.h"

#include "GeneralClasses/GlobalMethods.h"
#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "recommendations/CustomerPRDetailTableViewCell.h"
#include "records/Customer.h"
#include "records/PrTranMaster.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

// Builds the nib in code. The base class creates the views, so the cell is the only top-level
// object returned.
struct CustomerProfilePRCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerProfilePRCollectionViewCell>();
        CustomerProfileCollectionViewCell::buildBaseViews(cell);
        return {cell};
    }
};

namespace {
// Initialising this constant calls registerNib during static initialisation, so no other code has
// to register the nib first; the comma expression merely supplies the value true.
const bool kCustomerProfilePRCollectionViewCellNibRegistered =
    (CustomerProfilePRCollectionViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerProfilePRCollectionViewCellRegistered =
    CustomerProfilePRCollectionViewCell::staticClass();
}  // namespace

void CustomerProfilePRCollectionViewCell::registerNib() {
    // The function-local static runs the lambda once, however often registerNib is called. The
    // row's nib is registered along with the card's, because the table needs both.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProfilePRCollectionViewCellNib::build);
        CustomerPRDetailTableViewCell::registerNib();
        return true;
    }();
    (void)registered;
    (void)kCustomerProfilePRCollectionViewCellNibRegistered;
}

const ns::Class& CustomerProfilePRCollectionViewCell::staticClass() {
    static const ns::Class cls(
        "CustomerProfilePRCollectionViewCell", &CustomerProfileCollectionViewCell::staticClass(),
        [] { return ZOVCollectionViewCell::newFromXibName<CustomerProfilePRCollectionViewCell>(kNibName); });
    return cls;
}
const ns::Class& CustomerProfilePRCollectionViewCell::objectClass() const { return staticClass(); }

void CustomerProfilePRCollectionViewCell::awakeFromNib() {
    CustomerProfileCollectionViewCell::awakeFromNib();
    // tableViewViewForHeaderInSection dequeues with this same identifier, so the two must stay in
    // step.
    if (auto table = mainTableView()) ZOVTableViewHeaderView::registerOnTableView(table, kHeaderIdentifier);
    registerNotification("customerPrNotification");
}

std::optional<std::string> CustomerProfilePRCollectionViewCell::tableViewCellNibToRegister() {
    CustomerPRDetailTableViewCell::registerNib();
    return std::string(CustomerPRDetailTableViewCell::kNibName);
}

void CustomerProfilePRCollectionViewCell::setCustomerSelectedPRDictionary(const ns::Value& selections) {
    // m_sections still holds the old lines after this; they change when initializeDetailsData next
    // runs. The card is marked even if the same selections are set again.
    m_customerSelectedPRDictionary = selections;
    setShouldRefreshCellData(true);
}

void CustomerProfilePRCollectionViewCell::setSelectedClub(const std::optional<std::string>& clubCode) {
    // The comparison must come before the base call, which is handed the new club. No club and an
    // empty club code count as different, since an empty optional never equals one that holds a
    // string.
    if (!shouldRefreshCellData() && clubCode != selectedClub()) setShouldRefreshCellData(true);
    CustomerProfileCollectionViewCell::setSelectedClub(clubCode);
}

void CustomerProfilePRCollectionViewCell::initializeDetailsData() {
    // A value that is not a dictionary and an empty dictionary both mean that nothing was handed
    // over, so the stored lines are used.
    const bool handed =
        m_customerSelectedPRDictionary.isDictionary() && !m_customerSelectedPRDictionary.dictionary().empty();
    auto shown = customer();
    // A missing customer or club is passed on as an empty string, so this call needs no null
    // handling of its own.
    m_sections = handed ? PrProfileSections::fromSelection(m_customerSelectedPRDictionary)
                        : PrProfileSections::stored(shown ? textOf(shown->code()) : std::string(),
                                                    selectedClub().value_or(std::string()));
    // The base gets one element per section, not per line: two sections with three and four lines
    // give an array of two keys.
    ns::Array keys;
    for (const std::string& key : m_sections.keys) keys.push_back(ns::Value(key));
    setDetailsArray(keys);
}

void CustomerProfilePRCollectionViewCell::notificationCenter(const ns::Notification& notification) {
    CustomerProfileCollectionViewCell::notificationCenter(notification);
    if (notification.name != "customerPrNotification" || !notification.object.isObject()) return;
    auto header = std::dynamic_pointer_cast<PrTranMaster>(notification.object.object());
    auto shown = customer();
    // Customers are matched by code as text, not by object identity, so the saved record need not
    // refer to the very Customer object shown here.
    if (!header || !shown || textOf(header->customer()) != textOf(shown->code())) return;
    checkAndLoadDetails();
}

std::int64_t CustomerProfilePRCollectionViewCell::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(m_sections.keys.size());
}

std::int64_t CustomerProfilePRCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) {
    if (section < 0 || static_cast<std::size_t>(section) >= m_sections.keys.size()) return 0;
    // A key without an entry in rows counts as an empty section. With keys "G" and "C" and two
    // lines under "C" only, section 0 has 0 rows and section 1 has 2.
    auto found = m_sections.rows.find(m_sections.keys[static_cast<std::size_t>(section)]);
    return found == m_sections.rows.end() ? 0 : static_cast<std::int64_t>(found->second.size());
}

std::shared_ptr<ui::TableViewCell> CustomerProfilePRCollectionViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto row = std::dynamic_pointer_cast<CustomerPRDetailTableViewCell>(table.dequeueReusableCell(kRowIdentifier));
    // The table must get a cell, so a blank one stands in when the dequeue gives nothing or
    // another type.
    if (!row) return std::make_shared<ui::TableViewCell>();
    if (indexPath.section >= 0 && static_cast<std::size_t>(indexPath.section) < m_sections.keys.size()) {
        const auto& lines = m_sections.rows[m_sections.keys[static_cast<std::size_t>(indexPath.section)]];
        if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < lines.size())
            row->setModelObject(ns::Value(lines[static_cast<std::size_t>(indexPath.row)]));
    }
    return row;
}

ui::Float CustomerProfilePRCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return GlobalMethods::isIphoneDevice() ? CustomerPRDetailTableViewCell::kPhoneRowHeight
                                           : CustomerPRDetailTableViewCell::kTabletRowHeight;
}

ui::Float CustomerProfilePRCollectionViewCell::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) {
    return GlobalMethods::isIphoneDevice() ? kPhoneHeaderHeight : kTabletHeaderHeight;
}

std::shared_ptr<ui::View> CustomerProfilePRCollectionViewCell::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                               std::int64_t section) {
    auto header =
        std::dynamic_pointer_cast<ZOVTableViewHeaderView>(table.dequeueReusableHeaderFooterView(kHeaderIdentifier));
    // Without a valid section the header goes back unfilled, and it may be null.
    if (!header || section < 0 || static_cast<std::size_t>(section) >= m_sections.keys.size()) return header;
    const std::string& key = m_sections.keys[static_cast<std::size_t>(section)];
    const bool phone = GlobalMethods::isIphoneDevice();
    const bool category = PrProfileSections::isCategory(key);
    if (auto title = header->headerTitleLabel()) {
        title->setText(PrProfileSections::titleOf(key));
        if (phone) {
            UIViewTheme::applyThemeTextColorName(title, "editLabelsColor");
            UIViewTheme::applyThemeFontStyle(title, 2, 4);
        }
    }
    if (auto image = header->headerImageView()) {
        // Both branches set the colour, and the alpha is set either way, because headers are
        // reused: one that last showed a group must get its mark back for a category.
        if (category)
            image->applyThemeBackgroundColorName("tintDefaultColor");
        else
            image->setBackgroundColor(ui::Color::clearColor());
        // A group's mark is clear and, on a phone, pushed out to the left: the title starts at the edge.
        image->setAlpha(category ? 1 : 0);
    }
    // A category gets 12 on a phone and 30 on a tablet. A group gets -10 on a phone; on a tablet
    // the current constant is written back, which changes nothing.
    if (auto leading = header->headerImageViewLeadingToSuperviewConstraint())
        leading->setConstant(category ? (phone ? 12 : 30) : (phone ? -10 : leading->constant()));
    return header;
}
