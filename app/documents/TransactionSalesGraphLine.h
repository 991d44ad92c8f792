// TransactionSalesGraphLine: the line graph of an item's monthly net sales in an order line's sales area, oldest
// month first. Given the engine's years (the document's year first, the year before second), it draws January to
// December of the previous year, then of the document's year, with each year's number under its January.
//
//     graph->refreshData(years);     // std::vector<ItemBalanceSales::Months>, newest first; replaces and redraws
//
// The line-graph view is made on the first refresh, 12 points inside the graph on every side, and kept for the
// life of the graph. The graph is its data source and delegate: value of a point = its finalQty (0 when none),
// x-axis label = the year under every twelfth point, never a no-data label.
// Ownership: the graph owns its points and the line-graph view. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVView.h"
#include "ui/LineGraphView.h"

class ItemBalanceSales;

class TransactionSalesGraphLine : public ZOVView, public ui::LineGraphViewDataSource, public ui::LineGraphViewDelegate {
public:
    using Months = std::vector<std::shared_ptr<ItemBalanceSales>>;

    // Inset of the line-graph view from each side of the graph.
    static constexpr double kGraphInset = 12;
    static constexpr double kLineWidth = 3;

    // Replaces the points with the months of the years from the last in the list to the first, then redraws
    // (making the line-graph view on first use).
    void refreshData(const std::vector<Months>& years);

    // The points, oldest first.
    const Months& salesMutableArray() const { return m_salesMutableArray; }
    // The line-graph view; null before the first refresh.
    std::shared_ptr<ui::LineGraphView> lineChartsView() const { return m_lineChartsView; }

    // On an existing line-graph view: clear above and below the line, the line in the theme colour
    // "transactionGraphBottomLineColor" of the background category, 3 points wide, drawn at once.
    void applySkin() override;

    // ---- Data source and delegate of the line-graph view ----
    std::size_t lineGraphNumberOfPoints(ui::LineGraphView& graph) override;
    // The point's finalQty; 0 when it has none or past the last point.
    ui::Float lineGraphValueOfPoint(ui::LineGraphView& graph, std::size_t index) override;
    // The point's year at every multiple of 12 where a point exists; else empty.
    std::string lineGraphXAxisLabel(ui::LineGraphView& graph, std::size_t index) override;
    bool lineGraphShowsNoDataLabel(ui::LineGraphView& graph) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    // Makes, wires and skins the line-graph view on first use.
    const std::shared_ptr<ui::LineGraphView>& makeLineChartsView();

    std::shared_ptr<ui::LineGraphView> m_lineChartsView;
    Months m_salesMutableArray;
};
