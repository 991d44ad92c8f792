/*
 * Shows a customer's loyalty points and exchanged points side by side as a badge. The nib builder
 * creates the parts and their constraints in code and stores them in the view's members, through
 * which the other methods reach them. applyLoyal and applyExchange keep the value they were given,
 * so that applyLanguage can write the texts again from it. disableLoyals and disableExchanges each
 * remove one half and clear its members, after which the remaining methods skip that half.
 */
#include "documents/TransactionExchangeView.h"

#include <vector>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/NumberFormatter.h"
#include "records/AppImageGroups.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kExchangeGap = 8;
constexpr double kBoxPadding = 6;
// In the 44-point-high root the box is 44 - 2 * 6 = 32 high, which leaves 6 points above and below
// the centred icon.
constexpr double kExchangeIconSide = 20;
// The points take a little less than half the width, the exchange box the rest.
constexpr double kLoyalWidthRatio = 0.45;
constexpr std::int64_t kInvertedColorIndex = 4;
// The colour the inverted texts are written for: the display stands out of the light header strip as a badge.
constexpr std::int64_t kBadgeBackgroundColorIndex = 2;
constexpr std::int64_t kLayerCorners = 31;
constexpr std::int64_t kLayerBorder = 10;
constexpr std::int64_t kIconTintCategory = 1;

std::string formatted(const ns::Value& number) {
    // A nil or non-numeric value is formatted as 0.
    const double value = number.isNumber() ? number.doubleValue() : 0;
    return GlobalFormatters::numFormatter()->stringFromNumber(value);
}

std::string translated(const std::string& key) {
    return NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key);
}

}  // namespace

// The points on the leading side; the exchange box (icon and exchanged points) after them, up to the trailing edge.
struct TransactionExchangeViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto root = ui::View::create<TransactionExchangeView>(ui::Rect(0, 0, 300, 44));
        auto loyal = ui::View::create<ZOVLabel>();
        auto box = ui::View::create<ZOVView>();
        auto icon = ui::View::create<ZOVImageView>();
        auto exchange = ui::View::create<ZOVLabel>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{loyal, box}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{icon, exchange}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            box->addSubview(v);
        }
        // Both texts share a narrow strip, so a long number shrinks to as little as 60 percent of
        // its font size before it is cut off.
        for (const auto& label : {loyal, exchange}) {
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(0.6);
        }
        icon->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        // Without the points label the box takes the whole width.
        auto boxAtStart = box->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kExchangeGap);
        // The low priority lets this constraint yield to the required one that places the box
        // after the points label. At the root's width of 300 the label spans 8 to 143 (0.45 * 300
        // = 135) and the box 151 to 292. Once the label is gone, this constraint pulls the box
        // back to 8.
        boxAtStart->setPriority(ui::kLayoutPriorityDefaultLow);
        // The parts must already be in the view tree here, because a constraint between views
        // without a common ancestor cannot be activated.
        ui::LayoutConstraint::activateConstraints({
            loyal->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kExchangeGap),
            loyal->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            loyal->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            loyal->widthAnchor().constraintEqualToAnchorMultiplier(root->widthAnchor(), kLoyalWidthRatio),
            box->leadingAnchor().constraintGreaterThanOrEqualToAnchor(root->leadingAnchor(), kExchangeGap),
            boxAtStart,
            box->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -kExchangeGap),
            box->topAnchor().constraintEqualToAnchor(root->topAnchor(), kBoxPadding),
            box->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor(), -kBoxPadding),
            icon->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor(), kBoxPadding),
            icon->centerYAnchor().constraintEqualToAnchor(box->centerYAnchor()),
            icon->widthAnchor().constraintEqualToConstant(kExchangeIconSide),
            icon->heightAnchor().constraintEqualToConstant(kExchangeIconSide),
            exchange->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), kBoxPadding),
            exchange->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor(), -kBoxPadding),
            exchange->topAnchor().constraintEqualToAnchor(box->topAnchor()),
            exchange->bottomAnchor().constraintEqualToAnchor(box->bottomAnchor()),
        });
        // Kept apart from the fixed set because it ties the box to the points label: it disappears
        // when disableLoyals removes that label.
        auto loyalBeforeBox = box->leadingAnchor().constraintEqualToAnchor(loyal->trailingAnchor(), kExchangeGap);
        loyalBeforeBox->setActive(true);
        root->m_loyalLabel = loyal;
        root->m_exchangeView = box;
        root->m_exchangeImageView = icon;
        root->m_exchangeLabel = exchange;
        return {root};
    }
};

namespace {
// Registers the nib during static initialisation, before any code has to ask for the view by name.
const bool kTransactionExchangeViewNibRegistered = (TransactionExchangeView::registerNib(), true);
}  // namespace

void TransactionExchangeView::registerNib() {
    // The function-local static makes repeated calls harmless: the nib and the class are
    // registered on the first one only.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionExchangeViewNib::build);
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionExchangeViewNibRegistered;
}

const ns::Class& TransactionExchangeView::staticClass() {
    // Creation by class name also goes through the nib, so an instance made that way has its
    // labels and box.
    static const ns::Class cls("TransactionExchangeView", &ZOVView::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVView::newFromXib<TransactionExchangeView>());
    });
    return cls;
}
const ns::Class& TransactionExchangeView::objectClass() const { return staticClass(); }

void TransactionExchangeView::awakeFromNib() {
    ZOVView::awakeFromNib();
    // The points label stays blank until applyLoyal is called, so no number appears before one is
    // known.
    if (auto label = loyalLabel()) label->setText(std::string());
}

void TransactionExchangeView::applyLanguage() {
    ZOVView::applyLanguage();
    // Both captions are written with the numbers they show, so they are written again in the new language.
    if (auto label = exchangeLabel()) label->setText(translated("labelTitleExchange"));
    // A value that was never applied is still nil and is skipped; writing it would show 0 points
    // in a label that should be blank.
    if (!m_loyal.isNil()) applyLoyal(m_loyal);
    if (!m_exchange.isNil()) applyExchange(m_exchange);
}

void TransactionExchangeView::applySkin() {
    ZOVView::applySkin();
    UIViewTheme::applyThemeBackgroundColor(std::static_pointer_cast<ui::View>(shared_from_this()),
                                           kBadgeBackgroundColorIndex);
    // The parts show the badge through them: a default white background would hide the inverted texts.
    for (const ui::ViewPtr& part :
         std::vector<ui::ViewPtr>{loyalLabel(), exchangeView(), exchangeImageView(), exchangeLabel()})
        if (part) part->setBackgroundColor(ui::Color::clearColor());
    for (const auto& label : {loyalLabel(), exchangeLabel()}) {
        // The label is null once its half has been disabled.
        if (!label) continue;
        UIViewTheme::applyThemeTextColor(label, kInvertedColorIndex);
        UIViewTheme::applyThemeFontStyle(label, kFontStyleRegular, kFontSizeMedium);
    }
    if (auto icon = exchangeImageView())
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColor(
            "transactionExchange", AppImageGroups::kTransactions, 0, kInvertedColorIndex, kIconTintCategory);
    if (auto box = exchangeView()) {
        UIViewTheme::applyLayerTheme(box, kLayerCorners);
        UIViewTheme::applyLayerTheme(box, kLayerBorder);
    }
}

void TransactionExchangeView::applyLoyal(const ns::Value& loyal) {
    // Stored before the label is looked up, so the value is remembered even when there is no label
    // to show it.
    m_loyal = loyal;
    auto label = loyalLabel();
    if (!label) return;
    label->setText(translated("labelLoyal") + ": " + formatted(loyal));
}

void TransactionExchangeView::applyExchange(const ns::Value& exchange) {
    m_exchange = exchange;
    auto label = exchangeLabel();
    if (!label) return;
    const double value = exchange.isNumber() ? exchange.doubleValue() : 0;
    // With nothing exchanged, or a value that is not a number, the box shows its title instead of
    // a zero. The test uses the raw number, not its formatted text.
    if (value == 0) {
        label->setText(translated("labelTitleExchange"));
        return;
    }
    // Here the number comes before the word, while applyLoyal puts the caption first: 120 gives
    // "120" followed by the translated "labelExchange".
    label->setText(formatted(exchange) + " " + translated("labelExchange"));
}

void TransactionExchangeView::disableLoyals() {
    m_showOnlyExchanges = true;
    // Leaving the view tree also drops the label's constraints, so the box widens to the leading
    // edge.
    if (auto label = loyalLabel()) label->removeFromSuperview();
    // Makes loyalLabel() answer null, which turns later applyLoyal and applySkin calls into no-ops
    // for this half.
    m_loyalLabel.reset();
}

void TransactionExchangeView::disableExchanges() {
    m_showOnlyLoyals = true;
    // A second call finds no box and stops here.
    if (!exchangeView()) return;
    if (auto label = exchangeLabel()) label->removeFromSuperview();
    // The icon leaves with the box that contains it, so it needs no removal of its own. The points
    // label keeps its width of 0.45 of the root, since that constraint does not involve the box.
    if (auto box = exchangeView()) box->removeFromSuperview();
    m_exchangeLabel.reset();
    m_exchangeView.reset();
    m_exchangeImageView.reset();
}
