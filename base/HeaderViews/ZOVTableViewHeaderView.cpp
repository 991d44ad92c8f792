/*
 * Assembles a section header's views in code and colours them each time the skin is applied. The
 * registered nib runs build, which creates the views, ties them together with constraints and
 * gives the header weak outlets to them, while the view tree holds the strong references. The
 * later methods therefore test an outlet before using it. Taking the image out relies on the title
 * having two leading constraints, the weaker of which then takes over.
 */
#include "HeaderViews/ZOVTableViewHeaderView.h"

#include "Categories/UIViewConstraints.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/TableView.h"

namespace {

// The theme of the header (colour index, font style and size codes, the image's layer theme).
constexpr const char* kHeaderBackgroundColorName = "editBackgroundColor";
// The title takes the default text colour rather than the inverted one: the inverted colour is white in the light
// skin, where the header's background is white too.
constexpr std::int64_t kHeaderTitleColorIndex = 0;  // default
constexpr std::int64_t kHeaderTitleFontStyle = 4;   // demi-bold
constexpr std::int64_t kHeaderTitleFontSize = 3;    // medium
constexpr std::int64_t kRoundImageLayerTheme = 34;

// The nib's layout.
constexpr double kHeaderSideInset = 12;
constexpr double kHeaderImageSide = 24;
constexpr double kImageTitleSpace = 8;

}  // namespace

// Builds the nib's view tree and connects the header's outlets.
struct ZOVTableViewHeaderViewNib {
    // The struct stands outside the unnamed namespace because the class befriends it by its global
    // name, which is what lets it fill the private outlets. The argument is not used.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<ZOVTableViewHeaderView>();
        const ui::ViewPtr& content = header->contentView();

        auto main = ui::View::create<ZOVView>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        UIViewConstraints::activate(main->topAnchor().constraintEqualToAnchor(content->topAnchor()));
        UIViewConstraints::activate(main->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()));
        UIViewConstraints::activate(main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()));
        UIViewConstraints::activate(main->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()));

        auto image = ui::View::create<ZOVImageView>();
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        image->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        main->addSubview(image);
        // The height and leading constraints are kept in variables because they also become
        // outlets, through which a screen can resize or move the image.
        auto imageHeight = image->heightAnchor().constraintEqualToConstant(kHeaderImageSide);
        auto imageLeading = image->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kHeaderSideInset);
        UIViewConstraints::activate(imageHeight);
        UIViewConstraints::activate(imageLeading);
        // The width follows the height, so the image stays square when the height constant
        // changes: 32 gives 32 by 32.
        UIViewConstraints::activate(image->widthAnchor().constraintEqualToAnchor(image->heightAnchor()));
        UIViewConstraints::activate(image->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()));

        auto title = ui::View::create<ZOVLabel>();
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(title);
        UIViewConstraints::activate(title->topAnchor().constraintEqualToAnchor(main->topAnchor()));
        UIViewConstraints::activate(title->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
        // The constant is negative because the title ends 12 points before the trailing edge.
        UIViewConstraints::activate(
            title->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kHeaderSideInset));
        // With the image in place the title starts at 12 + 24 + 8 = 44 points. This constraint is
        // required, so it beats the next one, which asks for 12 at a priority one step lower.
        UIViewConstraints::activate(
            title->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), kImageTitleSpace));
        // Once the image is taken out, the title starts where the image did.
        UIViewConstraints::activate(
            title->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kHeaderSideInset),
            ui::kLayoutPriorityRequired - 1);

        header->setMainContentView(main);
        // Weak outlets keep nothing alive; the parts outlast this function because they were added
        // to the tree above.
        header->m_headerImageView = image;
        header->m_headerTitleLabel = title;
        header->m_headerImageViewHeightConstraint = imageHeight;
        header->m_headerImageViewLeadingToSuperviewConstraint = imageLeading;
        return {header};
    }
};

namespace {
const bool kZOVTableViewHeaderViewNibRegistered = [] {
    ui::Nib::registerNib(ZOVTableViewHeaderView::xibName(), &ZOVTableViewHeaderViewNib::build);
    return true;
}();
}  // namespace

void ZOVTableViewHeaderView::registerOnTableView(const std::shared_ptr<ui::TableView>& table,
                                                 const std::string& identifier) {
    (void)kZOVTableViewHeaderViewNibRegistered;
    if (!table) return;
    table->registerHeaderFooterView(identifier, []() -> std::shared_ptr<ui::TableViewHeaderFooterView> {
        return ZOVTableViewHeaderFooterView::newFromXib<ZOVTableViewHeaderView>();
    });
}

void ZOVTableViewHeaderView::setDisableImageView(bool disable) {
    m_disableImageView = disable;
    // False only changes the flag: it does not put back an image that was removed earlier.
    if (!disable) return;
    // Without the image, its 44-point constraint on the title no longer counts and the title moves
    // to 12 points.
    if (auto image = headerImageView()) image->removeFromSuperview();
}

void ZOVTableViewHeaderView::applySkin() {
    // The base goes first, so that the colours and font below are laid over its look.
    ZOVTableViewHeaderFooterView::applySkin();
    if (auto main = mainContentView()) UIViewTheme::applyThemeBackgroundColorName(main, kHeaderBackgroundColorName);
    if (auto title = headerTitleLabel()) {
        UIViewTheme::applyThemeTextColorOnViews(kHeaderTitleColorIndex, {title});
        UIViewTheme::applyThemeFontStyle(title, kHeaderTitleFontStyle, kHeaderTitleFontSize);
    }
    // A title-only header has an empty image outlet, so there is nothing to round.
    if (auto image = headerImageView()) UIViewTheme::applyLayerTheme(image, kRoundImageLayerTheme);
}

const ns::Class& ZOVTableViewHeaderView::staticClass() {
    static const ns::Class cls("ZOVTableViewHeaderView", &ZOVTableViewHeaderFooterView::staticClass(),
                               [] { return ui::View::create<ZOVTableViewHeaderView>(); });
    return cls;
}

const ns::Class& ZOVTableViewHeaderView::objectClass() const { return staticClass(); }
