// DatePickerViewControllerDelegate: what the date picker screen asks and tells the object that opened it. The
// picker index (0, 1, 2) says which of the screen's pickers offers or applied the value; the value is a date, or a
// number for the day, month and year wheels.
//
// Both operations are optional: the defaults are what an object that does not implement them answers (a value is
// accepted; nothing is done once it is applied). Main thread only.
#pragma once

#include <cstdint>

#include "ns/Value.h"

class DatePickerViewController;

class DatePickerViewControllerDelegate {
public:
    virtual ~DatePickerViewControllerDelegate() = default;

    // A picker of the screen offers a value: false refuses it and the picker goes back to its previous value.
    virtual bool datePickerViewControllerShouldApplyDate(DatePickerViewController& /*controller*/,
                                                         const ns::Value& /*date*/, std::uint64_t /*index*/) {
        return true;
    }
    // A picker of the screen applied a value.
    virtual void datePickerViewControllerDidApplyDate(DatePickerViewController& /*controller*/,
                                                      const ns::Value& /*date*/, std::uint64_t /*index*/) {}
};
