/*
 * Builds, fills and lays out one row of a transaction search list, and the caption row above it. A
 * single builder creates all the views for both tablet and phone; the first transaction type a
 * cell receives then removes the views that type does not use. Filling, colouring and layout reach
 * the views through weak outlets and skip those that are gone, so the type has to be set before
 * the other steps. Layout runs last and shares out the width among the views that are left.
 */
#include "documents/TransactionsSearchTableViewCell.h"

#include <algorithm>
#include <vector>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Menu/ActionMenuButton.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "records/AppImageGroups.h"
#include "records/Brand.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "records/Itemtype.h"
#include "records/Preorderdt.h"
#include "ui/Nib.h"

namespace {

constexpr double kRowMargin = 10;
constexpr double kSpacing = 8;
constexpr double kRowDateWidth = 120;
constexpr double kQuantityWidth = 80;
constexpr double kTradeCodeWidth = 120;
constexpr double kListIconSide = 20;
// Room for two icons with a gap of 4 before, between and after them: 2 * 20 + 3 * 4 = 52. The icon
// positions in layoutSubviews, 4 and 28, follow from the same figures.
constexpr double kListContainerWidth = 2 * kListIconSide + 3 * 4;
constexpr double kTrailingWidth = 100;
constexpr double kActionButtonSide = 44;
constexpr double kPhoneLineHeight = 22;

constexpr std::int64_t kRowTextColorIndex = 0;
constexpr std::int64_t kHeaderTextColorIndex = 0;

bool isSet(const ns::Value& value) { return !value.isNull(); }
// A flag column counts when present and not 0.
bool isOn(const ns::Value& value) { return !value.isNull() && value.integerValue() != 0; }

std::shared_ptr<ZOVLabel> makeLabel(const std::shared_ptr<ui::View>& parent) {
    auto label = ui::View::create<ZOVLabel>();
    label->setNumberOfLines(1);
    parent->addSubview(label);
    return label;
}

std::shared_ptr<ZOVImageView> makeIcon(const std::shared_ptr<ui::View>& parent) {
    auto icon = ui::View::create<ZOVImageView>();
    parent->addSubview(icon);
    return icon;
}

template <class V>
void takeOut(std::weak_ptr<V>& outlet) {
    // Resetting the outlet as well as removing the view makes later lock calls return null at
    // once, even if something else still holds the view. An outlet that is already empty is
    // accepted, which loadAsHeaderWithTranType needs because the type may have removed the same
    // parts before.
    if (auto view = outlet.lock()) view->removeFromSuperview();
    outlet.reset();
}

}  // namespace

// The row's views; their frames are set in layoutSubviews (a cell is a layout boundary), so that the parts a type
// takes out leave no gap. One builder serves both forms: the phone row stacks its texts on three lines.
struct TransactionsSearchTableViewCellNib {
    // Creates the full set of views whatever the type, since the type is not known yet. The frame
    // given here is only a starting size; layoutSubviews works from the real bounds of the content
    // view.
    static std::vector<std::shared_ptr<ns::Object>> build(bool phone) {
        auto cell =
            ui::View::create<TransactionsSearchTableViewCell>(ui::Rect(0, 0, phone ? 375 : 1024, phone ? 95 : 51));
        cell->m_phoneLayout = phone;
        auto content = cell->contentView();
        cell->m_curdate = makeLabel(content);
        cell->m_type = makeLabel(content);
        cell->m_brand = makeLabel(content);
        auto quantity = makeLabel(content);
        quantity->setTextAlignment(ui::TextAlignment::Right);
        cell->m_quantity = quantity;
        cell->m_tradeCode = makeLabel(content);
        auto container = ui::View::create<ZOVView>();
        content->addSubview(container);
        cell->m_listContainer = container;
        cell->m_list1 = makeIcon(container);
        cell->m_list2 = makeIcon(container);
        auto canceled = makeLabel(content);
        canceled->setTextAlignment(ui::TextAlignment::Center);
        // Stays hidden until loadWithDt finds a cancelled record, because it occupies the same
        // place as the action button.
        canceled->setHidden(true);
        cell->m_canceled = canceled;
        auto button = ui::View::create<ActionMenuButton>(ui::Rect(0, 0, kActionButtonSide, kActionButtonSide));
        content->addSubview(button);
        cell->m_actionButton = button;
        return {cell};
    }
    static std::vector<std::shared_ptr<ns::Object>> tablet(const std::shared_ptr<ns::Object>&) { return build(false); }
    static std::vector<std::shared_ptr<ns::Object>> phone(const std::shared_ptr<ns::Object>&) { return build(true); }
};

namespace {
// Initialising this constant registers both nibs during static initialisation, without an explicit
// call from elsewhere.
const bool kTransactionsSearchTableViewCellNibRegistered = (TransactionsSearchTableViewCell::registerNib(), true);
}  // namespace

void TransactionsSearchTableViewCell::registerNib() {
    // The function-local static makes the registration run once, however often registerNib is
    // called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionsSearchTableViewCellNib::tablet);
        ui::Nib::registerNib(kPhoneNibName, &TransactionsSearchTableViewCellNib::phone);
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionsSearchTableViewCellNibRegistered;
}

std::string TransactionsSearchTableViewCell::nibNameForDevice() {
    return GlobalMethods::isIphoneDevice() ? kPhoneNibName : kNibName;
}

// ---- Parts per type ----

void TransactionsSearchTableViewCell::setTranType(std::int64_t tranType) {
    m_tranType = tranType;
    // Removed views are not built again, so the parts are fixed by the first type a cell receives.
    // A later call with another type changes only m_tranType; a reused cell therefore needs rows
    // of the same type to show the right parts.
    if (m_partsApplied) return;
    m_partsApplied = true;
    applyPartsForTranType(tranType);
}

void TransactionsSearchTableViewCell::applyPartsForTranType(std::int64_t tranType) {
    auto list1 = m_list1.lock();
    auto list2 = m_list2.lock();
    const std::int64_t group = AppImageGroups::kTransactions;
    switch (tranType) {
        case Document::kTranOrder:
            if (list1) {
                list1->applyThemeBackgroundImageNameUsingRenderingMode("transactionPreorderMini", group, true);
                // The second image belongs to state 1, which loadWithDt selects when the related
                // preorder has istemplate switched on; the image above is the one for state 0.
                list1->applyThemeBackgroundImageName("transactionPreorderMiniLocked", group, 1, true);
            }
            if (list2)
                list2->applyThemeBackgroundImageNameUsingRenderingMode("transactionTransformationTo", group, true);
            takeOut(m_tradeCode);
            break;
        case Document::kTranInventory:
            if (list1) list1->applyThemeBackgroundImageNameUsingRenderingMode("transactionsRelativeMap", group, true);
            // Only the second icon goes. The container stays, so the icon column keeps its full
            // width in the layout.
            takeOut(m_list2);
            takeOut(m_tradeCode);
            break;
        case Document::kTranSellin:
            if (list1)
                list1->applyThemeBackgroundImageNameUsingRenderingMode("transactionTransformationFrom", group, true);
            takeOut(m_list2);
            break;
        case Document::kTranExport:
        case Document::kTranImport:
        case Document::kTranExportImport:
            // Tells layoutSubviews that a caption row of this type must not reserve an icon
            // column. The missing container cannot tell it, because a caption row loses its
            // container for every type.
            m_typeHasIcons = false;
            takeOut(m_brand);
            takeOut(m_list1);
            takeOut(m_list2);
            takeOut(m_listContainer);
            takeOut(m_tradeCode);
            break;
        default:
            takeOut(m_tradeCode);
            break;
    }
    setNeedsLayout();
}

// ---- Content ----

void TransactionsSearchTableViewCell::updateUI() {
    ModelSearchTableViewCell::updateUI();
    loadWithDt(modelObject().objectAs<Dt>());
}

void TransactionsSearchTableViewCell::loadWithDt(const std::shared_ptr<Dt>& dt) {
    // A null record leaves the row exactly as it was, including its parts and its type.
    if (!dt) return;
    auto document = dt->document();
    const std::int64_t type = document ? document->tranType() : kNoTranType;
    // Has to come before the outlets are read below, since it may remove some of them. A record
    // without a document gets kNoTranType.
    setTranType(type);

    // Missing values are written as empty text rather than skipped, because a reused cell would
    // otherwise go on showing the previous row's value.
    if (auto date = curdateDataLabel())
        date->setText(isSet(dt->insdate())
                          ? GlobalFormatters::displayDateFormatter()->stringFromDate(dt->insdate().dateValue())
                          : std::string());
    if (auto label = typeDataLabel()) {
        // Only plain exports and imports get a fixed caption; kTranExportImport falls through to
        // the description of the item type.
        if (type == Document::kTranExport)
            label->applyTranslationKey("menuLabelExport");
        else if (type == Document::kTranImport)
            label->applyTranslationKey("menuLabelImport");
        else
            label->setText(isSet(dt->itemtype()) ? Itemtype::getDescrForItemtypeCode(dt->itemtype().stringValue())
                                                 : std::string());
    }
    if (auto label = brandDataLabel()) {
        std::string text;
        if (type != Document::kTranExport && type != Document::kTranImport && isSet(dt->brand())) {
            auto brand = Brand::cachedBrand(dt->brand().stringValue());
            if (brand && isSet(brand->descr())) text = brand->descr().stringValue();
        }
        label->setText(text);
    }
    if (auto label = quantityDataLabel()) label->setText(std::to_string(dt->getPtSumQty()));
    if (auto label = tradeCodeLabel()) label->setText(isSet(dt->tradecode()) ? dt->tradecode().stringValue() : "");

    // Whether the record is finalised is read from its runtime class: anything that is not a
    // DtTemp counts as finalised and is offered view and cancel instead of edit and delete.
    const bool finalised = dynamic_cast<DtTemp*>(dt.get()) == nullptr;
    const bool canceled = isOn(dt->canceled());
    if (auto button = actionButton()) {
        // Emptied first so that a row loaded again does not keep the actions of the record it
        // showed before.
        button->setActionPickerMutableArray({});
        if (finalised) {
            button->addActionMenuCode(ActionMenuButton::kActionView);
            button->addActionMenuCode(ActionMenuButton::kActionCancel);
        } else {
            button->addActionMenuCode(ActionMenuButton::kActionEdit);
            button->addActionMenuCode(ActionMenuButton::kActionDelete);
        }
        button->setUserInfoObject(dt);
        // The opposite condition is used for the cancelled label below, so of the two views
        // sharing the trailing area one is shown at a time.
        button->setHidden(canceled);
    }
    if (auto label = canceledLabel()) {
        label->applyTranslationKey("labelCanceled");
        label->setHidden(!canceled);
    }
    enableCell(!canceled);

    if (auto icon = list1ImageView()) {
        // A relation counts only when both of its columns are set; one alone does not show the
        // icon.
        const bool relatedFrom = isSet(dt->relmap_from()) && isSet(dt->relpda_from());
        icon->setHidden(!(isSet(dt->preorderid()) || isSet(dt->mapapogr()) || relatedFrom));
        // State 0 also covers a preorder id whose model cannot be found. It is set on every load,
        // so a reused icon does not stay in state 1.
        std::uint64_t state = 0;
        if (isSet(dt->preorderid()))
            if (auto preorder = dt->preorderDtModel()) state = isOn(preorder->istemplate()) ? 1 : 0;
        icon->setCurrentState(state);
    }
    if (auto icon = list2ImageView()) icon->setHidden(canceled || !(isSet(dt->relmap_to()) && isSet(dt->relpda_to())));
    setNeedsLayout();
}

void TransactionsSearchTableViewCell::loadAsHeaderWithTranType(std::int64_t tranType) {
    // Set before applySkin at the end, which picks the caption colours and font by this flag. It
    // also makes layoutSubviews use the one-line form on a phone.
    m_isHeader = true;
    setTranType(tranType);
    // Holds pointers to the outlets and locks them only in the loop, after setTranType, so a brand
    // column removed for the type simply gets no caption.
    const std::vector<std::pair<std::weak_ptr<ZOVLabel>*, const char*>> captions{
        {&m_curdate, "labelDate"}, {&m_type, "labelType"}, {&m_brand, "labelBrand"}, {&m_quantity, "labelQuantity"}};
    for (const auto& [outlet, key] : captions)
        if (auto label = outlet->lock()) label->applyTranslationKey(key);
    takeOut(m_list1);
    takeOut(m_list2);
    takeOut(m_listContainer);
    takeOut(m_tradeCode);
    if (auto label = canceledLabel()) label->setHidden(true);
    if (auto button = actionButton()) button->setHidden(true);
    applySkin();
}

void TransactionsSearchTableViewCell::setZovViewControllerToActionButton(
    const std::shared_ptr<ZOVViewController>& screen) {
    if (auto button = actionButton()) button->setZovViewController(screen);
}

// ---- Look ----

void TransactionsSearchTableViewCell::applyTextColors() {
    std::vector<ui::ViewPtr> texts;
    for (const auto& label :
         {curdateDataLabel(), typeDataLabel(), brandDataLabel(), quantityDataLabel(), tradeCodeLabel()})
        if (label) texts.push_back(label);
    if (m_isHeader) {
        UIViewTheme::applyThemeTextColorOnViews(kHeaderTextColorIndex, texts);
        UIViewTheme::applyThemeFontNameOnViews("labelTableViewHeader", texts);
        // The content view and the cell join the list only after the text colour and font are
        // applied, so they receive the background colour alone.
        texts.push_back(contentView());
        // Requires that a shared_ptr already owns the cell, so a caption row cannot be coloured
        // from a constructor.
        texts.push_back(std::static_pointer_cast<ui::View>(shared_from_this()));
        UIViewTheme::applyThemeBackgroundColorNameOnViews("tableHeaderListBackgroundColor", texts);
        return;
    }
    UIViewTheme::applyThemeTextColorOnViews(kRowTextColorIndex, texts);
    if (auto label = canceledLabel()) UIViewTheme::applyThemeTextColor(label, kRowTextColorIndex);
    for (const auto& icon : {list1ImageView(), list2ImageView()})
        if (icon) {
            // Tints both image states, so the icon keeps the row's text colour when loadWithDt
            // switches between them.
            icon->applyThemeTintColor(kRowTextColorIndex, kColorCategoryFont, 0);
            icon->applyThemeTintColor(kRowTextColorIndex, kColorCategoryFont, 1);
        }
}

void TransactionsSearchTableViewCell::applySkin() {
    // The base class goes first, so the colours of this class are the last ones applied.
    ModelSearchTableViewCell::applySkin();
    applyTextColors();
    if (auto button = actionButton()) button->applyTheme(ActionMenuButton::kThemeListIcon, nullptr);
}

void TransactionsSearchTableViewCell::layoutSubviews() {
    ModelSearchTableViewCell::layoutSubviews();
    auto content = contentView();
    if (!content) return;
    const ui::Rect bounds = content->bounds();
    const double height = bounds.size.height;
    // Left edge of the area shared by the cancelled label and the action button. At a width of
    // 1024 it is 1024 - 10 - 100 = 914.
    const double trailing = bounds.size.width - kRowMargin - kTrailingWidth;
    auto placeTrailing = [&](double top, double h) {
        if (auto label = canceledLabel()) label->setFrame(ui::Rect(trailing, top, kTrailingWidth, h));
        if (auto button = actionButton())
            button->setFrame(ui::Rect(trailing + (kTrailingWidth - kActionButtonSide) / 2,
                                      top + (h - kActionButtonSide) / 2, kActionButtonSide, kActionButtonSide));
    };
    auto placeIcons = [&](double x, double y) {
        if (auto container = listContainerView())
            container->setFrame(ui::Rect(x, y, kListContainerWidth, kListIconSide));
        // Icon frames are relative to the container, so only the container moves with x and y.
        if (auto icon = list1ImageView()) icon->setFrame(ui::Rect(4, 0, kListIconSide, kListIconSide));
        if (auto icon = list2ImageView()) icon->setFrame(ui::Rect(8 + kListIconSide, 0, kListIconSide, kListIconSide));
    };

    if (m_phoneLayout && !m_isHeader) {
        // Three lines: date and quantity; type; brand and trade code. The icons stand before the action button.
        const double textWidth = std::max(0.0, trailing - kListContainerWidth - kSpacing - kRowMargin);
        // Centres three lines of 22 with two gaps of 4: a height of 95 gives (95 - 66 - 8) / 2 =
        // 10.5. Lower rows start at 0 instead of a negative offset.
        const double top = std::max(0.0, (height - 3 * kPhoneLineHeight - 2 * 4) / 2);
        // At a width of 375, trailing is 265 and the text width 195, so each half is 93.5. The
        // text then ends at 205, exactly where the icon container begins.
        const double half = (textWidth - kSpacing) / 2;
        if (auto label = curdateDataLabel()) label->setFrame(ui::Rect(kRowMargin, top, half, kPhoneLineHeight));
        if (auto label = quantityDataLabel())
            label->setFrame(ui::Rect(kRowMargin + half + kSpacing, top, half, kPhoneLineHeight));
        if (auto label = typeDataLabel())
            label->setFrame(ui::Rect(kRowMargin, top + kPhoneLineHeight + 4, textWidth, kPhoneLineHeight));
        const double third = top + 2 * (kPhoneLineHeight + 4);
        auto trade = tradeCodeLabel();
        // Without a trade code the brand takes the whole third line.
        const double brandWidth = trade ? half : textWidth;
        if (auto label = brandDataLabel()) label->setFrame(ui::Rect(kRowMargin, third, brandWidth, kPhoneLineHeight));
        if (trade) trade->setFrame(ui::Rect(kRowMargin + half + kSpacing, third, half, kPhoneLineHeight));
        placeIcons(trailing - kListContainerWidth - kSpacing, (height - kListIconSide) / 2);
        placeTrailing(0, height);
        return;
    }

    // One line: fixed columns for date, quantity, trade code and icons; type and brand share the rest (3 : 2).
    double fixed = kRowDateWidth + kQuantityWidth;
    if (tradeCodeLabel()) fixed += kTradeCodeWidth + kSpacing;
    // A caption row has no container, so it reserves the column by type instead; otherwise its
    // type and brand captions would spread into the 60 that the icons and their spacing take in
    // the rows.
    const bool iconColumn = listContainerView() || (m_isHeader && m_typeHasIcons);
    if (iconColumn) fixed += kListContainerWidth + kSpacing;
    auto brand = brandDataLabel();
    const int flexCount = brand ? 2 : 1;
    // Takes from the width the margin, the fixed columns and the spacing after each text column.
    // At 1024 with brand, trade code and icons, fixed is 388 and the rest 914 - 10 - 8 - 388 - 24
    // = 484: 290.4 for type and 193.6 for brand. The columns then end exactly at 914. The lower
    // bound of 0 keeps a narrow row from getting negative widths.
    const double flexible = std::max(0.0, trailing - kRowMargin - kSpacing - fixed - kSpacing * (flexCount + 1));
    const double typeWidth = brand ? flexible * 0.6 : flexible;
    double x = kRowMargin;
    auto place = [&](const std::shared_ptr<ui::View>& view, double width) {
        // Returns before x moves on, so a removed view leaves neither its width nor its spacing
        // behind.
        if (!view) return;
        view->setFrame(ui::Rect(x, 0, width, height));
        x += width + kSpacing;
    };
    place(curdateDataLabel(), kRowDateWidth);
    place(typeDataLabel(), typeWidth);
    if (brand) place(brand, flexible - typeWidth);
    place(quantityDataLabel(), kQuantityWidth);
    place(tradeCodeLabel(), kTradeCodeWidth);
    if (iconColumn) {
        placeIcons(x, (height - kListIconSide) / 2);
        x += kListContainerWidth + kSpacing;
    }
    placeTrailing(0, height);
}

const ns::Class& TransactionsSearchTableViewCell::staticClass() {
    static const ns::Class cls("TransactionsSearchTableViewCell", &ModelSearchTableViewCell::staticClass(), [] {
        // The nib is chosen when a cell is created, through the same nibNameForDevice that tells
        // phone from tablet.
        return ZOVTableViewCell::newFromXibName<TransactionsSearchTableViewCell>(nibNameForDevice());
    });
    return cls;
}
const ns::Class& TransactionsSearchTableViewCell::objectClass() const { return staticClass(); }
