// CustomerEditDetailTableViewController: the base of the customer's detail lists (cards, notes) that gives them
// their add button: on a phone a floating add button in the list's bottom-right corner, on a tablet an action bar
// "buttonAdd" along the bottom with a shadow along its top edge. Either opens the row screen for a new row.
//
// Ownership: the add button and bar are owned by the view tree and held weakly. Threads: main thread only.
#pragma once

#include <memory>

#include "EditTableViewController/EditDetailTableViewController.h"
#include "SlideMenu/SlideMenuDelegate.h"
#include "criteria/ModelTableViewCellActionView.h"

class SlideMenuView;
class ZOVImageView;

class CustomerEditDetailTableViewController : public EditDetailTableViewController,
                                              public SlideMenuDelegate,
                                              public ModelTableViewCellActionViewDelegate {
public:
    // The room the tablet's action bar takes under the list.
    static constexpr double kActionBarHeight = 56;
    static constexpr double kShadowHeight = 6;
    static constexpr const char* kAddButtonAction = "AddButtonAction";

    // Opens the row screen for a new row.
    virtual void didAddButtonViewTapped(const std::shared_ptr<ns::Object>& sender);

    std::shared_ptr<SlideMenuView> addMenuView() const { return m_addMenu.lock(); }
    std::shared_ptr<ModelTableViewCellActionView> addActionView() const { return m_actionView.lock(); }

    void cellActionViewDidButtonTapped(ModelTableViewCellActionView& view, ZOVButton& button) override;
    void slideMenuViewDidSelectMenuObject(SlideMenuView& menu, const ModelDataPickerObject::Ptr& entry) override;
    void applySkin() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::weak_ptr<SlideMenuView> m_addMenu;
    std::weak_ptr<ModelTableViewCellActionView> m_actionView;
    std::weak_ptr<ZOVImageView> m_shadow;
};
