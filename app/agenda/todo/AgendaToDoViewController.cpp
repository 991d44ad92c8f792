/*
 * Runs the agenda's to-do page: it groups to-dos by category, sets up their rows and carries out
 * adding, editing, completing and cancelling. The filter rows are built once from the categories,
 * and refreshSectionsArrayWithDetailArray sorts the day's items into them by category code. Row
 * actions come in through the delegate methods and work on the to-do that the row or its button
 * carries. Completing and cancelling both end in didChangeToDo, which clears the reminder and
 * sends the update notification; a failure shows an alert instead and sends nothing.
 */
#include "agenda/todo/AgendaToDoViewController.h"

#include <utility>
#include <vector>

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "agenda/todo/AgendaToDoEditViewController.h"
#include "agenda/todo/AgendaToDoTableViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Error.h"
#include "records/RecordValues.h"
#include "records/ToDoCateg.h"
#include "records/ToDoTran.h"
#include "ui/Nib.h"
#include "utilities/LocalNotificationsManager.h"

namespace todopage {
constexpr std::int64_t kHeaderTextColorIndex = 0;
}  // namespace todopage

// The class object is made once, on first use, together with a factory that can create the page
// from its class.
const ns::Class& AgendaToDoViewController::staticClass() {
    static const ns::Class cls(kClassName, &AgendaDetailViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newViewController<AgendaToDoViewController>());
    });
    return cls;
}
const ns::Class& AgendaToDoViewController::objectClass() const { return staticClass(); }

namespace {
// Touches the class during static initialisation, so it exists before any page has been created.
[[maybe_unused]] const ns::Class& kAgendaToDoViewControllerClass = AgendaToDoViewController::staticClass();
}

// ---- Set-up ----

void AgendaToDoViewController::postInit() {
    AgendaDetailViewController::postInit();
    setEnableAddMenu(true);
}

// Builds the filter rows as soon as the view has loaded; the result is not needed here, only the
// building.
void AgendaToDoViewController::viewDidLoad() {
    AgendaDetailViewController::viewDidLoad();
    (void)filterSectionsArray();
}

// Either label may still be missing when the language is applied, so both are tested.
// loadHeaderView translates its own label, which covers the case where it runs after this.
void AgendaToDoViewController::applyLanguage() {
    AgendaDetailViewController::applyLanguage();
    if (auto title = filterHeaderLabel()) title->applyTranslationKey(kFiltersKey);
    if (m_headerLabel) m_headerLabel->applyTranslationKey(kDescriptionKey);
}

// Puts the description label into the header strip, pinned to all four sides with an inset at the
// leading one. Without a strip no label is made. The label is remembered so that applyLanguage can
// translate it again.
void AgendaToDoViewController::loadHeaderView() {
    auto strip = detailHeaderView();
    if (!strip) return;
    auto label = ui::View::create<ZOVLabel>(strip->bounds());
    label->applyTheme(0, shared_from_this());
    UIViewTheme::applyThemeTextColor(label, todopage::kHeaderTextColorIndex);
    label->applyTranslationKey(kDescriptionKey);
    UIViewConstraints::addSubview(strip, label, ns::Value{{"Top", 0}, {"Bottom", 0}, {"Leading", kHeaderLeading},
                                                          {"Trailing", 0}});
    m_headerLabel = label;
}

// Registers first, because the lookup by name depends on it; repeated calls register nothing
// twice.
std::shared_ptr<ui::Nib> AgendaToDoViewController::getCellNib() {
    AgendaToDoTableViewCell::registerNib();
    return ui::Nib::nibWithName(kCellNibName);
}

// ---- Sections ----

const AgendaDetailViewController::Items& AgendaToDoViewController::filterSectionsArray() {
    // Later calls return the stored rows without fetching again. The flag is set before the work
    // starts, so a call that comes back here during the building does not start it a second time.
    if (m_filterSectionsBuilt) return AgendaDetailViewController::filterSectionsArray();
    m_filterSectionsBuilt = true;
    const ToDoCateg::ToDoCategs categories = ToDoCateg::fetchToDoCategArray();
    Items rows;
    for (const auto& category : categories) {
        if (!category) continue;
        // One filter row per category. The code in sectionObject is what to-dos are matched
        // against; groupByObject keeps the category itself, whose active flag decides later
        // whether an empty row is hidden.
        auto row = CalendarTableViewItem::create();
        const std::string descr = textOf(category->descr());
        row->setTitle(descr);
        row->setShortTitle(descr);
        row->setSectionObject(category->code());
        row->setGroupByObject(ns::Value(category));
        row->setBackColorName(textOf(category->rgb()));
        rows.push_back(row);
    }
    // With a single category a row for all would only repeat it, so it needs at least two: three
    // categories give four rows, one category gives one. The row has no sectionObject, and that
    // absence is how other methods recognise it.
    if (rows.size() >= 2) {
        auto all = CalendarTableViewItem::create();
        all->setTitle(kAllKey);
        all->setShortTitle(kAllKey);
        all->setGroupByObject(ns::Value(std::string(kAllKey)));
        rows.insert(rows.begin(), all);
    }
    setFilterSectionsArray(std::move(rows));
    return AgendaDetailViewController::filterSectionsArray();
}

// Produces one section per filter row, in the same order, so an index means the same in both
// arrays. Each category row gets its visible items as its section and all its items, hidden ones
// included, as its item array. With three items of one category, one of them not visible, the
// section holds two and the item array three.
void AgendaToDoViewController::refreshSectionsArrayWithDetailArray(const Items& items) {
    const Items visible = UserAgendaMethods::getVisibleItemArrayFromArray(items);
    Sections sections;
    for (const Item& section : filterSectionsArray()) {
        if (!section) continue;
        Items shown;
        if (!section->sectionObject().isNull()) {
            Items all;
            for (const Item& item : items)
                if (item && item->sectionObject() == section->sectionObject()) all.push_back(item);
            for (const Item& item : visible)
                if (item->sectionObject() == section->sectionObject()) shown.push_back(item);
            section->setSectionArray(shown);
            // With no items at all the row's object is cleared. If there are items but none in
            // this category, the row gets an empty array instead.
            if (items.empty())
                section->setItemObject(ns::Value());
            else
                section->setItemArray(all);
        } else {
            // The row for all collects nothing itself, yet an empty section is still added for it
            // below, which keeps the indexes in step.
            section->setSectionArray({});
            section->setItemObject(ns::Value());
        }
        // Shown is the starting point on every refresh, so a row hidden earlier can return. A
        // category is hidden only when it is inactive and has no visible to-do; an inactive one
        // with a to-do stays. The row for all carries a string instead of a category and is never
        // hidden here.
        section->setIsHidden(false);
        if (shown.empty())
            if (auto category = section->groupByObject().objectAs<ToDoCateg>())
                section->setIsHidden(!category->active().boolValue());
        sections.push_back(std::move(shown));
    }
    // Without categories there is still one empty section, so the array is never empty.
    if (sections.empty()) sections.emplace_back();
    setDetailSectionsArray(std::move(sections));
}

std::shared_ptr<ui::TableViewCell> AgendaToDoViewController::prepareCell(const std::shared_ptr<ui::TableViewCell>& cell,
                                                                        ns::IndexPath indexPath, const Item& item) {
    auto prepared = AgendaDetailViewController::prepareCell(cell, indexPath, item);
    // The two codes are the ones that actionMenuButtonDidSelectActionMenuCode answers. A summary
    // row may have lost its button and is then skipped.
    if (auto row = std::dynamic_pointer_cast<AgendaToDoTableViewCell>(prepared))
        if (auto button = row->actionMenuButton()) {
            button->addActionMenuCode(ActionMenuButton::kActionEdit);
            button->addActionMenuCode(ActionMenuButton::kActionCancel);
        }
    return prepared;
}

// Returns false when the row cannot simply be redrawn: no to-do, a cancelled one, or one whose
// time or category has changed and which may belong in another place. Otherwise the item's status
// becomes 1 for completed or 0 for open before the base redraws the row.
bool AgendaToDoViewController::refreshCell(const std::shared_ptr<ui::TableViewCell>& cell, ns::IndexPath indexPath,
                                           const Item& item) {
    auto todo = item ? item->itemObject().objectAs<ToDoTran>() : nullptr;
    if (!todo) return false;
    if (todo->canceled().boolValue() || todo->didEventDateTimeUpdated()) return false;
    if (todo->didCategUpdated()) return false;
    item->setStatus(todo->completed().boolValue() ? 1 : 0);
    return AgendaDetailViewController::refreshCell(cell, indexPath, item);
}

// ---- Adding and editing ----

void AgendaToDoViewController::presentEditViewControllerForSelectedDateOrTranObject(
    const std::optional<ns::Date>& date, const std::shared_ptr<ToDoTran>& todo) {
    auto editor = ZOVViewController::newFromXib<AgendaToDoEditViewController>();
    // A date means a new to-do and wins if both arguments are given; a to-do alone is edited; with
    // neither, nothing is presented.
    if (date) {
        std::optional<std::string> category;
        // A new to-do starts in the category chosen in the filter. With no choice, or with the row
        // for all, the category stays unset.
        if (const Item& chosen = selectedFilterItem(); chosen && !chosen->sectionObject().isNull())
            category = textOf(chosen->sectionObject());
        editor->createToDoEventForDate(date, category);
    } else if (todo) {
        editor->setToDoTran(todo);
    } else {
        return;
    }
    TopContainerViewController::presentVC(editor, true, kEditorSizeStyle, pageSelf());
}

void AgendaToDoViewController::didAddButtonTapped(const ModelDataPickerObject::Ptr&) {
    presentEditViewControllerForSelectedDateOrTranObject(selectedDate(), nullptr);
}

void AgendaToDoViewController::agendaMainViewControllerAddActionSelectedForDate(ZOVViewController&, ns::Date date) {
    presentEditViewControllerForSelectedDateOrTranObject(date, nullptr);
}

// ---- Row actions ----

void AgendaToDoViewController::actionMenuButtonDidSelectActionMenuCode(ActionMenuButton& button, std::uint64_t code) {
    // The row stores its to-do in the button whenever it is filled; an emptied row leaves null
    // here, and the choice is ignored.
    auto todo = std::dynamic_pointer_cast<ToDoTran>(button.userInfoObject());
    if (!todo) return;
    if (code == ActionMenuButton::kActionEdit) {
        presentEditViewControllerForSelectedDateOrTranObject(std::nullopt, todo);
    } else if (code == ActionMenuButton::kActionCancel) {
        // Nothing is cancelled yet. The to-do travels with the alert and returns as the info
        // object of the alert's callback, so the page need not remember it.
        AlertControllerMethods::showAlert(kAlertKindYesNo, kCancelTitleKey, kCancelMessageKey, kAlertActionTypeNo,
                                          pageSelf(), {}, todo, 0);
    }
}

void AgendaToDoViewController::alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
    const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
    std::int64_t type, const std::shared_ptr<ns::Object>& info, std::uint64_t) {
    // Other alerts of the page can arrive at this callback too, so it acts only on the cancel
    // question, told apart by its title key, and only on the answer yes.
    if (titleKey != kCancelTitleKey || type != kAlertActionTypeYes) return;
    auto todo = std::dynamic_pointer_cast<ToDoTran>(info);
    if (!todo) return;
    ns::Error error;
    if (!todo->cancelWithError(&error)) {
        showErrorLater(kCancelTitleKey, error.localizedDescription());
        return;
    }
    didChangeToDo(todo);
}

void AgendaToDoViewController::agendaDetailTableViewCellDidButtonTapped(AgendaDetailTableViewCell& row, ui::Button&) {
    auto item = row.calendarItem();
    auto todo = item ? item->itemObject().objectAs<ToDoTran>() : nullptr;
    if (!todo) return;
    ns::Error error;
    // The to-do records its own completion; the page only handles the outcome. The row is not
    // touched here.
    if (!todo->completeWithError(&error)) {
        showErrorLater(kCompleteTitleKey, error.localizedDescription());
        return;
    }
    didChangeToDo(todo);
}

// The to-do must not be null; both callers check that. The reminder is cancelled before the
// notification goes out, so whoever reacts to it finds the reminder already withdrawn.
void AgendaToDoViewController::didChangeToDo(const std::shared_ptr<ToDoTran>& todo) {
    // Whichever way the to-do changed, its pending reminders no longer stand.
    LocalNotificationsManager::cancelLocalNotificationForNotificationId(todo->map().integerValue(),
                                                                        LocalNotificationsManager::kKindToDo);
    ZOVViewController::sendUpdateNotification(kUpdateNotificationName, todo, nullptr);
}

void AgendaToDoViewController::showErrorLater(const std::string& titleKey, const std::string& message) {
    // The alert waits for a later turn of the main queue, when the tap or the closing question
    // that led here has been dealt with. The strings are copied because the caller's error is gone
    // by then, and the weak pointer drops the message if the page has closed meanwhile.
    std::weak_ptr<AgendaToDoViewController> weak = pageSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak, titleKey, message] {
        if (auto page = weak.lock()) AlertControllerMethods::showAlertWithTitle(titleKey, message, page);
    });
}
