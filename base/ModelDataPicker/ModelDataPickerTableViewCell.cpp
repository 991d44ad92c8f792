/*
 * Builds and fills a picker row made of a colour or image box, a wrapping text and a check mark.
 * The nib function creates the views and hands the cell the constraints it changes later.
 * setModelObject stores an entry and calls updateUI, which first resets the box and text because
 * rows are reused, then fills them from a dictionary, object, number or string. A
 * ModelDataPickerObject goes on to updateModelDataPickerObjectUI, whose settings override those
 * defaults. m_boxColor remembers the box's colour so that it can be restored after a selection.
 */
#include "ModelDataPicker/ModelDataPickerTableViewCell.h"

#include <functional>

#include "Categories/NSStringTranslationAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "ModelDataPicker/ModelDataPickerHelpers.h"
#include "ModelDataPicker/ModelDataPickerObject.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ui/Color.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

// Margins of the nib's layout.
constexpr double kEntrySideMargin = 12;
// Used twice: between the box and the text, and between the text and the check mark.
constexpr double kTextGap = 10;
constexpr double kTextVerticalMargin = 12;
// With the 12-point margins above and below, the shortest row comes to 12 + 24 + 12 = 48 points.
constexpr double kMinimumTextHeight = 24;
constexpr double kCheckMarkSide = 24;
// Vertical pins that give way to a row height set by the table.
constexpr ui::LayoutPriority kVerticalPinPriority = 999;

// The nib's layout: the box at the leading edge, centred; the text after it (wrapping, setting the row's height
// when the table measures it); the check mark at the trailing edge.
std::vector<std::shared_ptr<ns::Object>> buildModelDataPickerTableViewCellNib(const std::shared_ptr<ns::Object>&) {
    auto cell = ui::View::create<ModelDataPickerTableViewCell>(ui::Rect(0, 0, 320, 50));
    const auto& content = cell->contentView();

    // The box starts with width 0, so a row without colour or image shows no box. setBoxSize opens
    // it later through the width and height pins kept from here.
    auto box = ui::View::create<ZOVImageView>();
    content->addSubview(box);
    auto boxPins =
        UIViewConstraints::addConstraints(content,
                                          ns::Value{{"leading", kEntrySideMargin},
                                                    {"centerHorizontal", 0},
                                                    {"width", 0},
                                                    {"height", ModelDataPickerTableViewCell::kColorBoxHeight}},
                                          box);

    auto check = ui::View::create<ZOVImageView>();
    content->addSubview(check);
    UIViewConstraints::addConstraints(content,
                                      ns::Value{{"trailing", kEntrySideMargin},
                                                {"centerHorizontal", 0},
                                                {"width", kCheckMarkSide},
                                                {"height", kCheckMarkSide}},
                                      check);

    auto label = ui::View::create<ZOVLabel>();
    // Zero means no limit on the number of lines, which lets a long text wrap and make the row
    // taller.
    label->setNumberOfLines(0);
    content->addSubview(label);
    const ns::Value pinned{{"constant", kTextVerticalMargin}, {"priority", kVerticalPinPriority}};
    auto labelPins = UIViewConstraints::addConstraints(
        content, ns::Value{{"top", pinned}, {"bottom", pinned}, {"trailing", kEntrySideMargin}}, label);
    label->heightAnchor().constraintGreaterThanOrEqualToConstant(kMinimumTextHeight)->setActive(true);
    // The text hangs on the box's trailing edge, so widening the box pushes it along. With the box
    // at width 0 the text starts at 12 + 0 + 10 = 22.
    label->leadingAnchor().constraintEqualToAnchor(box->trailingAnchor(), kTextGap)->setActive(true);
    // While the check mark shows, the text ends before it: above the text's own wish to be as wide as its words
    // (a long text wraps instead of running under the mark), below the trailing pin that holds in its place while
    // the selection shows as a background.
    auto beforeCheck = label->trailingAnchor().constraintEqualToAnchor(check->leadingAnchor(), -kTextGap);
    // One below required, so the layout may break this pin without a conflict while the required
    // trailing pin is active.
    beforeCheck->setPriority(ui::kLayoutPriorityRequired - 1);
    beforeCheck->setActive(true);

    cell->setCellImageView(box);
    cell->setImageViewWidthConstraint(boxPins["width"]);
    cell->setImageViewHeightConstraint(boxPins["height"]);
    cell->setSelectedImageView(check);
    cell->setFirstDataLabel(label);
    // Kept so that setSelectedAsChecked can switch it. While active, the text ends 12 points
    // before the trailing edge; while inactive, it ends before the mark, at 12 + 24 + 10 = 46
    // points.
    cell->setFirstDataLabelTrailingConstraint(labelPins["trailing"]);
    return {cell};
}

// The lambda runs during static initialisation, so the nib name is registered without an explicit
// call. The bool exists to trigger that run.
const bool kModelDataPickerTableViewCellNibRegistered = [] {
    ui::Nib::registerNib(ModelDataPickerTableViewCell::kNibName, buildModelDataPickerTableViewCellNib);
    return true;
}();

}  // namespace

// ---- The entry ----

void ModelDataPickerTableViewCell::setModelObject(const ns::Value& entry) {
    (void)kModelDataPickerTableViewCellNibRegistered;
    // Stored before the update, because updateUI and updateModelDataPickerObjectUI read the entry
    // back through modelObject() instead of taking it as an argument.
    m_modelObject.set(entry);
    updateUI();
}

void ModelDataPickerTableViewCell::updateUI() {
    const ns::Value entry = modelObject();
    namespace E = ModelEntryValues;

    std::string text;
    // Dictionaries and objects with a "descr" key show that value, while a plain number or string
    // shows itself. Other entries leave the text empty, which also wipes what a reused row showed
    // before.
    if (E::hasKey(entry, "descr") || entry.isDictionary())
        text = E::text(E::valueForKey(entry, "descr"));
    else if (entry.isNumber() || entry.isString())
        text = entry.stringValue();

    // A row is enabled unless the entry says otherwise. A missing or null "active" keeps it
    // enabled; a value that reads as false disables it.
    bool enabled = true;
    if (E::hasKey(entry, "active")) {
        const ns::Value active = E::valueForKey(entry, "active");
        if (!active.isNull()) enabled = active.boolValue();
    }
    enableCell(enabled);

    // Back to a clear box of width 0, so that the colour and size of the entry shown earlier in
    // this row do not remain.
    applyBoxColor(ns::Value());
    setBoxSize(0, kColorBoxHeight);
    // The presence of the key opens the box; a null colour then leaves it clear but still takes up
    // the width.
    if (E::hasKey(entry, "getBackgroundRGBColor")) {
        applyBoxColor(E::valueForKey(entry, "getBackgroundRGBColor"));
        setBoxSize(kColorBoxWidth, kColorBoxHeight);
    }

    if (auto label = firstDataLabel()) {
        // A reused row starts from the skin's look; a picker value may change it below.
        UIViewTheme::applyDefaultTextTheme(label);
        UIViewTheme::applyThemeTextColor(label, kLabelTextColorIndex);
        label->setText(text);
    }
    if (auto box = cellImageView()) box->setImage(nullptr);

    // Returns before setSelectedAsChecked(false) below, which would take the check mark out of the
    // row before the value's own setting is read.
    if (entry.objectAs<ModelDataPickerObject>()) {
        updateModelDataPickerObjectUI();
        return;
    }
    setSelectedAsChecked(false);
    if (E::hasKey(entry, "imageName") && E::hasKey(entry, "imageBundlePath")) {
        const std::string name = E::text(E::valueForKey(entry, "imageName"));
        const ns::Value group = E::valueForKey(entry, "imageBundlePath");
        // With an empty name or a null group no picture is loaded, yet the box still gets the
        // image size below, so the text starts where it does in other image rows.
        if (auto box = cellImageView(); box && !name.empty() && !group.isNull())
            box->applyThemeBackgroundImageNameUsingRenderingMode(name, group.integerValue(), false);
        setBoxSize(kImageBoxWidth, kImageBoxHeight);
    }
}

// Relies on updateUI having reset the row just before: a setting left empty in the value changes
// nothing here, so the default from updateUI stays.
void ModelDataPickerTableViewCell::updateModelDataPickerObjectUI() {
    auto value = modelObject().objectAs<ModelDataPickerObject>();
    if (!value) return;
    auto label = firstDataLabel();
    // A translation key takes precedence over the "descr" text set earlier.
    if (label && !value->translationKey().empty())
        label->setText(NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(value->translationKey()));

    // The colour may be given as an RGB text or as the name of a theme colour, and each form needs
    // its own call.
    if (label && !value->labelTextColorName().empty()) {
        const std::string& colour = value->labelTextColorName();
        if (pickerhelpers::isRGBText(colour))
            label->setTextColor(UIColorSkin::colorFromRGBString(colour));
        else
            UIViewTheme::applyThemeTextColorName(label, colour);
    }
    // A named theme font wins. Otherwise style and size must both be present; one alone leaves the
    // default font.
    if (label && !value->labelFontThemeName().empty())
        UIViewTheme::applyThemeFontName(label, value->labelFontThemeName());
    else if (label && value->labelFontStyle() && value->labelFontSize())
        UIViewTheme::applyThemeFontStyle(label, *value->labelFontStyle(), *value->labelFontSize());

    auto box = cellImageView();
    // Must come before the image is applied, because box->image() is tested below and a leftover
    // picture would count as a loaded one.
    if (box) box->setImage(nullptr);
    const bool hasImage = !value->imageName().empty() && value->imageBundlePath().has_value();
    // A background colour alone is enough to open the box. A picture needs both its name and its
    // bundle value.
    if (hasImage || !value->imageBackgroundColorName().empty()) {
        if (box && hasImage) {
            if (!value->imageTintColorName().empty())
                box->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
                    value->imageName(), *value->imageBundlePath(), 0, value->imageTintColorName(), kColorCategoryBack);
            else
                box->applyThemeBackgroundImageNameUsingRenderingMode(value->imageName(), *value->imageBundlePath(),
                                                                     false);
        }
        // Replaces a colour that updateUI may have taken from "getBackgroundRGBColor".
        if (!value->imageBackgroundColorName().empty()) applyBoxColor(ns::Value(value->imageBackgroundColorName()));
        const bool shown = box && box->image();
        // The width becomes that of an image in either case. The height grows only when a picture
        // was really loaded; otherwise nullopt keeps the kColorBoxHeight set by updateUI.
        setBoxSize(kImageBoxWidth, shown ? std::optional<double>(kImageBoxHeight) : std::nullopt);
    }
    setSelectedAsChecked(value->selectedAsChecked());
}

// ---- The box ----

void ModelDataPickerTableViewCell::applyBoxColor(const ns::Value& colour) {
    // Remembered as well as applied, since setSelected needs the colour again later. A null value
    // stands for a clear box.
    m_boxColor = colour;
    putBackBoxColor();
}

void ModelDataPickerTableViewCell::putBackBoxColor() {
    auto box = cellImageView();
    if (!box) return;
    // A string is an RGB text or a theme colour name. An empty string, a null or another kind of
    // value ends in the last branch and makes the box clear, so an old colour does not survive.
    if (m_boxColor.isString() && !m_boxColor.string().empty()) {
        if (pickerhelpers::isRGBText(m_boxColor.string()))
            box->setBackgroundColor(UIColorSkin::colorFromRGBString(m_boxColor.string()));
        else
            box->applyThemeBackgroundColorName(m_boxColor.string());
    } else if (auto colour = m_boxColor.objectAs<ui::Color>()) {
        box->setBackgroundColor(colour);
    } else {
        box->setBackgroundColor(ui::Color::clearColor());
    }
}

void ModelDataPickerTableViewCell::setBoxSize(std::optional<double> width, std::optional<double> height) {
    // An empty optional leaves that dimension as it is, and a missing constraint is skipped.
    if (auto c = imageViewWidthConstraint(); c && width) c->setConstant(*width);
    if (auto c = imageViewHeightConstraint(); c && height) c->setConstant(*height);
}

// ---- Check mark and selection ----

void ModelDataPickerTableViewCell::setSelectedAsChecked(bool checked) {
    m_selectedAsChecked = checked;
    // A checked row shows its selection by the mark alone, so the selection background is turned
    // off and the trailing pin released, which makes the text end before the mark.
    if (checked) {
        setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        if (m_firstDataLabelTrailingConstraint) m_firstDataLabelTrailingConstraint->setActive(false);
        return;
    }
    setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    // The text may use the full width again, because the selection now shows as a background and
    // the mark leaves the row.
    if (m_firstDataLabelTrailingConstraint) m_firstDataLabelTrailingConstraint->setActive(true);
    if (auto check = selectedImageView()) check->removeFromSuperview();
}

void ModelDataPickerTableViewCell::setSelected(bool selected, bool animated) {
    ZOVTableViewCell::setSelected(selected, animated);
    // The mark stays in a checked row and is shown or hidden by its alpha, so the text does not
    // move when the selection changes.
    if (auto check = selectedImageView()) check->setAlpha(selected ? 1 : 0);
    // As in UIKit, selecting a cell can clear the background of its subviews, so the box's colour
    // is put back after the base call.
    if (selected) putBackBoxColor();
}

// ---- Skin ----

void ModelDataPickerTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    if (auto check = selectedImageView()) {
        // Hidden until setSelected makes it visible for a selected row.
        check->setAlpha(0);
        check->applyThemeTintColor(kCheckMarkTintColorIndex, kColorCategoryBack);
        check->applyThemeBackgroundImageNameUsingRenderingMode("menuNavigationSelected", kImageGroupGlobal, true);
    }
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    // A std::function, because the lambda has to call itself by name. Capturing by reference is
    // fine here, as it is used only within this call.
    std::function<void(const ui::ViewPtr&)> themeLabels = [&](const ui::ViewPtr& view) {
        for (const auto& sub : view->subviews()) {
            // Reaches labels at any depth. It also replaces a text colour taken from the picker
            // value, so updateUI has to run after the skin for that colour to show.
            if (std::dynamic_pointer_cast<ui::Label>(sub)) UIViewTheme::applyThemeTextColor(sub, kLabelTextColorIndex);
            themeLabels(sub);
        }
    };
    themeLabels(self);
    setSelectedBackgroundView(createSelectedBackgoundImageView());
    // The default theme gave the content view the cell's background colour, which would cover the selected
    // background; the cell's own background shows through it instead.
    UIViewTheme::applyThemeBackgroundColorName(contentView(), "clearBackgroundColor");
    setCustomSeparatorStyle(ZOVTableView::kSeparatorLine);
    if (auto label = firstDataLabel()) label->setTextAlignment(ui::TextAlignment::Left);
}

const ns::Class& ModelDataPickerTableViewCell::staticClass() {
    // Created on the first call and shared afterwards. Asking for the parent's class here makes
    // sure that one exists first, and the lambda lets code that holds just the class object create
    // a cell.
    static const ns::Class cls("ModelDataPickerTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<ModelDataPickerTableViewCell>(); });
    return cls;
}
const ns::Class& ModelDataPickerTableViewCell::objectClass() const { return staticClass(); }
