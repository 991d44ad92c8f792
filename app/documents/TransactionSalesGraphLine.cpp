/*
 * Flattens several years of monthly sales records into one list of points and answers a line-graph
 * view's callbacks from it. A refresh rebuilds the list before it asks the view to reload, so the
 * callbacks read the new points. The view is created lazily and shared by the refresh and skin
 * code, which both test the same pointer for null. Point indexes are plain positions in the
 * flattened list, so the year labels rely on each year supplying twelve entries.
 */
#include "documents/TransactionSalesGraphLine.h"

#include "ThemeCategories/UIColorSkin.h"
#include "records/ItemBalanceSales.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"

namespace {

// A point per month; each year's number stands under its January.
constexpr std::size_t kPointsPerYear = 12;

}  // namespace

void TransactionSalesGraphLine::refreshData(const std::vector<Months>& years) {
    m_salesMutableArray.clear();
    // The engine gives the newest year first; the graph runs oldest first.
    for (auto year = years.rbegin(); year != years.rend(); ++year) {
        // With two years of twelve entries, the older fills indexes 0 to 11 and the newer 12 to
        // 23. Null records are copied as well, which keeps the later months at their index.
        m_salesMutableArray.insert(m_salesMutableArray.end(), year->begin(), year->end());
    }
    makeLineChartsView()->reloadGraph();
}

const std::shared_ptr<ui::LineGraphView>& TransactionSalesGraphLine::makeLineChartsView() {
    if (m_lineChartsView) return m_lineChartsView;
    m_lineChartsView = ui::View::create<ui::LineGraphView>(frame());
    // shared_from_this needs the graph to be owned by a shared_ptr already, so this cannot run
    // from a constructor.
    auto self = std::static_pointer_cast<TransactionSalesGraphLine>(shared_from_this());
    m_lineChartsView->setDataSource(std::static_pointer_cast<ui::LineGraphViewDataSource>(self));
    m_lineChartsView->setDelegate(std::static_pointer_cast<ui::LineGraphViewDelegate>(self));
    m_lineChartsView->setEnableTouchReport(true);
    m_lineChartsView->setEnablePopUpReport(true);
    m_lineChartsView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(m_lineChartsView);
    ui::LayoutConstraint::activateConstraints({
        m_lineChartsView->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kGraphInset),
        m_lineChartsView->trailingAnchor().constraintEqualToAnchor(trailingAnchor(), -kGraphInset),
        m_lineChartsView->topAnchor().constraintEqualToAnchor(topAnchor(), kGraphInset),
        m_lineChartsView->bottomAnchor().constraintEqualToAnchor(bottomAnchor(), -kGraphInset),
    });
    // Has to follow the assignment of the member, because applySkin skips the graph colours while
    // the pointer is null.
    applySkin();
    return m_lineChartsView;
}

void TransactionSalesGraphLine::applySkin() {
    ZOVView::applySkin();
    // A skin change may come before the first refresh; the colours are then set when the view is
    // made.
    if (!m_lineChartsView) return;
    m_lineChartsView->setColorTop(ui::Color::clearColor());
    m_lineChartsView->setColorBottom(ui::Color::clearColor());
    m_lineChartsView->setColorLine(UIColorSkin::colorThemeName("transactionGraphBottomLineColor", kColorCategoryBack));
    m_lineChartsView->setWidthLine(kLineWidth);
    m_lineChartsView->setAnimationGraphEntranceTime(0);
    // The years under the line in the skin's caption colour, readable on either skin's ground.
    m_lineChartsView->setColorXAxisLabel(
        UIColorSkin::colorThemeName("transactionSummaryTitleColor", kColorCategoryFont));
}

std::size_t TransactionSalesGraphLine::lineGraphNumberOfPoints(ui::LineGraphView& /*graph*/) {
    return m_salesMutableArray.size();
}

ui::Float TransactionSalesGraphLine::lineGraphValueOfPoint(ui::LineGraphView& /*graph*/, std::size_t index) {
    if (index >= m_salesMutableArray.size() || !m_salesMutableArray[index]) return 0;
    const ns::Value quantity = m_salesMutableArray[index]->getFinalQty();
    return quantity.isNull() ? 0 : quantity.doubleValue();
}

std::string TransactionSalesGraphLine::lineGraphXAxisLabel(ui::LineGraphView& /*graph*/, std::size_t index) {
    // With 24 points, indexes 0 and 12 get a label. Index 24 would pass the modulo test too, but
    // the size check stops it.
    if (index % kPointsPerYear != 0 || index >= m_salesMutableArray.size() || !m_salesMutableArray[index]) return {};
    const ns::Value year = m_salesMutableArray[index]->tyear();
    return year.isNull() ? std::string() : year.stringValue();
}

bool TransactionSalesGraphLine::lineGraphShowsNoDataLabel(ui::LineGraphView& /*graph*/) { return false; }

const ns::Class& TransactionSalesGraphLine::staticClass() {
    static const ns::Class cls("TransactionSalesGraphLine", &ZOVView::staticClass(),
                               [] { return ui::View::create<TransactionSalesGraphLine>(); });
    return cls;
}
const ns::Class& TransactionSalesGraphLine::objectClass() const { return staticClass(); }
