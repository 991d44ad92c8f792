/*
 * Builds and updates a collection cell that has two layouts, a strip with dot and title and a grid
 * with the dot alone. The nib builder creates both constraint sets and activates the strip's,
 * matching the initial m_isButton. setIsButton swaps the sets, updateUI fills the views from the
 * category, and applySkin sets fonts, dot image and tint. These methods share m_isButton, so the
 * mode has to be set before the update that writes the title.
 */
#include "recommendations/CustomerCategoryColletionViewCell.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "records/AppImageGroups.h"
#include "records/CustCategory.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kStripDotSize = 18;
constexpr double kGridDotSize = 36;
constexpr double kTileInset = 8;
}  // namespace

struct CustomerCategoryColletionViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerCategoryColletionViewCell>(ui::Rect(0, 0, 120, 60));
        const auto& content = cell->contentView();
        auto image = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{image, title}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        image->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        title->setNumberOfLines(0);
        // The title starts 8 + 18 + 8 = 34 points in and ends 8 before the trailing edge, so a
        // content view 120 wide leaves it 78. Being centred with its top held inside the content
        // view, a title of several lines cannot run out at the bottom either.
        cell->m_stripConstraints = {
            image->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kTileInset),
            image->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            image->widthAnchor().constraintEqualToConstant(kStripDotSize),
            image->heightAnchor().constraintEqualToConstant(kStripDotSize),
            title->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), kTileInset),
            content->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kTileInset),
            title->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            title->topAnchor().constraintGreaterThanOrEqualToAnchor(content->topAnchor()),
        };
        // Built here but left inactive: both sets fix the dot's width and height, at 18 and at 36,
        // so they must not be active together. The title gets no constraints, as setIsButton hides
        // it in the grid.
        cell->m_buttonConstraints = {
            image->centerXAnchor().constraintEqualToAnchor(content->centerXAnchor()),
            image->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            image->widthAnchor().constraintEqualToConstant(kGridDotSize),
            image->heightAnchor().constraintEqualToConstant(kGridDotSize),
        };
        ui::LayoutConstraint::activateConstraints(cell->m_stripConstraints);
        // The cell keeps weak references; the content view owns both views as its subviews.
        cell->m_image = image;
        cell->m_title = title;
        return {cell};
    }
};

namespace {
const bool kCustomerCategoryColletionViewCellNibRegistered = (CustomerCategoryColletionViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerCategoryColletionViewCellRegistered =
    CustomerCategoryColletionViewCell::staticClass();
}  // namespace

void CustomerCategoryColletionViewCell::registerNib() {
    // The local static makes the registration run once, however often this is called after the
    // call at load.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerCategoryColletionViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerCategoryColletionViewCellNibRegistered;
}

// Null when the cell has no model object or one of another type; updateUI then blanks the cell.
std::shared_ptr<CustCategory> CustomerCategoryColletionViewCell::custCategory() const {
    return std::dynamic_pointer_cast<CustCategory>(modelObject());
}

void CustomerCategoryColletionViewCell::setIsButton(bool isButton) {
    if (isButton == m_isButton) return;
    m_isButton = isButton;
    // The old set goes first, so that the two dot sizes never conflict.
    ui::LayoutConstraint::deactivateConstraints(isButton ? m_stripConstraints : m_buttonConstraints);
    ui::LayoutConstraint::activateConstraints(isButton ? m_buttonConstraints : m_stripConstraints);
    if (auto title = categoryTitleLabel()) title->setHidden(isButton);
    clearGridBackground();
}

void CustomerCategoryColletionViewCell::clearGridBackground() {
    // A grid cell lies over the face picture: only its dot is drawn.
    if (!m_isButton) return;
    setBackgroundColor(ui::Color::clearColor());
    contentView()->setBackgroundColor(ui::Color::clearColor());
    if (auto image = categoryImageView()) image->setBackgroundColor(ui::Color::clearColor());
}

void CustomerCategoryColletionViewCell::updateUI() {
    auto category = custCategory();
    auto image = categoryImageView();
    auto title = categoryTitleLabel();
    // Written even without a category, so a reused cell does not keep the previous title.
    if (title) title->setText(category && !m_isButton ? textOf(category->descr()) : std::string());
    if (image) {
        image->setHidden(!category);
        if (category) image->setTintColor(category->tintColor());
    }
    // Set both ways, because a reused cell may have been an empty position before and must take
    // touches again.
    setUserInteractionEnabled(static_cast<bool>(category));
}

void CustomerCategoryColletionViewCell::applySkin() {
    ModelCollectionViewCell::applySkin();
    if (auto title = categoryTitleLabel()) {
        UIViewTheme::applyDefaultTextTheme(title);
        UIViewTheme::applyThemeFontStyle(title, 2, 3);
    }
    if (auto image = categoryImageView()) {
        image->applyThemeBackgroundImageNameUsingRenderingMode(kDotImage, AppImageGroups::kCustomer, true);
        // The category may have been set before the skin, so its colour is put back on the new dot
        // image.
        if (auto category = custCategory()) image->setTintColor(category->tintColor());
    }
    // Comes last, so that a background set by the base class or the theme does not cover the face
    // picture.
    clearGridBackground();
}

const ns::Class& CustomerCategoryColletionViewCell::staticClass() {
    static const ns::Class cls("CustomerCategoryColletionViewCell", &ModelCollectionViewCell::staticClass(), [] {
        return ZOVCollectionViewCell::newFromXibName<CustomerCategoryColletionViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& CustomerCategoryColletionViewCell::objectClass() const { return staticClass(); }
