#include "customers/profile/CustomerProductDetailViewController.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/MenuScreenClass.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "customers/CustomerHelpers.h"
#include "customers/profile/CustomerTransactionObject.h"
#include "records/Item.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr double kProductDetailMargin = 20.0;
constexpr double kPhotoHeight = 106.0;
constexpr double kCaptionWidth = 110.0;
constexpr double kMarkSide = 12.0;
constexpr double kColourMarkGap = 6.0;
constexpr std::int64_t kRegularStyle = 1;
constexpr std::int64_t kLargeSize = 5;
// The colour mark is round: corners of half its height.
constexpr std::int64_t kColourMarkLayerTheme = 34;
constexpr const char* kCaptionColor = "transactionSummaryTitleColor";

using customerhelpers::addedLabel;
using customerhelpers::groupedNumberText;
using customerhelpers::kDemiBoldFontStyle;
using customerhelpers::twoDecimalsText;

bool flag(const ns::Value& value) { return !value.isNull() && value.boolValue(); }

}  // namespace

// ---- Product summary: the picture (no height without one) over the description, then code and date, then
// quantity and value. ----

struct CustomerProductDetailTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerProductDetailTableViewCell>(
            ui::Rect(0, 0, GlobalMethods::isIphoneDevice() ? 360 : 700,
                     CustomerProductDetailViewController::kSummaryHeightWithPhoto));
        const auto& content = cell->contentView();
        auto photo = ui::View::create<ZOVImageView>();
        photo->setTranslatesAutoresizingMaskIntoConstraints(false);
        photo->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        content->addSubview(photo);
        auto descr = addedLabel(content);
        descr->setNumberOfLines(2);
        auto code = addedLabel(content);
        auto date = addedLabel(content);
        auto qtyCaption = addedLabel(content);
        auto qty = addedLabel(content);
        auto valueCaption = addedLabel(content);
        auto value = addedLabel(content);
        auto photoHeight = photo->heightAnchor().constraintEqualToConstant(0);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            photo->topAnchor().constraintEqualToAnchor(content->topAnchor(), kProductDetailMargin),
            photo->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor()),
            photo->widthAnchor().constraintEqualToConstant(kPhotoHeight),
            photoHeight,
            descr->topAnchor().constraintEqualToAnchor(photo->bottomAnchor(), kProductDetailMargin),
            code->topAnchor().constraintEqualToAnchor(descr->bottomAnchor(), 12),
            date->topAnchor().constraintEqualToAnchor(code->bottomAnchor(), 4),
            qtyCaption->topAnchor().constraintEqualToAnchor(date->bottomAnchor(), 16),
            valueCaption->topAnchor().constraintEqualToAnchor(qtyCaption->bottomAnchor(), 4),
            qty->centerYAnchor().constraintEqualToAnchor(qtyCaption->centerYAnchor()),
            value->centerYAnchor().constraintEqualToAnchor(valueCaption->centerYAnchor()),
            qty->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(),
                                                         kProductDetailMargin + kCaptionWidth),
            value->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(),
                                                           kProductDetailMargin + kCaptionWidth),
            content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(qty->trailingAnchor(), kProductDetailMargin),
            content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(value->trailingAnchor(),
                                                                           kProductDetailMargin),
            qtyCaption->widthAnchor().constraintEqualToConstant(kCaptionWidth - 8),
            valueCaption->widthAnchor().constraintEqualToConstant(kCaptionWidth - 8),
        };
        for (const auto& l : {qtyCaption, valueCaption})
            c.push_back(l->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kProductDetailMargin));
        for (const auto& l : {descr, code, date}) {
            c.push_back(l->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kProductDetailMargin));
            c.push_back(content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(l->trailingAnchor(),
                                                                                       kProductDetailMargin));
        }
        ui::LayoutConstraint::activateConstraints(c);
        cell->m_photo = photo;
        cell->m_photoHeight = photoHeight;
        cell->m_descr = descr;
        cell->m_code = code;
        cell->m_date = date;
        cell->m_qty = qty;
        cell->m_value = value;
        cell->m_captions = {qtyCaption, valueCaption};
        return {cell};
    }
};

void CustomerProductDetailTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProductDetailTableViewCellNib::build);
        return true;
    }();
    (void)registered;
}

void CustomerProductDetailTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    UIViewTheme::applyThemeFontStyle(descriptionLabel(), kDemiBoldFontStyle, kLargeSize);
    UIViewTheme::applyThemeFontStyleOnViews(kRegularStyle, kFontSizeMedium,
                                            {m_code.lock(), m_date.lock(), m_qty.lock(), m_value.lock()});
    UIViewTheme::applyThemeTextColorNameOnViews(kCaptionColor, {m_code.lock(), m_date.lock()});
    UIViewTheme::applyThemeTextColorNameOnViews(kCaptionColor, {m_captions.begin(), m_captions.end()});
    UIViewTheme::applyThemeFontStyleOnViews(kRegularStyle, kFontSizeSmall, {m_captions.begin(), m_captions.end()});
}

void CustomerProductDetailTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    if (m_captions.size() == 2) {
        m_captions[0]->applyTranslationKey("labelQuantity");
        // An exchange's value is the points it took.
        m_captions[1]->applyTranslationKey("labelValue");
    }
}

void CustomerProductDetailTableViewCell::setSelectedTransactionObject(
    const std::shared_ptr<CustomerTransactionObject>& row) {
    if (!row) return;
    const bool withPhoto = flag(row->has_photo());
    if (auto height = m_photoHeight.lock()) height->setConstant(withPhoto ? kPhotoHeight : 0);
    if (auto photo = photoImageView()) {
        std::shared_ptr<Item> item = withPhoto ? Item::initWithItem(textOf(row->code())) : nullptr;
        photo->setImage(item ? item->itemImage() : nullptr);
    }
    if (auto l = descriptionLabel()) l->setText(textOf(row->descr()));
    if (auto l = m_code.lock()) l->setText(textOf(row->code()));
    if (auto l = m_date.lock())
        l->setText(row->insdate().isDate()
                       ? GlobalFormatters::displayDateFormatter()->stringFromDate(row->insdate().dateValue())
                       : std::string());
    if (auto l = m_qty.lock()) l->setText(groupedNumberText(row->qty()));
    // A sample has no value.
    if (auto l = valueLabel()) {
        l->setText(m_type == 1 ? std::string() : row->valueText());
        l->setAlpha(m_type == 1 ? 0 : 1);
    }
    if (m_captions.size() == 2) m_captions[1]->setAlpha(m_type == 1 ? 0 : 1);
}

const ns::Class& CustomerProductDetailTableViewCell::staticClass() {
    static const ns::Class cls("CustomerProductDetailTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        CustomerProductDetailTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<CustomerProductDetailTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& CustomerProductDetailTableViewCell::objectClass() const { return staticClass(); }

// ---- Detail entry: the caption over the value, the mark before the value when the entry has a colour. ----

struct DetailDataTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<DetailDataTableViewCell>(ui::Rect(
            0, 0, GlobalMethods::isIphoneDevice() ? 360 : 700, CustomerProductDetailViewController::kEntryHeight));
        const auto& content = cell->contentView();
        auto title = addedLabel(content);
        auto data = addedLabel(content);
        data->setNumberOfLines(0);
        auto mark = ui::View::create<ZOVImageView>();
        mark->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(mark);
        auto gap = data->leadingAnchor().constraintEqualToAnchor(mark->trailingAnchor(), 0);
        ui::LayoutConstraint::activateConstraints({
            title->topAnchor().constraintEqualToAnchor(content->topAnchor(), 10),
            title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kProductDetailMargin),
            content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(),
                                                                           kProductDetailMargin),
            mark->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kProductDetailMargin),
            mark->centerYAnchor().constraintEqualToAnchor(data->centerYAnchor()),
            mark->widthAnchor().constraintEqualToConstant(kMarkSide),
            mark->heightAnchor().constraintEqualToConstant(kMarkSide),
            data->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 4),
            gap,
            content->trailingAnchor().constraintEqualToAnchor(data->trailingAnchor(), kProductDetailMargin),
            content->bottomAnchor().constraintGreaterThanOrEqualToAnchor(data->bottomAnchor(), 10),
        });
        cell->m_title = title;
        cell->m_data = data;
        cell->m_mark = mark;
        cell->m_markGap = gap;
        return {cell};
    }
};

void DetailDataTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &DetailDataTableViewCellNib::build);
        return true;
    }();
    (void)registered;
}

void DetailDataTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    UIViewTheme::applyThemeFontStyle(titleLabel(), kRegularStyle, kFontSizeSmall);
    UIViewTheme::applyThemeTextColorName(titleLabel(), kCaptionColor);
    UIViewTheme::applyThemeFontStyle(dataLabel(), kRegularStyle, kFontSizeMedium);
    UIViewTheme::applyLayerTheme(markImageView(), kColourMarkLayerTheme);
    if (m_entry) setDetailDataObject(m_entry);
}

void DetailDataTableViewCell::setDetailDataObject(const ModelDataPickerObject::Ptr& entry) {
    m_entry = entry;
    if (!entry) return;
    if (auto l = titleLabel()) l->applyTranslationKey(entry->translationKey());
    if (auto l = dataLabel()) {
        const ns::Value& value = entry->object();
        l->setText(value.isNull() ? std::string() : value.stringValue());
    }
    auto mark = markImageView();
    if (!mark) return;
    const bool coloured = !entry->imageBackgroundColorName().empty();
    mark->setAlpha(coloured ? 1 : 0);
    for (const auto& constraint : mark->constraints())
        if (constraint->firstAttribute() == ui::LayoutAttribute::Width)
            constraint->setConstant(coloured ? kMarkSide : 0);
    if (auto gap = m_markGap.lock()) gap->setConstant(coloured ? kColourMarkGap : 0);
    if (coloured) mark->applyThemeBackgroundColorName(entry->imageBackgroundColorName());
}

const ns::Class& DetailDataTableViewCell::staticClass() {
    static const ns::Class cls("DetailDataTableViewCell", &ZOVTableViewCell::staticClass(), [] {
        DetailDataTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<DetailDataTableViewCell>(kNibName);
    });
    return cls;
}
const ns::Class& DetailDataTableViewCell::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const bool kCustomerProductDetailViewControllerNibsRegistered =
    (CustomerProductDetailTableViewCell::registerNib(), DetailDataTableViewCell::registerNib(), true);
}  // namespace

// ---- Screen ----

void CustomerProductDetailViewController::viewDidLoad() {
    DetailDataViewController::viewDidLoad();
    zovNavigationItem()->applyNavigationTitle("labelTitlePurchaseItem");
    auto table = detailTableView();
    if (!table) return;
    table->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
    table->setDelegate(std::dynamic_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
    for (const char* identifier : kMainCellIdentifiers)
        table->registerNib(CustomerProductDetailTableViewCell::kNibName, identifier);
    table->registerNib(DetailDataTableViewCell::kNibName, kDetailCellIdentifier);
    table->setRowHeight(ui::TableViewAutomaticDimension);
    table->setEstimatedRowHeight(kEntryHeight);
}

void CustomerProductDetailViewController::setSelectedCustomerTransactionObject(
    const std::shared_ptr<CustomerTransactionObject>& row) {
    m_row = row;
    m_entries.clear();
    if (row) {
        const std::int64_t type =
            row->type().isNull() ? CustomerTransactionObject::kTypeSale : row->type().integerValue();
        const bool exchange = type == CustomerTransactionObject::kTypeExchange;
        const auto add = [&](const char* key, const ns::Value& value) {
            auto entry = ModelDataPickerObject::create();
            entry->setTranslationKey(key);
            entry->setObject(value);
            m_entries.push_back(entry);
            return entry;
        };
        const ns::Value remain = type == CustomerTransactionObject::kTypeSale ? row->lifecycle_remain() : ns::Value();
        if (!remain.isNull())
            add("labelExpiration", remain)
                ->setImageBackgroundColorName(row->lifeCycleRemainBackgroundColorString().value_or(std::string()));
        add("labelStore", row->store());
        if (!exchange) {
            add("labelJustification", row->justification());
            add("labelIuser", row->iuser_descr());
            if (!flag(row->is_sample())) add("labelQtyGift", ns::Value(twoDecimalsText(row->qty_gift())));
            add("labelNotes", row->notes())->setCodeid(kNotesEntry);
        }
    }
    setShouldReloadTable(true);
}

std::int64_t CustomerProductDetailViewController::numberOfSectionsInTableView(ui::TableView&) { return m_row ? 2 : 0; }

std::int64_t CustomerProductDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) {
    if (!m_row) return 0;
    return section == 0 ? 1 : static_cast<std::int64_t>(m_entries.size());
}

std::shared_ptr<ui::TableViewCell> CustomerProductDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    if (indexPath.section == 0) {
        const std::int64_t kind = !m_row                                                                 ? 0
                                  : m_row->type() == ns::Value(CustomerTransactionObject::kTypeExchange) ? 2
                                  : flag(m_row->is_sample())                                             ? 1
                                                                                                         : 0;
        auto cell = std::dynamic_pointer_cast<CustomerProductDetailTableViewCell>(
            table.dequeueReusableCell(kMainCellIdentifiers[kind], indexPath));
        if (!cell) return nullptr;
        cell->setType(kind);
        cell->setSelectedTransactionObject(m_row);
        return cell;
    }
    auto cell =
        std::dynamic_pointer_cast<DetailDataTableViewCell>(table.dequeueReusableCell(kDetailCellIdentifier, indexPath));
    if (cell && indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_entries.size())
        cell->setDetailDataObject(m_entries[static_cast<std::size_t>(indexPath.row)]);
    return cell;
}

ui::Float CustomerProductDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                ns::IndexPath indexPath) {
    if (indexPath.section == 0) return m_row && flag(m_row->has_photo()) ? kSummaryHeightWithPhoto : kSummaryHeight;
    if (indexPath.row >= 0 && static_cast<std::size_t>(indexPath.row) < m_entries.size() &&
        m_entries[static_cast<std::size_t>(indexPath.row)]->codeid() == kNotesEntry)
        return ui::TableViewAutomaticDimension;
    return kEntryHeight;
}

const ns::Class& CustomerProductDetailViewController::staticClass() {
    static const ZOVScreenClass<CustomerProductDetailViewController> cls("CustomerProductDetailViewController",
                                                                         &DetailDataViewController::staticClass());
    return cls;
}
const ns::Class& CustomerProductDetailViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerProductDetailViewControllerRegistered =
    CustomerProductDetailViewController::staticClass();
[[maybe_unused]] const ns::Class& kCustomerProductDetailTableViewCellRegistered =
    CustomerProductDetailTableViewCell::staticClass();
[[maybe_unused]] const ns::Class& kEntryRegistered = DetailDataTableViewCell::staticClass();
}  // namespace
