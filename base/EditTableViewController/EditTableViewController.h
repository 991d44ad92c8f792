// EditTableViewController: the screen of a record edit form, to which edit items (EditTableViewItem) are attached.
//
// For now it holds only what an item asks of its form: the form is a scroll screen whose `currentLanguage` (from
// ZOVViewController) gives the language in which its items look up list texts and in which the screens they open
// are shown. The rows, section headers, cells and the saving of the form are to come on this class.
//
//     auto form = ZOVViewController::create<EditTableViewController>();
//     item->applyEditViewController(form);          // the item now belongs to the form
//
// Threads: main thread only.
#pragma once

#include "ZOVClasses/ZOVScrollViewController.h"

class EditTableViewController : public ZOVScrollViewController {
public:
    const ns::Class& objectClass() const override;
    static const ns::Class& staticClass();
};
