/*
 * Draws a section header, tappable or plain, whose views are built and constrained in code and
 * registered under a nib name. The table obtains headers through that nib; a tap then travels from
 * the button through a weakly held header to the delegate. No flag records the plain form: the
 * button's absence is the state, and skinning reads it to choose colours. Views and constraints
 * are held only weakly and live by being in the view tree, so each use first checks for null.
 */
#include "recommendations/CustCategoryMBHeaderView.h"

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "recommendations/ConsultationSupport.h"
#include "records/CustCategory.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/TableView.h"

namespace {
using consultation::kBackColors;
using consultation::kGlobalImages;
using consultation::kTitleColorIndex;
constexpr const char* kBackground = consultation::kEditBackground;
constexpr const char* kHeaderBackground = "editHeaderBackgroundColor";
constexpr const char* kPlainTitleColor = "editFloatingLabelsColor";
constexpr const char* kArrowImage = consultation::kRightArrowImage;
constexpr const char* kArrowTint = "editHeaderArrowColor";
constexpr std::int64_t kHalfHeightCorners = 34;
constexpr double kContentHeight = 50;
// Also the gap between the arrow and the trailing edge. With a button the title starts at 16 + 10
// + 10 = 36 points.
constexpr double kBulletLeading = 16;
constexpr double kBulletWidth = 10;
constexpr double kHeaderGap = 10;
constexpr double kArrowWidth = 12;
constexpr double kArrowHeight = 20;
}  // namespace

// Takes the place of an interface file: it creates the view tree in code and, as a friend of the
// header, fills its private outlets.
struct CustCategoryMBHeaderViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<CustCategoryMBHeaderView>(ui::Rect(0, 0, 320, 50));
        const auto& root = header->contentView();
        auto background = ui::View::create<ZOVView>();
        auto content = ui::View::create<ZOVView>();
        auto bullet = ui::View::create<ZOVImageView>();
        auto descr = ui::View::create<ZOVLabel>();
        auto arrow = ui::View::create<ZOVImageView>();
        auto button = ui::View::create<ZOVButton>();
        background->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(background);
        content->setTranslatesAutoresizingMaskIntoConstraints(false);
        background->addSubview(content);
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{button, bullet, descr, arrow}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // The button lies under the title and arrow, which let its touches through.
        arrow->setContentMode(ui::ViewContentMode::ScaleAspectFit);
        // These four constraints are named because the header keeps them: the plain layout
        // switches the first off and gives the other three new constants.
        auto top = content->topAnchor().constraintEqualToAnchor(background->topAnchor());
        auto height = content->heightAnchor().constraintEqualToConstant(kContentHeight);
        auto bulletLeading = bullet->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), kBulletLeading);
        auto bulletWidth = bullet->widthAnchor().constraintEqualToConstant(kBulletWidth);
        ui::LayoutConstraint::activateConstraints({
            background->topAnchor().constraintEqualToAnchor(root->topAnchor()),
            background->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(background->trailingAnchor()),
            root->bottomAnchor().constraintEqualToAnchor(background->bottomAnchor()),
            top,
            height,
            content->leadingAnchor().constraintEqualToAnchor(background->leadingAnchor()),
            background->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            background->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()),
            bulletLeading,
            bulletWidth,
            bullet->heightAnchor().constraintEqualToAnchor(bullet->widthAnchor()),
            bullet->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            descr->leadingAnchor().constraintEqualToAnchor(bullet->trailingAnchor(), kHeaderGap),
            descr->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            arrow->leadingAnchor().constraintGreaterThanOrEqualToAnchor(descr->trailingAnchor(), kHeaderGap),
            content->trailingAnchor().constraintEqualToAnchor(arrow->trailingAnchor(), kBulletLeading),
            arrow->widthAnchor().constraintEqualToConstant(kArrowWidth),
            arrow->heightAnchor().constraintEqualToConstant(kArrowHeight),
            arrow->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            button->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            button->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(button->bottomAnchor()),
        });
        header->m_mainBackgroundView = background;
        header->m_mainContentView = content;
        header->m_bullet = bullet;
        header->m_descr = descr;
        header->m_arrow = arrow;
        header->m_headerButton = button;
        header->m_contentTop = top;
        header->m_contentHeight = height;
        header->m_bulletLeading = bulletLeading;
        header->m_bulletWidth = bulletWidth;
        // A strong capture would form a ring, from the header through its views to the button and
        // back through the handler, and the header would not be freed.
        std::weak_ptr<CustCategoryMBHeaderView> weak = header;
        button->addTarget(
            header,
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock()) self->didHeaderButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        return {header};
    }
};

namespace {
const bool kCustCategoryMBHeaderViewNibRegistered = (CustCategoryMBHeaderView::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustCategoryMBHeaderViewRegistered = CustCategoryMBHeaderView::staticClass();
}  // namespace

// The local static makes the registration happen once, on whichever call comes first, so the later
// call from registerOnTableView() adds nothing.
void CustCategoryMBHeaderView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustCategoryMBHeaderViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustCategoryMBHeaderViewNibRegistered;
}

void CustCategoryMBHeaderView::registerOnTableView(ui::TableView& table) {
    registerNib();
    table.registerHeaderFooterView(kIdentifier, []() -> std::shared_ptr<ui::TableViewHeaderFooterView> {
        return ZOVTableViewHeaderFooterView::newFromXibName<CustCategoryMBHeaderView>(std::string(kNibName));
    });
}

// Accepts null, which empties the title and takes away the bullet's colour, so a reused header
// shows nothing of its former category. The category is also stored because taps and language
// changes read it later.
void CustCategoryMBHeaderView::setCustCategory(const std::shared_ptr<CustCategory>& category) {
    m_custCategory = category;
    if (auto descr = custCategoryDescrLabel()) descr->setText(category ? textOf(category->descr()) : std::string());
    if (auto bullet = bulletImageView()) bullet->setBackgroundColor(category ? category->tintColor() : nullptr);
}

// Works in one direction: the button is not rebuilt, and a second call with false finds none and
// returns. The bullet's height follows its width, so it grows from 10 to 16 points square, and the
// title moves from 36 to 24 + 16 + 10 = 50 points.
void CustCategoryMBHeaderView::setShouldHaveHeaderButton(bool should) {
    auto button = headerButton();
    if (should || !button) return;
    button->removeFromSuperview();
    if (auto arrow = arrowImageView()) arrow->setAlpha(0);
    // The plain colours are set here as well as in applySkin(), so they show without waiting for
    // the next skin pass.
    if (auto content = mainContentView()) UIViewTheme::applyThemeBackgroundColorName(content, kBackground);
    if (auto descr = custCategoryDescrLabel()) UIViewTheme::applyThemeTextColorName(descr, kPlainTitleColor);
    // The title sits at the foot of the taller header, leaving room above it between sections.
    if (auto top = m_contentTop.lock()) top->setActive(false);
    if (auto height = mainContentViewHeightConstraint()) height->setConstant(kPlainContentHeight);
    if (auto leading = bulletImageViewLeadingConstraint()) leading->setConstant(kPlainBulletLeading);
    if (auto width = bulletImageViewWidthConstraint()) width->setConstant(kPlainBulletWidth);
}

// Does nothing when the delegate has gone or no category is set, so the delegate is not handed a
// null category.
void CustCategoryMBHeaderView::didHeaderButtonTapped() {
    auto delegate = custCategoryHeaderDelegate();
    if (delegate && m_custCategory) delegate->didCustCategoryMBHeaderViewTappedCustCategory(*this, m_custCategory);
}

void CustCategoryMBHeaderView::applySkin() {
    ZOVTableViewHeaderFooterView::applySkin();
    // The content view owned the button and the outlet is weak, so after the removal the lock
    // fails and the header counts as plain. The colours chosen below match those set on removal;
    // otherwise applying the skin again would undo the plain look.
    const bool plain = !headerButton();
    if (auto background = mainBackgroundView()) UIViewTheme::applyThemeBackgroundColorName(background, kBackground);
    if (auto content = mainContentView())
        UIViewTheme::applyThemeBackgroundColorName(content, plain ? kBackground : kHeaderBackground);
    if (auto descr = custCategoryDescrLabel()) {
        if (plain)
            UIViewTheme::applyThemeTextColorName(descr, kPlainTitleColor);
        else
            UIViewTheme::applyThemeTextColor(descr, kTitleColorIndex);
        UIViewTheme::applyThemeFontStyle(descr, 2, 4);
    }
    if (auto bullet = bulletImageView()) UIViewTheme::applyLayerTheme(bullet, kHalfHeightCorners);
    // The button is only the header's tap area: it draws nothing over the title; the title and the arrow lie on
    // the header's colour.
    if (auto button = headerButton()) button->setBackgroundColor(ui::Color::clearColor());
    if (auto descr = custCategoryDescrLabel()) descr->setBackgroundColor(ui::Color::clearColor());
    if (auto arrow = arrowImageView()) arrow->setBackgroundColor(ui::Color::clearColor());
    // A plain header gets the image too; its arrow stays hidden through the alpha of 0.
    if (auto arrow = arrowImageView())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(kArrowImage, kGlobalImages, 0, kArrowTint,
                                                                            kBackColors);
}

// Reads the description again from the stored category, since the text on show was fetched
// earlier. The button's title is kept empty because the label supplies the wording.
void CustCategoryMBHeaderView::applyLanguage() {
    ZOVTableViewHeaderFooterView::applyLanguage();
    if (auto button = headerButton()) button->setTitle("", ui::ControlStateNormal);
    if (auto descr = custCategoryDescrLabel())
        descr->setText(m_custCategory ? textOf(m_custCategory->descr()) : std::string());
}

// Built on the first call and shared afterwards. The factory goes through the nib, so an instance
// made from the class has its outlets filled.
const ns::Class& CustCategoryMBHeaderView::staticClass() {
    static const ns::Class cls("CustCategoryMBHeaderView", &ZOVTableViewHeaderFooterView::staticClass(), [] {
        return ZOVTableViewHeaderFooterView::newFromXibName<CustCategoryMBHeaderView>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& CustCategoryMBHeaderView::objectClass() const { return staticClass(); }
