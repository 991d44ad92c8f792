// What a bottom sheet tells its delegate; every operation is optional.
#pragma once

#include <memory>

class BottomPickerViewController;
class ZOVButton;
namespace ns {
class Object;
}

class BottomPickerViewControllerDelegate {
public:
    virtual ~BottomPickerViewControllerDelegate() = default;
    // The hosted screen has just been placed in the sheet.
    virtual void bottomPickerViewControllerDidLoadContainerViewController(BottomPickerViewController& /*sheet*/) {}
    // Done was tapped. A delegate that takes Done over handles it and answers true: the sheet then stays open
    // (the delegate closes it with dismiss()). The default answers false: not taken over, the sheet closes.
    virtual bool bottomPickerViewControllerDidDoneButtonTapped(BottomPickerViewController& /*sheet*/,
                                                               ZOVButton* /*doneButton*/) {
        return false;
    }
    // Cancel was tapped and the sheet is closing.
    virtual void bottomPickerViewControllerDidCancelButtonTapped(BottomPickerViewController& /*sheet*/,
                                                                 const std::shared_ptr<ns::Object>& /*sender*/) {}
};
