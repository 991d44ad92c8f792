/*
 * Builds a paged menu screen whose top-right area, on a tablet, carries a users choice view for
 * each page but the history. postInit gives the menu its identifier and layout, viewDidLoad fits
 * the top area to the device and puts up a text when there is nothing to page through. The map
 * from page index to users choice joins the two halves: loadUsersSelectionViews rebuilds it when
 * pages are set, and the selection callback looks the index up to decide what is visible. The
 * overrides that extend the page menu run the base first, since what follows reads or replaces
 * what it set.
 */
#include "shell/UserPageViewController.h"

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ViewClasses/SegmentedButtonsScrollView.h"
#include "ViewClasses/SegmentedButtonsView.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/Strings.h"
#include "ui/Layer.h"
#include "shell/UserPageAgendaInterface.h"
#include "shell/UsersFilterDelegate.h"
#include "ui/LayoutConstraint.h"

namespace {
constexpr const char* kBackgroundColorName = "userAgendaBackgroundColor";
// The empty page's text: the theme's default text colour ("default"), a body font.
constexpr std::int64_t kEmptyTextColorIndex = 0;
constexpr std::int64_t kEmptyFontStyle = 1;
constexpr std::int64_t kEmptyFontSize = 4;
constexpr double kEmptyTextMargin = 24.0;
}  // namespace

const ns::Class& UserPageViewController::staticClass() {
    // Built on first use, which also builds the base's class object first, so the order of static
    // initialisation between source files does not matter. The lambda is the factory for making
    // the page by class name, and it goes through the nib like a direct creation.
    static const ns::Class cls("UserPageViewController", &PageMenuViewController::staticClass(),
                               [] { return ZOVViewController::newFromXib<UserPageViewController>(); });
    return cls;
}
const ns::Class& UserPageViewController::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass() during static initialisation, so the class object exists without any code
// having named the type. The reference itself is not read.
[[maybe_unused]] const ns::Class& kUserPageViewControllerRegistered = UserPageViewController::staticClass();
}

std::shared_ptr<UserPageViewController> UserPageViewController::newWithKeyIdentifier(
    const std::optional<std::string>& identifier) {
    if (!identifier || ns::isBlank(*identifier)) return ZOVViewController::newFromXib<UserPageViewController>();
    return ZOVViewController::newWithKeyIdentifier<UserPageViewController>(identifier);
}

void UserPageViewController::postInit() {
    PageMenuViewController::postInit();
    // Set after the base's postInit, so these values stand over anything it sets.
    setMenuIdentifier(kMenuIdentifier);
    setTopMenuConstraintsDictionary(ns::Value{{"leading", kTopMenuLeading}, {"trailing", kTopMenuTrailing}});
}

void UserPageViewController::viewDidLoad() {
    PageMenuViewController::viewDidLoad();
    // Read once here and kept; the selection callback uses the stored answer and does not look for
    // the container again.
    m_hasTopContainer = topContainerViewController() != nullptr;
    // Pages handed over before the view loaded did not pass through setViewControllersArray with a view.
    if (GlobalMethods::isIphoneDevice())
        if (auto right = topRightContainerView()) right->removeFromSuperview();
    if (auto strip = topMenuView())
        if (auto row = strip->segmentedButtonsView()) row->setSegmentWidth(kSegmentWidth);
    const ViewControllerList pages = viewControllersArray();
    // An empty map means no users choice was made so far, for example because the area did not
    // exist when the pages were set. Views already made are kept, as the agenda may hold one of
    // them.
    if (m_usersSelectionViews.empty()) loadUsersSelectionViews();
    if (GlobalMethods::isIphoneDevice() && (!pages || pages->size() < 2)) {
        // The phone's strip height is for a row of page titles; with a single page (or none) there is no row to
        // show, and an area kept at that height would stand empty under the bar. Without a height the top area
        // goes and the page starts right under the bar.
        ns::Value settings = topMenuConstraintsDictionary();
        if (settings.isDictionary()) {
            // Only the height is blanked; the leading and trailing places from postInit stay. With
            // one page on a phone the height goes, with two it is kept, and a tablet does not come
            // here at all.
            settings.set(ns::Value("height"), ns::Value());
            setTopMenuConstraintsDictionary(std::move(settings));
        }
    }
    if (pages && !pages->empty()) return;
    // Nothing to page through: say so where the pages would be, rather than leave an empty frame.
    auto label = ui::View::create<ZOVLabel>();
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->applyTranslationKey("userPageNoPages");
    UIViewTheme::applyThemeTextColor(label, kEmptyTextColorIndex);
    UIViewTheme::applyThemeFontStyle(label, kEmptyFontStyle, kEmptyFontSize);
    auto root = view();
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added before the constraints are activated, because a constraint needs its views to share an
    // ancestor.
    root->addSubview(label);
    auto area = pageContainerView();
    // Vertically the text is centred on the page area when there is one, else on the whole view;
    // the side margins are measured from the whole view in both cases.
    const std::shared_ptr<ui::View> reference = area ? std::static_pointer_cast<ui::View>(area) : root;
    // The last constraint starts from the root so that its constant stays positive: root trailing
    // = label trailing + 24. In a root 320 wide the label runs from 24 to 296.
    ui::LayoutConstraint::activateConstraints({
        label->centerYAnchor().constraintEqualToAnchor(reference->centerYAnchor()),
        label->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kEmptyTextMargin),
        root->trailingAnchor().constraintEqualToAnchor(label->trailingAnchor(), kEmptyTextMargin),
    });
    // Held weakly: the root view owns the label, so emptyPageLabel() turns null once the label is
    // gone.
    m_emptyPageLabel = label;
}

void UserPageViewController::setViewControllersArray(ViewControllerList pages) {
    // The base must store the pages first, because loadUsersSelectionViews reads them back through
    // viewControllersArray(), and the argument is empty after the move.
    PageMenuViewController::setViewControllersArray(std::move(pages));
    loadUsersSelectionViews();
}

void UserPageViewController::loadUsersSelectionViews() {
    // The area holds these views as well, so clearing the map alone would leave the old ones in it
    // under the new.
    for (const auto& [index, users] : m_usersSelectionViews) users->removeFromSuperview();
    m_usersSelectionViews.clear();
    auto right = topRightContainerView();
    if (GlobalMethods::isIphoneDevice()) {
        if (right) right->removeFromSuperview();
        return;
    }
    const ViewControllerList shown = viewControllersArray();
    if (!shown || !right) return;
    // Null when this build has no such class; then no page counts as the history and none is
    // skipped for it.
    const ns::Class* history = ns::Class::named(kTransactionsPageClassName);
    for (std::uint64_t index = 0; index < shown->size(); ++index) {
        const ui::ViewControllerPtr& page = (*shown)[index];
        if (!page || (history && page->isKindOfClass(*history))) continue;
        auto made = userpageagenda::newUsersSelectionView();
        // The class is missing or lacks the interface, which is the same for every page, so the
        // loop ends instead of trying the next one.
        if (!made.view) return;
        made.view->setFrame(right->bounds());
        // A page that does not implement the filter delegate gives null here, which the interface
        // accepts as none.
        made.interface->userPageSetUsersFilterDelegate(std::dynamic_pointer_cast<UsersFilterDelegate>(page));
        // Starts invisible; the selection callback raises it when its page is selected.
        made.view->setAlpha(0);
        UIViewConstraints::addSubview(right, made.view,
                                      ns::Value{{"trailing", kUsersSelectionTrailing},
                                                {"centerhorizontal", 0},
                                                {"height", kUsersSelectionHeight},
                                                {"width", kUsersSelectionWidth}});
        // Keyed by page index, not by position among the views, so skipped pages leave gaps. With
        // the history at index 1 of three pages the keys are 0 and 2, and selecting 1 finds
        // nothing.
        m_usersSelectionViews[index] = made.view;
        if (auto* agenda = dynamic_cast<UserPageAgendaScreen*>(page.get())) agenda->userPageSetUsersSelectionView(made.view);
    }
}

void UserPageViewController::pageViewControllerDidSelectViewController(PageViewController& pageViewController,
                                                                       const ui::ViewControllerPtr& controller,
                                                                       std::uint64_t index) {
    PageMenuViewController::pageViewControllerDidSelectViewController(pageViewController, controller, index);
    // The targets report is told that it sits in a container (found by class name: the shell links no reports).
    if (m_hasTopContainer && controller)
        if (const ns::Class* targets = ns::Class::named(kTargetsPageClassName);
            targets && controller->isKindOfClass(*targets))
            controller->setValueForKey(ns::Value(true), kHasTopContainerKey);
    auto right = topRightContainerView();
    // On a phone the area has been taken out of the view, so there is nothing to switch.
    if (!right || !right->superview()) return;
    // Everything is hidden first and only the match raised again, so a page without a users choice
    // leaves the area invisible, and the previous page's choice cannot linger.
    right->setAlpha(0);
    for (const auto& [page, users] : m_usersSelectionViews) users->setAlpha(0);
    auto found = m_usersSelectionViews.find(index);
    if (found == m_usersSelectionViews.end()) return;
    right->setAlpha(1);
    found->second->setAlpha(1);
    right->bringSubviewToFront(found->second.get());
}

void UserPageViewController::applySkin() {
    PageMenuViewController::applySkin();
    auto root = view();
    UIViewTheme::applyThemeBackgroundColorName(root, kBackgroundColorName);
    UIViewTheme::applyLayerTheme(root, kLayerThemeShadow);
    // Set after the layer theme, so this radius holds whatever the theme put there.
    root->layer()->setShadowRadius(kShadowRadius);
}
