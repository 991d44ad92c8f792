/*
 * Builds a tile with a caption and a display-only value, and switches it between two layouts:
 * caption above value, or both side by side. The nib builder creates the views and both sets of
 * constraints once and starts with the stacked set. Changing the layout swaps the active set and
 * adjusts the fonts and the space above the tile. The layout choice is remembered, so a skin pass
 * can set the colours and then run the layout step again to restore the matching fonts.
 */
#include "documents/TransactionSummaryCollectionViewCell.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kTileSideMargin = 10;
constexpr double kTileGap = 6;
// On the main row the caption takes this share of the tile's height, the value the rest.
constexpr double kStackedCaptionShare = 0.4;

}  // namespace

// The tile: the content view inside the cell, caption and value inside it. Two sets of constraints place caption and
// value: stacked for the main row, side by side for the detail rows.
struct TransactionSummaryCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<TransactionSummaryCollectionViewCell>(ui::Rect(0, 0, 240, 60));
        const auto& content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        auto title = ui::View::create<ZOVLabel>();
        auto value = ui::View::create<ZOVTextField>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        // The explicit element type turns the label and the text field into the same base pointer,
        // so one loop can prepare both.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{title, value}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(v);
        }
        title->setAdjustsFontSizeToFitWidth(true);
        title->setMinimumScaleFactor(0.6);
        title->setTextAlignment(ui::TextAlignment::Left);
        value->setTextAlignment(ui::TextAlignment::Right);
        // The text field only displays its value, so it takes no touches and cannot be opened for
        // editing.
        value->setUserInteractionEnabled(false);
        auto top = main->topAnchor().constraintEqualToAnchor(content->topAnchor());
        // Written from the content view to the main view, the reverse of the top constraint, so a
        // positive constant leaves space below the tile.
        auto bottom = content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor());
        // These hold in both layouts. The caption's right edge and the value's left edge are left
        // out because each set places them differently.
        ui::LayoutConstraint::activateConstraints({
            top,
            bottom,
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kTileSideMargin),
            main->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kTileSideMargin),
            title->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            value->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
        });
        // In a tile 60 points high with no extra space, the caption gets 24 points and the value
        // the other 36.
        cell->m_stackedConstraints = {
            title->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            title->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            title->heightAnchor().constraintEqualToAnchorMultiplier(main->heightAnchor(), kStackedCaptionShare),
            value->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            value->topAnchor().constraintEqualToAnchor(title->bottomAnchor()),
            value->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
        };
        // In a cell 240 points wide the main view has 220, so the value takes 110 and the caption
        // can reach at most 104, which keeps the gap of 6. A longer caption shrinks its font, down
        // to 0.6 of its size.
        cell->m_besideConstraints = {
            title->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            title->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            value->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            value->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            value->leadingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), kTileGap),
            value->widthAnchor().constraintEqualToAnchorMultiplier(main->widthAnchor(), 0.5),
        };
        // One set has to be active from the start, since the shared constraints give neither view
        // a vertical position.
        ui::LayoutConstraint::activateConstraints(cell->m_stackedConstraints);
        cell->m_mainView = main;
        cell->m_titleLabel = title;
        cell->m_valueTextField = value;
        // Kept so that applyMainInfoLayout can change the spacing later without building new
        // constraints.
        cell->m_mainViewTopConstraint = top;
        cell->m_mainViewBottomConstraint = bottom;
        return {cell};
    }
};

namespace {
// Initialising this constant registers the nib during static setup; the call's result is dropped
// and true is stored.
const bool kTransactionSummaryCollectionViewCellNibRegistered =
    (TransactionSummaryCollectionViewCell::registerNib(), true);
}  // namespace

void TransactionSummaryCollectionViewCell::registerNib() {
    // Guards against a second registration when registerNib is called again after the static
    // setup.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionSummaryCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kTransactionSummaryCollectionViewCellNibRegistered;
}

void TransactionSummaryCollectionViewCell::loadWithTranslationKey(const std::optional<std::string>& key,
                                                                  const std::optional<std::string>& value) {
    // The tile turns invisible through its alpha, which leaves its place in the layout unchanged.
    // That happens only when both arguments are absent: a value without a key still shows, and so
    // does a present but empty string.
    if (auto main = mainView()) main->setAlpha(key || value ? 1 : 0);
    if (auto title = titleLabel()) title->applyTranslationKey(key.value_or(std::string()));
    // An absent value still writes an empty text, so a reused tile does not keep the previous one.
    if (auto field = valueTextField()) field->setText(value.value_or(std::string()));
}

void TransactionSummaryCollectionViewCell::hideValue(bool hide) {
    auto field = valueTextField();
    if (!field) return;
    field->setShowSecureText(hide);
    // The field stays display-only whether its text is masked or shown.
    field->setUserInteractionEnabled(false);
}

void TransactionSummaryCollectionViewCell::applyMainInfoLayout(bool mainInfo) {
    // Stored first so that applySkin can repeat the same layout later.
    m_isMainInfoLayout = mainInfo;
    if (auto title = titleLabel()) {
        UIViewTheme::applyThemeFontName(title,
                                        mainInfo ? "transactionSummaryTitleFont" : "transactionSummaryDetailTitleFont");
    }
    if (auto field = valueTextField()) {
        UIViewTheme::applyThemeFontName(field,
                                        mainInfo ? "transactionSummaryValueFont" : "transactionSummaryDetailValueFont");
    }
    if (auto top = mainViewTopConstraint()) top->setConstant(mainInfo ? 0 : kDetailTopSpace);
    // Only the main layout resets the space below; the detail layout keeps whatever constant is
    // already set.
    if (mainInfo) {
        if (auto bottom = mainViewBottomConstraint()) bottom->setConstant(0);
    }
    // The old set goes before the new one comes. Active together they would conflict, as one puts
    // the value's top at the caption's bottom and the other puts both tops at the main view's top.
    ui::LayoutConstraint::deactivateConstraints(mainInfo ? m_besideConstraints : m_stackedConstraints);
    ui::LayoutConstraint::activateConstraints(mainInfo ? m_stackedConstraints : m_besideConstraints);
}

void TransactionSummaryCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    if (auto title = titleLabel()) {
        UIViewTheme::applyThemeFontName(title, "transactionSummaryTitleFont");
        UIViewTheme::applyThemeTextColorName(title, "transactionSummaryTitleColor");
    }
    if (auto field = valueTextField()) {
        UIViewTheme::applyThemeFontName(field, "transactionSummaryValueFont");
        UIViewTheme::applyThemeTextColorName(field, "transactionSummaryValueColor");
    }
    // Has to come last: the fonts set above are those of the main row, and this call replaces them
    // with the detail fonts when the tile is in the detail layout. It also sets the spacing and
    // the active constraints again, which changes nothing if the layout is the same.
    applyMainInfoLayout(m_isMainInfoLayout);
}

const ns::Class& TransactionSummaryCollectionViewCell::staticClass() {
    static const ns::Class cls("TransactionSummaryCollectionViewCell", &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<TransactionSummaryCollectionViewCell>(); });
    return cls;
}
const ns::Class& TransactionSummaryCollectionViewCell::objectClass() const { return staticClass(); }
