/*
 * Builds and drives one list row that shows a category's description beside an arrow. The nib
 * factory creates and pins the views and hands the cell its outlets; awakeFromNib then attaches
 * the tap, updateUI fills the text from the model object, and a tap travels through the delegate
 * to whoever shows the row. The nib has to be registered before a row can be created by nib name,
 * so registration runs at static initialisation and can be requested again by a caller at no cost.
 */
#include "recommendations/CustomerCategoriesTableViewCell.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "recommendations/ConsultationSupport.h"
#include "records/CustCategory.h"
#include "records/RecordValues.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kListRowInset = 20;
constexpr double kListRowFieldTop = 10;
constexpr double kListRowGap = 10;
constexpr double kListArrowWidth = 12;
constexpr double kListArrowHeight = 20;
// The arrow keeps its proportions, centred in its box.
constexpr std::int64_t kListArrowContentMode = 4;
constexpr std::int64_t kBottomLineLayer = 11;
constexpr const char* kListArrowTint = "editArrowListColor";
}  // namespace

struct CustomerCategoriesTableViewCellNib {
    // The cell is the only object returned. The field, title and arrow stay alive because they are
    // added to the view tree here, since the cell itself holds them weakly.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerCategoriesTableViewCell>(ui::Rect(0, 0, 320, 70));
        const auto& content = cell->contentView();
        auto field = ui::View::create<ZOVView>();
        auto title = ui::View::create<ZOVLabel>();
        auto arrow = ui::View::create<ZOVImageView>();
        field->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(field);
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{title, arrow}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            field->addSubview(v);
        }
        title->setNumberOfLines(2);
        // Trailing and bottom edges are written from the container to the child so that every
        // constant stays positive. In a cell 320 wide the field gets 320 - 20 - 20 = 280, and the
        // title gets what the gaps and the arrow leave: 280 - 10 - 10 - 12 - 10 = 238.
        ui::LayoutConstraint::activateConstraints({
            field->topAnchor().constraintEqualToAnchor(content->topAnchor(), kListRowFieldTop),
            field->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kListRowInset),
            content->trailingAnchor().constraintEqualToAnchor(field->trailingAnchor(), kListRowInset),
            content->bottomAnchor().constraintEqualToAnchor(field->bottomAnchor(), kListRowFieldTop),
            title->leadingAnchor().constraintEqualToAnchor(field->leadingAnchor(), kListRowGap),
            title->centerYAnchor().constraintEqualToAnchor(field->centerYAnchor()),
            arrow->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), kListRowGap),
            field->trailingAnchor().constraintEqualToAnchor(arrow->trailingAnchor(), kListRowGap),
            arrow->widthAnchor().constraintEqualToConstant(kListArrowWidth),
            arrow->heightAnchor().constraintEqualToConstant(kListArrowHeight),
            arrow->centerYAnchor().constraintEqualToAnchor(field->centerYAnchor()),
        });
        cell->m_textFieldView = field;
        cell->m_title = title;
        cell->m_listImage = arrow;
        return {cell};
    }
};

namespace {
// The comma expression runs the registration for its side effect while statics are initialised;
// the constant's value is always true.
const bool kCustomerCategoriesTableViewCellNibRegistered = (CustomerCategoriesTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerCategoriesTableViewCellRegistered =
    CustomerCategoriesTableViewCell::staticClass();
}  // namespace

void CustomerCategoriesTableViewCell::registerNib() {
    // The function-local static lets the nib be registered once, however often this is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerCategoriesTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerCategoriesTableViewCellNibRegistered;
}

std::shared_ptr<CustCategory> CustomerCategoriesTableViewCell::custCategory() const {
    return modelObject().objectAs<CustCategory>();
}

void CustomerCategoriesTableViewCell::awakeFromNib() {
    ModelTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto field = textFieldView();
    // Without a field there is nothing to tap, and an existing recognizer means the cell was
    // already set up, so a second one would report each tap twice.
    if (!field || m_tap) return;
    // The cell owns the recognizer and the recognizer owns this handler, so a strong capture would
    // keep the cell alive for ever.
    std::weak_ptr<CustomerCategoriesTableViewCell> weak =
        std::static_pointer_cast<CustomerCategoriesTableViewCell>(shared_from_this());
    m_tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
    m_tap->addTarget(weak, [weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->didTapTextFieldView();
    });
    field->addGestureRecognizer(m_tap);
}

void CustomerCategoriesTableViewCell::updateUI() {
    auto category = custCategory();
    // A missing category writes an empty text, so a reused row does not go on showing the previous
    // description.
    if (auto title = categoryTitleLabel()) title->setText(category ? textOf(category->descr()) : std::string());
}

void CustomerCategoriesTableViewCell::didTapTextFieldView() {
    // The false is what makes the screen open the sub-categories; its handler does nothing for
    // true.
    if (auto delegate = cellDelegate()) delegate->customerCategoriesTableViewCellShouldBegingEditing(*this, false);
}

void CustomerCategoriesTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    UIViewTheme::applyThemeBackgroundColorName(self, consultation::kEditBackground);
    UIViewTheme::applyThemeBackgroundColorName(contentView(), consultation::kEditBackground);
    if (auto arrow = listImageView()) {
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            consultation::kRightArrowImage, consultation::kGlobalImages, 0, kListArrowTint, consultation::kBackColors);
        arrow->applyThemeBackgroundImageContentMode(kListArrowContentMode);
    }
    if (auto field = textFieldView())
        UIViewTheme::applyLayerThemeWithColorThemeName(field, kBottomLineLayer, consultation::kCategoryBorderColor,
                                                       consultation::kBackColors);
    if (auto title = categoryTitleLabel()) UIViewTheme::applyThemeFontStyle(title, 2, 4);
}

const ns::Class& CustomerCategoriesTableViewCell::staticClass() {
    // The descriptor is built on the first call and shared afterwards. Its factory goes through
    // the nib, so a row made by class has its outlets connected.
    static const ns::Class cls("CustomerCategoriesTableViewCell", &ModelTableViewCell::staticClass(), [] {
        return ZOVTableViewCell::newFromXibName<CustomerCategoriesTableViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& CustomerCategoriesTableViewCell::objectClass() const { return staticClass(); }
