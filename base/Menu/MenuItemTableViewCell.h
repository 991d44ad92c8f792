// MenuItemTableViewCell: one row of a side menu's list. Its own content (mainView: icon, caption, comment and the
// fold-out arrow) sits at the top; below it an embedded list (moreMenuTableView) shows the entry's sub-entries
// when the menu unfolds the row, and tells the cell's delegate which sub-entry was chosen. The list cell nibs
// "LeftMenuItemTableViewCell" and "RightMenuItemTableViewCell" hold one (registerNibs()); the embedded list uses
// "LeftMenuItemTableViewCell" under "menuTableViewCell" in every menu.
//
//     MenuItemTableViewCell::registerNibs();
//     table->registerNib("LeftMenuItemTableViewCell", "menuTableViewCell");
//     cell->setMenuItem(item);                         // the entry themes and captions the cell
//     cell->mainViewHeightConstraint()->setConstant(79);
//     cell->setDelegate(menu);                         // hears menuItemTableViewCellDidSelectSubItem
//
// A selected row shows the selection background and the "labelMenuSelected" font unless its entry has
// sub-entries: such a row never shows itself as selected.
// Ownership: the cell holds its entry strongly, the delegate weakly. Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "Menu/MenuItem.h"
#include "ZOVClasses/ZOVTableViewCell.h"
#include "ui/TableView.h"

class MenuItemTableViewCell;
class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

// What a list cell tells its menu; the operation is optional.
class MenuItemTableViewCellDelegate {
public:
    virtual ~MenuItemTableViewCellDelegate() = default;
    virtual void menuItemTableViewCellDidSelectSubItem(MenuItemTableViewCell& cell, const MenuItemPtr& subItem) {
        (void)cell;
        (void)subItem;
    }
};

class MenuItemTableViewCell : public ZOVTableViewCell,
                              public MenuItemCellView,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    static constexpr const char* kLeftNibName = "LeftMenuItemTableViewCell";
    static constexpr const char* kRightNibName = "RightMenuItemTableViewCell";
    static constexpr const char* kCellIdentifier = "menuTableViewCell";
    // Registers both list cell nibs (once).
    static void registerNibs();

    bool isLastCell() const { return m_isLastCell; }
    // A last row of an embedded list hides its separator.
    void setIsLastCell(bool last);
    const MenuItemPtr& menuItem() const { return m_menuItem; }
    void setMenuItem(const MenuItemPtr& item);
    std::shared_ptr<MenuItemTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<MenuItemTableViewCellDelegate>& delegate) { m_delegate = delegate; }

    std::shared_ptr<ZOVLabel> menuLabel() const override { return m_menuLabel.lock(); }
    std::shared_ptr<ZOVLabel> menuComments() const override { return m_menuComments.lock(); }
    std::shared_ptr<ZOVImageView> menuImage() const override { return m_menuImage.lock(); }
    std::shared_ptr<ZOVImageView> moreImageView() const override { return m_moreImageView.lock(); }
    std::shared_ptr<ZOVTableView> moreMenuTableView() const { return m_moreMenuTableView.lock(); }
    std::shared_ptr<ZOVImageView> selectedBackgroundImageView() const { return m_selectedBackgroundImageView.lock(); }
    std::shared_ptr<ZOVView> mainView() const { return m_mainView.lock(); }
    // The height of the row's own content, above the embedded list.
    const std::shared_ptr<ui::LayoutConstraint>& mainViewHeightConstraint() const { return m_mainViewHeightConstraint; }

    // Icons only: with a centre (in the cell's coordinates) the row shows its icon alone, centred there, and hides
    // caption, comment and arrow, as a menu narrowed to a rail does; null gives the full row back. The sub-entry
    // rows follow.
    const std::optional<double>& iconOnlyCenterX() const { return m_iconOnlyCenterX; }
    void setIconOnlyCenterX(std::optional<double> centerX);

    void setSelected(bool selected, bool animated) override;
    // The pressed highlight lies over the selection background but behind the icon and caption.
    void setHighlighted(bool highlighted, bool animated) override;
    using ZOVTableViewCell::setHighlighted;
    // The base class's highlight, moved into the row's own content.
    std::shared_ptr<ZOVImageView> highlightedImageView() override;
    void awakeFromNib() override;
    void applySkin() override;

    // ---- The embedded list of sub-entries ----
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView&, ns::IndexPath) override { return false; }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, ns::IndexPath indexPath) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void layoutSubviews() override;

private:
    void buildContent();
    void showSeparator();

    bool m_isLastCell{false};
    MenuItemPtr m_menuItem;
    std::weak_ptr<ZOVLabel> m_menuLabel;
    std::weak_ptr<ZOVLabel> m_menuComments;
    std::weak_ptr<ZOVImageView> m_menuImage;
    std::weak_ptr<ZOVImageView> m_moreImageView;
    std::weak_ptr<ZOVTableView> m_moreMenuTableView;
    std::shared_ptr<ui::LayoutConstraint> m_mainViewHeightConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_iconLeadingConstraint;
    std::shared_ptr<ui::LayoutConstraint> m_iconCenterXConstraint;
    std::optional<double> m_iconOnlyCenterX;
    std::weak_ptr<ZOVImageView> m_selectedBackgroundImageView;
    std::weak_ptr<ZOVView> m_mainView;
    std::weak_ptr<MenuItemTableViewCellDelegate> m_delegate;
};
