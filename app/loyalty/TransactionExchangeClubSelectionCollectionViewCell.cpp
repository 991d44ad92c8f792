/*
 * Shows one club's available and redeemed points in a collection view cell. The nib builder
 * creates the views and hands them to the cell, which keeps the last values and the translated
 * captions so that either text line can be rebuilt without asking the caller again. New values
 * pass through the setters, which store them and then redraw their line; a language change fetches
 * the captions and redraws both. The club code has to be set before the points, because it decides
 * the prefix of the points line without redrawing it. Selection changes the main view's background
 * only.
 */
#include "loyalty/TransactionExchangeClubSelectionCollectionViewCell.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "records/Club.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kCellSideMargin = 10;
// Used above the points line and again between it and the badge; below the badge the gap is 2
// more. In the nib's 70-point-high cell the points line gets 0.45 x 70 = 31.5 and the badge what
// is left: 70 - 4 - 31.5 - 4 - 6 = 24.5.
constexpr double kLineGap = 4;
constexpr double kExchangePadding = 8;
constexpr std::int64_t kRoundedLayerTheme = 31;
constexpr std::int64_t kCellBorderLayerTheme = 10;
constexpr std::int64_t kCellBorderColorIndex = 7;

// A value that is not a number, such as an empty ns::Value, is shown as zero, so both lines always
// carry a figure.
std::string formatted(const ns::Value& number) {
    return GlobalFormatters::numFormatter()->stringFromNumber(number.isNumber() ? number.doubleValue() : 0.0);
}

}  // namespace

// The cell: the main view with the points line at the top and, under it, the redeemed points in a rounded badge at
// the trailing edge (as wide as the main view while a short name lengthens the points line).
struct TransactionExchangeClubSelectionCollectionViewCellNib {
    // The cell's view outlets are weak, so each view must be in the tree under contentView before
    // the local pointers go out of scope; the returned cell then keeps them all alive.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<TransactionExchangeClubSelectionCollectionViewCell>(ui::Rect(0, 0, 220, 70));
        const auto& content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        auto loyal = ui::View::create<ZOVLabel>();
        auto badge = ui::View::create<ZOVView>();
        auto exchange = ui::View::create<ZOVLabel>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{loyal, badge}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(v);
        }
        exchange->setTranslatesAutoresizingMaskIntoConstraints(false);
        badge->addSubview(exchange);
        loyal->setBackgroundColor(ui::Color::clearColor());
        exchange->setBackgroundColor(ui::Color::clearColor());
        // Both labels shrink their text to 60 % of its size at the least before it is cut, since a
        // short name or a large number can outgrow the fixed width.
        loyal->setAdjustsFontSizeToFitWidth(true);
        loyal->setMinimumScaleFactor(0.6);
        exchange->setAdjustsFontSizeToFitWidth(true);
        exchange->setMinimumScaleFactor(0.6);
        exchange->setTextAlignment(ui::TextAlignment::Center);
        // Created here but left out of the activated list: setClubCode switches it on and off. It
        // uses the same 10-point margin as the greater-than-or-equal constraint below, so the two
        // agree when both are active. While it is off, the badge is as wide as its text plus 8 on
        // each side, up to the main view's width less 20 (200 in a 220-wide cell).
        auto wide = badge->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kCellSideMargin);
        ui::LayoutConstraint::activateConstraints({
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            loyal->topAnchor().constraintEqualToAnchor(main->topAnchor(), kLineGap),
            loyal->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kCellSideMargin),
            loyal->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kCellSideMargin),
            loyal->heightAnchor().constraintEqualToAnchorMultiplier(main->heightAnchor(), 0.45),
            badge->topAnchor().constraintEqualToAnchor(loyal->bottomAnchor(), kLineGap),
            main->bottomAnchor().constraintEqualToAnchor(badge->bottomAnchor(), kLineGap + 2),
            badge->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kCellSideMargin),
            badge->leadingAnchor().constraintGreaterThanOrEqualToAnchor(main->leadingAnchor(), kCellSideMargin),
            exchange->topAnchor().constraintEqualToAnchor(badge->topAnchor()),
            exchange->bottomAnchor().constraintEqualToAnchor(badge->bottomAnchor()),
            exchange->leadingAnchor().constraintEqualToAnchor(badge->leadingAnchor(), kExchangePadding),
            exchange->trailingAnchor().constraintEqualToAnchor(badge->trailingAnchor(), -kExchangePadding),
        });
        cell->m_mainView = main;
        cell->m_loyalLabel = loyal;
        cell->m_exchangeView = badge;
        cell->m_exchangeLabel = exchange;
        cell->m_exchangeLabelMainWidthConstraint = wide;
        return {cell};
    }
};

namespace {
// Initialising this constant runs the registration at program start, without a call from
// elsewhere; the comma expression only turns the void call into a value to store.
const bool kTransactionExchangeClubSelectionCollectionViewCellNibRegistered =
    (TransactionExchangeClubSelectionCollectionViewCell::registerNib(), true);
}  // namespace

void TransactionExchangeClubSelectionCollectionViewCell::registerNib() {
    // The static local lets the lambda run once, however often registerNib is called: the constant
    // above calls it, and so does the club chooser screen when it registers itself.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionExchangeClubSelectionCollectionViewCellNib::build);
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionExchangeClubSelectionCollectionViewCellNibRegistered;
}

void TransactionExchangeClubSelectionCollectionViewCell::loadClubCode(const std::string& club, const ns::Value& loyal,
                                                                      const ns::Value& exchange) {
    // This must come first: setClubCode changes the prefix but leaves the label alone, and
    // setLoyal then builds the line with it. In the opposite order a reused cell would show the
    // new points behind the previous club's short name.
    setClubCode(club);
    setLoyal(loyal);
    setExchange(exchange);
}

// The short name and the badge's width stay as the last setClubCode left them, so this suits only
// new figures for the same club.
void TransactionExchangeClubSelectionCollectionViewCell::refreshWithLoyal(const ns::Value& loyal,
                                                                          const ns::Value& exchange) {
    setLoyal(loyal);
    setExchange(exchange);
}

void TransactionExchangeClubSelectionCollectionViewCell::setClubCode(const std::string& club) {
    m_clubCode = club;
    std::shared_ptr<Club> record = Club::cachedClubWithCode(club);
    // A club that is not in the cache gives an empty value, which is not a number, and is
    // therefore treated like a club whose flag is 0: no short name and a badge sized by its text.
    const ns::Value flag = record ? record->list_view_label() : ns::Value();
    const bool showsShortName = flag.isNumber() && flag.integerValue() != 0;
    if (showsShortName)
        m_clubDescrString = textOf(record->shortcut());
    else
        m_clubDescrString.reset();
    // The constraint is null in a cell that was not built from the nib. It follows the flag and
    // not the name: a flagged club with an empty short name still gets the wide badge, though
    // showLoyal adds no prefix.
    if (const auto& wide = m_exchangeLabelMainWidthConstraint) wide->setActive(showsShortName);
}

void TransactionExchangeClubSelectionCollectionViewCell::setLoyal(const ns::Value& loyal) {
    m_loyal = loyal;
    showLoyal();
}

void TransactionExchangeClubSelectionCollectionViewCell::setExchange(const ns::Value& exchange) {
    m_exchange = exchange;
    showExchange();
}

// With the caption "Points", a short name "Gold" and 400 points the text is "Gold - Points: 400";
// without a short name it is "Points: 400". The caption comes from applyLanguage, which calls this
// again so that a line built earlier picks up the new words.
void TransactionExchangeClubSelectionCollectionViewCell::showLoyal() {
    std::string text = m_loyalLabelString + ": " + formatted(m_loyal);
    if (m_clubDescrString && !m_clubDescrString->empty()) text = *m_clubDescrString + " - " + text;
    if (auto label = loyalLabel()) label->setText(text);
}

void TransactionExchangeClubSelectionCollectionViewCell::showExchange() {
    if (auto label = exchangeLabel()) label->setText(formatted(m_exchange) + " " + m_exchangeLabelString);
}

// applySkin makes the same choice of colour from isSelected(), so a change of theme keeps the
// selected look. The two places must name the same colours.
void TransactionExchangeClubSelectionCollectionViewCell::setSelected(bool selected) {
    ZOVCollectionViewCell::setSelected(selected);
    if (auto main = mainView())
        UIViewTheme::applyThemeBackgroundColorName(
            main, selected ? "exchangeClubLoyalSelectedBackgroundColor" : "exchangeClubLoyalBackgroundColor");
}

void TransactionExchangeClubSelectionCollectionViewCell::applyLanguage() {
    ZOVCollectionViewCell::applyLanguage();
    m_loyalLabelString = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelLoyal");
    m_exchangeLabelString = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelExchange");
    // Redrawn from the stored values, so a language change needs neither the model nor a reload of
    // the collection.
    showLoyal();
    showExchange();
}

void TransactionExchangeClubSelectionCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    // The labels stay transparent so that the selected colour of the main view and the colour of
    // the badge show through behind the text.
    for (const auto& label : {loyalLabel(), exchangeLabel()})
        if (label) label->setBackgroundColor(ui::Color::clearColor());
    if (auto l = loyalLabel()) UIViewTheme::applyThemeTextColorName(l, "exchangeClubLoyalText");
    if (auto l = exchangeLabel()) UIViewTheme::applyThemeTextColorName(l, "exchangeClubLoyalExchangedText");
    if (auto badge = exchangeView()) {
        UIViewTheme::applyThemeBackgroundColorName(badge, "exchangeClubLoyalExchangedBackgroundColor");
        UIViewTheme::applyLayerTheme(badge, kRoundedLayerTheme);
    }
    if (auto main = mainView()) {
        UIViewTheme::applyThemeBackgroundColorName(
            main, isSelected() ? "exchangeClubLoyalSelectedBackgroundColor" : "exchangeClubLoyalBackgroundColor");
        UIViewTheme::applyLayerTheme(main, kRoundedLayerTheme);
        UIViewTheme::applyLayerThemeWithColorTheme(main, kCellBorderLayerTheme, kCellBorderColorIndex);
    }
}

const ns::Class& TransactionExchangeClubSelectionCollectionViewCell::staticClass() {
    // The factory makes a bare cell without running the nib's builder, so its outlets are empty;
    // this is why the methods above test each outlet before using it.
    static const ns::Class cls("TransactionExchangeClubSelectionCollectionViewCell",
                               &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<TransactionExchangeClubSelectionCollectionViewCell>(); });
    return cls;
}
const ns::Class& TransactionExchangeClubSelectionCollectionViewCell::objectClass() const { return staticClass(); }
