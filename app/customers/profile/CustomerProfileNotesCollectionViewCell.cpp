/*
 * Fills a profile card's table with a customer's notes, one section per calendar day. Loading
 * fetches the notes, sorts them newest first and cuts them into days: the base class's details
 * array keeps the day texts in display order, and a dictionary keyed by the same texts holds the
 * notes. The table methods go from section index to day text to notes, so the two stores must be
 * filled together and hold matching texts. A notification about the shown customer starts a new
 * load. The nib and the class object are registered while static objects are initialised.
 */
#include "customers/profile/CustomerProfileNotesCollectionViewCell.h"

#include <algorithm>

#include "GeneralClasses/GlobalFormatters.h"
#include "customers/profile/CustomerProfileDetailTableViewCell.h"
#include "HeaderViews/ZOVTableViewHeaderView.h"
#include "ModelDataPicker/ModelTableViewCell.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "records/Customer.h"
#include "records/CustomerNotes.h"
#include "records/RecordValues.h"
#include "ui/Label.h"
#include "ui/Nib.h"

namespace {

// Character limits are tested with a strict "greater than", so a text exactly at a limit gets the
// smaller height: 300 characters on one line give 65, 301 give 85.
constexpr std::size_t kManyCharacters = 300;
constexpr std::size_t kSeveralCharacters = 200;
constexpr std::size_t kLongLineCharacters = 110;
constexpr double kManyLinesHeight = 85;
constexpr double kTwoLinesHeight = 65;
constexpr double kLongLineHeight = 50;
constexpr double kShortHeight = 43;

// Sort key of a note. A note without a date counts as 0, the reference date itself, so it lands
// behind notes dated later than that.
double secondsOf(const std::shared_ptr<CustomerNotes>& note) {
    return note->curdate().isDate() ? note->curdate().dateValue().timeIntervalSinceReferenceDate() : 0;
}

}  // namespace

// Adds nothing to the base card's views, so the outlets used here are the ones buildBaseViews sets
// up.
struct CustomerProfileNotesCollectionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerProfileNotesCollectionViewCell>();
        CustomerProfileCollectionViewCell::buildBaseViews(cell);
        return {cell};
    }
};

namespace {
// The comma expression runs registerNib during static initialisation and then yields true, so the
// nib name is known before a page asks for it.
const bool kCustomerProfileNotesCollectionViewCellNibRegistered =
    (CustomerProfileNotesCollectionViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerProfileNotesCollectionViewCellRegistered =
    CustomerProfileNotesCollectionViewCell::staticClass();
}  // namespace

void CustomerProfileNotesCollectionViewCell::registerNib() {
    // A function-local static runs its initialiser once, so repeated calls do not register the nib
    // again.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerProfileNotesCollectionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerProfileNotesCollectionViewCellNibRegistered;
}

// The tests run from tallest to shortest and the first match wins. A text of 250 characters
// without a break is one line, fails the 300 test, passes the 200 test and gets 65. A closing line
// break counts as a further line, so "a\n" also gets 65. An empty text gets 43.
double CustomerProfileNotesCollectionViewCell::heightForNoteText(const std::string& text) {
    const std::size_t lines = 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const std::size_t length = ns::utf16Length(text);
    if (lines > 2 || length > kManyCharacters) return kManyLinesHeight;
    if (lines > 1 || length > kSeveralCharacters) return kTwoLinesHeight;
    if (length > kLongLineCharacters) return kLongLineHeight;
    return kShortHeight;
}

void CustomerProfileNotesCollectionViewCell::awakeFromNib() {
    CustomerProfileCollectionViewCell::awakeFromNib();
    // The identifier must be registered before tableViewViewForHeaderInSection dequeues with it.
    if (auto table = mainTableView()) ZOVTableViewHeaderView::registerOnTableView(table, kHeaderIdentifier);
    m_rowsPerSectionDictionary.clear();
    registerNotification("customerNotesNotif");
}

// Rebuilds both stores from scratch. Without a customer, without a string code or after a failed
// fetch, the dictionary and the day list both end up empty.
void CustomerProfileNotesCollectionViewCell::initializeDetailsData() {
    m_rowsPerSectionDictionary.clear();
    auto shown = customer();
    ns::Array days;
    if (shown && shown->code().isString()) {
        std::vector<std::shared_ptr<CustomerNotes>> notes =
            CustomerNotes::fetchNotesForCustomerCode(shown->code().stringValue()).value_or(
                std::vector<std::shared_ptr<CustomerNotes>>{});
        // Sorting must come before grouping, because the loop below recognises a day only as a run
        // of neighbouring notes. The stable sort keeps notes of equal time in the order they were
        // fetched.
        std::stable_sort(notes.begin(), notes.end(),
                         [](const auto& a, const auto& b) { return secondsOf(a) > secondsOf(b); });
        std::vector<std::shared_ptr<CustomerNotes>> day;
        std::string dayText;
        for (const auto& note : notes) {
            // The displayed text decides what a day is. Undated notes get an empty text and so
            // form a section with an empty title.
            const std::string text = note->curdate().isDate()
                                         ? GlobalFormatters::displayDateFormatter()->stringFromDate(
                                               note->curdate().dateValue())
                                         : std::string();
            // A new text closes the running day. Notes with the texts A, A, B store A with two
            // notes when B arrives, and B stays open until the loop ends.
            if (!day.empty() && text != dayText) {
                m_rowsPerSectionDictionary[dayText] = std::move(day);
                days.emplace_back(dayText);
                // A moved-from vector has an unspecified content, so it is cleared before it
                // collects the next day.
                day.clear();
            }
            dayText = text;
            day.push_back(note);
        }
        // The loop stores a day only when another follows, so the last one is stored here.
        if (!day.empty()) {
            m_rowsPerSectionDictionary[dayText] = std::move(day);
            days.emplace_back(dayText);
        }
    }
    setDetailsArray(std::move(days));
}

const std::vector<std::shared_ptr<CustomerNotes>>* CustomerProfileNotesCollectionViewCell::notesOfSection(
    std::int64_t section) const {
    // detailsArray() is not const, hence the cast; the array is only read here.
    auto& days = const_cast<CustomerProfileNotesCollectionViewCell*>(this)->detailsArray();
    if (section < 0 || static_cast<std::size_t>(section) >= days.size()) return nullptr;
    // The returned pointer refers into the dictionary and is valid only until the next load clears
    // it.
    auto found = m_rowsPerSectionDictionary.find(textOf(days[static_cast<std::size_t>(section)]));
    return found == m_rowsPerSectionDictionary.end() ? nullptr : &found->second;
}

// Gives null for a section or row out of range, which the row and height methods handle.
std::shared_ptr<CustomerNotes> CustomerProfileNotesCollectionViewCell::noteAtIndexPath(ns::IndexPath indexPath) const {
    const auto* notes = notesOfSection(indexPath.section);
    if (!notes || indexPath.row < 0 || static_cast<std::size_t>(indexPath.row) >= notes->size()) return nullptr;
    return (*notes)[static_cast<std::size_t>(indexPath.row)];
}

// Customers are compared by code, not by object, so a notification carrying another instance of
// the same customer still reloads the card.
void CustomerProfileNotesCollectionViewCell::notificationCenter(const ns::Notification& notification) {
    auto notified = notification.object.objectAs<Customer>();
    auto shown = customer();
    if (!notified || !shown || textOf(notified->code()) != textOf(shown->code())) return;
    checkAndLoadDetails();
}

// ---- Table ----

std::int64_t CustomerProfileNotesCollectionViewCell::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<std::int64_t>(detailsArray().size());
}

std::int64_t CustomerProfileNotesCollectionViewCell::tableViewNumberOfRowsInSection(ui::TableView&,
                                                                                   std::int64_t section) {
    const auto* notes = notesOfSection(section);
    return notes ? static_cast<std::int64_t>(notes->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> CustomerProfileNotesCollectionViewCell::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    const std::shared_ptr<CustomerNotes> note = noteAtIndexPath(indexPath);
    if (auto row = std::dynamic_pointer_cast<CustomerProfileDetailTableViewCell>(
            table.dequeueReusableCell(tableViewCellIdentifierToRegister(), indexPath))) {
        // The details card's row draws a note in its note form.
        row->setTypeCell(CustomerProfileDetailTableViewCell::kTypeNotes);
        if (note) row->setModelObject(ns::Value(note));
        return row;
    }
    // Without the details card's row: the note's text on a plain row.
    auto plain = ui::View::create<ZOVTableViewCell>();
    // Reached when the dequeue gives nothing or a row of another class. Zero lines means no limit,
    // so a long note wraps.
    if (auto label = plain->textLabel()) {
        label->setNumberOfLines(0);
        label->setText(note ? textOf(note->notes()) : std::string());
        UIViewTheme::applyThemeTextColorName(label, "customerTimelineContainerLabelTextColor");
        UIViewTheme::applyThemeFontStyle(label, 2, 2);
    }
    return plain;
}

// The height comes from the text alone, so it can be answered before the row exists. A missing
// note counts as an empty text and gets 43.
ui::Float CustomerProfileNotesCollectionViewCell::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                   ns::IndexPath indexPath) {
    const std::shared_ptr<CustomerNotes> note = noteAtIndexPath(indexPath);
    return heightForNoteText(note ? textOf(note->notes()) : std::string());
}

ui::Float CustomerProfileNotesCollectionViewCell::tableViewHeightForHeaderInSection(ui::TableView&, std::int64_t) {
    return kHeaderHeight;
}

std::shared_ptr<ui::View> CustomerProfileNotesCollectionViewCell::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                                 std::int64_t section) {
    auto header = std::dynamic_pointer_cast<ZOVTableViewHeaderView>(table.dequeueReusableHeaderFooterView(kHeaderIdentifier));
    if (!header) return nullptr;
    header->setDisableImageView(true);
    const auto& days = detailsArray();
    // Header views are reused, so the title is set even when there is no day for the section;
    // otherwise the text of an earlier section would stay.
    if (auto title = header->headerTitleLabel())
        title->setText(section >= 0 && static_cast<std::size_t>(section) < days.size()
                           ? textOf(days[static_cast<std::size_t>(section)])
                           : std::string());
    return header;
}

const ns::Class& CustomerProfileNotesCollectionViewCell::staticClass() {
    // Built on the first call and shared afterwards. Taking the base class's object as an argument
    // makes sure that one exists first; the lambda lets an instance be made from the nib by class.
    static const ns::Class cls("CustomerProfileNotesCollectionViewCell",
                               &CustomerProfileCollectionViewCell::staticClass(), [] {
                                   return ZOVCollectionViewCell::newFromXibName<CustomerProfileNotesCollectionViewCell>(
                                       kNibName);
                               });
    return cls;
}
const ns::Class& CustomerProfileNotesCollectionViewCell::objectClass() const { return staticClass(); }
