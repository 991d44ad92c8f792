#include "shell/AttendanceStartViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "records/Attendance.h"
#include "records/AttendanceShiftCategory.h"
#include "records/Store.h"
#include "records/Userstore.h"
#include "shell/AttendanceUsersCollectionViewCell.h"
#include "shell/GlobalsDelegateObject.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageRenderer.h"
#include "ui/Label.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationItem.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kSceneNibName = "AttendanceStartViewController";

// Layout of the card in the middle of the screen.
constexpr double kCardWidth = 420;
constexpr double kCardMinMargin = 16;
constexpr double kCardPadding = 16;
constexpr double kPhoneUserViewHeight = 125;
constexpr double kTabletUserViewHeight = 150;
constexpr double kRowGap = 14;
constexpr double kButtonGap = 8;
constexpr double kCategoryButtonHeight = 44;
constexpr double kFieldHeight = 44;
constexpr double kDoneButtonHeight = 48;
constexpr double kFieldTextInset = 12;
// On a phone outside the initial login the card sits this far above the centre.
constexpr double kPhoneCardLift = 50;

// Layer theme 31: corners of five points with a hairline border.
constexpr std::int64_t kRoundedCornersLayerTheme = 31;
// Whole-view theme 1: the login's background.
constexpr std::int64_t kLoginViewTheme = 1;
// ZOVButton theme 2: the login's action button.
constexpr std::int64_t kLoginActionButtonTheme = 2;

constexpr const char* kStartButtonKey = "buttonAttendanceStartShift";
constexpr const char* kStoreFieldKey = "labelSelectStore";
constexpr const char* kStorePickerTitleKey = "menuLabelStore";
constexpr std::int64_t kStorePickerSearchViewType = 2;

constexpr const char* kTabletBackgroundColor = "userLoginScreenBackgroundColor";
constexpr const char* kPhoneBandColor = "loginActionButtonColor";
// The disabled start button's title: the default text colour reads on the disabled colour in both skins.
constexpr const char* kDisabledStartTextColor = "default";
constexpr const char* kFieldBackgroundColor = "loginButtonColor";
constexpr const char* kFieldTextColor = "loginUsernamePasswordLineColor";
constexpr const char* kSelectedCategoryTextColor = "loginActionButtonTextColor";
constexpr const char* kClearColor = "clearBackgroundColor";
constexpr const char* kBackgroundImage = "appLoginBackground";

// The text of a text column; "" for null.
std::string textOf(const ns::Value& value) { return value.isString() ? value.stringValue() : std::string(); }

constexpr ui::LayoutPriority kMarginPriority = ui::kLayoutPriorityRequired - 1;

std::shared_ptr<ui::LayoutConstraint> withPriority(std::shared_ptr<ui::LayoutConstraint> constraint,
                                                   ui::LayoutPriority priority) {
    constraint->setPriority(priority);
    return constraint;
}

}  // namespace

// The scene's view: a background picture filling the screen, and a card centred in the safe area holding the user
// view, the two category buttons side by side, the store field and the start button.
struct AttendanceStartViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        const auto& safe = root->safeAreaLayoutGuide();
        auto background = ui::View::create<ZOVImageView>();
        auto main = ui::View::create<ZOVView>();
        auto card = ui::View::create<ZOVView>();
        auto userContainer = ui::View::create<ZOVView>();
        auto status = ui::View::create<ZOVView>();
        auto working = ui::View::create<ZOVButton>();
        auto offline = ui::View::create<ZOVButton>();
        auto store = ui::View::create<ZOVTextField>();
        auto done = ui::View::create<ZOVButton>();
        for (const ui::ViewPtr& view :
             std::vector<ui::ViewPtr>{background, main, card, userContainer, status, working, offline, store, done})
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(background);
        root->addSubview(main);
        main->addSubview(card);
        main->addSubview(userContainer);
        main->addSubview(status);
        status->addSubview(working);
        status->addSubview(offline);
        main->addSubview(store);
        main->addSubview(done);

        auto userHeight = userContainer->heightAnchor().constraintEqualToConstant(kTabletUserViewHeight);
        auto centerY = main->centerYAnchor().constraintEqualToAnchor(safe->centerYAnchor());
        // The margins to the safe area give way before the card's own rows (a view not yet sized has no room).
        auto bottom =
            withPriority(main->bottomAnchor().constraintLessThanOrEqualToAnchor(safe->bottomAnchor(), -kCardMinMargin),
                         kMarginPriority);
        ui::LayoutConstraint::activateConstraints({
            background->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            background->bottomAnchor().constraintEqualToAnchor(root->bottomAnchor()),
            background->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            background->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()),
            // The card: 420 points wide where the screen allows, else the screen's width less the margins.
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
            userContainer->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kCardPadding),
            userContainer->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kCardPadding),
            userHeight,
            status->topAnchor().constraintEqualToAnchor(userContainer->bottomAnchor(), kRowGap),
            status->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kCardPadding),
            status->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kCardPadding),
            status->heightAnchor().constraintEqualToConstant(kCategoryButtonHeight),
            working->topAnchor().constraintEqualToAnchor(status->topAnchor()),
            working->bottomAnchor().constraintEqualToAnchor(status->bottomAnchor()),
            working->leadingAnchor().constraintEqualToAnchor(status->leadingAnchor()),
            offline->topAnchor().constraintEqualToAnchor(status->topAnchor()),
            offline->bottomAnchor().constraintEqualToAnchor(status->bottomAnchor()),
            offline->leadingAnchor().constraintEqualToAnchor(working->trailingAnchor(), kButtonGap),
            offline->trailingAnchor().constraintEqualToAnchor(status->trailingAnchor()),
            offline->widthAnchor().constraintEqualToAnchor(working->widthAnchor()),
            store->topAnchor().constraintEqualToAnchor(status->bottomAnchor(), kRowGap),
            store->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kCardPadding),
            store->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kCardPadding),
            store->heightAnchor().constraintEqualToConstant(kFieldHeight),
            done->topAnchor().constraintEqualToAnchor(store->bottomAnchor(), kRowGap),
            done->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kCardPadding),
            done->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kCardPadding),
            done->heightAnchor().constraintEqualToConstant(kDoneButtonHeight),
            done->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), -kCardPadding),
        });

        if (auto screen = std::dynamic_pointer_cast<AttendanceStartViewController>(owner)) {
            screen->m_mainView = main;
            screen->m_mainBackgroundView = card;
            screen->m_userViewContainer = userContainer;
            screen->m_backgroundImageView = background;
            screen->m_storeTextField = store;
            screen->m_workingDayButton = working;
            screen->m_offlineButton = offline;
            screen->m_doneButton = done;
            screen->m_workingStatusView = status;
            screen->m_userViewContainerHeight = userHeight;
            screen->m_mainViewBottom = bottom;
            screen->m_mainViewCenterY = centerY;
        }
        return {root};
    }
};

namespace {
const bool kSceneRegistered = (AttendanceStartViewController::registerStoryboardScene(), true);
}  // namespace

void AttendanceStartViewController::registerStoryboardScene() {
    static const bool registered = [] {
        ui::Nib::registerNib(kSceneNibName, &AttendanceStartViewControllerNib::build);
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(), [] {
            auto screen = std::make_shared<AttendanceStartViewController>();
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

void AttendanceStartViewController::loadWithIuserCode(const std::string& iuserCode, const std::string& storeCode) {
    setIuserCode(iuserCode);
    setStoreCode(storeCode);
}

void AttendanceStartViewController::setIuserCode(const std::string& iuserCode) {
    m_iuserCode = iuserCode;
    if (!isViewLoaded()) return;
    if (auto done = doneButton()) done->setEnabled(false);
    didWorkingButtonTapped(nullptr);
    if (m_userView) m_userView->loadWithIuserCode(m_iuserCode);
}

void AttendanceStartViewController::setStoreCode(const std::string& storeCode) {
    m_storeCode = storeCode;
    if (!isViewLoaded()) return;
    showStoreCode();
    if (auto done = doneButton()) done->setEnabled(!m_storeCode.empty());
}

void AttendanceStartViewController::showStoreCode() {
    auto field = storeTextField();
    if (!field) return;
    std::shared_ptr<Store> store = Store::getCachedStore(m_storeCode);
    field->setText(Store::getDescrForStore(store.get()));
}

const std::shared_ptr<AttendanceShiftCategory>& AttendanceStartViewController::workingAttendanceShiftCategory() {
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

void AttendanceStartViewController::selectCategory(bool working) {
    if (auto button = workingDayButton()) button->setSelected(working);
    if (auto button = offlineButton()) button->setSelected(!working);
    const auto& category = working ? workingAttendanceShiftCategory() : offlineAttendanceShiftCategory();
    m_attendanceCategory = category->codeid().integerValue();
}

// ---- Starting ----

void AttendanceStartViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto done = doneButton();
    if (done) done->setEnabled(false);
    if (m_iuserCode.empty() || m_storeCode.empty()) {
        if (done) done->setEnabled(true);
        return;
    }
    bool check = false;
    if (m_startAttendance && m_startAttendance->finish().isNull() &&
        m_startAttendance->iuser() == ns::Value(m_iuserCode)) {
        check = true;
    } else {
        // The steps of Attendance::insertAttendanceForIuser, keeping the save's error so that the user sees it.
        auto attendance = std::make_shared<Attendance>();
        attendance->initWithDefaultValues();
        attendance->setIuser(m_iuserCode);
        attendance->setStore(m_storeCode);
        attendance->setCategory(m_attendanceCategory);
        ns::Error error;
        if (!Attendance::insertAttendance(attendance, &error)) {
            if (done) done->setEnabled(true);
            logUpdateError(updateErrorMessage(error.domain, error.userInfo));
            return;
        }
        for (const std::shared_ptr<ui::Control>& control :
             std::vector<std::shared_ptr<ui::Control>>{storeTextField(), offlineButton(), workingDayButton()})
            if (control) control->setEnabled(false);
        m_startAttendance = attendance;
    }
    if (auto listener = delegate())
        listener->attendanceStartViewControllerDismissWithAttendance(*this, m_startAttendance, check);
}

// ---- Store ----

bool AttendanceStartViewController::textFieldShouldBeginEditing(ui::TextField& field) {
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
    for (const auto& store :
         Userstore::fetchStoresForIuser(m_iuserCode).value_or(std::vector<std::shared_ptr<Store>>{}))
        stores.push_back(ns::Value(store));
    auto picker = ModelDataPicker::initWithPickerClassString("Store", stores);
    picker->setColumnsToSearchArray(std::vector<std::string>{"code", "descr", "address"});
    picker->setNavigationTitle(kStorePickerTitleKey);
    list->setModelDataPicker(picker);
    list->setSearchViewType(kStorePickerSearchViewType);

    if (m_storeCode.empty()) setStoreCode(Globals::sharedSingletonInstance()->storeCode().value_or(std::string()));
    if (!m_storeCode.empty()) {
        if (std::shared_ptr<Store> store = Store::getCachedStore(m_storeCode))
            list->setSelectedItemsArray(std::make_shared<ns::Array>(ns::Array{ns::Value(store)}));
    }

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
        if (field) {
            popover->setSourceView(field);
            popover->setSourceRect(field->bounds());
        }
    }
    presentViewController(list, true, nullptr);
}

void AttendanceStartViewController::didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController&,
                                                                                       const ns::Value& item) {
    if (auto store = item.objectAs<Store>()) setStoreCode(textOf(store->code()));
}

// ---- Life cycle ----

void AttendanceStartViewController::postInit() {
    ZOVViewController::postInit();
    m_attendanceCategory = workingAttendanceShiftCategory()->codeid().integerValue();
}

void AttendanceStartViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    navigationItem()->setHidesBackButton(true);
    auto self = std::static_pointer_cast<AttendanceStartViewController>(shared_from_this());

    // The store is chosen here only while the device has nobody working and no store yet; otherwise the attendance
    // starts in the presenter's store.
    const std::optional<std::string> currentStore = Globals::sharedSingletonInstance()->storeCode();
    const bool storeEditable =
        GlobalsDelegateObject::activeAttendancesArray().empty() && (!currentStore || currentStore->empty());
    if (auto field = storeTextField()) {
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
        field->setEnabled(storeEditable);
        field->setUserInteractionEnabled(storeEditable);
    }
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
    if (auto done = doneButton()) done->setEnabled(false);
    selectCategory(m_attendanceCategory != offlineAttendanceShiftCategory()->codeid().integerValue());
    if (!m_iuserCode.empty() || !m_storeCode.empty()) loadWithIuserCode(m_iuserCode, m_storeCode);
}

void AttendanceStartViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto button = workingDayButton())
        button->applyTranslationKey(textOf(workingAttendanceShiftCategory()->descr()));
    if (auto button = offlineButton()) button->applyTranslationKey(textOf(offlineAttendanceShiftCategory()->descr()));
    if (auto button = doneButton()) button->applyTranslationKey(kStartButtonKey);
    if (auto field = storeTextField()) field->applyTranslationKey(kStoreFieldKey);
}

void AttendanceStartViewController::applyCategoryButtonSkin(const std::shared_ptr<ZOVButton>& button,
                                                            const std::shared_ptr<AttendanceShiftCategory>& category) {
    if (!button) return;
    button->applyThemeBackgroundColorName(kFieldBackgroundColor);
    button->applyThemeTextColorName(kFieldTextColor);
    button->applyThemeTextColorName(kSelectedCategoryTextColor, ui::ControlStateSelected);
    // The category's colour is a skin colour name or an "r|g|b" text: a name follows skin changes through the
    // selected state's theme; a literal colour becomes the selected state's background picture, which the button
    // keeps per state.
    const std::string rgb = textOf(category->rgb());
    if (!rgb.empty() && rgb.find('|') == std::string::npos) {
        button->applyThemeBackgroundColorName(rgb, ui::ControlStateSelected);
    } else if (ui::ColorPtr colour = category->getBackgroundRGBColor()) {
        button->setBackgroundImage(ui::ImageRenderer({1, 1}, 1, true).image([&](ui::GraphicsContext& context) {
            context.setFillColor(colour);
            context.fillRect(ui::Rect(0, 0, 1, 1));
        }),
                                   ui::ControlStateSelected);
    }
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    UIViewTheme::applyLayerTheme(button, kRoundedCornersLayerTheme);
}

void AttendanceStartViewController::applySkin() {
    ZOVViewController::applySkin();
    const bool phone = GlobalMethods::isIphoneDevice();
    if (auto height = userViewContainerHeightConstraint())
        height->setConstant(phone ? kPhoneUserViewHeight : kTabletUserViewHeight);
    for (const auto& view : {mainView(), userViewContainer(), workingStatusView()})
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
    if (auto field = storeTextField()) {
        UIViewTheme::applyThemeBackgroundColorName(field, kFieldBackgroundColor);
        UIViewTheme::applyThemeTextColorName(field, kFieldTextColor);
        field->applyPlaceholderTextColorName(std::string(kFieldTextColor));
        field->applyLeftInset(kFieldTextInset);
        field->applyRightInset(kFieldTextInset);
        UIViewTheme::applyLayerTheme(field, kRoundedCornersLayerTheme);
    }
    applyCategoryButtonSkin(workingDayButton(), workingAttendanceShiftCategory());
    applyCategoryButtonSkin(offlineButton(), offlineAttendanceShiftCategory());
    if (auto done = doneButton()) {
        done->applyTheme(kLoginActionButtonTheme, nullptr);
        done->applyThemeTextColorName(kDisabledStartTextColor, ui::ControlStateDisabled);
    }
    if (m_userView) {
        m_userView->setIsInitialLogin(m_isInitialLogin);
        m_userView->applySkin();
    }
}
