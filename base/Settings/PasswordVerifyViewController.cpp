/*
 * Asks for one password in a small panel and reports the outcome to a delegate. Typing decides
 * whether the Done button is enabled; Done or the Return key hands the trimmed text to
 * checkAndVerifyPassword(), which lets the delegate judge it or else compares it with the password
 * stored in the screen. A right entry closes the panel unless the delegate takes over. A wrong one
 * is recorded in the process-wide PasswordAttemptLimiter, which keeps Done disabled until its wait
 * has run out, and a timer then enables the button again.
 */
#include "Settings/PasswordVerifyViewController.h"

#include "GeneralClasses/GlobalMethods.h"
#include "Settings/PasswordAttemptLimiter.h"
#include "Settings/SettingsHelpers.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {

constexpr const char* kInstructionKey = "messageApplyPassword";
constexpr const char* kWrongTitleKey = "alertTitleWrongPassword";
constexpr const char* kWrongMessageKey = "alertMessageGivePasswordAgain";

// Looks of the screen (skin colour indexes, theme types, font codes).
constexpr std::int64_t kBackgroundColorIndex = 5;
// The skin's default text colour: readable on the default background in every skin (the inverted colour is white,
// as the default background of the light skin is).
constexpr std::int64_t kTextColorIndex = 0;
constexpr std::int64_t kPasswordFieldTheme = 10;
constexpr std::int64_t kTitleFontStyle = 4, kTitleFontSize = 5;
constexpr std::int64_t kInstructionFontStyle = 2, kInstructionFontSize = 2;

// Margins of the nib's layout.
constexpr double kSideMargin = 16;
constexpr double kTopMargin = 12;
constexpr double kFieldHeight = 44;

}  // namespace

// The nib: the title, the instruction under it and the password field under that, in the safe area.
struct PasswordVerifyViewControllerNib {
    // Builds the view tree in code and returns the root as the only top-level object. The three
    // views reach the screen through its outlets, which are set only when the owner really is a
    // PasswordVerifyViewController; with another owner the tree is still built, but nothing is
    // connected.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(
            ui::Rect(0, 0, PasswordVerifyViewController::kPanelWidth, PasswordVerifyViewController::kPanelHeight));
        auto title = ui::View::create<ZOVLabel>();
        auto instruction = ui::View::create<ZOVLabel>();
        auto field = ui::View::create<ZOVTextField>();
        for (const ui::ViewPtr& view : {ui::ViewPtr(title), ui::ViewPtr(instruction), ui::ViewPtr(field)}) {
            // Without this the view's autoresizing mask would add constraints of its own that
            // conflict with those activated below.
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        title->setTextAlignment(ui::TextAlignment::Center);
        instruction->setTextAlignment(ui::TextAlignment::Center);
        instruction->setNumberOfLines(2);
        const auto& safe = root->safeAreaLayoutGuide();
        // Activated after the views have joined the root, because constraints need a common
        // ancestor. The trailing ones start from the safe area's edge, so that a positive 16 means
        // an inset on that side too. Vertically the chain runs from the top: 12 to the title, 6 to
        // the instruction, 12 to the field, which is 44 high; nothing is tied to the bottom edge.
        ui::LayoutConstraint::activateConstraints({
            title->topAnchor().constraintEqualToAnchor(safe->topAnchor(), kTopMargin),
            title->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kSideMargin),
            safe->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kSideMargin),
            instruction->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), kTopMargin / 2),
            instruction->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kSideMargin),
            safe->trailingAnchor().constraintEqualToAnchor(instruction->trailingAnchor(), kSideMargin),
            field->topAnchor().constraintEqualToAnchor(instruction->bottomAnchor(), kTopMargin),
            field->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kSideMargin),
            safe->trailingAnchor().constraintEqualToAnchor(field->trailingAnchor(), kSideMargin),
            field->heightAnchor().constraintEqualToConstant(kFieldHeight),
        });
        if (auto screen = std::dynamic_pointer_cast<PasswordVerifyViewController>(owner)) {
            screen->m_mainTitleLabel = title;
            screen->m_subTitleLabel = instruction;
            screen->m_passwordTextField = field;
        }
        return {root};
    }
};

namespace {
// The initializer runs for its side effect: it registers the nib builder during static
// initialization, and the value itself is not read.
[[maybe_unused]] const bool kPasswordVerifyViewControllerNibRegistered = [] {
    PasswordVerifyViewController::registerNib();
    return true;
}();
}  // namespace

void PasswordVerifyViewController::registerNib() {
    ui::Nib::registerNib(xibName(), &PasswordVerifyViewControllerNib::build);
}

// ---- Presentation ----

void PasswordVerifyViewController::presentFromMyViewController(const std::shared_ptr<ui::ViewController>& screen) {
    if (!screen) return;
    auto self = std::static_pointer_cast<PasswordVerifyViewController>(shared_from_this());
    const ui::Size size(kPanelWidth, kPanelHeight);
    // A negative inset leaves that edge free: the panel keeps its height and rests above the keyboard's place.
    if (GlobalMethods::isIphoneDevice()) {
        // Needs a screen already owned by a shared_ptr, as the container is handed this screen as
        // a shared pointer. Phones use the presentation from the bottom and their own bottom
        // inset; other devices use the general one.
        TopContainerViewController::presentFromBottomVC(self, screen, size,
                                                        ui::EdgeInsets{-999, 0, kPhoneBottomInset, 0});
    } else {
        TopContainerViewController::presentVC(self, screen, size, ui::EdgeInsets{-999, 0, kTabletBottomInset, 0});
    }
}

// ---- Life cycle ----

void PasswordVerifyViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    if (auto field = passwordTextField()) {
        // As the field's delegate this screen receives the edits, the Return key and the clear
        // request handled further down.
        field->setDelegate(std::static_pointer_cast<PasswordVerifyViewController>(shared_from_this()));
        field->setSecureTextEntry(true);
        field->becomeFirstResponder();
    }
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kDone);
    // Disabled from the start, as nothing has been typed yet; the first edit decides anew.
    zovNavigationItem()->rightBarButtonEnable(false);
}

void PasswordVerifyViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColor(view(), kBackgroundColorIndex);
    if (auto field = passwordTextField()) field->applyTheme(kPasswordFieldTheme, shared_from_this());
    if (auto title = mainTitleLabel()) {
        UIViewTheme::applyThemeTextColor(title, kTextColorIndex);
        UIViewTheme::applyThemeFontStyle(title, kTitleFontStyle, kTitleFontSize);
    }
    if (auto instruction = subTitleLabel()) {
        UIViewTheme::applyThemeTextColor(instruction, kTextColorIndex);
        UIViewTheme::applyThemeFontStyle(instruction, kInstructionFontStyle, kInstructionFontSize);
    }
}

void PasswordVerifyViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto instruction = subTitleLabel()) instruction->applyTranslationKey(kInstructionKey);
    if (auto title = mainTitleLabel()) {
        // A translation key wins over a fixed text, and because it is applied here the title
        // follows a language change. With neither set, the label is left as it is.
        if (m_titleTranslationKey) {
            title->applyTranslationKey(*m_titleTranslationKey);
        } else if (m_titleDescr) {
            title->setText(*m_titleDescr);
        }
    }
}

// ---- Checking ----

void PasswordVerifyViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto field = passwordTextField();
    // Outer spaces and line breaks are dropped before the check, so " abc " is checked as "abc". A
    // missing field counts as an empty entry.
    checkAndVerifyPassword(ns::trimmingWhitespaceAndNewlines(field ? field->text() : std::string()));
}

void PasswordVerifyViewController::checkAndVerifyPassword(const std::string& text) {
    auto& limiter = PasswordAttemptLimiter::shared();
    // While the wait after a wrong password runs, no attempt is checked, not even by the delegate.
    if (limiter.remainingDelay() > 0) {
        // Leaves the button disabled, since the wait is still running. The refused attempt is not
        // counted and does not lengthen the wait.
        enableOkButtonForText(text);
        return;
    }
    bool right = false;
    std::optional<bool> answered;
    // The delegate has three answers: true and false are final, while an empty optional means it
    // does not decide and the stored password is compared instead.
    if (auto d = delegate()) answered = d->passwordVerifyViewControllerVerifyPassword(*this, text);
    if (answered) {
        right = *answered;
    } else {
        // With no stored password the entry is wrong, and it is counted as a failure like any
        // other.
        right = m_verifiedPassword && PasswordAttemptLimiter::isPasswordEqual(text, *m_verifiedPassword);
    }
    if (right) {
        // The count is cleared before the delegate hears of the success, so whatever it opens next
        // starts without a wait.
        limiter.recordSuccess();
        passwordDidVerify();
        return;
    }
    // Must come before the next two calls: both read the remaining delay, which exists only once
    // the failure is recorded. In the other order the button would stay enabled and no timer would
    // be started.
    limiter.recordFailure();
    enableOkButtonForText(text);
    scheduleEnableAfterWait();
    AlertControllerMethods::showAlertWithTitle(kWrongTitleKey, kWrongMessageKey, settingshelpers::screenOf(*this));
}

void PasswordVerifyViewController::passwordDidVerify() {
    // A delegate that returns true has taken over, and the panel is not closed here. With false,
    // or without a delegate, the screen closes itself, through its container when it has one.
    if (auto d = delegate(); d && d->passwordVerifyViewControllerDidVerifyPassword(*this)) return;
    if (auto container = topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr);
    } else {
        dismissViewControllerAnimated(true, nullptr);
    }
}

bool PasswordVerifyViewController::enableOkButtonForText(const std::string& text) {
    // Both conditions must hold: during a wait even "abc" leaves the button disabled, and after it
    // an entry of spaces still does.
    const bool enabled = !ns::isBlank(text) && PasswordAttemptLimiter::shared().remainingDelay() <= 0;
    zovNavigationItem()->rightBarButtonEnable(enabled, 0, true);
    return enabled;
}

void PasswordVerifyViewController::scheduleEnableAfterWait() {
    const double wait = PasswordAttemptLimiter::shared().remainingDelay();
    if (wait <= 0) return;
    // Held weakly, so a pending timer, which can run for up to 60 seconds, does not keep a closed
    // screen alive.
    std::weak_ptr<ui::ViewController> weakSelf = settingshelpers::screenOf(*this);
    ns::dispatchAfter(wait, ns::mainQueue(), [weakSelf] {
        auto self = std::static_pointer_cast<PasswordVerifyViewController>(weakSelf.lock());
        if (!self) return;
        // The limiter is shared, so its deadline may have moved since this timer was set; the
        // timer is then started again for the rest.
        if (PasswordAttemptLimiter::shared().remainingDelay() > 0) {
            self->scheduleEnableAfterWait();
            return;
        }
        // The text is read now rather than captured, because the user may have gone on typing
        // during the wait.
        auto field = self->passwordTextField();
        self->enableOkButtonForText(field ? field->text() : std::string());
    });
}

// ---- Text field ----

bool PasswordVerifyViewController::textFieldShouldChangeCharactersInRange(ui::TextField& field, ns::Range range,
                                                                          const std::string& replacement) {
    // Every character is allowed: a password filtered by an input rule could never be typed in full.
    enableOkButtonForText(ns::replacingUtf16Range(field.text(), range, replacement));
    // The field asks before it changes, so its own text is still the old one; the button was
    // therefore judged on the text as it will be after the replacement. Returning true lets the
    // edit happen.
    return true;
}

bool PasswordVerifyViewController::textFieldShouldReturn(ui::TextField&) {
    // The Return key obeys the same rule as the button: with a blank entry or during a wait it
    // does nothing.
    if (zovNavigationItem()->isRightBarButtonEnabledAtIndex(0)) didDoneButtonTapped(nullptr);
    return true;
}

std::optional<bool> PasswordVerifyViewController::editTextViewShouldClear(ui::View&) {
    // Disabled directly instead of judged by the field's text, which still holds the old entry
    // while the clear is only being asked for.
    zovNavigationItem()->rightBarButtonEnable(false, 0, true);
    return true;
}

// ---- Class ----

const ns::Class& PasswordVerifyViewController::staticClass() {
    // Created on the first call and kept from then on; the function passed in builds the screen
    // from its nib, so an instance made through the class gets its outlets as well.
    static const ns::Class cls("PasswordVerifyViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<PasswordVerifyViewController>(); });
    return cls;
}
const ns::Class& PasswordVerifyViewController::objectClass() const { return staticClass(); }
