#include "customers/profile/CustomerProfileTransactionsCollectionViewCell.h"

#include <algorithm>
#include <map>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "HeaderViews/TableViewSectionHeaderView.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/profile/CustomerTransactionObject.h"
#include "customers/profile/CustomerTransactionsTableViewCell.h"
#include "ns/Strings.h"
#include "records/Customer.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Itemtype.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kSalesNotification = "transactionSalesNotification";
constexpr const char* kExchangesNotification = "transactionExchangesNotification";
constexpr const char* kDateHeaderBackground = "transactionListRowDateBackgroundColor";
constexpr const char* kHeaderTextColor = "transactionListRowDate";
constexpr double kHeaderTitleLeading = 16;
constexpr double kTitleHeight = 34;
constexpr std::int64_t kDefaultBackground = 0;
// The row heights of the card (closed and open).
constexpr double kCardRowHeight = CustomerTransactionsTableViewCell::kRowHeight;
constexpr double kCardOpenRowHeight = CustomerTransactionsTableViewCell::kOpenRowHeight;

// The first whole number a text of numbers joined by "," lists.
std::optional<std::int64_t> firstListedNumber(const std::string& text) {
    for (const std::string& part : ns::componentsSeparatedBy(text, ",")) {
        const std::string trimmed = ns::trimmingWhitespaceAndNewlines(part);
        if (trimmed.empty() || trimmed.find_first_not_of("0123456789") != std::string::npos || trimmed.size() > 18)
            continue;
        return std::stoll(trimmed);
    }
    return std::nullopt;
}

std::shared_ptr<CustomerTransactionObject> rowOf(const ns::Value& value) {
    return value.objectAs<CustomerTransactionObject>();
}

}  // namespace

// The card's nibs: the base card with a title band 34 points high for the column-header row; the phone nib groups
// its rows by date.
struct CustomerProfileTransactionsCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(bool grouped) {
        auto cell = ui::View::create<CustomerProfileTransactionsCollectionViewCell>();
        CustomerProfileCollectionViewCell::buildBaseViews(cell);
        // The column-header row: one line on a tablet, the stacked row's two on a phone.
        if (const auto& height = cell->titleContainerViewHeightConstraint())
            height->setConstant(GlobalMethods::isIphoneDevice() ? kCardRowHeight : kTitleHeight);
        cell->m_groupDataByDate = grouped;
        return {cell};
    }
};

void CustomerProfileTransactionsCollectionViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, [](const std::shared_ptr<ns::Object>&) {
            return CustomerProfileTransactionsCollectionViewCellNib::build(false);
        });
        ui::Nib::registerNib(kPhoneNibName, [](const std::shared_ptr<ns::Object>&) {
            return CustomerProfileTransactionsCollectionViewCellNib::build(true);
        });
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kCustomerProfileTransactionsCollectionViewCellNibRegistered =
    (CustomerProfileTransactionsCollectionViewCell::registerNib(), true);
}  // namespace

// ---- Nib ----

void CustomerProfileTransactionsCollectionViewCell::awakeFromNib() {
    CustomerProfileCollectionViewCell::awakeFromNib();  // runs postAwakeFromNib too
    loadOtherViews();
    registerNotification(kSalesNotification);
    registerNotification(kExchangesNotification);
}

void CustomerProfileTransactionsCollectionViewCell::postAwakeFromNib() {
    if (!m_groupDataByDate) return;
    TableViewSectionHeaderView::registerOnTableView(mainTableView(), kHeaderIdentifier);
}

std::optional<std::string> CustomerProfileTransactionsCollectionViewCell::tableViewCellNibToRegister() {
    CustomerTransactionsTableViewCell::registerNib();
    return std::string(CustomerTransactionsTableViewCell::kNibName);
}

void CustomerProfileTransactionsCollectionViewCell::loadOtherViews() {
    if (m_otherViewsLoaded) return;
    auto title = titleContainerView();
    auto header = CustomerTransactionsTableViewCell::newFromNib();
    if (!title || !header) return;
    m_otherViewsLoaded = true;
    header->loadAsHeaderView();
    auto main = header->mainView();
    if (!main) return;
    // The header row's main part moves into the title band; the row object keeps it themed.
    main->removeFromSuperview();
    main->setTranslatesAutoresizingMaskIntoConstraints(false);
    title->addSubview(main);
    if (auto height = header->mainViewHeightConstraint()) height->setActive(false);
    ui::LayoutConstraint::activateConstraints({
        main->topAnchor().constraintEqualToAnchor(title->topAnchor()),
        main->leadingAnchor().constraintEqualToAnchor(title->leadingAnchor()),
        title->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
        title->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
    });
    m_headerRow = header;
}

// ---- State ----

void CustomerProfileTransactionsCollectionViewCell::setSelectedItemTypeCode(const std::optional<std::string>& code) {
    const bool changed = code != m_selectedItemTypeCode;
    m_selectedItemTypeCode = code;
    if (changed) dropFilteredArray();
}

void CustomerProfileTransactionsCollectionViewCell::setShouldRefreshCellData(bool refresh) {
    CustomerProfileCollectionViewCell::setShouldRefreshCellData(refresh);
    if (refresh) dropFilteredArray();
}

void CustomerProfileTransactionsCollectionViewCell::didCustomerChanged() {
    CustomerProfileCollectionViewCell::didCustomerChanged();
    m_selectedIndexPathString.clear();
}

void CustomerProfileTransactionsCollectionViewCell::didCustomerClubChanged() {
    CustomerProfileCollectionViewCell::didCustomerClubChanged();
    m_selectedIndexPathString.clear();
    // The exchanges are those of the selected club.
    if (getCurrentSectionId() == kExchanges && !shouldRefreshCellData()) setShouldRefreshCellData(true);
}

std::optional<std::int64_t> CustomerProfileTransactionsCollectionViewCell::getCurrentSectionId() const {
    const ns::Value& identifier = sectionIdentifier();
    if (identifier.isNumber()) return identifier.integerValue();
    if (identifier.isString()) return firstListedNumber(identifier.stringValue());
    return std::nullopt;
}

// ---- Rows ----

void CustomerProfileTransactionsCollectionViewCell::setRows(ns::Array rows) {
    setDetailsArray(std::move(rows));
    dropFilteredArray();
}

void CustomerProfileTransactionsCollectionViewCell::initializeDetailsData() {
    auto shown = customer();
    if (!shown || !detailsArray().empty()) return;
    const std::string code = textOf(shown->code());
    std::optional<CustomerTransactionObject::Rows> rows;
    switch (getCurrentSectionId().value_or(0)) {
        case kSales:
            rows = CustomerTransactionObject::fetchTransactionsForCustomerCode(code);
            break;
        case kOrders:
            rows = CustomerTransactionObject::fetchOrdersForCustomerCode(code);
            break;
        case kExchanges:
            rows = CustomerTransactionObject::fetchExchangesForCustomerCode(code, selectedClub());
            break;
        default:
            break;
    }
    ns::Array values;
    if (rows)
        for (auto& row : *rows) values.emplace_back(std::move(row));
    setRows(std::move(values));
}

const ns::Array& CustomerProfileTransactionsCollectionViewCell::filteredArray() {
    if (m_filteredArray) return *m_filteredArray;
    m_filteredArray.emplace();
    const ns::Array& rows = detailsArray();
    ns::Array kept;
    for (const ns::Value& value : rows) {
        auto row = rowOf(value);
        if (!row) continue;
        if (m_selectedItemTypeCode && textOf(row->itemtype_code()) != *m_selectedItemTypeCode) continue;
        kept.push_back(value);
    }
    if (kept.empty()) return *m_filteredArray;
    if (!m_groupDataByDate) {
        m_filteredArray->push_back(
            ns::Value{{kDateKey, ns::Value(ns::Date::now())}, {kRowsKey, ns::Value(std::move(kept))}});
        return *m_filteredArray;
    }
    // One section per date, newest first; rows keep their order within a date.
    std::vector<std::pair<std::optional<ns::Date>, ns::Array>> groups;
    for (const ns::Value& value : kept) {
        const ns::Value& date = rowOf(value)->insdate();
        const std::optional<ns::Date> key = date.isDate() ? std::optional<ns::Date>(date.dateValue()) : std::nullopt;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
        if (group == groups.end()) {
            groups.emplace_back(key, ns::Array{});
            group = std::prev(groups.end());
        }
        group->second.push_back(value);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        if (!a.first || !b.first) return a.first.has_value() && !b.first.has_value();
        return *b.first < *a.first;
    });
    for (auto& [date, members] : groups)
        m_filteredArray->push_back(
            ns::Value{{kDateKey, date ? ns::Value(*date) : ns::Value()}, {kRowsKey, ns::Value(std::move(members))}});
    return *m_filteredArray;
}

std::optional<ns::Array> CustomerProfileTransactionsCollectionViewCell::getTransactionsArrayForSection(
    std::int64_t section) {
    const ns::Array& sections = filteredArray();
    if (section < 0 || static_cast<std::size_t>(section) >= sections.size()) return std::nullopt;
    const ns::Value& rows = sections[static_cast<std::size_t>(section)][kRowsKey];
    return rows.isArray() ? std::optional<ns::Array>(rows.array()) : std::nullopt;
}

std::optional<ns::Date> CustomerProfileTransactionsCollectionViewCell::getDateForSection(std::int64_t section) {
    const ns::Array& sections = filteredArray();
    if (section < 0 || static_cast<std::size_t>(section) >= sections.size()) return std::nullopt;
    const ns::Value& date = sections[static_cast<std::size_t>(section)][kDateKey];
    return date.isDate() ? std::optional<ns::Date>(date.dateValue()) : std::nullopt;
}

std::shared_ptr<CustomerTransactionObject>
CustomerProfileTransactionsCollectionViewCell::getTransactionObjectForIndexPath(ns::IndexPath indexPath) {
    const auto rows = getTransactionsArrayForSection(indexPath.section);
    if (!rows || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows->size()) return nullptr;
    return rowOf((*rows)[static_cast<std::size_t>(indexPath.row)]);
}

std::optional<ns::Array> CustomerProfileTransactionsCollectionViewCell::getTransactionsArrayForAllSections() {
    const ns::Array& sections = filteredArray();
    if (sections.empty()) return std::nullopt;
    ns::Array all;
    for (const ns::Value& section : sections)
        for (const ns::Value& row : section[kRowsKey].array()) all.push_back(row);
    return all;
}

// ---- Totals ----

void CustomerProfileTransactionsCollectionViewCell::didLoadDetailsView() {
    updateFooterViewValues();
    if (auto table = mainTableView()) table->showNoResultsLabel(filteredArray().empty());
}

void CustomerProfileTransactionsCollectionViewCell::updateFooterViewValues() {
    std::optional<std::string> qty, value;
    if (const auto rows = getTransactionsArrayForAllSections()) {
        double qtySum = 0, valueSum = 0;
        bool points = !rows->empty();  // a sum of exchanges only is a sum of points
        for (const ns::Value& entry : *rows) {
            auto row = rowOf(entry);
            if (!row) continue;
            if (!row->qty().isNull()) qtySum += row->qty().doubleValue();
            if (!row->value().isNull()) valueSum += row->value().doubleValue();
            points = points && row->isExchange();
        }
        value = CustomerTransactionObject::valueText(ns::Value(valueSum), points);
        qty = GlobalFormatters::numFormatter()->stringFromNumber(qtySum);
    }
    refreshFooterViewWithQty(qty, value);
}

void CustomerProfileTransactionsCollectionViewCell::refreshFooterViewWithQty(const std::optional<std::string>& qty,
                                                                             const std::optional<std::string>& value) {
    auto table = mainTableView();
    if (!table) return;
    if (!qty && !value) {
        table->setTableFooterView(ui::View::create<ui::View>());
        return;
    }
    auto footer = footerCellView();
    footer->setQtySum(qty, value);
    const double width = table->bounds().size.width;
    footer->setFrame(ui::Rect(0, 0, width, kCardRowHeight));
    footer->contentView()->setFrame(ui::Rect(0, 0, width, kCardRowHeight));
    footer->layoutIfNeeded();
    table->setTableFooterView(footer->contentView());
}

std::shared_ptr<CustomerTransactionsTableViewCell> CustomerProfileTransactionsCollectionViewCell::footerCellView() {
    if (m_footerCellView) return m_footerCellView;
    m_footerCellView = CustomerTransactionsTableViewCell::newFromNib();
    const double width = mainTableView() ? mainTableView()->bounds().size.width : bounds().size.width;
    m_footerCellView->setFrame(ui::Rect(0, 0, width, kCardRowHeight));
    m_footerCellView->contentView()->setFrame(ui::Rect(0, 0, width, kCardRowHeight));
    m_footerCellView->loadAsFooterView();
    return m_footerCellView;
}

// ---- Notifications ----

void CustomerProfileTransactionsCollectionViewCell::notificationCenter(const ns::Notification& notification) {
    CustomerProfileCollectionViewCell::notificationCenter(notification);
    if (notification.name != kSalesNotification && notification.name != kExchangesNotification) return;
    if (notification.object.isNull()) return;
    auto shown = customer();
    if (!shown) return;
    const std::string code = textOf(shown->code());
    const std::optional<std::int64_t> subSection = getCurrentSectionId();
    bool reload = false;
    if (auto header = notification.object.objectAs<Dt>()) {
        if (textOf(header->customer()) != code) return;
        auto type = header->document();
        const std::int64_t tranType = type ? type->tranType() : -1;
        if (subSection == kOrders)
            reload = tranType == Document::kTranCustomerOrder || tranType == Document::kTranSale;
        else
            reload = tranType != Document::kTranCustomerOrder;
    } else if (auto exchanged = notification.object.objectAs<Customer>()) {
        reload = textOf(exchanged->code()) == code && subSection == kExchanges;
    }
    if (reload) checkAndLoadDetails();
}

// ---- Filter ----

FilterArray CustomerProfileTransactionsCollectionViewCell::getItemTypeObjectsFilterArray() {
    FilterArray choices;
    auto all = ModelDataPickerObject::create();
    all->setTranslationKey("labelAll");
    choices.push_back(all);
    if (const auto types = Itemtype::fetchItemTypesForTransactionType(Document::kTranSale)) {
        for (const auto& type : *types) {
            auto choice = ModelDataPickerObject::create();
            choice->setCode(textOf(type->code()));
            choice->setDescr(textOf(type->descr()));
            choice->setLabelTextColorName(textOf(type->rgb()));
            choice->setObject(ns::Value(std::static_pointer_cast<ns::Object>(type)));
            choices.push_back(choice);
        }
    }
    return choices;
}

bool CustomerProfileTransactionsCollectionViewCell::checkAndApplyNewFilterDictionary(const FilterDictionary& filters) {
    const auto section = filters.find(1);
    if (filters.empty() || section == filters.end() || section->second.empty() || !section->second.front())
        return false;
    const std::string& code = section->second.front()->code();
    setSelectedItemTypeCode(code.empty() ? std::nullopt : std::optional<std::string>(code));
    return true;
}

void CustomerProfileTransactionsCollectionViewCell::refreshViewForNewFilters() { checkAndLoadDetails(); }

void CustomerProfileTransactionsCollectionViewCell::filterViewControllerDidApplyFilterDictionary(
    FilterViewController&, const FilterDictionary& current, const FilterDictionary&) {
    if (!checkAndApplyNewFilterDictionary(current)) return;
    dropFilteredArray();
    refreshViewForNewFilters();
}

// ---- More-info areas ----

void CustomerProfileTransactionsCollectionViewCell::resizableTableViewCellDidMoreInfoButtonTapped(
    ResizableTableViewCell& cell, ui::Button&) {
    auto table = mainTableView();
    if (!table) return;
    CustomerTransactionsMoreInfo::toggle(*table, m_selectedIndexPathString,
                                         dynamic_cast<CustomerTransactionsTableViewCell*>(&cell));
}

// ---- Table ----

std::int64_t CustomerProfileTransactionsCollectionViewCell::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(filteredArray().size());
}

std::int64_t CustomerProfileTransactionsCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&,
                                                                                           std::int64_t section) {
    const auto rows = getTransactionsArrayForSection(section);
    return rows ? static_cast<std::int64_t>(rows->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> CustomerProfileTransactionsCollectionViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<CustomerTransactionsTableViewCell>(
        table.dequeueReusableCell(tableViewCellIdentifierToRegister(), indexPath));
    if (!cell) return ui::View::create<ui::TableViewCell>();
    if (!GlobalMethods::isIphoneDevice()) {
        cell->setMainViewHeight(kCardRowHeight);
        cell->setResizableCellDelegate(std::dynamic_pointer_cast<ResizableTableViewCellDelegate>(shared_from_this()));
    }
    cell->applyMoreInfoSelection(CustomerTransactionsMoreInfo::indexPathText(indexPath) == m_selectedIndexPathString,
                                 false);
    auto row = getTransactionObjectForIndexPath(indexPath);
    cell->setModelObject(row ? ns::Value(std::static_pointer_cast<ns::Object>(row)) : ns::Value());
    return cell;
}

ui::Float CustomerProfileTransactionsCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                          ns::IndexPath indexPath) {
    return CustomerTransactionsMoreInfo::indexPathText(indexPath) == m_selectedIndexPathString ? kCardOpenRowHeight
                                                                                               : kCardRowHeight;
}

ui::Float CustomerProfileTransactionsCollectionViewCell::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                                           std::int64_t) {
    return m_groupDataByDate ? kSectionHeaderHeight : 0;
}

ui::Float CustomerProfileTransactionsCollectionViewCell::tableViewHeightForFooterInSection(ui::TableView&,
                                                                                           std::int64_t) {
    return m_groupDataByDate ? kSectionFooterHeight : 0;
}

std::shared_ptr<ui::View> CustomerProfileTransactionsCollectionViewCell::tableViewViewForHeaderInSection(
    ui::TableView& table, std::int64_t section) {
    if (!m_groupDataByDate) return nullptr;
    auto header =
        std::dynamic_pointer_cast<TableViewSectionHeaderView>(table.dequeueReusableHeaderFooterView(kHeaderIdentifier));
    if (!header) return nullptr;
    auto title = header->titleLabel();
    if (header->titleLabelLeadingConstraint() &&
        header->titleLabelLeadingConstraint()->constant() != kHeaderTitleLeading) {
        // Set up once: the date strip's look.
        header->titleLabelLeadingConstraint()->setConstant(kHeaderTitleLeading);
        UIViewTheme::applyThemeBackgroundColorName(header->mainContentView(), kDateHeaderBackground);
        UIViewTheme::applyThemeTextColorName(title, kHeaderTextColor);
        UIViewTheme::applyThemeFontStyle(title, customerhelpers::kDemiBoldFontStyle, kFontSizeSmall);
        if (GlobalMethods::isIphoneDevice()) {
            auto line = ui::View::create<ui::View>();
            line->setTranslatesAutoresizingMaskIntoConstraints(false);
            line->setBackgroundColor(ui::Color::white(1.0));
            header->mainContentView()->addSubview(line);
            ui::LayoutConstraint::activateConstraints({
                line->leadingAnchor().constraintEqualToAnchor(header->mainContentView()->leadingAnchor()),
                header->mainContentView()->trailingAnchor().constraintEqualToAnchor(line->trailingAnchor()),
                header->mainContentView()->bottomAnchor().constraintEqualToAnchor(line->bottomAnchor()),
                line->heightAnchor().constraintEqualToConstant(1),
            });
        }
    }
    const std::optional<ns::Date> date = getDateForSection(section);
    if (title) title->setText(date ? GlobalFormatters::displayDateFormatter()->stringFromDate(*date) : std::string());
    return header;
}

std::shared_ptr<ui::View> CustomerProfileTransactionsCollectionViewCell::tableViewViewForFooterInSection(
    ui::TableView& table, std::int64_t) {
    auto footer = ui::View::create<ZOVView>(
        ui::Rect(0, 0, table.bounds().size.width, m_groupDataByDate ? kSectionFooterHeight : 0));
    if (m_groupDataByDate) UIViewTheme::applyThemeBackgroundColor(footer, kDefaultBackground);
    return footer;
}

const ns::Class& CustomerProfileTransactionsCollectionViewCell::staticClass() {
    static const ns::Class cls(
        "CustomerProfileTransactionsCollectionViewCell", &CustomerProfileCollectionViewCell::staticClass(),
        [] { return ZOVCollectionViewCell::newFromXibName<CustomerProfileTransactionsCollectionViewCell>(kNibName); });
    return cls;
}
const ns::Class& CustomerProfileTransactionsCollectionViewCell::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerProfileTransactionsCollectionViewCellRegistered =
    CustomerProfileTransactionsCollectionViewCell::staticClass();
}  // namespace
