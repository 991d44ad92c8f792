/*
 * Gives a customer's detail list its add button. viewDidLoad builds one of two controls: a
 * floating menu on a phone, or a bottom bar with a shadow on other devices. Taps on either come
 * back through its delegate method, which checks the action name and ends in
 * didAddButtonViewTapped. The controls are held weakly, so they must join the view tree before the
 * local pointers go away.
 */
#include "customers/edit/CustomerEditDetailTableViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "SlideMenu/SlideMenuView.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {
constexpr std::uint64_t kPositionBottomRight = 1;
constexpr std::uint64_t kTypeAdd = 0;
}  // namespace

const ns::Class& CustomerEditDetailTableViewController::staticClass() {
    // Made once, on the first call. The factory loads the screen from its xib, so a screen created
    // through the class object is set up like one created directly.
    static const ns::Class cls("CustomerEditDetailTableViewController", &EditDetailTableViewController::staticClass(),
                               [] {
                                   return std::static_pointer_cast<ns::Object>(
                                       ZOVViewController::newFromXib<CustomerEditDetailTableViewController>());
                               });
    return cls;
}
const ns::Class& CustomerEditDetailTableViewController::objectClass() const { return staticClass(); }

void CustomerEditDetailTableViewController::viewDidLoad() {
    EditDetailTableViewController::viewDidLoad();
    auto self = std::dynamic_pointer_cast<CustomerEditDetailTableViewController>(shared_from_this());
    auto table = detailTableView();
    if (GlobalMethods::isIphoneDevice()) {
        auto menu = SlideMenuView::newSlideMenuView(kPositionBottomRight, kTypeAdd);
        if (!menu || !table) return;
        // The button goes beside the table, in its superview, so that it does not scroll away with
        // the rows. The screen's own view serves when the table has no superview yet.
        std::shared_ptr<ui::View> host = table->superview() ? table->superview() : view();
        menu->addToView(host);
        menu->setDelegate(self);
        menu->addMenuObjectWithId(ns::Value(kAddButtonAction));
        m_addMenu = menu;
        return;
    }
    auto bar = ModelTableViewCellActionView::newFromXibWithActionType(
        "buttonAdd", ModelTableViewCellActionView::kSearchActionViewNibName, currentLanguage());
    if (!bar) return;
    bar->setActionViewDelegate(self);
    // Constraints made from the autoresizing mask would conflict with the ones below. Both views
    // also have to be in the hierarchy before activation, because a constraint between views needs
    // a common ancestor.
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto shadow = ui::View::create<ZOVImageView>();
    shadow->setTranslatesAutoresizingMaskIntoConstraints(false);
    view()->addSubview(bar);
    view()->addSubview(shadow);
    ui::LayoutConstraint::activateConstraints({
        bar->bottomAnchor().constraintEqualToAnchor(view()->safeAreaLayoutGuide()->bottomAnchor()),
        bar->leadingAnchor().constraintEqualToAnchor(view()->leadingAnchor()),
        bar->trailingAnchor().constraintEqualToAnchor(view()->trailingAnchor()),
        bar->heightAnchor().constraintEqualToConstant(kActionBarHeight),
        shadow->bottomAnchor().constraintEqualToAnchor(bar->topAnchor()),
        shadow->leadingAnchor().constraintEqualToAnchor(bar->leadingAnchor()),
        shadow->trailingAnchor().constraintEqualToAnchor(bar->trailingAnchor()),
        shadow->heightAnchor().constraintEqualToConstant(kShadowHeight),
    });
    m_actionView = bar;
    m_shadow = shadow;
    // The shadow gets its picture here: until m_shadow is set, applySkin finds no shadow to paint.
    applySkin();
}

void CustomerEditDetailTableViewController::applySkin() {
    EditDetailTableViewController::applySkin();
    if (GlobalMethods::isIphoneDevice()) return;
    // The list keeps the bar's room free under its last row.
    if (auto bottom = detailTableViewBottomConstraint()) bottom->setConstant(kActionBarHeight);
    if (auto shadow = m_shadow.lock()) {
        shadow->applyThemeBackgroundImageNameUsingRenderingMode(std::string("bottomShadow"), kImageGroupGlobal, false);
        shadow->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(ui::ViewContentMode::ScaleToFill));
    }
}

void CustomerEditDetailTableViewController::didAddButtonViewTapped(const std::shared_ptr<ns::Object>&) {
    // No index path means a new row; an existing row would be opened by its path.
    presentEditViewControllerForIndexPath(std::nullopt);
}

void CustomerEditDetailTableViewController::cellActionViewDidButtonTapped(ModelTableViewCellActionView& view,
                                                                          ZOVButton&) {
    // The view can report other action types too, so anything but the add action is ignored.
    if (view.actionType() == "buttonAdd") didAddButtonViewTapped(view.shared_from_this());
}

void CustomerEditDetailTableViewController::slideMenuViewDidSelectMenuObject(SlideMenuView& menu,
                                                                             const ModelDataPickerObject::Ptr& entry) {
    if (entry && entry->code() == kAddButtonAction) didAddButtonViewTapped(menu.shared_from_this());
}
