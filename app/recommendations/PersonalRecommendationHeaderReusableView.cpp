/*
 * Builds a section header from a nib made in code and registers both the nib and the class under
 * the header's name during static initialisation. The nib struct creates the bar and the title,
 * lays them out and hands them to the header's weak outlets, through which callers set the
 * contents.
 */
#include "recommendations/PersonalRecommendationHeaderReusableView.h"

#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr double kHeaderBarWidth = 6;
constexpr double kHeaderBarHeight = 30;
}  // namespace

// A short bar at the leading edge, the title beside it, both centred in the header's height.
struct PersonalRecommendationHeaderReusableViewNib {
    // Both views must be added to the header here, since the outlets are weak and its view tree is
    // what keeps them alive.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<PersonalRecommendationHeaderReusableView>(ui::Rect(0, 0, 600, 60));
        auto bar = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{bar, title}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            header->addSubview(view);
        }
        // At 600 by 60 the bar spans 15 to 45 in height and the title starts at 12 + 6 + 10 = 28.
        // The title's trailing edge is only a limit: a short text keeps its own width, a long one
        // has to stop at 588.
        ui::LayoutConstraint::activateConstraints({
            bar->leadingAnchor().constraintEqualToAnchor(header->leadingAnchor(), 12),
            bar->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()),
            bar->widthAnchor().constraintEqualToConstant(kHeaderBarWidth),
            bar->heightAnchor().constraintEqualToConstant(kHeaderBarHeight),
            title->leadingAnchor().constraintEqualToAnchor(bar->trailingAnchor(), 10),
            header->trailingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), 12),
            title->centerYAnchor().constraintEqualToAnchor(header->centerYAnchor()),
        });
        title->setTextAlignment(ui::TextAlignment::Left);
        header->m_headerImageView = bar;
        header->m_headerTitleLabel = title;
        return {header};
    }
};

// Registers once, however often it is called.
void PersonalRecommendationHeaderReusableView::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &PersonalRecommendationHeaderReusableViewNib::build);
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kPersonalRecommendationHeaderReusableViewNibRegistered =
    (PersonalRecommendationHeaderReusableView::registerNib(), true);
}  // namespace

// Built on first use together with its base's class object, so the order in which source files are
// initialised does not matter.
const ns::Class& PersonalRecommendationHeaderReusableView::staticClass() {
    static const ns::Class cls(
        "PersonalRecommendationHeaderReusableView", &ZOVCollectionReusableView::staticClass(),
        [] { return ZOVCollectionReusableView::newFromXibName<PersonalRecommendationHeaderReusableView>(kNibName); });
    return cls;
}
const ns::Class& PersonalRecommendationHeaderReusableView::objectClass() const { return staticClass(); }

namespace {
[[maybe_unused]] const ns::Class& kPersonalRecommendationHeaderReusableViewRegistered =
    PersonalRecommendationHeaderReusableView::staticClass();
}  // namespace
