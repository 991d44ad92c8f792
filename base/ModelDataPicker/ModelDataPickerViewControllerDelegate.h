// ModelDataPickerViewControllerDelegate: what a selection list tells the screen that opened it. Every operation is
// optional: the defaults answer "not implemented" (a question nobody answers counts as YES) or do nothing.
//
// Reports come on the main thread, after the list has closed (or at once when it stays open). The selection
// reported is the delegate's own copy: the list empties its own selection as soon as the report returns.
#pragma once

#include <optional>

#include "ns/Value.h"

class ModelDataPickerViewController;

class ModelDataPickerViewControllerDelegate {
public:
    virtual ~ModelDataPickerViewControllerDelegate() = default;

    // Before a presented list closes on Back, Done or a closing tap: NO keeps it open (the selection is reported
    // all the same). None: not answered (the list closes).
    virtual std::optional<bool> modelDataPickerViewControllerShouldDismiss(ModelDataPickerViewController& list,
                                                                           const ns::Array& selection) {
        (void)list, (void)selection;
        return std::nullopt;
    }
    // Before a tap is accepted, with the selection the tap would produce: the answer decides alone (the list's
    // selection limit is then not applied). None: not answered.
    virtual std::optional<bool> modelDataPickerViewControllerShouldSelectItemsArray(ModelDataPickerViewController& list,
                                                                                    const ns::Array& proposed) {
        (void)list, (void)proposed;
        return std::nullopt;
    }
    // The selection is reported: first the last selected entry (nil when none), then the whole selection in the
    // order it was made.
    virtual void didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                                    const ns::Value& item) {
        (void)list, (void)item;
    }
    virtual void didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController& list,
                                                                          ns::Array selection) {
        (void)list, (void)selection;
    }
    // The Close or Cancel button closed the list; the selection is not reported.
    virtual void didModelDataPickerCloseButtonTapped(ModelDataPickerViewController& list) { (void)list; }
};
