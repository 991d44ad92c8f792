/*
 * Builds and fills one table row of the gift exchange, in four kinds: the header and the gifts of
 * the available list, and the header and the lines of the selected list. The nib builder makes the
 * full set of views once, and the load method for a kind then takes out the views that kind does
 * not show and fills or captions the rest. A load sets the cell type before it applies language or
 * skin, because both choose captions and colours by that type. Edits in the quantity field are
 * passed to the edit delegate together with the model of the last load; the cell itself writes
 * nothing back to the gift line.
 */
#include "loyalty/TransactionExchangeTableViewCell.h"

#include "EditTableViewController/EditTextViewDelegateProtocol.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "records/Gt.h"
#include "records/LoyalExchangeGift.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

// The column name handed to the edit delegate with every quantity callback, so that it can tell
// which value of the model is being edited.
constexpr const char* kQtyFieldColumn = "qty";
// Used whole at the sides but halved above and below: each row leaves 2 at its top and 2 at its
// bottom, so neighbouring rows stand 4 apart.
constexpr double kGiftRowInset = 4;
constexpr double kGiftRowSideMargin = 12;
constexpr double kGiftRowSpacing = 8;
constexpr double kCodeWidth = 90;
constexpr double kLoyalWidth = 64;
// Also the height of the quantity field, so that the field and the points have equal height on a
// line.
constexpr double kLoyalHeight = 30;
constexpr double kQtyWidth = 56;
// Theme codes of the rows.
constexpr std::int64_t kRowTextColorIndex = 4;
// Shared by the code label and the header captions; the two differ only in their size code.
constexpr std::int64_t kCodeFontStyle = 4;
constexpr std::int64_t kCodeFontSize = 3;
constexpr std::int64_t kHeaderFontSize = 2;
constexpr std::int64_t kLoyalBadgeLayerTheme = 31;
constexpr std::int64_t kBottomLineLayerTheme = 11;
// Colours both the bottom line of the quantity field and the divider beside the code.
constexpr std::int64_t kBottomLineColorIndex = 8;
constexpr std::uint64_t kSeparatorStyle = 11;
// Where a row lacks the code or the quantity the description reaches the margin or the points: above the labels'
// wish to hug their text, below the layout of a full row.
constexpr ui::LayoutPriority kFallbackPriority = 500;

// A number as plain text: none reads 0.
std::string plainNumber(const ns::Value& value) { return value.isNumber() ? value.stringValue() : "0"; }

}  // namespace

// The row: inside the main view the code, the description (in the centre view), the quantity (a field on gift
// lines, a caption on the selected list's header) and the points.
struct TransactionExchangeTableViewCellNib {
    // Makes the row with the views of all kinds, since the kind is not known yet when the nib is
    // instantiated. The owner argument is not used.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<TransactionExchangeTableViewCell>(
            ui::Rect(0, 0, 400, TransactionExchangeTableViewCell::kRowHeight));
        const auto& content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        auto center = ui::View::create<ZOVView>();
        auto code = ui::View::create<ZOVLabel>();
        auto descr = ui::View::create<ZOVLabel>();
        auto loyal = ui::View::create<ZOVLabel>();
        auto qtyLabel = ui::View::create<ZOVLabel>();
        auto qtyField = ui::View::create<ZOVTextField>();
        // Explicit constraints place the views, so the constraints derived from their frames must
        // be off or the two sets would conflict.
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        // The views join the main view before the constraints are activated, because constraints
        // between views need a common ancestor.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{code, center, descr, qtyLabel, qtyField, loyal}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(v);
        }
        for (const auto& label : {code, descr, loyal, qtyLabel}) {
            label->setBackgroundColor(ui::Color::clearColor());
            label->setAdjustsFontSizeToFitWidth(true);
            // Long text shrinks to no less than 60 percent of its font size before it is cut off.
            label->setMinimumScaleFactor(0.6);
        }
        descr->setNumberOfLines(2);
        loyal->setTextAlignment(ui::TextAlignment::Center);
        qtyLabel->setTextAlignment(ui::TextAlignment::Center);
        qtyField->setTextAlignment(ui::TextAlignment::Center);
        // Sets the priority before activation: a constraint starts as required, and two required
        // positions for the same edge of the description would conflict.
        const auto prioritised = [](std::shared_ptr<ui::LayoutConstraint> c, ui::LayoutPriority priority) {
            c->setPriority(priority);
            return c;
        };
        // In a row 400 wide the main view gets 392. Measured from its left edge, the code spans 12
        // to 102, the description 110 to 244, the quantity 252 to 308 and the points 316 to 380.
        // With the code and the quantity field taken out, the description spans 12 to 308.
        ui::LayoutConstraint::activateConstraints({
            main->topAnchor().constraintEqualToAnchor(content->topAnchor(), kGiftRowInset / 2),
            content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), kGiftRowInset / 2),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kGiftRowInset),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), kGiftRowInset),
            code->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kGiftRowSideMargin),
            code->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            code->widthAnchor().constraintEqualToConstant(kCodeWidth),
            // The centre view: a thin divider between the code and the description.
            center->leadingAnchor().constraintEqualToAnchor(code->trailingAnchor(), kGiftRowSpacing / 2),
            center->widthAnchor().constraintEqualToConstant(1),
            center->topAnchor().constraintEqualToAnchor(main->topAnchor(), kGiftRowSpacing),
            main->bottomAnchor().constraintEqualToAnchor(center->bottomAnchor(), kGiftRowSpacing),
            // The description follows the code, or starts at the margin where the row has none; it ends before the
            // quantity, or before the points where the row has no quantity.
            prioritised(descr->leadingAnchor().constraintEqualToAnchor(code->trailingAnchor(), kGiftRowSpacing),
                        ui::kLayoutPriorityDefaultHigh),
            prioritised(descr->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kGiftRowSideMargin),
                        kFallbackPriority),
            descr->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            prioritised(descr->trailingAnchor().constraintEqualToAnchor(qtyField->leadingAnchor(), -kGiftRowSpacing),
                        ui::kLayoutPriorityDefaultHigh),
            prioritised(descr->trailingAnchor().constraintEqualToAnchor(loyal->leadingAnchor(), -kGiftRowSpacing),
                        kFallbackPriority),
            descr->trailingAnchor().constraintLessThanOrEqualToAnchor(loyal->leadingAnchor(), -kGiftRowSpacing),
            qtyField->widthAnchor().constraintEqualToConstant(kQtyWidth),
            qtyField->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            qtyField->heightAnchor().constraintEqualToConstant(kLoyalHeight),
            qtyField->trailingAnchor().constraintEqualToAnchor(loyal->leadingAnchor(), -kGiftRowSpacing),
            qtyLabel->leadingAnchor().constraintEqualToAnchor(qtyField->leadingAnchor()),
            qtyLabel->trailingAnchor().constraintEqualToAnchor(qtyField->trailingAnchor()),
            qtyLabel->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            loyal->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kGiftRowSideMargin),
            loyal->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            loyal->widthAnchor().constraintEqualToConstant(kLoyalWidth),
            loyal->heightAnchor().constraintEqualToConstant(kLoyalHeight),
        });
        cell->setCustomSeparatorStyle(kSeparatorStyle);
        cell->m_mainView = main;
        cell->m_centerView = center;
        cell->m_codeLabel = code;
        cell->m_descriptionLabel = descr;
        cell->m_loyalLabel = loyal;
        cell->m_qtyLabel = qtyLabel;
        cell->m_qtyTextField = qtyField;
        return {cell};
    }
};

namespace {
// Registers the nib during static initialisation, without a call from elsewhere; the comma
// expression only supplies a value for the constant.
const bool kTransactionExchangeTableViewCellNibRegistered = (TransactionExchangeTableViewCell::registerNib(), true);
}  // namespace

// May be called repeatedly: the function-local static runs the registration on the first call
// only. It also touches staticClass, so the class object exists once the nib is registered.
void TransactionExchangeTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionExchangeTableViewCellNib::build);
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionExchangeTableViewCellNibRegistered;
}

// ---- Loading ----

void TransactionExchangeTableViewCell::loadAsAvailableItemsHeader() {
    // Set first, since applyLanguage and applySkin below decide by the type.
    m_cellType = kAvailableItemsHeader;
    // Removing a view also drops its constraints, which lets the fallback constraints stretch the
    // description from the margin to the points. Nothing here adds a view back, so a cell must not
    // be reloaded later as a kind that needs the removed views.
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{codeLabel(), centerView(), qtyTextField(), qtyLabel()})
        if (v) v->removeFromSuperview();
    applyLanguage();
    applySkin();
}

void TransactionExchangeTableViewCell::loadAsSelectedItemsHeader() {
    m_cellType = kSelectedItemsHeader;
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{codeLabel(), centerView()})
        if (v) v->removeFromSuperview();
    // The field is made invisible instead of being removed, because the quantity caption is pinned
    // to its left and right edges and would lose its horizontal position without it.
    if (auto field = qtyTextField()) field->setAlpha(0);
    applyLanguage();
    applySkin();
}

// Shows a gift of the available list. An active gift gets the available background, an inactive
// one the background of the selected list.
void TransactionExchangeTableViewCell::loadLoyalExchangeGift(const std::shared_ptr<LoyalExchangeGift>& gift,
                                                             bool active, bool selectable) {
    // The views are taken out on the first load of this kind only; later loads of a reused cell
    // skip the step.
    if (m_cellType != kAvailableItem) {
        m_cellType = kAvailableItem;
        if (auto field = qtyTextField()) field->removeFromSuperview();
        if (auto label = qtyLabel()) label->removeFromSuperview();
    }
    m_active = active;
    setCellModel(gift);
    // Runs on each load, unlike in loadGt, because the background depends on the active flag,
    // which can differ from one gift to the next. The flag must therefore be stored before this
    // call.
    applySkin();
    // The cell is disabled in one case only, an active gift that is not selectable; an inactive
    // gift stays enabled even when selectable is false.
    enableCell(selectable || !active);
}

// Shows a chosen gift line with its editable quantity. The colours of this kind do not depend on
// the line, so the skin is applied only when the type changes.
void TransactionExchangeTableViewCell::loadGt(const std::shared_ptr<Gt>& line) {
    if (m_cellType != kSelectedItem) {
        m_cellType = kSelectedItem;
        if (auto label = qtyLabel()) label->removeFromSuperview();
        applySkin();
    }
    setCellModel(line);
    if (auto field = qtyTextField()) {
        // A null line or a quantity that is not a number reads 0.
        field->setText(plainNumber(line ? line->qty() : ns::Value()));
        // The pointer is cast down to this class first and then up to the delegate interface,
        // which the type behind shared_from_this does not offer directly. The cell must already be
        // owned by a shared pointer here.
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(
            std::static_pointer_cast<TransactionExchangeTableViewCell>(shared_from_this())));
    }
}

// Fills the labels by key, so that catalogue gifts and gift lines share one path; a key the model
// does not answer leaves its label as it was. The model is kept for the quantity callbacks. A null
// model is stored too, but no label is changed.
void TransactionExchangeTableViewCell::setCellModel(const std::shared_ptr<ns::Object>& model) {
    m_cellModel = model;
    if (!model) return;
    if (model->respondsToKey("item"))
        if (auto label = codeLabel()) label->setText(textOf(model->valueForKey("item")));
    // A stored line keeps no description of its own: it shows its item's.
    if (auto line = std::dynamic_pointer_cast<Gt>(model)) {
        if (auto label = descriptionLabel()) label->setText(line->resolvedItemDescr());
    } else if (model->respondsToKey("itemDescr")) {
        if (auto label = descriptionLabel()) label->setText(textOf(model->valueForKey("itemDescr")));
    }
    if (model->respondsToKey("loyal")) setLoyal(model->valueForKey("loyal"));
}

// Keeps the value as given, while the label shows 0 when it is not a number.
void TransactionExchangeTableViewCell::setLoyal(const ns::Value& loyal) {
    m_loyal = loyal;
    if (auto label = loyalLabel()) label->setText(plainNumber(loyal));
}

// ---- Skin and language ----

void TransactionExchangeTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    // Only headers carry captions. In the other rows the same labels hold the data of a gift or
    // line, which a translation would overwrite.
    if (m_cellType != kAvailableItemsHeader && m_cellType != kSelectedItemsHeader) return;
    if (auto l = descriptionLabel()) l->applyTranslationKey("labelDescription");
    if (auto l = loyalLabel()) l->applyTranslationKey("labelLoyal");
    if (auto l = qtyLabel()) l->applyTranslationKey("labelQty");
}

void TransactionExchangeTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    // Before the first load there is no kind to pick colours by, so only the base skin applies.
    if (m_cellType == kNotLoaded) return;
    for (const auto& label : {codeLabel(), descriptionLabel(), loyalLabel(), qtyLabel()})
        if (label) label->setBackgroundColor(ui::Color::clearColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const ui::ViewPtr root = std::static_pointer_cast<ui::View>(shared_from_this());
    // Gives the whole row a general text colour first; applyTypeTheme at the end replaces it with
    // the colours of the kind, so the order matters.
    UIViewTheme::applyThemeTextColor(root, kRowTextColorIndex);
    if (auto l = codeLabel()) UIViewTheme::applyThemeFontStyle(l, kCodeFontStyle, kCodeFontSize);
    if (auto field = qtyTextField())
        UIViewTheme::applyLayerThemeWithColorTheme(field, kBottomLineLayerTheme, kBottomLineColorIndex);
    if (auto divider = centerView()) UIViewTheme::applyThemeBackgroundColor(divider, kBottomLineColorIndex);
    applyTypeTheme();
}

void TransactionExchangeTableViewCell::applyTypeTheme() {
    auto main = mainView();
    const std::vector<ui::ViewPtr> texts{codeLabel(), descriptionLabel(), loyalLabel(), qtyLabel(), qtyTextField()};
    // Paints the main view and the text of whichever views the row still has; absent ones are
    // skipped.
    auto paint = [&](const char* background, const char* text) {
        if (main) UIViewTheme::applyThemeBackgroundColorName(main, background);
        for (const ui::ViewPtr& v : texts)
            if (v) UIViewTheme::applyThemeTextColorName(v, text);
    };
    switch (m_cellType) {
        case kAvailableItem:
            paint(m_active ? "exchangeAvailableItemsBackgroundColor" : "exchangeSelectedItemsBackgroundColor",
                  "exchangeAvailableItemsText");
            // Must follow paint, which also colours the points label as ordinary text; the badge
            // then gets its own background, text colour and layer.
            if (auto l = loyalLabel()) {
                UIViewTheme::applyThemeBackgroundColorName(l, "exchangeAvailableItemsLoyalBackgroundColor");
                UIViewTheme::applyThemeTextColorName(l, "exchangeAvailableItemsLoyalText");
                UIViewTheme::applyLayerTheme(l, kLoyalBadgeLayerTheme);
            }
            break;
        case kAvailableItemsHeader:
            paint("exchangeAvailableItemsHeaderBackground", "exchangeAvailableItemsHeaderText");
            break;
        case kSelectedItem:
            paint("exchangeSelectedItemsBackgroundColor", "exchangeSelectedItemsText");
            break;
        case kSelectedItemsHeader:
            paint("exchangeSelectedItemsHeaderBackground", "exchangeSelectedItemsHeaderText");
            break;
        default:
            break;
    }
    // Header captions take the font style of the code label with the header size. The code label
    // is left out, as both header loads remove it.
    if (m_cellType == kAvailableItemsHeader || m_cellType == kSelectedItemsHeader) {
        for (const ui::ViewPtr v : {descriptionLabel(), loyalLabel(), qtyLabel()})
            if (v) UIViewTheme::applyThemeFontStyle(v, kCodeFontStyle, kHeaderFontSize);
    }
}

// ---- The quantity field ----

bool TransactionExchangeTableViewCell::isQtyField(const ui::TextField& field) const {
    // Compares by identity, so another field, or a row without a quantity field, answers false.
    auto qty = qtyTextField();
    return qty && qty.get() == &field;
}

// Without a delegate, or for another field, editing is allowed; otherwise the delegate decides.
// The change and end callbacks below follow the same rule.
bool TransactionExchangeTableViewCell::textFieldShouldBeginEditing(ui::TextField& field) {
    auto d = editTextViewDelegate();
    if (!d || !isQtyField(field)) return true;
    return d->textEditViewShouldBeginEditing(&field, kQtyFieldColumn, m_cellModel, this);
}

void TransactionExchangeTableViewCell::textFieldDidBeginEditing(ui::TextField& field) {
    if (auto d = editTextViewDelegate(); d && isQtyField(field))
        d->textEditViewDidBeginEditing(&field, kQtyFieldColumn, m_cellModel, this);
}

bool TransactionExchangeTableViewCell::textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                                              const std::string& replacement) {
    auto d = editTextViewDelegate();
    if (!d || !isQtyField(field)) return true;
    // The range is passed as a signed location and length, the form the delegate takes, and its
    // answer decides whether the typed text is accepted.
    return d->textEditViewShouldChangeCharactersInRange(&field, static_cast<std::int64_t>(range.location),
                                                        static_cast<std::int64_t>(range.length), replacement,
                                                        kQtyFieldColumn, m_cellModel, this);
}

bool TransactionExchangeTableViewCell::textFieldShouldEndEditing(ui::TextField& field) {
    auto d = editTextViewDelegate();
    if (!d || !isQtyField(field)) return true;
    return d->textEditViewShouldEndEditing(&field, kQtyFieldColumn, m_cellModel, this);
}

// Tells the delegate that editing is over and hands it the field and the line; taking over the
// entered quantity is left to it.
void TransactionExchangeTableViewCell::textFieldDidEndEditing(ui::TextField& field) {
    if (auto d = editTextViewDelegate(); d && isQtyField(field))
        d->textEditViewDidEndEditing(&field, kQtyFieldColumn, m_cellModel, this);
}

const ns::Class& TransactionExchangeTableViewCell::staticClass() {
    // Built on first use, which lets registerNib ask for it during static initialisation. The
    // factory creates a bare cell without the nib's views, which is why the other methods check
    // each view before using it.
    static const ns::Class cls("TransactionExchangeTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<TransactionExchangeTableViewCell>(); });
    return cls;
}
const ns::Class& TransactionExchangeTableViewCell::objectClass() const { return staticClass(); }
