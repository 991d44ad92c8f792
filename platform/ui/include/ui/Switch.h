// An on/off switch: a control that flips when tapped and then sends value-changed (a change made by code sends
// nothing, as on the platform).
//
//     auto sw = ui::View::create<ui::Switch>(ui::Rect(0, 0, 51, 31));
//     sw->setOn(true, false);
//     sw->addAction([](ui::Control& c, ui::Event*) { ... }, ui::ControlEventValueChanged);
//
// It draws a rounded track, filled with onTintColor when on (green by default) and, when off, filled with a faint
// grey and outlined with tintColor; and a round thumb in thumbTintColor (white by default) with a small shadow and
// a hairline rim, so that it shows on any track and screen. Its natural size is 51 × 31 points.
// Threads: main thread only.
#pragma once
#include "ui/Control.h"

namespace ui {

class Switch : public Control {
public:
    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);

    // Null: the default green.
    ColorPtr onTintColor() const { return m_onTintColor; }
    void setOnTintColor(ColorPtr color);
    // Null: white.
    ColorPtr thumbTintColor() const { return m_thumbTintColor; }
    void setThumbTintColor(ColorPtr color);

    Size intrinsicContentSize() const override { return {51, 31}; }
    Size sizeThatFits(Size) const override { return {51, 31}; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void endTracking(Touch* touch, Event* event) override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    ColorPtr m_onTintColor;
    ColorPtr m_thumbTintColor;
    bool m_on{false};
};

}  // namespace ui
