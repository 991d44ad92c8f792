/*
 * Draws one row of a language list: code, name, native name and a check mark. A static initialiser
 * registers a build function under the nib name; that function lays out the views and fills the
 * outlets. From then on updateUI finds the language behind the row's entry, writes the labels and
 * sets the check mark, while applySkin gives fonts and colour. Both reach the labels through weak
 * outlets and pass over one that is gone.
 */
#include "customers/page/LanguageTableViewCell.h"

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelEntryValues.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/Language.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kLanguageRowInset = 12;
constexpr double kLanguageColumnGap = 8;
constexpr double kLanguageCodeWidth = 36;
constexpr double kCheckMarkSide = 24;

}  // namespace

// The row: the code in a narrow column, the name, and the native name at the trailing side before the check mark.
struct LanguageTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<LanguageTableViewCell>(ui::Rect(0, 0, 320, 50));
        const auto& content = cell->contentView();
        auto code = ui::View::create<ZOVLabel>();
        auto descr = ui::View::create<ZOVLabel>();
        auto native = ui::View::create<ZOVLabel>();
        auto check = ui::View::create<ZOVImageView>();
        // Autoresizing must be off on every view here, or its frame would turn into constraints
        // that clash with those activated below.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{code, descr, native, check}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // A long name shrinks to as little as 70% of its font size before it is cut, since both
        // names share one line.
        descr->setAdjustsFontSizeToFitWidth(true);
        descr->setMinimumScaleFactor(0.7);
        native->setAdjustsFontSizeToFitWidth(true);
        native->setMinimumScaleFactor(0.7);
        native->setTextAlignment(ui::TextAlignment::Right);
        native->setContentHuggingPriority(ui::kLayoutPriorityDefaultHigh, ui::LayoutConstraintAxis::Horizontal);
        // In a content view 320 wide the code spans 12 to 48, the name starts at 56, the native
        // name ends at 276 and the check mark spans 284 to 308. The two names share the 220
        // between; the gap of at least 8 takes up spare width, so short names stay at their own
        // sides.
        ui::LayoutConstraint::activateConstraints({
            check->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kLanguageRowInset),
            check->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            check->widthAnchor().constraintEqualToConstant(kCheckMarkSide),
            check->heightAnchor().constraintEqualToConstant(kCheckMarkSide),
            code->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kLanguageRowInset),
            code->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            code->widthAnchor().constraintEqualToConstant(kLanguageCodeWidth),
            descr->leadingAnchor().constraintEqualToAnchor(code->trailingAnchor(), kLanguageColumnGap),
            descr->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            native->leadingAnchor().constraintGreaterThanOrEqualToAnchor(descr->trailingAnchor(), kLanguageColumnGap),
            native->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            native->trailingAnchor().constraintEqualToAnchor(check->leadingAnchor(), -kLanguageColumnGap),
        });
        // The label outlets are weak, so the labels outlive this function only because the content
        // view took them as subviews above.
        cell->setSelectedImageView(check);
        cell->m_codeDataLabel = code;
        cell->m_descrDataLabel = descr;
        cell->m_nativeDescrDataLabel = native;
        return {cell};
    }
};

namespace {
// Runs during static initialisation; the comma expression calls registerNib and then yields true,
// giving the call a constant to hang on.
const bool kLanguageTableViewCellNibRegistered = (LanguageTableViewCell::registerNib(), true);
// The selection lists look the row up by its class name.
[[maybe_unused]] const ns::Class& kLanguageTableViewCellClassRegistered = LanguageTableViewCell::staticClass();
}  // namespace

void LanguageTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &LanguageTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kLanguageTableViewCellNibRegistered;
}

// A bare Language wins; otherwise a picker value is unwrapped one level. A picker value around
// some other record gives null, which updateUI shows as a blank row.
std::shared_ptr<Language> LanguageTableViewCell::language() const {
    const ns::Value entry = modelObject();
    if (auto language = entry.objectAs<Language>()) return language;
    if (auto value = entry.objectAs<ModelDataPickerObject>()) return value->object().objectAs<Language>();
    return nullptr;
}

void LanguageTableViewCell::updateUI() {
    namespace E = ModelEntryValues;
    const std::shared_ptr<Language> shown = language();
    if (auto code = codeDataLabel()) code->setText(shown ? E::text(shown->code()) : std::string());
    if (auto descr = descrDataLabel()) descr->setText(shown ? E::text(shown->descr()) : std::string());
    if (auto native = nativeDescrDataLabel()) native->setText(shown ? E::text(shown->native_descr()) : std::string());
    const ns::Value entry = modelObject();
    // Only a picker value carries a checked state. A bare Language or an absent entry falls
    // through to the reset at the end, so a reused row does not keep the check mark of its last
    // entry.
    if (auto value = entry.objectAs<ModelDataPickerObject>()) {
        setSelectedAsChecked(value->selectedAsChecked());
        return;
    }
    setSelectedAsChecked(false);
}

void LanguageTableViewCell::applySkin() {
    ModelDataPickerTableViewCell::applySkin();
    if (auto code = codeDataLabel()) UIViewTheme::applyThemeFontStyle(code, kFontStyleBold, kFontSizeMedium);
    if (auto descr = descrDataLabel()) UIViewTheme::applyThemeFontStyle(descr, kFontStyleRegular, kFontSizeMedium);
    if (auto native = nativeDescrDataLabel())
        UIViewTheme::applyThemeFontStyle(native, kFontStyleRegular, kFontSizeSmall);
    for (const auto& label : {codeDataLabel(), descrDataLabel(), nativeDescrDataLabel()})
        if (label) UIViewTheme::applyThemeTextColor(label, kLabelTextColorIndex);
}

const ns::Class& LanguageTableViewCell::staticClass() {
    // The factory creates the cell without the nib's build function, so the label outlets of such
    // a cell are empty and updateUI and applySkin skip them.
    static const ns::Class cls("LanguageTableViewCell", &ModelDataPickerTableViewCell::staticClass(),
                               [] { return ui::View::create<LanguageTableViewCell>(); });
    return cls;
}
const ns::Class& LanguageTableViewCell::objectClass() const { return staticClass(); }
