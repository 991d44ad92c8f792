// ChartView: a simple chart of one series of non-negative values, as vertical columns or horizontal bars, built
// from views and layout constraints. Each value gets a column (or bar) in its own slot, a value label at its end,
// optionally a description (a translation key) under it (beside it for bars) and a short tick on the category axis.
// The value axis has axisIntervals levels, 0 included, with a rounded step; its levels are drawn as grid lines
// across the plot (showValueLines) or as short ticks, each with its value. An empty series shows the translated
// no-results label ("messageNoRecords") over the chart instead.
//
//     auto chart = ...;                       // placed in a screen's nib, which wakes it with the defaults below
//     chart->setChartType(ChartView::kChartTypeHorizontalBars);
//     chart->loadValues(ns::Value::array({12, 40, ns::Value::null(), 95}), dayKeys);  // translation keys
//
// Defaults: a view woken from a nib takes the chart's nib defaults (4 levels, grid lines, 30-point column gaps,
// the insets and colour names listed at each property); a view made in code starts with zeros, NO and no colour
// names. Each part takes the settings in force when it is created (content: chartContentInsets and
// chartContentSize; title label: titleInsets; frame: chartInsets, chartType and axisIntervals); setChartType
// drops the frame so that the next load builds a new one. The columns of a load live until the next non-empty
// load or a change of type; an empty load only fades the no-results label in over them.
//
// Values are numbers; a null entry, any entry that is not a number and an infinite one draw as 0. Negative values are
// drawn as columns of length 0 (their value label still shows the value) and never lower the scale below 0. Ownership:
// the view owns every part it builds. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZOVClasses/ZOVView.h"
#include "ns/Value.h"
#include "ui/Geometry.h"

class ZOVLabel;
namespace ui {
class LayoutGuide;
}

// Layout constants of the chart, in points.
extern const double lineThickness;     // 1.0: grid lines and description ticks
extern const double lineLength;        // 8.0: a value-axis tick when grid lines are off
extern const double lineValueSpace;    // 2.0: between the axis and an axis value label (added to axisThickness)
extern const double axisThickness;     // 1.0: the two axes
extern const double axisLastSpace;     // 8.0: how far the value axis runs past the plot's far end
extern const double descrLabelsSpace;  // 2.0: around descriptions, value labels and fixed-thickness columns
extern const double outlineLength;     // 8.0: a description tick

class ChartView : public ZOVView {
public:
    static constexpr std::uint64_t kChartTypeVerticalColumns = 1;
    static constexpr std::uint64_t kChartTypeHorizontalBars = 2;

    // The levels of the value axis for a largest value and a number of levels (at least 3 is used): 0, s, 2s ...
    // (n - 1)s, where the step s is the raw step (maximum / (n - 1)) rounded up to a multiple of 10, 5, 2 or 1,
    // the first unit whose step still leaves the maximum at or above the last level but one (1 at the latest).
    // A zero (or negative) maximum has the single level 0.
    static std::vector<double> axisLevelsForMaximum(double maximum, std::uint64_t intervals);

    // ---- Settings ----
    // 2: horizontal bars; any other value: vertical columns. Setting it removes everything inside the content
    // and forgets the frame, which the next load builds again.
    std::uint64_t chartType() const { return m_chartType; }
    void setChartType(std::uint64_t type);
    bool isHorizontal() const { return m_chartType == kChartTypeHorizontalBars; }
    // The number of levels on the value axis, 0 included; reads at least 3.
    std::uint64_t axisIntervals() const { return m_axisIntervals < 3 ? 3 : m_axisIntervals; }
    void setAxisIntervals(std::uint64_t intervals) { m_axisIntervals = intervals; }
    // Distance of the content from the view's edges (nib: 30, 20, 20, 20), unless chartContentSize fixes a
    // dimension (above 0), which then centres the content in that direction.
    ui::EdgeInsets chartContentInsets() const { return m_chartContentInsets; }
    void setChartContentInsets(ui::EdgeInsets insets) { m_chartContentInsets = insets; }
    ui::Size chartContentSize() const { return m_chartContentSize; }
    void setChartContentSize(ui::Size size) { m_chartContentSize = size; }
    // Distance of the plot from the content's edges (nib: 10, 30, 40, 0); the left and bottom margins hold the
    // axis values and the descriptions.
    ui::EdgeInsets chartInsets() const { return m_chartInsets; }
    void setChartInsets(ui::EdgeInsets insets) { m_chartInsets = insets; }
    // Placement of the title label (nib: 8 on each side).
    ui::EdgeInsets titleInsets() const { return m_titleInsets; }
    void setTitleInsets(ui::EdgeInsets insets) { m_titleInsets = insets; }
    // YES (nib): grid lines across the plot, and no value label on a column whose value is an axis level;
    // NO: short ticks on the value axis.
    bool showValueLines() const { return m_showValueLines; }
    void setShowValueLines(bool show) { m_showValueLines = show; }
    // Only values 0, 2, 4 ... get their description; also sets showDescrOutlines to the same value.
    bool showOddOnlyDescrValues() const { return m_showOddOnlyDescrValues; }
    void setShowOddOnlyDescrValues(bool show);
    // A short tick on the category axis for each value.
    bool showDescrOutlines() const { return m_showDescrOutlines; }
    void setShowDescrOutlines(bool show) { m_showDescrOutlines = show; }
    // The gap before each column (after each bar, below it) when columnWidth is not set (nib: 30).
    double columnSpace() const { return m_columnSpace; }
    void setColumnSpace(double space) { m_columnSpace = space; }
    // Above 0: the fixed thickness of each column or bar, centred in its slot (a narrow slot shrinks it).
    double columnWidth() const { return m_columnWidth; }
    void setColumnWidth(double width) { m_columnWidth = width; }
    // Values and axis levels through the display decimal formatter; otherwise as the number's plain text.
    bool useDecimalValueFormat() const { return m_useDecimalValueFormat; }
    void setUseDecimalValueFormat(bool use) { m_useDecimalValueFormat = use; }
    // Descriptions shrink to fit on one line; otherwise they wrap by words over as many lines as they need.
    bool adjustDescrFontSize() const { return m_adjustDescrFontSize; }
    void setAdjustDescrFontSize(bool adjust) { m_adjustDescrFontSize = adjust; }

    // Skin colour names (nib defaults in brackets): columns ("tintDefaultColor"), description text ("inverted"),
    // value label text ("darkBorderColor"), the two axes ("darkBorderColor"), grid lines and ticks
    // ("lightBorderColor"), axis value text ("darkBorderColor").
    const ThemeName& columnBackgroundColorName() const { return m_columnBackgroundColorName; }
    void setColumnBackgroundColorName(ThemeName name) { m_columnBackgroundColorName = std::move(name); }
    const ThemeName& columnDescrTextColorName() const { return m_columnDescrTextColorName; }
    void setColumnDescrTextColorName(ThemeName name) { m_columnDescrTextColorName = std::move(name); }
    const ThemeName& columnValueTextColorName() const { return m_columnValueTextColorName; }
    void setColumnValueTextColorName(ThemeName name) { m_columnValueTextColorName = std::move(name); }
    const ThemeName& axisBackgroundColorName() const { return m_axisBackgroundColorName; }
    void setAxisBackgroundColorName(ThemeName name) { m_axisBackgroundColorName = std::move(name); }
    const ThemeName& linesBackgroundColorName() const { return m_linesBackgroundColorName; }
    void setLinesBackgroundColorName(ThemeName name) { m_linesBackgroundColorName = std::move(name); }
    const ThemeName& axisValueTextColorName() const { return m_axisValueTextColorName; }
    void setAxisValueTextColorName(ThemeName name) { m_axisValueTextColorName = std::move(name); }

    // ---- Loading ----
    // Builds the frame when needed and draws one column per entry of `values` (an array of numbers). An empty
    // (or non-array) value list shows the no-results label and leaves the previous columns under it. Description
    // i is entry i of `descriptions` (translation keys); missing entries and entries that are not text show none.
    void loadValues(const ns::Value& values, const ns::Value& descriptions);
    // Fades the no-results label in (YES) or out, and the chart content out or in at once.
    void showNoResultsLabel(bool show);
    // Gives the no-results label the key (when not blank and different from its key), then shows it.
    void showNoResultsLabelWithMessage(const std::optional<std::string>& key);
    // Removes every view of the plot area: slots, columns, descriptions, value labels and ticks. The axes, the
    // level lines and the axis values stay.
    void removeAllChartViews();

    // ---- Parts, created on first use ----
    std::shared_ptr<ZOVLabel> titleLabel();
    std::shared_ptr<ZOVLabel> noResultsLabel();
    std::shared_ptr<ZOVView> chartContentView();
    // The plot area, the axes and the level lines exist once a frame is built (null before).
    std::shared_ptr<ZOVView> mainChartView() const { return m_mainChartView; }
    std::shared_ptr<ZOVView> axisXView() const { return m_axisXView; }
    std::shared_ptr<ZOVView> axisYView() const { return m_axisYView; }
    // The level lines (or ticks), level 1 upwards, and the axis value labels, level 0 upwards.
    const std::vector<std::shared_ptr<ZOVView>>& linesMutableArray() const { return m_lines; }
    const std::vector<std::shared_ptr<ZOVLabel>>& lineLabelsMutableArray() const { return m_lineLabels; }

    // What the last load drew, one entry per value (empty after removeAllChartViews): the slots, the columns,
    // the descriptions, the value labels, and the description ticks (only with showDescrOutlines), and the axis
    // levels it used.
    const std::vector<std::shared_ptr<ui::View>>& slotViews() const { return m_slots; }
    const std::vector<std::shared_ptr<ZOVView>>& columnViews() const { return m_columns; }
    const std::vector<std::shared_ptr<ZOVLabel>>& descrLabels() const { return m_descrLabels; }
    const std::vector<std::shared_ptr<ZOVLabel>>& valueLabels() const { return m_valueLabels; }
    const std::vector<std::shared_ptr<ZOVView>>& descrOutlineViews() const { return m_descrOutlines; }
    const std::vector<double>& axisLevels() const { return m_axisLevels; }

    // ---- Hooks ----
    // The axes, level lines and axis value texts take their colour names; the last load's columns and labels
    // keep theirs.
    void applySkin() override;
    // The no-results label's key "messageNoRecords".
    void applyLanguage() override;
    // The nib defaults, and clipping to the bounds.
    void awakeFromNib() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void buildChartFrameIfNeeded();
    void addLevelLine(std::size_t level, const std::shared_ptr<ui::LayoutGuide>& band);
    void addValue(std::size_t index, double value, const ns::Value& description, std::size_t count, double top);
    std::string textOfValue(double value) const;

    std::uint64_t m_chartType{0};
    std::uint64_t m_axisIntervals{0};
    ui::EdgeInsets m_chartContentInsets;
    ui::Size m_chartContentSize{0, 0};
    ui::EdgeInsets m_chartInsets;
    ui::EdgeInsets m_titleInsets;
    bool m_showValueLines{false};
    bool m_showOddOnlyDescrValues{false};
    bool m_showDescrOutlines{false};
    double m_columnSpace{0};
    double m_columnWidth{0};
    bool m_useDecimalValueFormat{false};
    bool m_adjustDescrFontSize{false};
    ThemeName m_columnBackgroundColorName;
    ThemeName m_columnDescrTextColorName;
    ThemeName m_columnValueTextColorName;
    ThemeName m_axisBackgroundColorName;
    ThemeName m_linesBackgroundColorName;
    ThemeName m_axisValueTextColorName;

    std::shared_ptr<ZOVLabel> m_titleLabel;
    std::shared_ptr<ZOVLabel> m_noResultsLabel;
    std::shared_ptr<ZOVView> m_chartContentView;
    std::shared_ptr<ZOVView> m_mainChartView;
    std::shared_ptr<ZOVView> m_axisXView;
    std::shared_ptr<ZOVView> m_axisYView;
    std::vector<std::shared_ptr<ui::LayoutGuide>> m_bands;
    std::vector<std::shared_ptr<ZOVView>> m_lines;
    std::vector<std::shared_ptr<ZOVLabel>> m_lineLabels;

    std::vector<std::shared_ptr<ui::View>> m_slots;
    std::vector<std::shared_ptr<ZOVView>> m_columns;
    std::vector<std::shared_ptr<ZOVLabel>> m_descrLabels;
    std::vector<std::shared_ptr<ZOVLabel>> m_valueLabels;
    std::vector<std::shared_ptr<ZOVView>> m_descrOutlines;
    std::vector<double> m_axisLevels;
};
