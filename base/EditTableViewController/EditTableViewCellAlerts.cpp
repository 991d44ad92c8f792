// EditTableViewCell: the alert line (input and validation messages), the highlight of the edit part, and the
// cell's theme.
//
// A row has one alert line, the main cell's; sub cells show their messages there. A lasting message (a validation
// failure) takes the error colour for items that must be valid or filled in, the warning colour otherwise; a
// passing message (a refused keystroke) takes the warning colour for five seconds and then gives the line back to
// the message that was fully shown before it, or hides it.
#include <string>

#include "Categories/UIViewConstraints.h"
#include "EditTableViewController/EditTableViewCell.h"
#include "EditTableViewController/EditTableViewItem.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVLayer.h"
#include "ZOVClasses/ZOVSwitch.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVTextView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/RunLoop.h"
#include "ns/Strings.h"
#include "ns/Timer.h"
#include "ui/Device.h"

namespace {

constexpr const char* kErrorColorName = "errorLabelColor";
constexpr const char* kWarningColorName = "warningLabelColor";
constexpr const char* kEditLineColorName = "editLineColor";
// The keys of the record of the message an auto-hiding one covers.
constexpr const char* kRestoreKey = "translationKey";
constexpr const char* kRestoreValue = "value";

// Layer themes: a 1-point line along the bottom and along the top edge.
constexpr std::int64_t kBottomLineTheme = 11;
constexpr std::int64_t kTopLineTheme = 14;
// The separator style of the floating layout: a 1-point line.
constexpr std::uint64_t kFloatingSeparatorStyle = 11;
// Whole-view themes of the controls: the edit-form field and the edit-form text view.
constexpr std::int64_t kEditFieldTheme = 8;
constexpr std::int64_t kEditTextViewTheme = 13;
// Theme colour indexes: the disabled caption, the highlight overlay ("disableBackgroundColor").
constexpr std::int64_t kDisabledLabelColorIndex = 10;
constexpr std::int64_t kHighlightColorIndex = 11;
// Theme fonts (style, size): regular extra small, demi-bold medium, regular large.
constexpr std::int64_t kRegularStyle = 2;
constexpr std::int64_t kDemiBoldStyle = 4;
constexpr std::int64_t kExtraSmallSize = 1;
constexpr std::int64_t kMediumSize = 3;
constexpr std::int64_t kLargeSize = 4;

// A line of the layer theme in the colour, once: the theme is applied on every load of a reused cell, and each
// application of a line theme would add another line layer.
void applyEditLine(const std::shared_ptr<ui::View>& view, std::int64_t code, const std::string& side) {
    if (!view) return;
    for (const auto& sublayer : view->layer()->sublayers()) {
        if (auto* line = dynamic_cast<ZOVLayer*>(sublayer.get()); line && line->type() == side) {
            line->applyThemeBackgroundColorName(kEditLineColorName);
            return;
        }
    }
    UIViewTheme::applyLayerThemeWithColorThemeName(view, code, kEditLineColorName, kColorCategoryBack);
}

// The look both controls share: font, text colour, floating caption colour, left and right images.
template <class Control>
void applyControlSkin(Control& control, EditTableViewItem& item) {
    const bool floating = item.isFloatingViewEnabled();
    if (floating) {
        UIViewTheme::applyThemeFontStyle(control, kRegularStyle, kLargeSize);
        if (item.displayTitleOnly()) UIViewTheme::applyThemeTextColorName(control, "editFloatingLabelsColor");
    }
    if (item.isDisabled()) {
        UIViewTheme::applyThemeTextColor(control, kDisabledLabelColorIndex);
        control->applyFloatingLabelTextColorName(UIColorSkin::getColorThemeNameForIndex(kDisabledLabelColorIndex));
    }
    if (!item.leftImageName().empty() && !item.leftImageBundle().isNull()) {
        control->applyLeftImageName(item.leftImageName(), item.leftImageBundle().integerValue());
    } else {
        control->applyLeftImageName(std::nullopt, std::nullopt);
    }
    const bool opensEditor = item.isListEnabled() || item.isCustomList() || item.isPickerModeEnabled();
    if (opensEditor && !item.secondEditTableViewItem() && !item.isDisplayOnly()) {
        control->applyRightImageName(std::string("rightArrowButton"), kImageGroupGlobal);
    } else {
        control->applyRightImageName(std::nullopt, std::nullopt);
    }
}

}  // namespace

// ---- Messages ----

std::string EditTableViewCell::getValidationMessageForItem(const ItemPtr& item) {
    std::string message;
    if (auto values = valueDelegate(); values && item)
        message =
            values->editDelegateValueValidationMessageForColumn(this, item->columnName(), item->getMainModel(), item);
    return ns::isBlank(message) ? kDefaultValidationMessage : message;
}

void EditTableViewCell::showAlertLabelWithTitle(const std::string& key, const ns::Value& value) {
    showAlertLabelWithTitle(key, value, false, true);
}

void EditTableViewCell::showAutoHideAlertLabelWithTitle(const std::string& key, const ns::Value& value) {
    showAlertLabelWithTitle(key, value, true, true);
}

void EditTableViewCell::showAlertLabelWithTitle(const std::string& key, const ns::Value& value, bool autoHide,
                                                bool animated) {
    auto main = getParentCell();
    auto label = main->alertLabel();
    auto line = main->alertView();
    const std::optional<std::string> shownKey = label ? label->translationKey() : std::nullopt;
    // A message already on screen is left as it is, so repeated refusals do not restart its animation.
    if (shownKey == key && line && line->alpha() != 0) return;
    if (m_alertTimer) {
        m_alertTimer->invalidate();
        m_alertTimer.reset();
    }
    ns::Value restore;
    if (autoHide && line && line->alpha() == 1) {
        restore = ns::Value(ns::Dictionary());
        if (shownKey && !shownKey->empty()) restore.set(kRestoreKey, ns::Value(*shownKey));
        if (!value.isNil()) restore.set(kRestoreValue, value);
    }
    auto item = editTableViewItem();
    if (label && item) {
        label->applyTranslationKey(key, item->getCurrentLanguage());
    } else if (label) {
        label->applyTranslationKey(key);
    }
    if (autoHide) {
        main->applyErrorColorName(kWarningColorName);
        showAlertLabel(true, value, animated);
        std::weak_ptr<EditTableViewCell> weakSelf = self();
        m_alertTimer = ns::Timer::create(kAlertAutoHideSeconds, false, [weakSelf, restore](ns::Timer&) {
            if (auto cell = weakSelf.lock()) cell->autoHideAlertLabel(restore);
        });
        ns::RunLoop::main().addTimer(m_alertTimer);
        return;
    }
    const bool mustBeValid = item && (item->validationRequired() || item->isRequiredField());
    main->applyErrorColorName(mustBeValid ? kErrorColorName : kWarningColorName);
    showAlertLabel(true, value, animated);
}

void EditTableViewCell::showAlertLabel(bool show, const ns::Value& value, bool animated) {
    auto main = getParentCell();
    std::shared_ptr<ZOVImageView> leftImage;
    if (main->isTextFieldActive()) {
        leftImage = main->editTextField()->getLeftImageView();
    } else if (main->isTextViewActive()) {
        leftImage = main->editTextView()->getLeftImageView();
    }
    auto item = editTableViewItem();
    const bool floating = item && item->isFloatingViewEnabled();
    const ui::Float titleAlpha = show ? 0 : 1;
    const ui::Float lineAlpha = show ? 1 : 0;
    // In the floating layout the alert icon stands in for the field's left image when the message has no value.
    const ui::Float leftImageAlpha = show && floating && value.isNull() ? 0 : 1;
    if (show && floating) {
        if (auto icon = main->alertImageView()) icon->setAlpha(value.isNull() ? 1 : 0);
    }
    auto title = main->titleLabel();
    auto line = main->alertView();
    auto changes = [title, line, leftImage, titleAlpha, lineAlpha, leftImageAlpha] {
        if (title) title->setAlpha(titleAlpha);
        if (line) line->setAlpha(lineAlpha);
        if (leftImage) leftImage->setAlpha(leftImageAlpha);
    };
    if (animated) {
        ui::View::animate(kAlertAnimationSeconds, changes);
    } else {
        changes();
    }
}

void EditTableViewCell::hideAlertWithAnimation(bool animated) { showAlertLabel(false, ns::Value(), animated); }

void EditTableViewCell::autoHideAlertLabel() { autoHideAlertLabel(ns::Value()); }

void EditTableViewCell::autoHideAlertLabel(const ns::Value& restore) {
    // The timer that brought us here has fired for good.
    m_alertTimer.reset();
    const ns::Value key = restore.isDictionary() ? restore.objectForKey(kRestoreKey) : ns::Value();
    const ns::Value value = restore.isDictionary() ? restore.objectForKey(kRestoreValue) : ns::Value();
    if (key.isString() && !key.string().empty()) {
        showAlertLabelWithTitle(key.string(), value);
    } else {
        hideAlertWithAnimation(true);
    }
    auto main = getParentCell();
    if (main.get() != this && main->m_alertTimer) {
        main->m_alertTimer->invalidate();
        main->m_alertTimer.reset();
    }
}

void EditTableViewCell::applyErrorColorName(const std::string& colorName) {
    if (auto label = alertLabel()) UIViewTheme::applyThemeTextColorName(label, colorName);
    if (auto icon = alertImageView()) icon->applyThemeTintColorName(colorName, kColorCategoryFont);
}

void EditTableViewCell::editTableViewItemShowAlert(EditTableViewItem& item, const std::optional<std::string>& key,
                                                   const ns::Value& value, bool autoHide) {
    if (&item != editTableViewItem().get()) return;
    if (!key || key->empty()) {
        hideAlertWithAnimation(true);
        return;
    }
    showAlertLabelWithTitle(*key, value, autoHide, true);
}

// ---- Highlight ----

void EditTableViewCell::showMainEditViewHighlight(bool show) {
    auto editPart = mainEditView();
    if (!editPart) return;
    if (!m_mainEditViewHighlightedImageView) {
        auto overlay = ui::View::create<ZOVImageView>(editPart->bounds());
        overlay->applyTheme(0, self());
        overlay->applyThemeBackgroundColor(kHighlightColorIndex);
        overlay->setAlpha(0);
        UIViewConstraints::addSubview(editPart, overlay, UIViewConstraints::defaultConstraints());
        m_mainEditViewHighlightedImageView = overlay;
    }
    auto overlay = m_mainEditViewHighlightedImageView;
    if (show) {
        editPart->bringSubviewToFront(overlay.get());
        overlay->setAlpha(1);
        return;
    }
    ui::View::animate(kHighlightFadeSeconds, [overlay] { overlay->setAlpha(0); });
}

// ---- Theme ----

void EditTableViewCell::applySkin() {
    if (auto item = editTableViewItem()) {
        applyItemSkin(*item);
        return;
    }
    ZOVTableViewCell::applySkin();
    if (auto line = alertView()) line->setAlpha(0);
    if (auto label = alertLabel()) label->setAdjustsFontSizeToFitWidth(true);
    applyErrorColorName(kErrorColorName);
    if (auto icon = alertImageView())
        icon->applyThemeBackgroundImageNameUsingRenderingMode("errorImage", kImageGroupGlobal, true);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (auto area = pickerView()) area->setAlpha(0);
}

void EditTableViewCell::applyItemSkin(EditTableViewItem& item) {
    const bool floating = item.isFloatingViewEnabled();
    if (m_editSwitch) m_editSwitch->applyTheme(0, self());
    auto label = alertLabel();
    if (floating) {
        setCustomSeparatorStyle(kFloatingSeparatorStyle);
        applyCustomSeparatorColorThemeName(kEditLineColorName);
        if (label) {
            UIViewTheme::applyThemeFontStyle(label, kRegularStyle, kExtraSmallSize);
            label->setTextAlignment(ui::TextAlignment::Left);
        }
    } else {
        applyEditLine(mainEditView(), kBottomLineTheme, "bottom");
        if (label) {
            label->setNumberOfLines(2);
            label->setTextAlignment(ui::TextAlignment::Center);
        }
    }
    if (auto area = pickerView()) {
        applyEditLine(area, kTopLineTheme, "top");
        UIViewTheme::applyThemeBackgroundColorName(area, "editContainerBackgroundColor");
    }
    if (auto caption = titleLabel()) {
        if (item.isDisabled()) {
            UIViewTheme::applyThemeTextColor(caption, kDisabledLabelColorIndex);
        } else {
            UIViewTheme::applyThemeTextColorName(caption, "editLabelsColor");
            UIViewTheme::applyThemeFontStyle(caption, kDemiBoldStyle, kMediumSize);
        }
    }
    if (isTextFieldActive()) {
        auto field = editTextField();
        field->applyTheme(kEditFieldTheme, self());
        applyControlSkin(field, item);
        // On tablets the inline date picker lines up with the field's text; on phones it spans the picker area.
        const bool phone = ui::Device::currentDevice()->userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone;
        if (m_datePickerType && !phone) {
            const ui::EdgeInsets insets = field->getTextContainerInsets();
            if (auto leading = pickerViewLeadingConstraint()) leading->setConstant(insets.left);
            if (auto trailing = pickerViewTrailingConstraint()) trailing->setConstant(-insets.right);
        }
    } else if (isTextViewActive()) {
        auto text = editTextView();
        text->applyTheme(kEditTextViewTheme, self());
        applyControlSkin(text, item);
        // The caption stands level with the text's first line. A text view with a left image or a floating caption
        // draws its first line in the middle of a one-row control, where the caption part centres the caption; one
        // without them starts at its top, where the caption is pinned.
        const bool firstLineCentred =
            (!item.leftImageName().empty() && !item.leftImageBundle().isNull()) || item.isFloatingViewEnabled();
        if (m_multiLineCaptionTopConstraint) m_multiLineCaptionTopConstraint->setActive(!firstLineCentred);
    }
}
