/*
 * Builds the header of a timeline group in code, registers that builder under the nib's name
 * during static initialisation, and colours the result from the theme. The class factory asks
 * newFromXib for a header; the builder wires views, constraints and outlets, and applySkin adds
 * fonts, images and colours. The outlets are weak and are locked before use, so a view that is
 * gone is skipped. showArrow changes transparency alone and leaves the layout as built.
 */
#include "customers/profile/CustomerTimelineTableHeaderView.h"

#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "records/AppImageGroups.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr const char* kTimelineArrowImage = "timelineDownArrowImage";
// The same 30 as kLineX in the row cell, so that the line runs on from the header into the rows.
// Centred there, the 14-point arrow covers 23 to 37.
constexpr double kTabletLineLeading = 30;
constexpr double kTimelineArrowSide = 14;
using customerhelpers::kTimelineLineColorIndex;
}  // namespace

// The header: the caption after the time line; the line through the whole header and the arrow on it.
struct CustomerTimelineTableHeaderViewNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<CustomerTimelineTableHeaderView>(
            ui::Rect(0, 0, 600, CustomerTimelineTableHeaderView::kHeaderHeight),
            std::string(CustomerTimelineTableHeaderView::kReuseIdentifier));
        const std::shared_ptr<ui::View> content = header->contentView();
        auto main = ui::View::create<ZOVView>();
        auto line = ui::View::create<ZOVImageView>();
        auto arrow = ui::View::create<ZOVImageView>();
        auto caption = ui::View::create<ZOVLabel>();
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        // Autoresizing is switched off because a mask turned into constraints would conflict with
        // those activated below. The arrow is added after the line and so is drawn over it.
        for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{line, arrow, caption}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            main->addSubview(v);
        }
        auto lineLeading = line->centerXAnchor().constraintEqualToAnchor(main->leadingAnchor(), kTabletLineLeading);
        // In a header 600 wide the caption starts at 62 and may reach 590, since its trailing gap
        // is at least 10.
        ui::LayoutConstraint::activateConstraints({
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            lineLeading,
            line->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(line->bottomAnchor()),
            line->widthAnchor().constraintEqualToConstant(2),
            arrow->centerXAnchor().constraintEqualToAnchor(line->centerXAnchor()),
            arrow->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(kTimelineArrowSide),
            arrow->heightAnchor().constraintEqualToConstant(kTimelineArrowSide),
            caption->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 62),
            caption->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            main->trailingAnchor().constraintGreaterThanOrEqualToAnchor(caption->trailingAnchor(), 10),
        });
        // The local pointers end with this function; the views live on because their superviews
        // own them. The leading constraint is kept strongly, as applySkin changes it later.
        header->m_mainView = main;
        header->m_lineImageView = line;
        header->m_arrowImageView = arrow;
        header->m_sectionLabel = caption;
        header->m_verticalLineLeadingConstraint = lineLeading;
        header->setMainContentView(main);
        header->setTitleLabel(caption);
        return {header};
    }
};

namespace {
// Initialising this constant runs registerNib(), so no caller has to register the nib by hand.
const bool kCustomerTimelineTableHeaderViewNibRegistered = (CustomerTimelineTableHeaderView::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerTimelineTableHeaderViewRegistered =
    CustomerTimelineTableHeaderView::staticClass();
}  // namespace

void CustomerTimelineTableHeaderView::registerNib() {
    // The static local makes the registration run once, however often the method is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerTimelineTableHeaderViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerTimelineTableHeaderViewNibRegistered;
}

void CustomerTimelineTableHeaderView::applySkin() {
    // The base class goes first, so that the settings below have the last word.
    ZOVTableViewHeaderFooterView::applySkin();
    if (auto caption = sectionLabel()) {
        UIViewTheme::applyThemeFontStyle(caption, 2, 2);
        UIViewTheme::applyThemeTextColorName(caption, "customerTimelineContainerLabelTextColor");
    }
    if (auto arrow = arrowImageView())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColor(kTimelineArrowImage, AppImageGroups::kCustomer,
                                                                        0, kTimelineLineColorIndex, kColorCategoryBack);
    // The caption and the arrow lie on the band: they take its colour.
    for (const std::shared_ptr<ui::View>& v :
         std::vector<std::shared_ptr<ui::View>>{mainView(), sectionLabel(), arrowImageView()})
        if (v) UIViewTheme::applyThemeBackgroundColorName(v, "headerSectionLabelsBackgroundColor");
    // The same colour index tints the arrow above, which keeps line and arrow in one colour.
    if (auto line = lineImageView()) line->applyThemeBackgroundColor(kTimelineLineColorIndex);
    if (GlobalMethods::isIphoneDevice() && m_verticalLineLeadingConstraint)
        m_verticalLineLeadingConstraint->setConstant(kPhoneLineLeading);
}

// The caption stays visible either way, and hidden views keep their place.
void CustomerTimelineTableHeaderView::showArrow(bool show) {
    const ui::Float alpha = show ? 1 : 0;
    if (auto arrow = arrowImageView()) arrow->setAlpha(alpha);
    if (auto line = lineImageView()) line->setAlpha(alpha);
}

const ns::Class& CustomerTimelineTableHeaderView::staticClass() {
    // The parent is passed as a function, not called here, so this line does not depend on the
    // parent's class object being built already.
    static const ns::Class cls("CustomerTimelineTableHeaderView", &ZOVTableViewHeaderFooterView::staticClass(), [] {
        return ZOVTableViewHeaderFooterView::newFromXib<CustomerTimelineTableHeaderView>();
    });
    return cls;
}
const ns::Class& CustomerTimelineTableHeaderView::objectClass() const { return staticClass(); }
