/*
 * Shows one customer's notes as an editable list and, when it holds a customer itself, writes the
 * changes back. setCustomer fetches the notes into one item, the list works on that item, and
 * didDoneButtonTapped collects the modified and deleted notes from it. getAttributedTitleForNotes
 * renders a note for both uses: prepareDetailItemWith takes the styled text for a row,
 * displayValue the plain string for a summary of the list. setCustomer has to run before the view
 * loads, because viewDidLoad adds Cancel and Save only when a customer is already held.
 */
#include "customers/edit/CustomerNotesDetailViewController.h"

#include "Categories/NSDateAdditions.h"
#include "EditTableViewController/EditModelDictionary.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "customers/edit/CustomerNotesEditViewController.h"
#include "ns/DateFormatter.h"
#include "records/Customer.h"
#include "records/CustomerNotes.h"
#include "records/Iuser.h"
#include "records/Store.h"
#include "ui/TextAttributes.h"

const ns::Class& CustomerNotesDetailViewController::staticClass() {
    static const ns::Class cls("CustomerNotesDetailViewController",
                               &CustomerEditDetailTableViewController::staticClass(), [] {
                                   return std::static_pointer_cast<ns::Object>(
                                       ZOVViewController::newFromXib<CustomerNotesDetailViewController>());
                               });
    return cls;
}
const ns::Class& CustomerNotesDetailViewController::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass() during static initialisation, so the class object is built even if nothing
// else has asked for it yet.
[[maybe_unused]] const ns::Class& kCustomerNotesDetailViewControllerRegistered =
    CustomerNotesDetailViewController::staticClass();

// The text of a record's column; "" for no record or a value that is no text.
std::string columnTextOf(const std::shared_ptr<ns::Object>& record, const char* column) {
    if (!record) return {};
    const ns::Value value = record->valueForKey(column);
    return value.isString() ? value.stringValue() : std::string();
}

// With a null font the dictionary stays empty, so the text carries no font attribute instead of a
// null one.
ns::AttributedString styled(const std::string& text, const ui::FontPtr& font) {
    ns::Dictionary attributes;
    if (font) attributes[ns::Value(ui::kFontAttributeName)] = ns::Value(font);
    return ns::AttributedString(text, ns::Value(attributes));
}
}  // namespace

// ---- Customer ----

void CustomerNotesDetailViewController::setCustomer(const std::shared_ptr<Customer>& customer) {
    m_customer = customer;
    // Dropping the customer drops the item too, so the list does not go on showing the previous
    // customer's notes.
    if (!customer) {
        setMyTableViewItem(nullptr);
        return;
    }
    // When the fetch returns nothing the vector stays empty and the item is still made, so the
    // list opens without rows. The record class is passed separately because an empty vector holds
    // no record to take it from.
    std::vector<EditTableViewItem::ModelPtr> records;
    if (auto notes = CustomerNotes::fetchNotesForCustomerCode(columnTextOf(customer, "code"))) {
        for (const auto& note : *notes) records.push_back(note);
    }
    auto item = EditTableViewItem::initWithColumnNameForModelsArray("notes", records, &CustomerNotes::staticOrmClass());
    item->setLabelTitle("labelCustomerNotes");
    setMyTableViewItem(item);
}

// The parameter is empty after the move, so the base class must be given the member and not the
// parameter.
void CustomerNotesDetailViewController::setMyTableViewItem(ItemPtr item) {
    m_myTableViewItem = std::move(item);
    setEditTableViewItem(m_myTableViewItem);
}

void CustomerNotesDetailViewController::viewDidLoad() {
    CustomerEditDetailTableViewController::viewDidLoad();
    // An editor that was set before loading is kept.
    if (!customEditViewController())
        setCustomEditViewController(ZOVViewController::newFromXib<CustomerNotesEditViewController>());
    // Without a customer the list serves a form that does the saving, so it gets no buttons of its
    // own.
    if (!customer()) return;
    auto buttons = zovNavigationItem();
    buttons->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    buttons->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    // Nothing has been changed yet when the list opens, so there is nothing to save.
    buttons->rightBarButtonEnable(false);
}

// ---- Fonts and titles ----

ui::FontPtr CustomerNotesDetailViewController::dateTitleFont() {
    // Looked up once and then kept, since a title is built for each row and again for each note in
    // displayValue.
    if (!m_dateTitleFont) m_dateTitleFont = UIFontSkin::fontWithStyle(4, 4);
    return m_dateTitleFont;
}
ui::FontPtr CustomerNotesDetailViewController::storeTitleFont() {
    if (!m_storeTitleFont) m_storeTitleFont = UIFontSkin::fontWithStyle(4, 2);
    return m_storeTitleFont;
}
ui::FontPtr CustomerNotesDetailViewController::noteTitleFont() {
    if (!m_noteTitleFont) m_noteTitleFont = UIFontSkin::fontWithStyle(2, 2);
    return m_noteTitleFont;
}

// Each optional line brings its own line break and the note's text comes last without one. With
// the date but not the store, a note "Call back" gives the date, a break, then "Call back". A null
// note gives an empty title.
ns::AttributedString CustomerNotesDetailViewController::getAttributedTitleForNotes(
    const std::shared_ptr<ns::Object>& note, bool withDate, bool storeVisible) {
    ns::AttributedString title;
    if (!note) return title;
    if (withDate) {
        const ns::Value date = note->valueForKey("curdate");
        // A note without a valid date still gets its date line, left blank.
        const std::string shown =
            date.isDate() ? GlobalFormatters::displayDateFormatter()->stringFromDate(date.dateValue()) : std::string();
        title.append(styled(shown + "\n", dateTitleFont()));
    }
    if (storeVisible) {
        title.append(styled(Store::getDescrForCurstore(columnTextOf(note, "curstore")) + "  " +
                                Iuser::getDescrForIuserCode(columnTextOf(note, "iuser")) + "\n",
                            storeTitleFont()));
    }
    title.append(styled(columnTextOf(note, "notes"), noteTitleFont()));
    return title;
}

// ---- Rows ----

EditDetailTableViewController::ItemPtr CustomerNotesDetailViewController::getNewDetailItem() {
    auto item = CustomerEditDetailTableViewController::getNewDetailItem();
    if (!item) return item;
    item->setTitle("labelAddNewNote");
    auto owner = customer();
    // A new note must carry the customer's code to belong to that customer. When no customer is
    // held, the note stays as the base class made it.
    if (auto note = std::dynamic_pointer_cast<CustomerNotes>(item->getMainModel()); note && owner)
        note->setCustomer(owner->valueForKey("code"));
    return item;
}

void CustomerNotesDetailViewController::prepareDetailItemWith(const ItemPtr& item) {
    CustomerEditDetailTableViewController::prepareDetailItemWith(item);
    // Runs after the base class so that this title is the one that stays. Rows show date and store
    // in full because each must be readable without its neighbours.
    if (item) item->setAttributedTitle(getAttributedTitleForNotes(item->getMainModel(), true, true));
}

// Compares each note only with the one before it, so the order of the models matters. Notes A and
// B of Monday and C of Tuesday give Monday's date, A, a blank line, B, a blank line, Tuesday's
// date, C. A day that comes back after another day has its date printed again.
ns::Value CustomerNotesDetailViewController::displayValue() {
    auto item = editTableViewItem();
    if (!item) return {};
    std::string text;
    std::optional<ns::Date> previousDay;
    bool first = true;
    for (const auto& note : item->getFinalDetailModelsArray()) {
        const ns::Value date = note->valueForKey("curdate");
        std::optional<ns::Date> day;
        // Cut to the start of the day, so notes written at 9:00 and 17:00 count as the same day.
        if (date.isDate()) day = NSDateAdditions::getDateStart(date.dateValue());
        // The first flag is needed because previousDay starts empty and would equal the empty day
        // of an undated first note. Later undated notes in a row do compare equal and get no
        // further date line.
        const bool withDate = first || day != previousDay;
        if (!first) text += "\n\n";
        text += getAttributedTitleForNotes(note, withDate, false).string();
        previousDay = day;
        first = false;
    }
    return text.empty() ? ns::Value() : ns::Value(text);
}

// ---- Saving a lone list ----

void CustomerNotesDetailViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto owner = customer();
    auto item = editTableViewItem();
    // Without a customer or an item the tap does nothing and the screen stays open.
    if (!owner || !item) return;
    std::vector<std::shared_ptr<NEBOrmModel>> notes;
    for (const auto& note : item->detailModifiedModelsMutableArray()) {
        // Only notes that are already stored are prepared as updates; new ones go into the batch
        // as they are.
        if (!note->isNew()) note->prepareUpdate();
        notes.push_back(note);
    }
    for (const auto& note : item->detailDeletedModelsMutableArray()) {
        // Removal is an ordinary column change, so removed notes are saved in the same batch as
        // the edited ones.
        note->setValueForKey(ns::Value(std::int64_t{1}), "canceled");
        // A note loaded as "Call back", emptied and then removed is saved as "Call back" with
        // canceled 1. Without a loaded record to read from, the text stays empty.
        if (columnTextOf(note, "notes").empty()) {
            // A note whose text was erased before it was removed keeps the text it had.
            if (const auto& loaded = note->originalRecordDictionary()) {
                auto found = loaded->find(ns::Value("notes"));
                if (found != loaded->end()) note->setValueForKey(found->second, "notes");
            }
        }
        notes.push_back(note);
    }
    bool saved = false;
    if (!notes.empty()) {
        // A failed save leaves before the notification and the closing, so the list stays open and
        // listeners are not told of a change.
        if (!updateModelsArray(notes)) return;
        saved = true;
        sendUpdateNotification(kNotesNotification, owner, nullptr);
    }
    // Returned even when there was nothing to save; CustomerUpdated is then false, which lets the
    // caller skip a refresh.
    auto result = EditModelDictionary::create();
    result->setValueForKey(ns::Value(owner), "Customer");
    result->setValueForKey(ns::Value(saved), "CustomerUpdated");
    if (auto container = topContainerViewController()) {
        container->dismissWithReturnedObject(result);
    }
}
