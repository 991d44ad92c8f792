/*
 * Builds and fills a keypad key whose look depends on the key shown, an optional value chosen for
 * it, the skin and the round flag. The nib closure creates the subviews and constraints once;
 * after that loadWithButtonObject only switches and resizes those constraints and reapplies text,
 * image and colours, so the same cell can be loaded again with another key. The key and the chosen
 * value are kept because applySkin first puts back the defaults and then replays the load over
 * them. The corner style has to be in place before a load, since the load adjusts the border of
 * round keys.
 */
#include "DataPicker/NumPadCollectionViewCell.h"

#include "Categories/NSStringTranslationAdditions.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/Layer.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const would otherwise be local to this source file.
const char* const kNumPadCellReuseIdentifier = "NumPadCollectionViewCellIdentifier";

namespace {

constexpr const char* kDefaultTextColor = "numPadButtonTextColor";
constexpr const char* kDefaultFont = "numPadNumericButton";
constexpr const char* kClearColor = "clearBackgroundColor";
constexpr ui::Float kKeyImageSide = 30;
constexpr ui::Float kImageTextGap = 8;
constexpr ui::Float kContainerInset = 1;
// Layer themes: a 1-point border, corners of 5 points, corners of half the height.
constexpr std::int64_t kKeyLayerBorder = 10;
constexpr std::int64_t kKeyLayerRoundedCorners = 31;
constexpr std::int64_t kKeyLayerCircle = 34;
// Colour category of the text colours.
constexpr std::int64_t kFontColors = 1;

// The text of a key-value property the value answers (none when it does not answer it).
std::optional<std::string> answeredText(const ModelDataPickerObject& item, const char* key) {
    if (!item.respondsToKey(key)) return std::nullopt;
    return item.valueForKey(key).stringValue();
}

}  // namespace

void NumPadCollectionViewCell::registerNib() {
    // The static initialiser runs on the first call, and later calls do nothing. The inner closure
    // runs again for each cell made from the nib, so every such cell gets its own subviews and
    // constraints.
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(), [](const std::shared_ptr<ns::Object>&) {
            auto cell = ui::View::create<NumPadCollectionViewCell>();
            cell->buildContent();
            return std::vector<std::shared_ptr<ns::Object>>{cell};
        });
        return true;
    }();
    (void)registered;
}

// A cell made by this factory has not been through buildContent, so its outlets and constraints
// are null. loadWithButtonObject then stores the key and returns at its outlet check.
const ns::Class& NumPadCollectionViewCell::staticClass() {
    static const ns::Class cls("NumPadCollectionViewCell", &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<NumPadCollectionViewCell>(); });
    return cls;
}
const ns::Class& NumPadCollectionViewCell::objectClass() const { return staticClass(); }

// The nib's tree: a background container inside the cell by a hairline (the cell's own colour rings it, so a key
// whose container has the screen's colour still shows its edge), and the image before the text, the pair centred.
void NumPadCollectionViewCell::buildContent() {
    const auto content = contentView();
    auto container = ui::View::create<ZOVView>();
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added before the image and the label so that it lies behind them.
    content->addSubview(container);
    ui::LayoutConstraint::activateConstraints({
        container->topAnchor().constraintEqualToAnchor(content->topAnchor(), kContainerInset),
        container->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), -kContainerInset),
        container->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kContainerInset),
        container->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kContainerInset),
    });
    m_backgroundContainerView = container;

    auto image = ui::View::create<ZOVImageView>();
    image->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(image);
    auto label = ui::View::create<ZOVLabel>();
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(label);

    // Left out of the activation list below. It is the alternative to m_labelLeading: the label
    // stays centred on the key, so an image also centred there cannot end where the label begins.
    m_imageCenterX = image->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor(), 0);
    m_imageWidth = image->widthAnchor().constraintEqualToConstant(0);
    m_imageHeight = image->heightAnchor().constraintEqualToConstant(kKeyImageSide);
    m_labelLeading = label->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), 0);
    m_labelCenterX = label->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor(), 0);
    // A key smaller than its image shrinks the image rather than breaking the layout.
    auto imageFits = image->heightAnchor().constraintLessThanOrEqualToAnchor(content->heightAnchor(), 1.0, -8);
    imageFits->setPriority(999);
    ui::LayoutConstraint::activateConstraints({
        image->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor(), 0),
        imageFits,
        label->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor(), 0),
        label->heightAnchor().constraintLessThanOrEqualToAnchor(content->heightAnchor(), 1.0, 0),
        label->widthAnchor().constraintLessThanOrEqualToAnchor(content->widthAnchor(), 1.0, -4),
        m_labelCenterX,
        m_labelLeading,
        m_imageWidth,
        m_imageHeight,
    });
    // The outlets are weak, so after this method the view tree is what keeps the subviews alive. A
    // subview taken out of the tree can turn its outlet null, hence the checks in the other
    // methods.
    m_numImageView = image;
    m_numLabel = label;
}

void NumPadCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    if (auto label = numLabel()) {
        UIViewTheme::applyThemeTextColorName(label, std::string(kDefaultTextColor));
        UIViewTheme::applyThemeFontName(label, std::string(kDefaultFont));
        // Text and image lie on the key's own colour.
        UIViewTheme::applyThemeBackgroundColorName(label, std::string(kClearColor));
    }
    if (auto image = numImageView()) image->applyThemeBackgroundColorName(std::string(kClearColor));
    setEnableHighlightImageView(true);
    UIViewTheme::applyThemeBackgroundColorName(self, std::string("numPadButtonBackgroundColor"));
    if (auto container = backgroundContainerView()) {
        UIViewTheme::applyThemeBackgroundColorName(container, std::string("editBackgroundColor"));
    }
    // Runs before the replay below, because it resets the border that loadWithButtonObject draws
    // or clears on round keys.
    applyCornerStyle();
    // The key's own colours, images and font stand over the cell's defaults.
    if (m_buttonObject) loadWithButtonObject(m_buttonObject, m_selectedItem);
}

void NumPadCollectionViewCell::applyCornerStyle() {
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    auto container = backgroundContainerView();
    if (m_useRoundButton) {
        UIViewTheme::applyLayerTheme(self, kKeyLayerCircle);
        // A circle shows the cell's own colour. Loads go on colouring the hidden container, so it
        // is up to date if the key becomes plain again.
        if (container) container->setHidden(true);
    } else {
        // Drops the border that a round text key may have left on the layer.
        layer()->setBorderWidth(0);
        UIViewTheme::applyLayerTheme(self, kKeyLayerRoundedCorners);
        if (container) {
            container->setHidden(false);
            UIViewTheme::applyLayerTheme(container, kKeyLayerRoundedCorners);
        }
    }
}

// Only corners, border and container visibility change here. The text-coloured border of a round
// key is drawn by loadWithButtonObject, so set this flag before loading the key.
void NumPadCollectionViewCell::setUseRoundButton(bool round) {
    if (round == m_useRoundButton) return;
    m_useRoundButton = round;
    applyCornerStyle();
}

void NumPadCollectionViewCell::loadWithButtonObject(const ModelDataPickerObject::Ptr& key,
                                                    const ModelDataPickerObject::Ptr& selectedItem) {
    // Stored ahead of the outlet check, so applySkin can replay the load even when this one stops
    // early.
    m_buttonObject = key;
    m_selectedItem = selectedItem;
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    auto label = numLabel();
    auto image = numImageView();
    auto container = backgroundContainerView();
    if (!label || !image) return;

    // Return to the text-only layout first, since a reused cell may still hold another key's image
    // and offsets: the image is invisible and 0 wide, and the label sits at the centre.
    image->setAlpha(0);
    image->applyThemeBackgroundImageNameUsingRenderingMode(std::nullopt, 0, false);
    image->setImage(nullptr);
    m_labelLeading->setConstant(0);
    m_labelLeading->setActive(true);
    m_labelCenterX->setConstant(0);
    m_imageCenterX->setActive(false);
    m_imageWidth->setConstant(0);
    m_imageWidth->setActive(true);
    m_imageHeight->setActive(true);
    // Without a key the cell goes blank, but its colours, font and enabled state stay as they
    // were.
    if (!key) {
        label->setText("");
        return;
    }

    std::string textColor = key->labelTextColorName().empty() ? kDefaultTextColor : key->labelTextColorName();
    UIViewTheme::applyThemeTextColorName(label, textColor);
    // The translated caption where the key has one ("DONE" reads "Done"), else its text.
    std::string text = key->translationKey().empty()
                           ? key->descr()
                           : NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(key->translationKey());
    std::string imageName = key->imageName();
    std::optional<std::int64_t> imageGroup = key->imageBundlePath();
    bool asTemplate = true;
    std::string tintName;
    if (selectedItem) {
        // A chosen value that answers both properties replaces the key's image even with an empty
        // name, which leaves the key without an image. A complete image is drawn in its own
        // colours, not as a template.
        if (selectedItem->respondsToKey("imageName") && selectedItem->respondsToKey("imageBundlePath")) {
            imageName = selectedItem->imageName();
            imageGroup = selectedItem->imageBundlePath();
            if (!imageName.empty() && imageGroup) asTemplate = false;
        }
        // A tint only shows on a template image, so naming one turns template drawing back on.
        if (selectedItem->respondsToKey("imageTintColorName") && !selectedItem->imageTintColorName().empty()) {
            tintName = selectedItem->imageTintColorName();
            asTemplate = true;
        }
        // The short text wins over the full one. An empty string counts as an answer, so an empty
        // shortDescr clears the caption and lets the image stand alone.
        if (auto shortText = answeredText(*selectedItem, "shortDescr")) {
            text = *shortText;
        } else if (auto descr = answeredText(*selectedItem, "descr")) {
            text = *descr;
        }
    }
    label->setText(text);
    // Without a tint of its own the image takes the caption's colour.
    image->applyThemeTintColorName(tintName.empty() ? textColor : tintName, kFontColors);
    enableCell(!key->isProtectedFlag());

    // The group is tested for presence, not value, so group 0 is accepted.
    if (!imageName.empty() && imageGroup) {
        if (text.empty()) {
            // The image alone, centred in the key, in a square of its own size.
            m_labelLeading->setActive(false);
            m_imageCenterX->setActive(true);
            m_imageWidth->setConstant(kKeyImageSide);
        } else {
            // The fixed height is released; the image is now limited by the key's height less 8
            // points.
            m_imageHeight->setActive(false);
            m_imageWidth->setConstant(kKeyImageSide);
            m_labelLeading->setConstant(kImageTextGap);
            // Moving the label by half of image plus gap centres the pair: (30 + 8) / 2 = 19. In a
            // key 100 wide with a 40-wide label, the label spans 49 to 89 and the image 11 to 41,
            // so the pair runs from 11 to 89 around 50.
            m_labelCenterX->setConstant((kKeyImageSide + kImageTextGap) / 2);
        }
        image->applyThemeBackgroundImageNameUsingRenderingMode(imageName, *imageGroup, asTemplate);
        image->setAlpha(1);
        // A round key with an image has no ring; the border may come from a text key shown earlier
        // in this cell.
        if (m_useRoundButton && layer()->borderWidth() > 0) layer()->setBorderWidth(0);
    } else if (m_useRoundButton) {
        UIViewTheme::applyLayerThemeWithColorThemeName(self, kKeyLayerBorder, textColor, kFontColors);
    }

    // Selection wins over the key's own background, which wins over the defaults. Cell and
    // container are both coloured, because the container covers all but the 1-point rim of a plain
    // key. Each branch sets both colours, so none is left over from the previous key.
    if (key->isSelectedFlag()) {
        UIViewTheme::applyThemeBackgroundColorName(self, std::string("numPadButtonSelectedBackgroundColor"));
        if (container) {
            UIViewTheme::applyThemeBackgroundColorName(container, std::string("numPadButtonSelectedBackgroundColor"));
        }
        // Replaces the label colour set earlier; the image tint and the round border keep the
        // unselected colour.
        UIViewTheme::applyThemeTextColorName(label, std::string("numPadButtonSelectedTextColor"));
    } else if (!key->imageBackgroundColorName().empty()) {
        UIViewTheme::applyThemeBackgroundColorName(self, key->imageBackgroundColorName());
        if (container) UIViewTheme::applyThemeBackgroundColorName(container, key->imageBackgroundColorName());
    } else {
        UIViewTheme::applyThemeBackgroundColorName(self, std::string("numPadButtonBackgroundColor"));
        if (container) {
            UIViewTheme::applyThemeBackgroundColorName(container, std::string("editBackgroundColor"));
            // The container colour given by the setter is only read here, so it shows from the
            // next load, and only on keys that are neither selected nor have a background of their
            // own.
            if (!m_containerColorName.empty()) {
                UIViewTheme::applyThemeBackgroundColorName(container, m_containerColorName);
            }
        }
    }
    // Set on every load with a key, so a reused cell does not keep the previous key's font.
    UIViewTheme::applyThemeFontName(label,
                                    key->labelFontThemeName().empty() ? kDefaultFont : key->labelFontThemeName());
}
