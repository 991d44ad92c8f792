/*
 * Lays a card out with constraints and later restyles it by changing some of those same
 * constraints instead of building a second layout. buildViews stacks the rows and returns the
 * views together with the constraints that vary, setFrameViews stores them, embedUserView fills
 * the top row, and applyFrameSkin chooses the look from m_isInitialLogin and the device kind. The
 * order matters: embedUserView needs the stored container, and applyFrameSkin reads the stored
 * spacing list by position. A shortage of height is settled by constraint priorities, with the
 * user view yielding first.
 */
#include "shell/AttendanceScreenFrame.h"

#include <algorithm>

#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "shell/AttendanceUsersCollectionViewCell.h"
#include "shell/ShellHelpers.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"

namespace {

// The card: 420 points wide where the screen allows, else the screen's width less the margins.
constexpr double kCardWidth = 420;
constexpr double kCardMinMargin = 16;
constexpr double kCardPadding = 16;
constexpr double kPhoneUserViewHeight = 125;
constexpr double kTabletUserViewHeight = 150;
constexpr double kDoneButtonHeight = 48;
constexpr double kFieldTextInset = 12;
// On a phone outside the initial login the card sits this far above the centre.
constexpr double kPhoneCardLift = 50;
// The margins to the safe area give way before the card's own rows (a view not yet sized has no room).
constexpr ui::LayoutPriority kMarginPriority = ui::kLayoutPriorityRequired - 1;
// The user view's height gives way before the card leaves the safe area or its centre.
constexpr ui::LayoutPriority kUserViewHeightPriority = ui::kLayoutPriorityDefaultHigh - 50;
// In the initial login the card fills the start-up screen's container under the logo: no margins, and tighter
// padding and gaps, so that it fits the container without covering the logo.
constexpr double kInitialLoginPadding = 8;
constexpr double kInitialLoginRowGap = 7;

// Whole-view theme 1: the login's background.
constexpr std::int64_t kLoginViewTheme = 1;
// ZOVButton theme 2: the login's action button.
constexpr std::int64_t kLoginActionButtonTheme = 2;

// In spite of its name this colours the card on phones as well; the initial login uses a
// whole-view theme instead.
constexpr const char* kTabletBackgroundColor = "userLoginScreenBackgroundColor";
constexpr const char* kPhoneBandColor = "loginActionButtonColor";
// The disabled action button's title: the default text colour reads on the disabled colour in both skins.
constexpr const char* kDisabledDoneTextColor = "default";

// The view pinned to all four edges of `to`.
void pinEdges(std::vector<std::shared_ptr<ui::LayoutConstraint>>& constraints, const ui::ViewPtr& view,
              const ui::ViewPtr& to) {
    constraints.push_back(view->topAnchor().constraintEqualToAnchor(to->topAnchor()));
    constraints.push_back(view->bottomAnchor().constraintEqualToAnchor(to->bottomAnchor()));
    constraints.push_back(view->leadingAnchor().constraintEqualToAnchor(to->leadingAnchor()));
    constraints.push_back(view->trailingAnchor().constraintEqualToAnchor(to->trailingAnchor()));
}

}  // namespace

// ---- Outlets ----

std::shared_ptr<ZOVView> AttendanceScreenFrame::mainView() const { return m_mainView.lock(); }
std::shared_ptr<ZOVView> AttendanceScreenFrame::mainBackgroundView() const { return m_mainBackgroundView.lock(); }
std::shared_ptr<ZOVView> AttendanceScreenFrame::userViewContainer() const { return m_userViewContainer.lock(); }
std::shared_ptr<ZOVImageView> AttendanceScreenFrame::backgroundImageView() const {
    return m_backgroundImageView.lock();
}
std::shared_ptr<ZOVButton> AttendanceScreenFrame::doneButton() const { return m_doneButton.lock(); }

// ---- Building ----

AttendanceScreenFrame::Views AttendanceScreenFrame::buildViews(const std::vector<Row>& rows, double rowGap) {
    Views views;
    views.root = ui::View::create<ZOVView>();
    views.background = ui::View::create<ZOVImageView>();
    views.main = ui::View::create<ZOVView>();
    views.card = ui::View::create<ZOVView>();
    views.userContainer = ui::View::create<ZOVView>();
    views.done = ui::View::create<ZOVButton>();
    const auto& root = views.root;
    const auto& main = views.main;
    const auto& safe = root->safeAreaLayoutGuide();

    // The rows of the card, top to bottom: the user view, the screen's rows, the action button.
    std::vector<Row> stack{{views.userContainer, kTabletUserViewHeight}};
    // The screen's rows go between the two fixed ones, so the user view is always first and the
    // button last; the spacing list below depends on that.
    stack.insert(stack.end(), rows.begin(), rows.end());
    stack.push_back({views.done, kDoneButtonHeight});

    // The mask has to be off for each view placed by constraints, or the constraints derived from
    // its frame would compete with the ones below. The root is not in the list, since its size is
    // its host's business.
    for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{views.background, main, views.card})
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Order of adding is order of drawing: the picture lies at the back and the card goes in
    // before the rows. The card is a sibling of the rows, not their parent, so adding it after
    // them would cover them.
    root->addSubview(views.background);
    root->addSubview(main);
    main->addSubview(views.card);
    for (const Row& row : stack) {
        row.view->setTranslatesAutoresizingMaskIntoConstraints(false);
        main->addSubview(row.view);
    }

    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
    pinEdges(constraints, views.background, root);
    // The side margins are required while the width of 420 is not, so a narrow screen shrinks the
    // card: a safe area 375 wide leaves 375 - 16 - 16 = 343. These margins are not handed out in
    // Views and stay at 16 in every look.
    constraints.push_back(main->centerXAnchor().constraintEqualToAnchor(safe->centerXAnchor()));
    constraints.push_back(
        main->leadingAnchor().constraintGreaterThanOrEqualToAnchor(safe->leadingAnchor(), kCardMinMargin));
    constraints.push_back(
        main->trailingAnchor().constraintLessThanOrEqualToAnchor(safe->trailingAnchor(), -kCardMinMargin));
    pinEdges(constraints, views.card, main);
    ui::ViewPtr above;
    views.rowGap = rowGap;
    for (const Row& row : stack) {
        // The first row hangs from the card's top edge by the padding, and each later row hangs
        // from the bottom of the one above it by the gap.
        auto top = above ? row.view->topAnchor().constraintEqualToAnchor(above->bottomAnchor(), rowGap)
                         : row.view->topAnchor().constraintEqualToAnchor(main->topAnchor(), kCardPadding);
        // The same constraint object is both activated and kept, so that applyFrameSkin can change
        // its constant afterwards.
        views.spacing.push_back(top);
        constraints.push_back(top);
        constraints.push_back(row.view->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), kCardPadding));
        constraints.push_back(
            row.view->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -kCardPadding));
        if (row.view == views.userContainer) {
            // The wanted height is only kept here and is activated below with a low priority; the
            // minimum is the required one. For the 150 used here that minimum is min(150, 72) =
            // 72, so the user view can lose up to 78 points before anything else has to give.
            views.userHeight = row.view->heightAnchor().constraintEqualToConstant(row.height);
            constraints.push_back(row.view->heightAnchor().constraintGreaterThanOrEqualToConstant(
                std::min(row.height, kMinimumUserViewHeight)));
        } else {
            constraints.push_back(row.view->heightAnchor().constraintEqualToConstant(row.height));
        }
        above = row.view;
    }
    // Offsets at a bottom or trailing edge are negative, because they move inwards from the edge.
    // This entry must be the last one in spacing, where applyFrameSkin expects the negative
    // padding.
    auto bottomPadding = views.done->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor(), -kCardPadding);
    views.spacing.push_back(bottomPadding);
    constraints.push_back(bottomPadding);
    ui::LayoutConstraint::activateConstraints(constraints);

    // These stay out of the batch above because each needs a priority below required. When height
    // runs short, the user view's height is given up first, then the centring, and the top and
    // bottom margins last.
    views.centerY = main->centerYAnchor().constraintEqualToAnchor(safe->centerYAnchor());
    views.top = main->topAnchor().constraintGreaterThanOrEqualToAnchor(safe->topAnchor(), kCardMinMargin);
    views.bottom = main->bottomAnchor().constraintLessThanOrEqualToAnchor(safe->bottomAnchor(), -kCardMinMargin);
    UIViewConstraints::activate(main->widthAnchor().constraintEqualToConstant(kCardWidth),
                                ui::kLayoutPriorityDefaultHigh);
    UIViewConstraints::activate(views.top, kMarginPriority);
    UIViewConstraints::activate(views.centerY, ui::kLayoutPriorityDefaultHigh);
    UIViewConstraints::activate(views.bottom, kMarginPriority);
    if (views.userHeight) UIViewConstraints::activate(views.userHeight, kUserViewHeightPriority);
    return views;
}

// The root is not kept here; the nib returns it, and it must stay owned elsewhere for the weak
// outlets to remain usable.
void AttendanceScreenFrame::setFrameViews(const Views& views) {
    m_mainView = views.main;
    m_mainBackgroundView = views.card;
    m_userViewContainer = views.userContainer;
    m_backgroundImageView = views.background;
    m_doneButton = views.done;
    m_userViewContainerHeight = views.userHeight;
    m_mainViewTop = views.top;
    m_mainViewBottom = views.bottom;
    m_mainViewCenterY = views.centerY;
    m_cardSpacing = views.spacing;
    m_rowGap = views.rowGap;
}

void AttendanceScreenFrame::embedUserView() {
    m_userView = AttendanceUsersCollectionViewCell::newFromXib<AttendanceUsersCollectionViewCell>();
    // Without a container the user view still exists and userView() returns it, but it is in no
    // hierarchy.
    auto container = userViewContainer();
    if (!container || !m_userView) return;
    // The view was skinned when it was made; the name's colour depends on the look.
    m_userView->setIsInitialLogin(m_isInitialLogin);
    m_userView->applySkin();
    m_userView->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(m_userView);
    // Pinned on all sides, the user view has no height of its own to maintain: it follows the
    // container as that is set to 125 or 150 or squeezed towards 72.
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
    pinEdges(constraints, m_userView, container);
    ui::LayoutConstraint::activateConstraints(constraints);
}

// ---- Skin ----

void AttendanceScreenFrame::applyFrameSkin() {
    // The constants set in here are absolute values and not increments, so running the skin again
    // does not add the lift or the padding twice.
    const bool phone = GlobalMethods::isIphoneDevice();
    if (auto height = userViewContainerHeightConstraint())
        height->setConstant(phone ? kPhoneUserViewHeight : kTabletUserViewHeight);
    // This comes before the branches because the phone look colours the user view's container
    // again afterwards; clearing it later would wipe out that band.
    for (const auto& view : {mainView(), userViewContainer()})
        if (view) UIViewTheme::applyThemeBackgroundColorName(view, shellhelpers::kClearColor);
    auto card = mainBackgroundView();
    // The card's margins and inner spacing for the look (see kInitialLoginPadding).
    const double padding = m_isInitialLogin ? kInitialLoginPadding : kCardPadding;
    const double gap = m_isInitialLogin ? kInitialLoginRowGap : m_rowGap;
    // The first entry is the top padding, the last is the bottom padding with its sign turned, and
    // the rest are gaps. With two screen rows there are five entries: 16, 14, 14, 14, -16 for a
    // row gap of 14, or 8, 7, 7, 7, -8 in the initial login, which makes the card 37 points
    // shorter.
    for (std::size_t i = 0; i < m_cardSpacing.size(); ++i) {
        const bool first = i == 0;
        const bool last = i + 1 == m_cardSpacing.size();
        m_cardSpacing[i]->setConstant(first ? padding : last ? -padding : gap);
    }
    if (m_mainViewTop) m_mainViewTop->setConstant(m_isInitialLogin ? 0 : kCardMinMargin);
    if (m_mainViewBottom) m_mainViewBottom->setConstant(m_isInitialLogin ? 0 : -kCardMinMargin);
    if (m_isInitialLogin) {
        if (auto background = backgroundImageView()) background->removeFromSuperview();
        if (card) UIViewTheme::applyTheme(card, kLoginViewTheme);
    } else if (phone) {
        // A negative offset moves the centre up. With the bottom margin switched off, the card's
        // vertical place comes from the lifted centre and the top margin alone.
        if (auto centerY = mainViewCenterYConstraint()) centerY->setConstant(-kPhoneCardLift);
        if (auto bottom = mainViewBottomConstraint()) bottom->setActive(false);
        if (auto background = backgroundImageView()) {
            background->applyThemeBackgroundImageName(shellhelpers::kLoginBackgroundImage, kImageGroupGlobal);
            background->applyThemeBackgroundImageContentMode(
                static_cast<std::int64_t>(ui::ViewContentMode::ScaleAspectFill));
        }
        if (card) {
            UIViewTheme::applyThemeBackgroundColorName(card, kTabletBackgroundColor);
            UIViewTheme::applyLayerTheme(card, kRoundedCornersLayerTheme);
        }
        // The user's name is drawn in the action buttons' text colour, on a band of their colour.
        if (auto band = userViewContainer()) {
            UIViewTheme::applyThemeBackgroundColorName(band, kPhoneBandColor);
            UIViewTheme::applyLayerTheme(band, kRoundedCornersLayerTheme);
        }
    } else {
        if (card) {
            UIViewTheme::applyThemeBackgroundColorName(card, kTabletBackgroundColor);
            UIViewTheme::applyLayerTheme(card, kRoundedCornersLayerTheme);
        }
        // The tablet look shows no picture, so the view is taken out of the hierarchy and not
        // merely hidden.
        if (auto background = backgroundImageView()) background->removeFromSuperview();
    }
    if (auto done = doneButton()) {
        // The disabled title colour is set after the theme, so that it has the last word over
        // whatever the theme assigns.
        done->applyTheme(kLoginActionButtonTheme, nullptr);
        done->applyThemeTextColorName(kDisabledDoneTextColor, ui::ControlStateDisabled);
    }
    // Before embedUserView has run there is no user view, and a skin pass simply leaves this step
    // out.
    if (m_userView) {
        m_userView->setIsInitialLogin(m_isInitialLogin);
        m_userView->applySkin();
    }
}

// Only insets and the layer are set here; the field's colours remain the screen's own choice. A
// missing field is ignored, so callers can pass an outlet unchecked.
void AttendanceScreenFrame::applyFieldShape(const std::shared_ptr<ZOVTextField>& field) {
    if (!field) return;
    field->applyLeftInset(kFieldTextInset);
    field->applyRightInset(kFieldTextInset);
    UIViewTheme::applyLayerTheme(field, kRoundedCornersLayerTheme);
}

std::string AttendanceScreenFrame::textOf(const ns::Value& value) {
    return value.isString() ? value.stringValue() : std::string();
}
