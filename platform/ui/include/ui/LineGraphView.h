// A line graph of a series of values: one point per value, left to right, joined by a straight line, with a label
// under the points that have one (the x-axis), the areas above and below the line filled in their own colours, and,
// when enabled, a report of the point under the finger: a vertical guide, a dot and a pop-up with the value.
//
//     auto graph = ui::View::create<ui::LineGraphView>(ui::Rect(0, 0, 600, 200));
//     graph->setDataSource(series);          // a LineGraphViewDataSource, held weakly
//     graph->setDelegate(series);            // a LineGraphViewDelegate (labels, no-data label, touches), weakly
//     graph->setEnableTouchReport(true);
//     graph->setEnablePopUpReport(true);
//     graph->reloadGraph();                  // reads the points again and redraws
//
// The graph reads its points only in reloadGraph(): a data source that changes afterwards is not seen until the
// next reload. Values that are not finite count as 0. The vertical scale always holds 0 (sales and stock graphs
// read against the zero line); a series of equal values is drawn as a flat line.
// The entrance animation draws the line from left to right over animationGraphEntranceTime seconds of the
// foundation clock after each reload; 0 (the default here) draws it at once.
// Ownership and threads: as every view (held by shared_ptr, main thread only); data source and delegate are weak.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/View.h"

namespace ns {
class Timer;
}

namespace ui {

class LineGraphView;

// The points of the graph. Both operations required.
class LineGraphViewDataSource {
public:
    virtual ~LineGraphViewDataSource() = default;
    virtual std::size_t lineGraphNumberOfPoints(LineGraphView& graph) = 0;
    virtual Float lineGraphValueOfPoint(LineGraphView& graph, std::size_t index) = 0;
};

// All operations optional.
class LineGraphViewDelegate {
public:
    virtual ~LineGraphViewDelegate() = default;
    // The text under point `index`; empty for none.
    virtual std::string lineGraphXAxisLabel(LineGraphView& graph, std::size_t index) {
        (void)graph;
        (void)index;
        return {};
    }
    // Whether a graph without points shows its no-data text (yes by default).
    virtual bool lineGraphShowsNoDataLabel(LineGraphView& graph) {
        (void)graph;
        return true;
    }
    // With touch reporting on: the finger went down on, or moved to, the point nearest to it.
    virtual void lineGraphDidTouchPoint(LineGraphView& graph, std::size_t index) {
        (void)graph;
        (void)index;
    }
    // With touch reporting on: the finger lifted (or was taken over) while reporting point `index`.
    virtual void lineGraphDidReleaseTouch(LineGraphView& graph, std::size_t index) {
        (void)graph;
        (void)index;
    }
};

class LineGraphView : public View {
public:
    LineGraphView();
    ~LineGraphView() override;

    std::shared_ptr<LineGraphViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(const std::shared_ptr<LineGraphViewDataSource>& source) { m_dataSource = source; }
    std::shared_ptr<LineGraphViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<LineGraphViewDelegate>& delegate) { m_delegate = delegate; }

    // Reads the points and their labels from the data source and delegate, forgets a touched point, restarts the
    // entrance animation and redraws. Without a data source the graph has no points.
    void reloadGraph();

    // What the last reload read.
    const std::vector<Float>& values() const { return m_values; }
    const std::vector<std::string>& xAxisLabels() const { return m_labels; }
    // Whether the no-data text is shown now (no points and the delegate allows it).
    bool isShowingNoDataLabel() const { return m_showsNoData; }

    // ---- Touch reporting ----
    bool enableTouchReport() const { return m_enableTouchReport; }
    void setEnableTouchReport(bool enable);
    bool enablePopUpReport() const { return m_enablePopUpReport; }
    void setEnablePopUpReport(bool enable);
    // The point under the finger while one is down on the graph with touch reporting on; none otherwise.
    std::optional<std::size_t> touchedPointIndex() const { return m_touchedIndex; }
    // The text of the pop-up while it is shown (the touched value, at most two fraction digits); none otherwise.
    std::optional<std::string> popUpText() const;

    // ---- Look ----
    // Line: the tint colour when none is set; 1 point wide.
    ColorPtr colorLine() const;
    void setColorLine(ColorPtr color);
    Float widthLine() const { return m_widthLine; }
    // Ignored unless finite and above 0.
    void setWidthLine(Float width);
    // The areas above and below the line; clear by default.
    const ColorPtr& colorTop() const { return m_colorTop; }
    void setColorTop(ColorPtr color);
    const ColorPtr& colorBottom() const { return m_colorBottom; }
    void setColorBottom(ColorPtr color);
    // The x-axis labels: dark grey, the system font at 12 points by default.
    const ColorPtr& colorXAxisLabel() const { return m_colorXAxisLabel; }
    void setColorXAxisLabel(ColorPtr color);
    const FontPtr& labelFont() const { return m_labelFont; }
    void setLabelFont(FontPtr font);
    // Seconds; negative or not finite counts as 0.
    Float animationGraphEntranceTime() const { return m_entranceTime; }
    void setAnimationGraphEntranceTime(Float seconds);
    // The share of the line drawn now, 0 to 1 (1 once the entrance animation is over or when there is none).
    Float entranceProgress() const;
    const std::string& noDataText() const { return m_noDataText; }
    void setNoDataText(std::string text);

    // Where point `index` of the last reload is drawn, in the view's coordinates; none past the last point.
    std::optional<Point> positionOfPoint(std::size_t index) const;

    void touchesBegan(const TouchSet& touches, Event* event) override;
    void touchesMoved(const TouchSet& touches, Event* event) override;
    void touchesEnded(const TouchSet& touches, Event* event) override;
    void touchesCancelled(const TouchSet& touches, Event* event) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    // The rectangle the points are spread over (the bounds less the margins and the label band).
    Rect plotRect() const;
    bool hasLabels() const;
    void trackTouch(const TouchSet& touches);
    void endTouch(const TouchSet& touches);
    std::size_t nearestPointIndex(Point location) const;
    void scheduleEntranceFrames();

    std::weak_ptr<LineGraphViewDataSource> m_dataSource;
    std::weak_ptr<LineGraphViewDelegate> m_delegate;
    std::vector<Float> m_values;
    std::vector<std::string> m_labels;
    bool m_showsNoData{false};
    bool m_enableTouchReport{false};
    bool m_enablePopUpReport{false};
    std::optional<std::size_t> m_touchedIndex;
    std::weak_ptr<Touch> m_activeTouch;
    ColorPtr m_colorLine;
    ColorPtr m_colorTop;
    ColorPtr m_colorBottom;
    ColorPtr m_colorXAxisLabel;
    FontPtr m_labelFont;
    Float m_widthLine{1};
    Float m_entranceTime{0};
    // Foundation-clock time of the last reload.
    double m_reloadTime{0};
    std::shared_ptr<ns::Timer> m_entranceTimer;
    std::string m_noDataText{"No Data"};
};

}  // namespace ui
