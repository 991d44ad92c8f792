// ZOVPanelEdge: the platform's panel edge (shadow, border, rounded corners; see ui::PanelEdgeView) in the selected
// skin, for the application's own panels over a dimmed screen (the skinned alert, the top container's panel, a
// custom presentation's container): the border in "darkBorderColor" and the shadow in "defaultShadowColor".
//
// Use: m_edge = ZOVPanelEdge::attach(panel);        // once the panel is in its superview
//      ZOVPanelEdge::applySkin(ZOVPanelEdge::edgeOf(panel));   // from the owner's applySkin, on every skin change
// Threads: main thread only.
#pragma once

#include <memory>

namespace ui {
class View;
class PanelEdgeView;
}  // namespace ui

class ZOVPanelEdge {
public:
    // The platform's attach (null without a panel or its superview), coloured for the selected skin.
    static std::shared_ptr<ui::PanelEdgeView> attach(const std::shared_ptr<ui::View>& panel);
    // Colours the edge for the selected skin; nothing for null.
    static void applySkin(const std::shared_ptr<ui::PanelEdgeView>& edge);
    // The edge attached to the panel (beside it in its superview), or null.
    static std::shared_ptr<ui::PanelEdgeView> edgeOf(const std::shared_ptr<ui::View>& panel);
};
