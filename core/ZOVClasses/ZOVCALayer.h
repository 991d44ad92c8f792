// The dimming layer of the progress indicator: it draws a radial gradient centred at gradientCenter, clear in the
// middle and darkening to 75 % black at the distance of the smaller side of its bounds and beyond. An inner layer
// (isInnerView) in a dark skin is dimmed in light grey instead (60 % to 75 %), so it stays visible over dark
// screens.
//
//     auto dim = ZOVCALayer::create();
//     dim->setFrame(hud->bounds());
//     dim->setGradientCenter(hud->center());
//     hud->layer()->insertSublayerAt(dim, 0);
//
// It has no theme engine: the skin is read each time it draws. Main thread only.
#pragma once

#include <memory>

#include "ui/Geometry.h"
#include "ui/Layer.h"

class ZOVCALayer : public ui::Layer {
public:
    static std::shared_ptr<ZOVCALayer> create() { return std::make_shared<ZOVCALayer>(); }

    ui::Point gradientCenter() const { return m_gradientCenter; }
    void setGradientCenter(ui::Point center) { m_gradientCenter = center; }
    bool isInnerView() const { return m_isInnerView; }
    void setIsInnerView(bool inner) { m_isInnerView = inner; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void drawOwnContent(ui::GraphicsContext& context) const override;

private:
    ui::Point m_gradientCenter;
    bool m_isInnerView{false};
};
