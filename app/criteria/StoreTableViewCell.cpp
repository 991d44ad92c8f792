/*
 * Builds, fills and styles the table row that shows one store. At load time the nib's build
 * function is registered under the nib name; it creates the cell, lays out its labels and check
 * mark by constraints and hands them to the cell as outlets. When the row is drawn, updateUI
 * resolves the entry to a store, writes the texts, then settles the enabled look, label colour and
 * check mark, in that order. The cell holds its labels weakly, so each use checks that they still
 * exist.
 */
#include "criteria/StoreTableViewCell.h"

#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ModelDataPicker/ModelEntryValues.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/Store.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr double kSideMargin = 12;
constexpr double kVerticalMargin = 6;
constexpr double kCodeGap = 8;
constexpr double kLineGap = 2;
constexpr double kCheckMarkSide = 24;
constexpr double kCheckMarkGap = 10;
// Pins that give way to a row height set by the list (the labels then keep their place from the top).
constexpr ui::LayoutPriority kVerticalPinPriority = 999;
// A long address shrinks to this share of its size, and wraps beyond that when the row grows with it.
constexpr double kAddressMinimumScale = 0.8;
// Put before each non-empty part that follows the address, never after the last one.
constexpr const char* kAddressSeparator = "  ";

}  // namespace

// The row: code and description on the first line, the address under them across the row, the check mark at the
// trailing edge (centred). Labels end before the check mark while it is there, else at the trailing margin.
struct StoreTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<StoreTableViewCell>(ui::Rect(0, 0, 320, 50));
        const auto& content = cell->contentView();
        auto code = ui::View::create<ZOVLabel>();
        auto descr = ui::View::create<ZOVLabel>();
        auto address = ui::View::create<ZOVLabel>();
        auto check = ui::View::create<ZOVImageView>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{code, descr, address, check}) {
            // Without this the mask would be turned into constraints of its own, which would clash
            // with the ones built below.
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // The code keeps to the width of its text, so spare width on the first line goes to the
        // description.
        code->setContentHuggingPriority(ui::kLayoutPriorityDefaultHigh, ui::LayoutConstraintAxis::Horizontal);
        // When the first line is too narrow the description gives way before the code does. One
        // step below required still lets an overlong code be cut rather than break the required
        // pins.
        code->setContentCompressionResistancePriority(ui::kLayoutPriorityRequired - 1,
                                                      ui::LayoutConstraintAxis::Horizontal);
        // The description shrinks to at most 0.8 of its font size; the address below has no such
        // scale and wraps instead.
        descr->setAdjustsFontSizeToFitWidth(true);
        descr->setMinimumScaleFactor(kAddressMinimumScale);
        // Zero means no limit on lines, so the address can grow downwards and push the row height
        // up through the bottom pin.
        address->setNumberOfLines(0);

        // Together with the top pins this closes the vertical chain: 6 + code height + 2 + address
        // height + 6 gives the height the row asks for.
        auto bottomPin = content->bottomAnchor().constraintEqualToAnchor(address->bottomAnchor(), kVerticalMargin);
        bottomPin->setPriority(kVerticalPinPriority);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            check->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kSideMargin),
            check->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            check->widthAnchor().constraintEqualToConstant(kCheckMarkSide),
            check->heightAnchor().constraintEqualToConstant(kCheckMarkSide),
            code->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kSideMargin),
            code->topAnchor().constraintEqualToAnchor(content->topAnchor(), kVerticalMargin),
            descr->leadingAnchor().constraintEqualToAnchor(code->trailingAnchor(), kCodeGap),
            descr->centerYAnchor().constraintEqualToAnchor(code->centerYAnchor()),
            address->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kSideMargin),
            address->topAnchor().constraintEqualToAnchor(code->bottomAnchor(), kLineGap),
            bottomPin,
        };
        for (const ui::ViewPtr& label : std::vector<ui::ViewPtr>{descr, address}) {
            constraints.push_back(
                content->trailingAnchor().constraintGreaterThanOrEqualToAnchor(label->trailingAnchor(), kSideMargin));
            // With a content width of 320 the check mark spans 284 to 308, so a label may reach
            // 274 at most; the margin alone would allow 308.
            auto beforeCheck =
                check->leadingAnchor().constraintGreaterThanOrEqualToAnchor(label->trailingAnchor(), kCheckMarkGap);
            constraints.push_back(beforeCheck);
            // The label takes the room it is given, so that a long text wraps or shrinks rather than runs on.
            auto wide = content->trailingAnchor().constraintEqualToAnchor(label->trailingAnchor(), kSideMargin);
            // Low priority lets this pull towards the margin lose to the required limits above, so
            // the label stops at 274 instead of causing a conflict.
            wide->setPriority(ui::kLayoutPriorityDefaultLow);
            constraints.push_back(wide);
        }
        ui::LayoutConstraint::activateConstraints(constraints);

        // The outlets can be weak because the content view already holds these views as subviews.
        cell->setSelectedImageView(check);
        cell->m_codeDataLabel = code;
        cell->m_descrDataLabel = descr;
        cell->m_addressDataLabel = address;
        return {cell};
    }
};

namespace {
// The comma expression runs the registration during static initialisation and yields true just to
// have a value to store.
const bool kStoreTableViewCellNibRegistered = (StoreTableViewCell::registerNib(), true);
// The selection lists look the row up by its class name.
[[maybe_unused]] const ns::Class& kStoreTableViewCellClassRegistered = StoreTableViewCell::staticClass();
}  // namespace

void StoreTableViewCell::registerNib() {
    // The static local makes repeated calls harmless, as the lambda runs on the first call only.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &StoreTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kStoreTableViewCellNibRegistered;
}

std::shared_ptr<Store> StoreTableViewCell::store() const {
    const ns::Value entry = modelObject();
    // A direct store wins; only then is the entry tried as a picker value and its object
    // unwrapped.
    if (auto store = entry.objectAs<Store>()) return store;
    if (auto value = entry.objectAs<ModelDataPickerObject>()) return value->object().objectAs<Store>();
    return nullptr;
}

std::string StoreTableViewCell::addressTextForStore(const Store& store) {
    namespace E = ModelEntryValues;
    std::string text = E::text(store.valueForKey("address"));
    for (const char* key : {"city", "district", "country"}) {
        const std::string part = E::text(store.valueForKey(key));
        // Address "Main St 1", city "Ghent", no district and country "BE" give "Main St 1  Ghent
        // BE"; the empty district leaves no double gap.
        if (!part.empty()) text += kAddressSeparator + part;
    }
    return text;
}

void StoreTableViewCell::updateUI() {
    namespace E = ModelEntryValues;
    const ns::Value entry = modelObject();
    const std::shared_ptr<Store> shown = store();
    auto code = codeDataLabel();
    auto descr = descrDataLabel();
    auto address = addressDataLabel();
    // Texts are written even without a store, so a reused row does not keep those of its previous
    // entry.
    if (code) code->setText(shown ? E::text(shown->valueForKey("code")) : std::string());
    if (descr) descr->setText(shown ? E::text(shown->valueForKey("descr")) : std::string());
    if (address) address->setText(shown ? addressTextForStore(*shown) : std::string());

    bool enabled = true;
    // The flag is read from the entry itself, not from the resolved store. A null value leaves the
    // row enabled, 0 disables it.
    if (E::hasKey(entry, "active") || entry.isDictionary()) {
        const ns::Value active = E::valueForKey(entry, "active");
        enabled = active.isNull() || active.boolValue();
    }
    // Has to come before interaction is switched on, so that the later call has the last word on
    // touches.
    enableCell(enabled);
    // A closed store is shown greyed out, yet can still be picked.
    setUserInteractionEnabled(true);

    if (auto value = entry.objectAs<ModelDataPickerObject>()) {
        // Applied after enableCell so that the picker's colour prevails; an empty name leaves the
        // label colours as they are.
        if (!value->labelTextColorName().empty()) {
            for (const auto& label : {code, descr, address})
                if (label) UIViewTheme::applyThemeTextColorName(label, value->labelTextColorName());
        }
        setSelectedAsChecked(value->selectedAsChecked());
        return;
    }
    // Clears a check mark that a reused row may still carry from a picker value.
    setSelectedAsChecked(false);
}

void StoreTableViewCell::applySkin() {
    ModelDataPickerTableViewCell::applySkin();
    if (auto code = codeDataLabel()) UIViewTheme::applyThemeFontStyle(code, kFontStyleBold, kFontSizeMedium);
    if (auto descr = descrDataLabel()) UIViewTheme::applyThemeFontStyle(descr, kFontStyleRegular, kFontSizeMedium);
    if (auto address = addressDataLabel()) UIViewTheme::applyThemeFontStyle(address, kFontStyleRegular, kFontSizeSmall);
}

const ns::Class& StoreTableViewCell::staticClass() {
    // The factory creates the cell directly, without the nib's build, so such a cell starts with
    // no label outlets.
    static const ns::Class cls("StoreTableViewCell", &ModelDataPickerTableViewCell::staticClass(),
                               [] { return ui::View::create<StoreTableViewCell>(); });
    return cls;
}
const ns::Class& StoreTableViewCell::objectClass() const { return staticClass(); }
