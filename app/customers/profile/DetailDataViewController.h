// DetailDataViewController: the base of screens that show one detail table in a framed container with a shadow (the
// purchase-history list and product of a customer; the activity detail and a campaign transaction on phones). It
// adds the back button, sets the container's margins (on phones those of the menu list, unless the screen sits in a
// top container), themes the frame, and keeps a reload that was asked for while the screen was hidden until it is
// shown again.
//
//     class MyDetail : public DetailDataViewController {
//         static std::string xibName() { return DetailDataViewController::kNibName; }   // the base's nib
//         void show(rows) { m_rows = rows; setShouldReloadTable(true); }   // reloads now, or at the next appearance
//         ...table data source and delegate over detailTableView()...
//     };
//
// The base answers no rows and no cells: every subclass supplies its own table data source and delegate.
// Ownership: the nib's views and constraints weakly. Main thread only.
#pragma once

#include <memory>

#include "ZOVClasses/ZOVViewController.h"
#include "ui/TableView.h"

class ZOVTableView;
class ZOVView;
namespace ui {
class LayoutConstraint;
}

class DetailDataViewController : public ZOVViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    static constexpr const char* kNibName = "DetailDataViewController";
    // The container's margins on a tablet.
    static constexpr double kTabletMargin = 20.0;
    static std::string xibName() { return kNibName; }
    // Registers the nib (done once, also when the library loads).
    static void registerNib();
    // Lays the base's views into a new root view and connects them to `screen` (subclasses' nibs start from it).
    static std::shared_ptr<ui::View> buildBaseViews(DetailDataViewController& screen);

    bool shouldReloadTable() const { return m_shouldReloadTable; }
    // Stores the flag; YES on a screen that is (being made) visible reloads the table now and clears the flag.
    virtual void setShouldReloadTable(bool reload);
    bool hasTopContainer() const { return m_hasTopContainer; }
    void setHasTopContainer(bool inside) { m_hasTopContainer = inside; }

    std::shared_ptr<ZOVTableView> detailTableView() const { return m_detailTableView.lock(); }
    void setDetailTableView(const std::shared_ptr<ZOVTableView>& table) { m_detailTableView = table; }
    std::shared_ptr<ZOVView> containerView() const { return m_containerView.lock(); }
    void setContainerView(const std::shared_ptr<ZOVView>& view) { m_containerView = view; }
    std::shared_ptr<ZOVView> shadowView() const { return m_shadowView.lock(); }
    void setShadowView(const std::shared_ptr<ZOVView>& view) { m_shadowView = view; }
    std::shared_ptr<ui::LayoutConstraint> containerViewTopConstraint() const { return m_top.lock(); }
    std::shared_ptr<ui::LayoutConstraint> containerViewBottomConstraint() const { return m_bottom.lock(); }
    std::shared_ptr<ui::LayoutConstraint> containerViewLeadingConstraint() const { return m_leading.lock(); }
    std::shared_ptr<ui::LayoutConstraint> containerViewTrailingConstraint() const { return m_trailing.lock(); }

    // No rows and no cells: subclasses answer for their tables.
    std::int64_t tableViewNumberOfRowsInSection(ui::TableView& table, std::int64_t section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      ns::IndexPath indexPath) override;

    void applySkin() override;
    void viewWillAppear(bool animated) override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    bool m_shouldReloadTable{false};
    bool m_hasTopContainer{false};
    std::weak_ptr<ZOVTableView> m_detailTableView;
    std::weak_ptr<ZOVView> m_containerView;
    std::weak_ptr<ZOVView> m_shadowView;
    std::weak_ptr<ui::LayoutConstraint> m_top;
    std::weak_ptr<ui::LayoutConstraint> m_bottom;
    std::weak_ptr<ui::LayoutConstraint> m_leading;
    std::weak_ptr<ui::LayoutConstraint> m_trailing;
};
