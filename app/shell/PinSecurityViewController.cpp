/*
 * Runs the PIN screen of one user: it checks a stored PIN, takes and confirms a new one, or asks
 * for the password first. The load methods choose the mode from the stored PIN, its date and the
 * user's policy, and refreshView then shapes the screen as a row of digit boxes with an embedded
 * keypad or as one text field. Entered text goes through applySelectedPin into m_selectedPin, and
 * checkAndFinishWithSelectedPin hands it to the PIN or the password check. A check ends in
 * didVerified, which closes and tells the delegate or shows an error, or it pushes another
 * instance of this class for the next step. Setters do not redraw, so mode, user and policy belong
 * before the view loads or before refreshView.
 */
#include "shell/PinSecurityViewController.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewAnimations.h"
#include "Categories/UIViewBlurHelper.h"
#include "DataPicker/NumPadViewController.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Settings/PasswordAttemptLimiter.h"
#include "SetupClasses/ServersPlist.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Calendar.h"
#include "ns/NumberFormatter.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "records/Attendance.h"
#include "records/Iuser.h"
#include "records/IuserPinPolicy.h"
#include "shell/IdentityProviderClient.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kNibName = "PinSecurityViewController";

// Message keys of the failed checks.
constexpr const char* kWrongPinKey = "errorMessageWrongPin";
constexpr const char* kNotVerifiedKey = "errorMessageNewPinNotVerified";
constexpr const char* kTooShortKey = "errorMessageNewPinMinimumCharactersLength";
constexpr const char* kEqualToExistingKey = "errorMessageNewPinEqualToExisting";
constexpr const char* kWrongPasswordKey = "alertMessageGivePasswordAgain";

// Skin names.
constexpr const char* kMainTextColor = "pinSecurityMainTextColor";
constexpr const char* kErrorTextColor = "pinSecurityErrorTextColor";
constexpr const char* kBorderColor = "pinSecurityMainBorderColor";
constexpr const char* kBackgroundColor = "pinSecurityMainBackgroundColor";
constexpr const char* kBoxBackgroundColor = "pinSecurityTextFieldBackgroundColor";

// Layout: keypad boxes are 45 points wide and 12 apart; the row of boxes, and everything above the keypad, is at
// most kContentWidth wide so that a tablet shows a compact column in the middle.
constexpr double kBoxWidth = 45;
constexpr double kBoxSpacing = 12;
constexpr double kBoxRowHeight = 50;
constexpr double kContentWidth = 320;
constexpr double kPhotoSize = 72;
constexpr double kKeypadHeight = 260;
constexpr double kBoxCornerRadius = 6;
// Layer themes of the photo: a 1-point border, and corners of half the height (a circle).
constexpr std::int64_t kBorderLayerTheme = 10;
constexpr std::int64_t kRoundLayerTheme = 34;
// The box fields' font: style 4, size 5.
constexpr std::int64_t kBoxFontStyle = 4;
constexpr std::int64_t kBoxFontSize = 5;

// Reads a policy field that may be a number, a text or missing. Null and unreadable text give 0,
// which the callers take as "not set"; a fraction is cut off, so "4.7" would give 4.
std::int64_t intOf(const ns::Value& value) {
    if (value.isNull()) return 0;
    if (value.isString()) {
        auto number = GlobalFormatters::numFormatter()->numberFromString(value.stringValue());
        return number ? static_cast<std::int64_t>(*number) : 0;
    }
    return value.integerValue();
}

// Above 0 this is the exact number of digits of a numeric PIN; 0, also for a missing policy,
// stands for a text PIN with a minimum length.
std::int64_t policyType(const IuserPinPolicy* policy) { return policy ? intOf(policy->type()) : 0; }

std::int64_t policyMinimumLength(const IuserPinPolicy* policy) {
    return policy ? policy->minimumPinLength() : IuserPinPolicy::kDefaultMinimumLength;
}

// Counts UTF-16 units, not bytes, to match refreshBoxes, which deals out the entry unit by unit.
// An "é" that takes two bytes in UTF-8 counts as one here.
std::int64_t lengthOf(const std::string& text) { return static_cast<std::int64_t>(ns::utf16Length(text)); }

}  // namespace

// The screen's view: the user's photo and name, the title, the row of PIN boxes with the error text under it, the
// change button, and at the bottom the keypad's container. Everything hangs from the safe area's top in one centred
// column; the keypad sits on the safe area's bottom.
struct PinSecurityViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto photo = ui::View::create<ZOVImageView>();
        auto name = ui::View::create<ZOVLabel>();
        auto title = ui::View::create<ZOVLabel>();
        auto boxes = ui::View::create<ZOVView>();
        auto error = ui::View::create<ZOVLabel>();
        auto change = ui::View::create<ZOVButton>();
        auto keypad = ui::View::create<ZOVView>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{photo, name, title, boxes, error, change, keypad}) {
            // Without this the views would also get constraints made from their frames, which
            // would conflict with the ones below.
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        photo->setContentMode(ui::ViewContentMode::ScaleAspectFill);
        photo->setClipsToBounds(true);
        for (const auto& label : {name, title, error}) label->setTextAlignment(ui::TextAlignment::Center);
        title->setNumberOfLines(2);
        error->setNumberOfLines(2);

        const auto& safe = root->safeAreaLayoutGuide();
        // The limits shared by the column's views: centred, at most 320 points, and at least 16
        // points free on each side of the safe area (the -32).
        auto column = [&](const ui::ViewPtr& v) {
            return std::vector<std::shared_ptr<ui::LayoutConstraint>>{
                v->centerXAnchor().constraintEqualToAnchor(safe->centerXAnchor()),
                v->widthAnchor().constraintLessThanOrEqualToConstant(kContentWidth),
                v->widthAnchor().constraintLessThanOrEqualToAnchor(safe->widthAnchor(), 1.0, -32),
            };
        };
        std::vector<std::shared_ptr<ui::LayoutConstraint>> all = {
            photo->topAnchor().constraintEqualToAnchor(safe->topAnchor(), 12),
            photo->centerXAnchor().constraintEqualToAnchor(safe->centerXAnchor()),
            photo->widthAnchor().constraintEqualToConstant(kPhotoSize),
            photo->heightAnchor().constraintEqualToConstant(kPhotoSize),
            name->topAnchor().constraintEqualToAnchor(photo->bottomAnchor(), 6),
            title->topAnchor().constraintEqualToAnchor(name->bottomAnchor(), 8),
            boxes->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 10),
            boxes->heightAnchor().constraintEqualToConstant(kBoxRowHeight),
            error->topAnchor().constraintEqualToAnchor(boxes->bottomAnchor(), 6),
            change->topAnchor().constraintEqualToAnchor(error->bottomAnchor(), 4),
            change->heightAnchor().constraintEqualToConstant(32),
            keypad->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor(), -8),
            keypad->heightAnchor().constraintEqualToConstant(kKeypadHeight),
            keypad->topAnchor().constraintGreaterThanOrEqualToAnchor(change->bottomAnchor(), 4),
        };
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{name, title, boxes, error, keypad}) {
            auto c = column(v);
            all.insert(all.end(), c.begin(), c.end());
            // As wide as the column allows.
            auto wide = v->widthAnchor().constraintEqualToConstant(kContentWidth);
            // Below required priority, so the limits win on a narrow area: 375 points leave room
            // for the full 320, while 300 points give 300 - 32 = 268.
            wide->setPriority(ui::kLayoutPriorityDefaultHigh);
            all.push_back(wide);
        }
        // The button is centred but not stretched to the column; no width is set for it here.
        all.push_back(change->centerXAnchor().constraintEqualToAnchor(safe->centerXAnchor()));
        ui::LayoutConstraint::activateConstraints(all);

        // The views reach the screen's fields only when the owner is this class; for another owner
        // just the root view is returned.
        if (auto screen = std::dynamic_pointer_cast<PinSecurityViewController>(owner)) {
            screen->m_iuserPhotoImageView = photo;
            screen->m_iuserDescrLabel = name;
            screen->m_pinTitleLabel = title;
            screen->m_pinErrrorLabel = error;
            screen->m_pinContainerView = boxes;
            screen->m_numPadContainerView = keypad;
            screen->m_changePinButton = change;
        }
        return {root};
    }
};

namespace {
// Registers the layout while the program's static objects are set up, before a screen asks for it
// by name; the comma expression turns the void call into a value.
const bool kPinSecurityViewControllerNibRegistered = (PinSecurityViewController::registerNib(), true);
}  // namespace

void PinSecurityViewController::registerNib() {
    // The static makes repeated calls harmless: the layout is registered on the first one only.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &PinSecurityViewControllerNib::build);
        return true;
    }();
    (void)registered;
    (void)kPinSecurityViewControllerNibRegistered;
}

// ---- Rules ----

bool PinSecurityViewController::isStoredPinUsable(const std::string& pin, const IuserPinPolicy* policy) {
    // With a type of 4, "1234" is usable, while "123" and "12a4" are not. A policy changed from 4
    // to 6 digits therefore makes a stored four-digit PIN unusable, and loading asks for a new
    // one.
    const std::int64_t type = policyType(policy);
    if (type > 0) {
        return lengthOf(pin) == type && GlobalFormatters::numFormatter()->numberFromString(pin).has_value();
    }
    // The test for empty matters when the minimum length is 0, which an empty PIN would otherwise
    // meet.
    return !pin.empty() && lengthOf(pin) >= policyMinimumLength(policy);
}

bool PinSecurityViewController::isPinExpired(ns::Date setOn, std::int64_t days, ns::Date now) {
    // Zero or fewer days means that the PIN does not expire.
    if (days < 1) return false;
    const ns::Calendar calendar = ns::Calendar::current();
    // Calendar days, not 86,400-second ones: across a daylight-saving change a day is 23 or 25 hours long, and a
    // fixed count of seconds would move the expiry off midnight (into the next day, or into the day before).
    const ns::Date expiry = calendar.dateByAdding(ns::Calendar::Unit::day, days, calendar.startOfDay(setOn));
    // The expiry day itself already counts as expired. A PIN set on 1 March at 15:00 with 30 days
    // expires on 31 March at midnight: on 30 March it still holds, and at any time on 31 March it
    // does not.
    return !(expiry > calendar.startOfDay(now));
}

namespace {
std::mutex& limitersMutex() {
    static std::mutex mutex;
    return mutex;
}
// Shared by the whole process, so a user's failed attempts still count after a screen is closed
// and opened again. Entries are not removed, which keeps the references handed out valid.
std::map<std::string, std::unique_ptr<PasswordAttemptLimiter>>& limiters() {
    static std::map<std::string, std::unique_ptr<PasswordAttemptLimiter>> all;
    return all;
}
}  // namespace

// One limiter per user code, used for PIN and password attempts alike. The lock covers finding or
// creating the entry, not what the caller does with the limiter afterwards.
PasswordAttemptLimiter& PinSecurityViewController::attemptLimiterForIuser(const std::string& iuserCode) {
    std::lock_guard lock(limitersMutex());
    auto& slot = limiters()[iuserCode];
    if (!slot) slot = std::make_unique<PasswordAttemptLimiter>();
    return *slot;
}

void PinSecurityViewController::resetAttemptLimiters() {
    std::lock_guard lock(limitersMutex());
    // Counts are cleared rather than dropped: a screen may hold a reference to one.
    for (auto& [code, limiter] : limiters()) limiter->reset();
}

// ---- Properties ----

void PinSecurityViewController::setPinVCType(std::uint64_t type) {
    m_pinVCType = type;
    // A new PIN has no predecessor to compare with. Because this clears the existing PIN, a caller
    // that wants to set both must set the mode first.
    if (type == kModeNewPin) m_existingPin.clear();
}

// Must be set before loading, which reads it to choose the step after an expired PIN, and before
// the view loads, which is when the closing button is made. Passing false leaves the button's
// setting as it was.
void PinSecurityViewController::setIsFromInitialLogin(bool initial) {
    m_isFromInitialLogin = initial;
    if (initial) m_isClosingButtonHidden = true;
}

bool PinSecurityViewController::isNumericEntry() const {
    // A password is typed into a text field whatever the policy says, and so is a PIN without a
    // policy.
    return m_pinVCType != kModePassword && m_iuserPinPolicy && m_iuserPinPolicy->isNumericPin();
}

std::int64_t PinSecurityViewController::minimumPinLength() const { return policyMinimumLength(m_iuserPinPolicy.get()); }

std::string PinSecurityViewController::titleKey() const {
    // Depends on the mode and on whether the old PIN expired, so it is asked again whenever either
    // changes. Password mode falls into the default branch.
    switch (m_pinVCType) {
        case kModeVerify:
            return "labelEnterPinCode";
        case kModeNewPin:
        case kModeRenewPin:
            return m_isPinExpired ? "labelEnterNewPinCodeForExpiredPin" : "labelEnterNewPinCode";
        case kModeConfirmPin:
            return "labelConfirmPinCode";
        default:
            return m_isPinExpired ? "labelEnterYourPasswordForExpiredPin" : "messageApplyPassword";
    }
}

void PinSecurityViewController::setSelectedTextField(const std::shared_ptr<ZOVTextField>& field) {
    m_selectedTextField = field;
    // A field outside a window cannot take the keyboard; it is only remembered then, and
    // viewDidAppear gives it the focus.
    if (field && field->window()) field->becomeFirstResponder();
}

std::vector<std::shared_ptr<ZOVTextField>> PinSecurityViewController::pinBoxFields() const { return m_boxFields; }

// Read back from the border that refreshBoxes draws, so there is no second record to keep in step.
// It gives -1 when no box is marked, as after the last digit of a full row.
int PinSecurityViewController::selectedBoxIndex() const {
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i]->layer()->borderWidth() > 0) return static_cast<int>(i);
    return -1;
}

// ---- Loading ----

void PinSecurityViewController::loadWithAttendande(const std::shared_ptr<Attendance>& attendance) {
    // Each lookup depends on the one before: attendance, then user, then policy. A missing link
    // leaves the rest null, and without a user there is no PIN, so the mode becomes that of a new
    // PIN.
    m_attendance = attendance;
    m_iuser = attendance ? Iuser::cachedIuserWithCode(attendance->iuser().string()) : nullptr;
    m_iuserPinPolicy =
        m_iuser ? IuserPinPolicy::getCachedIuserPinPolicyForCode(m_iuser->pin_policy().string()) : nullptr;
    m_selectedPin.clear();
    m_isPinExpired = false;

    const std::optional<std::string> pin = m_iuser ? m_iuser->getSecurityPin() : std::nullopt;
    const std::optional<ns::Date> setOn = m_iuser ? m_iuser->getSecurityPinDate() : std::nullopt;
    // A PIN without a date cannot be tested for expiry and is treated like a missing one, as is a
    // PIN that no longer fits the policy.
    if (!pin || !setOn || !isStoredPinUsable(*pin, m_iuserPinPolicy.get())) {
        setPinVCType(kModeNewPin);
    } else {
        // Kept before the mode is chosen, because both outcomes need it: verifying compares the
        // entry with it, and renewing refuses the same PIN again.
        m_existingPin = *pin;
        const std::int64_t days = m_iuserPinPolicy ? intOf(m_iuserPinPolicy->days_expired()) : 0;
        if (!isPinExpired(*setOn, days, ns::Date::now())) {
            setPinVCType(kModeVerify);
        } else {
            m_isPinExpired = true;
            // At the initial login the expired PIN is replaced straight away; elsewhere the user
            // first has to give the password.
            if (m_isFromInitialLogin) {
                setPinVCType(kModeRenewPin);
            } else {
                // The password first; the policy comes back for the new PIN.
                setPinVCType(kModePassword);
                m_iuserPinPolicy.reset();
            }
        }
    }
    // Before the view exists there is nothing to redraw; viewDidLoad calls refreshView itself and
    // picks up the state set here.
    if (isViewLoaded()) refreshView();
}

void PinSecurityViewController::loadWithIuserCode(const std::string& iuserCode) {
    // Only the user matters for a password check: the attendance, the policy and the PIN of an
    // earlier load are dropped so that nothing of them shows up in this mode.
    m_attendance.reset();
    m_iuserPinPolicy.reset();
    m_iuser = Iuser::cachedIuserWithCode(iuserCode);
    m_selectedPin.clear();
    m_isPinExpired = false;
    m_existingPin.clear();
    setPinVCType(kModePassword);
    if (isViewLoaded()) refreshView();
}

// ---- View ----

void PinSecurityViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // Mode and closing setting are read once, here. A confirming screen sits on top of the one
    // that took the first entry, so it offers Back; the other modes offer Close.
    if (!m_isClosingButtonHidden) {
        const auto type =
            m_pinVCType == kModeConfirmPin ? ZOVNavigationItemMethods::kBack : ZOVNavigationItemMethods::kClose;
        zovNavigationItem()->addNavigationItemTypeAsImageButton(type, true);
        // Over the screen's own background (the bar is clear), not the bar colour the default tint is made for.
        zovNavigationItem()->applyThemeTintColorName(kMainTextColor, kColorCategoryFont);
        // The skin's bar images are drawn for a coloured bar; over the clear bar the button shows its image as a
        // template in the screen's text colour, which reads on the screen's background in every skin.
        if (auto item = zovNavigationItem()->leftBarButtonAtIndex(0)) {
            const char* image = type == ZOVNavigationItemMethods::kBack ? "backListButton" : "closeButton";
            // The item shows its image either through a button as its custom view or as its own
            // image, and each kind needs its own way of becoming a template.
            if (auto button = std::dynamic_pointer_cast<ui::Button>(item->customView())) {
                UIButtonTheme::applyThemeForegroundImageName(button, image, kImageGroupGlobal, kMainTextColor,
                                                             kColorCategoryFont);
            } else if (auto shown = item->image()) {
                item->setImage(shown->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysTemplate));
            }
        }
    }
    if (auto button = changePinButton()) {
        // The button belongs to this screen's view, so an action holding the screen strongly would
        // be a cycle that keeps both alive.
        std::weak_ptr<PinSecurityViewController> weakSelf = selfPtr();
        button->addTarget(
            selfPtr(),
            [weakSelf](ui::Control&, ui::Event*) {
                if (auto self = weakSelf.lock()) self->didChangePinButtonTapped();
            },
            ui::ControlEventTouchUpInside);
    }
    refreshView();
}

void PinSecurityViewController::embedOrRemoveKeypad() {
    auto container = numPadViewControllerContainerView();
    // Text entry takes the keypad out again, which happens when a loaded screen changes its mode
    // or its policy. Calls with nothing to change are harmless, so refreshView need not know the
    // earlier state.
    if (!isNumericEntry()) {
        if (auto pad = numpadViewController()) {
            // The containment order of UIKit: announce the move to no parent, take the view out,
            // then leave the parent.
            pad->willMoveToParentViewController(nullptr);
            if (pad->isViewLoaded()) pad->view()->removeFromSuperview();
            pad->removeFromParentViewController();
        }
        m_numpadViewController.reset();
        if (container) container->setHidden(true);
        // With a text field a tap beside it may put the system keyboard away; with the keypad
        // there is no such keyboard.
        setEnableHidingKeyboardOnTap(true);
        return;
    }
    setEnableHidingKeyboardOnTap(false);
    if (container) container->setHidden(false);
    auto pad = numpadViewController();
    if (!pad) {
        pad = NumPadViewController::newNumPad();
        pad->setDelegate(selfPtr());
        pad->setOpeningAsContainer(true);
        pad->setHideNumLabelView(true);
        pad->setIsPinPad(true);
        // This reference is weak: the local pointer keeps the new keypad alive until it becomes a
        // child of this screen, which then owns it. The settings above are made before that, so
        // they hold when it first appears.
        m_numpadViewController = pad;
        setChildViewController(pad, container, ns::Value());
    }
    // Applied to a kept keypad too, since the user or policy may have changed since it was made.
    pad->applyMaxValue(static_cast<double>(policyType(m_iuserPinPolicy.get())));
}

void PinSecurityViewController::rebuildBoxes() {
    auto row = pinContainerView();
    if (!row) return;
    const bool numeric = isNumericEntry();
    // One box per digit, and at least one, so that a numeric policy whose type reads as 0 still
    // gets a row to show.
    const int count = numeric ? static_cast<int>(std::max<std::int64_t>(1, policyType(m_iuserPinPolicy.get()))) : 1;
    // The same number and kind of boxes are kept, and refreshBoxes just rewrites their texts. The
    // test for an empty list lets the first call build them.
    if (count == m_boxCount && numeric == m_boxesNumeric && !m_boxes.empty()) return;
    for (const auto& box : m_boxes) box->removeFromSuperview();
    m_boxes.clear();
    m_boxFields.clear();
    m_boxCount = count;
    m_boxesNumeric = numeric;

    // The boxes sit in a strip centred in the row: as wide as they are together, or the whole row for one box.
    auto strip = ui::View::create<ZOVView>();
    strip->setTranslatesAutoresizingMaskIntoConstraints(false);
    row->addSubview(strip);
    std::vector<std::shared_ptr<ui::LayoutConstraint>> all = {
        strip->topAnchor().constraintEqualToAnchor(row->topAnchor()),
        strip->bottomAnchor().constraintEqualToAnchor(row->bottomAnchor()),
        strip->centerXAnchor().constraintEqualToAnchor(row->centerXAnchor()),
    };
    if (numeric) {
        // Four digits give 4 * 45 + 3 * 12 = 216 points: the gaps lie between the boxes, so there
        // is one fewer of them.
        all.push_back(strip->widthAnchor().constraintEqualToConstant(count * kBoxWidth + (count - 1) * kBoxSpacing));
    } else {
        all.push_back(strip->widthAnchor().constraintEqualToAnchor(row->widthAnchor()));
    }
    std::shared_ptr<ZOVView> previous;
    for (int i = 0; i < count; ++i) {
        auto box = ui::View::create<ZOVView>();
        box->setTranslatesAutoresizingMaskIntoConstraints(false);
        box->layer()->setCornerRadius(kBoxCornerRadius);
        strip->addSubview(box);
        auto field = ui::View::create<ZOVTextField>();
        field->setTranslatesAutoresizingMaskIntoConstraints(false);
        field->setSecureTextEntry(true);
        field->setTextAlignment(ui::TextAlignment::Center);
        box->addSubview(field);
        all.insert(all.end(), {
                                  box->topAnchor().constraintEqualToAnchor(strip->topAnchor()),
                                  box->bottomAnchor().constraintEqualToAnchor(strip->bottomAnchor()),
                                  field->topAnchor().constraintEqualToAnchor(box->topAnchor()),
                                  field->bottomAnchor().constraintEqualToAnchor(box->bottomAnchor()),
                                  field->leadingAnchor().constraintEqualToAnchor(box->leadingAnchor(), 4),
                                  field->trailingAnchor().constraintEqualToAnchor(box->trailingAnchor(), -4),
                              });
        if (numeric) {
            all.push_back(box->widthAnchor().constraintEqualToConstant(kBoxWidth));
            // The first box starts at the strip's edge and each later one 12 points after its
            // neighbour, which fills the width computed above exactly.
            all.push_back(previous
                              ? box->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor(), kBoxSpacing)
                              : box->leadingAnchor().constraintEqualToAnchor(strip->leadingAnchor()));
            // The keypad types; the box only shows.
            field->setUserInteractionEnabled(false);
        } else {
            // The single box takes the strip's whole width, and its field reports typing and the
            // Return key to this screen.
            all.push_back(box->leadingAnchor().constraintEqualToAnchor(strip->leadingAnchor()));
            all.push_back(box->trailingAnchor().constraintEqualToAnchor(strip->trailingAnchor()));
            field->setDelegate(selfPtr());
        }
        previous = box;
        // The two lists run in parallel: box i holds field i, and refreshBoxes and applySkin index
        // both with one number.
        m_boxes.push_back(box);
        m_boxFields.push_back(field);
    }
    ui::LayoutConstraint::activateConstraints(all);
    // New boxes have no colours or font yet. This comes after the lists are filled, because
    // applySkin walks through them.
    applySkin();
}

void PinSecurityViewController::refreshBoxes() {
    const bool numeric = isNumericEntry();
    // Split by UTF-16 unit, one per box. With four boxes and "12" typed, boxes 0 and 1 show "1"
    // and "2", box 2 is marked as next and box 3 is empty; with "1234" none is marked.
    const std::u16string typed = ns::toUtf16(m_selectedPin);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        auto& field = m_boxFields[i];
        bool selected = false;
        if (numeric) {
            field->setText(i < typed.size() ? ns::fromUtf16(typed.substr(i, 1)) : std::string());
            selected = i == typed.size();
        } else {
            field->setText(m_selectedPin);
            selected = true;
        }
        // The border's colour comes from applySkin; its width alone tells which box is next, and
        // selectedBoxIndex reads it.
        m_boxes[i]->layer()->setBorderWidth(selected ? 1 : 0);
    }
}

void PinSecurityViewController::refreshView() {
    if (!isViewLoaded()) return;
    // Keypad and boxes are brought in line with the mode first, since the steps below fill and
    // focus what these two have made.
    embedOrRemoveKeypad();
    rebuildBoxes();
    if (auto photo = iuserPhotoImageView())
        photo->setImage(Iuser::getProfilePhotoImageForIuser(m_iuser.get(), Iuser::kDefaultProfileImagePicture));
    if (auto name = iuserDescrLabel()) name->setText(Iuser::getDescrForIuser(m_iuser.get()).value_or(""));
    if (auto title = pinTitleLabel()) title->applyTranslationKey(titleKey());
    // Without animation, so that an error of the earlier mode is gone at once; this stops its hide
    // timer as well.
    refreshErrorLabelWithError(std::nullopt, false);
    // Offered only while the current PIN is asked for; in the other modes a change is already
    // under way or the password is being given.
    if (auto button = changePinButton()) button->setHidden(m_pinVCType != kModeVerify);
    // The load methods empty m_selectedPin before they come here, so if the keypad reports the
    // empty text back, the callback sees no change and stops.
    if (auto pad = numpadViewController()) pad->applySelectedString(std::string());
    refreshBoxes();
    if (!isNumericEntry() && !m_boxFields.empty()) setSelectedTextField(m_boxFields.front());
    listenToHardwareKeys();
}

void PinSecurityViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // The navigation controller styles its bar when its own view loads, after this screen's: the clear bar and
    // the buttons' colour are made sure of here.
    if (auto nav = zovNavigationController()) {
        nav->setNavigationBarClear(true);
        nav->applyThemeTintColorName(kMainTextColor, kColorCategoryFont);
    }
    if (!m_isClosingButtonHidden) zovNavigationItem()->applyThemeTintColorName(kMainTextColor, kColorCategoryFont);
    tintBarButtons();
    // With the keypad in use the field is for display, so it must not bring up the system
    // keyboard.
    if (auto field = selectedTextField(); field && !isNumericEntry()) field->becomeFirstResponder();
}

void PinSecurityViewController::viewWillDisappear(bool animated) {
    ZOVViewController::viewWillDisappear(animated);
    // Key presses should stop going to a screen that is leaving.
    if (isFirstResponder()) resignFirstResponder();
}

// ---- Hardware keyboard ----

bool PinSecurityViewController::canBecomeFirstResponder() const {
    auto root = viewIfLoaded();
    // Key presses are wanted only while a keypad can take them and the view is in a window. The
    // weak reference is tested without locking it, as just its existence matters.
    return isNumericEntry() && !m_numpadViewController.expired() && root && root->window();
}

void PinSecurityViewController::listenToHardwareKeys() {
    // Can be called in any mode: with text entry canBecomeFirstResponder is false, so the focus is
    // not taken from the field.
    if (canBecomeFirstResponder() && !isFirstResponder()) becomeFirstResponder();
}

bool PinSecurityViewController::pressBegan(const ui::KeyPress& press) {
    if (isNumericEntry()) {
        // Reported as handled only when the keypad took the key; other keys, and all keys during
        // text entry, are reported as not handled.
        if (auto pad = numpadViewController(); pad && pad->typeHardwareKey(press.characters)) return true;
    }
    return false;
}

void PinSecurityViewController::tintBarButtons() {
    const ui::ColorPtr color = UIColorSkin::colorThemeName(kMainTextColor, kColorCategoryAll);
    // A skin without this colour leaves the present tints alone.
    if (!color) return;
    if (auto nav = navigationController()) nav->navigationBar()->setTintColor(color);
    for (const auto& item : zovNavigationItem()->leftBarButtonsArray()) {
        item->setTintColor(color);
        // The item and its custom view are both tinted, so buttons of either kind take the
        // screen's text colour.
        if (auto custom = item->customView()) custom->setTintColor(color);
    }
}

void PinSecurityViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    // Done once more after the appearance, so the screen's colour is the last one applied to the
    // bar.
    tintBarButtons();
    // The field is in the window only now (a pushed screen, or one shown in a container).
    if (auto field = selectedTextField(); field && !isNumericEntry() && !field->isFirstResponder())
        field->becomeFirstResponder();
    listenToHardwareKeys();
}

void PinSecurityViewController::applySkin() {
    ZOVViewController::applySkin();
    if (auto nav = zovNavigationController()) {
        nav->setNavigationBarClear(true);
        nav->applyThemeTintColorName(kMainTextColor, kColorCategoryAll);
    }
    if (auto root = view()) UIViewTheme::applyThemeBackgroundColorName(root, kBackgroundColor);
    for (const auto& label : {iuserDescrLabel(), pinTitleLabel()})
        if (label) UIViewTheme::applyThemeTextColorName(label, kMainTextColor);
    if (auto error = pinErrrorLabel()) UIViewTheme::applyThemeTextColorName(error, kErrorTextColor);
    if (auto button = changePinButton()) UIButtonTheme::applyThemeTextColorName(button, kMainTextColor);
    // The photo's border and round shape are layer themes: the image view shapes its layer from them each time it
    // lays itself out, so the border follows the circle at every size and skin.
    if (auto photo = iuserPhotoImageView()) {
        UIViewTheme::applyLayerThemeWithColorThemeName(photo, kBorderLayerTheme, kBorderColor, kColorCategoryAll);
        UIViewTheme::applyLayerTheme(photo, kRoundLayerTheme);
    }
    // The themes above reset the layers' shapes: the boxes are rounded again.
    const ui::ColorPtr border = UIColorSkin::colorThemeName(kBorderColor, kColorCategoryAll);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->layer()->setCornerRadius(kBoxCornerRadius);
        UIViewTheme::applyThemeBackgroundColorName(m_boxes[i], kBoxBackgroundColor);
        // Set for each box, but seen only on the one whose border refreshBoxes makes 1 point wide.
        m_boxes[i]->layer()->setBorderColor(border);
        UIViewTheme::applyThemeTextColorName(m_boxFields[i], kMainTextColor);
        UIViewTheme::applyThemeFontStyle(m_boxFields[i], kBoxFontStyle, kBoxFontSize);
    }
}

void PinSecurityViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    // The themed views take their layer's look from the skin when laid out: the rounded boxes are shaped after that.
    for (const auto& box : m_boxes) box->layer()->setCornerRadius(kBoxCornerRadius);
}

void PinSecurityViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    // The key is worked out anew, because the title depends on the mode and not just on the
    // language.
    if (auto title = pinTitleLabel()) title->applyTranslationKey(titleKey());
    if (auto button = changePinButton()) button->applyTranslationKey("buttonChangePin");
}

void PinSecurityViewController::topContainerViewControllerWillAppear(TopContainerViewController& container) {
    // The container's own background view is taken away, and its root view carries the blur and
    // the skin's colour in its place.
    if (auto background = container.backgroundView()) background->removeFromSuperview();
    if (auto view = container.view()) {
        UIViewBlurHelper::applyBlurEffect(view, ui::BlurEffectStyle::Dark);
        UIViewTheme::applyThemeBackgroundColorName(view, kBackgroundColor);
    }
}

// ---- Entry ----

void PinSecurityViewController::applySelectedPin(const std::string& pin, bool refresh, bool check) {
    // Each entry passes here except a Return in the text field, which sets m_selectedPin itself.
    // With refresh off the shown text stays as it is, for text that came from the field; with
    // check off nothing is verified yet, for typing in progress and for clearing.
    m_selectedPin = pin;
    if (refresh) {
        auto field = selectedTextField();
        // Digits are dealt out to the boxes; a text PIN or a password is written into its one
        // field as a whole.
        if (isNumericEntry() || !field) {
            refreshBoxes();
        } else {
            field->setText(pin);
        }
    }
    // An error fades once the user is typing again, from the second character on. Clearing the
    // entry has length 0 and does not touch the label, so didVerified can clear first and then
    // show its error.
    if (lengthOf(pin) >= 2) refreshErrorLabelWithError(std::nullopt, true);
    if (check) checkAndFinishWithSelectedPin();
}

void PinSecurityViewController::checkAndFinishWithSelectedPin() {
    // While the identity service still has an answer pending, further entries are not sent;
    // didVerifyPassword follows before the next one.
    if (m_selectedPin.empty() || m_isCheckingPassword) return;
    // The keypad asks after each digit, so a short entry simply waits for more: with a minimum of
    // 4, "123" does nothing and "1234" is checked. A short text PIN goes on, because Return ended
    // it, and may get an error.
    if (isNumericEntry() && lengthOf(m_selectedPin) < minimumPinLength()) return;
    if (m_pinVCType == kModePassword) {
        checkAndVerifyUserPassword();
    } else {
        checkAndVerifyUserPin();
    }
}

bool PinSecurityViewController::attemptMayBeChecked() {
    // Attempts are counted per user, so without a user there is nothing to wait for; the checks
    // deal with that case themselves.
    if (!m_iuser) return true;
    if (attemptLimiterForIuser(m_iuser->code().string()).remainingDelay() <= 0) return true;
    // Reports the wait like a failed check, which clears the entry, but records no failure, so
    // asking during the delay does not lengthen it from here.
    didVerified(false, ns::Error(kWaitMessageKey, 0));
    return false;
}

void PinSecurityViewController::checkAndVerifyUserPin() {
    switch (m_pinVCType) {
        case kModeVerify: {
            // Comes before the comparison, so during the delay even the right PIN is not accepted
            // and the user learns nothing about it.
            if (!attemptMayBeChecked()) return;
            const bool right = PasswordAttemptLimiter::isPasswordEqual(m_selectedPin, m_existingPin);
            if (m_iuser) {
                auto& limiter = attemptLimiterForIuser(m_iuser->code().string());
                // Recorded before the outcome is reported, since didVerified may close the screen.
                right ? limiter.recordSuccess() : limiter.recordFailure();
            }
            didVerified(right, right ? std::nullopt : std::optional<ns::Error>(ns::Error(kWrongPinKey, 0)));
            return;
        }
        case kModeConfirmPin: {
            // Here the existing PIN is the first entry, handed over by loadVerifyPinVC, not the
            // stored PIN. A mismatch is a typing slip and is not counted by the limiter.
            if (!PasswordAttemptLimiter::isPasswordEqual(m_selectedPin, m_existingPin)) {
                didVerified(false, ns::Error(kNotVerifiedKey, 0));
                return;
            }
            ns::Error stored;
            // The new PIN is stored here and nowhere else in this class, once both entries agree;
            // leaving earlier keeps the old one. The error's domain is passed on because the label
            // takes its text from it.
            const bool ok = m_iuser && m_iuser->applySecurityPin(m_selectedPin, &stored);
            didVerified(ok, ok ? std::nullopt : std::optional<ns::Error>(ns::Error(stored.domain, 0)));
            return;
        }
        default: {
            ns::Error refused;
            // Covers the first entry of a new and of a renewed PIN; passwords have been sent
            // another way by checkAndFinishWithSelectedPin.
            if (!shouldApplyNewPinWith(m_selectedPin, &refused)) {
                didVerified(false, refused);
                return;
            }
            loadVerifyPinVC();
            // Only after loadVerifyPinVC, which copies m_selectedPin to the confirming screen.
            // Emptied so that coming back from there starts a fresh entry.
            applySelectedPin(std::string(), true, false);
            if (auto pad = numpadViewController()) pad->applySelectedString(std::string());
            return;
        }
    }
}

bool PinSecurityViewController::shouldApplyNewPinWith(const std::string& pin, ns::Error* error) const {
    const std::int64_t minimum = minimumPinLength();
    if (lengthOf(pin) < minimum) {
        // The translated text and the number are joined here, so with a minimum of 4 the message
        // ends in " 4"; the other errors carry a bare message key.
        ns::setError(error, ns::Error(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(kTooShortKey) +
                                          " " + std::to_string(minimum),
                                      0));
        return false;
    }
    // A missing policy or an unset field reads as 0, so repeating the last PIN is refused unless
    // the policy allows it.
    const bool allowLast = m_iuserPinPolicy && intOf(m_iuserPinPolicy->allow_last_pin()) != 0;
    // Only a renewal knows the old PIN; for a new PIN it has been cleared, and in the confirming
    // mode the existing PIN means the first entry.
    if (m_pinVCType == kModeRenewPin && !allowLast && !m_existingPin.empty() &&
        PasswordAttemptLimiter::isPasswordEqual(pin, m_existingPin)) {
        ns::setError(error, ns::Error(kEqualToExistingKey, 0));
        return false;
    }
    return true;
}

void PinSecurityViewController::checkAndVerifyUserPassword() {
    // The order matters: without a user the limiter is not asked, and the error is reported in the
    // next line. When the limiter refuses, it has already shown its own message, so nothing more
    // is reported.
    if (!m_iuser || !attemptMayBeChecked()) {
        if (!m_iuser) didVerified(false, ns::Error(kWrongPasswordKey, 0));
        return;
    }
    if (ServersPlist::shouldValidateUserFromOtherService()) {
        // Set before the request, so an answer that arrives at once still clears it last and does
        // not leave the screen blocked.
        m_isCheckingPassword = true;
        // The user may close the screen while the service works; the answer must neither keep it
        // alive nor reach it after its end.
        std::weak_ptr<PinSecurityViewController> weakSelf = selfPtr();
        IdentityProviderClient::verifyPasswordForIuser(m_iuser->code().string(), m_selectedPin,
                                                       [weakSelf](bool right, const std::string& messageKey) {
                                                           auto self = weakSelf.lock();
                                                           if (!self) return;
                                                           self->m_isCheckingPassword = false;
                                                           self->didVerifyPassword(right, messageKey);
                                                       });
        return;
    }
    const ns::Value password = m_iuser->password();
    // A user without a password text does not match any entry: the type is tested before the
    // comparison.
    didVerifyPassword(
        password.isString() && PasswordAttemptLimiter::isPasswordEqual(m_selectedPin, password.stringValue()),
        kWrongPasswordKey);
}

// Both ways of checking, the identity service and the local password, end here, so counting and
// the next step are the same for them.
void PinSecurityViewController::didVerifyPassword(bool right, const std::string& messageKey) {
    if (m_iuser) {
        auto& limiter = attemptLimiterForIuser(m_iuser->code().string());
        right ? limiter.recordSuccess() : limiter.recordFailure();
    }
    // With an expired PIN the right password is only half the way: the delegate hears nothing yet,
    // and the new PIN is asked for next.
    if (right && m_isPinExpired) {
        loadChangePinVC();
        return;
    }
    didVerified(right,
                right ? std::nullopt
                      : std::optional<ns::Error>(ns::Error(messageKey.empty() ? kWrongPasswordKey : messageKey, 0)));
}

// ---- Following screens ----

void PinSecurityViewController::pushPinScreen(const std::shared_ptr<PinSecurityViewController>& screen,
                                              const std::string& subtype) {
    auto nav = navigationController();
    // The following steps need a navigation controller; without one nothing is pushed.
    if (!nav) return;
    // Added before the push, which is itself unanimated, so that just this one transition is seen.
    UIViewAnimations::addPushTransitionWithSubType(nav->view(), subtype);
    nav->pushViewController(screen, false);
}

void PinSecurityViewController::loadVerifyPinVC() {
    auto confirm = ZOVViewController::newViewController<PinSecurityViewController>();
    // The new screen reports to this screen's delegate directly and knows the same container, so
    // it can close the whole flow when the PIN is stored.
    confirm->setDelegate(delegate());
    confirm->setAttendance(m_attendance);
    confirm->setIuser(m_iuser);
    confirm->setIuserPinPolicy(m_iuserPinPolicy);
    confirm->setTopContainerViewController(topContainerViewController());
    // Must be set before the push, because the view reads the mode when it loads to choose Back
    // over Close.
    confirm->setPinVCType(kModeConfirmPin);
    confirm->setExistingPin(m_selectedPin);
    pushPinScreen(confirm, "fromRight");
}

void PinSecurityViewController::loadChangePinVC() {
    auto change = ZOVViewController::newViewController<PinSecurityViewController>();
    change->setDelegate(delegate());
    change->setAttendance(m_attendance);
    change->setIuser(m_iuser);
    // loadWithAttendande drops the policy when an expired PIN leads to the password, so it is
    // looked up again here. Without it the new PIN would be typed as text under the default
    // minimum length.
    change->setIuserPinPolicy(m_iuserPinPolicy ? m_iuserPinPolicy
                              : m_iuser ? IuserPinPolicy::getCachedIuserPinPolicyForCode(m_iuser->pin_policy().string())
                                        : nullptr);
    change->setTopContainerViewController(topContainerViewController());
    change->setPinVCType(kModeRenewPin);
    // The old PIN goes along so that shouldApplyNewPinWith can refuse it; the expired flag below
    // selects the title that mentions the expiry.
    change->setExistingPin(m_existingPin);
    change->setIsPinExpired(m_isPinExpired);
    // The password is not left standing in this screen, which stays in the stack under the new
    // one.
    applySelectedPin(std::string(), true, false);
    pushPinScreen(change, "fromRight");
}

// ---- Outcome ----

void PinSecurityViewController::didVerified(bool success, const std::optional<ns::Error>& error) {
    if (success) {
        if (auto field = selectedTextField()) field->resignFirstResponder();
        // Who is told, and with which screen, is fixed now: closing takes the stack down.
        std::shared_ptr<PinSecurityViewController> reported = selfPtr();
        // A delegate knows the screen it opened, not the ones pushed later. With a new-PIN screen
        // at the bottom and its confirming screen on top, the bottom one is reported.
        if (auto nav = navigationController(); nav && !nav->viewControllers().empty()) {
            if (auto bottom = std::dynamic_pointer_cast<PinSecurityViewController>(nav->viewControllers().front()))
                reported = bottom;
        }
        auto listener = delegate();
        // Mode, attendance and user are copied like the listener, so the completion does not
        // depend on this screen when it runs.
        const bool password = m_pinVCType == kModePassword;
        auto attendance = m_attendance;
        auto user = m_iuser;
        closeWithCompletion([listener, reported, password, attendance, user] {
            if (!listener) return;
            // A password answers for a user, a PIN for an attendance; the mode at the time of
            // success decides which callback is made.
            if (password) {
                listener->pinSecurityViewControllerDidVerifyPasswordForIuser(*reported, user);
            } else {
                listener->pinSecurityViewControllerDidVerifyUserPinForAttendance(*reported, attendance);
            }
        });
        return;
    }
    // Hidden at once and faded in below, so the cleared boxes return visibly and the user notices
    // that the entry was refused.
    for (const auto& box : m_boxes) box->setAlpha(0);
    applySelectedPin(std::string(), true, false);
    // The keypad keeps its own text and must be emptied too, or the next digit would be added to
    // the refused entry. m_selectedPin is already empty, so a report of the empty text is ignored.
    if (auto pad = numpadViewController()) pad->applySelectedString(std::string());
    refreshErrorLabelWithError(error, true);
    std::weak_ptr<PinSecurityViewController> weakSelf = selfPtr();
    ui::View::animate(
        kBoxesFadeInSeconds,
        [weakSelf] {
            if (auto self = weakSelf.lock())
                for (const auto& box : self->m_boxes) box->setAlpha(1);
        },
        [weakSelf](bool) {
            auto self = weakSelf.lock();
            // The keypad stays in place after an error, while a text field gets the focus back for
            // the next try.
            if (!self || self->isNumericEntry()) return;
            if (auto field = self->selectedTextField()) field->becomeFirstResponder();
        });
}

void PinSecurityViewController::refreshErrorLabelWithError(const std::optional<ns::Error>& error, bool animated) {
    // Otherwise the timer of an earlier error would hide a new one too soon.
    if (auto timer = m_alertTimer.lock()) timer->invalidate();
    m_alertTimer.reset();
    auto label = pinErrrorLabel();
    if (!label) return;
    const double duration = animated ? kErrorAnimationSeconds : 0;
    if (error) {
        label->applyTranslationKey(error->domain);
        label->setHidden(false);
        if (animated) {
            // Starts from invisible even when an error is already shown, so a repeated error fades
            // in again and is noticed.
            label->setAlpha(0);
            ui::View::animate(duration, [label] { label->setAlpha(1); });
        } else {
            label->setAlpha(1);
        }
        // The timer may fire after the screen has gone, so it holds the screen weakly.
        std::weak_ptr<PinSecurityViewController> weakSelf = selfPtr();
        m_alertTimer = ns::Timer::scheduledTimer(kErrorHideSeconds, false, [weakSelf](ns::Timer&) {
            if (auto self = weakSelf.lock()) self->autoHideErrorLabel();
        });
        return;
    }
    if (!animated) {
        label->setAlpha(0);
        label->applyTranslationKey("");
        label->setText("");
        return;
    }
    std::weak_ptr<ZOVLabel> weakLabel = label;
    // Text and key are taken away after the fade, not before, so the message does not vanish at a
    // stroke.
    ui::View::animate(
        duration, [label] { label->setAlpha(0); },
        [weakLabel](bool) {
            auto hidden = weakLabel.lock();
            // A new error may have been shown meanwhile: only a label that stayed faded is emptied.
            if (hidden && hidden->alpha() == 0) {
                hidden->applyTranslationKey("");
                hidden->setText("");
            }
        });
}

void PinSecurityViewController::autoHideErrorLabel() { refreshErrorLabelWithError(std::nullopt, true); }

// ---- Closing and actions ----

void PinSecurityViewController::closeWithCompletion(std::function<void()> completion) {
    auto nav = navigationController();
    // A password screen above another PIN screen takes only itself away, because the one below
    // goes on with the flow. It is tested first, since the ways below would close everything, and
    // the completion runs at once as the pop is not animated.
    if (m_pinVCType == kModePassword && nav && nav->viewControllers().size() > 1) {
        UIViewAnimations::addPushTransitionToBottom(nav->view());
        nav->popViewControllerAnimated(false);
        if (completion) completion();
        return;
    }
    // The outermost holder is dismissed: the container if there is one, else the navigation
    // controller, else the screen itself. The completion is handed on to whichever does the
    // dismissing.
    if (auto container = topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr, true, std::move(completion));
    } else if (nav) {
        nav->dismissViewControllerAnimated(true, std::move(completion));
    } else {
        dismissViewControllerAnimated(true, std::move(completion));
    }
}

void PinSecurityViewController::didCloseButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (auto field = selectedTextField()) field->resignFirstResponder();
    // No completion: a user who closes the screen has verified nothing, so the delegate is not
    // called.
    closeWithCompletion(nullptr);
}

void PinSecurityViewController::didBackButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto nav = navigationController();
    if (!nav) return;
    UIViewAnimations::addPushTransitionToLeft(nav->view());
    // Takes away this one screen, and the one below shows again with the entry it emptied when it
    // went on.
    nav->popViewControllerAnimated(false);
}

void PinSecurityViewController::didChangePinButtonTapped() {
    // Only a screen asking for the current PIN may start a change, and the password check needs a
    // user.
    if (m_pinVCType != kModeVerify || !m_iuser) return;
    auto password = ZOVViewController::newViewController<PinSecurityViewController>();
    password->loadWithIuserCode(m_iuser->code().string());
    // This screen is the delegate, so a right password returns to it through the callback below
    // and not to its own delegate. Set after the load, which does not touch it.
    password->setDelegate(selfPtr());
    if (navigationController()) {
        pushPinScreen(password, "fromTop");
    } else {
        // Without a navigation stack the password screen gets a container of its own, over this
        // one.
        TopContainerViewController::presentVC(password, std::uint64_t{0}, selfPtr());
    }
}

void PinSecurityViewController::pinSecurityViewControllerDidVerifyPasswordForIuser(PinSecurityViewController&,
                                                                                   const std::shared_ptr<Iuser>&) {
    // The stored PIN stays existingPin: the new one must differ from it unless the policy allows the last PIN.
    m_selectedPin.clear();
    // The same screen goes on as the entry of the new PIN. refreshView must follow, as it changes
    // the title, hides the change button and clears the keypad.
    setPinVCType(kModeRenewPin);
    refreshView();
}

// ---- Callbacks ----

void PinSecurityViewController::numPadViewControllerDidChangedSelectedString(NumPadViewController&,
                                                                             const std::string& selectedString) {
    // The keypad may report a text that was set by code. Without this test an unchanged entry
    // could be checked twice and count as two failed attempts.
    if (selectedString == m_selectedPin) return;
    applySelectedPin(selectedString, true, true);
}

void PinSecurityViewController::editTextViewDidTextChangedTo(ui::View&, const std::string& text,
                                                             const std::optional<std::string>&) {
    // The field already shows the text, so it is not written back, and nothing is checked until
    // Return, as the length of a text entry is not known beforehand.
    applySelectedPin(text, false, false);
}

bool PinSecurityViewController::textFieldShouldBeginEditing(ui::TextField& field) {
    // The boxes belong to the keypad; refusing here keeps the system keyboard away from them.
    if (isNumericEntry()) return false;
    field.setReturnKeyType(ui::ReturnKeyType::Done);
    for (const auto& own : m_boxFields)
        if (own.get() == &field) m_selectedTextField = own;
    return true;
}

bool PinSecurityViewController::textFieldShouldReturn(ui::TextField& field) {
    // The field's own text is the entry (a change made by code does not pass the typing callback).
    m_selectedPin = field.text();
    checkAndFinishWithSelectedPin();
    // The screen has dealt with the key itself; whether it closes or shows an error is up to the
    // check.
    return false;
}
