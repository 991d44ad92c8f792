/*
 * Draws the line of the search fields and switches their clear button. Each layout pass asks
 * bottomBorderFrame() for a rectangle and, unless that is empty, moves the line's layer there,
 * making the layer first if need be. The colour name comes from getThemeViewForBottomBorder(). The
 * subclass replaces just these two hooks and its class object, so creation and layout are shared.
 */
#include "ModelDataPicker/SearchClasses/SearchTextField.h"

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/ZOVThemeViewMethods.h"
#include "ZOVClasses/ZOVLayer.h"

namespace {
// The colour index of the plain field's line ("darkBorderColor").
constexpr std::int64_t kBottomBorderColorIndex = 8;
// Clear-button modes of the text-input engine: never shown, and shown while editing with text.
constexpr std::uint64_t kClearButtonModeDisabled = 1;
constexpr std::uint64_t kClearButtonModeEnabled = 5;
}  // namespace

std::shared_ptr<ZOVLayer> SearchTextField::bottomBorder() {
    if (!m_bottomBorder) {
        m_bottomBorder = ZOVLayer::create();
        // The hook is asked only while the line is being made: an override that starts to return
        // another name later does not recolour an existing line.
        if (auto theme = getThemeViewForBottomBorder())
            m_bottomBorder->applyThemeBackgroundColorName(theme->borderColorThemeName());
        layer()->addSublayer(m_bottomBorder);
    }
    return m_bottomBorder;
}

void SearchTextField::setShouldAddBottomBorder(bool add) {
    m_shouldAddBottomBorder = add;
    setNeedsLayout();
}

void SearchTextField::setDisableClearListButton(bool disable) {
    m_disableClearListButton = disable;
    applyClearButtonMode(disable ? kClearButtonModeDisabled : kClearButtonModeEnabled);
}

std::shared_ptr<ZOVThemeViewMethods> SearchTextField::themeViewWithBorderColorName(const std::string& name) {
    auto theme = ZOVThemeViewMethods::create();
    theme->setThemeParentObject(themeView()->themeParentObject());
    theme->applyBorderColorThemeName(name, kColorCategoryBack);
    return theme;
}

std::shared_ptr<ZOVThemeViewMethods> SearchTextField::getThemeViewForBottomBorder() {
    return themeViewWithBorderColorName(UIColorSkin::getColorThemeNameForIndex(kBottomBorderColorIndex).value_or(""));
}

ui::Rect SearchTextField::bottomBorderFrame() const {
    if (!m_shouldAddBottomBorder) return ui::Rect();
    const ui::Size size = bounds().size;
    // For a field of 300 by 44 points, y is 44 - 1 = 43, so the line fills the last point of the
    // height.
    return ui::Rect(0, size.height - kBottomBorderHeight, size.width, kBottomBorderHeight);
}

void SearchTextField::layoutSubviews() {
    ZOVTextField::layoutSubviews();
    const ui::Rect frame = bottomBorderFrame();
    // bottomBorder() is called only past this test, so layout makes no layer for a field whose
    // flag was never set.
    if (frame.width() > 0 || frame.height() > 0) bottomBorder()->setFrame(frame);
}

const ns::Class& SearchTextField::staticClass() {
    static const ns::Class cls("SearchTextField", &ZOVTextField::staticClass(),
                               [] { return ui::View::create<SearchTextField>(); });
    return cls;
}
const ns::Class& SearchTextField::objectClass() const { return staticClass(); }

std::shared_ptr<ZOVThemeViewMethods> SearchBarTextField::getThemeViewForBottomBorder() {
    return themeViewWithBorderColorName("searchTextFieldLineColor");
}

ui::Rect SearchBarTextField::bottomBorderFrame() const {
    const ui::Size size = bounds().size;
    // The flag of the base class is not consulted. In a field 50 points high, y is 50 - 10 = 40:
    // the line covers 40 to 41 and leaves 9 points below it.
    return ui::Rect(0, size.height - kBottomBorderOffset, size.width, kBottomBorderHeight);
}

const ns::Class& SearchBarTextField::staticClass() {
    static const ns::Class cls("SearchBarTextField", &SearchTextField::staticClass(),
                               [] { return ui::View::create<SearchBarTextField>(); });
    return cls;
}
const ns::Class& SearchBarTextField::objectClass() const { return staticClass(); }
