/*
 * Shows up to three date or number pickers on one screen, stacked or side by side, and lets a
 * delegate approve and hear of the picked values. Types, titles, initial values, years and steps
 * are first stored by picker index; viewDidLoad then hands them to the views that loadView made,
 * removes surplus views and sets the constraints. Later calls also pass titles, values, years and
 * steps on to a built picker, but new types or title settings no longer reshape a loaded screen.
 * Pickers report back here by default, where a pair is held to a from-to order.
 */
#include "DataPicker/DatePickerViewController.h"

#include <algorithm>
#include <limits>

#include "DataPicker/DatePickerViewControllerDelegate.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Storyboard.h"

namespace {

// A scene has exactly this many picker outlets. Types past the third stay in m_types but get no
// picker, and the size calculation counts them as three.
constexpr std::uint64_t kMaxPickers = 3;
// The titles "from" and "to" of the two-picker screens (translation keys).
constexpr const char* kTitleFrom = "timeFrom";
constexpr const char* kTitleTo = "timeTo";
// The shadow images, drawn as a pattern along the edge they lie on.
constexpr const char* kTopShadowImage = "topShadow";
constexpr const char* kBottomShadowImage = "bottomShadow";
// Side margins of the main view on tablets (none on phones, see applySkin).
constexpr ui::Float kTabletSideMargin = 8;
// Used for the title area, for each title label of the stacked layout and for the preferred size,
// so the three have to change together.
constexpr ui::Float kPickerTitleHeight = 34;
constexpr ui::Float kPickerTitleInset = 8;
constexpr ui::Float kPickerShadowHeight = 4;
constexpr ui::Float kDividerThickness = 1;
// Shortens a title-row divider at both ends: in a title area 34 high it leaves a line of 34 - 2 *
// 6 = 22.
constexpr ui::Float kDividerInset = 6;
// The height a picker asks for in a popover, and the width of the stacked screen there.
constexpr ui::Float kPickerHeight = 216;
// A wheel taller than this shows rows nobody reads: the pickers stop growing there.
constexpr ui::Float kMaxPickerHeight = 300;
constexpr ui::Float kPopoverWidth = 340;
// Only Scene::Horizontal asks for this width. The phone scene and the side-by-side birth date
// layout use kPopoverWidth.
constexpr ui::Float kHorizontalPopoverWidth = 640;
// The date-in-parts widths, in parts of the main view's width: a day wheel, a month wheel with full names, a year
// wheel.
constexpr double kDayWidthRatio = 0.25;
constexpr double kFullMonthWidthRatio = 0.4;
constexpr double kYearWidthRatio = 0.35;

// Orders two picker values of one kind (dates, or the numbers of the wheels); nullopt when they cannot be compared.
std::optional<int> compareValues(const ns::Value& a, const ns::Value& b) {
    if (a.isDate() && b.isDate()) {
        const double x = a.dateValue().timeIntervalSinceReferenceDate();
        const double y = b.dateValue().timeIntervalSinceReferenceDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // A date against a number matches neither branch and ends as nullopt, which the caller treats
    // as "no order to enforce" rather than as equal.
    if (a.isNumber() && b.isNumber()) {
        const double x = a.doubleValue();
        const double y = b.doubleValue();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return std::nullopt;
}

unsigned pickerTypeOf(std::uint64_t type) {
    // A type that no picker knows (however large) shows an empty picker, never another type's controls.
    return type > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                       : static_cast<unsigned>(type);
}

// Caps instead of casting straight away, since a plain cast wraps: with a 32-bit unsigned,
// 4294967297 would turn into the year 1.
unsigned yearOf(std::uint64_t year) {
    return year > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                       : static_cast<unsigned>(year);
}

// Accepts a null outlet, so callers need not check what the scene holds. layoutPickers later
// recognises a removed view by its superview no longer being the main view.
void removeView(const std::shared_ptr<ui::View>& view) {
    if (view) view->removeFromSuperview();
}

// Creates a view that is placed by constraints alone; with the autoresizing translation left on,
// the library would add constraints of its own that conflict with them. The view joins its parent
// here because constraints between two views need a common ancestor before they are activated.
template <class T>
std::shared_ptr<T> addView(const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::create<T>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

// The scenes register themselves with the library, so that a screen made by any path finds them.
const bool kDatePickerViewControllerScenesRegistered = (DatePickerViewController::registerStoryboardScenes(), true);

}  // namespace

// ---- Creation ----

DatePickerViewController::DatePickerViewController() = default;
DatePickerViewController::~DatePickerViewController() = default;

void DatePickerViewController::registerStoryboardScenes() {
    // The function-local static makes the registration run once, however often the function is
    // called. The factory methods call it again, so the scenes are there even if a screen is
    // requested before this file's own static initialisation has run.
    static const bool registered = [] {
        const std::pair<const char*, Scene> scenes[] = {
            {"DatePickerViewControllerStoryboardID", Scene::Stacked},
            {kHorizontalStoryboardIdentifier, Scene::Horizontal},
            {kHorizontalIphoneStoryboardIdentifier, Scene::HorizontalPhone},
        };
        for (const auto& [identifier, scene] : scenes) {
            // The lambda outlives this function, so it captures the scene by value. It sets
            // m_scene before the size is computed, because the size depends on the scene, and
            // before the view loads, because loadView reads it to decide which views to make.
            ui::Storyboard::registerViewController(*storyboardName(), identifier, [scene] {
                auto vc = ZOVViewController::create<DatePickerViewController>();
                vc->m_scene = scene;
                vc->updatePreferredContentSize();
                return vc;
            });
        }
        return true;
    }();
    (void)registered;
    (void)kDatePickerViewControllerScenesRegistered;
}

DatePickerViewController::Ptr DatePickerViewController::newHorizontalDatePickerViewController() {
    return newHorizontalDatePickerViewControllerWithPickers({DatePickerView::kTypeDate, DatePickerView::kTypeDate});
}

DatePickerViewController::Ptr DatePickerViewController::newHorizontalDateTimePickerViewController() {
    return newHorizontalDatePickerViewControllerWithPickers(
        {DatePickerView::kTypeDateTimeSideBySide, DatePickerView::kTypeDateTimeSideBySide});
}

// Expects exactly two types, one for the "from" side and one for the "to" side. With another count
// the caller still gets a screen of the right scene, but without types or titles, and has to set
// it up with initDatePickers.
DatePickerViewController::Ptr DatePickerViewController::newHorizontalDatePickerViewControllerWithPickers(
    const std::vector<std::uint64_t>& types) {
    registerStoryboardScenes();
    const char* identifier =
        GlobalMethods::isIphoneDevice() ? kHorizontalIphoneStoryboardIdentifier : kHorizontalStoryboardIdentifier;
    auto vc = newFromStoryboardWithIdentifier<DatePickerViewController>(storyboardName(), std::string(identifier));
    if (types.size() != 2) return vc;
    // Has to come before the view loads: buildPickers registers the title labels only while this
    // flag is set, and removeUnusedViews drops the title area without it.
    vc->setUsingDatePickerTitles(true);
    vc->initDatePickers(types, {kTitleFrom, kTitleTo}, {});
    return vc;
}

const ns::Class& DatePickerViewController::staticClass() {
    static const ns::Class cls("DatePickerViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<DatePickerViewController>(); });
    return cls;
}
const ns::Class& DatePickerViewController::objectClass() const { return staticClass(); }

// Takes full effect only before the view loads. Afterwards it changes the preferred size, but the
// title area and the labels stay as viewDidLoad left them.
void DatePickerViewController::setUsingDatePickerTitles(bool value) {
    m_usingDatePickerTitles = value;
    updatePreferredContentSize();
}

// Matters for the layout only together with three pickers: it then puts a stacked screen side by
// side and gives the wheels unequal widths.
void DatePickerViewController::setIsBirthDatePicker(bool value) {
    m_isBirthDatePicker = value;
    updatePreferredContentSize();
}

// Replaces the list without touching stored titles, values, delegates or properties, which are
// kept by index and so apply to whichever type now has that index. Pickers that are already built
// keep their old type.
void DatePickerViewController::setDatePickerViewTypesArray(std::vector<std::uint64_t> types) {
    m_types = std::move(types);
    updatePreferredContentSize();
}

// The horizontal scenes lie side by side whatever they show. The stacked scene does so only for a
// birth date with exactly three types; a birth date with two types stays stacked.
bool DatePickerViewController::isSideBySide() const {
    return m_scene != Scene::Stacked || (m_isBirthDatePicker && m_types.size() == kMaxPickers);
}

// A popover takes its size when it is presented, before the view loads: the size follows from the set-up alone.
void DatePickerViewController::updatePreferredContentSize() {
    // An empty type list counts as one picker, so count - 1 below cannot go negative and the
    // popover keeps a usable height.
    const ui::Float count = static_cast<ui::Float>(std::clamp<std::size_t>(m_types.size(), 1, kMaxPickers));
    const ui::Float titles = m_usingDatePickerTitles ? kPickerTitleHeight : 0;
    if (isSideBySide()) {
        // The height does not grow with the number of pickers here: with titles it is 34 + 216 =
        // 250 for two as for three.
        const ui::Float width = m_scene == Scene::Horizontal ? kHorizontalPopoverWidth : kPopoverWidth;
        setPreferredContentSize({width, titles + kPickerHeight});
    } else {
        // Every picker brings its own title and every gap one divider. Two pickers with titles ask
        // for 2 * (34 + 216) + 1 = 501, three without titles for 3 * 216 + 2 = 650.
        setPreferredContentSize({kPopoverWidth, count * (titles + kPickerHeight) + (count - 1) * kDividerThickness});
    }
}

// ---- Setting up ----

void DatePickerViewController::initDatePicker(std::uint64_t type, const ns::Value& initialValue) {
    // kNotFound as a type means there is nothing to show; returning first keeps the set-up made so
    // far.
    if (type == kNotFound) return;
    // The empty lists leave titles and delegates stored earlier in place, because initDatePickers
    // skips a list that is empty.
    initDatePickers({type}, {}, {});
    applyInitialValue(initialValue, 0);
}

void DatePickerViewController::initDatePickers(const std::vector<std::uint64_t>& types,
                                               const std::vector<std::string>& titles,
                                               const std::vector<std::shared_ptr<DatePickerViewDelegate>>& delegates) {
    setDatePickerViewTypesArray(types);
    // Titles are matched to types by position, so a list of another length is ignored as a whole:
    // three titles for two types set none of them. The delegates below follow the same rule.
    if (!titles.empty() && titles.size() == types.size()) {
        for (std::size_t index = 0; index < titles.size(); ++index) applyTitle(titles[index], index);
    }
    if (!delegates.empty() && delegates.size() == types.size()) {
        for (std::size_t index = 0; index < delegates.size(); ++index) applyDelegate(delegates[index], index);
    }
}

void DatePickerViewController::applyInitialValue(const ns::Value& value, std::uint64_t index) {
    if (index == kNotFound) return;
    // A nil value takes the stored one away, and buildPickers then starts the picker with an empty
    // value.
    if (value.isNil()) {
        m_initialValues.erase(index);
    } else {
        m_initialValues[index] = value;
    }
    // Before viewDidLoad no picker is registered, so the value is only stored and buildPickers
    // passes it on later. Once the picker is built, it gets the value at once.
    if (auto picker = getDatePickerViewAtIndex(index)) picker->setInitialValue(value);
}

void DatePickerViewController::applyTitle(const std::optional<std::string>& titleKey, std::uint64_t index) {
    if (index == kNotFound) return;
    if (titleKey) {
        m_titles[index] = *titleKey;
    } else {
        m_titles.erase(index);
    }
    auto label = outletLabel(index);
    // The label can exist in the scene without being in use, so its presence is not enough. Only
    // labels that buildPickers registered, which needs titles to be switched on, are changed here;
    // the others read their text from m_titles if they are ever built.
    if (label && std::find(m_pickerLabels.begin(), m_pickerLabels.end(), label) != m_pickerLabels.end()) {
        label->applyTranslationKey(titleKey.value_or(std::string()));
    }
}

void DatePickerViewController::applyDelegate(const std::shared_ptr<DatePickerViewDelegate>& delegate,
                                             std::uint64_t index) {
    if (index == kNotFound) return;
    // The map holds weak references (buildPickers locks them), so storing a delegate does not keep
    // it alive; the caller has to own it for as long as the pickers should report to it.
    if (delegate) {
        m_delegates[index] = delegate;
    } else {
        m_delegates.erase(index);
    }
    if (auto picker = getDatePickerViewAtIndex(index)) picker->setDelegate(delegate);
}

void DatePickerViewController::applyDelegate(const std::shared_ptr<DatePickerViewDelegate>& delegate) {
    // Covers every slot rather than the current types, so the call also works before the types are
    // set.
    for (std::uint64_t index = 0; index < kMaxPickers; ++index) applyDelegate(delegate, index);
}

void DatePickerViewController::applyPickerStep(std::uint64_t step, std::uint64_t index) {
    // A step of 0 or kNotFound is no step: it removes the stored one, and the picker is later
    // built with its own default. A picker that is already built keeps the step it has.
    const bool valid = step >= 1 && step < kNotFound;
    applyPickerProperty(valid ? std::optional<std::uint64_t>(step) : std::nullopt, kPickerStepProperty, index);
    applyPickerPropertyToBuiltPicker(kPickerStepProperty, index);
}

void DatePickerViewController::applyPickerStep(std::uint64_t step) {
    for (std::uint64_t index = 0; index < kMaxPickers; ++index) applyPickerStep(step, index);
}

void DatePickerViewController::applyPickerMinValue(std::uint64_t year, std::uint64_t index) {
    // Only kNotFound clears the limit; 0 is stored like any other year. The minimum is not
    // compared with the maximum here, so the caller has to keep the two in order.
    applyPickerProperty(year != kNotFound ? std::optional<std::uint64_t>(year) : std::nullopt, kPickerMinValueProperty,
                        index);
    applyPickerPropertyToBuiltPicker(kPickerMinValueProperty, index);
}

void DatePickerViewController::applyPickerMaxValue(std::uint64_t year, std::uint64_t index) {
    applyPickerProperty(year != kNotFound ? std::optional<std::uint64_t>(year) : std::nullopt, kPickerMaxValueProperty,
                        index);
    applyPickerPropertyToBuiltPicker(kPickerMaxValueProperty, index);
}

// Stores a number under picker index and property name, or removes it when no number is given. An
// index beyond the last picker is accepted and kept, but buildPickers does not read it.
void DatePickerViewController::applyPickerProperty(const std::optional<std::uint64_t>& number, const std::string& key,
                                                   std::uint64_t index) {
    if (index == kNotFound || key.empty()) return;
    if (number) {
        m_pickerProperties[index][key] = *number;
        return;
    }
    auto properties = m_pickerProperties.find(index);
    // Removing may leave an empty inner map behind. That is harmless because pickerProperty treats
    // a missing index and a missing key alike.
    if (properties != m_pickerProperties.end()) properties->second.erase(key);
}

// Brings a built picker up to date with the one property that just changed. It reads the value
// back from the store, so the store has to be written first, as the callers do.
void DatePickerViewController::applyPickerPropertyToBuiltPicker(const std::string& key, std::uint64_t index) {
    auto picker = getDatePickerViewAtIndex(index);
    if (!picker) return;
    const auto value = pickerProperty(index, key);
    // A removed property leaves the built picker as it is: the controls keep the step and years they were built
    // with.
    if (!value) return;
    if (key == kPickerStepProperty) {
        // The store holds 64-bit numbers but the picker takes an int. Capping at the largest int
        // keeps a huge step from turning negative in the cast.
        picker->setPickerStep(static_cast<int>(std::min<std::uint64_t>(*value, std::numeric_limits<int>::max())));
    } else if (key == kPickerMinValueProperty) {
        picker->setMinYear(yearOf(*value));
    } else if (key == kPickerMaxValueProperty) {
        picker->setMaxYear(yearOf(*value));
    }
}

// Looks up with find rather than the index operator, which would insert empty entries and cannot
// be used in a const method.
std::optional<std::uint64_t> DatePickerViewController::pickerProperty(std::uint64_t index,
                                                                      const std::string& key) const {
    auto properties = m_pickerProperties.find(index);
    if (properties == m_pickerProperties.end()) return std::nullopt;
    auto value = properties->second.find(key);
    if (value == properties->second.end()) return std::nullopt;
    return value->second;
}

void DatePickerViewController::applyThemeFontStyle(int style, int size) {
    // Goes over the scene's outlets, not m_pickerViews. Unlike titles or years, the style is not
    // stored in this class, so it reaches only the pickers that exist at the time of the call; the
    // colour method below works the same way.
    for (const auto& picker : {firstDatePickerView(), secondDatePickerView(), thirdDatePickerView()}) {
        if (picker) picker->applyThemeFontStyle(style, size);
    }
}

void DatePickerViewController::applyThemeTextColorName(const std::string& name) {
    for (const auto& picker : {firstDatePickerView(), secondDatePickerView(), thirdDatePickerView()}) {
        if (picker) picker->applyThemeTextColorName(name);
    }
}

// ---- Reading ----

ns::Value DatePickerViewController::getDateAtIndex(std::uint64_t index) const {
    // Gives an empty value for an index without a built picker. That includes the time before the
    // view loads, when a stored initial value is not returned either.
    auto picker = getDatePickerViewAtIndex(index);
    return picker ? picker->currentValue() : ns::Value();
}

std::map<std::uint64_t, ns::Value> DatePickerViewController::getSelectedDatesDictionary() const {
    std::map<std::uint64_t, ns::Value> dates;
    for (const auto& picker : m_pickerViews) {
        const std::uint64_t index = getIndexForDatePickerView(picker.get());
        // Pickers without a value are left out, so the result can have gaps: if only the second
        // picker has one, its sole key is 1. Callers should look keys up instead of counting
        // entries.
        if (index != kNotFound && !picker->currentValue().isNull()) dates[index] = picker->currentValue();
    }
    return dates;
}

std::shared_ptr<DatePickerView> DatePickerViewController::getDatePickerViewAtIndex(std::uint64_t index) const {
    // The bounds check also covers kNotFound and the time before loading, when the list is empty,
    // so callers only need to test for null.
    return index < m_pickerViews.size() ? m_pickerViews[index] : nullptr;
}

// Compares addresses, so it finds only pickers that buildPickers registered; a null pointer or an
// outlet not in use gives kNotFound.
std::uint64_t DatePickerViewController::getIndexForDatePickerView(const DatePickerView* view) const {
    for (std::size_t index = 0; index < m_pickerViews.size(); ++index) {
        if (m_pickerViews[index].get() == view) return index;
    }
    return kNotFound;
}

// Maps an index to the view the scene made for it, whether or not that view is in use.
// getDatePickerViewAtIndex, by contrast, knows only pickers that were given a type.
std::shared_ptr<DatePickerView> DatePickerViewController::outletPicker(std::uint64_t index) const {
    switch (index) {
        case 0:
            return firstDatePickerView();
        case 1:
            return secondDatePickerView();
        case 2:
            return thirdDatePickerView();
        default:
            return nullptr;
    }
}

std::shared_ptr<ZOVLabel> DatePickerViewController::outletLabel(std::uint64_t index) const {
    switch (index) {
        case 0:
            return firstDatePickerTitleLabel();
        case 1:
            return secondDatePickerTitleLabel();
        case 2:
            return thirdDatePickerTitleLabel();
        default:
            return nullptr;
    }
}

// ---- As the pickers' delegate ----

std::optional<bool> DatePickerViewController::datePickerViewShouldApplyValue(
    DatePickerView& view, const ns::Value& value, const std::optional<std::string>& /*description*/) {
    const std::uint64_t index = getIndexForDatePickerView(&view);
    // A picker that is not registered here has no index to check against, so its value is let
    // through.
    if (index == kNotFound) return true;
    if (value.isNull()) return false;
    // The order rule applies to exactly two pickers. With three, the wheels hold parts such as
    // day, month and year, and comparing those would make no sense.
    if (m_pickerViews.size() == 2) {
        // A period: the first date never comes after the second.
        const ns::Value other = m_pickerViews[index == 0 ? 1 : 0]->currentValue();
        if (!other.isNull()) {
            // With 10 March in the second picker, 12 March for the first gives order 1 and is
            // refused, while 10 March gives 0 and passes, so a period may begin and end at the
            // same value. Values of different kinds give nullopt and pass too.
            const auto order = compareValues(value, other);
            if (order && ((index == 0 && *order > 0) || (index == 1 && *order < 0))) return false;
        }
    }
    // Asked last, so the delegate sees only values that already keep the order. If there is no
    // delegate or it is gone, the value is accepted.
    if (auto delegate = m_delegate.lock())
        return delegate->datePickerViewControllerShouldApplyDate(*this, value, index);
    return true;
}

bool DatePickerViewController::datePickerViewDidApplyValue(DatePickerView& view, const ns::Value& value,
                                                           const std::optional<std::string>& /*description*/) {
    const std::uint64_t index = getIndexForDatePickerView(&view);
    // A null value or an unregistered picker is not reported to the delegate, yet the method still
    // answers true, as it does on every path.
    if (index == kNotFound || value.isNull()) return true;
    if (auto delegate = m_delegate.lock()) delegate->datePickerViewControllerDidApplyDate(*this, value, index);
    return true;
}

// ---- Building ----

void DatePickerViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // The three steps depend on this order. buildPickers decides which pickers and labels are in
    // use, removeUnusedViews takes the rest out of the main view, and layoutPickers then ties
    // together only what is left; removing a view after that would drop the constraints its
    // neighbours hang on.
    buildPickers();
    removeUnusedViews();
    layoutPickers();
}

void DatePickerViewController::buildPickers() {
    // Needs the controller to be owned by a shared_ptr already, which shared_from_this requires.
    auto self = std::static_pointer_cast<DatePickerViewController>(shared_from_this());
    const std::uint64_t count = std::min<std::uint64_t>(m_types.size(), kMaxPickers);
    for (std::uint64_t index = 0; index < count; ++index) {
        auto picker = outletPicker(index);
        // The second test keeps a picker from being registered twice if this method runs again on
        // the same views.
        if (!picker || std::find(m_pickerViews.begin(), m_pickerViews.end(), picker) != m_pickerViews.end()) continue;
        // The position in this list serves as the picker's index everywhere else. It matches the
        // slot because the slots are visited in order and loadView makes all three pickers.
        m_pickerViews.push_back(picker);
        // Years and step come before loadDatePickerType, because the controls are built with the
        // values the picker has at that moment.
        if (auto year = pickerProperty(index, kPickerMinValueProperty)) picker->setMinYear(yearOf(*year));
        if (auto year = pickerProperty(index, kPickerMaxValueProperty)) picker->setMaxYear(yearOf(*year));
        if (auto step = pickerProperty(index, kPickerStepProperty)) {
            picker->setPickerStep(static_cast<int>(std::min<std::uint64_t>(*step, std::numeric_limits<int>::max())));
        }
        picker->loadDatePickerType(pickerTypeOf(m_types[index]));
        auto initial = m_initialValues.find(index);
        picker->setInitialValue(initial != m_initialValues.end() ? initial->second : ns::Value());
        picker->setTag(static_cast<int>(index));
        picker->setDelegate(self);
        // A delegate of the whole screen takes precedence: the pickers then report to this
        // controller, which passes the values on. Without one, a picker with a live delegate of
        // its own reports straight to it, and the from-to check in this class is not asked for
        // that picker. An expired one leaves the controller in place.
        if (!m_delegate.lock()) {
            auto own = m_delegates.find(index);
            if (own != m_delegates.end()) {
                if (auto delegate = own->second.lock()) picker->setDelegate(delegate);
            }
        }
        if (!m_usingDatePickerTitles) continue;
        auto label = outletLabel(index);
        if (!label || std::find(m_pickerLabels.begin(), m_pickerLabels.end(), label) != m_pickerLabels.end()) continue;
        m_pickerLabels.push_back(label);
        auto title = m_titles.find(index);
        // Applies an empty key when no title was given, so the label shows no text left over from
        // the scene but still counts as in use.
        label->applyTranslationKey(title != m_titles.end() ? title->second : std::string());
    }
}

void DatePickerViewController::removeUnusedViews() {
    // Only counts of one and two remove pickers; with any other count all three stay in the main
    // view and are laid out. Dividers and labels that are left over when titles are off are not
    // removed here but hidden by layoutPickers.
    const std::size_t count = m_types.size();
    if (count == 1) {
        removeView(secondDatePickerView());
        removeView(thirdDatePickerView());
        if (m_usingDatePickerTitles) {
            removeView(secondDatePickerTitleLabel());
            removeView(thirdDatePickerTitleLabel());
            removeView(firstDividerImageView());
            removeView(secondDividerImageView());
        }
    } else if (count == 2) {
        removeView(thirdDatePickerView());
        if (m_usingDatePickerTitles) {
            removeView(thirdDatePickerTitleLabel());
            removeView(secondDividerImageView());
        }
    }
    // With the title area gone, layoutPickers starts the pickers at the top of the main view, and
    // the shadow under the title area has nothing to lie under.
    if (!m_usingDatePickerTitles) {
        removeView(datePickerTitleView());
        removeView(topShadowImageView());
    }
}

// ---- Skin ----

void DatePickerViewController::applySkin() {
    ZOVViewController::applySkin();
    // loadView always sets the tablet margins; on phones they are taken back here by changing the
    // two constraints it kept, so the main view reaches both edges.
    if (GlobalMethods::isIphoneDevice()) {
        if (auto leading = mainViewLeadingConstraint()) leading->setConstant(0);
        if (auto trailing = mainViewTrailingConstraint()) trailing->setConstant(0);
    }
    for (const auto& label : {firstDatePickerTitleLabel(), secondDatePickerTitleLabel(), thirdDatePickerTitleLabel()}) {
        if (!label) continue;
        UIViewTheme::applyThemeTextColorName(label, std::string("datePickerTitleColor"));
        UIViewTheme::applyThemeFontStyle(label, 2, 4);
    }
    if (auto shadow = topShadowImageView())
        shadow->applyThemeBackgroundColorWithImageName(kTopShadowImage, kImageGroupGlobal);
    UIViewTheme::applyThemeBackgroundColor(view(), 5);
    for (const auto& divider : {middleDividerImageView(), firstDividerImageView(), secondDividerImageView()}) {
        if (divider) divider->applyThemeBackgroundColorName("datePickerPopLabelDivider");
    }
    for (const auto& shadow : {firstTopShadowImageView(), secondTopShadowImageView()}) {
        if (shadow) shadow->applyThemeBackgroundColorWithImageName(kBottomShadowImage, kImageGroupGlobal);
    }
    for (const auto& shadow : {firstBottomShadowImageView(), secondBottomShadowImageView()}) {
        if (shadow) shadow->applyThemeBackgroundColorWithImageName(kTopShadowImage, kImageGroupGlobal);
    }
}

// ---- The scenes ----

// Every scene holds the same views: the main view (side margins on tablets) with the title area, the shadow under
// it, three pickers with their title labels, the dividers and the shadows of the pickers. Where they stand is set
// once the number of pickers is known (layoutPickers).
void DatePickerViewController::loadView() {
    // Builds the view tree in code but activates constraints for the main view alone. The order of
    // the addView calls matters too, since a view added later is drawn over the earlier ones.
    auto root = ui::View::create<ZOVView>();
    setView(root);
    const auto safeArea = root->safeAreaLayoutGuide();

    auto main = addView<ZOVView>(root);
    auto leading = main->leadingAnchor().constraintEqualToAnchor(safeArea->leadingAnchor(), kTabletSideMargin);
    // The trailing constant is negative because it is measured from the safe area's trailing edge:
    // -8 ends the main view 8 before that edge.
    auto trailing = main->trailingAnchor().constraintEqualToAnchor(safeArea->trailingAnchor(), -kTabletSideMargin);
    ui::LayoutConstraint::activateConstraints({
        main->topAnchor().constraintEqualToAnchor(safeArea->topAnchor(), 0),
        main->bottomAnchor().constraintEqualToAnchor(safeArea->bottomAnchor(), 0),
        leading,
        trailing,
    });
    m_mainView = main;
    m_mainViewLeading = leading;
    m_mainViewTrailing = trailing;

    auto titleView = addView<ZOVView>(main);
    m_datePickerTitleView = titleView;
    m_firstDatePickerView = addView<DatePickerView>(main);
    m_secondDatePickerView = addView<DatePickerView>(main);
    m_thirdDatePickerView = addView<DatePickerView>(main);
    // Labels, dividers and shadows lie over the pickers' edges.
    m_firstDatePickerTitleLabel = addView<ZOVLabel>(main);
    m_secondDatePickerTitleLabel = addView<ZOVLabel>(main);
    m_thirdDatePickerTitleLabel = addView<ZOVLabel>(main);
    for (const auto& label : {firstDatePickerTitleLabel(), secondDatePickerTitleLabel(), thirdDatePickerTitleLabel()}) {
        label->setTextAlignment(ui::TextAlignment::Center);
    }
    m_firstDividerImageView = addView<ZOVImageView>(main);
    m_secondDividerImageView = addView<ZOVImageView>(main);
    m_topShadowImageView = addView<ZOVImageView>(main);
    // Only the horizontal scenes get these views. A birth date shown side by side in the stacked
    // scene has none of them, so the layout has to cope with null outlets here.
    if (m_scene != Scene::Stacked) {
        m_middleDividerImageView = addView<ZOVImageView>(main);
        m_firstTopShadowImageView = addView<ZOVImageView>(main);
        m_firstBottomShadowImageView = addView<ZOVImageView>(main);
        m_secondTopShadowImageView = addView<ZOVImageView>(main);
        m_secondBottomShadowImageView = addView<ZOVImageView>(main);
    }
}

void DatePickerViewController::layoutPickers() {
    auto main = mainView();
    if (!main) return;
    using Constraints = std::vector<ui::LayoutConstraintPtr>;
    Constraints constraints;
    // A view counts only while it sits directly in the main view. This is how removals made by
    // removeUnusedViews are noticed, even if the outlet still points to the view.
    auto isShown = [&](const std::shared_ptr<ui::View>& view) { return view && view->superview() == main; };
    auto isInUse = [&](const std::shared_ptr<ZOVLabel>& label) {
        return isShown(label) && std::find(m_pickerLabels.begin(), m_pickerLabels.end(), label) != m_pickerLabels.end();
    };
    // Views kept for a picker that is not there, and labels without a title, take no room.
    auto hideUnless = [](const std::shared_ptr<ui::View>& view, bool shown) {
        if (view) view->setHidden(!shown);
        return view && shown;
    };

    // The two lists run in parallel: labels[k] belongs to pickers[k] and is null when that picker
    // has no title in use. Both hold only pickers still in the main view.
    std::vector<std::shared_ptr<DatePickerView>> pickers;
    std::vector<std::shared_ptr<ZOVLabel>> labels;
    for (std::uint64_t index = 0; index < kMaxPickers; ++index) {
        auto picker = outletPicker(index);
        if (!isShown(picker)) continue;
        pickers.push_back(picker);
        auto label = outletLabel(index);
        labels.push_back(hideUnless(label, isInUse(label)) ? label : nullptr);
    }
    // Labels beyond the last shown picker were not visited by the loop above and would otherwise
    // stay visible without a position.
    for (std::uint64_t index = pickers.size(); index < kMaxPickers; ++index) hideUnless(outletLabel(index), false);
    if (pickers.empty()) return;

    auto titleView = datePickerTitleView();
    if (!isShown(titleView)) titleView = nullptr;
    if (titleView) {
        constraints.insert(constraints.end(),
                           {
                               titleView->topAnchor().constraintEqualToAnchor(main->topAnchor()),
                               titleView->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                               titleView->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                               titleView->heightAnchor().constraintEqualToConstant(kPickerTitleHeight),
                           });
    }
    if (auto shadow = topShadowImageView(); hideUnless(shadow, isShown(shadow) && titleView)) {
        constraints.insert(constraints.end(),
                           {
                               shadow->topAnchor().constraintEqualToAnchor(titleView->bottomAnchor()),
                               shadow->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                               shadow->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                               shadow->heightAnchor().constraintEqualToConstant(kPickerShadowHeight),
                           });
    }
    // The pickers share the height they are given, up to a readable wheel's height; what is left stays below them.
    auto capHeight = [&](const std::shared_ptr<DatePickerView>& picker, const ui::LayoutYAxisAnchor& bottom) {
        auto fill = picker->bottomAnchor().constraintEqualToAnchor(bottom);
        // Filling down to the bottom is a wish, while the other two constraints are required. With
        // 250 available the picker fills all of it; with 500 the height limit wins, the wish gives
        // way, and the picker stops at 300 with 200 empty below.
        fill->setPriority(ui::kLayoutPriorityDefaultHigh);
        constraints.insert(constraints.end(),
                           {
                               fill,
                               picker->bottomAnchor().constraintLessThanOrEqualToAnchor(bottom),
                               picker->heightAnchor().constraintLessThanOrEqualToConstant(kMaxPickerHeight),
                           });
    };
    auto dividers = std::vector<std::shared_ptr<ZOVImageView>>{firstDividerImageView(), secondDividerImageView()};

    if (isSideBySide()) {
        const ui::LayoutYAxisAnchor top = titleView ? titleView->bottomAnchor() : main->topAnchor();
        for (std::size_t k = 0; k < pickers.size(); ++k) {
            const auto& picker = pickers[k];
            constraints.push_back(picker->topAnchor().constraintEqualToAnchor(top));
            capHeight(picker, main->bottomAnchor());
            // Chains the pickers without gaps: the first starts at the main view's leading edge,
            // each next one where the previous ends, and the last is tied to the trailing edge.
            // The widths set further down divide that span.
            constraints.push_back(
                k == 0 ? picker->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor())
                       : picker->leadingAnchor().constraintEqualToAnchor(pickers[k - 1]->trailingAnchor()));
            if (k + 1 == pickers.size()) {
                constraints.push_back(picker->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()));
            }
            // Side by side all titles share the one title area, so without it a label gets no
            // constraints.
            if (auto label = labels[k]; label && titleView) {
                constraints.insert(
                    constraints.end(),
                    {
                        label->leadingAnchor().constraintEqualToAnchor(picker->leadingAnchor(), kPickerTitleInset),
                        label->trailingAnchor().constraintEqualToAnchor(picker->trailingAnchor(), -kPickerTitleInset),
                        label->topAnchor().constraintEqualToAnchor(titleView->topAnchor()),
                        label->bottomAnchor().constraintEqualToAnchor(titleView->bottomAnchor()),
                    });
            }
            // The dividers of the title row stand where a picker begins.
            if (k == 0) continue;
            auto divider = dividers[k - 1];
            if (!hideUnless(divider, isShown(divider) && titleView)) continue;
            constraints.insert(
                constraints.end(),
                {
                    divider->centerXAnchor().constraintEqualToAnchor(picker->leadingAnchor()),
                    divider->widthAnchor().constraintEqualToConstant(kDividerThickness),
                    divider->topAnchor().constraintEqualToAnchor(titleView->topAnchor(), kDividerInset),
                    divider->bottomAnchor().constraintEqualToAnchor(titleView->bottomAnchor(), -kDividerInset),
                });
        }
        // Divider k - 1 stands before picker k, so the ones from pickers.size() on have no picker
        // to precede: one picker hides both, two hide the second, three hide none.
        for (std::size_t k = pickers.size(); k <= dividers.size(); ++k) hideUnless(dividers[k - 1], false);
        if (m_isBirthDatePicker && pickers.size() == kMaxPickers) {
            const bool fullMonths = m_types[0] == DatePickerView::kTypeMonth;
            // Only the outer wheels get a width; the middle one is left free, since the chain
            // already gives it the rest and a third ratio could contradict it. In a main view 340
            // wide with the day first, the wheels are 85, 136 and 119 wide; with the month first,
            // 136, 85 and 119.
            constraints.push_back(pickers[0]->widthAnchor().constraintEqualToAnchor(
                main->widthAnchor(), fullMonths ? kFullMonthWidthRatio : kDayWidthRatio, 0));
            constraints.push_back(
                pickers[2]->widthAnchor().constraintEqualToAnchor(main->widthAnchor(), kYearWidthRatio, 0));
        } else {
            // Ties every other picker to the first one's width, so two pickers in a main view 640
            // wide get 320 each.
            for (std::size_t k = 1; k < pickers.size(); ++k) {
                constraints.push_back(
                    pickers[k]->widthAnchor().constraintEqualToAnchor(pickers[0]->widthAnchor(), 1.0, 0));
            }
        }
        // Marks the border between the first and the second picker only; a third picker gets no
        // such line.
        if (auto middle = middleDividerImageView(); hideUnless(middle, isShown(middle) && pickers.size() > 1)) {
            constraints.insert(constraints.end(),
                               {
                                   middle->centerXAnchor().constraintEqualToAnchor(pickers[1]->leadingAnchor()),
                                   middle->widthAnchor().constraintEqualToConstant(kDividerThickness),
                                   middle->topAnchor().constraintEqualToAnchor(pickers[1]->topAnchor()),
                                   middle->bottomAnchor().constraintEqualToAnchor(pickers[1]->bottomAnchor()),
                               });
        }
        const std::pair<std::shared_ptr<ZOVImageView>, std::shared_ptr<ZOVImageView>> shadows[] = {
            {firstTopShadowImageView(), firstBottomShadowImageView()},
            {secondTopShadowImageView(), secondBottomShadowImageView()},
        };
        for (std::size_t k = 0; k < 2; ++k) {
            const bool shown = k < pickers.size();
            for (const auto& shadow : {shadows[k].first, shadows[k].second}) {
                // Each pair is a top and a bottom strip, told apart by comparing with the first of
                // the pair. Both being null does no harm, as hideUnless then reports false and the
                // strip is skipped.
                const bool atTop = shadow == shadows[k].first;
                // Under the title area its own shadow marks the pickers' top edge.
                if (!hideUnless(shadow, isShown(shadow) && shown && !(atTop && titleView))) continue;
                constraints.insert(
                    constraints.end(),
                    {
                        atTop ? shadow->topAnchor().constraintEqualToAnchor(pickers[k]->topAnchor())
                              : shadow->bottomAnchor().constraintEqualToAnchor(pickers[k]->bottomAnchor()),
                        shadow->leadingAnchor().constraintEqualToAnchor(pickers[k]->leadingAnchor()),
                        shadow->trailingAnchor().constraintEqualToAnchor(pickers[k]->trailingAnchor()),
                        shadow->heightAnchor().constraintEqualToConstant(kPickerShadowHeight),
                    });
            }
        }
    } else {
        // Stacked: each picker under its title, a divider line between two pickers; the first title fills the title
        // area.
        ui::LayoutYAxisAnchor below = titleView ? titleView->bottomAnchor() : main->topAnchor();
        // Walks down the screen with below as the edge where the next view starts. Each view that
        // takes up room moves it on, so one that is hidden leaves no gap.
        for (std::size_t k = 0; k < pickers.size(); ++k) {
            const auto& picker = pickers[k];
            if (k > 0) {
                auto divider = dividers[k - 1];
                if (hideUnless(divider, isShown(divider))) {
                    constraints.insert(constraints.end(),
                                       {
                                           divider->topAnchor().constraintEqualToAnchor(below),
                                           divider->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                                           divider->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                                           divider->heightAnchor().constraintEqualToConstant(kDividerThickness),
                                       });
                    below = divider->bottomAnchor();
                }
            }
            if (auto label = labels[k]) {
                // The first label starts at the top of the title area and has the same height, so
                // below already stands at its lower edge and must not move again. The later labels
                // push the next picker down by 34.
                const bool inTitleArea = k == 0 && titleView;
                constraints.insert(
                    constraints.end(),
                    {
                        label->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kPickerTitleInset),
                        label->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kPickerTitleInset),
                        inTitleArea ? label->topAnchor().constraintEqualToAnchor(titleView->topAnchor())
                                    : label->topAnchor().constraintEqualToAnchor(below),
                        label->heightAnchor().constraintEqualToConstant(kPickerTitleHeight),
                    });
                if (!inTitleArea) below = label->bottomAnchor();
            }
            constraints.insert(constraints.end(),
                               {
                                   picker->topAnchor().constraintEqualToAnchor(below),
                                   picker->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                                   picker->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                               });
            // Equal heights make the pickers share what titles and dividers leave. At a height of
            // 501 with two titled pickers that is 501 - 34 - 1 - 34 = 432, so 216 each, the height
            // the popover size was computed from.
            if (k > 0)
                constraints.push_back(
                    picker->heightAnchor().constraintEqualToAnchor(pickers[0]->heightAnchor(), 1.0, 0));
            below = picker->bottomAnchor();
        }
        // Capping the last picker is enough, because the equal heights carry the limit to the
        // others. Three pickers without titles in a height of 1000 take 3 * 300 + 2 = 902 and
        // leave 98 free below.
        capHeight(pickers.back(), main->bottomAnchor());
        for (std::size_t k = pickers.size(); k <= dividers.size(); ++k) hideUnless(dividers[k - 1], false);
    }
    // Activates the whole set together, once every view it refers to has its place in the main
    // view. The method adds to what is active and takes nothing back, so running it again on the
    // same views would double the constraints.
    ui::LayoutConstraint::activateConstraints(constraints);
}
