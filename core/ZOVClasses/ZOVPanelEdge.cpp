/*
 * Colours the platform's panel edge from two named skin colours and finds an edge again from its
 * panel. An edge is coloured once when attached; on a later skin change the owner has to look it
 * up and colour it again.
 */
#include "ZOVClasses/ZOVPanelEdge.h"

#include "ThemeCategories/UIColorSkin.h"
#include "ui/PanelEdgeView.h"

namespace {

constexpr const char* kBorderColorName = "darkBorderColor";
constexpr const char* kShadowColorName = "defaultShadowColor";

}  // namespace

std::shared_ptr<ui::PanelEdgeView> ZOVPanelEdge::attach(const std::shared_ptr<ui::View>& panel) {
    auto edge = ui::PanelEdgeView::attach(panel);
    applySkin(edge);
    return edge;
}

void ZOVPanelEdge::applySkin(const std::shared_ptr<ui::PanelEdgeView>& edge) {
    if (!edge) return;
    // A skin without the colours keeps the platform's.
    edge->setBorderColor(UIColorSkin::colorThemeName(kBorderColorName, kColorCategoryBack));
    edge->setShadowColor(UIColorSkin::colorThemeName(kShadowColorName, kColorCategoryBack));
}

std::shared_ptr<ui::PanelEdgeView> ZOVPanelEdge::edgeOf(const std::shared_ptr<ui::View>& panel) {
    auto super = panel ? panel->superview() : nullptr;
    if (!super) return nullptr;
    for (const auto& view : super->subviews()) {
        auto edge = std::dynamic_pointer_cast<ui::PanelEdgeView>(view);
        // Several panels can share one superview, so the edge must belong to this very panel.
        if (edge && edge->panelView() == panel) return edge;
    }
    return nullptr;
}
