/*
 * Builds the menu cell in one of three arrangements and fills it from a picker entry with a
 * caption and a picture. Static registration puts a builder under each nib name; the builder makes
 * the views, constrains them and stores them in the cell's outlets, which the other methods check
 * for null before use. setMenuObject then shows an entry in a fixed order: caption text, caption
 * style, picture, the last of which may take its tint from the caption's colour. The separators
 * are handled apart from the entry, through setIsLastCell and setIsSeparatorEnabled.
 */
#include "SlideMenu/SlideMenuCollectionViewCell.h"

#include <string>
#include <vector>

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/Image.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

constexpr const char* kTextColorName = "slideMenuTextColor";
constexpr const char* kLeftSeparatorImage = "rightShadow";
constexpr const char* kRightSeparatorImage = "leftShadow";
constexpr std::int64_t kSeparatorColorIndex = 0;
constexpr std::int64_t kBottomSeparatorColorIndex = 15;

constexpr double kShadowWidth = 4;
constexpr double kLineThickness = 1;
constexpr double kContentSideMargin = 12;
constexpr double kIconSide = 24;
constexpr double kBarIconSide = 26;
constexpr double kLeastCaptionScale = 0.7;

// The three arrangements of the cell nibs.
enum class Arrangement { ImageAboveCaption, ImageLeftOfCaption, ImageRightOfCaption };

}  // namespace

// Builds a cell nib's one top-level object, the cell, with its outlets.
struct SlideMenuCollectionViewCellNib {
    // Each call makes a new cell with views of its own. The 160 by 50 frame is a starting size:
    // the subviews are constrained to the content view and follow it.
    static std::vector<std::shared_ptr<ns::Object>> build(Arrangement arrangement) {
        auto cell = ui::View::create<SlideMenuCollectionViewCell>(ui::Rect(0, 0, 160, 50));
        const auto content = cell->contentView();
        auto image = ui::View::create<ZOVImageView>();
        auto label = ui::View::create<ZOVLabel>();
        auto left = ui::View::create<ZOVImageView>();
        auto right = ui::View::create<ZOVImageView>();
        auto bottom = ui::View::create<ZOVImageView>();
        for (const std::shared_ptr<ui::View>& view :
             std::vector<std::shared_ptr<ui::View>>{image, label, left, right, bottom}) {
            // Left on, the autoresizing mask would add constraints of its own that clash with the
            // ones below.
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(view);
        }
        image->setContentMode(ui::ViewContentMode::Center);
        label->setNumberOfLines(1);
        std::vector<ui::LayoutConstraintPtr> constraints{
            left->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            left->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            left->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            right->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            right->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            right->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
        };
        // The side shadows part the entries of the bar; the rows of a list are parted by their bottom line alone.
        const double sideWidth = arrangement == Arrangement::ImageAboveCaption ? kShadowWidth : 0;
        // A strip of width 0 still exists, so the code that skins and shows the strips needs no
        // case for lists.
        constraints.push_back(left->widthAnchor().constraintEqualToConstant(sideWidth));
        constraints.push_back(right->widthAnchor().constraintEqualToConstant(sideWidth));
        const auto add = [&constraints](std::initializer_list<ui::LayoutConstraintPtr> more) {
            constraints.insert(constraints.end(), more);
        };
        switch (arrangement) {
            // In a cell 50 high the image covers 6 to 32 and the caption gets what is left, 34 to
            // 46.
            case Arrangement::ImageAboveCaption:
                // An entry of the bar: the image above the caption, a line at the trailing edge between entries.
                add({image->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor()),
                     image->topAnchor().constraintEqualToAnchor(content->topAnchor(), 6),
                     image->widthAnchor().constraintEqualToConstant(kBarIconSide),
                     image->heightAnchor().constraintEqualToConstant(kBarIconSide),
                     label->topAnchor().constraintEqualToAnchor(image->bottomAnchor(), 2),
                     label->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), -4),
                     label->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), 6),
                     label->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -6),
                     bottom->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
                     bottom->topAnchor().constraintEqualToAnchor(content->topAnchor(), 8),
                     bottom->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), -8),
                     bottom->widthAnchor().constraintEqualToConstant(kLineThickness)});
                break;
            case Arrangement::ImageLeftOfCaption:
            case Arrangement::ImageRightOfCaption: {
                // A row of a list: image and caption side by side, a line along the bottom between rows.
                const bool imageLeft = arrangement == Arrangement::ImageLeftOfCaption;
                add({image->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
                     image->widthAnchor().constraintEqualToConstant(kIconSide),
                     image->heightAnchor().constraintEqualToConstant(kIconSide),
                     label->topAnchor().constraintEqualToAnchor(content->topAnchor(), 2),
                     label->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor(), -2),
                     bottom->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kContentSideMargin),
                     bottom->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(), -kContentSideMargin),
                     bottom->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
                     bottom->heightAnchor().constraintEqualToConstant(kLineThickness)});
                // In a cell 160 wide an image before the caption covers 12 to 36 and the caption
                // 44 to 148; the other way round the caption covers 12 to 116 and the image 124 to
                // 148.
                if (imageLeft)
                    add({image->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kContentSideMargin),
                         label->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), 8),
                         label->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(),
                                                                         -kContentSideMargin)});
                else
                    add({label->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kContentSideMargin),
                         image->leadingAnchor().constraintEqualToAnchor(label->trailingAnchor(), 8),
                         image->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor(),
                                                                         -kContentSideMargin)});
                break;
            }
        }
        // Activated once the views are all in the content view, since a constraint needs a common
        // ancestor for its two views.
        ui::LayoutConstraint::activateConstraints(constraints);
        if (arrangement == Arrangement::ImageAboveCaption) {
            // Narrow entries shrink a long caption rather than cut it.
            label->setAdjustsFontSizeToFitWidth(true);
            // A 10-point caption may go down to 7 points before it is cut.
            label->setMinimumScaleFactor(kLeastCaptionScale);
        }
        cell->m_menuImageView = image;
        cell->m_menuLabel = label;
        cell->m_leftSeparatorImageView = left;
        cell->m_rightSeparatorImageView = right;
        // In the bar arrangement this outlet is the upright line at the trailing edge, so
        // setIsLastCell and applySkin treat it like the bottom line of a row.
        cell->m_bottomSeparatorImageView = bottom;
        return {cell};
    }
};

// The initialiser of a local static runs once, so further calls return true without registering
// the names again.
bool SlideMenuCollectionViewCell::registerNibs() {
    static const bool registered = [] {
        const std::pair<const char*, Arrangement> nibs[] = {
            {kNibName, Arrangement::ImageAboveCaption},
            {kVerticalNibName, Arrangement::ImageLeftOfCaption},
            {kVerticalRightNibName, Arrangement::ImageRightOfCaption},
        };
        for (const auto& [name, arrangement] : nibs) {
            // The builder is kept after this loop and its table are gone, so it must hold the
            // arrangement by value.
            const Arrangement kind = arrangement;
            ui::Nib::registerNib(name, [kind](const std::shared_ptr<ns::Object>&) {
                return SlideMenuCollectionViewCellNib::build(kind);
            });
        }
        return true;
    }();
    return registered;
}

// Registers the nibs while the program's statics are set up, so that they can be found by name
// without an explicit call; nothing reads the constant itself.
[[maybe_unused]] static const bool kSlideMenuCollectionViewCellNibRegistration =
    SlideMenuCollectionViewCell::registerNibs();

const ns::Class& SlideMenuCollectionViewCell::staticClass() {
    static const ns::Class cls("SlideMenuCollectionViewCell", &ZOVCollectionViewCell::staticClass(),
                               [] { return ui::View::create<SlideMenuCollectionViewCell>(); });
    return cls;
}
const ns::Class& SlideMenuCollectionViewCell::objectClass() const { return staticClass(); }

// ---- Hooks ----

void SlideMenuCollectionViewCell::awakeFromNib() {
    ZOVCollectionViewCell::awakeFromNib();
    setEnableHighlightImageView(true);
    m_isSeparatorEnabled = true;
    if (auto right = rightSeparatorImageView()) right->setAlpha(0);
}

void SlideMenuCollectionViewCell::applySkin() {
    ZOVCollectionViewCell::applySkin();
    if (auto label = menuLabel()) {
        // This replaces a colour that an entry gave the caption, so setMenuObject has to come
        // after it for the entry's colour to show.
        UIViewTheme::applyThemeTextColorName(label, std::string(kTextColorName));
        label->setTextAlignment(ui::TextAlignment::Center);
    }
    const std::pair<std::shared_ptr<ZOVImageView>, const char*> strips[] = {
        {leftSeparatorImageView(), kLeftSeparatorImage}, {rightSeparatorImageView(), kRightSeparatorImage}};
    for (const auto& [strip, image] : strips) {
        if (!strip) continue;
        strip->applyThemeBackgroundColor(kSeparatorColorIndex);
        strip->applyThemeBackgroundImageName(std::string(image), kImageGroupGlobal);
        // The shadow runs the whole height of the cell.
        strip->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(ui::ViewContentMode::ScaleToFill));
    }
    if (auto bottom = bottomSeparatorImageView()) bottom->applyThemeBackgroundColor(kBottomSeparatorColorIndex);
}

void SlideMenuCollectionViewCell::applyLanguage() {
    ZOVCollectionViewCell::applyLanguage();
    // Clears the caption; the text returns with the next setMenuObject.
    if (auto label = menuLabel()) label->setText(std::string());
}

// ---- Separators ----

void SlideMenuCollectionViewCell::setIsLastCell(bool last) {
    m_isLastCell = last;
    // The right shadow shows just on the last cell, where the dividing line has nothing left to
    // divide. Alpha is used rather than removal so that a reused cell can change back.
    if (auto right = rightSeparatorImageView()) right->setAlpha(last ? 1 : 0);
    if (auto bottom = bottomSeparatorImageView()) bottom->setAlpha(last ? 0 : 1);
}

void SlideMenuCollectionViewCell::setIsSeparatorEnabled(bool enabled) {
    m_isSeparatorEnabled = enabled;
    if (enabled) return;
    // Turning the separator off is final for this cell: the view is taken out and its outlet
    // cleared, so a later true sets the flag without bringing the line back.
    if (auto bottom = bottomSeparatorImageView()) bottom->removeFromSuperview();
    m_bottomSeparatorImageView.reset();
}

// ---- Entry ----

void SlideMenuCollectionViewCell::setMenuObject(const ModelDataPickerObject::Ptr& entry) {
    m_menuObject = entry;
    auto label = menuLabel();
    // A null entry empties the caption and the picture, so a reused cell does not go on showing
    // the previous one.
    if (!entry) {
        if (label) label->setText(std::string());
        if (auto image = menuImageView()) image->setImage(nullptr);
        return;
    }
    showCaption(*entry, label);
    // The style comes before the picture because a literal caption colour also tints the picture;
    // null means there is none to hand on.
    const ui::ColorPtr literal = showCaptionStyle(*entry, label);
    showPicture(*entry, literal);
}

void SlideMenuCollectionViewCell::showCaption(const ModelDataPickerObject& entry,
                                              const std::shared_ptr<ZOVLabel>& label) {
    if (!label) return;
    // The first source that is filled wins, in the order translation key, description, code,
    // codeid: an entry with just the code "A1" and the codeid 7 shows "A1".
    if (!entry.translationKey().empty()) {
        label->applyTranslationKey(entry.translationKey());
    } else if (!entry.descr().empty()) {
        label->setText(entry.descr());
    } else if (!entry.code().empty()) {
        label->setText(entry.code());
    } else if (entry.codeid()) {
        // codeid is tested for presence and not for its value, so a codeid of 0 shows as "0".
        label->setText(std::to_string(*entry.codeid()));
    } else {
        label->setText(std::string());
    }
}

ui::ColorPtr SlideMenuCollectionViewCell::showCaptionStyle(const ModelDataPickerObject& entry,
                                                           const std::shared_ptr<ZOVLabel>& label) {
    ui::ColorPtr literal;
    const std::string& colorName = entry.labelTextColorName();
    if (!colorName.empty()) {
        if (colorName.find('|') != std::string::npos) {
            // A name holding '|' is taken as a literal colour. It is parsed even without a label,
            // because the picture needs it as well.
            literal = UIColorSkin::colorFromRGBString(colorName);
            // A malformed literal leaves the skin's colour, as an unknown name would.
            if (label && literal) label->setTextColor(literal);
        } else if (label) {
            UIViewTheme::applyThemeTextColorName(label, colorName);
        }
    }
    if (label) {
        // A theme font name wins over style and size, which count when both are given; otherwise
        // the label keeps the font it has.
        if (!entry.labelFontThemeName().empty())
            UIViewTheme::applyThemeFontName(label, entry.labelFontThemeName());
        else if (entry.labelFontStyle() && entry.labelFontSize())
            UIViewTheme::applyThemeFontStyle(label, *entry.labelFontStyle(), *entry.labelFontSize());
    }
    return literal;
}

void SlideMenuCollectionViewCell::showPicture(const ModelDataPickerObject& entry, const ui::ColorPtr& literalColor) {
    auto imageView = menuImageView();
    if (!imageView) return;
    // A themed picture needs both a name and a group. The group is tested for presence, so group 0
    // counts as given.
    if (!entry.imageName().empty() && entry.imageBundlePath()) {
        const std::int64_t group = *entry.imageBundlePath();
        if (!entry.imageTintColorName().empty()) {
            imageView->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
                entry.imageName(), group, 0, entry.imageTintColorName(), kColorCategoryBack);
            return;
        }
        imageView->applyThemeBackgroundImageNameUsingRenderingMode(entry.imageName(), group, true);
        // Without a tint of its own the picture follows the caption: first the literal colour,
        // then the caption's colour name, then the default caption colour, the names being looked
        // up in the font category.
        if (literalColor)
            imageView->setTintColor(literalColor);
        else if (!entry.labelTextColorName().empty())
            imageView->applyThemeTintColorName(entry.labelTextColorName(), kColorCategoryFont);
        else
            imageView->applyThemeTintColorName(std::string(kTextColorName), kColorCategoryFont);
        return;
    }
    if (const auto& picture = entry.image()) {
        const ui::Size size = picture->size();
        const ui::Rect box = imageView->bounds();
        // In a 24 by 24 box a 48 by 20 picture is scaled to fit, 24 by 10, while a 16 by 16 one is
        // centred at its own size rather than enlarged. While the box is still empty, before
        // layout, a picture with a size counts as larger.
        const bool larger = size.width > box.width() || size.height > box.height();
        imageView->setContentMode(larger ? ui::ViewContentMode::ScaleAspectFit : ui::ViewContentMode::Center);
    }
    // Also runs with a null image, which clears the picture of the previous entry.
    imageView->setImage(entry.image());
}
