// DiscountPoliciesAddViewController: the first step of a new discount value: a list of the policies the user may
// change, from which one is chosen; "Next" (enabled once a policy is chosen) opens the value form for a new value of
// that policy, with today as its period and no value yet, on the picker's own navigation stack.
//
//     auto picker = ZOVViewController::newFromXib<DiscountPoliciesAddViewController>();
//     picker->setModelDataPicker(ModelDataPicker::initWithPickerClassName(&DiscPolicy::staticOrmClass(), policies));
//     TopContainerViewController::presentFromBottomVC(picker, listScreen);
//
// Ownership: as the list picker it is (the picker's list strongly). Main thread only.
#pragma once

#include <memory>

#include "ModelDataPicker/ModelDataPickerTableViewController.h"

class DiscPolicyDataEditViewController;

class DiscountPoliciesAddViewController : public ModelDataPickerTableViewController {
public:
    static constexpr const char* kTitleKey = "labelSelectScenario";
    static constexpr const char* kNextKey = "buttonNext";

    void applySkin() override;
    void didSelectObjectAtIndexPath(ns::IndexPath indexPath, bool shouldClose) override;
    // Starts a new value of the first chosen policy and pushes its form; nothing without a chosen policy. A database
    // that cannot be read shows its error in an alert and pushes nothing.
    void didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) override;
    // Whether Next is enabled.
    bool isNextEnabled();
    // The value form pushed last by Next (null before).
    std::shared_ptr<DiscPolicyDataEditViewController> pushedEditViewController() const { return m_pushed.lock(); }

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<DiscountPoliciesAddViewController> self();
    std::weak_ptr<DiscPolicyDataEditViewController> m_pushed;
};
