/*
 * Builds and runs a panel where a number and a unit together give a reminder lead time in minutes.
 * The nib builder lays out the views and fills the panel's weak outlets; viewDidLoad then puts the
 * unit bar and the keypad into their containers and drops what tablets do not use. A key stroke or
 * unit tap first passes a "should" callback that tests it against the seconds left until the
 * event, then a "did" callback that updates the labels and recomputes the total. The number label
 * is the source for that total, and m_segmentValue holds the minutes per unit, so both must be
 * current before updateTotalMinutes runs. The total and the time limit are to be set before
 * viewWillAppear, which turns the total back into a number and a unit.
 */
#include "utilities/CustomReminderViewController.h"

#include <vector>

#include "DataPicker/NumPadViewController.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationController.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Format.h"
#include "ns/Strings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

// Totals are kept in minutes but m_startDateDiffFromToday is in seconds, so comparisons between
// the two go through this factor.
constexpr std::uint64_t kPanelSecondsPerMinute = 60;

constexpr double kPanelMargin = 16;
constexpr double kPanelGap = 12;
constexpr double kEntryRowHeight = 60;
constexpr double kEntryNumberMinWidth = 64;
constexpr double kPhoneSegmentHeight = 44;
constexpr double kTabletAreaHeight = 80;     // the unit bar's and the keypad's areas on tablets
constexpr double kTabletSegmentWidth = 430;  // the tablet's unit bar, centred
constexpr double kPanelDoneHeight = 50;
constexpr double kPanelShadowHeight = 4;

// Font size 3 of the phone's labels.
constexpr std::int64_t kPanelPhoneFontSize = 3;

using PanelConstraints = std::vector<std::shared_ptr<ui::LayoutConstraint>>;

// Appends the four edge constraints without activating them; the caller activates the whole list
// once both views share a hierarchy.
void pinPanelEdges(PanelConstraints& constraints, const ui::ViewPtr& view, const ui::ViewPtr& to) {
    constraints.push_back(view->topAnchor().constraintEqualToAnchor(to->topAnchor()));
    constraints.push_back(view->bottomAnchor().constraintEqualToAnchor(to->bottomAnchor()));
    constraints.push_back(view->leadingAnchor().constraintEqualToAnchor(to->leadingAnchor()));
    constraints.push_back(view->trailingAnchor().constraintEqualToAnchor(to->trailingAnchor()));
}

}  // namespace

// The panel's view, top to bottom: "Remind me <number> <unit> before" centred, the unit bar, the keypad, and on
// phones the Done button (with a shadow line over the entry and over the button).
struct CustomReminderViewControllerNib {
    // Creates the view tree, activates its constraints, then hands the parts to the owner. The
    // panel's outlets are weak, so the labels and containers live on through the tree under the
    // returned root, not through the panel.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto topShadow = ui::View::create<ZOVImageView>();
        auto entry = ui::View::create<ZOVView>();  // the centred sentence
        auto remind = ui::View::create<ZOVLabel>();
        auto number = ui::View::create<ZOVLabel>();
        auto underline = ui::View::create<ZOVImageView>();
        auto unit = ui::View::create<ZOVLabel>();
        auto before = ui::View::create<ZOVLabel>();
        auto segments = ui::View::create<ZOVView>();
        auto keys = ui::View::create<ZOVView>();
        auto doneShadow = ui::View::create<ZOVImageView>();
        auto done = ui::View::create<ZOVButton>();
        number->setTextAlignment(ui::TextAlignment::Center);
        for (const auto& label : {remind, unit, before}) label->setAdjustsFontSizeToFitWidth(true);

        // Autoresizing masks are switched off because the constraints they generate would conflict
        // with the ones below. The list order is also the stacking order, so the top shadow lies
        // beneath the entry row.
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{topShadow, entry, segments, keys, doneShadow, done}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{remind, number, underline, unit, before}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            entry->addSubview(view);
        }
        const auto& safe = root->safeAreaLayoutGuide();
        PanelConstraints c;
        c.push_back(topShadow->topAnchor().constraintEqualToAnchor(safe->topAnchor()));
        c.push_back(topShadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
        c.push_back(topShadow->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()));
        c.push_back(topShadow->heightAnchor().constraintEqualToConstant(kPanelShadowHeight));

        c.push_back(entry->topAnchor().constraintEqualToAnchor(safe->topAnchor(), kPanelMargin));
        c.push_back(entry->centerXAnchor().constraintEqualToAnchor(root->centerXAnchor()));
        // Centring plus two inequalities lets the row be as wide as its labels need, while long
        // translations stop at the margins and shrink their text instead of running off the
        // screen.
        c.push_back(entry->leadingAnchor().constraintGreaterThanOrEqualToAnchor(safe->leadingAnchor(), kPanelMargin));
        c.push_back(entry->trailingAnchor().constraintLessThanOrEqualToAnchor(safe->trailingAnchor(), -kPanelMargin));
        c.push_back(entry->heightAnchor().constraintEqualToConstant(kEntryRowHeight));
        // remind, number (underlined), unit, before: side by side.
        ui::ViewPtr previous;
        // Each label hangs on the trailing edge of the one before it, 8 points apart; the first
        // has no predecessor and starts at the row's own edge. The underline is left out because
        // it follows the number, not the chain.
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{remind, number, unit, before}) {
            c.push_back(view->topAnchor().constraintEqualToAnchor(entry->topAnchor()));
            c.push_back(view->bottomAnchor().constraintEqualToAnchor(entry->bottomAnchor()));
            c.push_back(previous ? view->leadingAnchor().constraintEqualToAnchor(previous->trailingAnchor(), 8)
                                 : view->leadingAnchor().constraintEqualToAnchor(entry->leadingAnchor()));
            previous = view;
        }
        // Closes the chain, so the row's width follows from its labels. Without it the width would
        // be undetermined and centring the row would not centre the sentence.
        c.push_back(before->trailingAnchor().constraintEqualToAnchor(entry->trailingAnchor()));
        // Keeps room for the underline while the number is empty, as it is after applyLanguage.
        c.push_back(number->widthAnchor().constraintGreaterThanOrEqualToConstant(kEntryNumberMinWidth));
        c.push_back(underline->leadingAnchor().constraintEqualToAnchor(number->leadingAnchor()));
        c.push_back(underline->trailingAnchor().constraintEqualToAnchor(number->trailingAnchor()));
        c.push_back(underline->bottomAnchor().constraintEqualToAnchor(number->bottomAnchor(), -8));
        c.push_back(underline->heightAnchor().constraintEqualToConstant(1));

        c.push_back(segments->topAnchor().constraintEqualToAnchor(entry->bottomAnchor(), kPanelGap));
        c.push_back(segments->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kPanelMargin));
        c.push_back(segments->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), -kPanelMargin));
        // Held in a variable because the tablet branch below changes its constant from 44 to 80
        // after activation.
        auto segmentsHeight = segments->heightAnchor().constraintEqualToConstant(kPhoneSegmentHeight);
        c.push_back(segmentsHeight);

        c.push_back(keys->topAnchor().constraintEqualToAnchor(segments->bottomAnchor(), kPanelGap));
        c.push_back(keys->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kPanelMargin));
        c.push_back(keys->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), -kPanelMargin));
        // With the Done button present this required constraint places the keypad's bottom 94
        // points above the safe area's bottom: margin 16, button 50, gap 12, shadow 4, gap 12.
        c.push_back(keys->bottomAnchor().constraintEqualToAnchor(doneShadow->topAnchor(), -kPanelGap));
        // Without the Done button (tablets) the keypad keeps to the bottom.
        auto keysToBottom = keys->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor(), -kPanelMargin);
        // Any priority below required lets this constraint give way on phones, where it would
        // otherwise contradict the chain through the Done button. It is set before activation,
        // since a required constraint may not become optional once active.
        keysToBottom->setPriority(250);
        c.push_back(keysToBottom);

        c.push_back(doneShadow->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()));
        c.push_back(doneShadow->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor()));
        c.push_back(doneShadow->heightAnchor().constraintEqualToConstant(kPanelShadowHeight));
        c.push_back(doneShadow->bottomAnchor().constraintEqualToAnchor(done->topAnchor(), -kPanelGap));
        c.push_back(done->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor(), kPanelMargin));
        c.push_back(done->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor(), -kPanelMargin));
        c.push_back(done->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor(), -kPanelMargin));
        c.push_back(done->heightAnchor().constraintEqualToConstant(kPanelDoneHeight));
        ui::LayoutConstraint::activateConstraints(c);

        // An owner of another type still gets the view tree, only without outlets being set.
        if (auto panel = std::dynamic_pointer_cast<CustomReminderViewController>(owner)) {
            panel->m_customNotifLabel = number;
            panel->m_periodDataLabel = unit;
            panel->m_remindTitleLabel = remind;
            panel->m_beforeTitleLabel = before;
            panel->m_doneButton = done;
            panel->m_topShadowImageView = topShadow;
            panel->m_customNotifShadowImageView = doneShadow;
            panel->m_underlineImageView = underline;
            panel->m_segmentationContainerView = segments;
            panel->m_buttonsContainerView = keys;
            // The same view serves as both segment containers, so a change to one outlet's view
            // shows in the other.
            panel->m_segmentedControlContainerView = segments;
            // With these heights the tablet keypad starts 180 points below the safe area's top: 16
            // + 60 + 12 + 80 + 12. Phones get no height for the keypad, which fills whatever lies
            // between the unit bar and the button's shadow.
            if (!GlobalMethods::isIphoneDevice()) {
                segmentsHeight->setConstant(kTabletAreaHeight);
                keys->heightAnchor().constraintEqualToConstant(kTabletAreaHeight)->setActive(true);
            }
        }
        return {root};
    }
};

namespace {
// The comma expression exists for its side effect: initialising this constant registers the nib,
// and the value true is of no interest.
const bool kCustomReminderViewControllerNibRegistered = (CustomReminderViewController::registerNib(), true);
}  // namespace

void CustomReminderViewController::registerNib() {
    // A function-local static runs its initialiser once, so calling registerNib again does not
    // register the nib a second time.
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), &CustomReminderViewControllerNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomReminderViewControllerNibRegistered;
}

const ns::Class& CustomReminderViewController::staticClass() {
    // The factory goes through the xib, so an instance made from the class object gets the same
    // nib as one made with newFromXib directly.
    static const ns::Class cls("CustomReminderViewController", &ZOVViewController::staticClass(), [] {
        return std::static_pointer_cast<ns::Object>(ZOVViewController::newFromXib<CustomReminderViewController>());
    });
    return cls;
}
const ns::Class& CustomReminderViewController::objectClass() const { return staticClass(); }

// The range test comes before the table is indexed, so an odd index cannot read past its four
// entries: 2 gives 1440, while 0 and 7 both give 1.
std::int64_t CustomReminderViewController::minutesForSegment(std::uint64_t segment) {
    if (segment < 1 || segment > 3) return kUnitMinutes[0];
    return kUnitMinutes[segment];
}

// Reverse of minutesForSegment, by exact match: 1440 gives 2. A value that is no unit, such as 0
// or 45, falls back to segment 0, minutes.
std::uint64_t CustomReminderViewController::segmentForMinutes(std::int64_t minutesPerUnit) const {
    for (std::uint64_t i = 0; i < 4; ++i)
        if (kUnitMinutes[i] == minutesPerUnit) return i;
    return 0;
}

// Null is stored as integer 0, so after this call the total is a number. Nothing on screen changes
// here; viewWillAppear reads the value when the panel is shown.
void CustomReminderViewController::setTotalMinutesValue(const ns::Value& value) {
    m_totalMinutes = ns::Value(value.isNull() ? std::int64_t{0} : value.integerValue());
}

// ---- Parts ----

std::shared_ptr<SegmentedButtonsView> CustomReminderViewController::periodSegmentedControl() {
    // Built on first request, which needs the panel to be owned by a shared_ptr already because of
    // shared_from_this; do not call it from a constructor. The member is assigned before the bar
    // is configured, so a nested request during setup gets this bar and does not build a second
    // one.
    if (m_periodSegmentedControl) return m_periodSegmentedControl;
    // Phones take the first three captions and so have no weeks. The caption table and
    // kUnitMinutes share their indexes, so a new unit must go into both at the same position.
    const std::size_t units = GlobalMethods::isIphoneDevice() ? 3 : 4;
    std::vector<std::string> keys(std::begin(kUnitCaptionKeys), std::begin(kUnitCaptionKeys) + units);
    m_periodSegmentedControl = SegmentedButtonsView::createWithItems(keys);
    // Two casts are needed: down from the base that shared_from_this returns to the panel, then up
    // to the delegate interface, which is a separate base class.
    m_periodSegmentedControl->setDelegate(std::static_pointer_cast<SegmentedButtonsViewDelegate>(
        std::static_pointer_cast<CustomReminderViewController>(shared_from_this())));
    m_periodSegmentedControl->setSelectedSegment(segmentForMinutes(m_segmentValue));
    return m_periodSegmentedControl;
}

// Made on first use like the unit bar, with the panel as its value delegate; the editDelegateValue
// methods below receive what is typed.
std::shared_ptr<NumPadViewController> CustomReminderViewController::numPadView() {
    if (m_numPadView) return m_numPadView;
    m_numPadView = NumPadViewController::newNumPad();
    m_numPadView->setEditValueDelegate(std::static_pointer_cast<EditDelegateMethodsValueProtocol>(
        std::static_pointer_cast<CustomReminderViewController>(shared_from_this())));
    m_numPadView->setOpeningAsContainer(true);
    m_numPadView->setHideNumLabelView(true);
    m_numPadView->setEmptyStringIsNull(true);
    if (!GlobalMethods::isIphoneDevice()) m_numPadView->setIsNotificationPad(true);
    return m_numPadView;
}

// ---- Life cycle ----

void CustomReminderViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    auto self = std::static_pointer_cast<CustomReminderViewController>(shared_from_this());
    auto bar = periodSegmentedControl();
    auto container = segmentationContainerView();
    if (container) {
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The bar must be in the container before its constraints are activated, because
        // constraints between views need a common ancestor.
        container->addSubview(bar);
        PanelConstraints c;
        if (GlobalMethods::isIphoneDevice()) {
            pinPanelEdges(c, bar, container);
        } else {
            c.push_back(bar->topAnchor().constraintEqualToAnchor(container->topAnchor()));
            c.push_back(bar->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()));
            c.push_back(bar->centerXAnchor().constraintEqualToAnchor(container->centerXAnchor()));
            c.push_back(bar->centerYAnchor().constraintEqualToAnchor(container->centerYAnchor()));
            c.push_back(bar->widthAnchor().constraintEqualToConstant(kTabletSegmentWidth));
        }
        ui::LayoutConstraint::activateConstraints(c);
    }
    if (GlobalMethods::isIphoneDevice()) {
        zovNavigationItem()->addNavigationItemType(kPhoneBarItemType);
        zovNavigationItem()->applyNavigationTitle(kPhoneTitleKey);
        if (auto done = doneButton()) {
            // The handler holds the panel weakly. The button belongs to the panel's own view, so a
            // strong capture would form a cycle and keep the panel alive after closing.
            done->addTarget(
                self,
                [weak = std::weak_ptr(self)](ui::Control&, ui::Event*) {
                    if (auto panel = weak.lock()) panel->didDoneButtonTapped(nullptr);
                },
                ui::ControlEventTouchUpInside);
        }
    } else {
        // Removing these views also drops the constraints attached to them, which frees the keypad
        // from the Done button's chain. The temporary list keeps each view alive during the loop;
        // afterwards the weak outlets can expire, which is why users of doneButton() test for
        // null.
        for (const ui::ViewPtr& view :
             std::vector<ui::ViewPtr>{doneButton(), topShadowImageView(), customNotifShadowImageView()})
            if (view) view->removeFromSuperview();
    }
    auto pad = numPadView();
    if (auto keys = buttonsContainerView()) setChildViewController(pad, keys, ns::Value());
}

void CustomReminderViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // setSegmentValue accepts 0, and a zero unit would turn any number into a total of 0 and let
    // any non-negative entry pass the limit check.
    if (m_segmentValue == 0) m_segmentValue = 1;
    // Called even when the text is cleared next, because it also sets the current unit, the
    // selected segment and the unit caption from the total. On tablets the number stays blank
    // until the notification button is marked as selected.
    std::string text = createCustomNotifString();
    if (!GlobalMethods::isIphoneDevice() && !m_notificationButtonSelected) text.clear();
    updateReminderStatus(text);
}

// ---- Text ----

void CustomReminderViewController::updateReminderStatus(const std::string& text) {
    // The label, the keypad's text field and the keypad's own entry each hold the text, so they
    // are set together. The total is not recomputed and the limit is not tested here.
    if (auto label = customNotifLabel()) label->setText(text);
    auto pad = numPadView();
    if (auto field = pad->textField()) field->setText(text);
    pad->applySelectedString(text);
}

std::string CustomReminderViewController::createCustomNotifString() {
    return createCustomNotifStringWithPeriodLabel(false);
}

std::string CustomReminderViewController::createCustomNotifStringWithPeriodLabel(bool withPeriodLabel) {
    // Despite its name this changes state: a total of at least 1 sets m_segmentValue, even when
    // only the captioned text is wanted. Below 1 it returns before touching the unit, so the
    // previous one stays.
    const std::int64_t n = m_totalMinutes.isNull() ? 0 : m_totalMinutes.integerValue();
    if (n < 1) return {};
    std::uint64_t segment = 0;
    // Tested from the largest unit down, since a whole number of days is also a whole number of
    // hours. 120 gives "2" hours, 90 stays "90" minutes, and 10080 gives "1" week on tablets but
    // "7" days on phones.
    if (!GlobalMethods::isIphoneDevice() && n >= kUnitMinutes[3] && n % kUnitMinutes[3] == 0) {
        segment = 3;
    } else if (n >= kUnitMinutes[2] && n % kUnitMinutes[2] == 0) {
        segment = 2;
    } else if (n >= kUnitMinutes[1] && n % kUnitMinutes[1] == 0) {
        segment = 1;
    }
    const std::int64_t number = n / kUnitMinutes[segment];
    m_segmentValue = kUnitMinutes[segment];
    auto bar = periodSegmentedControl();
    const std::string caption = bar->getTitleForIndex(segment);
    // The captioned form leaves early, so the bar's selection and the unit label stay as they are.
    if (withPeriodLabel) return ns::format("%ld %@", static_cast<long>(number), caption);
    bar->selectButtonAtSegment(segment);
    if (auto label = periodDataLabel()) label->setText(caption);
    return ns::format("%ld", static_cast<long>(number));
}

// Compares number x unit x 60 with the seconds left, equality included. With 7200 seconds left and
// hours as the unit, "2" gives 7200 and passes, "3" gives 10800 and is refused. With a limit of 0,
// a positive number is refused. Callers deal with an empty entry before coming here.
bool CustomReminderViewController::checkNewValueStringForCustomNotifLabel(const std::string& number) const {
    const ns::Value value(number);
    const std::int64_t v = value.integerValue();
    // A negative product would lie below any limit, so it is refused before the comparison.
    if (v < 0) return false;
    // In unsigned arithmetic a huge typed number must not wrap round below the limit.
    const long double seconds = static_cast<long double>(v) * static_cast<long double>(m_segmentValue) *
                                static_cast<long double>(kPanelSecondsPerMinute);
    return seconds <= static_cast<long double>(m_startDateDiffFromToday);
}

// Reads the number from the label, not from the keypad, so callers update the label and
// m_segmentValue first. "3" with days as the unit gives 3 x 1440 = 4320.
void CustomReminderViewController::updateTotalMinutes() {
    auto label = customNotifLabel();
    const std::string text = label ? label->text() : std::string();
    m_totalMinutes = ns::Value(ns::Value(text).integerValue() * m_segmentValue);
    // A stand-alone panel stops here: its total is stored now and reported by didDoneButtonTapped.
    if (!m_isSubView) return;
    if (auto delegate = selectionDelegate()) {
        auto unit = periodDataLabel();
        delegate->customNotificationSelection(m_totalMinutes, unit ? unit->text() : std::string());
    }
}

// ---- Actions ----

void CustomReminderViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // The choice is delivered before the panel closes. The delegate is held weakly, so if it no
    // longer exists the panel simply closes.
    if (auto delegate = selectionDelegate()) {
        auto unit = periodDataLabel();
        delegate->customNotificationSelection(m_totalMinutes, unit ? unit->text() : std::string());
    }
    didCloseButtonTapped(sender);
}

void CustomReminderViewController::didCloseButtonTapped(const std::shared_ptr<ns::Object>&) {
    // Closing tries the hosts from the outside in: the top container, then a presented navigation
    // controller, then the panel itself. The returned object is null because the choice travels
    // through the delegate, which also makes a plain close deliver nothing.
    if (auto container = topContainerViewController()) {
        container->dismissWithReturnedObject(nullptr);
        return;
    }
    // Shown inside a navigation controller: that is what was presented.
    if (auto navigation = navigationController(); navigation && navigation->presentingViewController()) {
        navigation->dismissViewControllerAnimated(true, nullptr);
        return;
    }
    dismissViewControllerAnimated(true, nullptr);
}

// ---- Unit bar ----

bool CustomReminderViewController::segmentedButtonsViewShouldButtonTapped(SegmentedButtonsView&,
                                                                          const std::shared_ptr<ZOVButton>&,
                                                                          std::uint64_t newSegment,
                                                                          std::uint64_t previousSegment) {
    // The new unit is set provisionally because the limit check reads m_segmentValue. With "5"
    // entered and 7200 seconds left, moving from minutes to hours gives 18000 seconds, so the tap
    // is refused.
    m_segmentValue = minutesForSegment(newSegment);
    auto label = customNotifLabel();
    const std::string entered = label ? label->text() : std::string();
    bool allowed = false;
    if (entered.empty()) {
        // With nothing entered, one whole unit must fit into the time left: days need at least
        // 86400 seconds. A limit of 0 leaves the choice of unit open in this branch.
        allowed = m_startDateDiffFromToday == 0 ||
                  m_startDateDiffFromToday >= static_cast<std::uint64_t>(m_segmentValue) * kPanelSecondsPerMinute;
    } else {
        allowed = checkNewValueStringForCustomNotifLabel(entered);
    }
    // A refused tap must restore the old unit, or the next total would be computed with a unit the
    // bar does not show.
    if (!allowed) m_segmentValue = minutesForSegment(previousSegment);
    return allowed;
}

// Runs with m_segmentValue already set by the "should" callback. The caption is written before the
// total is updated, because updateTotalMinutes passes the label's text on to the delegate.
void CustomReminderViewController::segmentedButtonsViewDidButtonTapped(SegmentedButtonsView& view,
                                                                       const std::shared_ptr<ZOVButton>&,
                                                                       std::uint64_t newSegment, std::uint64_t) {
    if (auto label = periodDataLabel()) label->setText(view.getTitleForIndex(newSegment));
    updateTotalMinutes();
}

// ---- Keypad ----

std::string CustomReminderViewController::numberOfEntry(const ns::Value& value) {
    // Brings the keypad's value to one text form: null becomes an empty entry, a string is kept as
    // typed, and anything else is printed as an integer.
    if (value.isNull()) return {};
    if (value.isString()) return value.string();
    return ns::format("%ld", static_cast<long>(value.integerValue()));
}

bool CustomReminderViewController::editDelegateValueShouldApplyValue(ns::Object*, const ns::Value& value,
                                                                     const ns::Value&, const std::string&,
                                                                     const std::shared_ptr<ns::Object>&,
                                                                     const std::shared_ptr<EditTableViewItem>&) {
    // An empty entry is accepted so that the user can erase the number and start again. This
    // method only answers and changes nothing.
    const std::string entry = numberOfEntry(value);
    return entry.empty() || checkNewValueStringForCustomNotifLabel(entry);
}

void CustomReminderViewController::editDelegateValueDidApplyValue(ns::Object*, const ns::Value& value, const ns::Value&,
                                                                  const std::string&,
                                                                  const std::shared_ptr<ns::Object>&,
                                                                  const std::shared_ptr<EditTableViewItem>&) {
    // The limit is tested again before anything is stored, so a value that arrives here without a
    // "should" call cannot overrun it.
    const std::string entry = numberOfEntry(value);
    if (!entry.empty() && !checkNewValueStringForCustomNotifLabel(entry)) {
        // Refused: the keypad goes back to what the label shows.
        if (auto label = customNotifLabel()) numPadView()->applySelectedString(label->text());
        return;
    }
    // The label comes first, since updateTotalMinutes computes from its text; in the other order
    // the total would lag one key stroke behind.
    if (auto label = customNotifLabel()) label->setText(entry);
    updateTotalMinutes();
}

// ---- Captions and skin ----

void CustomReminderViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto label = remindTitleLabel()) label->applyTranslationKey("labelRemindMe");
    if (auto label = beforeTitleLabel()) label->applyTranslationKey("labelBefore");
    // The unit caption and the number go back to their starting texts while m_segmentValue and the
    // total are left alone. viewWillAppear writes the number again, and for a total of at least 1
    // the matching caption too.
    if (auto label = periodDataLabel()) label->applyTranslationKey("labelMinutes");
    if (auto done = doneButton()) done->applyTranslationKey("buttonDone");
    if (auto label = customNotifLabel()) label->setText("");
}

void CustomReminderViewController::applySkin() {
    ZOVViewController::applySkin();
    // Before the view loads there are no outlets to colour, and going on would build the unit bar
    // early on phones.
    if (!isViewLoaded()) return;
    if (GlobalMethods::isIphoneDevice()) {
        for (const auto& shadow : {topShadowImageView(), customNotifShadowImageView()}) {
            if (!shadow) continue;
            // Stretches the image over the full width of the 4-point strip, regardless of its own
            // proportions.
            shadow->setContentMode(ui::ViewContentMode::ScaleToFill);
            shadow->setImage(UIImageSkin::imageNamed("topShadow", kImageGroupGlobal));
        }
        for (const auto& label : {beforeTitleLabel(), remindTitleLabel(), periodDataLabel(), customNotifLabel()}) {
            if (!label) continue;
            UIViewTheme::applyThemeTextColorName(label, "userAgendaReminderCustomInputTextColor");
            UIViewTheme::applyThemeFontStyle(label, kFontStyleRegular, kPanelPhoneFontSize);
        }
        if (auto line = underlineImageView())
            UIViewTheme::applyThemeBackgroundColorName(line, "userAgendaReminderCustomInputLineColor");
        // Colours the bar's line for the selected state only; this call leaves the other states as
        // they are.
        periodSegmentedControl()->applyThemeLineColorName("userAgendaReminderCustomMenuLineColor",
                                                          ui::ControlStateSelected);
        if (auto done = doneButton()) {
            done->applyThemeTextColorName("applyFilterButtonTextColor");
            done->applyThemeBackgroundColorName("applyFilterButtonBackgroundColor");
            done->applyThemeBackgroundColorName("buttonDisableColor", ui::ControlStateDisabled);
            done->applyThemeBackgroundColorName("buttonHighlightedBackgroundColor", ui::ControlStateHighlighted);
        }
        // Phones end here. What follows sets colours for tablets and leaves the label fonts
        // untouched.
        return;
    }
    // On the screen's edit background (light or dark by skin) the sentence reads in "default".
    for (const auto& label : {beforeTitleLabel(), remindTitleLabel(), customNotifLabel()})
        if (label) UIViewTheme::applyThemeTextColorName(label, "default");
    // The unit and the underline share the tint colour, which sets them apart from the rest of the
    // sentence.
    if (auto label = periodDataLabel()) UIViewTheme::applyThemeTextColorName(label, "tintDefaultColor");
    if (auto line = underlineImageView()) UIViewTheme::applyThemeBackgroundColorName(line, "tintDefaultColor");
}
