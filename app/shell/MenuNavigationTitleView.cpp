/*
 * Shows the chosen menu entry in a text field that never goes into editing, and uses the tap on
 * that field to open the list of entries. A tap arrives in textFieldShouldBeginEditing, which asks
 * the delegate, presents the cached list as a popover and refuses the edit. The choice comes back
 * through the picker's callback, which changes the title and then tells the delegate. Entries,
 * selection, the on/off state and the colour name live in the view, so the list can be thrown away
 * and rebuilt from them, and the look can be applied again at each skin pass.
 */
#include "shell/MenuNavigationTitleView.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ns/Strings.h"
#include "ui/Color.h"
#include "ui/Nib.h"
#include "ui/PopoverPresentationController.h"

namespace {

constexpr const char* kListTextColorName = "popupTextColor";

// The nib: the title view with its field over the whole of it.
std::vector<std::shared_ptr<ns::Object>> buildMenuNavigationTitleViewNib(const std::shared_ptr<ns::Object>&) {
    auto view = ui::View::create<MenuNavigationTitleView>(
        ui::Rect(0, 0, MenuNavigationTitleView::kWidth, MenuNavigationTitleView::kHeight));
    auto field = ui::View::create<ZOVTextField>();
    UIViewConstraints::addSubview(view, field, ns::Value{{"top", 0}, {"leading", 0}, {"bottom", 0}, {"trailing", 0}});
    // The view keeps a weak pointer to the field; being a subview is what keeps the field alive.
    view->setMenuTextField(field);
    return {view};
}

const bool kMenuNavigationTitleViewNibRegistered = [] {
    ui::Nib::registerNib(MenuNavigationTitleView::xibName(), buildMenuNavigationTitleViewNib);
    return true;
}();

}  // namespace

const ns::Class& MenuNavigationTitleView::staticClass() {
    // Making an instance by class goes through the nib as well, so it comes with its text field in
    // place.
    static const ns::Class cls("MenuNavigationTitleView", &ZOVView::staticClass(), [] {
        (void)kMenuNavigationTitleViewNibRegistered;
        return std::static_pointer_cast<ns::Object>(ZOVView::newFromXib<MenuNavigationTitleView>());
    });
    return cls;
}
const ns::Class& MenuNavigationTitleView::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kMenuNavigationTitleViewRegistered = MenuNavigationTitleView::staticClass();
}

void MenuNavigationTitleView::awakeFromNib() {
    ZOVView::awakeFromNib();
    if (auto field = menuTextField()) {
        // Without this the tap would start editing the field, and the list would never be asked
        // for.
        field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self()));
        field->setTextAlignment(ui::TextAlignment::Center);
    }
    applySkin();
}

// ---- Entries ----

void MenuNavigationTitleView::addMenuItem(const std::string& code) {
    addMenuItem(code, std::nullopt, std::nullopt, std::nullopt);
}

void MenuNavigationTitleView::addMenuItem(const std::string& code, const std::optional<std::string>& imageName,
                                          std::optional<std::int64_t> imageBundlePath) {
    addMenuItem(code, std::nullopt, imageName, imageBundlePath);
}

void MenuNavigationTitleView::addMenuItem(const std::string& code, const std::optional<std::string>& description,
                                          const std::optional<std::string>& imageName,
                                          std::optional<std::int64_t> imageBundlePath) {
    if (ns::isBlank(code)) return;
    // The code identifies an entry towards the delegate, so a second one with the same code is
    // dropped, even when its description or image differs.
    if (std::any_of(m_menuItems.begin(), m_menuItems.end(),
                    [&](const ModelDataPickerObject::Ptr& entry) { return entry->code() == code; }))
        return;
    // This holds for later entries too: a menu switched off by hand comes on again when a new
    // entry is added.
    if (!m_menuActivate) setMenuActivate(true);
    auto entry = ModelDataPickerObject::create();
    entry->setCode(code);
    entry->setTranslationKey(code);
    entry->setDescr(description.value_or(""));
    entry->setImageName(imageName.value_or(""));
    entry->setImageBundlePath(imageBundlePath);
    // The list is a popover on the skin's popup background: its entries take the popup text colour (the title's
    // colour is made for the bar).
    entry->setLabelTextColorName(kListTextColorName);
    entry->setLabelFontStyle(kFontStyle);
    entry->setLabelFontSize(kFontSize);
    entry->setSelectedAsChecked(true);
    m_menuItems.push_back(entry);
    // A list made before shows the new entry too.
    if (m_menuPickerViewController) m_menuPickerViewController = nullptr;
    // The first entry becomes the title silently; the delegate hears about choices made in the
    // list, not about this one.
    if (m_menuItems.size() == 1) setSelectedMenuPickerObject(entry);
}

// Shows the entry by its description, or by its caption key when the description is blank. For
// example addMenuItem("S1") leaves the description empty, so the field gets the key "S1"; an entry
// "S2" described as "Main store" gets that literal text and no key. Null clears both key and text.
void MenuNavigationTitleView::setSelectedMenuPickerObject(const ModelDataPickerObject::Ptr& entry) {
    m_selectedMenuPickerObject = entry;
    auto field = menuTextField();
    if (!field) return;
    if (!entry) {
        field->setDataTranslationKey(std::nullopt);
        field->setText("");
    } else if (ns::isBlank(entry->descr())) {
        field->setDataTranslationKey(entry->translationKey());
    } else {
        field->setDataTranslationKey(std::nullopt);
        field->setText(entry->descr());
    }
}

std::string MenuNavigationTitleView::currentTitle() const {
    auto field = menuTextField();
    return field ? field->text() : std::string();
}

void MenuNavigationTitleView::setMenuActivate(bool activate) {
    if (activate == m_menuActivate) return;
    m_menuActivate = activate;
    if (auto field = menuTextField()) field->rightImageSetVisible(activate);
}

// ---- Look ----

void MenuNavigationTitleView::applySkin() {
    ZOVView::applySkin();
    auto field = menuTextField();
    if (!field) return;
    // The colour given from outside wins, else the skin's colour for kTextColorIndex. If neither
    // gives a name the string is blank, and applyThemeTextColorName below leaves the colours as
    // they are.
    const std::string colorName =
        m_textColorThemeName.value_or(UIColorSkin::getColorThemeNameForIndex(kTextColorIndex).value_or(""));
    // The title lies on the bar: neither it nor its field has a background of its own.
    setBackgroundColor(ui::Color::clearColor());
    field->setBackgroundColor(ui::Color::clearColor());
    UIViewTheme::applyThemeFontStyle(field, kFontStyle, kFontSize);
    field->applyRightImageName(std::string(kArrowImageName), kArrowImageGroup);
    if (auto arrow = field->getRightImageView()) arrow->setBackgroundColor(ui::Color::clearColor());
    // The arrow exists now: it takes the title's colour with the text.
    applyThemeTextColorName(colorName);
    if (auto button = field->getRightButton()) button->setBackgroundColor(ui::Color::clearColor());
    // setMenuActivate does nothing when the state is unchanged, so the newly applied arrow image
    // has to take the current state here.
    field->rightImageSetVisible(m_menuActivate);
}

void MenuNavigationTitleView::applyThemeTextColorName(const std::string& name) {
    if (ns::isBlank(name)) return;
    // The name is stored before the field is looked up, so a colour set while there is no field is
    // still used by the next applySkin().
    m_textColorThemeName = name;
    auto field = menuTextField();
    if (!field) return;
    UIViewTheme::applyThemeTextColorName(field, name);
    // The arrow is drawn in the text's colour. The name is a text colour (on the bar, the colour of its items): the
    // field's own image colours are background colours, which a skin may set otherwise (the bar's colour itself), so
    // the arrow is tinted here, as text, and follows the skin like the text does.
    if (auto arrow = field->getRightImageView()) arrow->applyThemeTintColorName(name, kColorCategoryFont, 0);
}

// ---- Field and list ----

std::shared_ptr<ModelDataPickerTableViewController> MenuNavigationTitleView::menuPickerViewController() {
    if (m_menuPickerViewController) return m_menuPickerViewController;
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    list->setModelDataPickerDelegate(std::static_pointer_cast<ModelDataPickerViewControllerDelegate>(self()));
    list->setSearchViewType(0);
    list->setHideNavBar(true);
    list->setOpenedAsPopover(true);
    auto picker = ModelDataPicker::create();
    picker->setCellHeight(kListRowHeight);
    ns::Array results;
    for (const auto& entry : m_menuItems) results.push_back(ns::Value(entry));
    picker->setResultsArray(results);
    list->setModelDataPicker(picker);
    list->setIsRequiredField(true);
    // The popover grows with the entries: one entry gives 50 * 1 + 12 = 62 points and three give
    // 162. The minimum of 60 takes effect for an empty list, which would otherwise be 12 high.
    const double height =
        std::max(kListRowHeight * static_cast<double>(m_menuItems.size()) + kListExtraHeight, kListMinHeight);
    list->setPreferredContentSize({kListWidth, height});
    m_menuPickerViewController = list;
    return list;
}

// Each path returns false, so the keyboard never appears; opening the list is a side effect of the
// question.
bool MenuNavigationTitleView::textFieldShouldBeginEditing(ui::TextField&) {
    if (!m_menuActivate) return false;
    auto owner = delegate();
    // The answer is optional: an unanswered question compares unequal to false, so an explicit no
    // is what keeps the list closed.
    if (owner && owner->menuNavigationTitleViewShouldSelect(*this) == false) return false;
    auto presenter = std::dynamic_pointer_cast<ui::ViewController>(owner);
    auto field = menuTextField();
    if (!presenter || !field) return false;
    auto list = menuPickerViewController();
    // The list is reused between openings, so the current selection is handed over each time. It
    // is empty when nothing is selected.
    auto selection = std::make_shared<ns::Array>();
    if (m_selectedMenuPickerObject) selection->push_back(ns::Value(m_selectedMenuPickerObject));
    list->setSelectedItemsArray(selection);
    ZOVScrollViewController::presentAsPopover(list, presenter, field, ui::PopoverArrowDirectionUp);
    return false;
}

void MenuNavigationTitleView::didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController&,
                                                                                 const ns::Value& item) {
    auto entry = item.objectAs<ModelDataPickerObject>();
    if (!entry) return;
    // The title changes first, so a delegate that reads currentTitle() in its callback gets the
    // new one.
    setSelectedMenuPickerObject(entry);
    if (auto owner = delegate()) owner->menuNavigationTitleViewDidSelectedMenuItem(*this, entry->code());
}
