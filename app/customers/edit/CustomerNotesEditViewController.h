// CustomerNotesEditViewController: one note of a customer: its text (editable when the list's row is), its date
// and its store. The text takes the focus when the screen appears.
//
// Threads: main thread only.
#pragma once

#include "EditTableViewController/EditCustomListViewController.h"

class CustomerNotesEditViewController : public EditCustomListViewController {
public:
    static constexpr std::int64_t kNotesLimit = 1000;
    static constexpr double kNotesRowHeight = 140;

    void buildEditViewController() override;
    void viewDidAppear(bool animated) override;
    // The note's text; nil without a record.
    ns::Value displayValue() override;

    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
