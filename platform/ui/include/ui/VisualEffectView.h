// VisualEffectView: the platform's visual-effect view with a blur effect. It shows what lies beneath it blurred
// and lightened or darkened by its style, always live (the live blur switch of BlurView does not apply here): the
// blurred picture is taken anew whenever something beneath the view may have changed (BlurView::KeptBlur).
//
// Use:
//     auto effect = ui::View::create<ui::VisualEffectView>(card->bounds(), ui::BlurEffectStyle::Dark);
//     card->insertSubviewAt(effect, 0);
//
// Threads: main thread only.
#pragma once

#include "ui/BlurView.h"
#include "ui/View.h"

namespace ui {

// The platform's blur styles with their values.
enum class BlurEffectStyle { ExtraLight = 0, Light = 1, Dark = 2 };

class VisualEffectView : public View {
public:
    // The blur radius in points, and the style's colour laid over the blurred picture.
    static constexpr Float kBlurRadius = 20;

    explicit VisualEffectView(BlurEffectStyle style = BlurEffectStyle::Light) : m_style(style) {}

    BlurEffectStyle style() const { return m_style; }
    void setStyle(BlurEffectStyle style);

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawRect(GraphicsContext& context, const Rect& rect) override;

private:
    BlurEffectStyle m_style;
    BlurView::KeptBlur m_kept;
};

}  // namespace ui
