/*
 * Builds the form for one note: a text box for its text, followed by the date and store rows. The
 * rows work on the record that model() returns, and displayValue reads the text back from that
 * same record. Once the screen has appeared, the text box is asked to take the focus.
 */
#include "customers/edit/CustomerNotesEditViewController.h"

#include "EditTableViewController/EditTableViewItem.h"
#include "ThemeCategories/UIImageSkin.h"
#include "customers/edit/CustomerCardEditViewController.h"
#include "orm/NEBOrmModel.h"
#include "records/CustomerModelMethods.h"

const ns::Class& CustomerNotesEditViewController::staticClass() {
    static const ns::Class cls("CustomerNotesEditViewController", &EditCustomListViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<CustomerNotesEditViewController>());
    });
    return cls;
}
const ns::Class& CustomerNotesEditViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kCustomerNotesEditViewControllerRegistered =
    CustomerNotesEditViewController::staticClass();
}

void CustomerNotesEditViewController::buildEditViewController() {
    EditCustomListViewController::buildEditViewController();
    auto record = model();
    if (!record) return;
    // Embedded as a container view, the screen does not add the note to its own models to update.
    // Standing alone it does, provided the record is an ORM model.
    if (!loadAsContainerView()) {
        if (auto note = std::dynamic_pointer_cast<NEBOrmModel>(record)) addUpdateModel(note);
    }
    auto row = editTableViewItem();
    auto text = EditTableViewItem::initWithColumnName("notes", record);
    const std::string column = "notes";
    // The customer field's translation is preferred; the general notes label is the fallback when
    // there is none.
    const std::string caption = CustomerModelMethods::getTranslationForCustomerField(column).value_or("labelNotes");
    text->setTitle(caption);
    text->setLeftImageName("notesButton", kImageGroupGlobal);
    text->setItemType(EditTableViewItem::kItemTypeTextView);
    // The text is read-only when the calling row is. Without a calling row it can be edited.
    text->setIsDisplayOnly(row && row->isDisplayOnly());
    text->setLimit(kNotesLimit);
    // Room for a few lines of the note.
    text->setItemHeight(kNotesRowHeight);
    text->setOrder(1);
    addCellItem(text, 0);
    // Starts at order 2 because the text box holds order 1; a row added between them means raising
    // this number.
    CustomerCardEditViewController::addDateAndStoreRows(*this, record, 2);
}

void CustomerNotesEditViewController::viewDidAppear(bool animated) {
    EditCustomListViewController::viewDidAppear(animated);
    // The rows are made by the layout that follows the reload of the appearance: lay out first.
    view()->layoutIfNeeded();
    // No row is built without a record, so the lookup can come back empty.
    if (auto text = getItemForColumn("notes", model())) text->checkAndGetFocus();
}

ns::Value CustomerNotesEditViewController::displayValue() {
    auto record = model();
    if (!record) return {};
    return record->valueForKey("notes");
}
