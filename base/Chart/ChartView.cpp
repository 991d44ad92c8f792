#include "Chart/ChartView.h"

#include <algorithm>
#include <cmath>

#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/NumberFormatter.h"
#include "ns/Strings.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutPriority.h"

const double lineThickness = 1.0;
const double lineLength = 8.0;
const double lineValueSpace = 2.0;
const double axisThickness = 1.0;
const double axisLastSpace = 8.0;
const double descrLabelsSpace = 2.0;
const double outlineLength = 8.0;

namespace {

constexpr const char* kNoResultsKey = "messageNoRecords";
constexpr const char* kNoResultsFont = "listNoDataLabel";
constexpr const char* kNoResultsBackground = "listNoDataLabelBackground";
constexpr const char* kNoResultsText = "listNoDataLabelText";
// Theme colour 4 ("inverted"): the title's text.
constexpr std::int64_t kTitleTextColorIndex = 4;
constexpr double kNoResultsFadeSeconds = 0.3;
// Descriptions that shrink to one line may go down to half their size.
constexpr double kDescrMinimumScale = 0.5;
// The rounding units of the axis step, coarsest first.
constexpr double kStepUnits[] = {10, 5, 2, 1};
constexpr ui::LayoutPriority kFixedThicknessPriority = 999;

using ConstraintList = std::vector<std::shared_ptr<ui::LayoutConstraint>>;

template <class T>
std::shared_ptr<T> addConstrainedSubview(const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::create<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

// A label in the regular small font: the descriptions, value labels and axis values.
std::shared_ptr<ZOVLabel> makeSmallLabel(const std::shared_ptr<ui::View>& parent) {
    auto label = addConstrainedSubview<ZOVLabel>(parent);
    label->themeView()->applyFontStyle(kFontStyleRegular, kFontSizeSmall);
    label->setText("");
    return label;
}

// A number of the value list: null, anything that is not a number, and an infinite or undefined number count as
// 0 (the scale and the columns' shares need a finite maximum).
double finiteNumberOf(const ns::Value& value) {
    const double number = value.isNumber() ? value.doubleValue() : 0.0;
    return std::isfinite(number) ? number : 0.0;
}

}  // namespace

// ---- Scale ----

std::vector<double> ChartView::axisLevelsForMaximum(double maximum, std::uint64_t intervals) {
    const std::uint64_t n = std::max<std::uint64_t>(intervals, 3);
    const double top = std::max(0.0, maximum);
    const double rawStep = top / static_cast<double>(n - 1);
    double step = 0;
    for (double unit : kStepUnits) {
        step = std::ceil(rawStep / unit) * unit;
        if (top >= step * static_cast<double>(n - 2)) break;
    }
    std::vector<double> levels;
    for (std::uint64_t k = 0; k < n; ++k) {
        const double level = step * static_cast<double>(k);
        if (!levels.empty() && levels.back() == level) continue;
        levels.push_back(level);
    }
    return levels;
}

// ---- Settings ----

void ChartView::setChartType(std::uint64_t type) {
    m_chartType = type;
    if (m_chartContentView) {
        const std::vector<ui::ViewPtr> subviews = m_chartContentView->subviews();
        for (const auto& view : subviews) view->removeFromSuperview();
        for (const auto& band : m_bands) m_chartContentView->removeLayoutGuide(band.get());
    }
    m_bands.clear();
    m_mainChartView.reset();
    m_axisXView.reset();
    m_axisYView.reset();
    m_lines.clear();
    m_lineLabels.clear();
    m_slots.clear();
    m_columns.clear();
    m_descrLabels.clear();
    m_valueLabels.clear();
    m_descrOutlines.clear();
    m_axisLevels.clear();
}

void ChartView::setShowOddOnlyDescrValues(bool show) {
    m_showOddOnlyDescrValues = show;
    m_showDescrOutlines = show;
}

// ---- Parts ----

std::shared_ptr<ZOVLabel> ChartView::titleLabel() {
    if (!m_titleLabel) {
        auto self = std::static_pointer_cast<ui::View>(shared_from_this());
        m_titleLabel = addConstrainedSubview<ZOVLabel>(self);
        m_titleLabel->applyTheme(0, nullptr);
        UIViewTheme::applyThemeTextColor(m_titleLabel, kTitleTextColorIndex);
        m_titleLabel->setText("");
        m_titleLabel->setTextAlignment(ui::TextAlignment::Center);
        ui::LayoutConstraint::activateConstraints({
            m_titleLabel->topAnchor().constraintEqualToAnchor(topAnchor(), m_titleInsets.top),
            m_titleLabel->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), m_titleInsets.left),
            trailingAnchor().constraintEqualToAnchor(m_titleLabel->trailingAnchor(), m_titleInsets.right),
        });
    }
    return m_titleLabel;
}

std::shared_ptr<ZOVLabel> ChartView::noResultsLabel() {
    if (!m_noResultsLabel) {
        auto self = std::static_pointer_cast<ui::View>(shared_from_this());
        m_noResultsLabel = addConstrainedSubview<ZOVLabel>(self);
        m_noResultsLabel->applyTheme(0, nullptr);
        // Shown, it takes the touches so that nothing of the chart under it reacts.
        m_noResultsLabel->setUserInteractionEnabled(true);
        m_noResultsLabel->setAlpha(0);
        m_noResultsLabel->setTextAlignment(ui::TextAlignment::Center);
        auto engine = m_noResultsLabel->themeView();
        engine->applyFontThemeName(kNoResultsFont);
        engine->applyBackgroundColorThemeName(kNoResultsBackground);
        engine->applyTextColorThemeName(kNoResultsText);
        ui::LayoutConstraint::activateConstraints({
            m_noResultsLabel->topAnchor().constraintEqualToAnchor(topAnchor()),
            m_noResultsLabel->leadingAnchor().constraintEqualToAnchor(leadingAnchor()),
            m_noResultsLabel->bottomAnchor().constraintEqualToAnchor(bottomAnchor()),
            m_noResultsLabel->trailingAnchor().constraintEqualToAnchor(trailingAnchor()),
        });
    }
    return m_noResultsLabel;
}

std::shared_ptr<ZOVView> ChartView::chartContentView() {
    if (!m_chartContentView) {
        auto self = std::static_pointer_cast<ui::View>(shared_from_this());
        auto content = addConstrainedSubview<ZOVView>(self);
        const ui::EdgeInsets& insets = m_chartContentInsets;
        ConstraintList constraints;
        if (m_chartContentSize.height > 0) {
            constraints.push_back(content->heightAnchor().constraintEqualToConstant(m_chartContentSize.height));
            constraints.push_back(content->centerYAnchor().constraintEqualToAnchor(centerYAnchor()));
        } else {
            constraints.push_back(content->topAnchor().constraintEqualToAnchor(topAnchor(), insets.top));
            constraints.push_back(bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), insets.bottom));
        }
        if (m_chartContentSize.width > 0) {
            constraints.push_back(content->widthAnchor().constraintEqualToConstant(m_chartContentSize.width));
            constraints.push_back(content->centerXAnchor().constraintEqualToAnchor(centerXAnchor()));
        } else {
            constraints.push_back(content->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), insets.left));
            constraints.push_back(trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), insets.right));
        }
        ui::LayoutConstraint::activateConstraints(constraints);
        m_chartContentView = content;
    }
    return m_chartContentView;
}

// ---- Frame ----

void ChartView::buildChartFrameIfNeeded() {
    if (m_mainChartView) return;
    auto content = chartContentView();
    auto plot = addConstrainedSubview<ZOVView>(content);
    const ui::EdgeInsets& insets = m_chartInsets;
    ui::LayoutConstraint::activateConstraints({
        plot->topAnchor().constraintEqualToAnchor(content->topAnchor(), insets.top),
        plot->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), insets.left),
        content->bottomAnchor().constraintEqualToAnchor(plot->bottomAnchor(), insets.bottom),
        content->trailingAnchor().constraintEqualToAnchor(plot->trailingAnchor(), insets.right),
    });
    m_mainChartView = plot;

    // The axes: the value axis runs axisLastSpace past the plot's far end; the category axis (level 0) is
    // centred on the plot's near edge.
    m_axisXView = addConstrainedSubview<ZOVView>(content);
    m_axisYView = addConstrainedSubview<ZOVView>(content);
    if (isHorizontal()) {
        ui::LayoutConstraint::activateConstraints({
            m_axisXView->heightAnchor().constraintEqualToConstant(axisThickness),
            m_axisXView->topAnchor().constraintEqualToAnchor(plot->bottomAnchor()),
            m_axisXView->leadingAnchor().constraintEqualToAnchor(plot->leadingAnchor()),
            m_axisXView->trailingAnchor().constraintEqualToAnchor(plot->trailingAnchor(), axisLastSpace),
            m_axisYView->widthAnchor().constraintEqualToConstant(axisThickness),
            m_axisYView->centerXAnchor().constraintEqualToAnchor(plot->leadingAnchor()),
            m_axisYView->topAnchor().constraintEqualToAnchor(plot->topAnchor()),
            m_axisYView->bottomAnchor().constraintEqualToAnchor(plot->bottomAnchor()),
        });
    } else {
        ui::LayoutConstraint::activateConstraints({
            m_axisYView->widthAnchor().constraintEqualToConstant(axisThickness),
            m_axisYView->trailingAnchor().constraintEqualToAnchor(plot->leadingAnchor()),
            m_axisYView->topAnchor().constraintEqualToAnchor(plot->topAnchor(), -axisLastSpace),
            m_axisYView->bottomAnchor().constraintEqualToAnchor(plot->bottomAnchor()),
            m_axisXView->heightAnchor().constraintEqualToConstant(axisThickness),
            m_axisXView->centerYAnchor().constraintEqualToAnchor(plot->bottomAnchor()),
            m_axisXView->leadingAnchor().constraintEqualToAnchor(plot->leadingAnchor()),
            m_axisXView->trailingAnchor().constraintEqualToAnchor(plot->trailingAnchor()),
        });
    }

    // n - 1 equal bands from the category axis; level k sits on the far edge of band k.
    const std::uint64_t n = axisIntervals();
    for (std::uint64_t k = 1; k < n; ++k) {
        auto band = std::make_shared<ui::LayoutGuide>();
        content->addLayoutGuide(band);
        ConstraintList constraints;
        if (isHorizontal()) {
            constraints.push_back(band->topAnchor().constraintEqualToAnchor(plot->topAnchor()));
            constraints.push_back(band->bottomAnchor().constraintEqualToAnchor(plot->bottomAnchor()));
            constraints.push_back(
                m_bands.empty() ? band->leadingAnchor().constraintEqualToAnchor(plot->leadingAnchor())
                                : band->leadingAnchor().constraintEqualToAnchor(m_bands.back()->trailingAnchor()));
            if (!m_bands.empty())
                constraints.push_back(band->widthAnchor().constraintEqualToAnchor(m_bands.front()->widthAnchor()));
            if (k == n - 1)
                constraints.push_back(band->trailingAnchor().constraintEqualToAnchor(plot->trailingAnchor()));
        } else {
            constraints.push_back(band->leadingAnchor().constraintEqualToAnchor(plot->leadingAnchor()));
            constraints.push_back(band->trailingAnchor().constraintEqualToAnchor(plot->trailingAnchor()));
            constraints.push_back(m_bands.empty()
                                      ? band->bottomAnchor().constraintEqualToAnchor(plot->bottomAnchor())
                                      : band->bottomAnchor().constraintEqualToAnchor(m_bands.back()->topAnchor()));
            if (!m_bands.empty())
                constraints.push_back(band->heightAnchor().constraintEqualToAnchor(m_bands.front()->heightAnchor()));
            if (k == n - 1) constraints.push_back(band->topAnchor().constraintEqualToAnchor(plot->topAnchor()));
        }
        ui::LayoutConstraint::activateConstraints(constraints);
        m_bands.push_back(band);
    }
    for (std::uint64_t level = 0; level < n; ++level) addLevelLine(level, level == 0 ? nullptr : m_bands[level - 1]);
    applySkin();
}

void ChartView::addLevelLine(std::size_t level, const std::shared_ptr<ui::LayoutGuide>& band) {
    auto content = m_chartContentView;
    auto plot = m_mainChartView;
    std::shared_ptr<ZOVView> line;
    if (level == 0) {
        line = isHorizontal() ? m_axisYView : m_axisXView;
    } else {
        line = ui::View::create<ZOVView>();
        line->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Behind the plot, so that the columns cover the grid.
        content->insertSubviewBelow(line, plot.get());
        ConstraintList constraints;
        if (isHorizontal()) {
            constraints.push_back(line->widthAnchor().constraintEqualToConstant(lineThickness));
            constraints.push_back(line->centerXAnchor().constraintEqualToAnchor(band->trailingAnchor()));
            if (m_showValueLines) {
                constraints.push_back(line->topAnchor().constraintEqualToAnchor(plot->topAnchor()));
                constraints.push_back(line->bottomAnchor().constraintEqualToAnchor(plot->bottomAnchor()));
            } else {
                constraints.push_back(line->heightAnchor().constraintEqualToConstant(lineLength));
                constraints.push_back(line->centerYAnchor().constraintEqualToAnchor(m_axisXView->centerYAnchor()));
            }
        } else {
            constraints.push_back(line->heightAnchor().constraintEqualToConstant(lineThickness));
            constraints.push_back(line->centerYAnchor().constraintEqualToAnchor(band->topAnchor()));
            if (m_showValueLines) {
                constraints.push_back(line->leadingAnchor().constraintEqualToAnchor(plot->leadingAnchor()));
                constraints.push_back(line->trailingAnchor().constraintEqualToAnchor(plot->trailingAnchor()));
            } else {
                constraints.push_back(line->widthAnchor().constraintEqualToConstant(lineLength));
                constraints.push_back(line->centerXAnchor().constraintEqualToAnchor(m_axisYView->centerXAnchor()));
            }
        }
        ui::LayoutConstraint::activateConstraints(constraints);
        m_lines.push_back(line);
    }

    auto label = makeSmallLabel(content);
    const double gap = axisThickness + lineValueSpace;
    if (isHorizontal()) {
        label->setTextAlignment(ui::TextAlignment::Center);
        ui::LayoutConstraint::activateConstraints({
            label->topAnchor().constraintEqualToAnchor(line->bottomAnchor(), gap),
            label->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            label->centerXAnchor().constraintEqualToAnchor(line->centerXAnchor()),
        });
    } else {
        label->setTextAlignment(ui::TextAlignment::Right);
        ui::LayoutConstraint::activateConstraints({
            label->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            line->leadingAnchor().constraintEqualToAnchor(label->trailingAnchor(), gap),
            label->centerYAnchor().constraintEqualToAnchor(line->centerYAnchor()),
        });
    }
    m_lineLabels.push_back(label);
}

// ---- Loading ----

std::string ChartView::textOfValue(double value) const {
    if (m_useDecimalValueFormat) return GlobalFormatters::decimalFormatter()->stringFromNumber(value);
    // The number's own text: whole numbers without a fraction, as the platform prints them.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return ns::Value(static_cast<std::int64_t>(value)).description();
    return ns::Value(value).description();
}

void ChartView::loadValues(const ns::Value& values, const ns::Value& descriptions) {
    buildChartFrameIfNeeded();
    const ns::Array& list = values.array();
    if (list.empty()) {
        showNoResultsLabel(true);
        return;
    }
    removeAllChartViews();
    showNoResultsLabel(false);

    double maximum = 0;
    for (const auto& value : list) maximum = std::max(maximum, finiteNumberOf(value));
    m_axisLevels = axisLevelsForMaximum(maximum, axisIntervals());
    const double top = m_axisLevels.back();

    const ns::Array& keys = descriptions.array();
    for (std::size_t i = 0; i < list.size(); ++i) {
        addValue(i, finiteNumberOf(list[i]), i < keys.size() ? keys[i] : ns::Value(), list.size(), top);
    }
    for (std::size_t level = 0; level < m_lineLabels.size(); ++level) {
        m_lineLabels[level]->setText(level < m_axisLevels.size() ? textOfValue(m_axisLevels[level]) : "");
    }
    setNeedsLayout();
}

void ChartView::addValue(std::size_t index, double value, const ns::Value& description, std::size_t count, double top) {
    auto content = m_chartContentView;
    auto plot = std::static_pointer_cast<ui::View>(m_mainChartView);
    const bool horizontal = isHorizontal();
    const double e = m_showOddOnlyDescrValues ? -descrLabelsSpace : descrLabelsSpace;
    ConstraintList constraints;

    // The slot: equal slots across the plot (from the leading edge), or stacked from its bottom for bars.
    auto slot = addConstrainedSubview<ui::View>(plot);
    const std::shared_ptr<ui::View> previous = m_slots.empty() ? nullptr : m_slots.back();
    if (horizontal) {
        constraints.push_back(slot->leadingAnchor().constraintEqualToAnchor(plot->leadingAnchor()));
        constraints.push_back(slot->trailingAnchor().constraintEqualToAnchor(plot->trailingAnchor()));
        constraints.push_back(previous ? slot->bottomAnchor().constraintEqualToAnchor(previous->topAnchor())
                                       : slot->bottomAnchor().constraintEqualToAnchor(plot->bottomAnchor()));
        if (previous) constraints.push_back(slot->heightAnchor().constraintEqualToAnchor(previous->heightAnchor()));
        if (index + 1 == count) constraints.push_back(slot->topAnchor().constraintEqualToAnchor(plot->topAnchor()));
    } else {
        constraints.push_back(slot->topAnchor().constraintEqualToAnchor(plot->topAnchor()));
        constraints.push_back(slot->bottomAnchor().constraintEqualToAnchor(plot->bottomAnchor()));
        constraints.push_back(previous ? slot->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor())
                                       : slot->leadingAnchor().constraintEqualToAnchor(plot->leadingAnchor()));
        if (previous) constraints.push_back(slot->widthAnchor().constraintEqualToAnchor(previous->widthAnchor()));
        if (index + 1 == count)
            constraints.push_back(slot->trailingAnchor().constraintEqualToAnchor(plot->trailingAnchor()));
    }
    m_slots.push_back(slot);

    // The column: from the category axis, its slot's length times value / top; a negative value draws nothing.
    auto column = addConstrainedSubview<ZOVView>(plot);
    column->themeView()->applyBackgroundColorThemeName(m_columnBackgroundColorName);
    const double fraction = top > 0 ? std::max(0.0, value) / top : 0.0;
    // A fixed thickness gives way to the slot's margins in a narrow slot.
    auto fixedThickness = [&](const ui::LayoutDimension& side) {
        auto fixed = side.constraintEqualToConstant(m_columnWidth);
        fixed->setPriority(kFixedThicknessPriority);
        constraints.push_back(fixed);
    };
    if (horizontal) {
        constraints.push_back(column->leadingAnchor().constraintEqualToAnchor(slot->leadingAnchor()));
        constraints.push_back(column->widthAnchor().constraintEqualToAnchor(slot->widthAnchor(), fraction, 0));
        if (m_columnWidth > 0) {
            fixedThickness(column->heightAnchor());
            constraints.push_back(column->centerYAnchor().constraintEqualToAnchor(slot->centerYAnchor()));
            constraints.push_back(
                column->topAnchor().constraintGreaterThanOrEqualToAnchor(slot->topAnchor(), descrLabelsSpace));
            constraints.push_back(
                slot->bottomAnchor().constraintGreaterThanOrEqualToAnchor(column->bottomAnchor(), descrLabelsSpace));
        } else {
            constraints.push_back(column->topAnchor().constraintEqualToAnchor(slot->topAnchor()));
            constraints.push_back(slot->bottomAnchor().constraintEqualToAnchor(column->bottomAnchor(), m_columnSpace));
        }
    } else {
        constraints.push_back(column->bottomAnchor().constraintEqualToAnchor(slot->bottomAnchor()));
        constraints.push_back(column->heightAnchor().constraintEqualToAnchor(slot->heightAnchor(), fraction, 0));
        if (m_columnWidth > 0) {
            fixedThickness(column->widthAnchor());
            constraints.push_back(column->centerXAnchor().constraintEqualToAnchor(slot->centerXAnchor()));
            constraints.push_back(
                column->leadingAnchor().constraintGreaterThanOrEqualToAnchor(slot->leadingAnchor(), descrLabelsSpace));
            constraints.push_back(slot->trailingAnchor().constraintGreaterThanOrEqualToAnchor(column->trailingAnchor(),
                                                                                              descrLabelsSpace));
        } else {
            constraints.push_back(
                column->leadingAnchor().constraintEqualToAnchor(slot->leadingAnchor(), m_columnSpace));
            constraints.push_back(column->trailingAnchor().constraintEqualToAnchor(slot->trailingAnchor()));
        }
    }
    m_columns.push_back(column);

    // The description tick on the category axis.
    std::shared_ptr<ZOVView> outline;
    if (m_showDescrOutlines) {
        outline = addConstrainedSubview<ZOVView>(plot);
        outline->themeView()->applyBackgroundColorThemeName(m_linesBackgroundColorName);
        if (horizontal) {
            constraints.push_back(outline->widthAnchor().constraintEqualToConstant(outlineLength));
            constraints.push_back(outline->heightAnchor().constraintEqualToConstant(lineThickness));
            constraints.push_back(outline->centerYAnchor().constraintEqualToAnchor(column->centerYAnchor()));
            constraints.push_back(
                column->leadingAnchor().constraintEqualToAnchor(outline->trailingAnchor(), descrLabelsSpace));
        } else {
            constraints.push_back(outline->widthAnchor().constraintEqualToConstant(lineThickness));
            constraints.push_back(outline->heightAnchor().constraintEqualToConstant(outlineLength));
            constraints.push_back(outline->centerXAnchor().constraintEqualToAnchor(slot->centerXAnchor()));
            constraints.push_back(
                outline->topAnchor().constraintEqualToAnchor(slot->bottomAnchor(), axisThickness + 1.0));
        }
        m_descrOutlines.push_back(outline);
    }

    // The description: a translation key, left out for odd values when only every other one is described.
    auto descr = makeSmallLabel(plot);
    descr->themeView()->applyTextColorThemeName(m_columnDescrTextColorName);
    if (m_adjustDescrFontSize) {
        descr->setNumberOfLines(1);
        descr->setAdjustsFontSizeToFitWidth(true);
        descr->setMinimumScaleFactor(kDescrMinimumScale);
    } else {
        descr->setNumberOfLines(0);
        descr->setLineBreakMode(ui::LineBreakMode::ByWordWrapping);
        // A word wider than its column ("Inventory" under a phone's narrow column) shrinks rather than breaks.
        descr->setAdjustsFontSizeToFitWidth(true);
        descr->setMinimumScaleFactor(kDescrMinimumScale);
    }
    const bool described = description.isString() && !(m_showOddOnlyDescrValues && index % 2 == 1);
    if (described) descr->applyTranslationKey(description.string());
    if (horizontal) {
        descr->setTextAlignment(ui::TextAlignment::Right);
        constraints.push_back(
            descr->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), descrLabelsSpace));
        constraints.push_back(
            column->leadingAnchor().constraintEqualToAnchor(descr->trailingAnchor(), descrLabelsSpace));
        constraints.push_back(descr->centerYAnchor().constraintEqualToAnchor(column->centerYAnchor()));
    } else {
        descr->setTextAlignment(m_columnWidth > 0 ? ui::TextAlignment::Center : ui::TextAlignment::Right);
        const double below = outline ? descrLabelsSpace + outlineLength + 1.0 : descrLabelsSpace;
        constraints.push_back(descr->topAnchor().constraintEqualToAnchor(slot->bottomAnchor(), below));
        constraints.push_back(descr->leadingAnchor().constraintEqualToAnchor(slot->leadingAnchor(), e));
        constraints.push_back(slot->trailingAnchor().constraintEqualToAnchor(descr->trailingAnchor(), e));
    }
    m_descrLabels.push_back(descr);

    // The value label at the column's end; with grid lines a value on a level needs none.
    auto label = makeSmallLabel(plot);
    label->themeView()->applyTextColorThemeName(m_columnValueTextColorName);
    const bool onLevel = std::find(m_axisLevels.begin(), m_axisLevels.end(), value) != m_axisLevels.end();
    label->setText(m_showValueLines && onLevel ? "" : textOfValue(value));
    if (horizontal) {
        label->setTextAlignment(ui::TextAlignment::Left);
        constraints.push_back(label->heightAnchor().constraintEqualToAnchor(column->heightAnchor()));
        constraints.push_back(label->centerYAnchor().constraintEqualToAnchor(column->centerYAnchor()));
        constraints.push_back(label->leadingAnchor().constraintEqualToAnchor(column->trailingAnchor(), e));
        constraints.push_back(content->trailingAnchor().constraintEqualToAnchor(label->trailingAnchor(), e));
    } else {
        label->setTextAlignment(ui::TextAlignment::Center);
        constraints.push_back(label->widthAnchor().constraintEqualToAnchor(column->widthAnchor()));
        constraints.push_back(label->centerXAnchor().constraintEqualToAnchor(column->centerXAnchor()));
        constraints.push_back(column->topAnchor().constraintEqualToAnchor(label->bottomAnchor(), descrLabelsSpace));
    }
    m_valueLabels.push_back(label);
    ui::LayoutConstraint::activateConstraints(constraints);
}

void ChartView::removeAllChartViews() {
    if (m_mainChartView) {
        const std::vector<ui::ViewPtr> subviews = m_mainChartView->subviews();
        for (const auto& view : subviews) view->removeFromSuperview();
    }
    m_slots.clear();
    m_columns.clear();
    m_descrLabels.clear();
    m_valueLabels.clear();
    m_descrOutlines.clear();
}

// ---- No-results label ----

void ChartView::showNoResultsLabel(bool show) {
    chartContentView()->setAlpha(show ? 0 : 1);
    auto label = noResultsLabel();
    if (!label->translationKey()) applyLanguage();
    const ui::Float target = show ? 1 : 0;
    if (label->alpha() == target) return;
    std::weak_ptr<ChartView> weakSelf = std::static_pointer_cast<ChartView>(shared_from_this());
    ui::View::animate(kNoResultsFadeSeconds, [weakSelf, label, target, show] {
        auto self = weakSelf.lock();
        if (!self) return;
        label->setAlpha(target);
        if (show) {
            self->bringSubviewToFront(label.get());
        } else {
            self->sendSubviewToBack(label.get());
        }
    });
}

void ChartView::showNoResultsLabelWithMessage(const std::optional<std::string>& key) {
    if (key && !ns::isBlank(*key) && noResultsLabel()->translationKey() != key) {
        noResultsLabel()->applyTranslationKey(*key);
    }
    showNoResultsLabel(true);
}

// ---- Hooks ----

void ChartView::applySkin() {
    // The chart's own colour names, not the default theme: the frame is coloured here only.
    for (const auto& axis : {m_axisXView, m_axisYView}) {
        if (axis) axis->themeView()->applyBackgroundColorThemeName(m_axisBackgroundColorName);
    }
    for (const auto& line : m_lines) line->themeView()->applyBackgroundColorThemeName(m_linesBackgroundColorName);
    for (const auto& label : m_lineLabels) label->themeView()->applyTextColorThemeName(m_axisValueTextColorName);
}

void ChartView::applyLanguage() {
    ZOVView::applyLanguage();
    noResultsLabel()->applyTranslationKey(kNoResultsKey);
}

void ChartView::awakeFromNib() {
    ZOVView::awakeFromNib();
    m_chartType = kChartTypeVerticalColumns;
    m_axisIntervals = 4;
    m_chartContentInsets = {30, 20, 20, 20};
    m_chartContentSize = {0, 0};
    m_chartInsets = {10, 30, 40, 0};
    m_titleInsets = {8, 8, 8, 8};
    m_showValueLines = true;
    m_showOddOnlyDescrValues = false;
    m_showDescrOutlines = false;
    m_columnSpace = 30.0;
    m_columnWidth = 0;
    m_useDecimalValueFormat = false;
    m_adjustDescrFontSize = false;
    // Theme colours 6, 4, 8, 8, 7 and 8.
    m_columnBackgroundColorName = "tintDefaultColor";
    m_columnDescrTextColorName = "inverted";
    m_columnValueTextColorName = "darkBorderColor";
    m_axisBackgroundColorName = "darkBorderColor";
    m_linesBackgroundColorName = "lightBorderColor";
    m_axisValueTextColorName = "darkBorderColor";
    setClipsToBounds(true);
}

// ---- Class ----

const ns::Class& ChartView::staticClass() {
    static const ns::Class cls("ChartView", &ZOVView::staticClass(), [] { return ui::View::create<ChartView>(); });
    return cls;
}
const ns::Class& ChartView::objectClass() const { return staticClass(); }
