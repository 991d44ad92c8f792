/*
 * Shows the current language as flag, name and arrow, and lets the user pick another from a list.
 * The initialising call turns language codes into choices and selects one; until it has run, a tap
 * opens nothing. A tap hands copies of the choices to a picker, shown as a popover or a bottom
 * sheet, and the picker's answer is mapped back by code to the view's own choice. Changes of the
 * shown language go through setSelectedLanguageObject(), which keeps name and flag together, but
 * only a pick from the list is reported to the delegate.
 */
#include "customers/page/LanguageSelectionView.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "SetupClasses/SettingsBundle.h"
#include "SetupClasses/SettingsInsideApplicationPlist.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVViewController.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"

namespace {

// The language setting of the settings list, whose values are the offered languages.
constexpr int kLanguageSetting = 2;
// Flags are images of the settings' image group, arrows of the global one.
constexpr std::int64_t kFlagImageGroup = 2;
constexpr std::int64_t kArrowImageGroup = 1;
// The name's theme text colour.
constexpr std::int64_t kLabelTextColor = 4;
// Stands for the setting's whole list of values only when it is the single code given; beside
// other codes it is treated as an ordinary code.
constexpr const char* kAllLanguages = "*";
// The sheet on phones: free above, 4 points from the other edges.
constexpr ui::EdgeInsets kSheetInsets{-999, 4, 4, 4};

// A setting that is not a string gives an empty code, and makeChoice() gives such a choice no
// flag.
std::string settingsLanguage() {
    const ns::Value language = SettingsBundle::languageSelection();
    return language.isString() ? language.stringValue() : std::string();
}

}  // namespace

std::shared_ptr<LanguageSelectionView> LanguageSelectionView::create(const ui::Rect& frame) {
    auto view = ui::View::create<LanguageSelectionView>(frame);
    // Runs after construction because buildSubviews() calls shared_from_this(), which needs a
    // shared_ptr that already owns the view.
    view->buildSubviews();
    return view;
}

void LanguageSelectionView::buildSubviews() {
    auto flag = ui::View::create<ZOVImageView>();
    auto arrow = ui::View::create<ZOVImageView>();
    auto label = ui::View::create<ZOVLabel>();
    auto button = ui::View::create<ZOVButton>();
    // The order matters: the button is added last, so it lies over the other three and receives
    // the taps. Without switching off the autoresizing translation, constraints derived from the
    // frames would compete with those below.
    for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{flag, arrow, label, button}) {
        v->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(v);
    }
    flag->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    arrow->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    label->setNumberOfLines(2);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    label->setTextAlignment(ui::TextAlignment::Center);
    // The row is anchored at the trailing edge: arrow, gap, name, gap, flag. The flag's leading
    // edge is only bounded, so spare width stays to its left and a longer name pushes the flag
    // outwards until it meets the view's edge. From there the name has to wrap to its second line
    // or shrink, down to half its size.
    ui::LayoutConstraint::activateConstraints({
        flag->leadingAnchor().constraintGreaterThanOrEqualToAnchor(leadingAnchor()),
        flag->topAnchor().constraintEqualToAnchor(topAnchor()),
        flag->bottomAnchor().constraintEqualToAnchor(bottomAnchor()),
        flag->widthAnchor().constraintEqualToConstant(kFlagWidth),
        arrow->trailingAnchor().constraintEqualToAnchor(trailingAnchor()),
        arrow->topAnchor().constraintEqualToAnchor(topAnchor()),
        arrow->bottomAnchor().constraintEqualToAnchor(bottomAnchor()),
        arrow->widthAnchor().constraintEqualToConstant(kArrowWidth),
        label->leadingAnchor().constraintEqualToAnchor(flag->trailingAnchor(), kLabelGap),
        label->trailingAnchor().constraintEqualToAnchor(arrow->leadingAnchor(), -kLabelGap),
        label->topAnchor().constraintEqualToAnchor(topAnchor()),
        label->bottomAnchor().constraintEqualToAnchor(bottomAnchor()),
        button->leadingAnchor().constraintEqualToAnchor(leadingAnchor()),
        button->trailingAnchor().constraintEqualToAnchor(trailingAnchor()),
        button->topAnchor().constraintEqualToAnchor(topAnchor()),
        button->bottomAnchor().constraintEqualToAnchor(bottomAnchor()),
    });
    // The view holds the button and the button holds this action, so a strong capture would form a
    // cycle and the view would never be released.
    std::weak_ptr<LanguageSelectionView> weakSelf = std::static_pointer_cast<LanguageSelectionView>(shared_from_this());
    button->addAction(
        [weakSelf](ui::Control&, ui::Event*) {
            if (auto self = weakSelf.lock()) self->didSelectButtonTapped();
        },
        ui::ControlEventTouchUpInside);
    // Stored before applySkin(), which reaches the parts through their accessors and passes over
    // those that are null.
    m_leftImageView = flag;
    m_rightImageView = arrow;
    m_languageDescrLabel = label;
    m_selectButton = button;
    applySkin();
}

void LanguageSelectionView::applySkin() {
    ZOVView::applySkin();
    // It sits on the bar of the screen that carries it: nothing of its own behind flag, name and arrow.
    setBackgroundColor(ui::Color::clearColor());
    for (const ui::ViewPtr& part : std::vector<ui::ViewPtr>{leftImageView(), rightImageView(), languageDescrLabel()})
        if (part) part->setBackgroundColor(ui::Color::clearColor());
    if (auto label = languageDescrLabel()) UIViewTheme::applyThemeTextColor(label, kLabelTextColor);
    applyArrowImage();
    // The button is only the tap area over flag, name and arrow.
    if (auto button = selectButton()) button->setBackgroundColor(ui::Color::clearColor());
}

// Builds one choice from a code. The title found under the code serves as translation key, and the
// code itself steps in when the title is missing, empty or not a string: "de" without a title is
// looked up as "de". With a language given, the name is translated into that language; without
// one, the general lookup for the key decides.
LanguageSelectionView::Choice LanguageSelectionView::makeChoice(const std::string& code, const ns::Value& titles,
                                                                const std::optional<std::string>& language) {
    auto choice = ModelDataPickerObject::create();
    choice->setCode(code);
    const ns::Value title = titles.isDictionary() ? titles.objectForKey(ns::Value(code)) : ns::Value();
    choice->setTranslationKey(title.isString() && !title.stringValue().empty() ? title.stringValue() : code);
    choice->setDescr(
        language ? NSStringTranslationAdditions::getLanguageTranslationForLanguage(choice->translationKey(), language)
                 : NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(choice->translationKey()));
    if (!code.empty()) {
        choice->setImageName("Languages/" + code);
        choice->setImageBundlePath(kFlagImageGroup);
    }
    return choice;
}

// Takes the settings' language as the current one, so a fallback choice would be named in its own
// language.
bool LanguageSelectionView::initializeLanguageSelectionViewForLanguagesCodes(const std::vector<std::string>& codes,
                                                                             ns::Error* error) {
    return initializeLanguageSelectionViewForLanguagesCodes(codes, settingsLanguage(), error);
}

// Fills the list and selects the current language. With codes "de" and "fr" and current language
// "fr", the list has two choices and "fr" is shown. With current language "it" and settings
// language "en", nothing matches: "en", named in Italian, is put in front, giving "en", "de",
// "fr". An empty list of codes therefore still yields one choice.
bool LanguageSelectionView::initializeLanguageSelectionViewForLanguagesCodes(const std::vector<std::string>& given,
                                                                             const std::string& currentLanguage,
                                                                             ns::Error* error) {
    const std::string settingKey = SettingsBundle::getKeyCodeForSetting(kLanguageSetting);
    std::vector<std::string> codes = given;
    if (codes.size() == 1 && codes.front() == kAllLanguages) {
        codes.clear();
        // The codes come from the same setting key as the titles below, and values that are not
        // strings are skipped.
        const ns::Value values = SettingsInsideApplicationPlist::getValuesArrayForKeyCode(settingKey);
        if (values.isArray())
            for (const ns::Value& value : values.array())
                if (value.isString()) codes.push_back(value.stringValue());
    }
    const ns::Value titles = SettingsInsideApplicationPlist::getTitleValuesDictionaryForKeyCode(settingKey);

    std::vector<Choice> choices;
    Choice match;
    for (const std::string& code : codes) {
        Choice choice = makeChoice(code, titles, std::nullopt);
        choices.push_back(choice);
        // The loop does not stop at a match, so when a code is given twice the later choice
        // becomes the selected one.
        if (code == currentLanguage) {
            setSelectedLanguageObject(choice);
            match = choice;
        }
    }
    if (!m_selectedLanguageObject || !match) {
        Choice fallback = match;
        if (!fallback) {
            // The settings' language, named in the given language, leads the list.
            fallback = makeChoice(settingsLanguage(), titles, currentLanguage);
            choices.insert(choices.begin(), fallback);
        }
        // A selection made by an earlier call stays when the current language is not among the
        // codes; the fallback is shown only if nothing was selected yet.
        if (!m_selectedLanguageObject) setSelectedLanguageObject(fallback);
    }
    if (choices.empty()) {
        if (error) *error = ns::Error("", -1);
        return false;
    }
    // The list is replaced as a whole, so a repeated call does not add to the earlier choices.
    m_languagesObjectArray = std::move(choices);
    return true;
}

// Selects by code from outside. No code, the code already shown or a code not in the list leaves
// the view as it is, and the delegate is not told, so a caller that is itself the delegate gets no
// call back.
void LanguageSelectionView::applySelectedLanguage(const std::optional<std::string>& code) {
    if (!code) return;
    if (m_selectedLanguageObject && m_selectedLanguageObject->code() == *code) return;
    for (const Choice& choice : m_languagesObjectArray) {
        if (choice->code() == *code) {
            setSelectedLanguageObject(choice);
            return;
        }
    }
}

void LanguageSelectionView::setSelectedLanguageObject(const Choice& choice) {
    m_selectedLanguageObject = choice;
    if (auto label = languageDescrLabel()) label->setText(choice ? choice->descr() : std::string());
    if (auto flag = leftImageView()) {
        // Cleared first, because a choice without an image name sets none and would otherwise
        // stand beside the previous language's flag. A null choice empties both name and flag.
        flag->setImage(nullptr);
        if (choice && !choice->imageName().empty())
            flag->applyThemeBackgroundImageName(choice->imageName(), choice->imageBundlePath().value_or(0));
    }
}

// No value, rather than an empty list, means the choices have not been initialised. The codes come
// in list order, including a fallback put in front.
std::optional<std::vector<std::string>> LanguageSelectionView::getLanguagesCodesArray() const {
    if (m_languagesObjectArray.empty()) return std::nullopt;
    std::vector<std::string> codes;
    for (const Choice& choice : m_languagesObjectArray) codes.push_back(choice->code());
    return codes;
}

// The caller decides when this applies; the number of choices is not checked here. The arrow is
// made transparent rather than removed, so the constraints that tie the name to it still hold.
void LanguageSelectionView::hasSingleLanguage() {
    if (auto button = selectButton()) button->setUserInteractionEnabled(false);
    if (auto arrow = rightImageView()) arrow->setAlpha(0);
}

void LanguageSelectionView::shouldHaveUpArrowButton() {
    // The name is kept in a member because applySkin() draws the arrow again and would otherwise
    // bring back the earlier image.
    m_arrowImageName = "upArrowButton";
    applyArrowImage();
}

void LanguageSelectionView::applyArrowImage() {
    // The arrow in the name's colour.
    if (auto arrow = rightImageView())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColor(m_arrowImageName, kArrowImageGroup, 0,
                                                                        kLabelTextColor, kColorCategoryFont);
}

void LanguageSelectionView::didSelectButtonTapped() {
    auto container = containerViewController();
    // A chooser never initialised has nothing to show selected: the list stays closed.
    if (!container || !m_selectedLanguageObject || m_languagesObjectArray.empty()) return;
    auto self = std::static_pointer_cast<LanguageSelectionView>(shared_from_this());
    auto picker = ModelDataPicker::create();
    ns::Array results;
    // Copies keep the picker's objects apart from the view's own, so codes and not pointers link
    // the two from here on.
    for (const Choice& choice : m_languagesObjectArray) results.push_back(ns::Value(choice->copy()));
    picker->setResultsArray(results);

    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    list->setModelDataPickerDelegate(self);
    list->setModelDataPicker(picker);
    list->setSearchViewType(0);
    const bool phone = GlobalMethods::isIphoneDevice();
    list->setShouldAddTopShadowImageView(phone);
    list->setIsRequiredField(true);
    // Collected from the picker's own results, since the selected items should be objects that the
    // list actually contains.
    auto selection = std::make_shared<ns::Array>();
    // The copy in the list that stands for the shown choice.
    for (const ns::Value& entry : *picker->resultsArray()) {
        auto choice = entry.objectAs<ModelDataPickerObject>();
        if (choice && choice->code() == m_selectedLanguageObject->code()) selection->push_back(entry);
    }
    list->setSelectedItemsArray(selection);

    // The height follows the number of languages: three rows of 44 points, say, make 132. The
    // popover takes that up to its maximum, while the sheet adds the height of its bar.
    const double rows = static_cast<double>(m_languagesObjectArray.size()) * list->cellHeight();
    // The manual flag brings the popover to phones as well; other phones get the bottom sheet.
    if (!phone || m_isManual) {
        list->setOpenedAsPopover(true);
        list->setHideNavBar(true);
        const ui::Size size{kPopoverWidth, std::min(rows, kPopoverMaxHeight)};
        list->setPreferredContentSize(size);
        // The popover points at the arrow, or at the whole view when there is no arrow.
        auto anchor = rightImageView();
        ZOVScrollViewController::presentAsPopover(list, container,
                                                  anchor ? std::static_pointer_cast<ui::View>(anchor)
                                                         : std::dynamic_pointer_cast<ui::View>(shared_from_this()),
                                                  ui::PopoverArrowDirectionAny, false, size);
        return;
    }
    // Only the sheet needs a title, as the popover hides the navigation bar.
    picker->setNavigationTitle("labelSelectLanguage");
    TopContainerViewController::presentFromBottomVC(list, container, ui::Size{0, rows + kSheetBarHeight}, kSheetInsets);
}

// Takes the picker's answer. An empty selection, an entry that is not a choice and the language
// already shown all end here without a call to the delegate, so the delegate hears only of real
// changes.
void LanguageSelectionView::didModelDataPickerDoneButtonTappedWithSelectedItemsArray(ModelDataPickerViewController&,
                                                                                     ns::Array selection) {
    if (selection.empty()) return;
    auto chosen = selection.front().objectAs<ModelDataPickerObject>();
    if (!chosen) return;
    if (m_selectedLanguageObject && chosen->code() == m_selectedLanguageObject->code()) return;
    // Show the chooser's own choice of that code (the list holds copies).
    Choice own = chosen;
    for (const Choice& choice : m_languagesObjectArray)
        if (choice->code() == chosen->code()) own = choice;
    // The view is updated before the delegate is called, so a delegate that reads it back finds
    // the new language. Should no choice in the list have the code, the picker's object itself is
    // shown.
    setSelectedLanguageObject(own);
    if (auto delegate = languageSelectionDelegate())
        delegate->languageSelectionViewDidSelectLanguage(*this, own->code());
}

const ns::Class& LanguageSelectionView::staticClass() {
    // The factory goes through create(), so a view made from its class object has its subviews as
    // well.
    static const ns::Class cls("LanguageSelectionView", &ZOVView::staticClass(),
                               [] { return LanguageSelectionView::create(); });
    return cls;
}
const ns::Class& LanguageSelectionView::objectClass() const { return staticClass(); }
