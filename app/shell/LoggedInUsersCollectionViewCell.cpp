/*
 * Draws one card of the logged-in users' collection, on a phone or a tablet, and turns touches on
 * it into calls to its delegates. The registered nib builders create the views and keep them as
 * outlets; loadWithAttendance then puts an attendance into them, works out whether a password is
 * needed, and ends in applyAttendanceSkin, which picks the look from that state. A tap on the card
 * or its photo, or on the close button, passes through shouldContinueWithAction, which either lets
 * it reach the delegates or holds it back while the PIN screen asks for the password. A verified
 * password repeats the held action. Skin, selection and highlight changes reuse
 * applyAttendanceSkin, so the look depends on the stored attendance and not on what was drawn
 * before.
 */
#include "shell/LoggedInUsersCollectionViewCell.h"

#include <cmath>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "Methods/DateTimeMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ns/DateFormatter.h"
#include "ns/Strings.h"
#include "records/AppImageGroups.h"
#include "records/Attendance.h"
#include "records/Iuser.h"
#include "records/Store.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/ShellHelpers.h"
#include "ui/Device.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

// Phone card: the photo on the left, the texts beside it, the close button as a strip along the right edge.
constexpr double kPhonePhotoSide = 70;
constexpr double kPhonePhotoLeading = 14;
// With the photo's leading margin and side this puts the phone's text column at 14 + 70 + 12 = 96
// points from the card's left edge.
constexpr double kPhoneTextGap = 12;
// Together with kTextMargin the strip keeps 40 + 8 = 48 points free on the right of the phone's
// texts. On a card 320 points wide that leaves 320 - 96 - 48 = 176 points for a line.
constexpr double kPhoneCloseStrip = 40;
// Tablet card: the photo on top, the texts under it, the close button along the bottom.
constexpr double kTabletPhotoSide = 100;
constexpr double kTabletPhotoTop = 16;
// On the tablet the name starts 16 + 100 + 8 = 124 points below the top edge, and the last line
// has to end 44 + 8 = 52 points above the bottom edge. A card 260 points high therefore has 84
// points for its four labels.
constexpr double kTabletCloseHeight = 44;
constexpr double kAddImageSide = 80;
constexpr double kTextMargin = 8;
constexpr double kLineGap = 3;
constexpr double kPhotoBorderWidth = 2;
constexpr double kAddCorner = 5;
// The phone's close strip reads from bottom to top: a quarter turn anticlockwise.
constexpr double kCloseButtonAngle = -M_PI / 2;
// A name of at most this many characters takes two lines on a phone; a longer one three.
constexpr std::size_t kPhoneShortNameLength = 54;
constexpr double kDimmedAlpha = 0.8;

constexpr std::int64_t kRoundedLayerTheme = 31;
constexpr std::int64_t kRoundPhotoLayerTheme = 34;
constexpr std::int64_t kPhotoBorderColorTheme = 7;
constexpr std::int64_t kLabelTextColorTheme = 4;
constexpr std::int64_t kCloseBackgroundColorTheme = 6;
constexpr std::int64_t kCloseDisabledColorTheme = 14;
constexpr std::int64_t kTabletHighlightColorTheme = 13;

constexpr const char* kStartShiftKey = "buttonAttendanceStartShift";
constexpr const char* kEndAttendanceKey = "buttonEndAttendance";

constexpr const char* kPhoneHoldBackground = "userChangeUserHoldCellBackground";
constexpr const char* kPhoneCardBackground = "userChangeUserWhiteBackground";
constexpr const char* kCurrentRingColor = "changeUserBoxButton";
constexpr const char* kOtherActiveBackground = "userChangeActiveUserOpacityCellBackground";
constexpr const char* kPastDayCardBackground = "userChangeInactiveUserBoxCell";
constexpr const char* kPastDayCloseBackground = "userChangeInactiveUserBoxButton";
constexpr const char* kStartTextColor = "userChangeUserStartShiftText";
constexpr const char* kCloseBackground = "changeUserBoxButton";
constexpr const char* kTabletCardBackground = "userLoggedInUserCardBackgroundColor";
constexpr const char* kAddColor = "userLoggedInUserCardAddColor";
constexpr const char* kTabletCloseTextColor = "userLoggedInUserCardCloseTextColor";
constexpr const char* kAddImage = "addUserButton";

// Pins all four edges of a view to its host. The constraints come back inactive; build collects
// them with the others and activates them in one go.
std::vector<std::shared_ptr<ui::LayoutConstraint>> edgeConstraints(const ui::ViewPtr& view, const ui::ViewPtr& host) {
    return {view->topAnchor().constraintEqualToAnchor(host->topAnchor()),
            view->bottomAnchor().constraintEqualToAnchor(host->bottomAnchor()),
            view->leadingAnchor().constraintEqualToAnchor(host->leadingAnchor()),
            view->trailingAnchor().constraintEqualToAnchor(host->trailingAnchor())};
}

}  // namespace

// The two card nibs. Both hold the same outlets; only their arrangement differs.
struct LoggedInUsersCollectionViewCellNib {
    // Makes the cell with its whole view tree for one device kind. The outlets are assigned at the
    // end, and the returned list holds the cell as the nib's single top-level object.
    static std::vector<std::shared_ptr<ns::Object>> build(bool phone) {
        auto cell = ui::View::create<LoggedInUsersCollectionViewCell>();
        // Set here once and read by the filling and skin code, which branches on it instead of
        // asking the device again.
        cell->m_isPhone = phone;
        const auto& content = cell->contentView();
        auto container = shellhelpers::makeConstrainedView<ZOVView>();
        auto main = shellhelpers::makeConstrainedView<ZOVView>();
        auto detail = shellhelpers::makeConstrainedView<ZOVView>();
        auto add = shellhelpers::makeConstrainedView<ZOVView>();
        auto addImage = shellhelpers::makeConstrainedView<ZOVImageView>();
        auto photo = shellhelpers::makeConstrainedView<ZOVButton>();
        auto close = shellhelpers::makeConstrainedView<ZOVButton>();
        auto name = shellhelpers::makeConstrainedView<ZOVLabel>();
        auto store = shellhelpers::makeConstrainedView<ZOVLabel>();
        auto start = shellhelpers::makeConstrainedView<ZOVLabel>();
        auto startData = shellhelpers::makeConstrainedView<ZOVLabel>();
        content->addSubview(container);
        // The main view and the add view are siblings that both fill the container, so they lie on
        // top of each other. applyAttendanceSkin hides one and shows the other.
        container->addSubview(main);
        container->addSubview(add);
        main->addSubview(detail);
        main->addSubview(close);
        add->addSubview(addImage);
        for (const auto& view : std::vector<ui::ViewPtr>{photo, name, store, start, startData})
            detail->addSubview(view);
        for (const auto& label : {name, store, start, startData}) {
            label->setTextAlignment(phone ? ui::TextAlignment::Left : ui::TextAlignment::Center);
            // A long text shrinks to at most 70 percent of its font size before it is cut off.
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(0.7);
        }
        // On the phone this is a starting value; applyAttendanceSkin sets it again from the length
        // of the name.
        name->setNumberOfLines(phone ? 2 : 3);
        store->setNumberOfLines(2);
        addImage->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        photo->imageView()->setContentMode(ui::ViewContentMode::ScaleAspectFill);

        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
        auto append = [&constraints](const std::vector<std::shared_ptr<ui::LayoutConstraint>>& more) {
            constraints.insert(constraints.end(), more.begin(), more.end());
        };
        append(edgeConstraints(container, content));
        append(edgeConstraints(main, container));
        append(edgeConstraints(add, container));
        append({addImage->centerXAnchor().constraintEqualToAnchor(add->centerXAnchor()),
                addImage->centerYAnchor().constraintEqualToAnchor(add->centerYAnchor()),
                addImage->widthAnchor().constraintEqualToConstant(kAddImageSide),
                addImage->heightAnchor().constraintEqualToConstant(kAddImageSide)});
        // The limit that keeps the texts inside the detail view hangs on a different label in each
        // layout: the start label on the phone, the start data label on the tablet. It is kept in
        // a variable because the cell stores it as an outlet.
        std::shared_ptr<ui::LayoutConstraint> startBottom;
        if (phone) {
            // The close button is laid out unturned (as long as the card is high) and turned about its centre, so
            // that it stands as a strip along the right edge.
            append({detail->topAnchor().constraintEqualToAnchor(main->topAnchor()),
                    detail->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
                    detail->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                    detail->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kPhoneCloseStrip),
                    close->centerXAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kPhoneCloseStrip / 2),
                    close->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
                    close->widthAnchor().constraintEqualToAnchor(main->heightAnchor()),
                    close->heightAnchor().constraintEqualToConstant(kPhoneCloseStrip),
                    photo->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), kPhonePhotoLeading),
                    photo->centerYAnchor().constraintEqualToAnchor(detail->centerYAnchor()),
                    photo->widthAnchor().constraintEqualToConstant(kPhonePhotoSide),
                    photo->heightAnchor().constraintEqualToConstant(kPhonePhotoSide),
                    name->topAnchor().constraintGreaterThanOrEqualToAnchor(detail->topAnchor(), kTextMargin)});
            // The start data label is left out because loadWithAttendance hides it on the phone;
            // it gets just a top and a trailing anchor further down.
            for (const auto& label : {name, store, start}) {
                append({label->leadingAnchor().constraintEqualToAnchor(photo->trailingAnchor(), kPhoneTextGap),
                        label->trailingAnchor().constraintEqualToAnchor(detail->trailingAnchor(), -kTextMargin)});
            }
            // The three lines sit together in the middle of the card.
            auto middle = store->centerYAnchor().constraintEqualToAnchor(detail->centerYAnchor());
            // Centring is a wish, not a demand. When the texts grow too tall, this low priority
            // lets the block move off centre, while the required margins at the top and bottom
            // still hold. At required priority it could conflict with them.
            middle->setPriority(ui::kLayoutPriorityDefaultLow);
            startBottom = start->bottomAnchor().constraintLessThanOrEqualToAnchor(detail->bottomAnchor(), -kTextMargin);
            append({store->topAnchor().constraintEqualToAnchor(name->bottomAnchor(), kLineGap),
                    start->topAnchor().constraintEqualToAnchor(store->bottomAnchor(), kLineGap), middle, startBottom,
                    startData->topAnchor().constraintEqualToAnchor(start->topAnchor()),
                    startData->trailingAnchor().constraintEqualToAnchor(detail->trailingAnchor(), -kTextMargin)});
        } else {
            // The tablet's texts form a chain downwards from the photo, and the detail view ends
            // where the close button begins, so the labels can't run under the button.
            append({detail->topAnchor().constraintEqualToAnchor(main->topAnchor()),
                    detail->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                    detail->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                    detail->bottomAnchor().constraintEqualToAnchor(close->topAnchor()),
                    close->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                    close->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                    close->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
                    close->heightAnchor().constraintEqualToConstant(kTabletCloseHeight),
                    photo->topAnchor().constraintEqualToAnchor(detail->topAnchor(), kTabletPhotoTop),
                    photo->centerXAnchor().constraintEqualToAnchor(detail->centerXAnchor()),
                    photo->widthAnchor().constraintEqualToConstant(kTabletPhotoSide),
                    photo->heightAnchor().constraintEqualToConstant(kTabletPhotoSide),
                    name->topAnchor().constraintEqualToAnchor(photo->bottomAnchor(), kTextMargin),
                    store->topAnchor().constraintEqualToAnchor(name->bottomAnchor(), kLineGap),
                    start->topAnchor().constraintEqualToAnchor(store->bottomAnchor(), kLineGap),
                    startData->topAnchor().constraintEqualToAnchor(start->bottomAnchor(), kLineGap)});
            startBottom =
                startData->bottomAnchor().constraintLessThanOrEqualToAnchor(detail->bottomAnchor(), -kTextMargin);
            // The limit is an inequality, so short texts leave free space at the bottom instead of
            // being stretched down to the margin.
            constraints.push_back(startBottom);
            for (const auto& label : {name, store, start, startData}) {
                append({label->leadingAnchor().constraintEqualToAnchor(detail->leadingAnchor(), kTextMargin),
                        label->trailingAnchor().constraintEqualToAnchor(detail->trailingAnchor(), -kTextMargin)});
            }
        }
        // Activation has to wait until the views are in one tree, as a constraint between two
        // views needs a common ancestor.
        ui::LayoutConstraint::activateConstraints(constraints);

        cell->m_containerView = container;
        cell->m_mainView = main;
        cell->m_userDetailView = detail;
        cell->m_addView = add;
        cell->m_addImageView = addImage;
        cell->m_userPhotoButton = photo;
        cell->m_closeShiftButton = close;
        cell->m_userNameLabel = name;
        cell->m_storeDescrLabel = store;
        cell->m_startShiftLabel = start;
        cell->m_startShiftDataLabel = startData;
        cell->m_startShiftLabelBottomConstraint = startBottom;
        return {cell};
    }
};

namespace {
// Initialising this constant runs registerNibs during the set-up of the program's statics, so no
// other code has to call it first. The comma operator drops the void result and stores true.
const bool kLoggedInUsersCollectionViewCellNibsRegistered = (LoggedInUsersCollectionViewCell::registerNibs(), true);
}  // namespace

void LoggedInUsersCollectionViewCell::registerNibs() {
    // The initialiser of a function-local static runs once, so further calls of registerNibs do
    // not register the nibs again.
    static const bool registered = [] {
        ui::Nib::registerNib(kPhoneNibName, [](const std::shared_ptr<ns::Object>&) {
            return LoggedInUsersCollectionViewCellNib::build(true);
        });
        ui::Nib::registerNib(kTabletNibName, [](const std::shared_ptr<ns::Object>&) {
            return LoggedInUsersCollectionViewCellNib::build(false);
        });
        return true;
    }();
    (void)registered;
    (void)kLoggedInUsersCollectionViewCellNibsRegistered;
}

// ---- Set-up ----

void LoggedInUsersCollectionViewCell::awakeFromNib() {
    ZOVCollectionViewCell::awakeFromNib();
    addGestureRecognizer(tapPress());
    // The handlers hold the cell weakly. The cell owns its recognisers, so a strong reference in a
    // handler would close a ring and the cell would never be freed. A handler that runs after the
    // cell is gone does nothing.
    std::weak_ptr<LoggedInUsersCollectionViewCell> weakSelf = cellSelf();
    if (auto photo = userPhotoButton()) {
        m_longPress = ui::GestureRecognizer::create<ui::LongPressGestureRecognizer>();
        m_longPress->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer& recognizer) {
            if (auto self = weakSelf.lock()) self->didUserCellLongPress(recognizer);
        });
        // The photo button has two gestures: the long press opens the photo's action sheet, while
        // a plain touch selects the card just as a tap elsewhere on it does.
        photo->addGestureRecognizer(m_longPress);
        photo->addTarget(
            cellSelf(),
            [weakSelf](ui::Control&, ui::Event*) {
                if (auto self = weakSelf.lock()) self->didUserPhotoButtonTapped(self->userPhotoButton());
            },
            ui::ControlEventTouchUpInside);
    }
    if (auto close = closeShiftButton()) {
        close->addTarget(
            cellSelf(),
            [weakSelf](ui::Control&, ui::Event*) {
                if (auto self = weakSelf.lock()) self->didCloseShiftButtonTapped(self->closeShiftButton());
            },
            ui::ControlEventTouchUpInside);
    }
}

// Created on first use, because the highlight and skin code also ask for this recogniser and need
// not know whether awakeFromNib has run. Its handler passes through the same check as the photo
// button.
const std::shared_ptr<ui::TapGestureRecognizer>& LoggedInUsersCollectionViewCell::tapPress() {
    if (!m_tapPress) {
        m_tapPress = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        std::weak_ptr<LoggedInUsersCollectionViewCell> weakSelf = cellSelf();
        m_tapPress->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer&) {
            if (auto self = weakSelf.lock()) self->didUserPhotoButtonTapped(self->userPhotoButton());
        });
    }
    return m_tapPress;
}

const std::shared_ptr<MultiDelegateMethods>& LoggedInUsersCollectionViewCell::delegateMethods() {
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void LoggedInUsersCollectionViewCell::addDelegate(const std::shared_ptr<ns::Object>& delegate) {
    if (delegate) delegateMethods()->addDelegate(delegate);
}

// One photo object serves the cell for its whole life; loadWithAttendance exchanges the user in it
// at each filling.
const std::shared_ptr<UserProfilePhotoObject>& LoggedInUsersCollectionViewCell::userProfilePhotoObject() {
    if (!m_userProfilePhotoObject) m_userProfilePhotoObject = std::make_shared<UserProfilePhotoObject>();
    return m_userProfilePhotoObject;
}

// No attendance, or an attendance without an attid, stands for the card that adds a user. When
// this returns false, m_attendance is not null, and applyAttendanceSkin relies on that.
bool LoggedInUsersCollectionViewCell::isAddCard() const { return !m_attendance || m_attendance->attid().isNull(); }

// ---- Filling ----

void LoggedInUsersCollectionViewCell::loadWithAttendance(const std::shared_ptr<Attendance>& attendance,
                                                         const std::shared_ptr<ZOVViewController>& screen) {
    // A cell can be filled more than once. The password state goes back to "nothing to verify" and
    // a waiting action is dropped, so that it can't be repeated on the new attendance.
    m_shouldVerifyPassword = false;
    m_hasVerifyPassword = true;
    m_checkedAction = nullptr;
    m_attendance = attendance;
    const std::string code = attendance ? attendance->iuser().string() : std::string();
    // An empty code gives no user, and the name then stays empty. askPassword falls back to the
    // attendance's own code when no user was found.
    m_iuser = code.empty() ? nullptr : Iuser::cachedIuserWithCode(code);
    m_parentViewController = screen;
    addDelegate(screen);

    const auto& photo = userProfilePhotoObject();
    // The delegate and the user are set before the image is loaded, so that the load works for the
    // new user and can report to this cell.
    photo->setDelegate(cellSelf());
    photo->setIuser(m_iuser);
    photo->loadUserPhotoButtonImage();

    auto name = userNameLabel();
    auto store = storeDescrLabel();
    auto start = startShiftLabel();
    auto startData = startShiftDataLabel();
    // The texts are cleared before anything else is written. This removes the previous
    // attendance's texts, and the test for an empty store label further down depends on it.
    for (const auto& label : {name, store, start, startData})
        if (label) label->setText("");

    if (attendance && !attendance->attid().isNull()) {
        if (name) name->setText(Iuser::getDescrForIuser(m_iuser.get()).value_or(""));
        // Only a card from a past day names its store. On other cards the store label stays free
        // and takes the start line instead.
        if (attendance->isFromPastDay() && store)
            store->setText(Store::getDescrForStore(Store::getCachedStore(attendance->store().string()).get()));
        if (m_isPhone && startData) startData->setHidden(true);
        std::string startLine = startText();
        if (!startLine.empty()) {
            startLine =
                NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kStartShiftKey) + ": " + startLine;
            // The start line goes into the first free label. A shift begun today has an empty
            // store label, so the line goes there and the start label stays empty. A past-day card
            // with a store description keeps that in the store label and shows the line in the
            // start label. applyAttendanceSkin colours the matching label on the phone.
            if (store && store->text().empty()) {
                store->setText(startLine);
            } else if (start) {
                start->setText(startLine);
            }
        }
        if (!m_isPhone && startData) {
            startData->setHidden(false);
            // A start that is not a date leaves the label empty from the clearing above.
            if (attendance->start().isDate())
                startData->setText(
                    GlobalFormatters::displayTimeFormatter()->stringFromDate(attendance->start().dateValue()));
        }
        // The store of the running session decides whether passwords are needed, with the store of
        // the last login as a substitute. If both are empty, or the store is not in the cache, no
        // password is asked.
        std::string sessionStore = Globals::sharedSingletonInstance()->storeCode().value_or("");
        if (sessionStore.empty()) sessionStore = GlobalsDelegateObject::lastLoginStore();
        if (!sessionStore.empty()) {
            auto cached = Store::getCachedStore(sessionStore);
            m_shouldVerifyPassword = cached && cached->userPasswordRequirement();
            // Where the store asks for passwords, the card starts as not verified; otherwise both
            // flags let each action pass.
            m_hasVerifyPassword = !m_shouldVerifyPassword;
        }
        // The session's own user needs no password to select their card. m_shouldVerifyPassword
        // stays as it is, so the close button of that card can still ask for one.
        if (!code.empty() && Globals::sharedSingletonInstance()->iuserCode().value_or("") == code)
            m_hasVerifyPassword = true;
    }
    // The look comes last because it reads the attendance and, on the phone, the length of the
    // name set above.
    applyAttendanceSkin();
}

// Gives the start as text, or an empty string when there is no attendance or its start is not a
// date; the caller then writes no start line.
std::string LoggedInUsersCollectionViewCell::startText() const {
    if (!m_attendance || !m_attendance->start().isDate()) return {};
    const ns::Date started = m_attendance->start().dateValue();
    const std::int64_t years = DateTimeMethods::getYearDiffFrom(started, ns::Date::now());
    // A difference of 1 or more gives the full date and time, since day and month alone would be
    // ambiguous. A difference of 0, or kNotFound, gives the short form of day and month followed
    // by the time.
    if (years != DateTimeMethods::kNotFound && years >= 1)
        return DateTimeMethods::getDisplayDateTimeStringFromDate(started, true).value_or("");
    const std::string day = DateTimeMethods::getDisplayDateMonthStringFromDate(started, true).value_or("");
    return day + " " + GlobalFormatters::displayTimeFormatter()->stringFromDate(started);
}

// ---- Actions ----

void LoggedInUsersCollectionViewCell::didUserPhotoButtonTapped(const std::shared_ptr<ns::Object>&) {
    // The selection always asks the check with the photo button, whichever view was tapped.
    if (!shouldContinueWithAction(userPhotoButton())) return;
    notifySelect();
}

// The sender matters here: the button itself leads to the stricter check for closing, while the
// null passed after a verified password does not.
void LoggedInUsersCollectionViewCell::didCloseShiftButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    if (!shouldContinueWithAction(sender)) return;
    notifyClose();
}

// The attendance and the cell are held in local pointers during the loop. A delegate may refill or
// release the card in its callback, and the delegates after it still get the attendance that was
// tapped.
void LoggedInUsersCollectionViewCell::notifySelect() {
    auto attendance = m_attendance;
    auto self = cellSelf();
    delegateMethods()->forEachDelegate<LoggedInUsersCollectionViewCellDelegate>(
        [&](LoggedInUsersCollectionViewCellDelegate& d) {
            d.loggedInUsersCollectionViewCellDidSelectAttendance(*self, attendance);
        });
}

void LoggedInUsersCollectionViewCell::notifyClose() {
    auto attendance = m_attendance;
    auto self = cellSelf();
    delegateMethods()->forEachDelegate<LoggedInUsersCollectionViewCellDelegate>(
        [&](LoggedInUsersCollectionViewCellDelegate& d) {
            d.loggedInUsersCollectionViewCellDidCloseShiftButtonTappedForAttendance(*self, attendance);
        });
}

// A long press reports several states while the finger stays down. Reacting to the beginning alone
// opens the sheet once per press.
void LoggedInUsersCollectionViewCell::didUserCellLongPress(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Began) return;
    userProfilePhotoObject()->presentUserPhotoActionSheetFromView(userPhotoButton());
}

// Returns true when the action may go on at once. On false the action has been stored and the PIN
// screen presented, so the caller must simply stop; the action is repeated after the password is
// verified.
bool LoggedInUsersCollectionViewCell::shouldContinueWithAction(const std::shared_ptr<ns::Object>& sender) {
    if (!m_shouldVerifyPassword) return true;
    auto close = closeShiftButton();
    if (sender && close && sender.get() == close.get()) {
        // The close button goes through without a password when one single active attendance is
        // left and this card is not from a past day. With three active attendances, or on a
        // past-day card, it asks. An earlier verification is not consulted here, so each touch of
        // the button is judged anew.
        if (m_attendance && !m_attendance->isFromPastDay() &&
            GlobalsDelegateObject::activeAttendancesArray().size() == 1)
            return true;
        askPassword(sender);
        return false;
    }
    // Any other action, the selection of the card included, goes on only once the card user's password is known:
    // the current user's own card counts as verified.
    if (m_hasVerifyPassword) return true;
    askPassword(sender);
    return false;
}

// Remembers which control was used and presents the PIN screen for the card's user, not the
// session's user. The sender is stored first so that the answer finds it.
void LoggedInUsersCollectionViewCell::askPassword(const std::shared_ptr<ns::Object>& sender) {
    m_checkedAction = sender;
    auto pin = ZOVViewController::newViewController<PinSecurityViewController>();
    pin->loadWithIuserCode(m_iuser ? m_iuser->code().string() : (m_attendance ? m_attendance->iuser().string() : ""));
    pin->setDelegate(cellSelf());
    TopContainerViewController::presentVC(pin, std::uint64_t{0}, parentViewController());
}

// Marks the card as verified and repeats the action that was waiting. Without a waiting action,
// for example after the card was refilled, nothing is repeated.
void LoggedInUsersCollectionViewCell::pinSecurityViewControllerDidVerifyPasswordForIuser(
    PinSecurityViewController&, const std::shared_ptr<Iuser>&) {
    m_hasVerifyPassword = true;
    // The waiting action is taken out of the member before it runs, so a second answer can't run
    // it again.
    auto waiting = std::move(m_checkedAction);
    m_checkedAction = nullptr;
    if (!waiting) return;
    auto close = closeShiftButton();
    if (close && waiting.get() == close.get()) {
        // Null is passed on purpose. With the button as sender the check would take the branch for
        // closing and ask for the password again; with null it reaches the test of
        // m_hasVerifyPassword, which is now true.
        didCloseShiftButtonTapped(nullptr);
    } else if (auto photo = userPhotoButton(); photo && waiting.get() == photo.get()) {
        // The argument has no effect here: the handler checks with the photo button itself, and
        // that check passes now that the password is verified.
        didUserPhotoButtonTapped(nullptr);
    }
}

// ---- The photo object's callbacks ----

void LoggedInUsersCollectionViewCell::applySelectedUserProfilePhotoToButton(const ui::ImagePtr& image) {
    if (auto photo = userPhotoButton()) photo->setImage(image, ui::ControlStateNormal);
}

void LoggedInUsersCollectionViewCell::presentSelectUserProfilePhotoViewController(
    const std::shared_ptr<ui::ViewController>& vc) {
    // A cell is a view and can't present a screen, so the photo object's request is passed on to
    // the delegates.
    delegateMethods()->forEachDelegate<LoggedInUsersCollectionViewCellDelegate>(
        [&](LoggedInUsersCollectionViewCellDelegate& d) {
            d.loggedInUsersCollectionViewCellPresentViewControllerFromSuperview(vc);
        });
}

bool LoggedInUsersCollectionViewCell::dismissSelectUserProfilePhotoViewController() {
    delegateMethods()->forEachDelegate<LoggedInUsersCollectionViewCellDelegate>(
        [](LoggedInUsersCollectionViewCellDelegate& d) {
            d.loggedInUsersCollectionViewCellDismissViewControllerFromSuperview();
        });
    // The answer is true whether or not a delegate took the call.
    return true;
}

void LoggedInUsersCollectionViewCell::shouldRefreshAttendanceWithUserProfilePhoto(const ui::ImagePtr& image) {
    auto attendance = m_attendance;
    auto self = cellSelf();
    delegateMethods()->forEachDelegate<LoggedInUsersCollectionViewCellDelegate>(
        [&](LoggedInUsersCollectionViewCellDelegate& d) {
            d.loggedInUsersCollectionViewCellShouldRefreshAttendanceWithUserImage(*self, attendance, image);
        });
}

// ---- Look ----

void LoggedInUsersCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    // The inner views are made clear so that the container's background, which carries the state
    // of the card, shows through them.
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{contentView(), mainView(), userDetailView(), addView()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, shellhelpers::kClearColor);
    if (m_isPhone) {
        // The transform is set, not added to the present one, so repeated skin changes leave the
        // same quarter turn. On a card 110 points high the button is laid out 110 wide and 40 high
        // and appears 40 wide and 110 high.
        if (auto close = closeShiftButton()) close->setTransform(ui::AffineTransform::rotation(kCloseButtonAngle));
        UIViewTheme::applyLayerTheme(self, kRoundedLayerTheme);
        if (auto container = containerView()) UIViewTheme::applyLayerTheme(container, kRoundedLayerTheme);
    }
    // Skin changes bring the attendance look again, in the new skin's colours.
    m_didApplyMainSkin = false;
    m_didApplyAddSkin = false;
    // Without an attendance object nothing is redrawn here; with both flags cleared, the next
    // filling applies the whole look.
    if (m_attendance) applyAttendanceSkin();
}

void LoggedInUsersCollectionViewCell::applyLanguage() {
    ZOVCollectionViewCell::applyLanguage();
    // On the phone this label is left to loadWithAttendance, which joins the translated caption
    // with the start time.
    if (!m_isPhone)
        if (auto start = startShiftLabel()) start->applyTranslationKey(kStartShiftKey);
    if (auto close = closeShiftButton()) close->applyTranslationKey(kEndAttendanceKey);
}

void LoggedInUsersCollectionViewCell::setSelected(bool selected) {
    ZOVCollectionViewCell::setSelected(selected);
    if (m_attendance) applyAttendanceSkin();
}

void LoggedInUsersCollectionViewCell::setHighlighted(bool highlighted) {
    ZOVCollectionViewCell::setHighlighted(highlighted);
    auto container = containerView();
    if (!container) return;
    if (m_isPhone) {
        if (highlighted) {
            UIViewTheme::applyThemeBackgroundColorName(container, kPhoneHoldBackground);
        } else if (m_attendance) {
            // The phone's resting background depends on whether the card is the current user's,
            // another active one or from a past day, so the end of a highlight works it out again
            // instead of restoring one fixed colour.
            applyAttendanceSkin();
        }
        return;
    }
    // Cards whose tap is switched off, such as those from a past day, do not light up on the
    // tablet. The resting background is the same for all tablet cards and can be set directly.
    if (highlighted && tapPress()->isEnabled()) {
        UIViewTheme::applyThemeBackgroundColor(container, kTabletHighlightColorTheme);
    } else {
        UIViewTheme::applyThemeBackgroundColorName(container, kTabletCardBackground);
    }
}

// Works in two layers. The parts that are the same for each card of a kind run once and are
// guarded by the two flags, which applySkin clears. The parts that depend on the user and the day
// run on each call and override the first layer, so the order of the two must stay.
void LoggedInUsersCollectionViewCell::applyAttendanceSkin() {
    auto container = containerView();
    auto photo = userPhotoButton();
    auto close = closeShiftButton();
    auto name = userNameLabel();
    auto store = storeDescrLabel();
    auto start = startShiftLabel();
    auto startData = startShiftDataLabel();
    auto main = mainView();
    auto add = addView();
    // The add card is finished inside this branch and returns early; the code after it uses the
    // attendance without a null check.
    if (isAddCard()) {
        if (!m_didApplyAddSkin) {
            m_didApplyAddSkin = true;
            if (auto image = addImageView()) {
                image->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kAddImage, AppImageGroups::kUser, 0,
                                                                                    kAddColor, kColorCategoryBack);
                UIViewTheme::applyThemeBackgroundColorName(image, shellhelpers::kClearColor);
                UIViewTheme::applyLayerTheme(image, kRoundedLayerTheme);
            }
            if (add) {
                UIViewTheme::applyLayerThemeWithColorThemeName(add, kRoundedLayerTheme, std::string(kAddColor));
                // Set after the layer theme, so that this radius stands whatever the theme brings.
                add->layer()->setCornerRadius(kAddCorner);
                add->setHidden(false);
            }
            if (main) main->setHidden(true);
        }
        if (container && !m_isPhone) UIViewTheme::applyThemeBackgroundColorName(container, kTabletCardBackground);
        // The photo button is off on the add card, which leaves the card's own tap recogniser as
        // the way to select it.
        if (photo) photo->setEnabled(false);
        tapPress()->setEnabled(true);
        // Removes a dimming that an earlier attendance may have left on the cell.
        setAlpha(1);
        return;
    }
    const bool pastDay = m_attendance->isFromPastDay();
    if (!m_didApplyMainSkin) {
        m_didApplyMainSkin = true;
        if (photo) {
            UIViewTheme::applyLayerThemeWithColorTheme(photo, kRoundPhotoLayerTheme, kPhotoBorderColorTheme);
            photo->layer()->setBorderWidth(kPhotoBorderWidth);
        }
        for (const auto& label : {name, store, start, startData}) {
            if (!label) continue;
            UIViewTheme::applyThemeBackgroundColorName(label, shellhelpers::kClearColor);
            UIViewTheme::applyThemeTextColor(label, kLabelTextColorTheme);
        }
        if (name) UIViewTheme::applyThemeFontStyle(name, 4, 4);
        for (const auto& label : {store, start, startData})
            if (label) UIViewTheme::applyThemeFontStyle(label, 2, 2);
        if (close) {
            close->applyThemeBackgroundColor(kCloseBackgroundColorTheme);
            close->applyThemeFontStyle(2, 3);
            close->applyThemeBackgroundColor(kCloseDisabledColorTheme, ui::ControlStateDisabled);
            close->applyThemeTextColor(kLabelTextColorTheme);
        }
        if (add) add->setHidden(true);
        if (main) main->setHidden(false);
    }
    if (m_isPhone) {
        if (name) {
            const std::string text = name->text();
            // A name of 54 units gets two lines, one of 55 gets three. The length is counted in
            // UTF-16 units, so a character outside the basic plane, such as an emoji, counts as
            // two.
            name->setNumberOfLines(ns::utf16Length(text) <= kPhoneShortNameLength ? 2 : 3);
        }
        if (container) UIViewTheme::applyThemeBackgroundColorName(container, kPhoneCardBackground);
        if (photo) {
            // The ring is drawn again on each call, because the cell may change between the
            // current user and others while the guarded part above does not run again. The width
            // follows the theme call, which could otherwise replace it.
            if (m_isCurrentUser) {
                UIViewTheme::applyLayerThemeWithColorThemeName(photo, kRoundPhotoLayerTheme,
                                                               std::string(kCurrentRingColor));
            } else {
                UIViewTheme::applyLayerThemeWithColorTheme(photo, kRoundPhotoLayerTheme, kPhotoBorderColorTheme);
            }
            photo->layer()->setBorderWidth(kPhotoBorderWidth);
        }
        // Full opacity is set first and lowered only for another user's active card, which goes to
        // 0.8. The current user's card and cards from a past day stay at 1.
        setAlpha(1);
        if (!m_isCurrentUser && !pastDay) {
            setAlpha(kDimmedAlpha);
            if (container) UIViewTheme::applyThemeBackgroundColorName(container, kOtherActiveBackground);
        }
        if (pastDay) {
            // A card from a past day gets this background whether or not it is the current user's,
            // replacing the card background set above.
            if (container) UIViewTheme::applyThemeBackgroundColorName(container, kPastDayCardBackground);
            if (close) close->applyThemeBackgroundColorName(kPastDayCloseBackground);
            // The start colour goes to the label that normally holds the start line: the start
            // label on past-day cards, whose store label names the store, and the store label on
            // the others.
            if (start) UIViewTheme::applyThemeTextColorName(start, kStartTextColor);
        } else {
            if (close) close->applyThemeBackgroundColorName(kCloseBackground);
            if (store) UIViewTheme::applyThemeTextColorName(store, kStartTextColor);
        }
    } else {
        if (container) {
            UIViewTheme::applyThemeBackgroundColorName(container, kTabletCardBackground);
            UIViewTheme::applyLayerTheme(container, shellhelpers::kShadowLayerTheme);
        }
        // Replaces the font that the guarded part gave the store label, so it has to come after
        // that part.
        if (store) UIViewTheme::applyThemeFontStyle(store, 4, 1);
        // The close button's title in a colour that reads on the skin's tint.
        if (close) close->applyThemeTextColorName(kTabletCloseTextColor);
    }
    // A card from a past day can't be selected: both ways to the selection, the photo button and
    // the card's tap, are switched off. The close button is not touched here, so the old shift can
    // still be ended.
    if (photo) photo->setEnabled(!pastDay);
    tapPress()->setEnabled(!pastDay);
}
