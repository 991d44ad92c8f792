/*
 * Builds a picture tile in code and fills it from its record. The builder is registered under the
 * nib name during static initialisation and hands the cell its views and the title's height
 * constraint; awakeFromNib and applySkin set up and theme those views. updateUI reads the bound
 * object by key and chooses the picture, with showTitle giving the title its place or taking it
 * away. A finished save arrives in modelDidFinishSavingRecord, which queues another updateUI on
 * the main queue.
 */
#include "ModelDataPicker/ModelDataPickerCollectionViewCell.h"

#include "Categories/UIViewConstraints.h"
#include "ModelDataPicker/ModelEntryValues.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Dispatch.h"
#include "ui/Image.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr std::int64_t kTintColorIndex = 6;  // "tintDefaultColor"
// Layer themes: a shadow, rounded corners (radius 5), the title's line.
constexpr std::int64_t kShadowLayerTheme = 20;
constexpr std::int64_t kRoundedLayerTheme = 31;
constexpr std::int64_t kTitleLineLayerTheme = 14;
constexpr std::int64_t kFitContentMode = 1;
// The nib's margins and the title's place.
constexpr double kShadowInset = 6;
constexpr double kImageInset = 8;
constexpr double kTitleInset = 6;
constexpr double kTitleHeight = 40;

// The nib's layout: a shadow card inset in the tile, the container filling it, the image on top and the title of
// two lines under it. Without the title's place the image takes the whole card.
std::vector<std::shared_ptr<ns::Object>> buildModelDataPickerCollectionViewCellNib(const std::shared_ptr<ns::Object>&) {
    auto cell = ui::View::create<ModelDataPickerCollectionViewCell>(ui::Rect(0, 0, 150, 150));
    const auto& content = cell->contentView();
    auto shadow = ui::View::create<ZOVView>();
    UIViewConstraints::addSubview(
        content, shadow,
        ns::Value{
            {"top", kShadowInset}, {"leading", kShadowInset}, {"bottom", kShadowInset}, {"trailing", kShadowInset}});
    auto container = ui::View::create<ZOVView>();
    UIViewConstraints::addSubview(shadow, container, ns::Value());
    auto title = ui::View::create<ZOVLabel>();
    title->setTextAlignment(ui::TextAlignment::Center);
    container->addSubview(title);
    // No top is given: the title hangs from the card's bottom and its height constraint alone
    // decides where it starts, which in turn moves the image's bottom edge.
    UIViewConstraints::addConstraints(
        container, ns::Value{{"leading", kTitleInset}, {"bottom", kTitleInset}, {"trailing", kTitleInset}}, title);
    auto place = title->heightAnchor().constraintEqualToConstant(kTitleHeight);
    place->setActive(true);
    // Stays active for good and is not handed to the cell. Its low priority lets it yield to the
    // 40-point place while that is active; once showTitle switches the place off, this one pulls
    // the height to 0.
    auto folded = title->heightAnchor().constraintEqualToConstant(0);
    folded->setPriority(ui::kLayoutPriorityDefaultLow);
    folded->setActive(true);
    auto image = ui::View::create<ZOVImageView>();
    container->addSubview(image);
    UIViewConstraints::addConstraints(
        container, ns::Value{{"top", kImageInset}, {"leading", kImageInset}, {"trailing", kImageInset}}, image);
    // In the 150-point tile the card is 138 high (150 - 2 * 6). The title starts at 138 - 6 - 40 =
    // 92, so the image runs from 8 to 86. With the title at height 0 it would run to 126.
    image->bottomAnchor().constraintEqualToAnchor(title->topAnchor(), -kTitleInset)->setActive(true);

    cell->setShadowView(shadow);
    cell->setContainerView(container);
    cell->setCompanyImageView(image);
    cell->setTitleDataLabel(title);
    cell->setTitleToSuperviewHeight(place);
    return {cell};
}

// The constant exists so that the lambda runs during static initialisation; the registration is
// its side effect and the value itself carries nothing.
const bool kModelDataPickerCollectionViewCellNibRegistered = [] {
    ui::Nib::registerNib(ModelDataPickerCollectionViewCell::kNibName, buildModelDataPickerCollectionViewCellNib);
    return true;
}();

}  // namespace

void ModelDataPickerCollectionViewCell::awakeFromNib() {
    (void)kModelDataPickerCollectionViewCellNibRegistered;
    ModelCollectionViewCell::awakeFromNib();
    if (auto title = titleDataLabel()) title->setNumberOfLines(kTitleLines);
    setEnableHighlightImageView(true);
}

void ModelDataPickerCollectionViewCell::applySkin() {
    ModelCollectionViewCell::applySkin();
    if (auto container = containerView()) {
        UIViewTheme::applyThemeBackgroundColorName(container, "prItemImageBackgroundColor");
        UIViewTheme::applyLayerTheme(container, kRoundedLayerTheme);
    }
    // The shadow view takes the same rounded theme as the container, so that the corners of both
    // agree.
    if (auto shadow = shadowView()) {
        UIViewTheme::applyLayerTheme(shadow, kShadowLayerTheme);
        UIViewTheme::applyLayerTheme(shadow, kRoundedLayerTheme);
    }
    if (auto title = titleDataLabel()) {
        UIViewTheme::applyLayerThemeWithColorTheme(title, kTitleLineLayerTheme, kTintColorIndex, kColorCategoryBack);
        UIViewTheme::applyThemeTextColor(title, kTintColorIndex);
    }
    if (auto image = companyImageView()) {
        image->applyThemeBackgroundImageNameUsingRenderingMode("groupImage", kImageGroupGlobal, false);
        image->applyThemeBackgroundImageContentMode(kFitContentMode);
    }
}

// Alpha hides the text and the constraint releases its room; both are needed, since a transparent
// title would otherwise still hold its 40 points. Both directions are set because a reused tile
// may have been left folded.
void ModelDataPickerCollectionViewCell::showTitle(bool shown) {
    if (auto title = titleDataLabel()) title->setAlpha(shown ? 1 : 0);
    if (m_titleToSuperviewHeight) m_titleToSuperviewHeight->setActive(shown);
}

// A ready picture under modelImage wins and hides the title; next comes a picture named by
// imageName; failing both, the image is cleared. Each path sets the title's visibility and, where
// there is an image view, its picture, so nothing from the record shown before stays.
void ModelDataPickerCollectionViewCell::updateUI() {
    namespace E = ModelEntryValues;
    const ns::Value record(modelObject());
    if (auto title = titleDataLabel()) title->setText(E::text(E::valueForKey(record, "descr")));
    auto image = companyImageView();
    if (E::hasKey(record, "modelImage")) {
        // A modelImage key whose value is not a ui::Image gives null here, and the tile falls
        // through to imageName with its title shown.
        if (auto ready = E::valueForKey(record, "modelImage").objectAs<ui::Image>()) {
            if (image) image->setImage(ready);
            showTitle(false);
            return;
        }
    }
    showTitle(true);
    if (!image) return;
    if (E::hasKey(record, "imageName")) {
        // Despite its name, imageBundlePath is read as an integer, the image group to search; a
        // record without the key uses the global group.
        const std::int64_t group = E::hasKey(record, "imageBundlePath")
                                       ? E::valueForKey(record, "imageBundlePath").integerValue()
                                       : kImageGroupGlobal;
        const std::string name = E::text(E::valueForKey(record, "imageName"));
        // An empty name shows no image (rather than the one a reused tile showed last).
        if (name.empty())
            image->setImage(nullptr);
        else
            image->applyThemeBackgroundImageNameUsingRenderingMode(name, group, false);
    } else {
        image->setImage(nullptr);
    }
}

void ModelDataPickerCollectionViewCell::modelDidFinishSavingRecord(NEBOrmModel& record) {
    // The report may come from the saving thread: the tile is read and redrawn on the main queue only.
    std::weak_ptr<ns::Object> saved = record.shared_from_this();
    // Weak references keep the queued task from extending the life of tile or record; if either is
    // gone when it runs, nothing is drawn.
    std::weak_ptr<ModelDataPickerCollectionViewCell> weakSelf =
        std::static_pointer_cast<ModelDataPickerCollectionViewCell>(shared_from_this());
    ns::dispatchAsync(ns::mainQueue(), [saved, weakSelf] {
        auto self = weakSelf.lock();
        auto model = saved.lock();
        // The tile may have been bound anew before the task runs: if record A reports its save and
        // the tile has since been given B, the comparison fails and the report is dropped.
        if (self && model && self->modelObject() == model) self->updateUI();
    });
}

const ns::Class& ModelDataPickerCollectionViewCell::staticClass() {
    // Built once, on the first call; passing the parent's staticClass() here makes sure the
    // parent's class object exists first.
    static const ns::Class cls("ModelDataPickerCollectionViewCell", &ModelCollectionViewCell::staticClass(),
                               [] { return ui::View::create<ModelDataPickerCollectionViewCell>(); });
    return cls;
}
const ns::Class& ModelDataPickerCollectionViewCell::objectClass() const { return staticClass(); }
