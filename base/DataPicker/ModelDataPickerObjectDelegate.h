// ModelDataPickerObjectDelegate: what a list of picker values tells its holder about a tap. Both operations are
// optional: by default every tap selects and nothing is reported.
//
// Use: a screen derives from it, gives itself to the list (weakly held) and answers
//     bool modelDataPickerObjectSenderShouldSelectModelDataPickerObject(ns::Object&, const ModelDataPickerObject::Ptr&)
// with false to refuse a tap. The sender is the list; the value is the tapped one. Main thread only.
#pragma once

#include "ModelDataPicker/ModelDataPickerObject.h"

class ModelDataPickerObjectDelegate {
public:
    virtual ~ModelDataPickerObjectDelegate() = default;

    // Asked before a tapped value is selected; false keeps it unselected (and nothing is reported).
    virtual bool modelDataPickerObjectSenderShouldSelectModelDataPickerObject(ns::Object& sender,
                                                                              const ModelDataPickerObject::Ptr& value) {
        (void)sender;
        (void)value;
        return true;
    }
    // A tapped value was selected.
    virtual void modelDataPickerObjectSenderDidSelectModelDataPickerObject(ns::Object& sender,
                                                                           const ModelDataPickerObject::Ptr& value) {
        (void)sender;
        (void)value;
    }
};
