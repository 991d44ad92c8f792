/*
 * Builds the picker cell's views in code under two nib names and fills them from a value: text,
 * image or colour swatch, count bubble and an arrow for values with sub-values. buildContent()
 * creates the views and the width constraints that fill() later switches or resizes. applySkin()
 * themes the parts and hides the optional ones, then applies the presentation and fills the cell
 * again, so fill() alone decides what is visible. Because cells are reused, fill() sets both the
 * on and the off state of each optional part.
 */
#include "DataPicker/DataPickerCollectionViewCell.h"

#include <algorithm>

#include "ModelDataPicker/ModelDataPickerHelpers.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/Color.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kBubbleColor = "bubbleCheckButtonBackgroundColor";
// Theme colour indexes: "default" and "listColor"; the background-colour category.
constexpr std::int64_t kDefaultColorIndex = 0;
constexpr std::int64_t kListColorIndex = 16;
constexpr std::int64_t kBackgroundCategory = 2;
// Layer theme of a fully rounded view (corner radius half its height).
constexpr std::int64_t kBubbleLayerCircle = 34;
// Theme fonts: the bubble's, and the text's when the value names none.
constexpr std::int64_t kFontStyle = 2;
constexpr std::int64_t kBubbleFontSize = 1;
constexpr std::int64_t kDefaultTextFontSize = 3;

// The nib's widths.
constexpr ui::Float kCellSideMargin = 8;
// The image sits at the leading edge of its area and the text starts at the area's end, so the
// area's extra width is the gap: 36 - 26 = 10 beside an image, 34 - 26 = 8 beside a swatch.
constexpr ui::Float kAreaImageWidth = 36;
constexpr ui::Float kAreaColorWidth = 34;
constexpr ui::Float kValueImageSide = 26;
constexpr ui::Float kArrowAreaWidth = 20;
constexpr ui::Float kPickerArrowSide = 12;
// Also the bubble's smallest visible width, which makes it a circle under the fully rounded layer
// theme.
constexpr ui::Float kBubbleHeight = 24;
constexpr ui::Float kBubbleDigitWidth = 8;

// Below the widths the value turns on, above the images' own sizes.
std::shared_ptr<ui::LayoutConstraint> folded(const ui::LayoutDimension& dimension) {
    // Stays active beside the fixed width that fill() switches: while the arrow area's 20 is on,
    // it wins as the required one; once it is off, this zero takes over.
    auto zero = dimension.constraintEqualToConstant(0);
    zero->setPriority(ui::kLayoutPriorityRequired - 1);
    return zero;
}

}  // namespace

void DataPickerCollectionViewCell::registerNibs() {
    // The static initialiser runs once per process, so each view that awakes may call this freely.
    static const bool registered = [] {
        // Both names build the same tree; the horizontal look comes later, through
        // setHorizontalPresentation().
        for (const std::string& name : {xibName(), std::string(kHorizontalNibName)}) {
            ui::Nib::registerNib(name, [](const std::shared_ptr<ns::Object>&) {
                auto cell = ui::View::create<DataPickerCollectionViewCell>();
                cell->buildContent();
                return std::vector<std::shared_ptr<ns::Object>>{cell};
            });
        }
        return true;
    }();
    (void)registered;
}

const ns::Class& DataPickerCollectionViewCell::staticClass() {
    static const ns::Class cls("DataPickerCollectionViewCell", &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<DataPickerCollectionViewCell>(); });
    return cls;
}
const ns::Class& DataPickerCollectionViewCell::objectClass() const { return staticClass(); }

// The nib's tree, in one row: the image area (image or swatch), the text, the bubble and the arrow area. Every
// width that the value turns off falls back to nothing, so the text takes the room.
void DataPickerCollectionViewCell::buildContent() {
    const auto content = contentView();
    auto area = ui::View::create<ZOVView>();
    auto image = ui::View::create<ZOVImageView>();
    auto label = ui::View::create<ZOVLabel>();
    auto bubble = ui::View::create<ZOVButton>();
    auto arrowArea = ui::View::create<ZOVView>();
    auto arrow = ui::View::create<ZOVImageView>();
    image->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    arrow->setContentMode(ui::ViewContentMode::ScaleAspectFit);
    // Autoresizing constraints would clash with the ones below. The views also have to be in the
    // tree before activation, as a constraint between two views needs a common ancestor.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>{area, label, bubble, arrowArea}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(view);
    }
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    area->addSubview(image);
    arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
    arrowArea->addSubview(arrow);

    // Both constraints fix the width of the same area, so at most one of them may be active at a
    // time. Apart from the bubble's, the widths kept here start inactive and wait for fill().
    m_areaImageWidth = area->widthAnchor().constraintEqualToConstant(kAreaImageWidth);
    m_areaColorWidth = area->widthAnchor().constraintEqualToConstant(kAreaColorWidth);
    m_imageWidth = image->widthAnchor().constraintEqualToConstant(kValueImageSide);
    m_arrowAreaWidth = arrowArea->widthAnchor().constraintEqualToConstant(kArrowAreaWidth);
    m_arrowWidth = arrow->widthAnchor().constraintEqualToConstant(kPickerArrowSide);
    // The bubble's width depends on its digits, so this constraint stays active and fill() changes
    // its constant instead.
    m_bubbleWidth = bubble->widthAnchor().constraintEqualToConstant(0);
    auto imageFits = image->heightAnchor().constraintLessThanOrEqualToAnchor(content->heightAnchor(), 1.0, -4);
    // Just below required, so that it gives way to the image's fixed side of 26 in a content view
    // lower than 30 (26 + 4) rather than conflicting with it.
    imageFits->setPriority(999);
    // The chain runs unbroken from the leading to the trailing edge, which leaves the text
    // whatever the rest does not use. In a content view 320 wide with the optional parts folded,
    // the text gets 320 - 8 - 4 - 4 - 8 = 296; an image area of 36 and an arrow area of 20 reduce
    // that to 240.
    ui::LayoutConstraint::activateConstraints({
        area->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kCellSideMargin),
        area->topAnchor().constraintEqualToAnchor(content->topAnchor(), 0),
        area->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), 0),
        folded(area->widthAnchor()),
        image->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor(), 0),
        image->centerYAnchor().constraintEqualToAnchor(area->centerYAnchor(), 0),
        image->heightAnchor().constraintEqualToAnchor(image->widthAnchor(), 1.0, 0),
        imageFits,
        folded(image->widthAnchor()),
        label->leadingAnchor().constraintEqualToAnchor(area->trailingAnchor(), 0),
        label->topAnchor().constraintEqualToAnchor(content->topAnchor(), 2),
        label->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), -2),
        bubble->leadingAnchor().constraintEqualToAnchor(label->trailingAnchor(), 4),
        bubble->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor(), 0),
        bubble->heightAnchor().constraintEqualToConstant(kBubbleHeight),
        m_bubbleWidth,
        arrowArea->leadingAnchor().constraintEqualToAnchor(bubble->trailingAnchor(), 4),
        arrowArea->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kCellSideMargin),
        arrowArea->topAnchor().constraintEqualToAnchor(content->topAnchor(), 0),
        arrowArea->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), 0),
        folded(arrowArea->widthAnchor()),
        arrow->centerXAnchor().constraintEqualToAnchor(arrowArea->centerXAnchor(), 0),
        arrow->centerYAnchor().constraintEqualToAnchor(arrowArea->centerYAnchor(), 0),
        arrow->heightAnchor().constraintEqualToAnchor(arrow->widthAnchor(), 1.0, 0),
        folded(arrow->widthAnchor()),
    });
    m_dataImageView = image;
    m_rightArrowImageView = arrow;
    m_dataLabel = label;
    m_bubbleButton = bubble;
}

void DataPickerCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    setEnableHighlightImageView(true);
    if (auto label = dataLabel()) UIViewTheme::applyThemeTextColor(label, kListColorIndex);
    // The image, arrow and bubble start hidden, so a cell without a value shows none of them.
    if (auto image = dataImageView()) image->setAlpha(0);
    if (auto arrow = rightArrowImageView()) {
        arrow->setAlpha(0);
        arrow->applyThemeTintColorName(std::string("editArrowListColor"), kBackgroundCategory);
        arrow->applyThemeBackgroundImageNameUsingRenderingMode(std::string("rightArrowButton"), kImageGroupGlobal,
                                                               true);
    }
    if (auto bubble = bubbleButton()) {
        bubble->setAlpha(0);
        UIViewTheme::applyLayerTheme(bubble, kBubbleLayerCircle);
        // The bubble is a button and would otherwise take the touch itself; this way a tap on it
        // selects the cell.
        bubble->setUserInteractionEnabled(false);
        bubble->applyThemeFontStyle(kFontStyle, kBubbleFontSize);
        bubble->applyThemeBackgroundColorName(std::string(kBubbleColor));
        bubble->applyThemeTextColorName(std::string("bubbleTextColor"));
    }
    // A new skin restyles a filled cell as it was.
    applyPresentation();
    // Has to come last: it brings back the alphas zeroed above and sets the bubble's title and
    // width for the current presentation.
    if (auto value = dataPickerObject()) fill(value.get());
}

void DataPickerCollectionViewCell::setHorizontalPresentation(bool horizontal) {
    // Runs for each dequeued cell, so an unchanged direction skips the restyling. A change
    // restyles but does not refill; the caller sets the value afterwards.
    if (horizontal == m_horizontalPresentation) return;
    m_horizontalPresentation = horizontal;
    applyPresentation();
}

// Switches the bubble between a check image (horizontal) and a count (otherwise), and sets how the
// text wraps. Each branch undoes what the other one set, while the bubble's visibility, width and
// title text are left to fill().
void DataPickerCollectionViewCell::applyPresentation() {
    auto label = dataLabel();
    auto bubble = bubbleButton();
    if (m_horizontalPresentation) {
        if (bubble) {
            bubble->applyThemeImageName(std::string("bubbleCheckImage"), kImageGroupGlobal, std::nullopt,
                                        ui::ControlStateNormal, true, std::string(kBubbleColor), kBackgroundCategory);
            bubble->applyThemeBackgroundColor(kDefaultColorIndex);
            // Removes a count left from the other presentation, which would show beside the check
            // image.
            bubble->setTitle(std::nullopt, ui::ControlStateNormal);
        }
        if (label) {
            label->setAdjustsFontSizeToFitWidth(false);
            label->setNumberOfLines(2);
        }
    } else {
        if (label) {
            label->setAdjustsFontSizeToFitWidth(true);
            // Zero means no limit on the number of lines.
            label->setNumberOfLines(0);
        }
        if (bubble) {
            // Takes away the check image so that only the count remains.
            bubble->setImage(nullptr, ui::ControlStateNormal);
            bubble->applyThemeFontStyle(kFontStyle, kBubbleFontSize);
            bubble->applyThemeBackgroundColorName(std::string(kBubbleColor));
        }
    }
}

void DataPickerCollectionViewCell::setDataPickerObject(const ModelDataPickerObject::Ptr& value) {
    m_dataPickerObject = value;
    fill(value.get());
}

// The pointer is used only during the call; null empties the cell.
void DataPickerCollectionViewCell::fill(const ModelDataPickerObject* value) {
    auto label = dataLabel();
    auto image = dataImageView();
    auto arrow = rightArrowImageView();
    auto bubble = bubbleButton();
    // The arrow is not required here and is tested separately where it is used.
    if (!label || !image || !bubble) return;
    if (!value) {
        label->setText("");
        image->setAlpha(0);
        bubble->setAlpha(0);
        m_bubbleWidth->setConstant(0);
        if (arrow) arrow->setAlpha(0);
        return;
    }

    // A translation key takes precedence over the plain description.
    if (!value->translationKey().empty())
        label->applyTranslationKey(value->translationKey());
    else
        label->setText(value->descr());

    const std::string& colorName = value->labelTextColorName();
    // The colour name has three forms: empty for the list colour, RGB text for a literal colour,
    // and otherwise the name of a theme colour.
    if (colorName.empty())
        UIViewTheme::applyThemeTextColor(label, kListColorIndex);
    else if (pickerhelpers::isRGBText(colorName))
        label->setTextColor(UIColorSkin::colorFromRGBString(colorName));
    else
        UIViewTheme::applyThemeTextColorName(label, colorName);

    // A font name wins over style and size, and those count only as a pair: a style without a size
    // gets the default font.
    if (!value->labelFontThemeName().empty())
        UIViewTheme::applyThemeFontName(label, value->labelFontThemeName());
    else if (value->labelFontStyle() && value->labelFontSize())
        UIViewTheme::applyThemeFontStyle(label, *value->labelFontStyle(), *value->labelFontSize());
    else
        UIViewTheme::applyThemeFontStyle(label, kFontStyle, kDefaultTextFontSize);

    // Set for each value, so a cell that last showed a protected one is enabled again.
    enableCell(!value->isProtectedFlag());

    // A missing number counts as 0, and anything below 1 hides the bubble.
    const std::int64_t count = value->bubbleNumber().value_or(0);
    if (count >= 1) {
        bubble->setAlpha(1);
        if (m_horizontalPresentation) {
            // The horizontal look shows that there is a count, not how large it is, so the width
            // is fixed.
            m_bubbleWidth->setConstant(kBubbleHeight);
        } else {
            const std::string title = std::to_string(count);
            bubble->setTitle(title, ui::ControlStateNormal);
            // Half the height covers the rounded ends and each digit adds 8: "7" gives max(24, 20)
            // = 24, "42" gives 28 and "128" gives 36.
            m_bubbleWidth->setConstant(
                std::max(kBubbleHeight, kBubbleHeight / 2 + kBubbleDigitWidth * static_cast<ui::Float>(title.size())));
        }
    } else {
        // Alpha alone would leave a gap in the row, so the width goes to zero as well.
        bubble->setAlpha(0);
        m_bubbleWidth->setConstant(0);
    }

    if (arrow) {
        // The arrow marks a value that has sub-values. Its area and image widths switch together,
        // and without them both fold to zero and the text gains 20.
        const bool hasSubValues = !value->modelDataPickerObjectsArray().empty();
        arrow->setAlpha(hasSubValues ? 1 : 0);
        m_arrowAreaWidth->setActive(hasSubValues);
        m_arrowWidth->setActive(hasSubValues);
    }

    // An image needs both its name and its bundle path; with one missing, the value is treated as
    // having no image.
    const bool hasImage = !value->imageName().empty() && value->imageBundlePath().has_value();
    const std::string& backgroundName = value->imageBackgroundColorName();
    if (hasImage || !backgroundName.empty()) {
        image->setAlpha(1);
        m_imageWidth->setActive(true);
        if (!backgroundName.empty()) {
            // Clears the image of an earlier value, so that a plain swatch shows only its colour.
            // This must precede the hasImage step below, which puts the value's own image on top
            // of the colour.
            image->applyThemeBackgroundImageNameUsingRenderingMode(std::nullopt, 0, false);
            image->setImage(nullptr);
            if (pickerhelpers::isRGBText(backgroundName))
                image->setBackgroundColor(UIColorSkin::colorFromRGBString(backgroundName));
            else
                image->applyThemeBackgroundColorName(backgroundName);
        } else {
            // Removes the swatch colour that an earlier value may have left behind the image.
            image->setBackgroundColor(ui::Color::clearColor());
        }
        if (hasImage) {
            // The old width goes off before the new one comes on, since 34 and 36 are both
            // required and would conflict if active together.
            m_areaColorWidth->setActive(false);
            m_areaImageWidth->setActive(true);
            // Only a value that names a tint has its image drawn tinted.
            const bool tinted = !value->imageTintColorName().empty();
            if (tinted) image->applyThemeTintColorName(value->imageTintColorName(), kBackgroundCategory);
            image->applyThemeBackgroundImageNameUsingRenderingMode(value->imageName(), *value->imageBundlePath(),
                                                                   tinted);
        } else {
            // Same order as above, in the other direction.
            m_areaImageWidth->setActive(false);
            m_areaColorWidth->setActive(true);
        }
    } else {
        // With neither image nor colour the area folds to zero and the text starts right at the
        // side margin of 8.
        image->setAlpha(0);
        m_areaImageWidth->setActive(false);
        m_areaColorWidth->setActive(false);
        m_imageWidth->setActive(false);
    }
}
