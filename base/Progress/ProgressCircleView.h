// ProgressCircleView: a label that shows a progress from 0 to 100 as its text and draws, around the text, a circle
// and the arc of the progress over it (from the top, clockwise unless told otherwise). In its solid form the
// circle is a filled disc as high as the view at its leading edge, and the text stands to its right. Product screens
// use it for the remaining life cycle of a product.
//
//     auto circle = ui::View::create<ProgressCircleView>(ui::Rect(0, 0, 56, 56));
//     circle->setCircleColorString("lightBorderColor");      // skin colour names of the background colours
//     circle->setProgressColorString("tintDefaultColor");
//     circle->setProgress(40);                               // text "40", an arc over 40 % of the circle
//
// The progress is held between 0 and 100, and the text shows that held value, so a value above 100 reads and draws
// as a full circle and one below 0 as an empty one. The colours are resolved from their names when the names are
// set (light and dark grey without names). Set startAngle before clockwise: the direction recomputes endAngle
// from the start. Woken from a nib, the view takes "productLifeCycleBackgroundColor" for the circle, the arc and
// the text, a demi-bold small font, a clear background and centred text (left-aligned regular text when solid).
// Ownership: as every view. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "ZOVClasses/ZOVLabel.h"
#include "ui/Color.h"

class ProgressCircleView : public ZOVLabel {
public:
    // The top of the circle (3π/2).
    static constexpr double kDefaultStartAngle = 4.71238898038469;
    // The text of a solid circle starts this far after the disc.
    static constexpr double kSolidTextSpace = 4.0;

    bool clockwise() const { return m_clockwise; }
    // Also sets endAngle to startAngle + 2π (YES) or startAngle − 2π (NO).
    void setClockwise(bool clockwise);
    // A filled disc with the text beside it, instead of a ring around the text.
    bool solid() const { return m_solid; }
    void setSolid(bool solid) { m_solid = solid; }

    // Skin colour names (background colours); setting one resolves the matching colour.
    const std::optional<std::string>& circleColorString() const { return m_circleColorString; }
    void setCircleColorString(const std::optional<std::string>& name);
    const std::optional<std::string>& progressColorString() const { return m_progressColorString; }
    void setProgressColorString(const std::optional<std::string>& name);
    // The colours drawn: the resolved (or set) colour, else light grey for the circle and dark grey for the arc.
    ui::ColorPtr circleColor() const;
    void setCircleColor(ui::ColorPtr color) { m_circleColor = std::move(color); }
    ui::ColorPtr progressColor() const;
    void setProgressColor(ui::ColorPtr color) { m_progressColor = std::move(color); }

    // 0 to 100.
    double progress() const { return m_progress; }
    // Holds the value between 0 and 100 (a value that is not a number counts as 0) and shows it without
    // decimals.
    void setProgress(double progress);
    // Radians; the circle runs from startAngle to endAngle, the arc over the progress's share of that span.
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double angle) { m_startAngle = angle; }
    double endAngle() const { return m_endAngle; }
    void setEndAngle(double angle) { m_endAngle = angle; }
    // Where the arc ends: startAngle + (endAngle − startAngle) × progress / 100.
    double progressEndAngle() const;

    void awakeFromNib() override;
    bool shouldApplyDefaultTheme() override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void initialize() override;
    // The text, then the circle and the arc over it.
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    // A solid circle's text starts after the disc.
    void drawTextInRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

private:
    bool m_clockwise{true};
    bool m_solid{false};
    std::optional<std::string> m_circleColorString;
    std::optional<std::string> m_progressColorString;
    ui::ColorPtr m_circleColor;
    ui::ColorPtr m_progressColor;
    double m_progress{0};
    double m_startAngle{kDefaultStartAngle};
    double m_endAngle{kDefaultStartAngle + 2 * 3.14159265358979323846};
};
