/*
 * Builds a table row of thirteen equal columns in code and fills it either as a month header or
 * with one year's sales. The nib builder creates the views and leaves the cell with weak
 * references, so later code locks each one and skips a label that is gone. Both ways of filling
 * blank the labels first, then find them through a month-to-label map built on first use. The
 * header flag outlives the loading call, so that later skin passes pick the header font again.
 */
#include "documents/TransactionSalesTableviewCell.h"

#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "records/ItemBalanceSales.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr int kMonths = 12;
constexpr double kSalesSideMargin = 8;
constexpr std::int64_t kSalesTextColorIndex = 4;
constexpr std::int64_t kRowFontStyle = kFontStyleRegular;
constexpr std::int64_t kHeaderFontStyle = 4;
constexpr std::int64_t kRowFontSize = kFontSizeSmall;

}  // namespace

// The row: the year, then the twelve months, thirteen columns of equal width across the row's area.
struct TransactionSalesTableviewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<TransactionSalesTableviewCell>(ui::Rect(0, 0, 700, 36));
        const auto& content = cell->contentView();
        auto main = ui::View::create<ZOVView>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        // Constraints are collected here and activated in one go, once every label sits under the
        // main view.
        std::vector<ui::LayoutConstraintPtr> constraints{
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kSalesSideMargin),
            main->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kSalesSideMargin),
        };
        std::vector<std::shared_ptr<ZOVLabel>> labels;
        // The inclusive bound gives thirteen labels: index 0 for the year, 1 to 12 for the months.
        for (int i = 0; i <= kMonths; ++i) {
            auto label = ui::View::create<ZOVLabel>();
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(0.6);
            main->addSubview(label);
            constraints.push_back(label->topAnchor().constraintEqualToAnchor(main->topAnchor()));
            constraints.push_back(label->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
            // The labels form a chain: the first starts at the main view's left edge, each later
            // one starts where its neighbour ends and copies the first one's width.
            if (labels.empty()) {
                constraints.push_back(label->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()));
            } else {
                constraints.push_back(label->leadingAnchor().constraintEqualToAnchor(labels.back()->trailingAnchor()));
                constraints.push_back(label->widthAnchor().constraintEqualToAnchor(labels.front()->widthAnchor()));
            }
            labels.push_back(label);
        }
        // Closes the chain. Without it nothing would tie the shared width to the row; with it, a
        // 700-point row less 8 on each side leaves 684, about 52.6 points a column.
        constraints.push_back(labels.back()->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()));
        ui::LayoutConstraint::activateConstraints(constraints);
        // The cell's references are weak, so the views live on after this function only because
        // they were added to the view tree above.
        cell->m_mainView = main;
        cell->m_yearLabel = labels.front();
        // The year label at index 0 is skipped, so month 1 lands at position 0 of the cell's list
        // and month 12 at position 11.
        for (int month = 1; month <= kMonths; ++month) cell->m_monthLabels.push_back(labels[month]);
        return {cell};
    }
};

namespace {
// Initialising this constant calls registerNib while the program's static objects are set up; the
// comma operator then yields true as its value.
const bool kTransactionSalesTableviewCellNibRegistered = (TransactionSalesTableviewCell::registerNib(), true);
}  // namespace

void TransactionSalesTableviewCell::registerNib() {
    // The function-local static runs the lambda on the first call only, so repeated calls do not
    // register the nib twice.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &TransactionSalesTableviewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kTransactionSalesTableviewCellNibRegistered;
}

void TransactionSalesTableviewCell::awakeFromNib() {
    ZOVTableViewCell::awakeFromNib();
    clearAllLabels();
}

std::shared_ptr<ZOVLabel> TransactionSalesTableviewCell::monthLabel(int month) const {
    // Tested against the real list size, so before the nib has filled the list every month gives
    // null. Month 12 reads position 11; 0 and 13 are turned away.
    if (month < 1 || month > static_cast<int>(m_monthLabels.size())) return nullptr;
    return m_monthLabels[month - 1].lock();
}

const std::map<int, std::weak_ptr<ZOVLabel>>& TransactionSalesTableviewCell::monthLabelDictionary() {
    // The map is filled only when all twelve labels are connected, so an early call never stores a
    // partial one. Once filled it is reused as it is, so the labels must not be swapped
    // afterwards.
    if (m_monthLabelDictionary.empty() && m_monthLabels.size() == kMonths) {
        for (int month = 1; month <= kMonths; ++month) m_monthLabelDictionary[month] = m_monthLabels[month - 1];
    }
    return m_monthLabelDictionary;
}

void TransactionSalesTableviewCell::clearAllLabels() {
    if (auto year = yearLabel()) year->setText(std::string());
    for (const auto& weak : m_monthLabels) {
        if (auto label = weak.lock()) label->setText(std::string());
    }
}

void TransactionSalesTableviewCell::loadAsHeaderView() {
    m_isHeaderView = true;
    const std::vector<std::string> names = DateTimeMethods::getMonthsArrayWithShortDescr(true, true);
    clearAllLabels();
    for (const auto& [month, weak] : monthLabelDictionary()) {
        auto label = weak.lock();
        // Names count from 0 and months from 1, so month 12 needs names[11]; a shorter list leaves
        // the remaining labels blank.
        if (label && month - 1 < static_cast<int>(names.size())) label->setText(names[month - 1]);
    }
    // Set here as well as in applySkin, since a skin pass that ran before the flag was set would
    // have chosen the row style.
    UIViewTheme::applyThemeFontStyle(mainView(), kHeaderFontStyle, kRowFontSize);
}

void TransactionSalesTableviewCell::setSalesArray(std::vector<std::shared_ptr<ItemBalanceSales>> sales) {
    m_salesArray = std::move(sales);
    clearAllLabels();
    // The year is taken from the first record, so the row stays blank without one.
    if (m_salesArray.empty() || !m_salesArray.front()) return;
    const ns::Value year = m_salesArray.front()->tyear();
    if (auto label = yearLabel()) label->setText(year.isNull() ? std::string() : year.stringValue());
    const auto& months = monthLabelDictionary();
    for (const auto& record : m_salesArray) {
        // Records are placed by their own month number, not by position, so gaps and order do not
        // matter: a record of month 3 goes to the third month label wherever it stands in the
        // list. If two records share a month, the later one with a quantity is shown.
        if (!record || record->tmonth().isNull()) continue;
        const auto found = months.find(static_cast<int>(record->tmonth().integerValue()));
        if (found == months.end()) continue;
        const ns::Value quantity = record->getFinalQty();
        auto label = found->second.lock();
        // A month without sales or returns stays blank rather than showing a zero nobody sold.
        if (label && !quantity.isNull()) label->setText(quantity.stringValue());
    }
}

void TransactionSalesTableviewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    // Locked pointers may be null here, the year label's included; the loop below skips them.
    std::vector<std::shared_ptr<ZOVLabel>> labels{yearLabel()};
    for (const auto& weak : m_monthLabels) labels.push_back(weak.lock());
    for (const auto& label : labels) {
        if (!label) continue;
        UIViewTheme::applyThemeTextColor(label, kSalesTextColorIndex);
        label->setTextAlignment(ui::TextAlignment::Center);
        // The labels show the row's ground through.
        label->setBackgroundColor(ui::Color::clearColor());
    }
    if (auto main = mainView()) {
        // The row's own ground, dark enough for the inverted text in both skins.
        UIViewTheme::applyThemeBackgroundColorName(main, "transactionSalesRowBackgroundColor");
        UIViewTheme::applyThemeFontStyle(main, m_isHeaderView ? kHeaderFontStyle : kRowFontStyle, kRowFontSize);
    }
}

const ns::Class& TransactionSalesTableviewCell::staticClass() {
    static const ns::Class cls("TransactionSalesTableviewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<TransactionSalesTableviewCell>(); });
    return cls;
}
const ns::Class& TransactionSalesTableviewCell::objectClass() const { return staticClass(); }
