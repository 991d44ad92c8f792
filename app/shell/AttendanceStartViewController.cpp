/*
 * Lets a user start an attendance: it takes a user code, a store and one of two shift categories,
 * saves a new record and hands it to the delegate. The nib builder puts its rows into the shared
 * card frame, and registration makes the scene available by storyboard name. Codes may be set
 * before or after the view loads; early ones are only stored, and viewDidLoad replays them once
 * the user view is in place. The start button depends on the store code, so the user must be set
 * before the store. After a successful save the inputs are locked and the delegate decides what
 * happens next.
 */
#include "shell/AttendanceStartViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "records/Attendance.h"
#include "records/AttendanceShiftCategory.h"
#include "records/Store.h"
#include "records/Userstore.h"
#include "shell/AttendanceUsersCollectionViewCell.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/ShellHelpers.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/Label.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/NavigationItem.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Storyboard.h"

namespace {

// Used both to register the nib and to name it on each new screen; the two must agree for the
// screen to find its view.
constexpr const char* kAttendanceStartNibName = "AttendanceStartViewController";

constexpr double kStartFormRowGap = 14;
constexpr double kButtonGap = 8;

constexpr const char* kStartButtonKey = "buttonAttendanceStartShift";
constexpr const char* kSelectStoreLabelKey = "labelSelectStore";
constexpr const char* kStorePickerTitleKey = "menuLabelStore";
constexpr std::int64_t kStorePickerSearchViewType = 2;

constexpr const char* kSelectedCategoryTextColor = "loginActionButtonTextColor";
// The chosen category's caption starts with a check mark, so that the choice reads without its colour.
constexpr const char* kSelectedCategoryMark = "\u2713 ";

}  // namespace

// The scene's view: the attendance frame whose card holds, under the user view, the two category buttons side by
// side and the store field, above the start button.
struct AttendanceStartViewControllerNib {
    // The views are handed to the owner only if it is this screen's class; for another owner the
    // tree is still built and returned, with no outlets set.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto status = ui::View::create<ZOVView>();
        auto working = ui::View::create<ZOVButton>();
        auto offline = ui::View::create<ZOVButton>();
        auto store = ui::View::create<ZOVTextField>();
        const double rowHeight = AttendanceScreenFrame::kFieldHeight;
        // The two buttons share one row: buildViews places the status view as a whole, and what
        // lies inside it is laid out here.
        AttendanceScreenFrame::Views views =
            AttendanceScreenFrame::buildViews({{status, rowHeight}, {store, rowHeight}}, kStartFormRowGap);
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{working, offline}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            status->addSubview(view);
        }
        // Nothing fixes the width of either button; equal widths and the gap determine them. In a
        // card 420 wide the row is 420 - 32 = 388, so each button gets (388 - 8) / 2 = 190.
        ui::LayoutConstraint::activateConstraints({
            working->topAnchor().constraintEqualToAnchor(status->topAnchor()),
            working->bottomAnchor().constraintEqualToAnchor(status->bottomAnchor()),
            working->leadingAnchor().constraintEqualToAnchor(status->leadingAnchor()),
            offline->topAnchor().constraintEqualToAnchor(status->topAnchor()),
            offline->bottomAnchor().constraintEqualToAnchor(status->bottomAnchor()),
            offline->leadingAnchor().constraintEqualToAnchor(working->trailingAnchor(), kButtonGap),
            offline->trailingAnchor().constraintEqualToAnchor(status->trailingAnchor()),
            offline->widthAnchor().constraintEqualToAnchor(working->widthAnchor()),
        });

        if (auto screen = std::dynamic_pointer_cast<AttendanceStartViewController>(owner)) {
            screen->setFrameViews(views);
            screen->m_storeTextField = store;
            screen->m_workingDayButton = working;
            screen->m_offlineButton = offline;
            screen->m_workingStatusView = status;
        }
        return {views.root};
    }
};

namespace {
// The comma expression turns a void call into an initialiser, so the scene registers itself during
// static initialisation, without anyone having to call it.
const bool kAttendanceStartViewControllerSceneRegistered =
    (AttendanceStartViewController::registerStoryboardScene(), true);
}  // namespace

void AttendanceStartViewController::registerStoryboardScene() {
    // The function's static runs the lambda once, so a later explicit call does not register the
    // scene a second time.
    static const bool registered = [] {
        ui::Nib::registerNib(kAttendanceStartNibName, &AttendanceStartViewControllerNib::build);
        // Each request makes a fresh screen. postInit has to run before the screen is handed out,
        // because it sets the category that viewDidLoad reads.
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<AttendanceStartViewController>();
            screen->setNibName(kAttendanceStartNibName);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kAttendanceStartViewControllerSceneRegistered;
}

// ---- Configuration ----

void AttendanceStartViewController::loadWithIuserCode(const std::string& iuserCode, const std::string& storeCode) {
    // The order is needed: with the view loaded, setting the user switches the start button off,
    // and setting a store that is not empty switches it on again. The other way round the button
    // would end up disabled.
    setIuserCode(iuserCode);
    setStoreCode(storeCode);
}

// On a loaded view a new user starts afresh: the button goes off until a store is set, the working
// category is chosen again and the user view loads the new code. Before that the code is only
// remembered.
void AttendanceStartViewController::setIuserCode(const std::string& iuserCode) {
    m_iuserCode = iuserCode;
    if (!isViewLoaded()) return;
    if (auto done = doneButton()) done->setEnabled(false);
    didWorkingButtonTapped(nullptr);
    if (auto view = userView()) view->loadWithIuserCode(m_iuserCode);
}

// The button follows the store alone; the user code is checked when it is tapped. An empty code
// therefore clears the choice and disables the start.
void AttendanceStartViewController::setStoreCode(const std::string& storeCode) {
    m_storeCode = storeCode;
    if (!isViewLoaded()) return;
    showStoreCode();
    if (auto done = doneButton()) done->setEnabled(!m_storeCode.empty());
}

// The field shows only the description. The code in m_storeCode remains the value that is saved,
// so changing the field's text does not change the store.
void AttendanceStartViewController::showStoreCode() {
    auto field = storeTextField();
    if (!field) return;
    std::shared_ptr<Store> store = Store::getCachedStore(m_storeCode);
    field->setText(Store::getDescrForStore(store.get()));
}

const std::shared_ptr<AttendanceShiftCategory>& AttendanceStartViewController::workingAttendanceShiftCategory() {
    // Looked up on first use and then kept, so the selection, the captions and the skin all work
    // from the same record. If the lookup gives null, the next call tries again.
    if (!m_workingCategory) m_workingCategory = AttendanceShiftCategory::getWorkingShiftCategory();
    return m_workingCategory;
}

const std::shared_ptr<AttendanceShiftCategory>& AttendanceStartViewController::offlineAttendanceShiftCategory() {
    if (!m_offlineCategory) m_offlineCategory = AttendanceShiftCategory::getOfflineShiftCategory();
    return m_offlineCategory;
}

// ---- Categories ----

void AttendanceStartViewController::didWorkingButtonTapped(const std::shared_ptr<ns::Object>&) { selectCategory(true); }

void AttendanceStartViewController::didOfflineButtonTapped(const std::shared_ptr<ns::Object>&) {
    selectCategory(false);
}

// The buttons behave as a pair in which exactly one is selected, and tapping the selected one
// again keeps it selected. The category's numeric code goes into m_attendanceCategory, which is
// what the new record is given.
void AttendanceStartViewController::selectCategory(bool working) {
    if (auto button = workingDayButton()) button->setSelected(working);
    if (auto button = offlineButton()) button->setSelected(!working);
    const auto& category = working ? workingAttendanceShiftCategory() : offlineAttendanceShiftCategory();
    m_attendanceCategory = category->codeid().integerValue();
}

// ---- Starting ----

void AttendanceStartViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    // The button is disabled before anything else so that another tap cannot start a second save.
    // The early returns switch it on again; the path that reaches the delegate leaves it off.
    auto done = doneButton();
    if (done) done->setEnabled(false);
    if (m_iuserCode.empty() || m_storeCode.empty()) {
        if (done) done->setEnabled(true);
        return;
    }
    // True means that no record was made: the attendance already held belongs to this user and has
    // no finish, so it is passed on as it is. A finished one, or one of another user, leads to a
    // new record.
    bool check = false;
    if (m_startAttendance && m_startAttendance->finish().isNull() &&
        m_startAttendance->iuser() == ns::Value(m_iuserCode)) {
        check = true;
    } else {
        // The steps of Attendance::insertAttendanceForIuser, keeping the save's error so that the user sees it.
        auto attendance = std::make_shared<Attendance>();
        // The defaults go in first, so that the user, store and category set after them stand.
        attendance->initWithDefaultValues();
        attendance->setIuser(m_iuserCode);
        attendance->setStore(m_storeCode);
        attendance->setCategory(m_attendanceCategory);
        ns::Error error;
        if (!Attendance::insertAttendance(attendance, &error)) {
            // After a failed save m_startAttendance is unchanged and the fields keep their state,
            // so the user can try again with the same choices.
            if (done) done->setEnabled(true);
            logUpdateError(updateErrorMessage(error.domain, error.userInfo));
            return;
        }
        // Once the record is saved, another store or category chosen here would no longer match
        // it, so the inputs are locked.
        for (const std::shared_ptr<ui::Control>& control :
             std::vector<std::shared_ptr<ui::Control>>{storeTextField(), offlineButton(), workingDayButton()})
            if (control) control->setEnabled(false);
        m_startAttendance = attendance;
    }
    // The screen does not close itself. Without a delegate the attendance is still saved, and the
    // screen simply stays where it is.
    if (auto listener = delegate())
        listener->attendanceStartViewControllerDismissWithAttendance(*this, m_startAttendance, check);
}

// ---- Store ----

bool AttendanceStartViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // Returning false for the store field keeps it from becoming a text input: a tap opens the
    // picker instead. A disabled field refuses without opening anything, and other fields edit
    // normally.
    if (!field.isUserInteractionEnabled() || !field.isEnabled()) return false;
    if (auto store = storeTextField(); store && store.get() == &field) {
        presentStoreSelectionPopover();
        return false;
    }
    return true;
}

void AttendanceStartViewController::presentStoreSelectionPopover() {
    auto self = std::static_pointer_cast<AttendanceStartViewController>(shared_from_this());
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    list->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(self));
    ns::Array stores;
    // If the fetch gives no result, the picker opens with an empty list.
    for (const auto& store :
         Userstore::fetchStoresForIuser(m_iuserCode).value_or(std::vector<std::shared_ptr<Store>>{}))
        stores.push_back(ns::Value(store));
    auto picker = ModelDataPicker::initWithPickerClassString("Store", stores);
    picker->setColumnsToSearchArray(std::vector<std::string>{"code", "descr", "address"});
    picker->setNavigationTitle(kStorePickerTitleKey);
    list->setModelDataPicker(picker);
    list->setSearchViewType(kStorePickerSearchViewType);

    // With no store chosen yet, the device's store is taken just as if it had been picked, so the
    // field and the start button follow. If the device has none either, the code stays empty and
    // the button off.
    if (m_storeCode.empty()) setStoreCode(Globals::sharedSingletonInstance()->storeCode().value_or(std::string()));
    if (!m_storeCode.empty()) {
        // The current store is marked in the list only if the cache has it; otherwise the picker
        // opens without a selection.
        if (std::shared_ptr<Store> store = Store::getCachedStore(m_storeCode))
            list->setSelectedItemsArray(std::make_shared<ns::Array>(ns::Array{ns::Value(store)}));
    }

    // On a phone the list comes up from the bottom and the method ends here; the popover set-up
    // below is for the other devices.
    if (GlobalMethods::isIphoneDevice()) {
        list->setShouldAddTopShadowImageView(true);
        // The phone's store cell comes with its own nib; until that nib is registered the list keeps the picker's
        // default cell (as the tablet does), which shows the store names.
        if (ui::Nib::nibWithName(kPhoneStoreCellIdentifier)) {
            picker->setCellIdentifier(std::string(kPhoneStoreCellIdentifier));
            picker->setCellHeight(kPhoneStoreRowHeight);
        }
        TopContainerViewController::presentFromBottomVC(list, self);
        return;
    }
    auto field = storeTextField();
    list->setPreferredContentSize({kStorePopoverWidth, kStorePopoverHeight});
    list->setOpenedAsPopover(true);
    list->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    if (auto popover = list->popoverPresentationController()) {
        popover->setPermittedArrowDirections(ui::PopoverArrowDirectionAny);
        popover->setDelegate(std::static_pointer_cast<ui::PopoverPresentationControllerDelegate>(self));
        // The rectangle is in the source view's own coordinates, which is why the field's bounds
        // are used and not its frame: the arrow then points at the whole field.
        if (field) {
            popover->setSourceView(field);
            popover->setSourceRect(field->bounds());
        }
    }
    presentViewController(list, true, nullptr);
}

void AttendanceStartViewController::didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController&,
                                                                                       const ns::Value& item) {
    // An item that is not a Store is ignored. A store whose code is not text gives "", which
    // clears the choice and disables the start button.
    if (auto store = item.objectAs<Store>()) setStoreCode(textOf(store->code()));
}

// ---- Life cycle ----

void AttendanceStartViewController::postInit() {
    ZOVViewController::postInit();
    // The working category is the default from the start, so viewDidLoad finds a valid code to
    // select even if nobody sets one.
    m_attendanceCategory = workingAttendanceShiftCategory()->codeid().integerValue();
}

void AttendanceStartViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    navigationItem()->setHidesBackButton(true);
    auto self = std::static_pointer_cast<AttendanceStartViewController>(shared_from_this());

    // The store is chosen here only while the device has nobody working and no store yet; otherwise the attendance
    // starts in the presenter's store.
    const std::optional<std::string> currentStore = Globals::sharedSingletonInstance()->storeCode();
    // A missing store code and an empty one both count as no store. For example, no active
    // attendances and "" make the field editable, while one active attendance locks it whatever
    // the code is.
    const bool storeEditable =
        GlobalsDelegateObject::activeAttendancesArray().empty() && (!currentStore || currentStore->empty());
    if (auto field = storeTextField()) {
        // The delegate is what routes a tap on the field to textFieldShouldBeginEditing, and from
        // there to the picker.
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
        field->setEnabled(storeEditable);
        field->setUserInteractionEnabled(storeEditable);
    }
    // The handlers hold the screen weakly: the screen's view tree holds the buttons and they hold
    // the handlers, so a strong pointer here would close a cycle and keep the screen alive.
    if (auto button = workingDayButton())
        button->addTarget(
            self,
            [self = std::weak_ptr(self)](ui::Control&, ui::Event*) {
                if (auto screen = self.lock()) screen->didWorkingButtonTapped(nullptr);
            },
            ui::ControlEventTouchUpInside);
    if (auto button = offlineButton())
        button->addTarget(
            self,
            [self = std::weak_ptr(self)](ui::Control&, ui::Event*) {
                if (auto screen = self.lock()) screen->didOfflineButtonTapped(nullptr);
            },
            ui::ControlEventTouchUpInside);
    if (auto button = doneButton())
        button->addTarget(
            self,
            [self = std::weak_ptr(self)](ui::Control&, ui::Event*) {
                if (auto screen = self.lock()) screen->didDoneButtonTapped(nullptr);
            },
            ui::ControlEventTouchUpInside);

    embedUserView();
    // The button starts disabled; setStoreCode enables it once there is a store.
    if (auto done = doneButton()) done->setEnabled(false);
    // The stored code is compared with the offline category only, so any other value selects the
    // working button.
    selectCategory(m_attendanceCategory != offlineAttendanceShiftCategory()->codeid().integerValue());
    // Codes set before the view existed were merely stored. This has to come after embedUserView,
    // because setIuserCode passes the user on to the user view, and after the button was disabled,
    // because the store may enable it.
    if (!m_iuserCode.empty() || !m_storeCode.empty()) loadWithIuserCode(m_iuserCode, m_storeCode);
}

void AttendanceStartViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto button = workingDayButton())
        button->applyTranslationKey(textOf(workingAttendanceShiftCategory()->descr()));
    if (auto button = offlineButton()) button->applyTranslationKey(textOf(offlineAttendanceShiftCategory()->descr()));
    // This runs after the translation so that the mark goes in front of the translated caption.
    // The caption is read from the normal state, which never carries the mark, so another language
    // change does not add a second one.
    for (const auto& button : {workingDayButton(), offlineButton()}) {
        if (!button) continue;
        const std::string caption = button->titleForState(ui::ControlStateNormal).value_or("");
        // States are bit combinations and each needs its own title. Selected with disabled matters
        // after a successful save, when both buttons are disabled and the chosen one should still
        // show its mark.
        for (const ui::ControlState state :
             {ui::ControlStateSelected, ui::ControlStateSelected | ui::ControlStateHighlighted,
              ui::ControlStateSelected | ui::ControlStateDisabled})
            button->setTitle(kSelectedCategoryMark + caption, state);
    }
    if (auto button = doneButton()) button->applyTranslationKey(kStartButtonKey);
    if (auto field = storeTextField()) field->applyTranslationKey(kSelectStoreLabelKey);
}

void AttendanceStartViewController::applyCategoryButtonSkin(const std::shared_ptr<ZOVButton>& button,
                                                            const std::shared_ptr<AttendanceShiftCategory>& category) {
    if (!button) return;
    // These calls name no state; the selected state gets its own text colour next and its
    // background from the category below.
    button->applyThemeBackgroundColorName(kEditableFieldBackgroundColor);
    button->applyThemeTextColorName(kEditableFieldTextColor);
    button->applyThemeTextColorName(kSelectedCategoryTextColor, ui::ControlStateSelected);
    // The category's colour is a skin colour name or an "r|g|b" text: a name follows skin changes through the
    // selected state's theme; a literal colour becomes the selected state's background picture, which the button
    // keeps per state.
    const std::string rgb = textOf(category->rgb());
    // A text such as "255|0|0" contains the separator and takes the second branch, while a plain
    // name takes the first. An empty text also goes to the second, where a null colour leaves the
    // selected background unset.
    if (!rgb.empty() && rgb.find('|') == std::string::npos) {
        button->applyThemeBackgroundColorName(rgb, ui::ControlStateSelected);
    } else if (ui::ColorPtr colour = category->getBackgroundRGBColor()) {
        // One pixel is enough, because the picture is a single even colour that looks the same
        // when stretched over the button.
        button->setBackgroundImage(ui::ImageRenderer({1, 1}, 1, true).image([&](ui::GraphicsContext& context) {
            context.setFillColor(colour);
            context.fillRect(ui::Rect(0, 0, 1, 1));
        }),
                                   ui::ControlStateSelected);
    }
    // Each button has only about half the row, and the check mark makes the selected caption
    // longer, so a long caption shrinks to fit.
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    UIViewTheme::applyLayerTheme(button, kRoundedCornersLayerTheme);
}

void AttendanceStartViewController::applySkin() {
    ZOVViewController::applySkin();
    // The frame's skin comes first and the rows' own colours follow it. The status view is then
    // made clear so that the card shows between the two buttons.
    applyFrameSkin();
    if (auto status = workingStatusView())
        UIViewTheme::applyThemeBackgroundColorName(status, shellhelpers::kClearColor);
    if (auto field = storeTextField()) {
        UIViewTheme::applyThemeBackgroundColorName(field, kEditableFieldBackgroundColor);
        UIViewTheme::applyThemeTextColorName(field, kEditableFieldTextColor);
        // The placeholder takes the text colour, so the prompt to select a store is as legible as
        // a chosen store's name.
        field->applyPlaceholderTextColorName(std::string(kEditableFieldTextColor));
        applyFieldShape(field);
    }
    // Both buttons get the same treatment and differ only in the category whose colour marks them
    // as selected.
    applyCategoryButtonSkin(workingDayButton(), workingAttendanceShiftCategory());
    applyCategoryButtonSkin(offlineButton(), offlineAttendanceShiftCategory());
}
