/*
 * Shows the value columns of a document as one strip: a header of captions, or a line with a row
 * of text fields under its captions. The value object supplies the columns, texts, captions and
 * visibility, and the strip builds one label per column, plus one field in a line, a single time.
 * After that, opening, closing and hiding work by switching the stored constraints and the alpha
 * of those views. A load builds first and then lays out closed; refreshValues lays out again when
 * the model has flagged a change, and showDetails clears that flag.
 */
#include "documents/TransactionsItemsValueView.h"

#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "documents/TransactionsItemsValueObject.h"
#include "ns/Strings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"

namespace {

// Also the width of any column that has no entry in the width table.
constexpr double kQtyWidth = 75;
// One below Auto Layout's required priority of 1000, so a fallback gives way to an active required
// constraint without a conflict and takes effect once that one is switched off.
constexpr ui::LayoutPriority kFallbackPriority = 999;
// Skin codes of the strip.
// As the line rows: the default text colour (theme 0), since the "inverted" one (theme 4) is white on the white
// rows of the default skin.
constexpr std::int64_t kTextColorTheme = 0;
// Captions shrink to fit their column down to this share of their size.
constexpr double kCaptionMinimumScale = 0.6;
constexpr std::int64_t kColumnCaptionFontStyle = 4;
constexpr std::int64_t kColumnCaptionFontSize = 3;
constexpr std::int64_t kBottomLineLayerTheme = 11;

void activate(const std::shared_ptr<ui::LayoutConstraint>& constraint, ui::LayoutPriority priority) {
    UIViewConstraints::activate(constraint, priority);
}

}  // namespace

// A name outside the table gets the quantity width: "finalValue" gives 90, "firstQty" gives 75.
double TransactionsItemsValueView::columnWidth(const std::string& column) {
    static const std::map<std::string, double> widths{
        {"qty", kQtyWidth}, {"qty_gift", 45}, {"price", 75}, {"disc_perc", 60}, {"finalValue", 90}};
    const auto found = widths.find(column);
    return found != widths.end() ? found->second : kQtyWidth;
}

// ---- Loading --------------------------------------------------------------------------------------------------

void TransactionsItemsValueView::loadWithTranItemValueObject(const std::shared_ptr<TransactionsItemsValueObject>& model,
                                                             bool asHeader) {
    // The model has to be stored first, since both following calls read it back through
    // tranItemValueObject.
    m_tranItemValueObject = model;
    prepareViewWithTextFields(!asHeader);
    showDetails(false, false);
}

// Builds the labels and fields once; later calls leave the existing ones in place. It uses
// shared_from_this, so the view must already be owned by a shared pointer.
void TransactionsItemsValueView::prepareViewWithTextFields(bool withTextFields) {
    const std::shared_ptr<TransactionsItemsValueObject> model = tranItemValueObject();
    // Without a model or a document header nothing is built and m_didInitialized stays false, so a
    // later load can still do the work.
    if (m_didInitialized || !model || !model->dtModel()) return;
    m_isHeader = !withTextFields;
    auto self = std::static_pointer_cast<TransactionsItemsValueView>(shared_from_this());

    // A header strip has no separate caption row: its labels go straight into this view, which
    // then serves as its own captions container.
    std::shared_ptr<ZOVView> captions = self;
    if (withTextFields) {
        captions = ui::View::create<ZOVView>();
        captions->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(captions);
        ui::LayoutConstraint::activateConstraints({
            captions->leadingAnchor().constraintEqualToAnchor(leadingAnchor()),
            trailingAnchor().constraintEqualToAnchor(captions->trailingAnchor()),
            captions->heightAnchor().constraintEqualToConstant(kCaptionRowHeight),
            captions->centerYAnchor().constraintEqualToAnchor(centerYAnchor(), -kCaptionRowCenterOffset),
        });
        auto values = ui::View::create<ZOVView>();
        values->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(values);
        // Kept because it is the switch between closed and open: while active, it centres the
        // values vertically in the strip.
        m_textfieldsContainerViewTopConstraint = values->centerYAnchor().constraintEqualToAnchor(centerYAnchor());
        ui::LayoutConstraint::activateConstraints({
            values->leadingAnchor().constraintEqualToAnchor(leadingAnchor()),
            trailingAnchor().constraintEqualToAnchor(values->trailingAnchor()),
            values->heightAnchor().constraintEqualToConstant(kValueRowHeight),
            m_textfieldsContainerViewTopConstraint,
        });
        // Places the values under the captions once the centring constraint is off. While that one
        // is active it wins, as it is required and this one is not.
        activate(values->topAnchor().constraintEqualToAnchor(captions->bottomAnchor(), kValueRowTopGap),
                 kFallbackPriority);
        m_textFieldsContainerView = values;
    }
    m_labelsContainerView = captions;

    std::shared_ptr<ui::View> previousLabel;
    std::shared_ptr<ui::View> previousField;
    // The order of the names is the order on screen, because each view is chained to the one
    // before it. In summary mode the list is empty and no column is made.
    for (const std::string& column : model->lineColumns()) {
        auto label = ui::View::create<ZOVLabel>();
        m_labelsConstraints[column] = addColumnView(captions, label, previousLabel, column);
        m_labels[column] = label;
        previousLabel = label;
        if (!withTextFields) continue;
        auto field = ui::View::create<ZOVTextField>();
        m_textFieldsConstraints[column] = addColumnView(m_textFieldsContainerView, field, previousField, column);
        model->applyPropertiesToTextEditView(field, column);
        m_textFields[column] = field;
        previousField = field;
    }
    // Both calls walk the label and field maps, so they must come after the loop that fills them.
    applySkin();
    applyLanguage();
    m_didInitialized = true;
}

// Adds one view to a row and returns its four switchable constraints by kind. The two weaker
// fallbacks are not returned: they stay active and matter only when viewShow turns their stronger
// counterparts off.
TransactionsItemsValueView::ConstraintMap TransactionsItemsValueView::addColumnView(
    const std::shared_ptr<ui::View>& row, const std::shared_ptr<ui::View>& view,
    const std::shared_ptr<ui::View>& previous, const std::string& column) {
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The view must be in the row before its constraints are activated, since Auto Layout needs a
    // common ancestor for both ends.
    row->addSubview(view);
    ConstraintMap made;
    made[kWidthConstraint] = view->widthAnchor().constraintEqualToConstant(columnWidth(column));
    made[kTopConstraint] = view->topAnchor().constraintEqualToAnchor(row->topAnchor());
    made[kBottomConstraint] = row->bottomAnchor().constraintEqualToAnchor(view->bottomAnchor());
    // The first column starts at the row's leading edge; each other one a gap after the previous.
    made[kLeadingConstraint] =
        previous ? view->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor(), kColumnGap)
                 : view->leadingAnchor().constraintEqualToAnchor(row->leadingAnchor());
    for (const auto& [kind, constraint] : made) activate(constraint, ui::kLayoutPriorityRequired);
    // What a collapsed column falls back to: no width, and no gap after the previous one.
    activate(view->widthAnchor().constraintEqualToConstant(0), kFallbackPriority);
    if (previous)
        activate(view->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor()), kFallbackPriority);
    return made;
}

// Reloads the texts from the model's current line; a column that cannot be read is shown empty
// rather than keeping the previous line's text.
void TransactionsItemsValueView::refreshValues() {
    const std::shared_ptr<TransactionsItemsValueObject> model = tranItemValueObject();
    if (!model) return;
    for (const auto& [column, field] : m_textFields)
        field->setText(model->getStringValueForColumn(column).value_or(""));
    // A pending change, such as switching from a normal line to a sample item, is laid out here in
    // the current open or closed state. A header has no values row and skips this.
    if (model->shouldUpdateView() && m_textFieldsContainerView) showDetails(isOpen(), false);
}

// The open state is not stored separately but read from the centring constraint. A header never
// has that constraint, so it always reads as closed.
bool TransactionsItemsValueView::isOpen() const {
    return m_textfieldsContainerViewTopConstraint && !m_textfieldsContainerViewTopConstraint->isActive();
}

// ---- Opening and closing --------------------------------------------------------------------------------------

void TransactionsItemsValueView::showDetails(bool open, bool animated) {
    const std::shared_ptr<TransactionsItemsValueObject> model = tranItemValueObject();
    if (!model) return;
    // The captions and the values' place follow the row in every case; the columns are only laid out again when
    // they or the kind of line changed, or the view policy hides or masks some of them. (Skipping the whole change
    // would leave an opened row of a document without view policy with no captions over its values.)
    if (m_textfieldsContainerViewTopConstraint) m_textfieldsContainerViewTopConstraint->setActive(!open);
    // In a header the captions container is this view itself, so the 0 set here is only passing:
    // both ways out of the method set or animate the alpha back to 1.
    if (const auto captions = labelsContainerView()) captions->setAlpha(open ? 1 : 0);
    if (!(model->shouldUpdateView() || model->hasHiddenColumns())) {
        layoutIfNeeded();
        setAlpha(1);
        return;
    }
    model->setShouldUpdateView(false);

    double total = 0;
    for (const auto& [column, label] : m_labels) {
        // The view policy hides columns only while the row is closed; opening shows them all.
        const bool shown = open || model->isVisibleColumn(column);
        labelShow(shown, column);
        const auto width = getViewConstraint(kWidthConstraint, column, m_labelsConstraints);
        const auto leading = getViewConstraint(kLeadingConstraint, column, m_labelsConstraints);
        // Must follow labelShow, which decides what is active. With qty, price and finalValue and
        // price hidden, the total is 75 + 90 plus one column gap; price adds neither its width nor
        // its gap.
        if (width && width->isActive()) total += width->constant();
        if (leading && leading->isActive()) total += leading->constant();
        const auto field = getTextFieldForColumn(column);
        if (!field) continue;
        textFieldShow(shown, column);
        // Masked values become readable when the row is opened.
        field->setShowSecureText(!open && model->isSecureColumn(column));
        // Checked again at layout because the answer depends on the header too: once the document
        // is finalised, no column is editable.
        if (!model->isEditableColumn(column)) field->setUserInteractionEnabled(false);
    }
    if (m_containerViewWidthConstraint) m_containerViewWidthConstraint->setConstant(total);
    layoutIfNeeded();
    if (animated) {
        // The new layout is already in place at this point, so only the fade is animated, not the
        // movement of the columns. The block's shared pointer keeps the view alive until it has
        // run.
        setAlpha(0);
        auto self = std::static_pointer_cast<ui::View>(shared_from_this());
        ui::View::animate(kFadeInDuration, [self] { self->setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

// The model has to recompute its captions before applyLanguage reads them, otherwise the labels
// would keep the old month titles.
void TransactionsItemsValueView::refreshCustomTranslationDictionary() {
    if (const auto model = tranItemValueObject()) model->refreshCustomTranslationDictionary();
    applyLanguage();
}

// ---- Columns --------------------------------------------------------------------------------------------------

std::shared_ptr<ZOVTextField> TransactionsItemsValueView::getTextFieldForColumn(const std::string& column) const {
    const auto found = m_textFields.find(column);
    return found != m_textFields.end() ? found->second : nullptr;
}

std::shared_ptr<ZOVLabel> TransactionsItemsValueView::getLabelForColumn(const std::string& column) const {
    const auto found = m_labels.find(column);
    return found != m_labels.end() ? found->second : nullptr;
}

void TransactionsItemsValueView::labelShow(bool show, const std::string& column) {
    const auto constraints = m_labelsConstraints.find(column);
    if (constraints != m_labelsConstraints.end())
        viewShow(show, column, getLabelForColumn(column), constraints->second);
}

void TransactionsItemsValueView::textFieldShow(bool show, const std::string& column) {
    const auto constraints = m_textFieldsConstraints.find(column);
    if (constraints != m_textFieldsConstraints.end())
        viewShow(show, column, getTextFieldForColumn(column), constraints->second);
}

// Gives null for an unknown column or kind, so callers test the result before use.
std::shared_ptr<ui::LayoutConstraint> TransactionsItemsValueView::getViewConstraint(
    const std::string& kind, const std::string& column, const std::map<std::string, ConstraintMap>& from) {
    const auto forColumn = from.find(column);
    if (forColumn == from.end()) return nullptr;
    const auto found = forColumn->second.find(kind);
    return found != forColumn->second.end() ? found->second : nullptr;
}

// Alpha and room are decided separately: alpha also needs the column to be active, while the width
// and leading constraints follow the show flag alone. With its width constraint off, the column
// shrinks to the zero-width fallback.
void TransactionsItemsValueView::viewShow(bool show, const std::string& column, const std::shared_ptr<ui::View>& view,
                                          const ConstraintMap& constraints) {
    if (!view) return;
    const std::shared_ptr<TransactionsItemsValueObject> model = tranItemValueObject();
    // A shown column that is not active (a sample item's price, say) keeps its room and stays invisible.
    view->setAlpha(show && model && model->isActiveColumn(column) ? 1 : 0);
    const auto width = constraints.find(kWidthConstraint);
    if (width != constraints.end()) width->second->setActive(show);
    // The first column's leading edge (no gap) stays in place.
    const auto leading = constraints.find(kLeadingConstraint);
    // The first column is recognised by its leading constant of 0, so the column gap must not be
    // 0. Switching its leading edge off would leave the whole chain without a horizontal start, as
    // it has no fallback.
    if (leading != constraints.end() && leading->second->constant() != 0) leading->second->setActive(show);
}

// ---- Theme and language ---------------------------------------------------------------------------------------

void TransactionsItemsValueView::applySkin() {
    ZOVView::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeTextColor(self, kTextColorTheme);
    if (const auto captions = labelsContainerView())
        UIViewTheme::applyThemeFontStyle(captions, kColumnCaptionFontStyle, kColumnCaptionFontSize);
    const std::shared_ptr<TransactionsItemsValueObject> model = tranItemValueObject();
    for (const auto& [column, field] : m_textFields) {
        field->setTextAlignment(ui::TextAlignment::Center);
        if (model && model->isEditableColumn(column)) {
            // The map entry starts as false, so the line is applied once per field however often
            // the skin is reapplied.
            if (!m_fieldLineApplied[column]) UIViewTheme::applyLayerTheme(field, kBottomLineLayerTheme);
            m_fieldLineApplied[column] = true;
        } else {
            field->setUserInteractionEnabled(false);
        }
    }
    for (const auto& [column, label] : m_labels) {
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(kCaptionMinimumScale);
        label->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
    }
}

// Without a caption key the column name itself serves as the key.
void TransactionsItemsValueView::applyLanguage() {
    ZOVView::applyLanguage();
    const std::shared_ptr<TransactionsItemsValueObject> model = tranItemValueObject();
    if (!model) return;
    for (const auto& [column, field] : m_textFields)
        field->applyTranslationKey(model->getTranslationKeyForColumn(column).value_or(column));
    for (const auto& [column, label] : m_labels) {
        const std::string key = model->getTranslationKeyForColumn(column).value_or(column);
        label->applyTranslationKey(key);
        // Two words, or a caption made of two lines (the order month titles), take two lines.
        const std::string caption =
            ns::trimmingWhitespaceAndNewlines(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key));
        // Trimming comes first so that a stray space at the end does not count: "Qty " stays on
        // one line, "Unit price" gets two, and a longer caption gets no more than two.
        label->setNumberOfLines(caption.find_first_of(" \n") != std::string::npos ? 2 : 1);
    }
}

// Names ZOVView as the parent class and passes a factory that creates the view through
// ui::View::create, as this code does for its own subviews.
const ns::Class& TransactionsItemsValueView::staticClass() {
    static const ns::Class cls("TransactionsItemsValueView", &ZOVView::staticClass(),
                               [] { return ui::View::create<TransactionsItemsValueView>(); });
    return cls;
}

const ns::Class& TransactionsItemsValueView::objectClass() const { return staticClass(); }
