#include "customers/profile/CustomerTransactionsDetailViewController.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuScreenClass.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/profile/CustomerProductDetailViewController.h"
#include "customers/profile/CustomerTransactionObject.h"
#include "customers/profile/CustomerTransactionsTableViewCell.h"
#include "records/AppImageGroups.h"
#include "records/RecordValues.h"
#include "shell/AppSettings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

using Rows = std::vector<std::shared_ptr<CustomerTransactionObject>>;

constexpr double kBandHeight = 50.0;
constexpr double kTotalsBandMargin = 16.0;
constexpr double kStackedRowHeight = CustomerTransactionsTableViewCell::kStackedRowHeight;
constexpr double kDetailRowHeight = CustomerTransactionsTableViewCell::kRowHeight;
constexpr double kDetailOpenRowHeight = CustomerTransactionsTableViewCell::kOpenRowHeight;
constexpr const char* kTotalsColor = "transactionListTotals";
constexpr const char* kTotalQuantityColor = "transactionListRowProductQuantity";
constexpr const char* kSummaryTitleColor = "transactionSummaryTitleColor";
using customerhelpers::addedLabel;
using customerhelpers::kDemiBoldFontStyle;
using customerhelpers::kSectionBottomShadowImage;
using customerhelpers::kShadowStripHeight;

bool isRetail() { return AppSettings::isRetailProduct(); }

}  // namespace

// ---- The summary cell: the kind of document over its date, then the store and the user, each with a caption. ----

struct CustomerTransactionsDetailTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerTransactionsDetailTableViewCell>(
            ui::Rect(0, 0, GlobalMethods::isIphoneDevice() ? 360 : 700,
                     CustomerTransactionsDetailViewController::kSummaryHeight));
        const auto& content = cell->contentView();
        auto kind = addedLabel(content);
        auto date = addedLabel(content);
        auto storeCaption = addedLabel(content);
        auto store = addedLabel(content);
        auto userCaption = addedLabel(content);
        auto user = addedLabel(content);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            kind->topAnchor().constraintEqualToAnchor(content->topAnchor(), 24),
            date->topAnchor().constraintEqualToAnchor(kind->bottomAnchor(), 6),
            storeCaption->topAnchor().constraintEqualToAnchor(date->bottomAnchor(), 22),
            store->topAnchor().constraintEqualToAnchor(storeCaption->bottomAnchor(), 2),
            userCaption->topAnchor().constraintEqualToAnchor(store->bottomAnchor(), 14),
            user->topAnchor().constraintEqualToAnchor(userCaption->bottomAnchor(), 2),
        };
        for (const auto& l : {kind, date, storeCaption, store, userCaption, user}) {
            c.push_back(l->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 20));
            c.push_back(content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(l->trailingAnchor(), 20));
        }
        ui::LayoutConstraint::activateConstraints(c);
        cell->m_kind = kind;
        cell->m_date = date;
        cell->m_store = store;
        cell->m_user = user;
        cell->m_captions = {storeCaption, userCaption};
        return {cell};
    }
};

void CustomerTransactionsDetailTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerTransactionsDetailTableViewCellNib::build);
        return true;
    }();
    (void)registered;
}

void CustomerTransactionsDetailTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    if (m_captions.size() == 2) {
        m_captions[0]->applyTranslationKey("labelStore");
        m_captions[1]->applyTranslationKey("labelIuser");
    }
    setTransactionObject(m_row);
}

void CustomerTransactionsDetailTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    UIViewTheme::applyThemeFontStyle(kindLabel(), kDemiBoldFontStyle, 5);
    UIViewTheme::applyThemeFontStyle(dateLabel(), 1, kFontSizeMedium);
    UIViewTheme::applyThemeTextColorNameOnViews(kSummaryTitleColor, {m_captions.begin(), m_captions.end()});
    UIViewTheme::applyThemeFontStyleOnViews(1, kFontSizeSmall, {m_captions.begin(), m_captions.end()});
}

void CustomerTransactionsDetailTableViewCell::setTransactionObject(
    const std::shared_ptr<CustomerTransactionObject>& row) {
    m_row = row;
    if (!row) return;
    const std::int64_t type = row->type().isNull() ? CustomerTransactionObject::kTypeSale : row->type().integerValue();
    const char* kind = type == CustomerTransactionObject::kTypeOrder      ? "labelOrder"
                       : type == CustomerTransactionObject::kTypeExchange ? "labelUserHistoryExchange"
                                                                          : "labelSales";
    if (auto l = kindLabel()) l->applyTranslationKey(kind);
    if (auto l = dateLabel())
        l->setText(row->insdate().isDate()
                       ? GlobalFormatters::displayDateFormatter()->stringFromDate(row->insdate().dateValue()) + "  " +
                             GlobalFormatters::displayTimeFormatter()->stringFromDate(row->insdate().dateValue())
                       : std::string());
    if (auto l = storeLabel()) l->setText(textOf(row->store()));
    if (auto l = userLabel()) l->setText(textOf(row->iuser_descr()));
}

const ns::Class& CustomerTransactionsDetailTableViewCell::staticClass() {
    static const ns::Class cls("CustomerTransactionsDetailTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        CustomerTransactionsDetailTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<CustomerTransactionsDetailTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerTransactionsDetailTableViewCell::objectClass() const { return staticClass(); }

// ---- The list's nib: the base's frame with the totals band at the bottom of the container (a shadow over it). ----

struct CustomerTransactionsDetailViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto screen = std::dynamic_pointer_cast<CustomerTransactionsDetailViewController>(owner);
        if (!screen) return {};
        auto root = DetailDataViewController::buildBaseViews(*screen);
        auto container = screen->containerView();
        auto table = screen->detailTableView();
        // The table no longer reaches the container's bottom: the band does (or, without it, the table again).
        for (const auto& constraint : container->constraints())
            if (constraint->firstItem() == container && constraint->secondItem() == table &&
                constraint->firstAttribute() == ui::LayoutAttribute::Bottom)
                constraint->setActive(false);
        auto band = ui::View::create<ZOVView>();
        band->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(band);
        auto shadow = ui::View::create<ZOVImageView>();
        shadow->setTranslatesAutoresizingMaskIntoConstraints(false);
        shadow->setUserInteractionEnabled(false);
        container->addSubview(shadow);
        auto total = addedLabel(band);
        auto qtyName = addedLabel(band);
        auto qty = addedLabel(band);
        auto valueName = addedLabel(band);
        auto value = addedLabel(band);
        auto tableBottom = container->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor());
        tableBottom->setPriority(ui::kLayoutPriorityDefaultLow);
        ui::LayoutConstraint::activateConstraints({
            tableBottom,
            band->topAnchor().constraintEqualToAnchor(table->bottomAnchor()),
            band->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(band->trailingAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(band->bottomAnchor()),
            band->heightAnchor().constraintEqualToConstant(kBandHeight),
            shadow->bottomAnchor().constraintEqualToAnchor(table->bottomAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            container->trailingAnchor().constraintEqualToAnchor(shadow->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(kShadowStripHeight),
            total->leadingAnchor().constraintEqualToAnchor(band->leadingAnchor(), kTotalsBandMargin),
            total->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
            band->trailingAnchor().constraintEqualToAnchor(value->trailingAnchor(), kTotalsBandMargin),
            value->leadingAnchor().constraintEqualToAnchor(valueName->trailingAnchor(), 6),
            valueName->leadingAnchor().constraintEqualToAnchor(qty->trailingAnchor(), 18),
            qty->leadingAnchor().constraintEqualToAnchor(qtyName->trailingAnchor(), 6),
            qtyName->leadingAnchor().constraintGreaterThanOrEqualToAnchor(total->trailingAnchor(), 12),
            value->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
            valueName->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
            qty->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
            qtyName->centerYAnchor().constraintEqualToAnchor(band->centerYAnchor()),
        });
        screen->m_footerView = band;
        screen->m_bottomShadowImageView = shadow;
        screen->m_totalNameLabel = total;
        screen->m_quantityNameLabel = qtyName;
        screen->m_quantityDataLabel = qty;
        screen->m_valueNameLabel = valueName;
        screen->m_valueDataLabel = value;
        return {root};
    }
};

void CustomerTransactionsDetailViewController::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerTransactionsDetailViewControllerNib::build);
        CustomerTransactionsDetailTableViewCell::registerNib();
        CustomerTransactionsTableViewCell::registerNib();
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kCustomerTransactionsDetailViewControllerNibRegistered =
    (CustomerTransactionsDetailViewController::registerNib(), true);
}  // namespace

// ---- Screen ----

void CustomerTransactionsDetailViewController::viewDidLoad() {
    DetailDataViewController::viewDidLoad();
    zovNavigationItem()->applyNavigationTitle("labelTitleCustomerExchange");
    auto table = detailTableView();
    if (!table) return;
    table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    table->registerNib(CustomerTransactionsDetailTableViewCell::kNibName, kTopCellIdentifier);
    if (isRetail()) {
        table->registerNib(CustomerTransactionsTableViewCell::kNibName, kBottomCellIdentifier);
        if (auto band = footerView()) band->removeFromSuperview();
        if (auto shadow = bottomShadowImageView()) shadow->removeFromSuperview();
    } else {
        table->registerNib(CustomerTransactionsTableViewCell::kPhoneNibName, kBottomCellIdentifier);
    }
}

void CustomerTransactionsDetailViewController::applyLanguage() {
    DetailDataViewController::applyLanguage();
    if (auto l = totalNameLabel()) l->applyTranslationKey("labelTotals");
    if (auto l = quantityNameLabel()) l->applyTranslationKey("labelQuantity");
    if (auto l = valueNameLabel()) l->applyTranslationKey("labelValue");
}

void CustomerTransactionsDetailViewController::applySkin() {
    DetailDataViewController::applySkin();
    UIViewTheme::applyThemeTextColorNameOnViews(kTotalsColor,
                                                {totalNameLabel(), quantityNameLabel(), valueNameLabel()});
    UIViewTheme::applyThemeFontStyle(totalNameLabel(), kDemiBoldFontStyle, kFontSizeMedium);
    UIViewTheme::applyThemeFontStyleOnViews(kDemiBoldFontStyle, kFontSizeSmall,
                                            {quantityNameLabel(), valueNameLabel()});
    UIViewTheme::applyThemeTextColorName(quantityDataLabel(), kTotalQuantityColor);
    UIViewTheme::applyThemeTextColorName(valueDataLabel(), kTotalsColor);
    UIViewTheme::applyThemeFontStyleOnViews(2, kFontSizeMedium, {quantityDataLabel(), valueDataLabel()});
    if (auto shadow = bottomShadowImageView())
        shadow->applyThemeBackgroundImageName(kSectionBottomShadowImage, AppImageGroups::kCustomer);
}

void CustomerTransactionsDetailViewController::viewDidAppear(bool animated) {
    DetailDataViewController::viewDidAppear(animated);
    updateFooterViewValues();
    m_selectedIndexPathString.clear();
}

void CustomerTransactionsDetailViewController::loadWithArray(const Rows& rows) {
    if (rows.empty())
        m_transactionsArray.reset();
    else
        m_transactionsArray = std::vector<Rows>{Rows{rows.front()}, rows};
    // A new list shows every row closed.
    m_selectedIndexPathString.clear();
    if (auto table = detailTableView()) table->reloadData();
    updateFooterViewValues();
}

std::optional<Rows> CustomerTransactionsDetailViewController::getArrayForSection(std::int64_t section) const {
    if (!m_transactionsArray || section < 0 || static_cast<std::size_t>(section) >= m_transactionsArray->size())
        return std::nullopt;
    return (*m_transactionsArray)[static_cast<std::size_t>(section)];
}

std::shared_ptr<CustomerTransactionObject> CustomerTransactionsDetailViewController::getTransactionObjectForIndexPath(
    ns::IndexPath indexPath) const {
    const auto rows = getArrayForSection(indexPath.section);
    if (!rows || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= rows->size()) return nullptr;
    return (*rows)[static_cast<std::size_t>(indexPath.row)];
}

std::optional<Rows> CustomerTransactionsDetailViewController::getTransactionsArrayForFirstSection() const {
    return getArrayForSection(1);
}

// ---- Totals ----

void CustomerTransactionsDetailViewController::updateFooterViewValues() {
    std::optional<std::string> qty, value;
    if (const auto rows = getTransactionsArrayForFirstSection()) {
        double qtySum = 0, valueSum = 0;
        bool points = !rows->empty();  // a sum of exchanges only is a sum of points
        for (const auto& row : *rows) {
            if (!row->qty().isNull()) qtySum += row->qty().doubleValue();
            if (!row->value().isNull()) valueSum += row->value().doubleValue();
            points = points && row->isExchange();
        }
        value = CustomerTransactionObject::valueText(ns::Value(valueSum), points);
        qty = GlobalFormatters::numFormatter()->stringFromNumber(qtySum);
    }
    if (!GlobalMethods::isIphoneDevice() && isRetail()) {
        refreshFooterViewWithQty(qty, value);
        return;
    }
    // The band (on tablets outside the retail edition too, where it stays on screen).
    if (auto l = quantityDataLabel()) l->setText(qty.value_or(""));
    if (auto l = valueDataLabel()) l->setText(value.value_or(""));
}

void CustomerTransactionsDetailViewController::refreshFooterViewWithQty(const std::optional<std::string>& qty,
                                                                        const std::optional<std::string>& value) {
    auto table = detailTableView();
    if (!table) return;
    if (!qty && !value) {
        table->hideEmptyCells();
        return;
    }
    auto footer = footerCellView();
    footer->setQtySum(qty, value);
    footer->layoutIfNeeded();
    table->setTableFooterView(footer->contentView());
}

std::shared_ptr<CustomerTransactionsTableViewCell> CustomerTransactionsDetailViewController::footerCellView() {
    if (m_footerCellView) return m_footerCellView;
    m_footerCellView = CustomerTransactionsTableViewCell::newFromNib();
    const double width = detailTableView() ? detailTableView()->bounds().size.width : 0;
    m_footerCellView->setFrame(ui::Rect(0, 0, width, kDetailRowHeight));
    m_footerCellView->contentView()->setFrame(ui::Rect(0, 0, width, kDetailRowHeight));
    m_footerCellView->loadAsFooterView();
    return m_footerCellView;
}

std::shared_ptr<CustomerProductDetailViewController>
CustomerTransactionsDetailViewController::productDetailViewController() {
    if (!m_productDetailViewController)
        m_productDetailViewController = ZOVViewController::newFromXib<CustomerProductDetailViewController>();
    return m_productDetailViewController;
}

// ---- Table ----

std::int64_t CustomerTransactionsDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    return m_transactionsArray ? static_cast<std::int64_t>(m_transactionsArray->size()) : 0;
}

std::int64_t CustomerTransactionsDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&,
                                                                                      std::int64_t section) {
    const auto rows = getArrayForSection(section);
    return rows ? static_cast<std::int64_t>(rows->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> CustomerTransactionsDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto row = getTransactionObjectForIndexPath(indexPath);
    if (indexPath.section == 0) {
        auto summary = std::dynamic_pointer_cast<CustomerTransactionsDetailTableViewCell>(
            table.dequeueReusableCell(kTopCellIdentifier, indexPath));
        if (summary) summary->setTransactionObject(row);
        return summary;
    }
    auto cell = std::dynamic_pointer_cast<CustomerTransactionsTableViewCell>(
        table.dequeueReusableCell(kBottomCellIdentifier, indexPath));
    if (!cell) return nullptr;
    if (!GlobalMethods::isIphoneDevice()) {
        cell->setMainViewHeight(isRetail() ? kDetailRowHeight : kStackedRowHeight);
        cell->setResizableCellDelegate(std::dynamic_pointer_cast<ResizableTableViewCellDelegate>(shared_from_this()));
    }
    cell->applyMoreInfoSelection(CustomerTransactionsMoreInfo::indexPathText(indexPath) == m_selectedIndexPathString,
                                 false);
    cell->setModelObject(row ? ns::Value(std::static_pointer_cast<ns::Object>(row)) : ns::Value());
    return cell;
}

ui::Float CustomerTransactionsDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     ns::IndexPath indexPath) {
    if (indexPath.section == 0) return kSummaryHeight;
    if (!isRetail()) return kStackedRowHeight;
    return CustomerTransactionsMoreInfo::indexPathText(indexPath) == m_selectedIndexPathString ? kDetailOpenRowHeight
                                                                                               : kDetailRowHeight;
}

ui::Float CustomerTransactionsDetailViewController::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                                      std::int64_t section) {
    return section == 1 && isRetail() ? kHeaderHeight : 0;
}

std::shared_ptr<ui::View> CustomerTransactionsDetailViewController::tableViewViewForHeaderInSection(
    ui::TableView& table, std::int64_t section) {
    if (section != 1 || !isRetail()) return nullptr;
    auto header = ui::View::create<ZOVView>(ui::Rect(0, 0, table.bounds().size.width, kHeaderHeight));
    auto row = CustomerTransactionsTableViewCell::newFromNib();
    if (!row) return header;
    row->loadAsHeaderView();
    auto main = row->mainView();
    if (!main) return header;
    main->removeFromSuperview();
    if (auto height = row->mainViewHeightConstraint()) height->setActive(false);
    main->setTranslatesAutoresizingMaskIntoConstraints(false);
    header->addSubview(main);
    ui::LayoutConstraint::activateConstraints({
        main->topAnchor().constraintEqualToAnchor(header->topAnchor()),
        main->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor()),
        header->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
        header->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
    });
    return header;
}

void CustomerTransactionsDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                                ns::IndexPath indexPath) {
    if (isRetail() || indexPath.section != 1) return;
    auto row = getTransactionObjectForIndexPath(indexPath);
    if (!row) return;
    auto product = productDetailViewController();
    product->setSelectedCustomerTransactionObject(row);
    if (auto navigation = navigationController()) navigation->pushViewController(product, true);
}

void CustomerTransactionsDetailViewController::resizableTableViewCellDidMoreInfoButtonTapped(
    ResizableTableViewCell& cell, ui::Button&) {
    auto table = detailTableView();
    if (!table) return;
    CustomerTransactionsMoreInfo::toggle(*table, m_selectedIndexPathString,
                                         dynamic_cast<CustomerTransactionsTableViewCell*>(&cell));
}

const ns::Class& CustomerTransactionsDetailViewController::staticClass() {
    static const ZOVScreenClass<CustomerTransactionsDetailViewController> cls(
        "CustomerTransactionsDetailViewController", &DetailDataViewController::staticClass());
    return cls;
}
const ns::Class& CustomerTransactionsDetailViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerTransactionsDetailViewControllerRegistered =
    CustomerTransactionsDetailViewController::staticClass();
[[maybe_unused]] const ns::Class& kCustomerTransactionsDetailTableViewCellRegistered =
    CustomerTransactionsDetailTableViewCell::staticClass();
}  // namespace
