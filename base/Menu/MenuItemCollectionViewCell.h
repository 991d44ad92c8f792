// MenuItemCollectionViewCell: one entry of a side menu's bottom strip, an icon above its caption and comment. The
// strip cell nibs "LeftBottomMenuItemCollectionViewCell" and "RightBottomMenuItemCollectionViewCell" hold one;
// the menu registers them with registerNibs() and fills each cell with setMenuItem (the entry themes and captions
// it through MenuItem::setCellView).
//
//     MenuItemCollectionViewCell::registerNibs();
//     strip->registerNib("LeftBottomMenuItemCollectionViewCell", "menuCollectionViewCell");
//     cell->setMenuItem(item);
//
// Ownership: the cell holds its entry strongly (the entry holds the cell weakly). Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Menu/MenuItem.h"
#include "ZOVClasses/ZOVCollectionViewCell.h"

namespace ui {
class LayoutConstraint;
}

class MenuItemCollectionViewCell : public ZOVCollectionViewCell, public MenuItemCellView {
public:
    static constexpr const char* kLeftNibName = "LeftBottomMenuItemCollectionViewCell";
    static constexpr const char* kRightNibName = "RightBottomMenuItemCollectionViewCell";
    // Registers both strip cell nibs (once).
    static void registerNibs();

    const MenuItemPtr& menuItem() const { return m_menuItem; }
    void setMenuItem(const MenuItemPtr& item);

    std::shared_ptr<ZOVLabel> menuLabel() const override { return m_menuLabel.lock(); }
    std::shared_ptr<ZOVLabel> menuComments() const override { return m_menuComments.lock(); }
    std::shared_ptr<ZOVImageView> menuImage() const override { return m_menuImage.lock(); }

    // Icons only: with a centre (in the cell's coordinates) the cell shows its icon alone, centred there and
    // vertically, as a menu narrowed to a rail does; null gives the full cell back.
    const std::optional<double>& iconOnlyCenterX() const { return m_iconOnlyCenterX; }
    void setIconOnlyCenterX(std::optional<double> centerX);

    // The pressed highlight lies behind the icon and caption, which stay readable over it.
    void setHighlighted(bool highlighted) override;
    void awakeFromNib() override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

private:
    void buildContent();

    MenuItemPtr m_menuItem;
    std::weak_ptr<ZOVLabel> m_menuLabel;
    std::weak_ptr<ZOVLabel> m_menuComments;
    std::weak_ptr<ZOVImageView> m_menuImage;
    // The icon's placement: below the top and centred (full cell), or centred at a given x (icon only).
    std::shared_ptr<ui::LayoutConstraint> m_iconTopConstraint, m_iconCenterXConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_iconOnlyCenterYConstraint, m_iconOnlyCenterXConstraint;
    std::optional<double> m_iconOnlyCenterX;
};
