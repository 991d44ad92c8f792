/*
 * Registers and builds the screen that ends an attendance, fills it from the record, and writes
 * the chosen finish back. The attendance and the finish are the two pieces of state it works from:
 * loading an attendance sets both, the picker changes the finish alone, and saving needs both.
 * Each new finish goes through one setter, which keeps the end field and the button in step with
 * it. An attendance may be given before the view exists; it is then only held, and viewDidLoad
 * fills the fields from it.
 */
#include "shell/AttendanceEndViewController.h"

#include "DataPicker/DatePickerViewController.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/InfoPlist.h"
#include "Synchro/SynchroDB.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/DateFormatter.h"
#include "records/Attendance.h"
#include "records/Store.h"
#include "shell/AttendanceUsersCollectionViewCell.h"
#include "shell/ShellHelpers.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationItem.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Storyboard.h"

namespace {

// Links the view builder to the scene: the name registered with the nib and the name set on each
// new screen must be the same one.
constexpr const char* kAttendanceEndNibName = "AttendanceEndViewController";

constexpr double kEndFormRowGap = 12;

// Bar item type 1: the base controller's Cancel.
constexpr std::uint64_t kCancelBarItemType = 1;

constexpr const char* kAttendanceEndTitleKey = "attendanceEndTitle";
constexpr const char* kDoneButtonKey = "buttonEndPreviousAttendance";
constexpr const char* kStoreLabelKey = "labelStore";

// Colours of the start and store fields. The first login has only a background of its own here;
// its text takes the editable fields' colour (see applySkin).
constexpr const char* kInitialReadOnlyBackgroundColor = "loginShiftDisabledColor";
constexpr const char* kReadOnlyTextColor = "userLoginUsernamePasswordTextColor";
constexpr const char* kReadOnlyBackgroundColor = "userLoginBtnDisabledColor";
// The end field's right image, from which the time picker opens.
constexpr const char* kEndFieldImage = "downArrowButton";

}  // namespace

// The scene's view: the attendance frame whose card holds, under the user view, the start, end and store fields,
// above the button.
struct AttendanceEndViewControllerNib {
    // The screen keeps its fields weakly, so the returned root has to hold them once the local
    // pointers here are gone. With an owner of another type the views are still built, but no
    // outlet is set.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto start = ui::View::create<ZOVTextField>();
        auto end = ui::View::create<ZOVTextField>();
        auto store = ui::View::create<ZOVTextField>();
        // The end field's arrow, from which the time picker opens (made before the skin is applied, so that the
        // skin reaches it).
        end->applyRightImageName(std::string(kEndFieldImage), kImageGroupGlobal);
        const double rowHeight = AttendanceScreenFrame::kFieldHeight;
        // The rows are listed from top to bottom: start, end, store.
        AttendanceScreenFrame::Views views = AttendanceScreenFrame::buildViews(
            {{start, rowHeight}, {end, rowHeight}, {store, rowHeight}}, kEndFormRowGap);

        if (auto screen = std::dynamic_pointer_cast<AttendanceEndViewController>(owner)) {
            screen->setFrameViews(views);
            screen->m_startDateTextField = start;
            screen->m_endDateTextField = end;
            screen->m_storeTextField = store;
        }
        return {views.root};
    }
};

namespace {
// Initialising this constant makes the registration run while the library loads, before anyone
// asks the storyboard for the scene.
const bool kAttendanceEndViewControllerSceneRegistered = (AttendanceEndViewController::registerStoryboardScene(), true);
}  // namespace

void AttendanceEndViewController::registerStoryboardScene() {
    // A function-local static runs its initialiser once, so a repeated call registers nothing
    // again.
    static const bool registered = [] {
        ui::Nib::registerNib(kAttendanceEndNibName, &AttendanceEndViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            // Each request for the scene gets a new screen. postInit comes after make_shared has
            // returned, when shared_from_this can already be used.
            auto screen = std::make_shared<AttendanceEndViewController>();
            screen->setNibName(kAttendanceEndNibName);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kAttendanceEndViewControllerSceneRegistered;
}

// ---- Configuration ----

void AttendanceEndViewController::loadWithAttendance(const std::shared_ptr<Attendance>& attendance) {
    // Runs before the check for the view, so that an attendance given early is kept along with its
    // proposed finish.
    setEndAttendance(attendance);
    if (!isViewLoaded()) return;
    auto start = startDateTextField();
    auto end = endDateTextField();
    auto store = storeTextField();
    for (const auto& field : {start, end}) {
        if (field) field->setText("");
    }
    if (auto done = doneButton()) done->setEnabled(false);
    if (m_endAttendance && start && m_endAttendance->start().isDate())
        start->setText(
            DateTimeMethods::getDisplayDateTimeStringFromDate(m_endAttendance->start().dateValue()).value_or(""));
    // Setting the finish to itself is not idle: setEndAttendance skips the setter when the
    // attendance is the one already held, and without this call the end field cleared above would
    // stay blank and the button disabled.
    setSelectedFinishDate(m_selectedFinishDate);
    if (end) {
        // Without an attendance the field is locked too. The enabled state is also what
        // textFieldShouldBeginEditing asks before it opens the picker.
        const bool editable = m_endAttendance && m_endAttendance->isFromPastDay();
        end->setEnabled(editable);
        end->setUserInteractionEnabled(editable);
    }
    if (auto view = userView())
        view->loadWithIuserCode(m_endAttendance ? std::optional<std::string>(textOf(m_endAttendance->iuser()))
                                                : std::nullopt);
    if (store) store->setText(m_endAttendance ? Store::getDescrForStoreCode(textOf(m_endAttendance->store())) : "");
}

void AttendanceEndViewController::setEndAttendance(const std::shared_ptr<Attendance>& attendance) {
    if (!attendance) {
        m_endAttendance = nullptr;
        return;
    }
    // Loading the same attendance again must not replace a time the user has picked by the
    // proposal. For an equal record in another object, the object held first stays, and it is the
    // one that doneButtonTapped changes and saves.
    if (m_endAttendance && (m_endAttendance == attendance || m_endAttendance->isEqual(*attendance))) return;
    m_endAttendance = attendance;
    setSelectedFinishDate(Attendance::getFinishDateForAttendance(attendance.get()));
}

// Taken by value, so that a caller may pass m_selectedFinishDate itself: the move then empties the
// copy, not the member.
void AttendanceEndViewController::setSelectedFinishDate(std::optional<ns::Date> date) {
    m_selectedFinishDate = std::move(date);
    if (!isViewLoaded()) return;
    showFinishDate();
    if (auto done = doneButton()) done->setEnabled(m_selectedFinishDate.has_value());
}

void AttendanceEndViewController::showFinishDate() {
    auto end = endDateTextField();
    if (!end) return;
    // Shows the time alone, although the finish held is a full date; no finish gives an empty
    // field.
    end->setText(m_selectedFinishDate ? GlobalFormatters::displayTimeFormatter()->stringFromDate(*m_selectedFinishDate)
                                      : std::string());
}

// ---- Saving ----

bool AttendanceEndViewController::doneButtonTapped(ns::Error* error) {
    // Leaves before anything is changed: no save, no event, and the caller's error stays as it
    // was.
    if (!m_selectedFinishDate || !m_endAttendance) return false;
    // A reference of its own, because the delegate may load another attendance or clear this one
    // while the event below still needs the record.
    const std::shared_ptr<Attendance> attendance = m_endAttendance;
    // Both values are read before the setters run, since a failed save puts them back as they
    // were, including a finish that was not set.
    const ns::Value finishBefore = attendance->finish();
    const ns::Value upddateBefore = attendance->upddate();
    attendance->setFinish(*m_selectedFinishDate);
    attendance->setUpddate(ns::Date::now());
    // The outcome is judged by this local error, so that it is known even when the caller passes
    // no error pointer, as the button does.
    ns::Error saveError;
    NEBOrmModel::saveModel(attendance, &saveError);
    const bool saved = !saveError.isSet();
    if (saved) {
        if (auto listener = delegate()) listener->attendanceEndViewControllerDismissWithAttendance(*this, attendance);
        // The closed shift goes to the server by a pass started now, not when the synchroniser next reads its
        // change log (up to SyncSendRefreshInterval later): the last user of the day waits for it. The delegate
        // has been told first, so whoever waits for the report is listening before the pass can send.
        if (const std::shared_ptr<SynchroDB>& synchro = SynchroDB::sharedSynchroDB()) synchro->runSynchronizerNow();
    } else {
        // The row still has no finish: neither has the record, so that a closed attendance is never assumed.
        attendance->setFinish(finishBefore);
        attendance->setUpddate(upddateBefore);
        logUpdateError(updateErrorMessage(saveError.domain, saveError.userInfo));
        // Copied out only on failure; after a successful save the caller's error is not written.
        if (error) *error = saveError;
    }
    recordEndEvent(*attendance);
    return saved;
}

void AttendanceEndViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) { doneButtonTapped(); }

void AttendanceEndViewController::recordEndEvent(const Attendance& attendance) const {
    // "End" carries the attendance's start, as the analytics reports read it.
    const std::string start =
        attendance.start().isDate()
            ? DateTimeMethods::getDisplayDateTimeStringFromDate(attendance.start().dateValue()).value_or("")
            : std::string();
    ns::Value parameters{{"Iuser", ns::Value(textOf(attendance.iuser()))},
                         {"Store", ns::Value(textOf(attendance.store()))},
                         {"Pda", ns::Value(Globals::sharedSingletonInstance()->pda())},
                         {"End", ns::Value(start)},
                         {"App_Name", ns::Value(textOf(InfoPlist::appName()))},
                         {"App_Version", ns::Value(textOf(InfoPlist::appVersion()))},
                         {"DB_Version", ns::Value(textOf(InfoPlist::dbVersion()))}};
    Globals::sharedSingletonInstance()->recordEventWithName(kEndAttendanceEvent, parameters);
}

// ---- Finish time ----

bool AttendanceEndViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // Fields are told apart by address, as all three share this delegate. The false below keeps
    // text editing from starting in any of them, so the finish changes through the picker only.
    if (auto end = endDateTextField(); end && end.get() == &field && field.isEnabled()) presentFinishTimePicker();
    return false;
}

std::shared_ptr<DatePickerViewController> AttendanceEndViewController::presentFinishTimePicker() {
    auto picker = ZOVViewController::newFromStoryboard<DatePickerViewController>();
    // The picker starts from the finish now held, or from an empty value when there is none.
    picker->initDatePicker(kFinishPickerType, m_selectedFinishDate ? ns::Value(*m_selectedFinishDate) : ns::Value());
    auto self = std::static_pointer_cast<AttendanceEndViewController>(shared_from_this());
    picker->applyDelegate(std::static_pointer_cast<DatePickerViewDelegate>(self), 0);
    picker->setPreferredContentSize({kFinishPickerSide, kFinishPickerSide});
    picker->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    if (auto popover = picker->popoverPresentationController()) {
        popover->setPermittedArrowDirections(ui::PopoverArrowDirectionDown);
        popover->setDelegate(std::static_pointer_cast<ui::PopoverPresentationControllerDelegate>(self));
        auto end = endDateTextField();
        std::shared_ptr<ui::View> source = end ? std::static_pointer_cast<ui::View>(end->getRightImageView()) : nullptr;
        // Without a right image the popover points at the whole end field; without that field no
        // source is set.
        if (!source) source = end;
        if (source) {
            popover->setSourceView(source);
            // The rectangle is in the source view's own coordinates, hence its bounds and not its
            // frame.
            popover->setSourceRect(source->bounds());
        }
    }
    presentViewController(picker, true, nullptr);
    return picker;
}

std::optional<bool> AttendanceEndViewController::datePickerViewShouldApplyValue(DatePickerView&, const ns::Value& value,
                                                                                const std::optional<std::string>&) {
    if (!value.isDate()) return false;
    if (!m_endAttendance || !m_endAttendance->start().isDate()) return true;
    // Strictly later: with a start at 08:00:00, a value of 08:00:00 that day is refused and
    // 08:00:01 is accepted. When the start is not a date there is nothing to compare with, and the
    // line above accepts any date.
    return value.dateValue() > m_endAttendance->start().dateValue();
}

bool AttendanceEndViewController::datePickerViewDidApplyValue(DatePickerView&, const ns::Value& value,
                                                              const std::optional<std::string>&) {
    // Goes through the setter, so the end field and the button follow the picked date. A value
    // that is not a date leaves the finish unchanged.
    if (value.isDate()) setSelectedFinishDate(value.dateValue());
    return true;
}

// ---- Life cycle ----

void AttendanceEndViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    navigationItem()->setHidesBackButton(true);
    auto bar = zovNavigationItem();
    // A title set beforehand is kept, and then no Cancel is added here either. The initial-login
    // flag is read at this point, so it has to be set before the view loads.
    if (!isInitialLogin() && bar->titleKey().empty()) {
        bar->applyNavigationTitle(kAttendanceEndTitleKey);
        bar->addNavigationItemType(kCancelBarItemType);
    }
    auto self = std::static_pointer_cast<AttendanceEndViewController>(shared_from_this());
    for (const auto& field : {startDateTextField(), endDateTextField(), storeTextField()})
        if (field) field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    // These two stay read-only for good; whether the end field can be used is decided per
    // attendance in loadWithAttendance.
    for (const auto& field : {startDateTextField(), storeTextField()}) {
        if (!field) continue;
        field->setEnabled(false);
        field->setUserInteractionEnabled(false);
    }
    if (auto done = doneButton()) {
        done->setEnabled(false);
        done->addTarget(
            self,
            [self = std::weak_ptr(self)](ui::Control&, ui::Event*) {
                if (auto screen = self.lock()) screen->didDoneButtonTapped(nullptr);
            },
            ui::ControlEventTouchUpInside);
    }

    // Comes before the load below, which hands the attendance's user to this view.
    embedUserView();
    if (m_endAttendance) loadWithAttendance(m_endAttendance);
}

void AttendanceEndViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto done = doneButton()) done->applyTranslationKey(kDoneButtonKey);
    if (auto store = storeTextField()) store->applyTranslationKey(kStoreLabelKey);
}

void AttendanceEndViewController::applySkin() {
    ZOVViewController::applySkin();
    applyFrameSkin();
    // Decided each time the skin is applied, so a changed initial-login flag shows in these
    // colours only after the next applySkin.
    const char* readOnlyText = isInitialLogin() ? kEditableFieldTextColor : kReadOnlyTextColor;
    const char* readOnlyBackground = isInitialLogin() ? kInitialReadOnlyBackgroundColor : kReadOnlyBackgroundColor;
    for (const auto& field : {startDateTextField(), storeTextField()}) {
        if (!field) continue;
        UIViewTheme::applyThemeTextColorName(field, readOnlyText);
        UIViewTheme::applyThemeBackgroundColorName(field, readOnlyBackground);
        field->applyPlaceholderTextColorName(std::string(readOnlyText));
    }
    if (auto end = endDateTextField()) {
        UIViewTheme::applyThemeBackgroundColorName(end, kEditableFieldBackgroundColor);
        UIViewTheme::applyThemeTextColorName(end, kEditableFieldTextColor);
        // Both states of the image get the same colour, so the arrow looks alike with and without
        // a finish in the field.
        end->applyRightImageFilledColorName(std::string(kEditableFieldTextColor));
        end->applyRightImageEmptyColorName(std::string(kEditableFieldTextColor));
        if (auto arrow = end->getRightImageView())
            UIViewTheme::applyThemeBackgroundColorName(arrow, shellhelpers::kClearColor);
    }
    for (const auto& field : {startDateTextField(), endDateTextField(), storeTextField()}) applyFieldShape(field);
}
