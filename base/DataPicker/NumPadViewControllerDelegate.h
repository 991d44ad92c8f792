// NumPadViewControllerDelegate: what the numeric keypad tells the screen that configured it (the num button, the
// values chosen from a key's list, the mode and action keys, every change of the entry).
//
// Every operation is optional: the defaults below are what an object that does not implement it answers (a
// question answers YES; `numPadViewControllerShouldShowNumButton` answers none, so the keypad's own flag decides).
// The keypad is the first argument of each. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

class ModelDataPickerObject;
class NumPadViewController;
class ZOVButton;

class NumPadViewControllerDelegate {
public:
    virtual ~NumPadViewControllerDelegate() = default;

    // Whether the num button shows; none leaves it to the keypad's `enableNumButton`.
    virtual std::optional<bool> numPadViewControllerShouldShowNumButton(NumPadViewController& /*numPad*/,
                                                                        ZOVButton* /*numButton*/) {
        return std::nullopt;
    }
    virtual void numPadViewControllerDidNumButtonTapped(NumPadViewController& /*numPad*/, ZOVButton* /*numButton*/) {}
    // A value (or none) was applied as the chosen value of the key with that code.
    virtual void numPadViewControllerDidApplySelectedItem(NumPadViewController& /*numPad*/,
                                                          const std::shared_ptr<ModelDataPickerObject>& /*item*/,
                                                          const std::string& /*buttonCode*/) {}
    // Asked before a tap on "DONE", "CLOSE", "AMOUNT" or "PERC" is handled; NO drops the tap.
    virtual bool numPadViewControllerShouldContinueWithTappedButtonCode(NumPadViewController& /*numPad*/,
                                                                        const std::string& /*code*/) {
        return true;
    }
    // After such a tap was handled.
    virtual void numPadViewControllerDidTappedButtonCode(NumPadViewController& /*numPad*/,
                                                         const std::string& /*code*/) {}
    // After every change of the entry while the keypad's view is loaded.
    virtual void numPadViewControllerDidChangedSelectedString(NumPadViewController& /*numPad*/,
                                                              const std::string& /*selectedString*/) {}
};
