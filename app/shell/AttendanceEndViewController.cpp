#include "shell/AttendanceEndViewController.h"

#include "DataPicker/DatePickerViewController.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Methods/DateTimeMethods.h"
#include "SetupClasses/InfoPlist.h"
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
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationItem.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kSceneNibName = "AttendanceEndViewController";

constexpr double kCardWidth = 420;
constexpr double kCardMinMargin = 16;
constexpr double kCardPadding = 16;
constexpr double kPhoneUserViewHeight = 125;
constexpr double kTabletUserViewHeight = 150;
constexpr double kRowGap = 12;
constexpr double kFieldHeight = 44;
constexpr double kDoneButtonHeight = 48;
constexpr double kFieldTextInset = 12;
constexpr double kPhoneCardLift = 50;

constexpr std::int64_t kRoundedCornersLayerTheme = 31;
constexpr std::int64_t kLoginViewTheme = 1;
constexpr std::int64_t kLoginActionButtonTheme = 2;
// Bar item type 1: the base controller's Cancel.
constexpr std::uint64_t kCancelBarItemType = 1;

constexpr const char* kTitleKey = "attendanceEndTitle";
constexpr const char* kDoneButtonKey = "buttonEndPreviousAttendance";
constexpr const char* kStoreFieldKey = "labelStore";

constexpr const char* kTabletBackgroundColor = "userLoginScreenBackgroundColor";
constexpr const char* kPhoneBandColor = "loginActionButtonColor";
constexpr const char* kDisabledDoneTextColor = "default";
constexpr const char* kEndFieldBackgroundColor = "loginButtonColor";
constexpr const char* kEndFieldTextColor = "loginUsernamePasswordLineColor";
constexpr const char* kInitialReadOnlyBackgroundColor = "loginShiftDisabledColor";
constexpr const char* kReadOnlyTextColor = "userLoginUsernamePasswordTextColor";
constexpr const char* kReadOnlyBackgroundColor = "userLoginBtnDisabledColor";
constexpr const char* kClearColor = "clearBackgroundColor";
constexpr const char* kBackgroundImage = "appLoginBackground";
// The end field's right image, from which the time picker opens.
constexpr const char* kEndFieldImage = "downArrowButton";

std::string textOf(const ns::Value& value) { return value.isString() ? value.stringValue() : std::string(); }

constexpr ui::LayoutPriority kMarginPriority = ui::kLayoutPriorityRequired - 1;

std::shared_ptr<ui::LayoutConstraint> withPriority(std::shared_ptr<ui::LayoutConstraint> constraint,
                                                   ui::LayoutPriority priority) {
    constraint->setPriority(priority);
    return constraint;
}

}  // namespace

// The scene's view: a background picture filling the screen, and a card centred in the safe area holding the user
// view, the start, end and store fields and the button.
struct AttendanceEndViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        const auto& safe = root->safeAreaLayoutGuide();
        auto background = ui::View::create<ZOVImageView>();
        auto main = ui::View::create<ZOVView>();
        auto card = ui::View::create<ZOVView>();
        auto userContainer = ui::View::create<ZOVView>();
        auto start = ui::View::create<ZOVTextField>();
        auto end = ui::View::create<ZOVTextField>();
        auto store = ui::View::create<ZOVTextField>();
        auto done = ui::View::create<ZOVButton>();
        for (const ui::ViewPtr& view :
             std::vector<ui::ViewPtr>{background, main, card, userContainer, start, end, store, done})
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The end field's arrow, from which the time picker opens (made before the skin is applied, so that the
        // skin reaches it).
        end->applyRightImageName(std::string(kEndFieldImage), kImageGroupGlobal);
        root->addSubview(background);
        root->addSubview(main);
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{card, userContainer, start, end, store, done})
            main->addSubview(view);

        auto userHeight = userContainer->heightAnchor().constraintEqualToConstant(kTabletUserViewHeight);
        auto centerY = main->centerYAnchor().constraintEqualToAnchor(safe->centerYAnchor());
        // The margins to the safe area give way before the card's own rows (a view not yet sized has no room).
        auto bottom =
            withPriority(main->bottomAnchor().constraintLessThanOrEqualToAnchor(safe->bottomAnchor(), -kCardMinMargin),
                         kMarginPriority);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            background->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            background->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            background->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            background->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            main->centerXAnchor().constraintEqualToAnchor(safe->centerXAnchor()),
            withPriority(main->widthAnchor().constraintEqualToConstant(kCardWidth), ui::kLayoutPriorityDefaultHigh),
            main->leadingAnchor().constraintGreaterThanOrEqualToAnchor(safe->leadingAnchor(), kCardMinMargin),
            main->trailingAnchor().constraintLessThanOrEqualToAnchor(safe->trailingAnchor(), -kCardMinMargin),
            withPriority(main->topAnchor().constraintGreaterThanOrEqualToAnchor(safe->topAnchor(), kCardMinMargin),
                         kMarginPriority),
            withPriority(centerY, ui::kLayoutPriorityDefaultHigh),
            bottom,
            card->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            card->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            card->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            card->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            userContainer->topAnchor().constraintEqualToAnchor(main->topAnchor(), kCardPadding),
            userHeight,
        };
        // The rows under the user view, one under the other, each across the card.
        ui::ViewPtr above = userContainer;
        for (const ui::ViewPtr& row : std::vector<ui::ViewPtr>{start, end, store, done}) {
            const bool button = row == done;
            constraints.push_back(row->topAnchor().constraintEqualToAnchor(above->bottomAnchor(), kRowGap));
            constraints.push_back(
                row->heightAnchor().constraintEqualToConstant(button ? kDoneButtonHeight : kFieldHeight));
            above = row;
        }
        for (const ui::ViewPtr& row : std::vector<ui::ViewPtr>{userContainer, start, end, store, done}) {
            constraints.push_back(row->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kCardPadding));
            constraints.push_back(row->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kCardPadding));
        }
        constraints.push_back(done->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), -kCardPadding));
        ui::LayoutConstraint::activateConstraints(constraints);

        if (auto screen = std::dynamic_pointer_cast<AttendanceEndViewController>(owner)) {
            screen->m_userViewContainer = userContainer;
            screen->m_mainView = main;
            screen->m_mainBackgroundView = card;
            screen->m_startDateTextField = start;
            screen->m_endDateTextField = end;
            screen->m_storeTextField = store;
            screen->m_doneButton = done;
            screen->m_backgroundImageView = background;
            screen->m_userViewContainerHeight = userHeight;
            screen->m_mainViewBottom = bottom;
            screen->m_mainViewCenterY = centerY;
        }
        return {root};
    }
};

namespace {
const bool kSceneRegistered = (AttendanceEndViewController::registerStoryboardScene(), true);
}  // namespace

void AttendanceEndViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Nib::registerNib(kSceneNibName, &AttendanceEndViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<AttendanceEndViewController>();
            screen->setNibName(kSceneNibName);
            screen->postInit();
            return screen;
        });
        return true;
    }();
    (void)registered;
    (void)kSceneRegistered;
}

// ---- Configuration ----

void AttendanceEndViewController::loadWithAttendance(const std::shared_ptr<Attendance>& attendance) {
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
    setSelectedFinishDate(m_selectedFinishDate);
    if (end) {
        const bool editable = m_endAttendance && m_endAttendance->isFromPastDay();
        end->setEnabled(editable);
        end->setUserInteractionEnabled(editable);
    }
    if (m_userView)
        m_userView->loadWithIuserCode(m_endAttendance ? std::optional<std::string>(textOf(m_endAttendance->iuser()))
                                                      : std::nullopt);
    if (store) store->setText(m_endAttendance ? Store::getDescrForStoreCode(textOf(m_endAttendance->store())) : "");
}

void AttendanceEndViewController::setEndAttendance(const std::shared_ptr<Attendance>& attendance) {
    if (!attendance) {
        m_endAttendance = nullptr;
        return;
    }
    if (m_endAttendance && (m_endAttendance == attendance || m_endAttendance->isEqual(*attendance))) return;
    m_endAttendance = attendance;
    setSelectedFinishDate(Attendance::getFinishDateForAttendance(attendance.get()));
}

void AttendanceEndViewController::setSelectedFinishDate(std::optional<ns::Date> date) {
    m_selectedFinishDate = std::move(date);
    if (!isViewLoaded()) return;
    showFinishDate();
    if (auto done = doneButton()) done->setEnabled(m_selectedFinishDate.has_value());
}

void AttendanceEndViewController::showFinishDate() {
    auto end = endDateTextField();
    if (!end) return;
    end->setText(m_selectedFinishDate ? GlobalFormatters::displayTimeFormatter()->stringFromDate(*m_selectedFinishDate)
                                      : std::string());
}

// ---- Saving ----

bool AttendanceEndViewController::doneButtonTapped(ns::Error* error) {
    if (!m_selectedFinishDate || !m_endAttendance) return false;
    const std::shared_ptr<Attendance> attendance = m_endAttendance;
    const ns::Value finishBefore = attendance->finish();
    const ns::Value upddateBefore = attendance->upddate();
    attendance->setFinish(*m_selectedFinishDate);
    attendance->setUpddate(ns::Date::now());
    ns::Error saveError;
    NEBOrmModel::saveModel(attendance, &saveError);
    const bool saved = !saveError.isSet();
    if (saved) {
        if (auto listener = delegate()) listener->attendanceEndViewControllerDismissWithAttendance(*this, attendance);
    } else {
        // The row still has no finish: neither has the record, so that a closed attendance is never assumed.
        attendance->setFinish(finishBefore);
        attendance->setUpddate(upddateBefore);
        logUpdateError(updateErrorMessage(saveError.domain, saveError.userInfo));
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
    if (auto end = endDateTextField(); end && end.get() == &field && field.isEnabled()) presentFinishTimePicker();
    return false;
}

std::shared_ptr<DatePickerViewController> AttendanceEndViewController::presentFinishTimePicker() {
    auto picker = ZOVViewController::newFromStoryboard<DatePickerViewController>();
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
        if (!source) source = end;
        if (source) {
            popover->setSourceView(source);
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
    return value.dateValue() > m_endAttendance->start().dateValue();
}

bool AttendanceEndViewController::datePickerViewDidApplyValue(DatePickerView&, const ns::Value& value,
                                                              const std::optional<std::string>&) {
    if (value.isDate()) setSelectedFinishDate(value.dateValue());
    return true;
}

// ---- Life cycle ----

void AttendanceEndViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    navigationItem()->setHidesBackButton(true);
    auto bar = zovNavigationItem();
    if (!m_isInitialLogin && bar->titleKey().empty()) {
        bar->applyNavigationTitle(kTitleKey);
        bar->addNavigationItemType(kCancelBarItemType);
    }
    auto self = std::static_pointer_cast<AttendanceEndViewController>(shared_from_this());
    for (const auto& field : {startDateTextField(), endDateTextField(), storeTextField()})
        if (field) field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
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

    m_userView = AttendanceUsersCollectionViewCell::newFromXib<AttendanceUsersCollectionViewCell>();
    if (auto container = userViewContainer(); container && m_userView) {
        // The view was skinned when it was made; the name's colour depends on the look.
        m_userView->setIsInitialLogin(m_isInitialLogin);
        m_userView->applySkin();
        m_userView->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(m_userView);
        ui::LayoutConstraint::activateConstraints({
            m_userView->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            m_userView->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
            m_userView->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            m_userView->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
        });
    }
    if (m_endAttendance) loadWithAttendance(m_endAttendance);
}

void AttendanceEndViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto done = doneButton()) done->applyTranslationKey(kDoneButtonKey);
    if (auto store = storeTextField()) store->applyTranslationKey(kStoreFieldKey);
}

void AttendanceEndViewController::applySkin() {
    ZOVViewController::applySkin();
    const bool phone = GlobalMethods::isIphoneDevice();
    if (auto height = userViewContainerHeightConstraint())
        height->setConstant(phone ? kPhoneUserViewHeight : kTabletUserViewHeight);
    for (const auto& view : {mainView(), userViewContainer()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, kClearColor);
    auto card = mainBackgroundView();
    if (m_isInitialLogin) {
        if (auto background = backgroundImageView()) background->removeFromSuperview();
        if (card) UIViewTheme::applyTheme(card, kLoginViewTheme);
    } else if (phone) {
        if (auto centerY = mainViewCenterYConstraint()) centerY->setConstant(-kPhoneCardLift);
        if (auto bottom = mainViewBottomConstraint()) bottom->setActive(false);
        if (auto background = backgroundImageView()) {
            background->applyThemeBackgroundImageName(kBackgroundImage, kImageGroupGlobal);
            background->applyThemeBackgroundImageContentMode(
                static_cast<std::int64_t>(ui::ViewContentMode::ScaleAspectFill));
        }
        if (card) {
            UIViewTheme::applyThemeBackgroundColorName(card, kTabletBackgroundColor);
            UIViewTheme::applyLayerTheme(card, kRoundedCornersLayerTheme);
        }
        // The user's name is drawn in the action buttons' text colour, on a band of their colour.
        if (auto band = userViewContainer()) {
            UIViewTheme::applyThemeBackgroundColorName(band, kPhoneBandColor);
            UIViewTheme::applyLayerTheme(band, kRoundedCornersLayerTheme);
        }
    } else {
        if (card) {
            UIViewTheme::applyThemeBackgroundColorName(card, kTabletBackgroundColor);
            UIViewTheme::applyLayerTheme(card, kRoundedCornersLayerTheme);
        }
        if (auto background = backgroundImageView()) background->removeFromSuperview();
    }
    const char* readOnlyText = m_isInitialLogin ? kEndFieldTextColor : kReadOnlyTextColor;
    const char* readOnlyBackground = m_isInitialLogin ? kInitialReadOnlyBackgroundColor : kReadOnlyBackgroundColor;
    for (const auto& field : {startDateTextField(), storeTextField()}) {
        if (!field) continue;
        UIViewTheme::applyThemeTextColorName(field, readOnlyText);
        UIViewTheme::applyThemeBackgroundColorName(field, readOnlyBackground);
        field->applyPlaceholderTextColorName(std::string(readOnlyText));
    }
    if (auto end = endDateTextField()) {
        UIViewTheme::applyThemeBackgroundColorName(end, kEndFieldBackgroundColor);
        UIViewTheme::applyThemeTextColorName(end, kEndFieldTextColor);
        end->applyRightImageFilledColorName(std::string(kEndFieldTextColor));
        end->applyRightImageEmptyColorName(std::string(kEndFieldTextColor));
        if (auto arrow = end->getRightImageView()) UIViewTheme::applyThemeBackgroundColorName(arrow, kClearColor);
    }
    for (const auto& field : {startDateTextField(), endDateTextField(), storeTextField()}) {
        if (!field) continue;
        field->applyLeftInset(kFieldTextInset);
        field->applyRightInset(kFieldTextInset);
        UIViewTheme::applyLayerTheme(field, kRoundedCornersLayerTheme);
    }
    if (auto done = doneButton()) {
        done->applyTheme(kLoginActionButtonTheme, nullptr);
        done->applyThemeTextColorName(kDisabledDoneTextColor, ui::ControlStateDisabled);
    }
    if (m_userView) {
        m_userView->setIsInitialLogin(m_isInitialLogin);
        m_userView->applySkin();
    }
}
