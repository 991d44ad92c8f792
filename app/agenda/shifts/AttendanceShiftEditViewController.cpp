/*
 * Edits one attendance shift, new or stored, and saves it alone, with the rest of its series, or
 * as copies on several picked days. The form rows write into the shift that myAttendanceShift
 * hands out, and the header view shows its user, date and photo. For a new shift a month calendar
 * collects days, refuses those that clash, and previews the others through the agenda engine. On
 * saving, getModelsShouldBeUpdated decides which shifts take part, and
 * updateWillBeginWithModelsArray stops the whole save if one overlaps another. For a stored shift
 * with a series the first pass only asks for the scope; the answer trims m_related and starts the
 * save again.
 */
#include "agenda/shifts/AttendanceShiftEditViewController.h"

#include <algorithm>
#include <exception>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/calendar/CalendarCollectionView.h"
#include "agenda/calendar/CalendarCollectionViewCell.h"
#include "agenda/calendar/CalendarViewController.h"
#include "agenda/engine/CalendarTableViewItem.h"
#include "agenda/engine/UserAgendaMethods.h"
#include "ns/Calendar.h"
#include "ns/DateFormatter.h"
#include "ns/Log.h"
#include "ns/TimeZone.h"
#include "records/AgendaRecordSupport.h"
#include "records/AttendanceShift.h"
#include "records/AttendanceShiftCategory.h"
#include "records/Iuser.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "records/Userstore.h"
#include "ui/CollectionView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Storyboard.h"

namespace {

using ModelPtr = EditTableViewController::ModelPtr;

constexpr std::uint64_t kGlobalImages = 1;
constexpr std::uint64_t kShiftTypeImages = 93;
constexpr std::uint64_t kStoreImages = 90;
constexpr const char* kPhoneCalendarCellNib = "CalendarWeekMBCollectionViewCell";
constexpr std::int64_t kUserFontStyle = 4;
constexpr std::int64_t kUserFontSize = 5;
constexpr std::int64_t kDateFontSize = 3;
constexpr std::int64_t kInfoLayerTheme = 11;
constexpr std::int64_t kPhotoTheme = 4;
constexpr double kPhotoSide = 80;
constexpr double kPhotoTop = 12;
constexpr double kNameHeight = 32;
constexpr double kDateHeight = 26;
constexpr double kSideInset = 12;

// Lets the time arithmetic below treat null and non-date values alike, as a missing date.
std::optional<ns::Date> dateOf(const ns::Value& value) {
    if (!value.isDate()) return std::nullopt;
    return value.dateValue();
}

// The calendar day of a day key (00:00 GMT of the day) with the wall-clock hour and minute of `time` in the device's
// time zone, built from calendar components so that the day's daylight-saving change does not move the time.
std::optional<ns::Date> onDayWithTimeOf(ns::Date dayKey, const std::optional<ns::Date>& time) {
    if (!time) return std::nullopt;
    ns::Calendar gmt;
    // The day key has to be read in GMT. On a device five hours behind, 00:00 GMT on 10 May is
    // 19:00 on 9 May, and local components would name the wrong day.
    gmt.setTimeZone(ns::TimeZone::gmt());
    const ns::DateComponents day = gmt.components(dayKey);
    const ns::Calendar local = ns::Calendar::current();
    // The time, in contrast, is read locally, as the user sees it: key 10 May with a local time of
    // 09:30 gives 10 May 09:30 local.
    const ns::DateComponents clock = local.components(*time);
    ns::DateComponents wanted;
    wanted.year = day.year;
    wanted.month = day.month;
    wanted.day = day.day;
    wanted.hour = clock.hour;
    wanted.minute = clock.minute;
    wanted.second = 0;
    return local.dateFromComponents(wanted);
}

// The local day of `date` with the hour and minute of `time` (seconds 0).
std::optional<ns::Date> onDayOfDateWithTimeOf(const std::optional<ns::Date>& date,
                                              const std::optional<ns::Date>& time) {
    if (!date || !time) return std::nullopt;
    const ns::DateComponents clock = ns::Calendar::current().components(*time);
    // Unlike onDayWithTimeOf, the day comes from an instant rather than from a GMT key; passing a
    // day key here could land on the day before.
    return agenda::localTimeOfDay(*date, clock.hour.value_or(0), clock.minute.value_or(0), 0);
}

}  // namespace

// ---- Class and scene ----

namespace {
// Runs the registration during static initialisation. It stands above the class registration on
// purpose: statics of one file are initialised from top to bottom, so the scene is known before
// the class whose factory asks for it.
const bool kAttendanceShiftEditSceneRegistered = (AttendanceShiftEditViewController::registerStoryboardScene(), true);
}  // namespace

void AttendanceShiftEditViewController::registerStoryboardScene() {
    // The static local runs the lambda once, however often registerStoryboardScene is called.
    static const bool registered = [] {
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<AttendanceShiftEditViewController>();
            screen->setNibName(EditTableViewController::xibName());
            // Called here and not in a constructor, since virtual calls and shared_from_this need
            // the finished, shared object.
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kAttendanceShiftEditSceneRegistered;
}

const ns::Class& AttendanceShiftEditViewController::staticClass() {
    // The factory goes through the storyboard, so a screen made by class gets the same nib name
    // and postInit as one made by scene.
    static const ns::Class cls("AttendanceShiftEditViewController", &EditTableViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(
            ZOVViewController::newFromStoryboard<AttendanceShiftEditViewController>());
    });
    return cls;
}
const ns::Class& AttendanceShiftEditViewController::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kAttendanceShiftEditViewControllerRegistered =
    AttendanceShiftEditViewController::staticClass();
}  // namespace

AttendanceShiftEditViewController::AttendanceShiftEditViewController() = default;
AttendanceShiftEditViewController::~AttendanceShiftEditViewController() = default;

std::shared_ptr<AttendanceShiftEditViewController> AttendanceShiftEditViewController::self() {
    return std::static_pointer_cast<AttendanceShiftEditViewController>(shared_from_this());
}

// ---- Parts ----

std::shared_ptr<AttendanceShift> AttendanceShiftEditViewController::myAttendanceShift() {
    // One object for the life of the screen: the rows, the header, the validation and the save all
    // reach the shift through here, so replacing m_shift after the form is built would leave the
    // rows on the old one.
    if (m_shift) return m_shift;
    setIsUpdateActionEnabled(true);
    auto shift = std::make_shared<AttendanceShift>();
    shift->initWithDefaultValues();
    // A start at 09:00 gives an end at 17:00. A start at 20:00 would run past midnight, so the
    // day's end is taken instead. Without a selected date the default values stay.
    if (m_selectedDate) {
        // The end is eight hours of the wall clock later, at most the day's last second.
        const ns::Date start = *m_selectedDate;
        const ns::DateComponents clock = ns::Calendar::current().components(start);
        const ns::Date end = agenda::localTimeOfDay(start, clock.hour.value_or(0) + kNewShiftHours,
                                                    clock.minute.value_or(0), clock.second.value_or(0));
        const ns::Date dayEnd = agenda::localDayEnd(start);
        shift->setFdategmt(start);
        shift->setTdategmt(end < dayEnd ? end : dayEnd);
    }
    m_shift = shift;
    return m_shift;
}

const AttendanceShiftEditViewController::Shifts& AttendanceShiftEditViewController::relatedAttendanceShiftArray() {
    // The optional tells "not read yet" from "read and empty". It is filled before the fetch, so a
    // failed read counts as an empty series and is not tried again; the shift is then saved
    // without the scope question.
    if (m_related) return *m_related;
    m_related.emplace();
    try {
        if (auto found = AttendanceShift::fetchRelatedShiftsForAttendanceShift(myAttendanceShift().get()))
            *m_related = std::move(*found);
    } catch (const std::exception& e) {
        ns::NSLog(std::string("Shift editor: the series could not be read: ") + e.what());
    }
    return *m_related;
}

std::shared_ptr<UserAgendaMethods> AttendanceShiftEditViewController::userScheduleViewController() {
    // The engine is made once, for the user the shift has at the first call. It keeps the
    // previewed shifts, so the calendar and the selection handlers must share this one instance.
    if (!m_engine) m_engine = UserAgendaMethods::initScheduleForUser(textOf(myAttendanceShift()->iuser()));
    return m_engine;
}

std::shared_ptr<CalendarViewController> AttendanceShiftEditViewController::calendarViewController() {
    // Kept after the first success, so the picker retains its selection between openings. When the
    // storyboard yields no picker nothing is stored, and the next call tries again.
    if (m_calendar) return m_calendar;
    auto picker = ZOVViewController::newFromStoryboard<CalendarViewController>();
    if (!picker) return nullptr;
    picker->setCalendarType(CalendarCollectionView::kCalendarTypeMonth);
    if (GlobalMethods::isIphoneDevice()) picker->setCalendarXibName(kPhoneCalendarCellNib);
    picker->setBackButtonTitle(editViewControllerTitle());
    picker->setAllowsMultiSelect(true);
    // Two listeners: this screen accepts or refuses days and previews the shifts, and the engine
    // is told of the same calendar events. The engine is therefore created together with the
    // picker.
    picker->addCalendarCollectionViewDelegate(std::static_pointer_cast<ns::Object>(shared_from_this()));
    picker->addCalendarCollectionViewDelegate(userScheduleViewController());
    // The picker is given a day key, not the shift's start time.
    if (auto start = dateOf(myAttendanceShift()->fdategmt()))
        picker->setInitialDate(UserAgendaMethods::dayKeyForDate(*start));
    m_calendar = picker;
    return m_calendar;
}

// ---- Operations ----

std::shared_ptr<AttendanceShift> AttendanceShiftEditViewController::createAttendanceShiftForDate(ns::Date day) {
    auto edited = myAttendanceShift();
    auto shift = std::make_shared<AttendanceShift>();
    shift->initWithDefaultValues();
    // The end is put on the day of the new start, not on the edited shift's own date. An edited
    // shift of 09:00 to 17:00 copied to 12 May runs from 12 May 09:00 to 12 May 17:00. A missing
    // start leaves both times null.
    const auto start = onDayWithTimeOf(day, dateOf(edited->fdategmt()));
    const auto end = start ? onDayOfDateWithTimeOf(start, dateOf(edited->tdategmt())) : std::nullopt;
    shift->setFdategmt(start ? ns::Value(*start) : ns::Value());
    shift->setTdategmt(end ? ns::Value(*end) : ns::Value());
    // The series fields are not copied; getModelsShouldBeUpdated sets them when the copies are
    // really saved.
    shift->setIuser(edited->iuser());
    shift->setStore(edited->store());
    shift->setCategory(edited->category());
    shift->setAllday(edited->allday());
    shift->setNotes(edited->notes());
    return shift;
}

bool AttendanceShiftEditViewController::isIncludingIntervalAttendanceShift(const AttendanceShift& shift, ns::Date day) {
    auto edited = myAttendanceShift();
    // Shifts of different users may share the same hours.
    if (textOf(shift.iuser()) != textOf(edited->iuser())) return false;
    // The edited shift is moved to the tested day first, because the question is whether a copy
    // would fit there, not whether the original does.
    const auto start = onDayWithTimeOf(day, dateOf(edited->fdategmt()));
    const auto end = onDayWithTimeOf(day, dateOf(edited->tdategmt()));
    const auto from = dateOf(shift.fdategmt());
    const auto to = dateOf(shift.tdategmt());
    if (!start || !end || !from || !to) return false;
    // Both comparisons are strict, so touching shifts do not clash: 09:00 to 13:00 and 13:00 to
    // 17:00 may stand on one day, while 12:30 to 17:00 would be refused.
    return *end > *from && *start < *to;
}

std::vector<ns::Date> AttendanceShiftEditViewController::selectedDatesArray() {
    std::vector<ns::Date> days;
    // Stored shifts have no such row, so for them the result is empty. Elements that are not dates
    // are skipped.
    auto item = getItemForColumn(kSelectedDatesColumn);
    if (!item) return days;
    const ns::Value value = item->getColumnValue();
    if (!value.isArray()) return days;
    for (const ns::Value& element : value.array())
        if (element.isDate()) days.push_back(element.dateValue());
    return days;
}

// ---- The form ----

void AttendanceShiftEditViewController::postInit() {
    // The base goes first, so that the settings below have the last word.
    EditTableViewController::postInit();
    setUseTopSegments(false);
    setUpdateNotificationName(kUpdateNotificationName);
    setEditViewControllerTitle(kTitleKey);
}

void AttendanceShiftEditViewController::viewDidLoad() {
    // The header is made first, so that the skin the base applies while loading reaches it.
    buildInfoView();
    EditTableViewController::viewDidLoad();
    auto buttons = zovNavigationItem();
    buttons->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    buttons->addNavigationItemType(ZOVNavigationItemMethods::kSave);
    // Save starts in the state of the update flag, which myAttendanceShift turns on when it makes
    // a new shift.
    buttons->rightBarButtonEnable(isUpdateActionEnabled());
}

void AttendanceShiftEditViewController::buildInfoView() {
    // A second call must not build a second set of views.
    if (infoView()) return;
    auto info = ui::View::create<ZOVView>();
    auto photo = ui::View::create<ZOVImageView>();
    auto user = ui::View::create<ZOVTextField>();
    auto date = ui::View::create<ZOVTextField>();
    for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{photo, user, date}) {
        // Without this the views' frames would be turned into constraints of their own and
        // conflict with those activated below.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        info->addSubview(view);
    }
    photo->setClipsToBounds(true);
    photo->setContentMode(ui::ViewContentMode::ScaleAspectFill);
    for (const auto& field : {user, date}) {
        field->setUserInteractionEnabled(false);
        field->setTextAlignment(ui::TextAlignment::Center);
    }
    // The parts are stacked from the top: 12 above the photo, 80 for it, a gap of 4, 32 for the
    // name and 26 for the date, so the content ends at 154. The trailing inset is written from the
    // info view to the field, which keeps its constant positive.
    ui::LayoutConstraint::activateConstraints({
        photo->topAnchor().constraintEqualToAnchor(info->topAnchor(), kPhotoTop),
        photo->centerXAnchor().constraintEqualToAnchor(info->centerXAnchor()),
        photo->widthAnchor().constraintEqualToConstant(kPhotoSide),
        photo->heightAnchor().constraintEqualToConstant(kPhotoSide),
        user->topAnchor().constraintEqualToAnchor(photo->bottomAnchor(), 4),
        user->leadingAnchor().constraintEqualToAnchor(info->leadingAnchor(), kSideInset),
        info->trailingAnchor().constraintEqualToAnchor(user->trailingAnchor(), kSideInset),
        user->heightAnchor().constraintEqualToConstant(kNameHeight),
        date->topAnchor().constraintEqualToAnchor(user->bottomAnchor()),
        date->leadingAnchor().constraintEqualToAnchor(user->leadingAnchor()),
        date->trailingAnchor().constraintEqualToAnchor(user->trailingAnchor()),
        date->heightAnchor().constraintEqualToConstant(kDateHeight),
    });
    m_infoView = info;
    m_iuserImageView = photo;
    m_userTextField = user;
    m_dateTextField = date;
    // The width of 320 is provisional; loadEditViews sets the table's width before the holder is
    // used.
    auto holder = ui::View::create<ZOVView>(ui::Rect(0, kHeaderTop, 320, kHeaderHeight));
    UIViewConstraints::addSubview(holder, info, UIViewConstraints::defaultConstraints());
    // Kept until the table takes it as its header (loadEditViews).
    m_headerContainer = holder;
}

void AttendanceShiftEditViewController::loadEditViews() {
    auto container = editContainerView();
    // The table is added only when there is none yet, so the method may run again without stacking
    // tables.
    if (container && !attendanceShiftTableView()) {
        auto table = ui::View::create<ZOVTableView>(container->bounds());
        table->applyTheme(0, nullptr);
        UIViewConstraints::addSubview(container, table, UIViewConstraints::defaultConstraints());
        m_tableView = table;
    }
    if (auto table = attendanceShiftTableView()) {
        setMainScrollView(table);
        if (auto holder = m_headerContainer; holder && table->tableHeaderView() != holder) {
            // The frame is set before the holder is handed over, as a table view takes the height
            // of its header from the frame. The width is kept at 1 or more in case the table has
            // not been laid out.
            holder->setFrame(ui::Rect(0, kHeaderTop, std::max(table->bounds().width(), 1.0), kHeaderHeight));
            table->setTableHeaderView(holder);
        }
    }
    // The base runs last, when the table exists and is already the main scroll view.
    EditTableViewController::loadEditViews();
}

std::shared_ptr<ui::View> AttendanceShiftEditViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                             std::int64_t section) {
    auto header = EditTableViewController::tableViewViewForHeaderInSection(table, section);
    auto info = infoView();
    // When the base supplies a section header, the info view moves out of its holder into it. The
    // superview test prevents needless moves each time the table asks for the same header again.
    if (header && info && info->superview() != header) {
        info->removeFromSuperview();
        UIViewConstraints::addSubview(header, info, UIViewConstraints::defaultConstraints());
    }
    return header;
}

void AttendanceShiftEditViewController::fillInfoView() {
    auto shift = myAttendanceShift();
    const std::string iuser = textOf(shift->iuser());
    if (auto user = userTextField()) user->setText(Iuser::getDescrForIuserCode(iuser));
    if (auto date = dateTextField()) {
        const auto start = dateOf(shift->fdategmt());
        // A shift without a start clears the text, so that no earlier date stays on show.
        date->setText(start ? GlobalFormatters::displayDateFormatter()->stringFromDate(*start) : std::string());
    }
    if (auto photo = iuserImageView()) {
        // Only the cache is asked for the user, so an unknown one goes on as a null pointer.
        std::shared_ptr<Iuser> user = Iuser::cachedIuserWithCode(iuser);
        photo->setImage(Iuser::getProfilePhotoImageForIuser(user.get(), Iuser::kDefaultProfileImagePicture));
    }
}

void AttendanceShiftEditViewController::applySkin() {
    EditTableViewController::applySkin();
    // Each part is tested, because a skin may be applied before buildInfoView has made the views.
    if (auto info = infoView()) {
        UIViewTheme::applyThemeTextColorName(info, std::string("editLabelsColor"));
        UIViewTheme::applyThemeBackgroundColorName(info, std::string("editBackgroundColor"));
        UIViewTheme::applyLayerThemeWithColorThemeName(info, kInfoLayerTheme, std::string("editLabelsColor"),
                                                       kColorCategoryFont);
    }
    if (auto user = userTextField()) UIViewTheme::applyThemeFontStyle(user, kUserFontStyle, kUserFontSize);
    if (auto date = dateTextField()) UIViewTheme::applyThemeFontStyle(date, kUserFontStyle, kDateFontSize);
    for (const auto& field : {userTextField(), dateTextField()})
        if (field) UIViewTheme::applyThemeTextColorName(field, std::string("editLabelsColor"));
    if (auto photo = iuserImageView()) {
        UIViewTheme::applyTheme(photo, kPhotoTheme);
        photo->applyThemeBorderColorName("loginUserPhotoBorder");
    }
}

void AttendanceShiftEditViewController::buildEditViewController() {
    EditTableViewController::buildEditViewController();
    auto shift = myAttendanceShift();
    addUpdateModel(shift);
    fillInfoView();

    // Counts up with each row made, which fixes the order on screen: all-day 1, times 2, type 3,
    // store 4. The dates row takes 5 for a new shift and moves the notes to 6; otherwise the notes
    // are 5.
    std::int64_t order = 0;
    auto row = [&](const std::string& column, const std::string& title, const char* image, std::uint64_t group,
                   const std::shared_ptr<ns::Object>& model) {
        // The model is what an edit writes to. The dates row passes null, since the picked days
        // are no column of the shift, and selectedDatesArray reads them from the item instead.
        auto item = EditTableViewItem::initWithColumnName(column, model);
        if (!title.empty()) item->setTitle(title);
        if (image) item->setLeftImageName(image, group);
        item->setOrder(++order);
        return item;
    };

    auto allDay = row("allday", "", nullptr, 0, shift);
    allDay->setItemType(EditTableViewItem::kItemTypeSwitch);
    allDay->setLabelTitle("labelAllDay");
    addCellItem(allDay, 0);

    auto from = row("fdategmt", "timeFrom", "timeImageView", kGlobalImages, shift);
    from->setItemType(EditTableViewItem::kItemTypeTime);
    from->setLabelTitle("timeFromTo");
    from->setValidationRequired(true);
    // Made without the helper, so it uses no order number: it is the second half of the "from" row
    // and not a row itself.
    auto to = EditTableViewItem::initWithColumnName("tdategmt", shift);
    to->setItemType(EditTableViewItem::kItemTypeTime);
    to->setTitle("timeTo");
    to->setLabelTitle("timeTo");
    to->setValidationRequired(true);
    from->setSecondEditTableViewItem(to);
    addCellItem(from, 0);

    auto category = row("category", "attendanceShiftType", "attendanceShiftTypeImageView", kShiftTypeImages, shift);
    ns::Array categories;
    // A failed read is logged and leaves the list empty; the rest of the form still opens.
    try {
        // A category's description is a translation key: the list shows its phrase.
        for (const auto& entry : AttendanceShiftCategory::fetchActiveAttendanceShiftCategoriesArray()) {
            if (!entry) continue;
            // Inside the loop this dictionary hides the row helper of the same name.
            ns::Value row{ns::Dictionary()};
            row.set("codeid", entry->codeid());
            row.set(
                "descr",
                ns::Value(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(textOf(entry->descr()))));
            categories.push_back(row);
        }
    } catch (const std::exception& e) {
        ns::NSLog(std::string("Shift editor: the categories could not be read: ") + e.what());
    }
    // The two names must match the keys set in the dictionaries above: the code is what is stored,
    // the description what is read.
    category->applyListArray(categories, &AttendanceShiftCategory::staticOrmClass(), "codeid", "descr", false);
    category->setIsRequiredField(true);
    addCellItem(category, 0);

    auto store = row("store", "", "preferredStoreImageView", kStoreImages, shift);
    ns::Array stores;
    try {
        // The list depends on the shift's user, so the user must be set before the form is built.
        if (auto found = Userstore::fetchStoresForIuser(textOf(shift->iuser())))
            for (const auto& entry : *found)
                if (entry) stores.push_back(ns::Value(entry));
    } catch (const std::exception& e) {
        ns::NSLog(std::string("Shift editor: the stores could not be read: ") + e.what());
    }
    // The entries are stores: their texts are looked up among the stores.
    store->applyListArray(stores, &Store::staticOrmClass());
    store->setIsRequiredField(true);
    addCellItem(store, 0);

    // Extra days can be picked only while the shift is new; a stored one is repeated through its
    // series.
    if (shift->isNew()) {
        auto days = row(kSelectedDatesColumn, "labelSelectedDates", "dateImageView", kGlobalImages, nullptr);
        days->setItemType(EditTableViewItem::kItemTypeTextView);
        // Without a picker the row is still added, but it has no calendar to open.
        if (auto picker = calendarViewController()) days->setCustomListViewController(picker);
        addCellItem(days, 0);
    }

    auto notes = row("notes", "labelNotes", "notesButton", kGlobalImages, shift);
    notes->setItemType(EditTableViewItem::kItemTypeTextView);
    notes->setLimit(kNotesLimit);
    addCellItem(notes, 0);
}

void AttendanceShiftEditViewController::enableTimeRow(bool enabled) {
    for (const char* column : {"fdategmt", "tdategmt"}) {
        // Rows are found by column name, and one that is not in the form is passed over.
        auto item = getItemForColumn(column);
        if (!item) continue;
        // Kept on the item too, so that the row shows it again when its cell is made anew.
        if (!enabled) item->setIsDisabled(true);
        item->enable(enabled);
    }
}

void AttendanceShiftEditViewController::viewDidAppearForFirstTime() {
    EditTableViewController::viewDidAppearForFirstTime();
    // Sets the opening state, so a shift stored as all-day starts with its times disabled. Later
    // changes arrive through editDelegateValueDidApplyValue.
    enableTimeRow(!myAttendanceShift()->allday().boolValue());
}

bool AttendanceShiftEditViewController::editDelegateValueValidateValue(ns::Object* sender, const ns::Value& value,
                                                                       const std::string& column,
                                                                       const std::shared_ptr<ns::Object>& model,
                                                                       const ItemPtr& item) {
    // The new value is not in the shift yet, so it is compared with the other end as the shift
    // holds it. With a start at 09:00, an end at 08:00 is refused and one at 09:00 passes. For
    // other columns, or when one end is missing, the base alone decides.
    auto shift = myAttendanceShift();
    std::optional<ns::Date> start;
    std::optional<ns::Date> end;
    if (column == "fdategmt") {
        start = dateOf(value);
        end = dateOf(shift->tdategmt());
    } else if (column == "tdategmt") {
        start = dateOf(shift->fdategmt());
        end = dateOf(value);
    }
    if (start && end && *start > *end) return false;
    return EditTableViewController::editDelegateValueValidateValue(sender, value, column, model, item);
}

void AttendanceShiftEditViewController::editDelegateValueDidApplyValue(ns::Object* sender, const ns::Value& value,
                                                                       const ns::Value& displayValue,
                                                                       const std::string& column,
                                                                       const std::shared_ptr<ns::Object>& model,
                                                                       const ItemPtr& item) {
    EditTableViewController::editDelegateValueDidApplyValue(sender, value, displayValue, column, model, item);
    // The value just applied is used directly, and null counts as "not all-day", which leaves the
    // times editable.
    if (column == "allday") enableTimeRow(value.isNull() || value.integerValue() == 0);
}

// ---- Save ----

std::optional<std::vector<ModelPtr>> AttendanceShiftEditViewController::getModelsShouldBeUpdated() {
    auto shift = myAttendanceShift();
    // First pass for a stored shift with a series: ask and list nothing. The answer sets the flag
    // and calls didDoneButtonTapped, so the second pass goes on below. The tests are ordered so
    // that a new shift never triggers the read of the series.
    if (!shift->isNew() && !m_shouldUpdateWithoutConfirmation && !relatedAttendanceShiftArray().empty()) {
        AlertControllerMethods::showAlert(kAlertKindActionKeys, {kScopeSelected, kScopeFuture, kScopeAll, kScopeCancel},
                                          kScopeTitle, kScopeMessage, 3, {}, self(), nullptr, 0);
        return std::nullopt;
    }
    m_shouldDismmisAfterSave = true;
    // The list is built anew, because buildEditViewController already put the shift in it and an
    // earlier attempt may have added others.
    updateModelsMutableArray().clear();
    std::vector<std::shared_ptr<AttendanceShift>> listed;
    // Takes the series as the scope answer left it and does not fetch: for a new shift it was
    // never read and counts as empty.
    const Shifts related = m_related.value_or(Shifts{});
    const std::vector<ns::Date> days = shift->isNew() ? selectedDatesArray() : std::vector<ns::Date>{};
    if (!related.empty()) {
        listed.push_back(shift);
        // Only columns that differ from their stored value are passed on, so the other shifts keep
        // whatever was set on them separately.
        auto changed = [&](const char* column) {
            return shift->valueForKey(column) != shift->getOriginalValueForColumn(column);
        };
        const bool startChanged = changed("fdategmt");
        const bool endChanged = changed("tdategmt");
        for (const auto& other : related) {
            if (!other) continue;
            if (startChanged) {
                // Each shift keeps its own day and takes just the clock time. If the edited start
                // moves from 09:00 to 10:00, a shift on 19 May at 09:00 becomes 19 May at 10:00.
                // The end is treated the same way, independently of the start.
                if (auto start = onDayOfDateWithTimeOf(dateOf(other->fdategmt()), dateOf(shift->fdategmt())))
                    other->setFdategmt(*start);
            }
            if (endChanged) {
                if (auto end = onDayOfDateWithTimeOf(dateOf(other->tdategmt()), dateOf(shift->tdategmt())))
                    other->setTdategmt(*end);
            }
            for (const char* column : {"store", "category", "allday", "notes"})
                if (changed(column)) other->setValueForKey(shift->valueForKey(column), column);
            listed.push_back(other);
        }
    } else if (!days.empty()) {
        // The picked days are day keys, so the opening date is turned into one before they are
        // compared.
        const std::optional<ns::Date> openingDay =
            m_selectedDate ? std::optional<ns::Date>(UserAgendaMethods::dayKeyForDate(*m_selectedDate)) : std::nullopt;
        // With an opening day of 5 May and 5, 6 and 7 May picked, the shift itself is saved for
        // the 5th and two copies are made, all three carrying its key. If the 5th is not picked,
        // the shift is left out and just the copies are saved.
        for (const ns::Date& day : days) {
            if (openingDay && day == *openingDay) {
                // One day makes no series, so the link is cleared rather than pointing at the
                // shift itself.
                if (days.size() >= 2) {
                    shift->setRepeater_map(shift->codeid());
                    shift->setRepeater_pda(shift->pda());
                } else {
                    shift->setRepeater_map(ns::Value());
                    shift->setRepeater_pda(ns::Value());
                }
                listed.push_back(shift);
                continue;
            }
            auto other = createAttendanceShiftForDate(day);
            // The opening shift's key ties the series together, also when that shift is not saved itself.
            other->setRepeater_map(shift->codeid());
            other->setRepeater_pda(shift->pda());
            listed.push_back(other);
        }
    } else {
        // Reached by a new shift without picked days, and by a stored one with no related shifts
        // or with the scope "selected". Clearing the link takes it out of its series, so it stands
        // alone afterwards.
        shift->setRepeater_map(ns::Value());
        shift->setRepeater_pda(ns::Value());
        listed.push_back(shift);
    }
    for (const auto& record : listed) addUpdateModel(record);
    return EditTableViewController::getModelsShouldBeUpdated();
}

bool AttendanceShiftEditViewController::shouldBeginUpdateForModel(const ModelPtr& model, bool isDetailModel) {
    // The copies for picked days were never edited in the form, so they are let through without
    // asking the base whether there is something to save.
    if (model && model->isNew()) return true;
    return EditTableViewController::shouldBeginUpdateForModel(model, isDetailModel);
}

std::vector<ModelPtr> AttendanceShiftEditViewController::updateWillBeginWithModelsArray(std::vector<ModelPtr> models) {
    auto shift = myAttendanceShift();
    // The times of related shifts are changed only when those of the edited shift are, so this one
    // test covers the whole series: a change of notes or store skips the overlap check. New
    // records are checked regardless.
    const bool timesUnchanged = !shift->isNew() && shift->fdategmt() == shift->getOriginalValueForColumn("fdategmt") &&
                                shift->tdategmt() == shift->getOriginalValueForColumn("tdategmt");
    for (const auto& model : models) {
        auto record = std::dynamic_pointer_cast<AttendanceShift>(model);
        if (!record || (!record->isNew() && timesUnchanged)) continue;
        bool overlaps = false;
        try {
            overlaps = AttendanceShift::existingAttendanceShiftsFor(record.get());
        } catch (const std::exception& e) {
            // Without the check the shift might double another: nothing is saved.
            ns::NSLog(std::string("Shift editor: the overlap check failed: ") + e.what());
            overlaps = true;
        }
        if (!overlaps) continue;
        std::shared_ptr<ui::ViewController> over = topContainerViewController();
        AlertControllerMethods::showAlertWithTitle(kOverlapTitle, kOverlapMessage,
                                                   over ? over : std::static_pointer_cast<ui::ViewController>(self()));
        // One overlap stops everything: the empty list saves none of the models, not even those
        // already checked, and the flag is lowered so that the screen stays open for a correction.
        m_shouldDismmisAfterSave = false;
        return {};
    }
    m_shouldDismmisAfterSave = true;
    return models;
}

void AttendanceShiftEditViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForCustomAlertActionKeyWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        const std::string& key, const std::shared_ptr<ns::Object>&, std::uint64_t) {
    // Alerts with another title are not ours. Cancel changes nothing, so the next Save asks again.
    if (titleKey != kScopeTitle || key == kScopeCancel) return;
    // Must be set before didDoneButtonTapped below, or the save would come back to the same
    // question.
    m_shouldUpdateWithoutConfirmation = true;
    // A copy, because m_related is replaced further down while the function returns a reference
    // into it.
    Shifts related = relatedAttendanceShiftArray();
    if (key == kScopeSelected) {
        // An empty but present list means the shift alone; it also prevents a new fetch.
        related.clear();
    } else if (key == kScopeFuture) {
        const auto start = dateOf(myAttendanceShift()->fdategmt());
        // Keeps the shifts that start at or after the edited one, measured by its start as it now
        // stands in the form. With a start on 12 May at 09:00, the shift of 5 May is dropped and
        // that of 19 May stays. Entries without a start are dropped too.
        std::erase_if(related, [&](const std::shared_ptr<AttendanceShift>& other) {
            const auto from = other ? dateOf(other->fdategmt()) : std::nullopt;
            return !from || !start || *from < *start;
        });
    } else if (key != kScopeAll) {
        return;
    }
    m_related = std::move(related);
    didDoneButtonTapped(nullptr);
}

// ---- Day picker ----

bool AttendanceShiftEditViewController::calendarCollectionViewShouldSelectDate(CalendarCollectionView*, ns::Date date,
                                                                               const CalendarItems& details, bool,
                                                                               const ns::IndexPath&) {
    // Nothing is scheduled on that day, so there is nothing to clash with.
    if (details.empty()) return true;
    const std::string iuser = textOf(myAttendanceShift()->iuser());
    for (const auto& item : details) {
        if (!item || item->iuserCode() != iuser) continue;
        std::vector<std::shared_ptr<AttendanceShift>> shifts;
        // An item carries either one shift or a group of items, so the shifts are gathered from
        // both forms before testing. Items that hold something other than a shift do not block the
        // day.
        if (auto one = item->itemObject().objectAs<AttendanceShift>()) {
            shifts.push_back(one);
        } else {
            for (const auto& member : item->itemArray())
                if (auto inner = member ? member->itemObject().objectAs<AttendanceShift>() : nullptr)
                    shifts.push_back(inner);
        }
        for (const auto& other : shifts)
            if (isIncludingIntervalAttendanceShift(*other, date)) return false;
    }
    return true;
}

void AttendanceShiftEditViewController::calendarCollectionViewDidSelectDate(CalendarCollectionView* calendar,
                                                                            ns::Date date, const CalendarItems&, bool,
                                                                            const ns::IndexPath& indexPath) {
    auto engine = userScheduleViewController();
    // This shift is for display. The save makes its own copies from the picked days, and so uses
    // the times and store as they are then, not as they were when the day was tapped.
    auto item = engine->addAttendanceShift(createAttendanceShiftForDate(date), date);
    if (!calendar || !item) return;
    auto cell = std::dynamic_pointer_cast<CalendarCollectionViewCell>(
        static_cast<ui::CollectionView&>(*calendar).cellForItemAtIndexPath(indexPath));
    // There is no cell when the day is not on screen; the engine has the shift all the same.
    if (cell) cell->addTempItem(item);
}

void AttendanceShiftEditViewController::calendarCollectionViewDidDeSelectDate(CalendarCollectionView* calendar,
                                                                              ns::Date date, const CalendarItems&, bool,
                                                                              const ns::IndexPath& indexPath) {
    // Undoes the selection handler: the preview is removed from the engine under the date it was
    // added for, then from the visible cell. The engine's entry goes even when no calendar is
    // passed.
    userScheduleViewController()->tempScheduledMutableDictionary().erase(date);
    if (!calendar) return;
    auto cell = std::dynamic_pointer_cast<CalendarCollectionViewCell>(
        static_cast<ui::CollectionView&>(*calendar).cellForItemAtIndexPath(indexPath));
    if (cell) cell->removeTempItems();
}
