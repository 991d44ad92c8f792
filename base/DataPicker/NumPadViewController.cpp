/*
 * Runs a configurable on-screen keypad whose key lists are built lazily, laid out in a number grid
 * and an optional side grid, and dropped when a setting changes. A tap is resolved from grid
 * position to key, then either acts (done, close, mode switch), opens a list of values, or edits
 * the text entry. An edit passes the limits and the delegates' questions before it is stored, and
 * storing it refreshes the labels and the bound text field. The entry is kept as text and read as
 * a number on demand, so parsing and display share one formatter chosen by the decimal digits in
 * force. Settings made before the view loads are stored and then applied again once the scene
 * exists.
 */
#include "DataPicker/NumPadViewController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Categories/NSStringTranslationAdditions.h"
#include "DataPicker/NumPadCollectionViewCell.h"
#include "DataPicker/NumPadViewControllerDelegate.h"
#include "EditTableViewController/EditDelegateMethodsValueProtocol.h"
#include "EditTableViewController/EditTextViewDelegateProtocol.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "Methods/DecimalRounding.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVCollectionViewFlowLayout.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NumberFormatter.h"
#include "ns/Strings.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Storyboard.h"

// A code identifies its key everywhere and is also the label for keys without an image or a
// special text. Typed codes are uppercased before they are compared, so a new code has to be
// written in upper case.
const char* const NUMPAD_BUTTON_PHONE_DIAL_PREFIX = "PLUS_SIGN";
const char* const NUMPAD_BUTTON_CLEAR_ALL = "C";
const char* const NUMPAD_BUTTON_CLEAR_ENTRY = "CE";
const char* const NUMPAD_BUTTON_DONE = "DONE";
const char* const NUMPAD_BUTTON_CLOSE = "CLOSE";
const char* const NUMPAD_BUTTON_AMOUNT = "AMOUNT";
const char* const NUMPAD_BUTTON_PERC = "PERC";
// Not a key: the decimals and limits currently in force are stored under this code, beside those
// kept for the amount and percent modes.
const char* const NUMPAD_BUTTON_DEFAULT = "DEFAULT";
// A section wraps to a new line after this many keys. Line counts, key widths and the shift of
// short lines all derive from it.
const std::uint64_t maxItemsPerLine = 3;

namespace {

// The stepper codes equal the characters themselves, so numStringDidChange treats them as steps
// just when the stepper is on.
constexpr const char* kStepperMinus = "-";
constexpr const char* kStepperPlus = "+";
constexpr ui::Float kTabletInset = 8;
constexpr ui::Float kRightLayoutVerticalInset = 12;
constexpr ui::Float kGridSpacing = 8;
// Narrower than the number grid's gap, as the side grid has a quarter of the width for its keys.
constexpr ui::Float kSideGridItemSpacing = 4;
constexpr ui::Float kPinLineSpacing = 15;
constexpr ui::Float kPinItemSpacing = 20;
constexpr ui::Float kTotalLineHeight = 21;
constexpr ui::Float kTitleLineHeight = 30;
constexpr ui::Float kDisplayAreaHeight = 64;
// The side grid takes one column of four.
constexpr ui::Float kSideGridWidthRatio = 0.25;
constexpr ui::Size kPreferredSize{298, 398};
constexpr ui::Size kPreferredOneLineSize{170, 153};
constexpr ui::Size kKeyboardSize{0, 400};
// A negative inset leaves the container's top edge free: the keyboard rests on the bottom edge.
constexpr ui::EdgeInsets kKeyboardInsets{-999, 0, 0, 0};
// The upper limits that setUseAmountPerc stores for the two modes. A key that would take the value
// above the limit in force is refused.
constexpr double kAmountMaximum = 100000000;
constexpr double kPercentMaximum = 100;
// A key's value list: rows of 50 points in a list 300 points wide.
constexpr double kListRowHeight = 50;
constexpr double kListWidth = 300;

// Rounded down in single precision, as the grid's sizes are computed.
ui::Float floorSingle(double value) { return std::floor(static_cast<float>(value)); }

// didSelectButtonObject handles these codes first, before it looks for a value list or touches the
// entry.
bool isModeOrActionCode(const std::string& code) {
    return code == NUMPAD_BUTTON_DONE || code == NUMPAD_BUTTON_CLOSE || code == NUMPAD_BUTTON_AMOUNT ||
           code == NUMPAD_BUTTON_PERC;
}

// A number's plain decimal text ("12", "2.5"), its fraction after the given separator: the entry is read back with
// the keypad formatter, for which a point may group thousands.
std::string plainNumberString(double number, const std::string& separator) {
    // Fixed notation of a very large number does not fit in 64 characters. The conversion then
    // reports an error and the text becomes "0": 1e100, with its 101 digits, ends that way.
    char buffer[64];
    // Without a precision argument this gives the shortest text that reads back as the same
    // double, so 3 becomes "3" and 2.5 becomes "2.5", with no padding zeros.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    if (result.ec != std::errc()) return "0";
    std::string text(buffer, result.ptr);
    // Fixed notation holds at most one point and no grouping, so one replacement is enough. With
    // "," as the separator 2.5 becomes "2,5".
    if (auto point = text.find('.'); point != std::string::npos && !separator.empty()) {
        text.replace(point, 1, separator);
    }
    return text;
}

// The text without its last character (a whole UTF-8 sequence).
std::string droppingLastCharacter(const std::string& text) {
    if (text.empty()) return text;
    // UTF-8 continuation bytes have the form 10xxxxxx, and the loop steps back over them to the
    // lead byte. For "1€" (bytes 31 E2 82 AC) the end moves from 3 to 1 and "1" remains. Cutting a
    // single byte would leave a broken sequence.
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string removingAll(std::string text, const std::string& part) {
    // An empty part would be found again at the same place after erasing nothing, and the loop
    // below would not end. A formatter without a grouping separator can bring one here.
    if (part.empty()) return text;
    // The search resumes at the same index because the erase has moved the rest of the text there:
    // "1,234,567" without "," becomes "1234567".
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
    return text;
}

// Keys are shared pointers and are compared by address. A separate object with the same code does
// not count as a member of the list.
bool containsKey(const std::vector<NumPadViewController::Key>& list, const NumPadViewController::Key& key) {
    return std::find(list.begin(), list.end(), key) != list.end();
}

// A missing number becomes a null value, which applyValue understands as a request to remove the
// property.
ns::Value numberValue(const std::optional<double>& number) { return number ? ns::Value(*number) : ns::Value(); }
ns::Value textValue(const std::optional<std::string>& text) { return text ? ns::Value(*text) : ns::Value(); }

// The constraints are created in loadView, so before that there is nothing to switch.
void setConstraintActive(const std::shared_ptr<ui::LayoutConstraint>& constraint, bool active) {
    if (constraint) constraint->setActive(active);
}

// The scene registers itself with the library, so that a keypad made by any path has its scene and key cell.
const bool kNumPadViewControllerSceneRegistered = (NumPadViewController::registerStoryboardScene(), true);

}  // namespace

// ---- Creation ----

NumPadViewController::NumPadViewController() = default;
NumPadViewController::~NumPadViewController() = default;

void NumPadViewController::registerStoryboardScene() {
    // The static local makes the body run once, however many callers there are: the constant above
    // calls it during static initialization and newNumPad calls it again.
    static const bool registered = [] {
        ui::Storyboard::registerViewController(*storyboardName(), *storyboardIdentifier(),
                                               [] { return ZOVViewController::create<NumPadViewController>(); });
        NumPadCollectionViewCell::registerNib();
        return true;
    }();
    (void)registered;
    (void)kNumPadViewControllerSceneRegistered;
}

NumPadViewController::Ptr NumPadViewController::newNumPad() {
    // Static initialization order between source files is not fixed, so a keypad made very early
    // could precede the constant above. Registering here makes the scene known in that case too.
    registerStoryboardScene();
    return newFromStoryboard<NumPadViewController>();
}

void NumPadViewController::postInit() {
    ZOVViewController::postInit();
    // A ratio of 0 lets the keys stretch until they fill the grid. Any other value is width
    // divided by height and fixes the shape of the keys, as the PIN pad does with 1.
    m_itemWidthAndHeightRatio = 0;
    m_mainViewInsets = GlobalMethods::isIphoneDevice() ? ui::EdgeInsets{} : tabletInsets();
}

ui::EdgeInsets NumPadViewController::tabletInsets() const {
    // Right and bottom are negative because the values become constants of trailing and bottom
    // constraints, where a negative constant moves the edge inwards.
    return ui::EdgeInsets{kTabletInset, kTabletInset, -kTabletInset, -kTabletInset};
}

const ns::Class& NumPadViewController::staticClass() {
    static const ns::Class cls("NumPadViewController", &ZOVViewController::staticClass(),
                               [] { return ZOVViewController::create<NumPadViewController>(); });
    return cls;
}
const ns::Class& NumPadViewController::objectClass() const { return staticClass(); }

// ---- Configuration ----

void NumPadViewController::setUseStepperOnly(bool value) {
    // The comparison has to come before the assignment. Without a real change the key structures
    // are kept and the grids are not reloaded.
    const bool changed = value != m_useStepperOnly;
    m_useStepperOnly = value;
    // Stepper keys need a numeric entry and the stepper itself, so both are switched on here.
    // Passing false later leaves them as they are.
    if (value) {
        m_useStepper = true;
        m_isNumeric = true;
    }
    if (changed) setShouldReload(true);
}

void NumPadViewController::setUseStepper(bool value) {
    // In stepper-only mode the stepper keys are the number grid's whole content, so the stepper
    // cannot be switched off separately and the call is ignored.
    if (m_useStepperOnly) return;
    const bool changed = value != m_useStepper;
    m_useStepper = value;
    if (value) m_isNumeric = true;
    if (changed) setShouldReload(true);
}

void NumPadViewController::setUseClearAll(bool value) {
    const bool changed = value != m_useClearAll;
    m_useClearAll = value;
    if (changed) setShouldReload(true);
}

void NumPadViewController::setIsPhonePad(bool value) {
    const bool changed = value != m_isPhonePad;
    m_isPhonePad = value;
    // A phone number is text, not a number, and has no decimals. The reverse holds in
    // applyDecimalDigits, where a digit count above zero makes the pad numeric and ends phone
    // mode, so the later of the two calls wins.
    if (value) {
        m_isNumeric = false;
        applyDecimalDigits(0);
    }
    if (changed) setShouldReload(true);
}

void NumPadViewController::setIsPinPad(bool value) {
    const bool changed = value != m_isPinPad;
    m_isPinPad = value;
    // A PIN is text, so leading zeros count. The ratio of 1 asks for keys as wide as they are
    // high. Switching the PIN pad off restores neither the ratio nor the numeric flag.
    if (value) {
        m_isNumeric = false;
        m_itemWidthAndHeightRatio = 1.0;
        applyDecimalDigits(0);
    }
    if (changed) setShouldReload(true);
}

void NumPadViewController::setIsAddingValue(bool value) {
    // The total line is hidden by a height of 0, not by removal. Before loadView there is no
    // constraint yet, so viewDidLoad calls this setter again with the stored flag.
    m_isAddingValue = value;
    if (m_totalLabelHeight) m_totalLabelHeight->setConstant(value ? kTotalLineHeight : 0);
}

void NumPadViewController::setEnableNumButton(bool value) {
    // The wish is stored apart from what is shown: the delegate may hide the button for the
    // present entry, and numStringDidChange repeats the question after an accepted key. A delegate
    // that gives no answer leaves the button shown.
    m_enableNumButton = value;
    bool show = value;
    if (value) {
        if (auto d = delegate()) {
            if (auto answer = d->numPadViewControllerShouldShowNumButton(*this, numButton().get())) show = *answer;
        }
    }
    showNumButton(show);
}

void NumPadViewController::setUseAmountPerc(bool value) {
    m_useAmountPerc = value;
    // Switching the modes off leaves their stored limits in place.
    if (!value) return;
    m_isNumeric = true;
    // Both modes get their own decimals and limits here, but neither is in force yet.
    // applySelectedButtonCode copies a mode's set to the default code when its key is chosen.
    applyDecimalDigits(0, NUMPAD_BUTTON_PERC);
    applyMinValue(0.0, NUMPAD_BUTTON_PERC);
    applyMaxValue(kPercentMaximum, NUMPAD_BUTTON_PERC);
    // Amounts take as many decimals as the shared decimal formatter shows at least, so the entry
    // and its display agree.
    applyDecimalDigits(static_cast<std::uint64_t>(GlobalFormatters::decimalFormatter()->minimumFractionDigits()),
                       NUMPAD_BUTTON_AMOUNT);
    applyMinValue(0.0, NUMPAD_BUTTON_AMOUNT);
    applyMaxValue(kAmountMaximum, NUMPAD_BUTTON_AMOUNT);
}

void NumPadViewController::setOpeningAsContainer(bool value) {
    m_openingAsContainer = value;
    if (value) {
        // Inside a container the keypad fills the space it is given. The insets are only stored
        // here and reach the constraints in applyMainViewInsets.
        m_mainViewInsets = ui::EdgeInsets{};
    } else if (!GlobalMethods::isIphoneDevice()) {
        m_mainViewInsets = tabletInsets();
    }
}

// A reload drops both key structures. A loaded keypad that shows (or is about to) reloads its grids now; a loaded
// hidden one keeps the flag for its next appearance; an unloaded one builds the structures when its grids ask.
void NumPadViewController::setShouldReload(bool value) {
    // The flag is stored first, because a loaded but hidden keypad returns with it still set, and
    // viewWillAppear passes it in again.
    m_shouldReload = value;
    if (!value) return;
    m_numPadButtonsArray.reset();
    m_keyPadButtonsArray.reset();
    if (!isViewLoaded()) {
        m_shouldReload = false;
        return;
    }
    // A keypad about to appear counts as visible, since this is also the path by which
    // viewWillAppear carries out a postponed reload.
    if (isViewControllerVisible() || preparingViewControllerVisible()) {
        reloadGrids();
        m_shouldReload = false;
    }
}

void NumPadViewController::setEditValueDelegate(const std::shared_ptr<EditDelegateMethodsValueProtocol>& delegate) {
    m_editValueDelegate = delegate;
    // One object often plays several delegate roles, so setting it here also fills the
    // text-editing role, and through that setter the keypad's own delegate, when the object
    // supports them. A role that is already taken is left alone.
    if (!editTextViewDelegate()) {
        if (auto textDelegate = std::dynamic_pointer_cast<EditTextViewDelegateProtocol>(delegate)) {
            setEditTextViewDelegate(textDelegate);
        }
    }
}

void NumPadViewController::setEditTextViewDelegate(const std::shared_ptr<EditTextViewDelegateProtocol>& delegate) {
    m_editTextViewDelegate = delegate;
    if (!this->delegate()) {
        if (auto numPadDelegate = std::dynamic_pointer_cast<NumPadViewControllerDelegate>(delegate)) {
            setDelegate(numPadDelegate);
        }
    }
}

std::uint64_t NumPadViewController::stepperValue() {
    // Zero means that no step was set. A step of 0 would make the stepper keys do nothing, so it
    // is replaced by 1 on first use.
    if (m_stepperValue == 0) m_stepperValue = 1;
    return m_stepperValue;
}

std::shared_ptr<ZOVViewController> NumPadViewController::containerViewController() {
    if (auto vc = m_containerViewController.lock()) return vc;
    // Without a living container the keypad itself presents its lists, so callers need no null
    // check.
    return std::static_pointer_cast<ZOVViewController>(shared_from_this());
}

void NumPadViewController::setTextField(const std::shared_ptr<ZOVTextField>& field) {
    m_textField = field;
    if (!field) return;
    // The field's text is a starting value: with "25" in the field the first digit typed, say 7,
    // gives "7" and not "257".
    m_overwriteString = true;
    applySelectedString(field->text());
}

// ---- Value properties ----

void NumPadViewController::applyDecimalDigits(std::uint64_t digits) {
    // A digit count above zero implies a numeric pad. The tenth key is then the decimal separator,
    // which leaves no place for the clear-all key or the phone prefix.
    if (digits != 0) {
        m_isNumeric = true;
        m_useClearAll = false;
        m_isPhonePad = false;
    }
    // The old count is read before it is overwritten. A different count can change which key
    // stands in the tenth place, so the structures have to be rebuilt.
    const std::uint64_t previous = decimalDigits();
    applyDecimalDigits(digits, NUMPAD_BUTTON_DEFAULT);
    if (previous != digits) setShouldReload(true);
}

void NumPadViewController::applyMinValue(std::optional<double> value) { applyMinValue(value, NUMPAD_BUTTON_DEFAULT); }
void NumPadViewController::applyMaxValue(std::optional<double> value) { applyMaxValue(value, NUMPAD_BUTTON_DEFAULT); }

void NumPadViewController::applyDecimalDigits(std::uint64_t digits, const std::string& code) {
    // kNotFound removes the setting, while 0 is stored as a value. Read back through
    // decimalDigitsForButtonCode both give 0.
    applyValue(digits == kNotFound ? ns::Value() : ns::Value(digits), kDecimalDigitsProperty, code);
}
void NumPadViewController::applyMinValue(std::optional<double> value, const std::string& code) {
    applyValue(numberValue(value), kMinValueProperty, code);
}
void NumPadViewController::applyMaxValue(std::optional<double> value, const std::string& code) {
    applyValue(numberValue(value), kMaxValueProperty, code);
}

std::uint64_t NumPadViewController::decimalDigitsForButtonCode(const std::string& code) const {
    const ns::Value value = getValueProperty(kDecimalDigitsProperty, code);
    // A missing, non-numeric or negative setting reads as 0, which means whole numbers, so callers
    // can use the result without a check.
    if (!value.isNumber()) return 0;
    const std::int64_t digits = value.integerValue();
    return digits > 0 ? static_cast<std::uint64_t>(digits) : 0;
}

std::optional<double> NumPadViewController::minValueForButtonCode(const std::string& code) const {
    const ns::Value value = getValueProperty(kMinValueProperty, code);
    // No value means no limit, which is different from a limit of 0.
    return value.isNumber() ? std::optional<double>(value.doubleValue()) : std::nullopt;
}

std::optional<double> NumPadViewController::maxValueForButtonCode(const std::string& code) const {
    const ns::Value value = getValueProperty(kMaxValueProperty, code);
    return value.isNumber() ? std::optional<double>(value.doubleValue()) : std::nullopt;
}

void NumPadViewController::applyValue(const ns::Value& value, const std::string& property, const std::string& code) {
    if (property.empty() || code.empty()) return;
    // A null value deletes the property, and a code left without properties is deleted with it, so
    // the map holds no empty entries.
    if (value.isNull()) {
        auto found = m_numPadProperties.find(code);
        if (found == m_numPadProperties.end()) return;
        found->second.erase(property);
        if (found->second.empty()) m_numPadProperties.erase(found);
        return;
    }
    m_numPadProperties[code][property] = value;
}

ns::Value NumPadViewController::getValueProperty(const std::string& property, const std::string& code) const {
    if (property.empty() || code.empty()) return {};
    // The lookup goes through find because operator[] would add an entry for each code that was
    // merely asked about.
    auto found = m_numPadProperties.find(code);
    if (found == m_numPadProperties.end()) return {};
    auto entry = found->second.find(property);
    return entry == found->second.end() ? ns::Value() : entry->second;
}

// ---- Value ----

void NumPadViewController::setOriginalString(const std::optional<std::string>& value) {
    // The original value is what adding mode adds to. The cleared flag says that nothing has been
    // typed yet, and getTotalNumber then leaves the original out of the sum.
    m_originalString = value;
    m_originalStringDidChanged = false;
}

// The route for values that come from outside. The value becomes both the original and the entry,
// and it counts as known to the delegate, so Done does not report it again.
void NumPadViewController::applySelectedString(const std::optional<std::string>& value) {
    setOriginalString(value);
    setSelectedString(value);
    // Cleared a second time because setSelectedString tells the delegate, which can call back into
    // the keypad and type something.
    m_originalStringDidChanged = false;
    // Taken last, since the result depends on the entry and on the flag. In adding mode an
    // original of 5 gives 5 with the flag cleared, but would give 10 with it set.
    m_handedBackValue = currentValue();
}

void NumPadViewController::applySelectedNumber(std::optional<double> number) {
    std::optional<std::string> text;
    if (number) text = getNumFormatter()->stringFromNumber(*number);
    // The text made here is a formatted starting value, perhaps with grouping, so the first typed
    // key replaces it instead of being appended.
    m_overwriteString = true;
    applySelectedString(text);
}

void NumPadViewController::changeSelectedString(const std::optional<std::string>& value) {
    // The route for typed values. The flag goes first because setSelectedString computes the
    // total: with an original of 10 and a typed 5 the label must show 15, not 5.
    m_originalStringDidChanged = true;
    setSelectedString(value);
}

void NumPadViewController::setSelectedString(const std::optional<std::string>& value) {
    // Kept so that tellEntryChanged can compare after the new entry is stored and the labels show
    // it.
    const std::optional<std::string> previous = m_selectedString;
    m_selectedString = value;

    const auto& formatter = getNumFormatter();
    std::string entryLine;
    // A numeric entry is shown through the formatter. Text that cannot be read as a number leaves
    // the line empty.
    if (m_isNumeric) {
        if (auto number = getNewNumberFrom(m_selectedString)) entryLine = formatter->stringFromNumber(*number);
    } else {
        // A phone number or a PIN is shown as typed: formatting it as a number would group its digits or, for
        // a leading "+", show nothing.
        entryLine = getSelectedString();
    }
    if (auto label = numLabel()) label->setText(entryLine);
    if (auto label = totalLabel()) {
        // The sum is written even when adding mode is off. The label then has no height, and
        // turning the mode on needs no new text.
        label->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey("labelSum") + ": " +
                       formatter->stringFromNumber(getTotalNumber()));
    }
    if (auto field = textField()) {
        // The bound field receives the result and not the keystrokes: the total in adding mode,
        // the formatted number in numeric mode, and the plain text for phone numbers and PINs.
        if (m_isAddingValue) {
            field->setText(formatter->stringFromNumber(getTotalNumber()));
        } else if (m_isNumeric) {
            auto number = getSelectedNumber();
            field->setText(number ? formatter->stringFromNumber(*number) : std::string());
        } else {
            field->setText(getSelectedString());
        }
    }
    // Comes last, so a delegate that reads the keypad or the field during the call finds the new
    // state.
    tellEntryChanged(previous);
}

void NumPadViewController::tellEntryChanged(const std::optional<std::string>& previous) {
    // Setting up a keypad before its view is loaded is silent, and so is storing the same text
    // again.
    if (previous == m_selectedString || !isViewLoaded()) return;
    if (auto d = delegate()) d->numPadViewControllerDidChangedSelectedString(*this, getSelectedString());
}

std::optional<std::string> NumPadViewController::getNewStringFrom(const std::optional<std::string>& text) const {
    // Blank text is normalized here: no value when the keypad is set to treat empty as null,
    // otherwise "0" for numbers and an empty string for text.
    if (text && !ns::isBlank(*text)) return text;
    if (m_emptyStringIsNull) return std::nullopt;
    return std::string(m_isNumeric ? "0" : "");
}

std::optional<double> NumPadViewController::getNewNumberFrom(const std::optional<std::string>& text) const {
    const std::optional<std::string> string = getNewStringFrom(text);
    if (!string) return std::nullopt;
    const auto& formatter = getNumFormatter();
    // Grouping separators are taken out before parsing, because the entry can come from formatted
    // text: "1,234" is read as 1234 where "," groups thousands.
    return formatter->numberFromString(removingAll(*string, formatter->groupingSeparator()));
}

double NumPadViewController::getTotalNumber() const {
    double total = getSelectedNumber().value_or(0);
    // Until something is typed the entry is a copy of the original, and adding both would count it
    // twice. An untouched original of 10 gives 10, and after typing 5 it gives 15.
    if (m_originalStringDidChanged) total += getOriginalNumber().value_or(0);
    return total;
}

std::optional<double> NumPadViewController::getNumberValue() const {
    // A total always exists, as missing parts count as 0, so adding mode gives a number even for
    // an empty entry.
    if (m_isAddingValue) return getTotalNumber();
    return getSelectedNumber();
}

ns::Value NumPadViewController::getDisplayValue() const {
    if (m_isNumeric) return getDisplayValueForValue(numberValue(getNumberValue()));
    return getDisplayValueForValue(ns::Value(getSelectedString()));
}

ns::Value NumPadViewController::getDisplayValueForValue(const ns::Value& value) const {
    // Numbers are formatted. Text and null pass through unchanged, so a phone number is displayed
    // as typed.
    if (value.isNumber()) return ns::Value(getNumFormatter()->stringFromNumber(value.doubleValue()));
    return value;
}

const std::shared_ptr<ns::NumberFormatter>& NumPadViewController::getNumFormatter() const {
    // Chosen on each call because a mode switch can change the decimals. Code that parses, formats
    // or looks for the separator must come through here, or the separators may disagree.
    return decimalDigits() != 0 ? GlobalFormatters::decimalFormatter() : GlobalFormatters::numFormatter();
}

std::string NumPadViewController::decimalSeparator() const { return getNumFormatter()->decimalSeparator(); }

ns::Value NumPadViewController::currentValue() const {
    // The value that Done compares with the last one handed back: the number, or the total in
    // adding mode, and normalized text for the other pads.
    if (m_isNumeric) return numberValue(getNumberValue());
    return textValue(getNewStringFrom(m_selectedString));
}

// ---- Value lists per key ----

void NumPadViewController::applyListArray(const std::vector<Key>& list, const std::string& code) {
    if (code.empty()) return;
    if (!list.empty()) {
        // The list is stored before the selection is examined, because applySelectedItem checks
        // items against the stored list.
        m_listProperties[code].list = list;
        const Key selected = getSelectedItemForButton(code);
        // A selection survives a new list if the same object is in it. Otherwise it is cleared,
        // and this call also tells the delegate.
        if (!selected || !containsKey(list, selected)) applySelectedItem(nullptr, code);
        // Looked up again instead of keeping a reference from above: applySelectedItem calls the
        // delegate, which may have changed the map in the meantime.
        auto found = m_listProperties.find(code);
        if (found != m_listProperties.end() && found->second.defaultItem &&
            !containsKey(list, found->second.defaultItem)) {
            found->second.defaultItem.reset();
        }
        return;
    }
    // An empty list removes the list, the selection and the default in turn. An entry is erased as
    // soon as it holds nothing more, so each step has to look the code up again.
    if (auto found = m_listProperties.find(code); found != m_listProperties.end()) {
        found->second.list.reset();
        if (found->second.empty()) m_listProperties.erase(found);
    }
    applySelectedItem(nullptr, code);
    if (auto found = m_listProperties.find(code); found != m_listProperties.end()) {
        found->second.defaultItem.reset();
        if (found->second.empty()) m_listProperties.erase(found);
    }
}

void NumPadViewController::applySelectedItem(const Key& item, const std::string& code) {
    if (code.empty()) return;
    if (item) {
        // With a list, an item is stored only if it is a member. Without one there is nothing to
        // check against and the item is accepted.
        auto list = getListArrayForButton(code);
        if (!list || containsKey(*list, item)) m_listProperties[code].selected = item;
    } else if (auto found = m_listProperties.find(code); found != m_listProperties.end()) {
        found->second.selected.reset();
        if (found->second.empty()) m_listProperties.erase(found);
    }
    // Clearing is reported as well, with a null item. Since the call can lead back into the
    // keypad, nothing here touches the map after it.
    if (auto d = delegate()) d->numPadViewControllerDidApplySelectedItem(*this, item, code);
}

void NumPadViewController::applyDefaultItem(const Key& item, const std::string& code) {
    if (code.empty()) return;
    if (item) {
        // The same membership rule as for the selected item, but the delegate is not told: a
        // default is configuration and not a choice.
        auto list = getListArrayForButton(code);
        if (!list || containsKey(*list, item)) m_listProperties[code].defaultItem = item;
    } else if (auto found = m_listProperties.find(code); found != m_listProperties.end()) {
        found->second.defaultItem.reset();
        if (found->second.empty()) m_listProperties.erase(found);
    }
}

std::optional<std::vector<NumPadViewController::Key>> NumPadViewController::getListArrayForButton(
    const std::string& code) const {
    auto found = m_listProperties.find(code);
    // The caller gets a copy, so later changes to the map do not affect a list it is working with.
    // An absent value means that the key has no list.
    return found == m_listProperties.end() ? std::nullopt : found->second.list;
}

NumPadViewController::Key NumPadViewController::getSelectedItemForButton(const std::string& code) const {
    auto found = m_listProperties.find(code);
    // Null stands for an unknown code as well as for a known code without a selection.
    return found == m_listProperties.end() ? nullptr : found->second.selected;
}

NumPadViewController::Key NumPadViewController::getDefautItemForButton(const std::string& code) const {
    auto found = m_listProperties.find(code);
    return found == m_listProperties.end() ? nullptr : found->second.defaultItem;
}

// ---- Key structures ----

const NumPadViewController::Structure& NumPadViewController::numPadButtonsArray() {
    // Built on first use and then kept. The returned reference lasts until a reload or a mode
    // switch drops the structure, so callers should not hold it across code that can do either.
    if (m_numPadButtonsArray) return *m_numPadButtonsArray;
    // Lowered before building; getSectionArrayFrom raises it again if a slot with two alternative
    // keys turns up.
    m_shouldCheckButtonsState = false;
    std::vector<std::vector<std::string>> sections;
    // In the right layout these keys belong to the side grid, and keyPadButtonsArray adds them
    // there. When both are enabled, amount and percent take precedence over the stepper.
    if (!m_enableRightLayout) {
        if (m_useAmountPerc) {
            sections.push_back({NUMPAD_BUTTON_AMOUNT, NUMPAD_BUTTON_PERC});
        } else if (m_useStepper) {
            sections.push_back({kStepperMinus, kStepperPlus});
        }
    }
    if (!m_useStepperOnly) {
        std::vector<std::string> digits{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        // One place is left beside the nine digits. The decimal separator takes it first, then the
        // phone prefix, then clear-all.
        if (decimalDigits() != 0) {
            digits.push_back(decimalSeparator());
        } else if (m_isPhonePad) {
            digits.push_back(NUMPAD_BUTTON_PHONE_DIAL_PREFIX);
        } else if (m_useClearAll) {
            digits.push_back(NUMPAD_BUTTON_CLEAR_ALL);
        }
        // The notification pad puts all its digit keys in a single section beginning with 0, and
        // linesOfSection counts a section there as one line.
        if (m_isNotificationPad) {
            digits.insert(digits.begin(), "0");
            digits.push_back(NUMPAD_BUTTON_CLEAR_ENTRY);
            sections.push_back(digits);
        } else if (digits.size() == 10) {
            // Ten keys plus "0" and clear-entry make 12, which fills four lines of three, so one
            // section is enough.
            digits.push_back("0");
            digits.push_back(NUMPAD_BUTTON_CLEAR_ENTRY);
            sections.push_back(digits);
        } else {
            // Nine digits fill three lines, and the two remaining keys go into a section of their
            // own. That lets the layout treat them as a short line and widen the "0".
            sections.push_back(digits);
            sections.push_back({"0", NUMPAD_BUTTON_CLEAR_ENTRY});
        }
    }
    Structure structure;
    for (const auto& codes : sections) structure.push_back(getSectionArrayFrom(codes));
    m_numPadButtonsArray = std::move(structure);
    return *m_numPadButtonsArray;
}

const NumPadViewController::Structure& NumPadViewController::keyPadButtonsArray() {
    if (m_keyPadButtonsArray) return *m_keyPadButtonsArray;
    Structure structure;
    // Without the right layout the structure is empty, but it is stored too, so the next call does
    // not build it again.
    if (m_enableRightLayout) {
        if (m_useAmountPerc) {
            structure.push_back(getSectionArrayFrom({NUMPAD_BUTTON_AMOUNT, NUMPAD_BUTTON_PERC}));
        } else if (m_useStepper) {
            structure.push_back(getSectionArrayFrom({kStepperMinus, kStepperPlus}));
        }
        // Done and Close are separate sections so that each starts a new line in the side grid.
        structure.push_back(getSectionArrayFrom({NUMPAD_BUTTON_DONE}));
        structure.push_back(getSectionArrayFrom({NUMPAD_BUTTON_CLOSE}));
    }
    m_keyPadButtonsArray = std::move(structure);
    return *m_keyPadButtonsArray;
}

NumPadViewController::Section NumPadViewController::getSectionArrayFrom(const std::vector<std::string>& codes) {
    Section section;
    for (const std::string& code : codes) {
        auto key = ModelDataPickerObject::create();
        key->setCode(code);
        key->setDescr(code);
        // Looks are applied while the key is built, so a change of pad type, stepper or mode shows
        // on the keys only after the structure is rebuilt or the key is updated directly.
        applyPropertiesToButtonObject(key);
        Slot slot{key};
        // The phone prefix makes sense only at the start of a number, so with clear-all enabled
        // the two share one slot. The prefix comes first and the clear key second;
        // getButtonObjectAtIndexPath relies on that order.
        if (code == NUMPAD_BUTTON_PHONE_DIAL_PREFIX && m_useClearAll) {
            auto clear = ModelDataPickerObject::create();
            clear->setCode(NUMPAD_BUTTON_CLEAR_ALL);
            clear->setDescr(NUMPAD_BUTTON_CLEAR_ALL);
            applyPropertiesToButtonObject(clear);
            slot.push_back(clear);
            // Tells numStringDidChange that the look of a slot depends on the entry and has to be
            // refreshed after an edit.
            m_shouldCheckButtonsState = true;
        }
        section.push_back(std::move(slot));
    }
    return section;
}

bool NumPadViewController::isDigitCode(const std::string& code) const {
    // "0" needs its own test because its integer value cannot be told from the zero that counts as
    // "not a digit" here.
    return code == "0" || ns::Value(code).integerValue() != 0;
}

void NumPadViewController::applyPropertiesToButtonObject(const Key& key) {
    if (!key) return;
    const std::string& code = key->code();
    // The colours set in this block are general ones. The Done key gets its own further down, so
    // the order of the two blocks matters.
    if (isDigitCode(code)) {
        if (m_isPinPad) {
            key->setImageBackgroundColorName("pinSecurityButtonBackgroundColor");
            key->setLabelTextColorName("pinSecurityMainTextColor");
        }
    } else {
        key->setLabelFontThemeName("numPadSpecialButton");
        if (m_isPinPad) {
            key->setImageBackgroundColorName("default");
            key->setLabelTextColorName("pinSecurityMainTextColor");
        } else if (!m_useStepperOnly) {
            key->setImageBackgroundColorName("numPadSpecialButtonBackgroundColor");
        }
    }
    struct CodeImage {
        const char* code;
        const char* image;
    };
    static const CodeImage kImages[] = {
        {NUMPAD_BUTTON_CLEAR_ENTRY, "clearEntryButton"},
        {NUMPAD_BUTTON_CLEAR_ALL, "clearTextFieldButton"},
        {NUMPAD_BUTTON_PHONE_DIAL_PREFIX, "addButton"},
        {kStepperPlus, "addButton"},
        {kStepperMinus, "minusButton"},
        {NUMPAD_BUTTON_CLOSE, "hideKeyboardButton"},
    };
    // The images have to be assigned before the check below that removes the text from keys with
    // an image.
    for (const CodeImage& entry : kImages) {
        if (code == entry.code) key->setImageName(entry.image);
    }
    // Replaces the colours set above for special keys, in a PIN pad too.
    if (code == NUMPAD_BUTTON_DONE) {
        key->setImageBackgroundColorName("numPadButtonSelectedBackgroundColor");
        key->setLabelTextColorName("numPadButtonSelectedTextColor");
        key->setTranslationKey("buttonDone");
    } else if (code == NUMPAD_BUTTON_PERC) {
        key->setDescr("%");
    } else if (code == NUMPAD_BUTTON_AMOUNT) {
        key->setDescr(GlobalFormatters::currencyFormatter()->currencySymbol());
    }
    // A key shows either an image or text. The description started out as the raw code, so without
    // this step "CE" or "PLUS_SIGN" would stay on the key beside its picture.
    if (!key->imageName().empty()) {
        key->setDescr("");
        key->setTranslationKey("");
        key->setImageBundlePath(1);
    }
    // Rebuilding makes new key objects that have lost their mark, so the active mode is marked
    // again here.
    if (!m_lastSelectedButtonCode.empty() && code == m_lastSelectedButtonCode) key->setIsSelected(1);
}

bool NumPadViewController::isNumberGrid(const ui::CollectionView* collectionView) const {
    auto grid = numPadCollectionView();
    // The grids are compared by address. Null does not match even when the grid itself is missing,
    // so a null argument is not mistaken for an absent grid.
    return collectionView && grid && collectionView == grid.get();
}

bool NumPadViewController::isSideGrid(const ui::CollectionView* collectionView) const {
    auto grid = keyPadCollectionView();
    return collectionView && grid && collectionView == grid.get();
}

bool NumPadViewController::isOwnGrid(const ui::CollectionView* collectionView) const {
    return isNumberGrid(collectionView) || isSideGrid(collectionView);
}

const NumPadViewController::Structure* NumPadViewController::getAllButtonsArrayForCollectionView(
    const ui::CollectionView* collectionView) {
    // Asking for a structure builds it if necessary. A grid that is not one of this keypad's two
    // gets null.
    if (isNumberGrid(collectionView)) return &numPadButtonsArray();
    if (isSideGrid(collectionView)) return &keyPadButtonsArray();
    return nullptr;
}

const NumPadViewController::Section* NumPadViewController::getButtonArrayForCollectionView(
    const ui::CollectionView* collectionView, std::uint64_t section) {
    const Structure* structure = getAllButtonsArrayForCollectionView(collectionView);
    // An index outside the structure gives null. The pointer returned below refers into the cached
    // structure and is valid no longer than it.
    if (!structure || section == kNotFound || section >= structure->size()) return nullptr;
    return &(*structure)[section];
}

NumPadViewController::Key NumPadViewController::getButtonObjectAtIndexPath(ns::IndexPath indexPath,
                                                                           const ui::CollectionView* collectionView) {
    // Negative indexes are refused before the casts, which would turn them into huge unsigned
    // numbers.
    if (indexPath.section < 0 || indexPath.row < 0) return nullptr;
    const Section* section =
        getButtonArrayForCollectionView(collectionView, static_cast<std::uint64_t>(indexPath.section));
    if (!section || static_cast<std::size_t>(indexPath.row) >= section->size()) return nullptr;
    const Slot& slot = (*section)[static_cast<std::size_t>(indexPath.row)];
    if (slot.empty()) return nullptr;
    // A slot with two keys shows the first while the entry is empty and the second afterwards:
    // with nothing typed the phone prefix stands there, and after "7" the clear key does.
    if (slot.size() == 1 || getSelectedString().empty()) return slot.front();
    return slot[1];
}

std::vector<NumPadViewController::Key> NumPadViewController::buttonObjectsForCollectionView(
    const ui::CollectionView* collectionView) {
    std::vector<Key> keys;
    // With neither structure built there are no keys to update, and nothing is built for the sake
    // of the question. Keys made later get their selection mark from
    // applyPropertiesToButtonObject.
    if (!m_numPadButtonsArray && !m_keyPadButtonsArray) return keys;
    const Structure* structure = getAllButtonsArrayForCollectionView(collectionView);
    if (!structure) return keys;
    // Both alternatives of a shared slot are included, hidden or not. The pointers refer to the
    // live keys, so changes by the caller show in the grid after a reload.
    for (const Section& section : *structure)
        for (const Slot& slot : section)
            for (const Key& key : slot) keys.push_back(key);
    return keys;
}

void NumPadViewController::refreshView() { reloadGrids(); }

void NumPadViewController::reloadGrids() {
    if (auto grid = numPadCollectionView()) grid->reloadData();
    if (auto grid = keyPadCollectionView()) grid->reloadData();
    // A rebuilt structure may have one line instead of several, and the preferred size depends on
    // that.
    setPreferredContentSize(preferredContentSize());
}

void NumPadViewController::reloadTwoAlternativeSlots() {
    auto grid = numPadCollectionView();
    if (!grid) return;
    const Structure& structure = numPadButtonsArray();
    for (std::size_t s = 0; s < structure.size(); ++s) {
        for (std::size_t r = 0; r < structure[s].size(); ++r) {
            // Cells are refreshed one by one, and only those whose key depends on the entry, so
            // typing does not reload the whole grid.
            if (structure[s][r].size() < 2) continue;
            const ns::IndexPath indexPath{static_cast<long>(s), static_cast<long>(r)};
            // A position without a cell on screen is skipped. It gets the right key when
            // cellForItemAtIndexPath loads it.
            if (auto cell =
                    std::dynamic_pointer_cast<NumPadCollectionViewCell>(grid->cellForItemAtIndexPath(indexPath))) {
                loadCell(*cell, indexPath, grid.get());
            }
        }
    }
}

// ---- Taps ----

void NumPadViewController::didSelectButtonObject(const Key& key, ns::IndexPath indexPath,
                                                 ui::CollectionView* collectionView) {
    if (!key) return;
    // A copy, because the key may be a reference into the cached structure, as typeHardwareKey
    // passes it, and a mode switch drops that structure before the code is used for the last time.
    const std::string code = key->code();
    if (isModeOrActionCode(code)) {
        // Tapping the mode that is already active does nothing, and the delegate is not asked
        // either.
        if (code == m_lastSelectedButtonCode) return;
        auto d = delegate();
        // Without a delegate the tap goes ahead.
        if (d && !d->numPadViewControllerShouldContinueWithTappedButtonCode(*this, code)) return;
        if (code == NUMPAD_BUTTON_DONE) {
            didDoneButtonTapped(nullptr);
        } else if (code == NUMPAD_BUTTON_CLOSE) {
            didCloseButtonTapped(nullptr);
        } else {
            applySelectedButtonCode(code);
        }
        // Reported after the action has been carried out, so for Done and Close the dismissal has
        // already been requested.
        if (d) d->numPadViewControllerDidTappedButtonCode(*this, code);
        return;
    }
    const auto list = getListArrayForButton(code);
    // A list with a single value offers no choice, so the key then types its own code.
    if (list && list->size() > 1) {
        presentListForKey(key, indexPath, collectionView);
        return;
    }
    numStringDidChange(code, indexPath, collectionView);
}

bool NumPadViewController::typeHardwareKey(const std::string& characters) {
    if (characters.empty()) return false;
    // The backspace character acts as the clear-entry key. Other characters have to match a key's
    // code exactly.
    const std::string code = characters == "\b" ? std::string(NUMPAD_BUTTON_CLEAR_ENTRY) : characters;
    // Physical keys work through the keys of the number grid, so a character without a key there
    // is refused: a decimal separator on a whole-number pad returns false. The side grid is not
    // searched.
    const Structure& structure = numPadButtonsArray();
    for (std::size_t section = 0; section < structure.size(); ++section) {
        for (std::size_t item = 0; item < structure[section].size(); ++item) {
            for (const Key& key : structure[section][item]) {
                if (!key || key->code() != code) continue;
                didSelectButtonObject(
                    key, ns::IndexPath::forRow(static_cast<std::int64_t>(item), static_cast<std::int64_t>(section)),
                    numPadCollectionView().get());
                // Returning at once is required: the tap may have dropped the structure these
                // loops are walking through.
                return true;
            }
        }
    }
    return false;
}

void NumPadViewController::presentListForKey(const Key& key, ns::IndexPath indexPath, ui::CollectionView*) {
    const auto list = getListArrayForButton(key->code());
    if (!list) return;
    // The list screen reports back to the keypad as its delegate, and the answer arrives in
    // didModelDataPickerDoneButtonTappedWithSelectedItem.
    auto self = std::static_pointer_cast<NumPadViewController>(shared_from_this());
    auto picker = ModelDataPicker::create();
    ns::Array results;
    for (const Key& value : *list) results.push_back(ns::Value(value));
    picker->setResultsArray(results);
    picker->setCellHeight(kListRowHeight);

    auto listScreen = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    listScreen->setModelDataPickerDelegate(self);
    listScreen->setModelDataPicker(picker);
    const bool phone = GlobalMethods::isIphoneDevice();
    if (phone) {
        listScreen->setShouldHaveCloseButton(true);
        listScreen->setShouldAddTopShadowImageView(true);
    } else {
        listScreen->setHideNavBar(true);
        listScreen->setOpenedAsPopover(true);
    }
    listScreen->setSearchViewType(1);
    listScreen->setIsRequiredField(false);
    // The height follows from the number of values, so four values ask for 300 by 200 points.
    listScreen->setPreferredContentSize({kListWidth, kListRowHeight * static_cast<double>(list->size())});
    auto selection = std::make_shared<ns::Array>();
    if (auto selected = getSelectedItemForButton(key->code())) selection->push_back(ns::Value(selected));
    listScreen->setSelectedItemsArray(selection);
    listScreen->setDefaultObject(getDefautItemForButton(key->code()));
    // The key's position travels with the list screen as its user info, which is how the answer
    // finds its key again. The member holds on to it while the list is open.
    m_listUserInfo = std::make_shared<NumPadKeyIndexPath>(indexPath);
    listScreen->setUserInfoObject(m_listUserInfo);

    auto presenter = containerViewController();
    // On a phone the list slides up from the bottom, elsewhere it opens as a popover at the key.
    if (phone) {
        TopContainerViewController::presentFromBottomVC(listScreen, presenter);
        return;
    }
    std::shared_ptr<ui::View> anchor;
    if (auto grid = numPadCollectionView()) anchor = grid->cellForItemAtIndexPath(indexPath);
    // If the key has no cell on screen, the popover points at the keypad's view instead.
    ZOVScrollViewController::presentAsPopover(listScreen, presenter, anchor ? anchor : view(),
                                              ui::PopoverArrowDirectionUp | ui::PopoverArrowDirectionDown |
                                                  ui::PopoverArrowDirectionLeft | ui::PopoverArrowDirectionRight);
}

void NumPadViewController::didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController& list,
                                                                              const ns::Value& item) {
    auto position = std::dynamic_pointer_cast<NumPadKeyIndexPath>(list.userInfoObject());
    // A list that does not carry a key position was not opened by presentListForKey and is
    // ignored.
    if (!position) return;
    didChooseListItem(item.objectAs<ModelDataPickerObject>(), position->indexPath());
}

void NumPadViewController::didChooseListItem(const Key& item, ns::IndexPath indexPath) {
    auto grid = numPadCollectionView();
    // The key is looked up again by position, because the structure may have been rebuilt while
    // the list was open.
    const Key key = getButtonObjectAtIndexPath(indexPath, grid.get());
    if (!key) return;
    applySelectedItem(item, key->code());
    // Choosing a value for the phone prefix redraws its key with the new selection and types
    // nothing.
    if (m_isPhonePad && key->code() == NUMPAD_BUTTON_PHONE_DIAL_PREFIX) {
        if (grid) {
            if (auto cell =
                    std::dynamic_pointer_cast<NumPadCollectionViewCell>(grid->cellForItemAtIndexPath(indexPath))) {
                loadCell(*cell, indexPath, grid.get());
            }
        }
        return;
    }
    // The chosen value is typed by its own code. A value without one, or no value, falls back to
    // the code of the key.
    const std::string code = item && !item->code().empty() ? item->code() : key->code();
    numStringDidChange(code, indexPath, grid.get());
}

// Typing a key: the refusals, then the text-editing delegate's begin, the edit of the entry, the limits, the
// delegates' change and apply questions, and the end.
void NumPadViewController::numStringDidChange(const std::optional<std::string>& code, ns::IndexPath,
                                              ui::CollectionView*) {
    const std::string entry = getSelectedString();
    // Uppercasing lets the key match the constants, which are in upper case.
    std::string key = ns::uppercased(code.value_or(""));
    if (key.empty()) return;

    const std::string separator = decimalSeparator();
    // Decided before the phone prefix is turned into "+" below, so a prefix cannot be taken for a
    // step.
    const bool stepperKey = m_useStepper && (key == kStepperMinus || key == kStepperPlus);
    // A number has one separator at most, so a second one is refused: "1.5" stays as it is.
    if (m_isNumeric && key == separator && entry.find(separator) != std::string::npos) return;
    // Prevents "00" at the start of a number.
    if (m_isNumeric && key == "0" && entry == "0") return;
    // There is nothing to clear and no number to step from, so the delegates are not troubled.
    if (entry.empty() && (key == NUMPAD_BUTTON_CLEAR_ALL || key == NUMPAD_BUTTON_CLEAR_ENTRY || stepperKey)) return;
    // The dial prefix is valid only as the first character.
    if (m_isPhonePad && !entry.empty() && key == NUMPAD_BUTTON_PHONE_DIAL_PREFIX) return;
    if (key == NUMPAD_BUTTON_PHONE_DIAL_PREFIX) key = "+";

    auto textDelegate = editTextViewDelegate();
    auto field = textField();
    auto self = std::static_pointer_cast<ns::Object>(shared_from_this());
    // A refusal here leaves the entry as it was. The field passed along may be null, since the
    // keypad also works without one.
    if (textDelegate && !textDelegate->textEditViewShouldBeginEditing(field.get(), m_column, model(), self.get()))
        return;
    if (textDelegate) textDelegate->textEditViewDidBeginEditing(field.get(), m_column, model(), self.get());

    // The range describes the edit to the text-editing delegate in UTF-16 units. It starts out as
    // the whole entry replaced by nothing, which is just what clear-all needs.
    const std::int64_t length = static_cast<std::int64_t>(ns::utf16Length(entry));
    std::string newEntry;
    std::int64_t location = 0;
    std::int64_t rangeLength = length;
    std::string replacement;
    if (key == NUMPAD_BUTTON_CLEAR_ALL) {
        newEntry = "";
    } else if (key == NUMPAD_BUTTON_CLEAR_ENTRY) {
        newEntry = droppingLastCharacter(entry);
        location = length > 0 ? length - 1 : 0;
        rangeLength = length > 0 ? 1 : 0;
    } else if (stepperKey) {
        // The result of a step is a finished number, so a digit typed next replaces it: 5, plus, 3
        // gives "3" and not "63".
        m_overwriteString = true;
        const double step = static_cast<double>(stepperValue());
        const double number = getNewNumberFrom(entry).value_or(0);
        // The plain text is used because the entry is parsed again later, and it must carry the
        // formatter's separator: with "," a step of 1 turns "2,5" into "3,5".
        newEntry = plainNumberString(key == kStepperMinus ? number - step : number + step, separator);
        replacement = newEntry;
    } else if (m_overwriteString) {
        // The starting value is replaced once, and the keys that follow are appended.
        m_overwriteString = false;
        newEntry = key;
        replacement = key;
    } else {
        const std::size_t at = entry.find(separator);
        // True when the entry already has as many decimals as allowed. The key then replaces the
        // last one instead of being refused: with two decimals "1.25" and 7 give "1.27", while
        // "1.2" and 7 also give "1.27" by appending.
        const bool decimalsFull = m_isNumeric && decimalDigits() != 0 && key != separator && !separator.empty() &&
                                  at != std::string::npos &&
                                  ns::utf16Length(entry.substr(at + separator.size())) >= decimalDigits();
        if (decimalsFull) {
            newEntry = droppingLastCharacter(entry) + key;
            location = length > 0 ? length - 1 : 0;
            rangeLength = length > 0 ? 1 : 0;
        } else {
            newEntry = entry + key;
            location = length;
            rangeLength = 0;
        }
        replacement = key;
    }

    const auto& formatter = getNumFormatter();
    // The edit has been computed but not stored. A refusal from here down leaves the stored entry
    // unchanged.
    const std::optional<double> newNumber = getNewNumberFrom(newEntry);
    if (m_isNumeric) {
        double number = newNumber.value_or(0);
        if (m_isAddingValue) {
            // In adding mode the limits apply to the total: with an original of 95 and a maximum
            // of 100, typing 6 gives 101 and is refused.
            const std::optional<double> original = getOriginalNumber();
            if (original && *original != 0) {
                // Rounding removes the binary remainder of the sum. 0.1 + 0.2 is
                // 0.30000000000000004, which would exceed a maximum of 0.3.
                number = DecimalRounding::round(number + *original, static_cast<int>(decimalDigits()));
            }
        }
        if (auto minimum = minValue(); minimum && number < *minimum) return;
        if (auto maximum = maxValue(); maximum && number > *maximum) return;
    } else if (auto maximum = maxValue()) {
        // For phone numbers and PINs the maximum limits the length. With a maximum of 4 a fifth
        // character is refused, and a fraction in the limit is ignored.
        if (static_cast<double>(ns::utf16Length(newEntry)) > std::trunc(*maximum)) return;
    }

    if (textDelegate) {
        bool allowed = true;
        // A numeric field shows formatted text, where one key can change the grouping, so the
        // delegate is asked about replacing the whole text. For plain text the exact range and the
        // typed characters are given.
        if (m_isNumeric) {
            const std::string shown = field ? field->text() : entry;
            allowed = textDelegate->textEditViewShouldChangeCharactersInRange(
                field.get(), 0, static_cast<std::int64_t>(ns::utf16Length(shown)),
                newNumber ? formatter->stringFromNumber(*newNumber) : std::string(), m_column, model(), self.get());
        } else {
            allowed = textDelegate->textEditViewShouldChangeCharactersInRange(
                field.get(), location, rangeLength, replacement, m_column, model(), self.get());
        }
        if (!allowed) return;
    }

    // The delegate receives a number or normalized text, depending on the pad. In adding mode this
    // is the typed number without the original.
    const ns::Value value = m_isNumeric ? numberValue(newNumber) : textValue(getNewStringFrom(newEntry));
    const ns::Value displayValue = getDisplayValueForValue(value);
    auto valueDelegate = editValueDelegate();
    // The last question before the entry changes: a refusal discards the key.
    if (valueDelegate && !valueDelegate->editDelegateValueShouldApplyValue(self.get(), value, displayValue, m_column,
                                                                           model(), nullptr)) {
        return;
    }
    changeSelectedString(newEntry);
    // Has to follow the change, because which of the two keys a slot shows depends on whether the
    // entry is empty.
    if (m_shouldCheckButtonsState) reloadTwoAlternativeSlots();
    if (valueDelegate) {
        valueDelegate->editDelegateValueDidApplyValue(self.get(), value, displayValue, m_column, model(), nullptr);
    }
    // Lets Done skip a value that has been delivered. In adding mode the total is compared with
    // it, so an original of 10 and a typed 5 are still reported as 15 at Done.
    m_handedBackValue = value;
    // The delegate may want the extra button shown for some entries and hidden for others, so it
    // is asked again.
    if (m_enableNumButton) setEnableNumButton(true);
    // By now the value is stored. A refusal only withholds the notice that editing has ended.
    if (textDelegate && !textDelegate->textEditViewShouldEndEditing(field.get(), m_column, model(), self.get())) return;
    if (textDelegate) textDelegate->textEditViewDidEndEditing(field.get(), m_column, model(), self.get());
}

void NumPadViewController::applySelectedButtonCode(const std::string& code) {
    if (!m_useAmountPerc || (code != NUMPAD_BUTTON_AMOUNT && code != NUMPAD_BUTTON_PERC)) return;
    // The mode keys are in the side grid with the right layout and in the number grid otherwise.
    auto modeGrid = m_enableRightLayout && keyPadCollectionView() ? keyPadCollectionView() : numPadCollectionView();

    const std::uint64_t digits = decimalDigitsForButtonCode(code);
    // Copies the mode's own settings to the default code, where the rest of the keypad reads them.
    // The decimals go first, since the formatter used below depends on them.
    applyDecimalDigits(digits);
    applyMinValue(minValueForButtonCode(code));
    applyMaxValue(maxValueForButtonCode(code));

    std::optional<double> number = getNumberValue();
    if (number) {
        // Rounding comes before the limit check: 100.4 with no decimals becomes 100 and passes a
        // maximum of 100.
        const double rounded = DecimalRounding::round(*number, static_cast<int>(digits));
        const auto maximum = maxValue();
        const auto minimum = minValue();
        // A value that does not fit the new mode is reset, not cut to the limit: 250 as an amount
        // becomes 0 after switching to percent with its maximum of 100.
        number = ((maximum && rounded > *maximum) || (minimum && rounded < *minimum)) ? 0.0 : rounded;
    }
    // The switch changes the value without telling the edit value delegate: it still has the earlier one.
    const ns::Value handedBack = m_handedBackValue;
    applySelectedNumber(number);
    m_handedBackValue = handedBack;

    if (m_numPadButtonsArray) {
        // The two modes can differ in decimals, and with them the separator key comes or goes, so
        // the number grid is rebuilt.
        m_numPadButtonsArray.reset();
        if (auto grid = numPadCollectionView()) grid->reloadData();
    }
    const std::vector<Key> keys = buttonObjectsForCollectionView(modeGrid.get());
    // Marks are removed from the whole grid first, so that one mode key at most is marked
    // afterwards.
    for (const Key& key : keys) key->setIsSelected(std::nullopt);
    for (const Key& key : keys) {
        if (key->code() == code) {
            key->setIsSelected(1);
            break;
        }
    }
    if (modeGrid) modeGrid->reloadData();
    // Keys built from now on take their mark from this code, and the title takes its sign from it,
    // so it has to be set before the next call.
    m_lastSelectedButtonCode = code;
    checkAndApplyNumPadTitle();
}

void NumPadViewController::checkAndApplyNumPadTitle() {
    auto label = numTitleLabel();
    if (!label) return;
    // Without a title the line gives up its height, and the display area moves up to the top.
    if (m_numPadTitle.empty()) {
        label->setText("");
        label->setAlpha(0);
        if (m_titleHeight) m_titleHeight->setConstant(0);
        return;
    }
    label->setAlpha(1);
    if (m_titleHeight) m_titleHeight->setConstant(kTitleLineHeight);
    const std::string title = NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(m_numPadTitle);
    // The active mode's sign is put before the translated title, for example "(%) " and then the
    // title.
    if (m_lastSelectedButtonCode == NUMPAD_BUTTON_PERC) {
        label->setText("(%) " + title);
    } else if (m_lastSelectedButtonCode == NUMPAD_BUTTON_AMOUNT) {
        label->setText("(" + GlobalFormatters::currencyFormatter()->currencySymbol() + ") " + title);
    } else {
        label->applyTranslationKey(m_numPadTitle);
    }
}

// ---- Actions ----

void NumPadViewController::didNumButtonTapped(const std::shared_ptr<ns::Object>&) {
    if (auto d = delegate()) d->numPadViewControllerDidNumButtonTapped(*this, numButton().get());
}

void NumPadViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // In a container the number goes back with the dismissal, so the edit value delegate is not
    // called on this path.
    if (auto container = topContainerViewController()) {
        container->dismissWithReturnedObject(std::make_shared<NumPadReturnedValue>(getNumberValue()));
        return;
    }
    // Outside the container nobody receives a returned object: the edit value delegate gets the result (when it
    // does not have it yet), and the keypad closes as Close does, not as Cancel.
    handBackValueIfNeeded();
    didCloseButtonTapped(sender);
}

void NumPadViewController::handBackValueIfNeeded() {
    const ns::Value value = currentValue();
    // Values already delivered key by key are not delivered twice. What remains are changes the
    // delegate was not told of, such as the one made by a mode switch.
    if (value == m_handedBackValue) return;
    auto valueDelegate = editValueDelegate();
    if (!valueDelegate) return;
    auto self = std::static_pointer_cast<ns::Object>(shared_from_this());
    const ns::Value displayValue = getDisplayValueForValue(value);
    if (!valueDelegate->editDelegateValueShouldApplyValue(self.get(), value, displayValue, m_column, model(),
                                                          nullptr)) {
        return;
    }
    valueDelegate->editDelegateValueDidApplyValue(self.get(), value, displayValue, m_column, model(), nullptr);
    // Recorded after acceptance only, so a refused value would be offered again.
    m_handedBackValue = value;
}

void NumPadViewController::presentAsKeyboardFromViewController(const std::shared_ptr<ui::ViewController>& vc) {
    // The keypad has to be owned by a shared pointer at this point, since shared_from_this depends
    // on it.
    TopContainerViewController::presentFromBottomVC(std::static_pointer_cast<ui::ViewController>(shared_from_this()),
                                                    false, vc, false, kKeyboardSize, kKeyboardInsets);
}

// ---- Geometry ----

std::shared_ptr<ui::CollectionViewFlowLayout> NumPadViewController::flowLayoutForCollectionView(
    const ui::CollectionView* collectionView) {
    if (!isOwnGrid(collectionView)) return nullptr;
    return std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(collectionView->collectionViewLayout());
}

namespace {

std::uint64_t linesOfSection(std::size_t slots, bool notificationPad) {
    if (notificationPad) return 1;
    // Division rounded up: 9 keys give 3 lines, 10 give 4 and 2 give 1. An empty section still
    // counts as one line.
    return std::max<std::uint64_t>(1, (slots + maxItemsPerLine - 1) / maxItemsPerLine);
}

std::uint64_t linesOfStructure(const NumPadViewController::Structure& structure, bool notificationPad) {
    std::uint64_t lines = 0;
    for (const auto& section : structure) lines += linesOfSection(section.size(), notificationPad);
    // Sections do not share lines, so their counts add up: 9 digits and then 2 keys make 3 + 1 =
    // 4. The minimum of 1 matters because the result is used as a divisor.
    return std::max<std::uint64_t>(1, lines);
}

}  // namespace

std::uint64_t NumPadViewController::getTotalLinesForCollectionView(const ui::CollectionView* collectionView) {
    const Structure* structure = getAllButtonsArrayForCollectionView(collectionView);
    return structure ? linesOfStructure(*structure, m_isNotificationPad) : 1;
}

std::uint64_t NumPadViewController::getNumOfLinesForCollectionView(const ui::CollectionView* collectionView,
                                                                   std::uint64_t section) {
    const Section* keys = getButtonArrayForCollectionView(collectionView, section);
    return linesOfSection(keys ? keys->size() : 0, m_isNotificationPad);
}

std::uint64_t NumPadViewController::getNumOfItemsPerLineForCollectionView(const ui::CollectionView* collectionView,
                                                                          std::uint64_t section) {
    const Section* keys = getButtonArrayForCollectionView(collectionView, section);
    const std::uint64_t slots = keys ? keys->size() : 0;
    // At least 1, since key widths are divided by it. The notification pad puts the whole section
    // on one line and ignores the limit of three.
    return std::max<std::uint64_t>(1, m_isNotificationPad ? slots : std::min(maxItemsPerLine, slots));
}

double NumPadViewController::getDefaultLineSpacingForCollectionView(const ui::CollectionView*, std::uint64_t) {
    return m_isPinPad ? kPinLineSpacing : kGridSpacing;
}

double NumPadViewController::getDefaultItemSpacingForCollectionView(const ui::CollectionView* collectionView,
                                                                    std::uint64_t) {
    if (m_isPinPad) return kPinItemSpacing;
    // Used both for the sizes computed here and for the layout's answers. If the two differed, the
    // keys would not fill the line as calculated.
    return isSideGrid(collectionView) ? kSideGridItemSpacing : kGridSpacing;
}

ui::EdgeInsets NumPadViewController::getDefaultInsetsForCollectionView(const ui::CollectionView* collectionView,
                                                                       std::uint64_t section) {
    ui::EdgeInsets insets;
    // A flow layout puts line spacing between lines of the same section only, so the gap between
    // sections has to come from the inset. The height calculation counts the same gap there.
    if (section > 0) insets.top = getDefaultLineSpacingForCollectionView(collectionView, section);
    return insets;
}

ui::Size NumPadViewController::getNetContentSizeForCollectionView(const ui::CollectionView* collectionView) {
    if (!isOwnGrid(collectionView)) return {};
    const ui::Rect frame = collectionView->frame();
    const ui::EdgeInsets inset = collectionView->contentInset();
    const ui::EdgeInsets first = getDefaultInsetsForCollectionView(collectionView, 0);
    ui::Size size{frame.width(), frame.height()};
    // The result can still be zero or negative in a very small frame, so callers test for a
    // positive size.
    if (size.width > 0) size.width -= inset.left + inset.right + first.left + first.right;
    if (size.height > 0) size.height -= inset.top + inset.bottom + first.top + first.bottom;
    return size;
}

ui::Size NumPadViewController::getDefaultItemSizeForCollectionView(const ui::CollectionView* collectionView,
                                                                   std::uint64_t section) {
    const ui::Size net = getNetContentSizeForCollectionView(collectionView);
    // Before the first layout the frame has no size, and the zero size returned here stops the
    // later calculations as well.
    if (!(net.width > 0 && net.height > 0)) return {};
    std::uint64_t perLine = getNumOfItemsPerLineForCollectionView(collectionView, section);
    // A short last line of the number grid keeps the key width of a full line.
    if (isNumberGrid(collectionView) && section > 0) perLine = maxItemsPerLine;
    const double itemSpacing = getDefaultItemSpacingForCollectionView(collectionView, section);
    // The gaps are taken off before dividing: a net width of 282 with three keys and gaps of 8
    // gives (282 - 16) / 3 = 88.67, so 88. Rounding up could make the line too wide and push its
    // last key to the next one.
    ui::Float width =
        floorSingle((net.width - itemSpacing * static_cast<double>(perLine - 1)) / static_cast<double>(perLine));
    if (!(width > 0)) width = 0;
    std::uint64_t lines = getTotalLinesForCollectionView(collectionView);
    // Side keys line up with the number lines.
    if (isSideGrid(collectionView)) {
        // The larger line count sets the key height, so two side keys beside four number lines are
        // as high as a number key. getItemSizeForCollectionView gives the height left over to
        // Done.
        lines = std::max(lines, getTotalLinesForCollectionView(numPadCollectionView().get()));
    }
    const double lineSpacing = getDefaultLineSpacingForCollectionView(collectionView, section);
    ui::Float height =
        floorSingle((net.height - lineSpacing * static_cast<double>(lines - 1)) / static_cast<double>(lines));
    if (!(height > 0)) return {width, 0};
    const double ratio = m_itemWidthAndHeightRatio;
    // The ratio is width by height, and the side that is too long is cut, so a key does not
    // outgrow its share. With a ratio of 2, a key of 88 by 69 becomes 88 by 44.
    if (width > 0 && ratio != 0) {
        if (useSquareButtons()) {
            width = height = std::min(width, height);
        } else if (ratio * height < width) {
            width = ratio * height;
        } else if (width / ratio < height) {
            height = width / ratio;
        }
    }
    return {width, height};
}

ui::Size NumPadViewController::getRemainingContentSizeForCollectionView(const ui::CollectionView* collectionView,
                                                                        std::uint64_t section) {
    const ui::Size item = getDefaultItemSizeForCollectionView(collectionView, section);
    const ui::Size net = getNetContentSizeForCollectionView(collectionView);
    if (!(item.width > 0 && item.height > 0 && net.width > 0 && net.height > 0)) return {};
    const double perLine = static_cast<double>(getNumOfItemsPerLineForCollectionView(collectionView, section));
    const double lines = static_cast<double>(getTotalLinesForCollectionView(collectionView));
    const double itemSpacing = getDefaultItemSpacingForCollectionView(collectionView, section);
    const double lineSpacing = getDefaultLineSpacingForCollectionView(collectionView, section);
    // The space left after the keys and the gaps between them. For a net width of 282 and keys of
    // 88, a full line leaves 2 and a line of two keys leaves 282 - 176 - 8 = 98.
    return {net.width - item.width * perLine - itemSpacing * (perLine - 1),
            net.height - item.height * lines - lineSpacing * (lines - 1)};
}

ui::Size NumPadViewController::getItemSizeForCollectionView(const ui::CollectionView* collectionView,
                                                            ns::IndexPath indexPath) {
    if (indexPath.section < 0) return {};
    const auto section = static_cast<std::uint64_t>(indexPath.section);
    ui::Size size = getDefaultItemSizeForCollectionView(collectionView, section);
    // Keys with a fixed ratio are not stretched. Their spare space becomes section insets in
    // getInsetForCollectionView.
    if (!(size.width > 0 && size.height > 0) || m_itemWidthAndHeightRatio != 0) return size;
    const ui::Size left = getRemainingContentSizeForCollectionView(collectionView, section);
    if (left.width <= 0 && left.height <= 0) return size;
    const Key key = getButtonObjectAtIndexPath(indexPath, collectionView);
    if (!key) return size;
    // The "0" takes the spare width of its line: 88 + 98 = 186, and with the gap of 8 and a clear
    // key of 88 the line is exactly 282 wide.
    if (key->code() == "0" && left.width > 0) size.width += left.width;
    // Done takes the spare height of the side grid. At a net height of 300 with keys of 69, Done
    // and Close leave 154, so Done becomes 223 and 223 + 8 + 69 = 300.
    if (key->code() == NUMPAD_BUTTON_DONE && left.height > 0) size.height += left.height;
    return size;
}

ui::EdgeInsets NumPadViewController::getInsetForCollectionView(const ui::CollectionView* collectionView,
                                                               std::uint64_t section) {
    ui::EdgeInsets insets = getDefaultInsetsForCollectionView(collectionView, section);
    // With stretched keys the spare width has gone into the "0" key, so there is nothing to
    // distribute.
    if (m_itemWidthAndHeightRatio == 0) return insets;
    ui::Float left = getRemainingContentSizeForCollectionView(collectionView, section).width;
    if (!(left > 0)) return insets;
    const std::uint64_t perLine = getNumOfItemsPerLineForCollectionView(collectionView, section);
    if (perLine < maxItemsPerLine) {
        // A short line stands under the right-hand columns.
        const ui::Size item = getDefaultItemSizeForCollectionView(collectionView, section);
        const double shift = (item.width + getDefaultItemSpacingForCollectionView(collectionView, section)) *
                             static_cast<double>(maxItemsPerLine - perLine);
        // With keys of 60, gaps of 20 and a net width of 282, a line of two leaves 142. The shift
        // is 80 and the remaining 62 is halved, so the line starts at 111, right under the middle
        // column of the full lines, which start at 31.
        if (left >= shift) {
            insets.left += shift;
            left -= shift;
        }
    }
    const ui::Float half = floorSingle(left / 2);
    insets.left += half;
    // The right side takes the rest, so an odd amount is not lost to rounding.
    insets.right += left - half;
    return insets;
}

ui::Size NumPadViewController::preferredContentSize() {
    // A pad with a single line, such as the stepper alone, asks for a small size. Asking builds
    // the number structure if it does not exist yet.
    return linesOfStructure(numPadButtonsArray(), m_isNotificationPad) == 1 ? kPreferredOneLineSize : kPreferredSize;
}

void NumPadViewController::showNumButton(bool show) {
    if (auto button = numButton()) button->setAlpha(show ? 1.0 : 0.0);
    // Hiding also switches off the width constraint. The low-priority zero width from loadView
    // then applies, and the entry line gains the space.
    setConstraintActive(m_numButtonWidthRatio, show);
}

void NumPadViewController::loadCell(NumPadCollectionViewCell& cell, ns::IndexPath indexPath,
                                    const ui::CollectionView* collectionView) {
    const Key key = getButtonObjectAtIndexPath(indexPath, collectionView);
    Key selected;
    if (key && !key->code().empty()) selected = getSelectedItemForButton(key->code());
    // An empty name leaves the cell's own colour in place.
    if (!m_numPadButtonBackgroundContainerViewColorName.empty()) {
        cell.setNumPadButtonBackgroundContainerViewColorName(m_numPadButtonBackgroundContainerViewColorName);
    }
    cell.setUseRoundButton(m_isPinPad && useSquareButtons());
    // The chosen value is passed along with the key, so a key with a value list can show the
    // selection. A missing key is handed on as null, which the cell has to accept.
    cell.loadWithButtonObject(key, selected);
}

// ---- Grid data source and delegates ----

long NumPadViewController::numberOfSectionsInCollectionView(ui::CollectionView& collectionView) {
    // The grid's first question builds the structure. Sections and items are counted from the same
    // cached object, so the numbers agree with each other.
    const Structure* structure = getAllButtonsArrayForCollectionView(&collectionView);
    return structure ? static_cast<long>(structure->size()) : 0;
}

long NumPadViewController::numberOfItemsInSection(ui::CollectionView& collectionView, long section) {
    if (section < 0) return 0;
    const Section* keys = getButtonArrayForCollectionView(&collectionView, static_cast<std::uint64_t>(section));
    return keys ? static_cast<long>(keys->size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell> NumPadViewController::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                                     ns::IndexPath indexPath) {
    // prepareCollectionView registers this identifier before it sets the data source.
    auto cell = collectionView.dequeueReusableCell(kNumPadCellReuseIdentifier, indexPath);
    if (auto keyCell = std::dynamic_pointer_cast<NumPadCollectionViewCell>(cell)) {
        if (isOwnGrid(&collectionView)) loadCell(*keyCell, indexPath, &collectionView);
    }
    return cell;
}

bool NumPadViewController::shouldSelectItemAtIndexPath(ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    const Key key = getButtonObjectAtIndexPath(indexPath, &collectionView);
    // A position without a key passes here and is stopped in didSelectItemAtIndexPath.
    return !(key && key->isProtectedFlag());
}

void NumPadViewController::didSelectItemAtIndexPath(ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    // A key is a push button, so it does not stay selected in the grid, and it can be tapped again
    // at once.
    collectionView.deselectItemAtIndexPath(indexPath, false);
    const Key key = getButtonObjectAtIndexPath(indexPath, &collectionView);
    if (!key || key->isProtectedFlag()) return;
    // A key may close the keypad; it stays alive until the tap is handled.
    auto self = shared_from_this();
    didSelectButtonObject(key, indexPath, &collectionView);
}

std::optional<ui::Size> NumPadViewController::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                     ui::CollectionViewLayout&,
                                                                     ns::IndexPath indexPath) {
    // For a grid that is not the keypad's own there is no answer, and the size is not decided
    // here.
    if (!isOwnGrid(&collectionView)) return std::nullopt;
    return getItemSizeForCollectionView(&collectionView, indexPath);
}

std::optional<ui::EdgeInsets> NumPadViewController::insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                                           ui::CollectionViewLayout&, long section) {
    if (!isOwnGrid(&collectionView) || section < 0) return std::nullopt;
    return getInsetForCollectionView(&collectionView, static_cast<std::uint64_t>(section));
}

std::optional<ui::Float> NumPadViewController::minimumLineSpacingForSectionAtIndex(ui::CollectionView& collectionView,
                                                                                   ui::CollectionViewLayout&,
                                                                                   long section) {
    if (!isOwnGrid(&collectionView) || section < 0) return std::nullopt;
    return getDefaultLineSpacingForCollectionView(&collectionView, static_cast<std::uint64_t>(section));
}

std::optional<ui::Float> NumPadViewController::minimumInteritemSpacingForSectionAtIndex(
    ui::CollectionView& collectionView, ui::CollectionViewLayout&, long section) {
    if (!isOwnGrid(&collectionView) || section < 0) return std::nullopt;
    return getDefaultItemSpacingForCollectionView(&collectionView, static_cast<std::uint64_t>(section));
}

void NumPadViewController::zovCollectionViewLayoutAttributesDidAppliedToReusableView(ZOVCollectionViewLayoutAttributes&,
                                                                                     ui::CollectionReusableView& view) {
    auto shared = std::static_pointer_cast<ui::View>(view.shared_from_this());
    auto engine = UIViewTheme::getThemeView(shared);
    // A view that already has a themed background keeps it. The border colour is a fallback for
    // the others.
    if (engine && engine->backgroundColorThemeName()) return;
    UIViewTheme::applyThemeBackgroundColorName(shared, std::string("numPadButtonBorderColor"));
}

// ---- The scene ----

// The storyboard scene: title line, display area (num button, entry line, total line) and the main view holding
// the number grid and the side grid.
void NumPadViewController::loadView() {
    auto root = ui::View::create<ZOVView>();
    setView(root);
    const auto safeArea = root->safeAreaLayoutGuide();

    auto title = ui::View::create<ZOVLabel>();
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(title);
    // Kept as a member because checkAndApplyNumPadTitle opens the line when there is a title.
    // Until then it takes no space.
    m_titleHeight = title->heightAnchor().constraintEqualToConstant(0);
    ui::LayoutConstraint::activateConstraints({
        title->topAnchor().constraintEqualToAnchor(safeArea->topAnchor(), 0),
        title->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 8),
        title->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), -8),
        m_titleHeight,
    });
    m_numTitleLabel = title;

    auto display = ui::View::create<ZOVView>();
    display->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(display);
    ui::LayoutConstraint::activateConstraints({
        display->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 0),
        display->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 0),
        display->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), 0),
        display->heightAnchor().constraintEqualToConstant(kDisplayAreaHeight),
    });
    m_numLabelView = display;

    auto button = ui::View::create<ZOVButton>();
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    display->addSubview(button);
    // Created but not activated here: showNumButton switches it on to make the button as wide as
    // it is high.
    m_numButtonWidthRatio = button->widthAnchor().constraintEqualToAnchor(button->heightAnchor(), 1.0, 0);
    auto collapsed = button->widthAnchor().constraintEqualToConstant(0);
    // The low priority lets the ratio win while it is active. Without the ratio, this constraint
    // collapses the button to zero width.
    collapsed->setPriority(250);
    ui::LayoutConstraint::activateConstraints({
        button->leadingAnchor().constraintEqualToAnchor(display->leadingAnchor(), 8),
        button->topAnchor().constraintEqualToAnchor(display->topAnchor(), 8),
        button->bottomAnchor().constraintEqualToAnchor(display->bottomAnchor(), -8),
        collapsed,
    });
    // The button belongs to this controller's own view, so a strong pointer in its action would
    // form a cycle and keep the keypad alive.
    std::weak_ptr<NumPadViewController> weakSelf = std::static_pointer_cast<NumPadViewController>(shared_from_this());
    button->addAction(
        [weakSelf](ui::Control& sender, ui::Event*) {
            if (auto self = weakSelf.lock()) self->didNumButtonTapped(sender.shared_from_this());
        },
        ui::ControlEventTouchUpInside);
    m_numButton = button;

    auto entry = ui::View::create<ZOVLabel>();
    entry->setTextAlignment(ui::TextAlignment::Right);
    entry->setTranslatesAutoresizingMaskIntoConstraints(false);
    display->addSubview(entry);
    auto total = ui::View::create<ZOVLabel>();
    total->setTextAlignment(ui::TextAlignment::Right);
    total->setTranslatesAutoresizingMaskIntoConstraints(false);
    display->addSubview(total);
    // The total line starts closed, and setIsAddingValue opens it.
    m_totalLabelHeight = total->heightAnchor().constraintEqualToConstant(0);
    ui::LayoutConstraint::activateConstraints({
        entry->leadingAnchor().constraintEqualToAnchor(button->trailingAnchor(), 8),
        entry->trailingAnchor().constraintEqualToAnchor(display->trailingAnchor(), -12),
        entry->topAnchor().constraintEqualToAnchor(display->topAnchor(), 4),
        total->topAnchor().constraintEqualToAnchor(entry->bottomAnchor(), 0),
        total->leadingAnchor().constraintEqualToAnchor(entry->leadingAnchor(), 0),
        total->trailingAnchor().constraintEqualToAnchor(entry->trailingAnchor(), 0),
        total->bottomAnchor().constraintEqualToAnchor(display->bottomAnchor(), -4),
        m_totalLabelHeight,
    });
    m_numLabel = entry;
    m_totalLabel = total;

    auto main = ui::View::create<ZOVView>();
    main->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(main);
    // The four edge constraints are members because the insets are written into their constants
    // later.
    m_mainViewTop = main->topAnchor().constraintEqualToAnchor(display->bottomAnchor(), 0);
    m_mainViewBottom = main->bottomAnchor().constraintEqualToAnchor(safeArea->bottomAnchor(), 0);
    m_mainViewLeading = main->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), 0);
    m_mainViewTrailing = main->trailingAnchor().constraintEqualToAnchor(root->trailingAnchor(), 0);
    // The centre and width constraints are prepared but left inactive. They replace the leading
    // and trailing ones in the right layout, and applySkin makes the exchange.
    m_mainViewCenter = main->centerXAnchor().constraintEqualToAnchor(root->centerXAnchor(), 0);
    m_mainViewWidth = main->widthAnchor().constraintEqualToAnchor(root->widthAnchor(), 1.0, 0);
    ui::LayoutConstraint::activateConstraints({m_mainViewTop, m_mainViewBottom, m_mainViewLeading, m_mainViewTrailing});
    m_mainView = main;

    auto numbers = ui::View::create<ZOVCollectionView>();
    numbers->setCollectionViewLayout(std::make_shared<ZOVCollectionViewFlowLayout>());
    numbers->setTranslatesAutoresizingMaskIntoConstraints(false);
    main->addSubview(numbers);
    // A member because the right layout releases this edge, and the side grid then takes the space
    // beside the numbers.
    m_numPadTrailing = numbers->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), 0);
    ui::LayoutConstraint::activateConstraints({
        numbers->topAnchor().constraintEqualToAnchor(main->topAnchor(), 0),
        numbers->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), 0),
        numbers->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 0),
        m_numPadTrailing,
    });
    m_numPadCollectionView = numbers;

    auto side = ui::View::create<ZOVCollectionView>();
    side->setCollectionViewLayout(std::make_shared<ZOVCollectionViewFlowLayout>());
    side->setTranslatesAutoresizingMaskIntoConstraints(false);
    main->addSubview(side);
    // The side grid's own constraints take effect with the right layout (see applySkin).
    m_sideGridConstraints = {
        side->topAnchor().constraintEqualToAnchor(main->topAnchor(), 0),
        side->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), 0),
        side->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), 0),
        side->leadingAnchor().constraintEqualToAnchor(numbers->trailingAnchor(), 0),
        side->widthAnchor().constraintEqualToAnchor(main->widthAnchor(), kSideGridWidthRatio, 0),
    };
    m_keyPadCollectionView = side;
}

void NumPadViewController::prepareCollectionView(const std::shared_ptr<ZOVCollectionView>& grid, bool sideGrid) {
    if (!grid) return;
    auto self = std::static_pointer_cast<NumPadViewController>(shared_from_this());
    // The grid stays invisible until viewDidLayoutSubviews, so keys are not seen before they have
    // their final size.
    grid->setAlpha(0);
    grid->setEnableAutoInvalidateLayout(true);
    grid->registerCell(kNumPadCellReuseIdentifier, [] {
        // If the cell's interface file yields nothing, a plain cell made in code is used, so the
        // grid still gets a cell of the expected type.
        if (auto cell = ZOVCollectionViewCell::newFromXib<NumPadCollectionViewCell>()) return cell;
        return ui::View::create<NumPadCollectionViewCell>();
    });
    if (auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(grid->collectionViewLayout())) {
        flow->setMinimumLineSpacing(kGridSpacing);
        flow->setMinimumInteritemSpacing(sideGrid ? kSideGridItemSpacing : kGridSpacing);
        flow->setScrollDirection(ui::CollectionViewScrollDirection::Vertical);
        flow->setHeaderReferenceSize({});
        flow->setFooterReferenceSize({});
        flow->setSectionInset({});
    }
    if (m_isPinPad) {
        grid->setContentInset({});
    } else {
        // In the right layout the two grids stand side by side, so no margin is added at their
        // sides.
        const ui::Float side = m_enableRightLayout ? 0 : kGridSpacing;
        grid->setContentInset({kGridSpacing, side, kGridSpacing, side});
    }
    // The keys start at the inset: a scroll view keeps its offset when its insets change.
    grid->setContentOffset({-grid->contentInset().left, -grid->contentInset().top});
    // Set after the cell registration and the layout values, because from here on the grid can ask
    // for cells and sizes.
    grid->setDataSource(self);
    grid->setDelegate(self);
}

void NumPadViewController::applyMainViewInsets() {
    // The constraints exist only after loadView. Insets stored earlier wait in the member until
    // viewDidLoad calls this.
    if (m_mainViewLeading) m_mainViewLeading->setConstant(m_mainViewInsets.left);
    if (m_mainViewTrailing) m_mainViewTrailing->setConstant(m_mainViewInsets.right);
    if (m_mainViewTop) m_mainViewTop->setConstant(m_mainViewInsets.top);
    if (m_mainViewBottom) m_mainViewBottom->setConstant(m_mainViewInsets.bottom);
}

void NumPadViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    zovNavigationItem()->addNavigationItemType(ZOVNavigationItemMethods::kClose);
    prepareCollectionView(numPadCollectionView(), false);
    prepareCollectionView(keyPadCollectionView(), true);
    if (m_hideNumLabelView) {
        // Removing the display area also removes the constraints that tie the main view to it, so
        // the main view needs a new top edge under the title.
        if (auto display = numLabelView()) display->removeFromSuperview();
        auto main = mainView();
        auto title = numTitleLabel();
        if (main && title) {
            m_mainViewTop = main->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 0);
            m_mainViewTop->setActive(true);
        }
    } else {
        // The labels did not exist when the entry was set, so it is applied again to fill them.
        // The text is the same as before, so the delegate hears nothing.
        applySelectedString(m_selectedString);
    }
    // These setters could do no more than store their values before the view existed. Calling them
    // again carries the values over to the constraints and the button.
    setIsAddingValue(m_isAddingValue);
    setEnableNumButton(m_enableNumButton);
    applyMainViewInsets();
    checkAndApplyNumPadTitle();
    setPreferredContentSize(preferredContentSize());
}

void NumPadViewController::applySkin() {
    ZOVViewController::applySkin();
    auto root = view();
    auto numbers = numPadCollectionView();
    // A PIN pad keeps the backgrounds it already has.
    if (!m_isPinPad) {
        UIViewTheme::applyThemeBackgroundColorName(root, std::string("editBackgroundColor"));
        if (numbers) UIViewTheme::applyThemeBackgroundColorName(numbers, std::string("numPadContainerBackgroundColor"));
        // Applied after the default colour, so a name set on the keypad wins.
        if (numbers && !m_numPadCollectionViewBackgroundColorName.empty()) {
            UIViewTheme::applyThemeBackgroundColorName(numbers, m_numPadCollectionViewBackgroundColorName);
        }
    }
    if (auto display = numLabelView()) {
        UIViewTheme::applyThemeBackgroundColorName(display, std::string("numpadButtonSelectedDefault"));
    }
    if (auto entry = numLabel()) {
        UIViewTheme::applyThemeFontName(entry, std::string("numPadTopView"));
        UIViewTheme::applyThemeTextColorName(entry, std::string("numpadScreenNumberText"));
    }
    if (auto total = totalLabel()) {
        // Removes any sum written earlier. The next change of the entry writes it again.
        total->setText("");
        UIViewTheme::applyThemeTextColorName(total, std::string("numpadScreenTotalLabelText"));
    }
    if (auto button = numButton()) {
        button->setTitle("", ui::ControlStateNormal);
        if (!m_numButtonImageName.empty() && m_numButtonImageBundle) {
            UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(button, m_numButtonImageName,
                                                                           *m_numButtonImageBundle, true);
        }
        button->applyThemeBackgroundColor(13, ui::ControlStateHighlighted);
        if (!m_numButtonTintColorName.empty()) {
            UIButtonTheme::applyThemeTintColorName(button, m_numButtonTintColorName, 0);
        }
    }
    if (m_enableRightLayout) {
        // The old edges are released before the new constraints are activated, because both sets
        // together would tie the same edges twice.
        ui::LayoutConstraint::deactivateConstraints({m_mainViewLeading, m_mainViewTrailing, m_numPadTrailing});
        ui::LayoutConstraint::activateConstraints({m_mainViewCenter, m_mainViewWidth});
        if (keyPadCollectionView()) ui::LayoutConstraint::activateConstraints(m_sideGridConstraints);
        // Only stored here: the constraints change when applyMainViewInsets runs.
        m_mainViewInsets = ui::EdgeInsets{kRightLayoutVerticalInset, 0, -kRightLayoutVerticalInset, 0};
        UIViewTheme::applyThemeBackgroundColorName(root, std::string("numPadViewControllerKeyboardBackgroundColor"));
        if (numbers) UIViewTheme::applyThemeBackgroundColor(numbers, 0);
    } else {
        ui::LayoutConstraint::deactivateConstraints({m_mainViewCenter, m_mainViewWidth});
        // The side grid is removed for good and its constraints are dropped with it. The right
        // layout therefore has to be chosen before the skin is first applied.
        if (auto side = keyPadCollectionView()) side->removeFromSuperview();
        m_sideGridConstraints.clear();
    }
    if (auto title = numTitleLabel()) {
        UIViewTheme::applyThemeFontStyle(title, 2, 5);
        UIViewTheme::applyThemeBackgroundColorName(title, std::string("clearBackgroundColor"));
    }
}

void NumPadViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    // In adding mode typing starts from 0 on top of the original: with an original of 10 the entry
    // shows 0 and the total 10. Once something has been typed, a later appearance leaves it alone.
    if (m_isAddingValue && !m_originalStringDidChanged) changeSelectedString(std::string("0"));
    // Carries out a reload that was requested while the keypad was loaded but hidden. Without such
    // a request the call changes nothing.
    setShouldReload(m_shouldReload);
}

void NumPadViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    // With no parent, navigation controller or container, the keypad is taken to be shown as a
    // popover. If its keys have not been built by now, the grids are loaded here.
    const bool asPopover = !parentViewController() && !navigationController() && !topContainerViewController();
    if (asPopover && !m_numPadButtonsArray) reloadGrids();
    // The grids have been laid out at this point, so the keys can be shown at their proper size.
    if (auto grid = numPadCollectionView()) grid->setAlpha(1);
    if (auto grid = keyPadCollectionView()) grid->setAlpha(1);
}
