// The themed line layer: a layer whose background colour follows the selected skin through its own theme engine,
// drawn as a thin line along one side of its view. The side-line layer themes (codes 11-14) create these; the
// view's layout pass (UIViewTheme::adjustLayerBordersForView) keeps them on their side as the view changes size.
//
//     auto line = ZOVLayer::create();
//     line->applyThemeBackgroundColorName("darkBorderColor");
//     line->setType("bottom");
//     line->setHeight(1);
//     view->layer()->addSublayer(line);
//
// A background colour set by ordinary code drops the theme binding, so later skin changes leave it alone.
// Ownership: the layer owns its engine; the engine holds the layer weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ui/Layer.h"

class ZOVLayer : public ui::Layer, public ThemeViewMethodsDelegate {
public:
    static std::shared_ptr<ZOVLayer> create() { return std::make_shared<ZOVLayer>(); }

    // The engine, created on first use; getThemeView never creates it.
    std::shared_ptr<ZOVThemeViewMethods> themeView() const override;
    std::shared_ptr<ZOVThemeViewMethods> getThemeView() const { return m_themeView; }

    // The side the line is drawn at: "top", "bottom", "left" or "right" (empty: none).
    const std::string& type() const { return m_type; }
    void setType(std::string type) { m_type = std::move(type); }
    // The line's thickness in points (0: not laid out by the view).
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }

    // The colour of the index, by its theme name.
    void applyThemeBackgroundColor(std::int64_t colorIndex);
    // Records the name for the background colour and shows its colour when the skin has it.
    void applyThemeBackgroundColorName(const ThemeName& name);

    // Setter rule: a colour set by ordinary code drops the background theme binding.
    void setBackgroundColor(ui::ColorPtr color) override;

    void themeViewMethodsUpdateCurrentSkin(ZOVThemeViewMethods& engine) override;
    bool respondsToThemeViewMethodsUpdateCurrentFontSize() const override { return false; }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    mutable std::shared_ptr<ZOVThemeViewMethods> m_themeView;
    std::string m_type;
    double m_height{0};
};
