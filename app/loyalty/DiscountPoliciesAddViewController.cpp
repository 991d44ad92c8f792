/*
 * Offers a list of discount policies and carries the chosen one into the form for a new value.
 * Loading the view adds a Next button that starts disabled, each choice in the list sets its state
 * again from the picker's current selection, and tapping it builds a fresh row for the first
 * selected policy and pushes the form holding that row. Saving is left to the form.
 */
#include "loyalty/DiscountPoliciesAddViewController.h"

#include <exception>

#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "loyalty/DiscPolicyDataEditViewController.h"
#include "records/DiscPolicy.h"
#include "records/DiscPolicyData.h"
#include "ui/NavigationController.h"

namespace {
// Calling staticClass() here builds the class object during static initialisation, before any code
// asks for it; nothing reads the reference itself.
[[maybe_unused]] const ns::Class& kDiscountPoliciesAddViewControllerRegistered =
    DiscountPoliciesAddViewController::staticClass();
}  // namespace

const ns::Class& DiscountPoliciesAddViewController::staticClass() {
    static const ns::Class cls("DiscountPoliciesAddViewController", &ModelDataPickerTableViewController::staticClass(),
                               [] {
                                   return std::static_pointer_cast<ns::Object>(
                                       ZOVViewController::newFromXib<DiscountPoliciesAddViewController>());
                               });
    return cls;
}
const ns::Class& DiscountPoliciesAddViewController::objectClass() const { return staticClass(); }

std::shared_ptr<DiscountPoliciesAddViewController> DiscountPoliciesAddViewController::self() {
    return std::static_pointer_cast<DiscountPoliciesAddViewController>(shared_from_this());
}

void DiscountPoliciesAddViewController::viewDidLoad() {
    // The title and the three flags go in before the base viewDidLoad, so they are already set
    // while it runs; the bar button is added after it.
    if (const auto& picker = modelDataPicker()) picker->setNavigationTitle(kTitleKey);
    setShouldDismissOnDemand(true);
    setShouldShowHideSearchForResultsCount(true);
    setShouldHaveCloseButton(true);
    ModelDataPickerTableViewController::viewDidLoad();
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kDone, kNextKey);
    // Nothing has been chosen yet; didSelectObjectAtIndexPath enables the button later.
    zovNavigationItem()->rightBarButtonEnable(false);
}

void DiscountPoliciesAddViewController::applySkin() {
    ModelDataPickerTableViewController::applySkin();
    // The cast gives null outside a navigation controller or inside one of another class, and the
    // bar then keeps its colours.
    if (auto navigation = std::dynamic_pointer_cast<ZOVNavigationController>(navigationController())) {
        navigation->applyThemeBarBackgroundColorName(std::string("editNavigationBarBackgroundColor"));
        navigation->applyThemeBackgroundColorName(std::string("editNavigationBackgroundColor"));
    }
}

void DiscountPoliciesAddViewController::didSelectObjectAtIndexPath(ns::IndexPath indexPath, bool shouldClose) {
    // The base call comes first because it updates the selection read below; a tap that leaves the
    // selection empty disables Next again.
    ModelDataPickerTableViewController::didSelectObjectAtIndexPath(indexPath, shouldClose);
    zovNavigationItem()->rightBarButtonEnable(!selectedItemsArray().empty());
}

bool DiscountPoliciesAddViewController::isNextEnabled() {
    return zovNavigationItem() && zovNavigationItem()->isRightBarButtonEnabledAtIndex(0);
}

// The row is prepared in a fixed order: defaults, then the policy, then clearing the value, so
// that no value set by the earlier steps reaches the form. An empty selection, an entry that is
// not a DiscPolicy or a missing navigation controller ends the method silently.
void DiscountPoliciesAddViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto& selection = selectedItemsArray();
    if (selection.empty()) return;
    auto policy = selection.front().objectAs<DiscPolicy>();
    auto navigation = navigationController();
    if (!policy || !navigation) return;
    auto row = std::make_shared<DiscPolicyData>();
    row->initWithDefaultValues();
    try {
        // The policy's next line is read from the database.
        row->setDiscPolicyModel(policy);
    } catch (const std::exception& e) {
        // Returning here drops the half-prepared row and leaves m_pushed as it was, so the user
        // stays on the list and can tap Next again.
        AlertControllerMethods::showAlertWithTitle("alertTitleError", e.what(), self());
        return;
    }
    // No value yet: the form asks for one.
    row->setValue(ns::Value());
    auto form = ZOVViewController::newFromXib<DiscPolicyDataEditViewController>();
    if (!form) return;
    form->setDiscPolicyData(row);
    // Only a weak reference is kept, so the picker does not keep a closed form alive.
    m_pushed = form;
    navigation->pushViewController(form, true);
}
