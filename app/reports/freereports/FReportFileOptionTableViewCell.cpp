/*
 * Runs one row of the report options, which edits a single named value in a shared record as a
 * switch, a text box or a zoom wheel. The nib builds all three forms on top of each other, and
 * configureCellWithType removes the two that its type does not need. That call also stores the
 * record and the option name, so it has to come before any input is to be saved. Switch, text and
 * wheel handlers write straight into the record and then flag it through markChanged. The delegate
 * hears only of the start of text editing and of taps on certain switches.
 */
#include "reports/freereports/FReportFileOptionTableViewCell.h"

#include <cctype>

#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVPickerView.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/NumberFormatter.h"
#include "ns/Strings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/TextInput.h"

namespace frfoc {

// The default text colour: the skins draw these rows on their plain ground, where the inverted colour would not read.
constexpr std::int64_t kTextColorIndex = 0;
constexpr std::int64_t kFontStyleRegular = 2;
constexpr std::int64_t kFontSizeMedium = 3;
constexpr std::int64_t kSwitchBackgroundIndex = 4;
constexpr std::int64_t kTextViewLayerTheme = 10;
constexpr const char* kLightBorderColor = "lightBorderColor";
constexpr const char* kShadowImage = "topShadow";
constexpr std::int64_t kImageGroupGlobal = 1;
constexpr const char* kFitToPageKey = "labelFitToPage";
constexpr const char* kApplyChanges = "applyChanges";

constexpr double kSide = 15;
constexpr double kLabelHeight = 30;
constexpr double kShadowHeight = 6;
// With the wheel at this height the zoom form uses 15 + 30 + 180 + 5 = 230 points above the
// fit-to-page switch, far more than the 60 points of the nib's frame, so the row height has to be
// supplied from outside.
constexpr double kPickerHeight = 180;

}  // namespace frfoc

// The three alternative content views over one container: the switch row (label and switch), the text row (label
// above a text box) and the zoom row (label, the zoom wheel, "fit to page" with its switch), and the shadow line
// and border along the top.
struct FReportFileOptionTableViewCellNib {
    // Creates the views, links them into a tree, constrains them and lastly fills the cell's
    // fields. The three forms are siblings in one container and are all present when the nib is
    // done; choosing between them is left to configureCellWithType.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<FReportFileOptionTableViewCell>(ui::Rect(0, 0, 320, 60));
        const auto& content = cell->contentView();
        auto container = ui::View::create<ZOVView>();
        auto switchView = ui::View::create<ZOVView>();
        auto switchLabel = ui::View::create<ZOVLabel>();
        auto optionSwitch = ui::View::create<ZOVSwitch>();
        auto textView = ui::View::create<ZOVView>();
        auto textLabel = ui::View::create<ZOVLabel>();
        auto text = ui::View::create<ZOVTextView>();
        auto zoomView = ui::View::create<ZOVView>();
        auto zoomLabel = ui::View::create<ZOVLabel>();
        auto picker = ui::View::create<ZOVPickerView>();
        auto fitLabel = ui::View::create<ZOVLabel>();
        auto fitSwitch = ui::View::create<ZOVSwitch>();
        auto shadow = ui::View::create<ZOVImageView>();
        auto border = ui::View::create<ZOVImageView>();
        // Done for all views in one place, because a view that still translates its autoresizing
        // mask would get extra constraints that clash with those below. A new view has to be added
        // to this list.
        for (const ui::ViewPtr& v :
             std::vector<ui::ViewPtr>{container, switchView, switchLabel, optionSwitch, textView, textLabel, text,
                                      zoomView, zoomLabel, picker, fitLabel, fitSwitch, shadow, border})
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The container goes in first, so the shadow and the border added after it are drawn over
        // its top edge.
        content->addSubview(container);
        content->addSubview(shadow);
        content->addSubview(border);
        for (const auto& v : {switchView, textView, zoomView}) container->addSubview(v);
        switchView->addSubview(switchLabel);
        switchView->addSubview(optionSwitch);
        textView->addSubview(textLabel);
        textView->addSubview(text);
        zoomView->addSubview(zoomLabel);
        zoomView->addSubview(picker);
        zoomView->addSubview(fitLabel);
        zoomView->addSubview(fitSwitch);
        // A long translation shrinks to 70 percent of its font size at the least, as the label has
        // to stop 15 points short of the switch on the same line.
        switchLabel->setAdjustsFontSizeToFitWidth(true);
        switchLabel->setMinimumScaleFactor(0.7);
        fitSwitch->setOn(true);
        picker->setClipsToBounds(true);

        // Both constraints are written so that a positive constant moves the container inwards,
        // which lets awakeFromNib give the two of them the same value.
        auto leading = container->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), frfoc::kSide);
        auto trailing = content->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor(), frfoc::kSide);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            leading,
            trailing,
            container->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            container->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            shadow->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            shadow->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            shadow->heightAnchor().constraintEqualToConstant(frfoc::kShadowHeight),
            border->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            border->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
            border->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            border->heightAnchor().constraintEqualToConstant(1),
            // The switch row.
            switchLabel->leadingAnchor().constraintEqualToAnchor(switchView->leadingAnchor()),
            switchLabel->centerYAnchor().constraintEqualToAnchor(switchView->centerYAnchor()),
            switchLabel->trailingAnchor().constraintLessThanOrEqualToAnchor(optionSwitch->leadingAnchor(),
                                                                            -frfoc::kSide),
            optionSwitch->trailingAnchor().constraintEqualToAnchor(switchView->trailingAnchor()),
            optionSwitch->centerYAnchor().constraintEqualToAnchor(switchView->centerYAnchor()),
            // The text row.
            textLabel->topAnchor().constraintEqualToAnchor(textView->topAnchor(), frfoc::kSide),
            textLabel->leadingAnchor().constraintEqualToAnchor(textView->leadingAnchor()),
            textLabel->trailingAnchor().constraintEqualToAnchor(textView->trailingAnchor()),
            textLabel->heightAnchor().constraintEqualToConstant(frfoc::kLabelHeight),
            text->topAnchor().constraintEqualToAnchor(textLabel->bottomAnchor(), 5),
            text->leadingAnchor().constraintEqualToAnchor(textView->leadingAnchor()),
            text->trailingAnchor().constraintEqualToAnchor(textView->trailingAnchor()),
            text->bottomAnchor().constraintEqualToAnchor(textView->bottomAnchor(), -frfoc::kSide),
            // The zoom row.
            zoomLabel->topAnchor().constraintEqualToAnchor(zoomView->topAnchor(), frfoc::kSide),
            zoomLabel->leadingAnchor().constraintEqualToAnchor(zoomView->leadingAnchor()),
            zoomLabel->trailingAnchor().constraintEqualToAnchor(zoomView->trailingAnchor()),
            zoomLabel->heightAnchor().constraintEqualToConstant(frfoc::kLabelHeight),
            picker->topAnchor().constraintEqualToAnchor(zoomLabel->bottomAnchor()),
            picker->leadingAnchor().constraintEqualToAnchor(zoomView->leadingAnchor()),
            picker->trailingAnchor().constraintEqualToAnchor(zoomView->trailingAnchor()),
            picker->heightAnchor().constraintEqualToConstant(frfoc::kPickerHeight),
            fitLabel->leadingAnchor().constraintEqualToAnchor(zoomView->leadingAnchor()),
            fitLabel->centerYAnchor().constraintEqualToAnchor(fitSwitch->centerYAnchor()),
            fitLabel->trailingAnchor().constraintLessThanOrEqualToAnchor(fitSwitch->leadingAnchor(), -frfoc::kSide),
            fitSwitch->topAnchor().constraintEqualToAnchor(picker->bottomAnchor(), 5),
            fitSwitch->trailingAnchor().constraintEqualToAnchor(zoomView->trailingAnchor()),
        };
        // Each form is pinned to all four edges of the container, so whichever one remains fills
        // it and no constraint has to change when the others go. In the text form the box takes
        // what is left: a 165 point row gives it 165 - 15 - 30 - 5 - 15 = 100 points.
        for (const auto& v : {switchView, textView, zoomView}) {
            constraints.push_back(v->topAnchor().constraintEqualToAnchor(container->topAnchor()));
            constraints.push_back(v->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()));
            constraints.push_back(v->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()));
            constraints.push_back(v->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()));
        }
        // Activated after the views have been added, since a constraint needs both of its views
        // under a common ancestor.
        ui::LayoutConstraint::activateConstraints(constraints);

        cell->m_switchCellView = switchView;
        cell->m_optionSwitchLabel = switchLabel;
        cell->m_optionSwitch = optionSwitch;
        cell->m_textCellView = textView;
        cell->m_optionTextLabel = textLabel;
        cell->m_optionTextView = text;
        cell->m_zoomCellView = zoomView;
        cell->m_optionZoomLabel = zoomLabel;
        cell->m_zoomPickerView = picker;
        cell->m_fitToPageLabel = fitLabel;
        cell->m_fitToPageSwitch = fitSwitch;
        cell->m_shadowImageView = shadow;
        cell->m_borderImageView = border;
        // The two side constraints are kept because awakeFromNib changes their constants on a
        // phone.
        cell->m_containerViewLeadingToSuperViewConstraint = leading;
        cell->m_containerViewTrailingToSuperViewConstraint = trailing;
        // The nib holds the views strongly until the cell owns them through its content view.
        return {cell};
    }
};

namespace {
// The initialiser is there for its side effect: it registers the nib during static initialisation.
const bool kFReportFileOptionTableViewCellNibRegistered = FReportFileOptionTableViewCell::registerNib();
}  // namespace

bool FReportFileOptionTableViewCell::registerNib() {
    // The lambda runs on the first call only; later calls just return the stored result.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &FReportFileOptionTableViewCellNib::build);
        (void)staticClass();
        return true;
    }();
    (void)kFReportFileOptionTableViewCellNibRegistered;
    return registered;
}

std::shared_ptr<FReportFileOptionTableViewCell> FReportFileOptionTableViewCell::newFromXib() {
    // Makes the lookup by name independent of whether the namespace constant has been initialised
    // yet.
    registerNib();
    return ZOVTableViewCell::newFromXibName<FReportFileOptionTableViewCell>(std::string(kNibName));
}

const ns::Class& FReportFileOptionTableViewCell::staticClass() {
    // Built on first use, so code that runs during static initialisation, such as registerNib, can
    // already ask for it.
    static const ns::Class cls("FReportFileOptionTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<FReportFileOptionTableViewCell>(); });
    return cls;
}
const ns::Class& FReportFileOptionTableViewCell::objectClass() const { return staticClass(); }

std::shared_ptr<FReportFileOptionTableViewCell> FReportFileOptionTableViewCell::self() {
    // Works only on a cell owned by a shared_ptr, which rules out calls from a constructor.
    return std::static_pointer_cast<FReportFileOptionTableViewCell>(shared_from_this());
}

// Builds a translation key from an option name by raising its first letter and adding a prefix:
// "landscape" gives "labelLandscape", or "labelReportLandscape" when textOption is true. An empty
// name gives an empty key. The margin cell uses it for its labels too, so a change of the pattern
// affects both.
std::string FReportFileOptionTableViewCell::labelKeyForOption(const std::string& option, bool textOption) {
    if (option.empty()) return {};
    std::string first = option.substr(0, 1);
    // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
    // char can hold when the name starts with a non-ASCII byte. Only the first byte is changed.
    first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    return ns::format(textOption ? "labelReport%@%@" : "label%@%@", {ns::Value(first), ns::Value(option.substr(1))});
}

// ---- Set-up ----

void FReportFileOptionTableViewCell::awakeFromNib() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The switch actions capture the cell weakly. A strong capture would let a switch inside the
    // cell keep that same cell alive through its stored action.
    auto weak = std::weak_ptr<FReportFileOptionTableViewCell>(self());
    if (auto sw = optionSwitch())
        sw->addTarget(
            self(),
            [weak](ui::Control& control, ui::Event*) {
                // Nothing happens if the cell is already gone when the action fires.
                if (auto cell = weak.lock())
                    cell->didOptionSwitchTapped(std::static_pointer_cast<ui::View>(control.shared_from_this()));
            },
            ui::ControlEventValueChanged);
    if (auto sw = fitToPageSwitch())
        sw->addTarget(
            self(),
            [weak](ui::Control&, ui::Event*) {
                if (auto cell = weak.lock()) cell->didFitToPageSwitchTapped();
            },
            ui::ControlEventValueChanged);
    if (auto text = optionTextView()) {
        // As the text box's delegate the cell sees edits before they are applied, in
        // textViewShouldChangeTextInRange, and afterwards, in textViewDidChange.
        text->setDelegate(std::static_pointer_cast<ui::TextViewDelegate>(self()));
        // Goes with the refusal of line breaks in textViewShouldChangeTextInRange: the return key
        // ends editing instead of adding a line.
        text->setReturnKeyType(ui::ReturnKeyType::Done);
    }
    if (auto picker = zoomPickerView()) {
        // Both roles are assigned before the reload, because the reload asks the data source for
        // counts and the delegate for titles.
        picker->setDataSource(std::static_pointer_cast<ui::PickerViewDataSource>(self()));
        picker->setDelegate(std::static_pointer_cast<ui::PickerViewDelegate>(self()));
        picker->reloadAllComponents();
    }
    // A phone uses its own inset in place of the 15 points set by the nib; other devices keep the
    // nib's value.
    if (GlobalMethods::isIphoneDevice()) {
        if (auto c = m_containerViewLeadingToSuperViewConstraint.lock()) c->setConstant(kPhoneContainerInset);
        if (auto c = m_containerViewTrailingToSuperViewConstraint.lock()) c->setConstant(kPhoneContainerInset);
    }
    ZOVTableViewCell::awakeFromNib();
}

void FReportFileOptionTableViewCell::applySkin() {
    // The base class goes first, so the colours and fonts set below have the last word for these
    // views.
    ZOVTableViewCell::applySkin();
    const auto me = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeTextColor(me, frfoc::kTextColorIndex);
    // Lists the views of all three forms, as this method does not look at the cell type.
    UIViewTheme::applyThemeTextColorOnViews(
        frfoc::kTextColorIndex,
        {optionTextLabel(), optionSwitchLabel(), optionTextView(), fitToPageLabel(), optionZoomLabel()});
    UIViewTheme::applyThemeFontStyleOnViews(
        frfoc::kFontStyleRegular, frfoc::kFontSizeMedium,
        {optionTextLabel(), optionSwitchLabel(), optionTextView(), fitToPageLabel(), optionZoomLabel()});
    UIViewTheme::applyThemeBackgroundColorOnViews(frfoc::kSwitchBackgroundIndex, {optionSwitch(), fitToPageSwitch()});
    UIViewTheme::applyThemeBackgroundImageNameOnViews(frfoc::kShadowImage, frfoc::kImageGroupGlobal,
                                                      {shadowImageView(), borderImageView()});
    if (auto text = optionTextView())
        UIViewTheme::applyLayerThemeWithColorThemeName(text, frfoc::kTextViewLayerTheme, frfoc::kLightBorderColor);
}

void FReportFileOptionTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    // This label has a fixed key, so it can be translated even before the cell has been given an
    // option.
    if (auto label = fitToPageLabel()) label->applyTranslationKey(frfoc::kFitToPageKey);
    // Without an option name there is no key to build, as on a cell that has not been configured
    // yet.
    if (m_optionDescription.empty()) return;
    if (m_cellType == kSwitchType) {
        if (auto label = optionSwitchLabel()) label->applyTranslationKey(labelKeyForOption(m_optionDescription, false));
    } else if (m_cellType == kTextType) {
        if (auto label = optionTextLabel()) label->applyTranslationKey(labelKeyForOption(m_optionDescription, true));
        // The value becomes the text box's placeholder and floating title; the record keeps it.
        auto record = infoMutableDictionary();
        // The order counts: the stored value is handed over as the translation key first, and then
        // the typed text is emptied. After configureCellWithType the same value stands in the box
        // as ordinary text, so the later of the two calls decides how it appears.
        if (auto text = optionTextView(); text && record) {
            text->applyTranslationKey((*record)[m_optionDescription].stringValue());
            text->setText("");
        }
    } else if (auto label = optionZoomLabel()) {
        label->applyTranslationKey(labelKeyForOption(m_optionDescription, false));
    }
}

void FReportFileOptionTableViewCell::configureCellWithType(const std::string& type,
                                                           const FReportFileOptionsRecord& record,
                                                           const std::string& option) {
    // Type, record and option are stored before any view is touched, since the handlers and
    // applyLanguage read them later. A null record is accepted: the controls then show their
    // defaults and later input is not stored.
    m_cellType = type;
    m_info = record;
    m_optionDescription = option;
    // An absent record gives a null value, so the branches below need to test only the value.
    const ns::Value value = record ? (*record)[option] : ns::Value();
    // Removal works in one direction, as this method never adds a form back. A cell should
    // therefore be configured again only with the type it had the first time.
    const auto remove = [](const std::shared_ptr<ui::View>& view) {
        if (view && view->superview()) view->removeFromSuperview();
    };
    if (type == kSwitchType) {
        remove(textCellView());
        remove(zoomCellView());
        // A missing value counts as off.
        if (auto sw = optionSwitch()) sw->setOn(!value.isNull() && value.boolValue());
        if (auto label = optionSwitchLabel()) label->applyTranslationKey(labelKeyForOption(option, false));
    } else if (type == kTextType) {
        remove(switchCellView());
        remove(zoomCellView());
        // A value that is not a string leaves the box empty; it is not converted to text.
        if (auto text = optionTextView()) text->setText(value.isString() ? value.string() : std::string());
        if (auto label = optionTextLabel()) label->applyTranslationKey(labelKeyForOption(option, true));
    } else {
        remove(textCellView());
        remove(switchCellView());
        // The zoom form also loses the shadow image, while the one point border line stays.
        remove(shadowImageView());
        if (auto picker = zoomPickerView()) {
            const std::int64_t zoom = value.isNumber() ? value.integerValue() : 0;
            // The division is done on integers before the offset is taken away, so a zoom between
            // two steps selects the lower step. The offset is the one pickerViewTitleForRow adds
            // back to build the row's title.
            picker->selectRow(static_cast<int>(zoom / kZoomStep) - kZoomRowOffset, 0, true);
        }
        if (auto label = optionZoomLabel()) label->applyTranslationKey(labelKeyForOption(option, false));
    }
}

// Callers write their value first and then call this, so the flag stands for a value already in
// the record. A null record is ignored.
void FReportFileOptionTableViewCell::markChanged(const FReportFileOptionsRecord& record) {
    if (record) record->set(frfoc::kApplyChanges, true);
}

// Sets the switch from code and stores the value as a tap would, but without telling the delegate.
// The flag and the switch change even when there is no record or option name; only the writing is
// skipped then.
void FReportFileOptionTableViewCell::setShouldSwitchBeOn(bool on) {
    m_shouldSwitchBeOn = on;
    auto sw = optionSwitch();
    if (sw) sw->setOn(on, true);
    auto record = infoMutableDictionary();
    if (!record || m_optionDescription.empty()) return;
    record->set(m_optionDescription, on);
    markChanged(record);
}

// The argument means enabled, the reverse of what the method's name suggests: passing true makes
// the switch usable and stores false in the disabled flag. Callers have to pass the state they
// want the switch to have.
void FReportFileOptionTableViewCell::setShouldSwitchBeDisabled(bool enabled) {
    m_shouldSwitchBeDisabled = !enabled;
    if (auto sw = optionSwitch()) sw->setEnabled(enabled);
}

// Here true does disable, unlike in setShouldSwitchBeDisabled. The flag is stored as given and the
// box's editable state is its opposite.
void FReportFileOptionTableViewCell::setShouldTextViewBeDisabled(bool disabled) {
    m_shouldTextViewBeDisabled = disabled;
    if (auto text = optionTextView()) text->setEditable(!disabled);
}

// Saves the switch's new state and reports it for the three options named below. The record is
// written first, so a delegate that reads it already finds the new value.
void FReportFileOptionTableViewCell::didOptionSwitchTapped(const std::shared_ptr<ui::View>& sender) {
    auto record = infoMutableDictionary();
    auto sw = optionSwitch();
    if (record && sw && !m_optionDescription.empty()) {
        record->set(m_optionDescription, sw->isOn());
        markChanged(record);
    }
    // This test stands outside the record check, so the delegate is told of these three options
    // even if there was no record to write to. Other options change the record silently.
    if (m_optionDescription == "landscape" || m_optionDescription == "portrait" ||
        m_optionDescription == "applyTitles") {
        if (auto delegate = fReportFileOptionCellDelegate())
            delegate->fReportFileOptionCellProtocolDidObjectTapped(*this, sender, m_optionDescription);
    }
}

// Both directions of a tap end in the same state: the switch is put back to on, the wheel moves to
// the fit-to-page row and that zoom is stored. The switch is turned off only by choosing another
// row on the wheel.
void FReportFileOptionTableViewCell::didFitToPageSwitchTapped() {
    if (auto sw = fitToPageSwitch()) sw->setOn(true, true);
    if (auto picker = zoomPickerView()) picker->selectRow(kFitToPageRow, 0, true);
    auto record = infoMutableDictionary();
    if (!record) return;
    // An empty option name falls back to the key "zoom", so the choice is stored even without one.
    // pickerViewDidSelectRow uses the same fallback, and the two must agree on the key.
    record->set(m_optionDescription.empty() ? std::string("zoom") : m_optionDescription, kFitToPageZoom);
    markChanged(record);
}

// ---- Text ----

void FReportFileOptionTableViewCell::textViewDidChange(ui::TextView& textView) {
    auto record = infoMutableDictionary();
    if (!record || m_optionDescription.empty()) return;
    // The whole text is stored on every change, so there is no separate save step when editing
    // ends.
    record->set(m_optionDescription, textView.text());
    markChanged(record);
}

// Passes the text box itself as the sender, with the option name, as soon as editing starts and
// before anything has changed.
void FReportFileOptionTableViewCell::textViewDidBeginEditing(ui::TextView& textView) {
    if (auto delegate = fReportFileOptionCellDelegate())
        delegate->fReportFileOptionCellProtocolDidObjectTapped(
            *this, std::static_pointer_cast<ui::View>(textView.shared_from_this()), m_optionDescription);
}

bool FReportFileOptionTableViewCell::textViewShouldChangeTextInRange(ui::TextView& textView, ns::Range range,
                                                                     const std::string& replacement) {
    // Lengths are counted in UTF-16 units, not in bytes of the string: an accented letter such as
    // é counts as one although it takes two bytes in UTF-8.
    const std::size_t length = ns::utf16Length(textView.text());
    // Limited to the present length, because the subtraction below is unsigned and would wrap
    // round to a huge number if the range were longer than the text.
    const std::size_t replaced = std::min(range.length, length);
    // Tests the length the text would have afterwards: 10 units with 3 replaced by 5 give 10 - 3 +
    // 5 = 12. Reaching the limit exactly is allowed, and a longer insertion is refused whole
    // rather than cut.
    if (length - replaced + ns::utf16Length(replacement) > kMaxTextLength) return false;
    // Text with a carriage return, a line feed or the Unicode line separator is not accepted,
    // which keeps the value on one line.
    if (replacement.find_first_of("\r\n") == std::string::npos && replacement.find("\u2028") == std::string::npos)
        return true;
    // A lone line feed is what the return key sends, so it closes the keyboard. Pasted text that
    // merely contains a break is refused while editing goes on.
    if (replacement == "\n") textView.resignFirstResponder();
    return false;
}

// ---- Zoom ----

std::string FReportFileOptionTableViewCell::pickerViewTitleForRow(ui::PickerView&, int row, int) {
    // The offset shifts the row before scaling by 0.05, and the formatter takes a fraction: where
    // row and offset add up to 20, the value is 1.0, shown as one hundred percent.
    const auto text = GlobalFormatters::percentFormatter()->stringFromNumber(ns::Value((row + kZoomRowOffset) * 0.05));
    // A number the formatter cannot turn into text gives an empty title.
    return text ? *text : std::string();
}

void FReportFileOptionTableViewCell::pickerViewDidSelectRow(ui::PickerView&, int row, int) {
    // Keeps the switch in step with the wheel: on at the fit-to-page row and off at any other.
    // This happens even when there is no record to write to.
    if (auto sw = fitToPageSwitch()) sw->setOn(row == kFitToPageRow, true);
    auto record = infoMutableDictionary();
    if (!record) return;
    // Stored as a whole number that starts at 25 for row 0 and grows by kZoomStep with each row.
    // This formula, the title's offset and the row computed in configureCellWithType describe the
    // same scale and have to be changed together.
    record->set(m_optionDescription.empty() ? std::string("zoom") : m_optionDescription,
                static_cast<std::int64_t>(row) * kZoomStep + 25);
    markChanged(record);
}

std::optional<ns::AttributedString> FReportFileOptionTableViewCell::pickerViewAttributedTitleForRow(
    ui::PickerView& picker, int row, int component) {
    // Reuses the plain title, so only the attributes are added here.
    return ns::AttributedString(pickerViewTitleForRow(picker, row, component), ZOVPickerView::rowTitleAttributes());
}
