/*
 * Builds and fills the header shown above a discount policy: an uppercased title, a bar in the
 * policy's colour and a lock for policies that may not be changed. The nib builder creates the
 * views once and hands the header the three constraints whose constants change later. From then on
 * setDiscPolicy switches between the locked and unlocked look, while applySkin sets colours and
 * fonts and tightens the bar on phones. Because applyLanguage empties the title, setDiscPolicy has
 * to run after it for the text to show.
 */
#include "loyalty/DiscountPoliciesHeaderReusableView.h"

#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "records/DiscPolicy.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {
constexpr std::int64_t kHeaderBackgroundColorIndex = 5;
constexpr std::int64_t kHalfHeightCorners = 34;
// The builder installs the tablet sizes, and updateConstraintsForIphone swaps in the phone ones:
// the bar runs from 14 to 74 points on a tablet and from 10 to 57 on a phone.
constexpr double kTabletLineWidth = 60;
constexpr double kTabletLineLeading = 14;
constexpr double kPhoneLineWidth = 47;
constexpr double kPhoneLineLeading = 10;
constexpr double kTitleLineHeight = 3;
constexpr double kLockSide = 12;
constexpr double kTopSpace = 6;
}  // namespace

// The header: a top space, then the container with the lock and the title on its upper line and the colour bar
// under the title.
struct DiscountPoliciesHeaderReusableViewNib {
    // Stands in for a nib file: it returns the header as the single top-level object, with its
    // subviews, constraints and outlets already in place. The views must be in the hierarchy
    // before the constraints are activated, since a constraint needs a common ancestor for the
    // views it joins.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto header = ui::View::create<DiscountPoliciesHeaderReusableView>(
            ui::Rect(0, 0, 600, DiscountPoliciesHeaderReusableView::kHeaderHeight),
            std::string(DiscountPoliciesHeaderReusableView::kReuseIdentifier));
        const std::shared_ptr<ui::View> content = header->contentView();
        auto main = ui::View::create<ZOVView>();
        auto container = ui::View::create<ZOVView>();
        auto line = ui::View::create<ZOVImageView>();
        auto lock = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        // Without this, the view's frame would be turned into constraints of its own that conflict
        // with the ones activated below; the same holds for the container and its three children.
        main->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(main);
        container->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(container);
        for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{line, lock, title}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            container->addSubview(v);
        }
        // These two and titleLeading are created outside the list below so that the header can
        // keep them and change their constants later.
        auto lineWidth = line->widthAnchor().constraintEqualToConstant(kTabletLineWidth);
        auto lineLeading =
            line->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), kTabletLineLeading);
        // Starts at the unlocked position; setDiscPolicy picks the real one once a policy is
        // known.
        auto titleLeading = title->leadingAnchor().constraintEqualToAnchor(
            container->leadingAnchor(), DiscountPoliciesHeaderReusableView::kTitleLeadingUnlocked);
        // Vertically, the title starts 6 points below the top of the header, and the bar begins 3
        // points under the title and is 3 high. The lock covers 14 to 26 points from the leading
        // edge and follows the title's centre. The title's trailing constraint is an inequality: a
        // short title keeps its natural width, a long one must stop 10 points before the
        // container's edge. Pairs that name the outer view first on the trailing side make a
        // positive constant an inset.
        ui::LayoutConstraint::activateConstraints({
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            content->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            content->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            container->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
            container->topAnchor().constraintEqualToAnchor(main->topAnchor(), kTopSpace),
            main->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
            main->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor()),
            lock->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor(), kTabletLineLeading),
            lock->centerYAnchor().constraintEqualToAnchor(title->centerYAnchor()),
            lock->widthAnchor().constraintEqualToConstant(kLockSide),
            lock->heightAnchor().constraintEqualToConstant(kLockSide),
            titleLeading,
            title->topAnchor().constraintEqualToAnchor(container->topAnchor()),
            container->trailingAnchor().constraintGreaterThanOrEqualToAnchor(title->trailingAnchor(), 10),
            lineLeading,
            lineWidth,
            line->heightAnchor().constraintEqualToConstant(kTitleLineHeight),
            line->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 3),
        });
        header->m_mainView = main;
        header->m_containerView = container;
        header->m_lineImageView = line;
        header->m_lockImageView = lock;
        header->m_titleLabel = title;
        header->m_lineWidth = lineWidth;
        header->m_lineLeading = lineLeading;
        header->m_titleLeading = titleLeading;
        header->setMainContentView(main);
        header->setTitleLabel(title);
        return {header};
    }
};

namespace {
// The comma expression runs registerNib() during static initialisation and then yields true for
// the flag.
const bool kDiscountPoliciesHeaderReusableViewNibRegistered = (DiscountPoliciesHeaderReusableView::registerNib(), true);
[[maybe_unused]] const ns::Class& kDiscountPoliciesHeaderReusableViewRegistered =
    DiscountPoliciesHeaderReusableView::staticClass();
}  // namespace

void DiscountPoliciesHeaderReusableView::registerNib() {
    // The function-local static runs its lambda once, so further calls to registerNib() do not
    // register the builder again.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &DiscountPoliciesHeaderReusableViewNib::build);
        return true;
    }();
    (void)registered;
    (void)kDiscountPoliciesHeaderReusableViewNibRegistered;
}

// Can be called again with another policy, because it sets the text, colour, lock and title
// position each time. A null policy gives an empty title, no bar colour and the locked look.
void DiscountPoliciesHeaderReusableView::setDiscPolicy(const std::shared_ptr<DiscPolicy>& policy) {
    m_discPolicy = policy;
    if (auto title = discPolicyTitleLabel()) title->setText(policy ? ns::uppercased(textOf(policy->descr())) : "");
    if (auto line = lineImageView()) line->setBackgroundColor(policy ? policy->rgbcolor() : nullptr);
    // A null access right counts as locked, just like 0; any other number makes the policy
    // editable.
    const bool editable = policy && !policy->access_right().isNull() && policy->access_right().integerValue() != 0;
    // The lock is hidden through its alpha and stays in the hierarchy, so its constraints remain
    // valid and the next policy can show it again.
    if (auto lock = lockImageView()) lock->setAlpha(editable ? 0 : 1);
    // The title moves together with the lock: further in when the icon is visible, back when it is
    // not.
    if (m_titleLeading) m_titleLeading->setConstant(editable ? kTitleLeadingUnlocked : kTitleLeadingLocked);
}

// Sets fixed constants and does not scale the current ones, so repeated calls from applySkin give
// the same result. The lock has no stored constraint and keeps its 14 point inset on phones too.
void DiscountPoliciesHeaderReusableView::updateConstraintsForIphone() {
    if (m_lineWidth) m_lineWidth->setConstant(kPhoneLineWidth);
    if (m_lineLeading) m_lineLeading->setConstant(kPhoneLineLeading);
}

void DiscountPoliciesHeaderReusableView::applySkin() {
    ZOVTableViewHeaderFooterView::applySkin();
    for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{mainView(), containerView()})
        if (v) UIViewTheme::applyThemeBackgroundColor(v, kHeaderBackgroundColorIndex);
    // Only the image is set here; whether the lock is visible stays with setDiscPolicy, so a
    // change of skin does not alter it.
    if (auto lock = lockImageView()) lock->applyThemeBackgroundImageName("lockLineIcon", kImageGroupGlobal);
    if (auto title = discPolicyTitleLabel()) {
        UIViewTheme::applyThemeFontStyle(title, 2, 1);
        UIViewTheme::applyThemeTextColorName(title, "storeTransactionsListGroupTitleText");
    }
    if (auto line = lineImageView()) UIViewTheme::applyLayerTheme(line, kHalfHeightCorners);
    if (GlobalMethods::isIphoneDevice()) updateConstraintsForIphone();
}

void DiscountPoliciesHeaderReusableView::applyLanguage() {
    ZOVTableViewHeaderFooterView::applyLanguage();
    // The title comes from the policy record and not from a language key, so it is blank from here
    // until setDiscPolicy fills it again.
    if (auto title = discPolicyTitleLabel()) title->setText("");
}

const ns::Class& DiscountPoliciesHeaderReusableView::staticClass() {
    // Built on the first call and shared afterwards; the lambda lets a new header be created from
    // the class object alone.
    static const ns::Class cls("DiscountPoliciesHeaderReusableView", &ZOVTableViewHeaderFooterView::staticClass(), [] {
        return ZOVTableViewHeaderFooterView::newFromXib<DiscountPoliciesHeaderReusableView>();
    });
    return cls;
}
const ns::Class& DiscountPoliciesHeaderReusableView::objectClass() const { return staticClass(); }
