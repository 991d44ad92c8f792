/*
 * Runs a floating action menu: a bar of entries along the bottom, or a round corner button whose
 * list opens above it. A nib builder makes the view tree for the chosen position; creation then
 * records position and type before language, skin and set-up, which depend on both. Entries are
 * filed by list index and sub-entries by a key taken from their parent; changes mostly just flag a
 * reload, which the next presentation carries out. A button tap leads through the delegate's
 * questions into an animation that switches the hide constraints. A tapped row opens its
 * sub-entries, is reported directly, or closes the menu and is reported afterwards.
 */
#include "SlideMenu/SlideMenuView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "SlideMenu/SlideMenuButton.h"
#include "SlideMenu/SlideMenuCollectionViewCell.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ui/Application.h"
#include "ui/CollectionViewCell.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"

namespace {

// Keeps the sub-entries variant of a list's layout key and cell identifier apart from the entries
// variant, since both are otherwise built from the same list index.
constexpr const char* kDetailSuffix = "_DETAIL";
// Floor for a cell's length in the scroll direction when a list's room is shared out; past it the
// cells overflow the list and scroll instead of shrinking further.
constexpr double kLeastCellLength = 30;

// Skin names and theme codes of the menu's look.
constexpr const char* kActionBackgroundColorName = "slideMenuViewActionBackgroundColor";
constexpr const char* kActionTextColorName = "slideMenuTextColor";
constexpr const char* kOptionsBackgroundColorName = "slideMenuViewOptionsBackgroundColor";
constexpr const char* kBorderColorName = "slideMenuViewBorderColor";
constexpr const char* kDisableBackgroundColorName = "slideMenuViewDisableBackgroundColor";
constexpr const char* kClearColorName = "clearBackgroundColor";
constexpr const char* kAddImage = "addButton";
constexpr const char* kEditImage = "editButton";
constexpr const char* kActionShadowImage = "bottomShadow";
constexpr const char* kRightShadowImage = "rightShadow";
constexpr std::int64_t kDefaultTextColorIndex = 0;
constexpr std::int64_t kDarkBorderColorIndex = 8;
constexpr std::int64_t kBackgroundDefaultColorIndex = 5;
constexpr std::int64_t kHighlightedColorIndex = 13;
constexpr std::int64_t kDisabledColorIndex = 14;
constexpr std::int64_t kLayerThemeBorder = 10;
constexpr std::int64_t kLayerThemeShadow = 20;
constexpr std::int64_t kLayerThemeCorners5 = 31;
constexpr std::int64_t kLayerThemeCorners10 = 32;
constexpr std::int64_t kLayerThemeRound = 34;
constexpr double kButtonTitleInset = 12;

// Where the corner button sits in its host.
constexpr double kCornerButtonSide = 60;
// Also the margin kept free at the window's leading side when fitCornerPanelWidth works out how
// wide the panel may grow.
constexpr double kCornerButtonInset = 10;
// The layouts' own item sizes: a row of the corner button's list, an entry of the bar before it is shared out.
constexpr ui::Size kCornerListItemSize{232, 48};
constexpr ui::Size kBarItemSize{120, 60};
// The bar's action area, and the corner button's panel.
constexpr double kBarActionWidth = 120;
// The corner panel's least width; wider as its widest caption needs, as far as the window allows, and captions
// still too wide then take this many lines.
constexpr double kCornerPanelWidth = 240;
constexpr int kCornerCaptionWrappedLines = 2;
// Space between the panel and its list container on each side. It makes the panel 8 wider than its
// list, which fitCornerPanelWidth measures rather than assumes.
constexpr double kCornerPanelPadding = 4;
constexpr double kCornerPanelGap = 8;
constexpr double kShadowThickness = 4;
constexpr double kBorderThickness = 1;

// Key into m_flowLayouts: list 0 has "CollectionView_0" for its entries and
// "CollectionView_0_DETAIL" for its sub-entries.
std::string layoutKey(std::uint64_t index, bool detail) {
    return "CollectionView_" + std::to_string(index) + (detail ? kDetailSuffix : "");
}

// Creates a view and adds it as the parent's last subview, so the order of the calls in a builder
// is also the stacking order: later siblings lie in front of earlier ones.
template <class T>
std::shared_ptr<T> pinned(const std::shared_ptr<ui::View>& parent) {
    auto view = ui::View::create<T>();
    // Without this the view's frame would be turned into constraints of its own, which would clash
    // with the ones the builders add.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(view);
    return view;
}

// Answers four constraints that are not active yet. The inset is negated for trailing and bottom
// because a constant is added to the parent's edge: with inset 6 in a parent 100 wide, the view
// runs from 6 to 94.
std::vector<ui::LayoutConstraintPtr> edges(const std::shared_ptr<ui::View>& view,
                                           const std::shared_ptr<ui::View>& parent, double inset = 0) {
    return {view->leadingAnchor().constraintEqualToAnchor(parent->leadingAnchor(), inset),
            view->trailingAnchor().constraintEqualToAnchor(parent->trailingAnchor(), -inset),
            view->topAnchor().constraintEqualToAnchor(parent->topAnchor(), inset),
            view->bottomAnchor().constraintEqualToAnchor(parent->bottomAnchor(), -inset)};
}

void appendConstraints(std::vector<ui::LayoutConstraintPtr>& all, const std::vector<ui::LayoutConstraintPtr>& more) {
    all.insert(all.end(), more.begin(), more.end());
}

}  // namespace

// Builds the two view nibs: their one top-level object, the menu, with its subviews and outlets.
struct SlideMenuViewNib {
    // The bar: the action area on the leading side; the panel with the list fills the rest of the bar and, while
    // hidden, waits just below it.
    static std::vector<std::shared_ptr<ns::Object>> buildBottom(const std::shared_ptr<ns::Object>&) {
        // The frame is a starting size; addToView later ties the menu to its host with
        // constraints.
        auto menu = ui::View::create<SlideMenuView>(ui::Rect(0, 0, 768, 64));
        std::vector<ui::LayoutConstraintPtr> constraints;
        auto main = pinned<ZOVView>(menu);
        appendConstraints(constraints, edges(main, menu));
        auto action = pinned<ZOVView>(main);
        auto panel = pinned<ZOVView>(main);
        auto button = pinned<SlideMenuButton>(action);
        auto list = pinned<ZOVCollectionView>(panel);
        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        flow->setItemSize(kBarItemSize);
        list->setCollectionViewLayout(flow);
        auto leftShadow = pinned<ZOVImageView>(panel);
        auto bottomBorder = pinned<ZOVImageView>(panel);
        auto rightBorder = pinned<ZOVImageView>(panel);
        // Hangs from the main view rather than the panel and sits above the main view's top edge,
        // outside its bounds. It therefore shows only while the main view does not clip, which
        // setMainView sees to.
        auto topShadow = pinned<ZOVImageView>(main);
        leftShadow->setContentMode(ui::ViewContentMode::ScaleToFill);
        topShadow->setContentMode(ui::ViewContentMode::ScaleToFill);
        // These leave the panel's vertical position open: it has a height but no top. The open
        // constraint below and the hide constraint decide between them where it stands.
        appendConstraints(constraints, {action->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                                        action->topAnchor().constraintEqualToAnchor(main->topAnchor()),
                                        action->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
                                        // As wide as its captioned button needs, and never narrower.
                                        action->widthAnchor().constraintGreaterThanOrEqualToConstant(kBarActionWidth),
                                        panel->leadingAnchor().constraintEqualToAnchor(action->trailingAnchor()),
                                        panel->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                                        panel->heightAnchor().constraintEqualToAnchor(main->heightAnchor())});
        // The resting place of the open panel, at a priority below required. While the required
        // hide constraint is active it wins; once it is switched off this one pulls the panel into
        // view. Two required constraints would conflict, and switching just the hide constraints
        // would no longer be enough.
        auto open = panel->topAnchor().constraintEqualToAnchor(main->topAnchor());
        open->setPriority(ui::kLayoutPriorityDefaultHigh);
        constraints.push_back(open);
        appendConstraints(constraints, edges(button, action, 6));
        appendConstraints(constraints, {list->leadingAnchor().constraintEqualToAnchor(panel->leadingAnchor()),
                                        list->trailingAnchor().constraintEqualToAnchor(panel->trailingAnchor()),
                                        list->topAnchor().constraintEqualToAnchor(panel->topAnchor()),
                                        list->bottomAnchor().constraintEqualToAnchor(panel->bottomAnchor()),
                                        leftShadow->leadingAnchor().constraintEqualToAnchor(panel->leadingAnchor()),
                                        leftShadow->topAnchor().constraintEqualToAnchor(panel->topAnchor()),
                                        leftShadow->bottomAnchor().constraintEqualToAnchor(panel->bottomAnchor()),
                                        leftShadow->widthAnchor().constraintEqualToConstant(kShadowThickness),
                                        bottomBorder->leadingAnchor().constraintEqualToAnchor(panel->leadingAnchor()),
                                        bottomBorder->trailingAnchor().constraintEqualToAnchor(panel->trailingAnchor()),
                                        bottomBorder->bottomAnchor().constraintEqualToAnchor(panel->bottomAnchor()),
                                        bottomBorder->heightAnchor().constraintEqualToConstant(kBorderThickness),
                                        rightBorder->trailingAnchor().constraintEqualToAnchor(panel->trailingAnchor()),
                                        rightBorder->topAnchor().constraintEqualToAnchor(panel->topAnchor()),
                                        rightBorder->bottomAnchor().constraintEqualToAnchor(panel->bottomAnchor()),
                                        rightBorder->widthAnchor().constraintEqualToConstant(kBorderThickness),
                                        topShadow->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor()),
                                        topShadow->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
                                        topShadow->bottomAnchor().constraintEqualToAnchor(main->topAnchor()),
                                        topShadow->heightAnchor().constraintEqualToConstant(kShadowThickness)});
        ui::LayoutConstraint::activateConstraints(constraints);
        menu->m_menuView = panel;
        menu->m_actionView = action;
        menu->m_actionButton = button;
        menu->m_menuLeftShadowImageView = leftShadow;
        menu->m_menuBottomBorderImageView = bottomBorder;
        menu->m_menuRightBorderImageView = rightBorder;
        menu->m_actionTopShadowImageView = topShadow;
        menu->setMainView(main);
        menu->setMainCollectionView(list);
        // Top of the panel at the bottom of the bar. The setter also activates it, as the new menu
        // is not visible, so the panel starts hidden. Panel and main view must already share a
        // view tree at this point.
        menu->setHideMenuViewConstraint(panel->topAnchor().constraintEqualToAnchor(main->bottomAnchor()));
        connectButton(menu, button);
        return {menu};
    }

    // The corner button: round, with its shadow behind it; the panel with the rounded list container opens above
    // it, right-aligned with it, and while hidden waits behind it.
    static std::vector<std::shared_ptr<ns::Object>> buildBottomRight(const std::shared_ptr<ns::Object>&) {
        auto menu = ui::View::create<SlideMenuView>(ui::Rect(0, 0, kCornerButtonSide, kCornerButtonSide));
        std::vector<ui::LayoutConstraintPtr> constraints;
        auto main = pinned<ZOVView>(menu);
        appendConstraints(constraints, edges(main, menu));
        // Added before the shadow and the button so that it lies behind them, which lets the
        // closed panel wait behind the button.
        auto panel = pinned<ZOVView>(main);
        auto shadow = pinned<ZOVView>(main);
        auto action = pinned<ZOVView>(main);
        auto button = pinned<SlideMenuButton>(action);
        auto container = pinned<ZOVView>(panel);
        auto list = pinned<ZOVCollectionView>(container);
        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        flow->setItemSize(kCornerListItemSize);
        list->setCollectionViewLayout(flow);
        appendConstraints(constraints, edges(shadow, main));
        appendConstraints(constraints, edges(action, main));
        appendConstraints(constraints, edges(button, action));
        appendConstraints(constraints, edges(container, panel, kCornerPanelPadding));
        // Zero until applyMenuHeights sets rows times row height. Three rows of 48 give a list of
        // 144; with 6 above and below it in the container and 4 of padding on either side of that,
        // the panel is 164 high.
        auto height = list->heightAnchor().constraintEqualToConstant(0);
        appendConstraints(constraints,
                          {list->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
                           list->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
                           list->topAnchor().constraintEqualToAnchor(container->topAnchor(), 6),
                           list->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor(), -6), height,
                           panel->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor())});
        // Kept in the menu because fitCornerPanelWidth changes its constant at each presentation.
        // The trailing edge is fixed to the button, so a wider panel grows leftwards.
        auto panelWidth = panel->widthAnchor().constraintEqualToConstant(kCornerPanelWidth);
        constraints.push_back(panelWidth);
        menu->m_cornerPanelWidthConstraint = panelWidth;
        // Resting place above the button, the gap being negative because it is measured upwards
        // from the button's top. Its priority is below required for the same reason as in the bar:
        // the hide constraint has to win while active.
        auto open = panel->bottomAnchor().constraintEqualToAnchor(main->topAnchor(), -kCornerPanelGap);
        open->setPriority(ui::kLayoutPriorityDefaultHigh);
        constraints.push_back(open);
        ui::LayoutConstraint::activateConstraints(constraints);
        menu->m_menuView = panel;
        menu->m_actionView = action;
        menu->m_actionButton = button;
        menu->m_buttonShadowView = shadow;
        menu->m_mainCollectionContainerView = container;
        menu->setMainView(main);
        menu->setMainCollectionView(list);
        menu->setMainCollectionHeightConstraint(height);
        // Hidden, the panel shares the button's bottom edge. A panel 164 high would still reach
        // 104 above a button of 60, so position alone does not hide it: customInit and the end of
        // the dismissal also set its alpha to 0.
        menu->setHideMenuViewConstraint(panel->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()));
        connectButton(menu, button);
        return {menu};
    }

    // Both captures are weak: the menu's view tree holds the button and the button holds this
    // action, so a strong reference to either would keep them alive in a cycle. The button is
    // passed on as sender, which lets didActionButtonTapped choose a single entry at once.
    static void connectButton(const std::shared_ptr<SlideMenuView>& menu, const std::shared_ptr<SlideMenuButton>& b) {
        std::weak_ptr<SlideMenuView> weakMenu = menu;
        std::weak_ptr<SlideMenuButton> weakButton = b;
        b->addAction(
            [weakMenu, weakButton](ui::Control&, ui::Event*) {
                auto m = weakMenu.lock();
                if (m) m->didActionButtonTapped(weakButton.lock());
            },
            ui::ControlEventTouchUpInside);
    }
};

// The static local makes the registration run once however often this is called; later calls just
// answer true.
bool SlideMenuView::registerNibs() {
    static const bool registered = [] {
        ui::Nib::registerNib(kBottomNibName, &SlideMenuViewNib::buildBottom);
        ui::Nib::registerNib(kBottomRightNibName, &SlideMenuViewNib::buildBottomRight);
        return true;
    }();
    return registered;
}

// Registers the nibs during static initialisation, so they can be found by name before the first
// menu is made through newSlideMenuView.
[[maybe_unused]] static const bool kSlideMenuViewNibRegistration = SlideMenuView::registerNibs();

// Built at the first call, which also makes sure that the superclass object exists before this one
// refers to it.
const ns::Class& SlideMenuView::staticClass() {
    static const ns::Class cls("SlideMenuView", &ZOVView::staticClass(),
                               [] { return ui::View::create<SlideMenuView>(); });
    return cls;
}
const ns::Class& SlideMenuView::objectClass() const { return staticClass(); }

// Needs the menu to be owned by a shared pointer already, so it cannot be used from the
// constructor.
std::shared_ptr<SlideMenuView> SlideMenuView::self() {
    return std::static_pointer_cast<SlideMenuView>(shared_from_this());
}

// ---- Creation and placement ----

std::shared_ptr<SlideMenuView> SlideMenuView::newSlideMenuView(std::uint64_t position, std::uint64_t type) {
    // Both sets must be registered before loading: the menu nib is looked up right below and the
    // cell nibs in customInit.
    registerNibs();
    SlideMenuCollectionViewCell::registerNibs();
    // A position without a nib answers null instead of falling back to one of the two layouts.
    const char* nib = position == kPositionBottom        ? kBottomNibName
                      : position == kPositionBottomRight ? kBottomRightNibName
                                                         : nullptr;
    if (!nib) return nullptr;
    auto menu = ZOVView::newFromXibName<SlideMenuView>(std::string(nib));
    if (!menu) return nullptr;
    // Number of entries that share the bar's width in each orientation;
    // getDefaultCellSizeForCollectionView divides by it.
    if (position == kPositionBottom) {
        menu->m_portraitVisibleItems = 5;
        menu->m_landscapeVisibleItems = 6;
    }
    // Must come before the three calls below: applyLanguage and applySkin return early while
    // either value is kNotSet, and customInit picks cell nibs and the scroll direction by
    // position.
    menu->m_menuPosition = position;
    menu->m_menuType = type;
    menu->applyLanguage();
    menu->applySkin();
    menu->customInit();
    return menu;
}

// Marks type and position as not set, so that a skin or language pass before newSlideMenuView
// fills them in does nothing beyond the base class. The insets are the length taken off a list
// before its room is shared among the cells.
void SlideMenuView::postInit() {
    ZOVView::postInit();
    m_menuType = kNotSet;
    m_menuPosition = kNotSet;
    m_totalInsets = 16.0;
}

// One-time set-up once the position is known. It leaves the menu closed and inert: the button
// waits for the first entry and the lists for checkAndRefreshMenu, which attaches them.
void SlideMenuView::customInit() {
    setClipsToBounds(false);
    if (auto button = actionButton()) button->setEnabled(false);
    for (const auto& [index, list] : m_collectionViews) {
        list->setDelegate(nullptr);
        list->setDataSource(nullptr);
        // Both cell variants are registered up front under different identifiers, so switching to
        // sub-entries later is just a matter of asking for the other identifier.
        registerNib(getNibForIndex(index, false), index, false);
        registerNib(getNibForIndex(index, true), index, true);
        // Looked up now, while the list still shows its entries: later it may show its sub-entries layout, which
        // must not be taken for the entries layout.
        auto entriesLayout = getFlowLayoutForCollectionView(list, false);
        if (!list->collectionViewLayout()) list->setCollectionViewLayout(entriesLayout);
    }
    // Invisible until presentMenu. Putting it at the back matters for the bar, where the panel was
    // added after the action area and would otherwise slide in front of it.
    if (auto panel = menuView()) {
        panel->setAlpha(0);
        panel->setEnableOutOfBoundsTouch(true);
        if (auto parent = panel->superview()) parent->sendSubviewToBack(panel.get());
    }
    if (auto shadow = actionTopShadowImageView())
        if (auto parent = shadow->superview()) parent->bringSubviewToFront(shadow.get());
}

// Does nothing without a host. The menu joins the host before any constraint is activated, because
// constraints between two views need a common ancestor.
void SlideMenuView::addToView(const std::shared_ptr<ui::View>& host) {
    if (!host) return;
    setTranslatesAutoresizingMaskIntoConstraints(false);
    host->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
    // In a host of 320 by 480 the button covers 250 to 310 across and 410 to 470 down: a square of
    // 60 held 10 away from the trailing and bottom edges.
    if (m_menuPosition == kPositionBottomRight) {
        ui::LayoutConstraint::activateConstraints(
            {heightAnchor().constraintEqualToConstant(kCornerButtonSide),
             widthAnchor().constraintEqualToConstant(kCornerButtonSide),
             trailingAnchor().constraintEqualToAnchor(host->trailingAnchor(), -kCornerButtonInset),
             bottomAnchor().constraintEqualToAnchor(host->bottomAnchor(), -kCornerButtonInset)});
        return;
    }
    // The bar fills its host completely, so the host's own frame decides where the bar is and how
    // high.
    ui::LayoutConstraint::activateConstraints(edges(std::static_pointer_cast<ui::View>(shared_from_this()), host));
}

// For the bar the host is the container whose superview is clipped during the slide. Leaving the
// host sets it to the then null superview.
void SlideMenuView::didMoveToSuperview() {
    ZOVView::didMoveToSuperview();
    if (m_menuPosition == kPositionBottom) m_slideMenuContainerView = superview();
}

// ---- Look ----

void SlideMenuView::applySkin() {
    ZOVView::applySkin();
    if (m_menuType == kNotSet || m_menuPosition == kNotSet) return;
    auto button = actionButton();
    if (button) {
        button->applyThemeBackgroundColorName(std::string(kActionBackgroundColorName));
        button->applyThemeTextColorName(std::string(kActionTextColorName));
        const ThemeName tint = UIColorSkin::getColorThemeNameForIndex(kDefaultTextColorIndex);
        // Add and edit show a picture tinted with the default text colour; the burger is set by
        // mode instead, which turnActionButton later switches between burger and cross.
        if (m_menuType == kTypeAdd || m_menuType == kTypeEdit)
            button->applyThemeImageName(std::string(m_menuType == kTypeAdd ? kAddImage : kEditImage), kImageGroupGlobal,
                                        std::nullopt, ui::ControlStateNormal, true, tint, kColorCategoryFont);
        else if (m_menuType == kTypeBurger)
            button->setCurrentMode(SlideMenuButton::kModeBurger);
    }
    if (m_menuPosition != kPositionBottomRight) {
        if (button) {
            button->applyThemeFontStyle(kFontStyleRegular, kFontSizeLarge);
            if (auto image = button->imageView()) {
                UIViewTheme::applyLayerTheme(image, kLayerThemeBorder);
                UIViewTheme::applyLayerTheme(image, kLayerThemeCorners5);
            }
            button->setTitleEdgeInsets({0, kButtonTitleInset, 0, 0});
            button->invalidateIntrinsicContentSize();  // the inset counts in the room its caption needs
        }
        if (auto panel = menuView()) panel->themeView()->applyBackgroundColorThemeName(kOptionsBackgroundColorName);
    } else {
        // Only the round button and the list's container show: the square areas around them stay clear.
        for (const auto& area : {std::static_pointer_cast<ZOVView>(self()), mainView(), actionView(), menuView()})
            if (area) area->themeView()->applyBackgroundColorThemeName(std::string(kClearColorName));
        if (button) {
            if (auto image = button->imageView()) image->setContentMode(ui::ViewContentMode::Center);
            UIViewTheme::applyLayerThemeWithColorTheme(button, kLayerThemeRound, kDarkBorderColorIndex);
        }
        // The shadow sits on a view of its own behind the button and is made round like it, so
        // that its outline follows the button.
        if (auto shadow = buttonShadowView()) {
            UIViewTheme::applyLayerTheme(shadow, kLayerThemeShadow);
            UIViewTheme::applyLayerTheme(shadow, kLayerThemeRound);
        }
        if (auto container = mainCollectionContainerView()) {
            container->themeView()->applyBackgroundColorThemeName(
                UIColorSkin::getColorThemeNameForIndex(kBackgroundDefaultColorIndex));
            UIViewTheme::applyLayerTheme(container, kLayerThemeShadow);
            UIViewTheme::applyLayerTheme(container, kLayerThemeCorners10);
        }
    }
    // The disabled colour is what a menu without entries shows, as customInit and
    // removeAllMenuObjects switch the button off.
    if (button) {
        button->applyThemeBackgroundColor(kHighlightedColorIndex, ui::ControlStateHighlighted);
        button->applyThemeBackgroundColor(kDisabledColorIndex, ui::ControlStateDisabled);
    }
    // The corner nib sets none of these shadows and borders, so each outlet may be null and is
    // skipped then.
    const std::pair<std::shared_ptr<ZOVImageView>, const char*> shadows[] = {
        {actionTopShadowImageView(), kActionShadowImage}, {menuLeftShadowImageView(), kRightShadowImage}};
    for (const auto& [shadow, image] : shadows) {
        if (!shadow) continue;
        shadow->applyThemeBackgroundImageName(std::string(image), kImageGroupGlobal);
        shadow->applyThemeBackgroundImageContentMode(static_cast<std::int64_t>(ui::ViewContentMode::ScaleToFill));
    }
    for (const auto& border : {menuBottomBorderImageView(), menuRightBorderImageView()})
        if (border) border->applyThemeBackgroundColorName(std::string(kBorderColorName));
}

// Sets the button's caption for add and edit in the bar. The burger and the corner button have
// none.
void SlideMenuView::applyLanguage() {
    ZOVView::applyLanguage();
    if (m_menuType == kNotSet || m_menuPosition == kNotSet) return;
    auto button = actionButton();
    if (!button) return;
    // Cleared before the early return below, so the corner button is left without a title whatever
    // it held before.
    button->setTitle(std::string(), ui::ControlStateNormal);
    if (m_menuPosition == kPositionBottomRight) return;
    if (m_menuType == kTypeAdd)
        button->applyTranslationKey("buttonAdd");
    else if (m_menuType == kTypeEdit)
        button->applyTranslationKey("buttonEdit");
}

// ---- Outlets ----

void SlideMenuView::setMainCollectionView(const std::shared_ptr<ZOVCollectionView>& list) {
    // The main list is list 0, the same index that entries added without an index are filed under.
    m_mainCollectionView = list;
    addMenuCollectionView(list, 0);
}

void SlideMenuView::setMainCollectionHeightConstraint(const ui::LayoutConstraintPtr& constraint) {
    // Filed under 0 to match the main list: applyMenuHeights pairs lists and height constraints by
    // index.
    m_mainCollectionHeightConstraint = constraint;
    addMenuHeightConstraint(constraint, 0);
}

void SlideMenuView::setHideMenuViewConstraint(const ui::LayoutConstraintPtr& constraint) {
    m_hideMenuViewConstraint = constraint;
    addMenuHideConstraint(constraint);
}

// The bar's top shadow and the opened corner panel both lie outside the main view's bounds, so
// clipping here would cut them off.
void SlideMenuView::setMainView(const std::shared_ptr<ZOVView>& view) {
    m_mainView = view;
    if (view && view->clipsToBounds()) view->setClipsToBounds(false);
}

// ---- Entries ----

template <class Key>
bool SlideMenuView::addMenuObjectsArray(const Entries& entries, std::optional<std::map<Key, Entries>>& dictionary,
                                        const Key& key) {
    // Shared by entries, keyed by list index, and sub-entries, keyed by their parent. Empty input
    // stops here, so it neither creates a key nor enables the button, and false tells the caller
    // that nothing was added.
    if (entries.empty()) return false;
    if (!dictionary) dictionary.emplace();
    // Creates the list on the key's first use and appends after that. Order is kept and duplicates
    // are not filtered: adding an entry twice shows it twice.
    auto& list = (*dictionary)[key];
    list.insert(list.end(), entries.begin(), entries.end());
    if (auto button = actionButton()) button->setEnabled(true);
    // The lists are not touched here; the flag makes the next checkAndRefreshMenu reload them, so
    // many additions cost one reload.
    m_shouldRefreshMenu = true;
    return true;
}

ModelDataPickerObject::Ptr SlideMenuView::addMenuObjectWithId(const ns::Value& identifier) {
    return addMenuObjectWithId(identifier, 0);
}

// A number becomes the entry's codeid and a string its code; any other value leaves both unset,
// and such an entry cannot take sub-entries until it gets one. The menu shares the returned entry,
// so the caller can go on filling it in before the menu is presented.
ModelDataPickerObject::Ptr SlideMenuView::addMenuObjectWithId(const ns::Value& identifier, std::uint64_t index) {
    if (index == kNotSet) return nullptr;
    auto entry = ModelDataPickerObject::create();
    if (identifier.isNumber())
        entry->setCodeid(identifier.integerValue());
    else if (identifier.isString())
        entry->setCode(identifier.string());
    addMenuObjects({entry}, index);
    return entry;
}

void SlideMenuView::addMenuObjects(const Entries& entries, std::uint64_t index) {
    if (index == kNotSet) return;
    addMenuObjectsArray(entries, m_menuObjects, index);
}

// Erases the list at this index first because adding appends; other indexes and all sub-entries
// stay. Unlike addMenuObjects it goes straight on to checkAndRefreshMenu, so new entries are
// loaded at once and not at the next presentation.
void SlideMenuView::replaceMenuObjects(const Entries& entries, std::uint64_t index) {
    if (index == kNotSet) return;
    if (m_menuObjects) m_menuObjects->erase(index);
    addMenuObjects(entries, index);
    checkAndRefreshMenu();
}

void SlideMenuView::removeMenuObjectsAtIndex(std::uint64_t index) {
    if (index == kNotSet || !m_menuObjects) return;
    auto it = m_menuObjects->find(index);
    if (it == m_menuObjects->end()) return;
    // Removing a list that held nothing changes no rows, so it does not ask for a reload.
    const bool held = !it->second.empty();
    m_menuObjects->erase(it);
    if (held) m_shouldRefreshMenu = true;
}

// The maps stay in place but empty, and the button is off until addMenuObjectsArray gets an entry
// again.
void SlideMenuView::removeAllMenuObjects() {
    if (auto button = actionButton()) button->setEnabled(false);
    if (m_menuObjects) m_menuObjects->clear();
    if (m_subMenuObjects) m_subMenuObjects->clear();
    m_shouldRefreshMenu = true;
}

// The codeid takes precedence over the code: codeid 7 with code "A" gives the key 7, and an entry
// with neither has no key. The key is worked out anew at each call, so an entry's codeid or code
// must not change once sub-entries are filed under it, or they are no longer found.
std::optional<SlideMenuView::MenuKey> SlideMenuView::getKeyForMenuObject(const ModelDataPickerObject::Ptr& entry) {
    if (!entry) return std::nullopt;
    if (entry->codeid()) return MenuKey(*entry->codeid());
    if (!entry->code().empty()) return MenuKey(entry->code());
    return std::nullopt;
}

// Answers a blank sub-entry for the caller to fill in, or null when the parent has no key to file
// it under.
ModelDataPickerObject::Ptr SlideMenuView::addSubMenuObjectAtMenuObject(const ModelDataPickerObject::Ptr& parent) {
    const auto key = getKeyForMenuObject(parent);
    if (!key) return nullptr;
    auto entry = ModelDataPickerObject::create();
    addMenuObjectsArray(Entries{entry}, m_subMenuObjects, *key);
    return entry;
}

void SlideMenuView::addSubMenuObjects(const Entries& entries, const ModelDataPickerObject::Ptr& parent) {
    const auto key = getKeyForMenuObject(parent);
    if (!key) return;
    addMenuObjectsArray(entries, m_subMenuObjects, *key);
}

// In detail mode the index plays no part: the answer is the sub-entries of the opened entry. The
// result is a copy, and no value means that nothing is filed there, as opposed to an empty list.
std::optional<SlideMenuView::Entries> SlideMenuView::getMenuObjectsArrayForIndex(std::uint64_t index) const {
    if (isDetailModeEnabled()) return getSubMenuObjectsArrayForMenuObject(m_detailMenuObject);
    if (index == kNotSet || !m_menuObjects) return std::nullopt;
    auto it = m_menuObjects->find(index);
    if (it == m_menuObjects->end()) return std::nullopt;
    return it->second;
}

std::optional<SlideMenuView::Entries> SlideMenuView::getMenuObjectsArrayForCollectionView(
    const ui::CollectionView* list) const {
    const std::uint64_t index = getIndexForCollectionView(list);
    // Checked here because detail mode would answer sub-entries even for kNotSet, and a list that
    // is not registered must get nothing.
    if (index == kNotSet) return std::nullopt;
    return getMenuObjectsArrayForIndex(index);
}

// Joins the lists in ascending index order. Not a plain getter: when the whole menu is one entry
// with sub-entries, it rewrites the stored entries, so call it where that change is wanted, as a
// button tap does.
std::optional<SlideMenuView::Entries> SlideMenuView::getAllMenuObjectsArray() {
    if (!m_menuObjects) return std::nullopt;
    Entries all;
    for (const auto& [index, entries] : *m_menuObjects) all.insert(all.end(), entries.begin(), entries.end());
    if (all.size() == 1 && m_subMenuObjects && !m_subMenuObjects->empty()) {
        const auto subEntries = getSubMenuObjectsArrayForMenuObject(all.front());
        if (subEntries && !subEntries->empty()) {
            // A menu of one entry opens directly on that entry's sub-entries.
            m_menuObjects->clear();
            // With one entry that has three sub-entries, list 0 now holds those three and the
            // original entry is gone for good. The local copy keeps them valid across the
            // clearing, and adding them also flags the reload.
            addMenuObjects(*subEntries, 0);
            m_subMenuObjects->clear();
            return subEntries;
        }
    }
    return all;
}

// No value covers three cases alike: no entry, an entry without a key, and nothing filed under its
// key.
std::optional<SlideMenuView::Entries> SlideMenuView::getSubMenuObjectsArrayForMenuObject(
    const ModelDataPickerObject::Ptr& entry) const {
    const auto key = getKeyForMenuObject(entry);
    if (!key || !m_subMenuObjects) return std::nullopt;
    auto it = m_subMenuObjects->find(*key);
    if (it == m_subMenuObjects->end()) return std::nullopt;
    return it->second;
}

void SlideMenuView::removeSubMenuObjectsArrayForMenuObject(const ModelDataPickerObject::Ptr& entry) {
    const auto key = getKeyForMenuObject(entry);
    if (key && m_subMenuObjects) m_subMenuObjects->erase(*key);
}

// Null clears the choice silently. Any entry is reported to the delegate, also when the same one
// is chosen again.
void SlideMenuView::setSelectedMenuObject(const ModelDataPickerObject::Ptr& entry) {
    m_selectedMenuObject = entry;
    if (!entry) return;
    if (auto listener = delegate()) listener->slideMenuViewDidSelectMenuObject(*this, entry);
}

// Going from no entry to one does not count as leaving, because showDetailForMenuObject reloads
// the list itself.
void SlideMenuView::setDetailMenuObject(const ModelDataPickerObject::Ptr& entry) {
    // Leaving the sub-entries of an entry means the list shows other rows at the next presentation. A reload
    // already asked for (entries changed meanwhile) stays asked for.
    const bool left = m_detailMenuObject && (!entry || entry != m_detailMenuObject);
    m_shouldRefreshMenu = m_shouldRefreshMenu || left;
    m_detailMenuObject = entry;
}

// ---- Lists ----

void SlideMenuView::addMenuCollectionView(const std::shared_ptr<ZOVCollectionView>& list, std::uint64_t index) {
    if (!list || index == kNotSet) return;
    m_collectionViews[index] = list;
}

void SlideMenuView::addMenuHeightConstraint(const ui::LayoutConstraintPtr& constraint, std::uint64_t index) {
    if (!constraint || index == kNotSet) return;
    m_heightMenuConstraints[index] = constraint;
}

void SlideMenuView::addMenuHideConstraint(const ui::LayoutConstraintPtr& constraint) {
    if (!constraint) return;
    // A constraint handed in twice is kept once.
    if (std::find(m_hideMenuConstraints.begin(), m_hideMenuConstraints.end(), constraint) ==
        m_hideMenuConstraints.end())
        m_hideMenuConstraints.push_back(constraint);
    // Brings the constraint in line with the menu's state at once: active while the menu is
    // closed, inactive when it is visible or meant to stay so. Its views must already share an
    // ancestor.
    constraint->setActive(!m_isMenuVisible && !m_alwaysVisible);
}

// Silently skips a missing nib or list. The identifier must be the one
// getCellIdentifierForCollectionView gives for the same index and mode, or cellForItemAtIndexPath
// cannot obtain the cell.
void SlideMenuView::registerNib(const std::shared_ptr<ui::Nib>& nib, std::uint64_t index, bool asDetail) {
    auto it = m_collectionViews.find(index);
    const auto identifier = getCellIdentifierForIndex(index, asDetail);
    if (!nib || it == m_collectionViews.end() || !identifier) return;
    // The factory holds the nib strongly for as long as the registration lives. It takes the nib's
    // first top-level object and answers null if there is none or it is not a cell.
    it->second->registerCell(*identifier, [nib]() -> std::shared_ptr<ui::CollectionViewCell> {
        const auto objects = nib->instantiateWithOwner(nullptr);
        if (objects.empty()) return nullptr;
        return std::dynamic_pointer_cast<ui::CollectionViewCell>(objects.front());
    });
}

// Compares by identity, and kNotSet doubles as the answer for a null or unknown list. Callers have
// to test for it before using the index.
std::uint64_t SlideMenuView::getIndexForCollectionView(const ui::CollectionView* list) const {
    if (!list) return kNotSet;
    for (const auto& [index, registered] : m_collectionViews)
        if (registered.get() == list) return index;
    return kNotSet;
}

// The collection view callbacks pass plain references; this finds the shared pointer the menu
// holds for the same list. The lookup by at() cannot fail, as the index was just found in that
// map.
std::shared_ptr<ZOVCollectionView> SlideMenuView::registeredList(const ui::CollectionView* list) const {
    const std::uint64_t index = getIndexForCollectionView(list);
    if (index == kNotSet) return nullptr;
    return m_collectionViews.at(index);
}

std::shared_ptr<ui::Nib> SlideMenuView::getNibForIndex(std::uint64_t index, bool asDetail) const {
    (void)index;
    // The bar draws entries and sub-entries with the same cell; the corner button has a cell of
    // its own for each.
    if (m_menuPosition != kPositionBottomRight) return ui::Nib::nibWithName(SlideMenuCollectionViewCell::kNibName);
    return ui::Nib::nibWithName(asDetail ? SlideMenuCollectionViewCell::kVerticalRightNibName
                                         : SlideMenuCollectionViewCell::kVerticalNibName);
}

ui::CollectionViewScrollDirection SlideMenuView::scrollDirection() const {
    // The bar and the placement without a nib of its own scroll across; the corner button's list scrolls down.
    constexpr std::uint64_t kPositionWithoutNib = 2;
    return m_menuPosition == kPositionBottom || m_menuPosition == kPositionWithoutNib
               ? ui::CollectionViewScrollDirection::Horizontal
               : ui::CollectionViewScrollDirection::Vertical;
}

// Answers the same layout object for a list and mode at every call, so switching back and forth
// keeps each layout's item size. A list that is not registered gets null.
std::shared_ptr<ui::CollectionViewFlowLayout> SlideMenuView::getFlowLayoutForCollectionView(
    const std::shared_ptr<ZOVCollectionView>& list, bool asDetail) {
    const std::uint64_t index = getIndexForCollectionView(list.get());
    if (index == kNotSet) return nullptr;
    const std::string key = layoutKey(index, asDetail);
    if (auto it = m_flowLayouts.find(key); it != m_flowLayouts.end()) return it->second;
    std::shared_ptr<ui::CollectionViewFlowLayout> layout;
    // The entries layout adopts the list's own, which carries the item size set by the nib
    // builder. The sub-entries layout must not, or both modes would share one object.
    if (!asDetail) layout = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(list->collectionViewLayout());
    if (!layout) layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->setScrollDirection(scrollDirection());
    // With no spacing, rows occupy exactly count times length. applyMenuHeights and
    // insetForSectionAtIndex both rely on that.
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    layout->setHeaderReferenceSize({0, 0});
    m_flowLayouts[key] = layout;
    return layout;
}

// Used for registering as well as for dequeuing, so the two agree: the suffix follows the list
// index, then the detail mark.
std::optional<std::string> SlideMenuView::getCellIdentifierForIndex(std::uint64_t index, bool forDetail) const {
    if (index == kNotSet) return std::nullopt;
    return std::string(MENU_IDENTIFIER) + "_" + std::to_string(index) + (forDetail ? kDetailSuffix : "");
}

std::optional<std::string> SlideMenuView::getCellIdentifierForCollectionView(const ui::CollectionView* list) const {
    return getCellIdentifierForIndex(getIndexForCollectionView(list), isDetailModeEnabled());
}

// A layout that is not a flow layout counts as vertical.
bool SlideMenuView::isVerticalList(const ui::CollectionView& list) const {
    auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(list.collectionViewLayout());
    return !flow || flow->scrollDirection() == ui::CollectionViewScrollDirection::Vertical;
}

// Starts from the layout's item size and replaces just the length in the scroll direction. A bar
// 616 wide in portrait gives (616 - 16) / 5 = 120 per entry, and in landscape, with six visible,
// 100.
ui::Size SlideMenuView::getDefaultCellSizeForCollectionView(const ui::CollectionView& list) const {
    auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(list.collectionViewLayout());
    ui::Size size = flow ? flow->itemSize() : ui::Size{};
    const bool portrait = ui::isPortrait(ui::Application::sharedApplication().statusBarOrientation());
    std::uint64_t visible = portrait ? m_portraitVisibleItems : m_landscapeVisibleItems;
    // Fewer entries than the list shows share all of it: the room left over at its ends would stand between the
    // separators like blank buttons.
    const std::size_t entries = getMenuObjectsArrayForCollectionView(&list).value_or(Entries{}).size();
    // With three entries in the same 616, five visible becomes three and each gets 600 / 3 = 200.
    // More entries than the visible count leave it alone and scroll.
    if (visible != kNotSet && entries > 0 && entries < visible) visible = entries;
    const ui::Size box = list.bounds().size;
    // With no visible count, or a list not laid out yet, there is nothing to share, and the
    // layout's own item size stands.
    if (visible == 0 || visible == kNotSet || box.width <= 0 || box.height <= 0) return size;
    // Shared in single precision and rounded half away from zero, never below the least length.
    const auto share = [this, visible](double length) {
        // A list 375 long with five visible gives 359 / 5 = 71.8, rounded to 72. A list 116 long
        // would give 20 and is raised to 30.
        const float each = static_cast<float>((length - m_totalInsets) / static_cast<double>(visible));
        return std::max<double>(std::roundf(each), kLeastCellLength);
    };
    if (isVerticalList(list))
        size.height = share(box.height);
    else
        size.width = share(box.width);
    return size;
}

// Fills the list across the scroll direction and takes the default length along it: a bar list of
// 616 by 64 with five entries gives cells of 120 by 64.
ui::Size SlideMenuView::itemSizeForList(const ui::CollectionView& list) const {
    const ui::Size box = list.bounds().size;
    const ui::Size fallback = getDefaultCellSizeForCollectionView(list);
    if (box.width <= 0 || box.height <= 0) return fallback;
    return isVerticalList(list) ? ui::Size{box.width, fallback.height} : ui::Size{fallback.width, box.height};
}

// Widens the corner panel to its longest caption. With 8 around the list, 52 in the row beside the
// caption and a caption 210.3 wide, it needs 211 + 52 + 8 = 271. If the room is 300, the panel
// becomes 271 with one line; a need of 350 would give 300 and wrapped captions.
void SlideMenuView::fitCornerPanelWidth() {
    auto panel = menuView();
    auto list = mainCollectionView();
    auto main = mainView();
    if (!m_cornerPanelWidthConstraint || !panel || !list || !main) return;
    // The measuring goes by visible cells and current bounds, so the list has to be laid out
    // first. Cells scrolled out of sight do not count.
    list->layoutIfNeeded();
    // What the panel holds beside its list, and each row beside its caption.
    const double around = panel->bounds().width() - list->bounds().width();
    double need = kCornerPanelWidth;
    std::vector<std::shared_ptr<ZOVLabel>> captions;
    for (const auto& cell : list->visibleCells()) {
        auto row = std::dynamic_pointer_cast<SlideMenuCollectionViewCell>(cell);
        auto caption = row ? row->menuLabel() : nullptr;
        if (!caption || !caption->font()) continue;
        captions.push_back(caption);
        // Measured on a label outside the view tree, because the cell's own caption may be set to
        // wrap or be cut short by its present width.
        auto line = ui::View::create<ui::Label>();
        line->setFont(caption->font());
        line->setText(caption->text());
        const double beside = row->bounds().width() - caption->bounds().width();
        need = std::max(need, std::ceil(line->intrinsicContentSize().width) + beside + around);
    }
    // The panel opens leftwards from the button's trailing edge: the host's window leaves it that much room.
    const double room = main->convertPointToView(ui::Point(main->bounds().width(), 0), nullptr).x - kCornerButtonInset;
    // Where the room is no more than the least width, the least width is kept all the same.
    // Otherwise the result lies between the two, since the need starts at the least width.
    const double width = room > kCornerPanelWidth ? std::min(need, room) : kCornerPanelWidth;
    m_cornerPanelWidthConstraint->setConstant(width);
    // Remembered for cells made or reused later, which read it in cellForItemAtIndexPath; the line
    // below updates the ones already on show.
    m_cornerCaptionLines = need > width ? kCornerCaptionWrappedLines : 1;
    for (const auto& caption : captions) caption->setNumberOfLines(m_cornerCaptionLines);
}

// Nothing moves yet: the new positions take effect at the next layout pass, which the callers run
// inside an animation block.
void SlideMenuView::setHideConstraintsActive(bool active) {
    for (const auto& constraint : m_hideMenuConstraints) constraint->setActive(active);
}

// Returns at once for the bar, which registers no height constraints. Elsewhere a list becomes as
// high as its rows, so three rows of 48 make 144, with no regard to the room available.
void SlideMenuView::applyMenuHeights() {
    if (m_heightMenuConstraints.empty()) return;
    const auto detailList = detailCollectionView();
    const bool detail = isDetailModeEnabled();
    for (const auto& [index, list] : m_collectionViews) {
        auto it = m_heightMenuConstraints.find(index);
        if (it == m_heightMenuConstraints.end()) continue;
        // Reads the layout in use at this moment, so a change between entries and sub-entries has
        // to be made before calling this. Without a flow layout the height is 0.
        auto flow = std::dynamic_pointer_cast<ui::CollectionViewFlowLayout>(list->collectionViewLayout());
        const double itemHeight = flow ? flow->itemSize().height : 0;
        std::size_t count = 0;
        // In detail mode the list showing the sub-entries gets their height and any other list
        // collapses to 0.
        if (detail) {
            if (list == detailList)
                count = getSubMenuObjectsArrayForMenuObject(m_detailMenuObject).value_or(Entries{}).size();
        } else {
            count = getMenuObjectsArrayForIndex(index).value_or(Entries{}).size();
        }
        it->second->setConstant(itemHeight * static_cast<double>(count));
    }
}

// ---- Showing and hiding ----

void SlideMenuView::didActionButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    // Comes first because it may replace a lone entry by its sub-entries, which changes the count
    // tested below.
    const Entries all = getAllMenuObjectsArray().value_or(Entries{});
    const bool singleShownAsMenu = all.size() == 1 && m_showMenuAlways;
    // A closed menu with no entries does nothing. One entry is chosen directly without opening,
    // provided a sender was given; with m_showMenuAlways it opens as a menu of one.
    if (!m_isMenuVisible && all.size() < 2 && !singleShownAsMenu) {
        if (sender && all.size() == 1) setSelectedMenuObject(all.front());
        return;
    }
    if (m_isMenuVisible) {
        if (!m_alwaysVisible) hideMenu();
        return;
    }
    showMenu();
}

// The delegate is asked before anything changes, so a refusal leaves the menu exactly as it was.
void SlideMenuView::showMenu() {
    if (!shouldPresentMenu()) return;
    willPresentMenu();
    presentMenu();
}

// Without a delegate, or when it does not answer, the menu may open.
bool SlideMenuView::shouldPresentMenu() {
    auto listener = delegate();
    return !listener || listener->slideMenuViewShouldPresent(*this).value_or(true);
}

// The lists are attached and reloaded before the delegate is told, and before presentMenu measures
// their cells.
void SlideMenuView::willPresentMenu() {
    checkAndRefreshMenu();
    if (auto listener = delegate()) listener->slideMenuViewWillPresent(*this);
}

std::shared_ptr<ui::View> SlideMenuView::containerSuperview() const {
    auto container = slideMenuContainerView();
    return container ? container->superview() : nullptr;
}

// Moves the panel from its hidden to its open place. The constraints change first and the
// animation then runs the layout pass; the first presentation also prepares touches, heights and
// the starting position.
void SlideMenuView::presentMenu() {
    auto container = slideMenuContainerView();
    auto outer = containerSuperview();
    auto panel = menuView();
    const bool first = !m_didMenuAppearedOnce;
    // The open panel can lie outside its host's bounds, so the surrounding view is told to pass on
    // touches there: the container's superview if it is suitable, otherwise the menu's own
    // superview.
    if (first) {
        if (auto routing = std::dynamic_pointer_cast<ZOVView>(outer))
            routing->setEnableTouchOnOutOfBoundsSubviews(true);
        else if (auto own = std::dynamic_pointer_cast<ZOVView>(superview()))
            own->setEnableTouchOnOutOfBoundsSubviews(true);
        if (container) container->setClipsToBounds(false);
        // Saved at the first presentation and put back after each opening and closing, since both
        // force clipping on for the time of the slide.
        if (outer) m_clipBoundsForContainerSuperView = outer->clipsToBounds();
        // Order matters: heights first, then the hide constraints, then a layout pass without
        // animation. This puts the panel in its true hidden place, from which the animation below
        // starts.
        applyMenuHeights();
        setHideConstraintsActive(true);
        layoutIfNeeded();
        if (m_menuPosition == kPositionBottomRight && panel) {
            // Closes the menu on a tap on the panel itself. gestureRecognizerShouldBegin turns
            // down taps that land on something inside it. The menu holds the recognizer, so its
            // action refers back weakly.
            m_menuTapRecognizer = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
            std::weak_ptr<SlideMenuView> weakSelf = self();
            m_menuTapRecognizer->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer&) {
                if (auto menu = weakSelf.lock()) menu->checkAndCloseMenu();
            });
            m_menuTapRecognizer->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self()));
            panel->addGestureRecognizer(m_menuTapRecognizer);
            panel->setUserInteractionEnabled(true);
        }
    }
    // Needs loaded rows and set heights, so it follows the first-time set-up, and it precedes the
    // animation so that the panel slides in at its final width.
    if (m_menuPosition == kPositionBottomRight) fitCornerPanelWidth();
    // Clipped during the slide so that the part of the panel still outside the area does not show.
    if (outer) outer->setClipsToBounds(true);
    if (panel) {
        panel->setAlpha(1);
        panel->setClipsToBounds(true);
    }
    setHideConstraintsActive(false);
    std::weak_ptr<SlideMenuView> weakSelf = self();
    ui::View::animate(
        kAnimationDuration,
        [weakSelf, first] {
            auto menu = weakSelf.lock();
            if (!menu) return;
            // This is the movement itself: the constraints have already changed, and laying out
            // inside the block animates the views to their new frames.
            menu->layoutIfNeeded();
            // The first call creates the overlay with alpha 0, so it can fade in here; it stays
            // null when there is no data view to cover.
            if (const auto& overlay = menu->disableView()) overlay->setAlpha(1);
            if (first) menu->checkAndResizeMenu();
            if (menu->m_animateActionButton) menu->turnActionButton(true);
        },
        [weakSelf](bool) {
            auto menu = weakSelf.lock();
            if (!menu) return;
            // The panel has arrived, so clipping goes back to the saved value and the panel may
            // draw outside its bounds again.
            if (auto outerView = menu->containerSuperview())
                outerView->setClipsToBounds(menu->m_clipBoundsForContainerSuperView);
            if (auto openPanel = menu->menuView()) openPanel->setClipsToBounds(false);
            menu->didPresentMenu();
        });
}

// The burger switches modes; the other types turn their picture by pi / 4, which is 45 degrees,
// and back again to the identity when the menu closes. Called inside the animation blocks, so the
// change is animated.
void SlideMenuView::turnActionButton(bool open) {
    auto button = actionButton();
    if (!button) return;
    if (m_menuType == kTypeBurger) {
        button->applyWithAnimationCurrentMode(open ? SlideMenuButton::kModeCross : SlideMenuButton::kModeBurger, 0);
        return;
    }
    auto image = button->imageView();
    if (!image) return;
    image->setClipsToBounds(!open);
    image->setTransform(open ? ui::AffineTransform::rotation(std::numbers::pi / 4) : ui::AffineTransform::identity());
}

// Runs once the opening animation has ended. The flags are set before the delegate is told, so a
// listener that closes the menu from its callback finds it open.
void SlideMenuView::didPresentMenu() {
    m_isMenuVisible = true;
    m_didMenuAppearedOnce = true;
    if (auto listener = delegate()) listener->slideMenuViewDidPresent(*this);
}

// Mirrors showMenu: question, preparation, animation. The entry travels through the animation and
// is reported after closing; null closes the menu without a choice.
void SlideMenuView::hideMenuWithSelectedObject(const ModelDataPickerObject::Ptr& entry) {
    if (!shouldDismissMenu()) return;
    willDismissMenu();
    dismissMenuWithSelectedObject(entry);
}

bool SlideMenuView::shouldDismissMenu() {
    auto listener = delegate();
    return !listener || listener->slideMenuViewShouldDismiss(*this).value_or(true);
}

// Detaches the lists so that no row can be tapped and no cell requested while the panel slides
// out. checkAndRefreshMenu reverses all three settings at the next presentation.
void SlideMenuView::willDismissMenu() {
    for (const auto& [index, list] : m_collectionViews) {
        list->setUserInteractionEnabled(false);
        list->setDataSource(nullptr);
        list->setDelegate(nullptr);
    }
    if (auto listener = delegate()) listener->slideMenuViewWillDismiss(*this);
}

void SlideMenuView::dismissMenuWithSelectedObject(const ModelDataPickerObject::Ptr& entry) {
    // Outranks the open constraint again; the layout pass in the animation block then slides the
    // panel away.
    setHideConstraintsActive(true);
    if (auto outer = containerSuperview()) outer->setClipsToBounds(true);
    std::weak_ptr<SlideMenuView> weakSelf = self();
    ui::View::animate(
        kAnimationDuration,
        [weakSelf] {
            auto menu = weakSelf.lock();
            if (!menu) return;
            menu->layoutIfNeeded();
            // Uses the field and not disableView(), which would create the overlay merely to hide
            // it.
            if (menu->m_disableView) menu->m_disableView->setAlpha(0);
            if (menu->m_animateActionButton) menu->turnActionButton(false);
        },
        [weakSelf, entry](bool) {
            auto menu = weakSelf.lock();
            if (!menu) return;
            // Done after the slide, because the hidden corner panel can still reach beyond the
            // button.
            if (auto panel = menu->menuView()) panel->setAlpha(0);
            if (auto outer = menu->containerSuperview())
                outer->setClipsToBounds(menu->m_clipBoundsForContainerSuperView);
            menu->didDismissMenuWithSelectedObject(entry);
        });
}

// The listener hears that the menu closed before it hears of the choice. The sub-entries are left
// last, with the visible flag already cleared.
void SlideMenuView::didDismissMenuWithSelectedObject(const ModelDataPickerObject::Ptr& entry) {
    m_isMenuVisible = false;
    if (auto listener = delegate()) listener->slideMenuViewDidDismiss(*this);
    if (entry) setSelectedMenuObject(entry);
    if (m_detailMenuObject) dismissDetail();
}

// Shared by taps on the overlay and on the panel. A menu that is meant to stay visible ignores
// them.
void SlideMenuView::checkAndCloseMenu() {
    if (m_isMenuVisible && !m_alwaysVisible) hideMenu();
}

// Has the cells' sizes worked out again when the menu's own size has changed. The remembered size
// stops repeated layout passes from invalidating the layouts each time.
void SlideMenuView::checkAndResizeMenu() {
    const ui::Size size = frame().size;
    if (size.width <= 0 || size.height <= 0 || size == m_currentSize) return;
    m_currentSize = size;
    for (const auto& [index, list] : m_collectionViews)
        if (auto layout = list->collectionViewLayout()) layout->invalidateLayout();
}

// Attaching happens at each call, because closing detaches the lists. Reloading is done just when
// something was flagged, or as long as the menu has not yet appeared.
void SlideMenuView::checkAndRefreshMenu() {
    const bool reload = m_shouldRefreshMenu || !m_didMenuAppearedOnce;
    auto me = self();
    for (const auto& [index, list] : m_collectionViews) {
        list->setUserInteractionEnabled(true);
        list->setDataSource(me);
        list->setDelegate(me);
    }
    if (!reload) return;
    // A separate loop, so every list is attached before the first one reloads.
    for (const auto& [index, list] : m_collectionViews) list->reloadData();
    m_shouldRefreshMenu = false;
}

// An opened entry counts only while the menu shows. During the closing animation the visible flag
// is still set, so the sub-entries stay in place until the panel is gone.
bool SlideMenuView::isDetailModeEnabled() const { return m_detailMenuObject && (m_isMenuVisible || m_alwaysVisible); }

// Swaps the rows of an open menu for an entry's sub-entries. The entry is set first, because from
// then on the lookups for counts, cells and sizes answer for the sub-entries.
void SlideMenuView::showDetailForMenuObject(const ModelDataPickerObject::Ptr& entry,
                                            const std::shared_ptr<ZOVCollectionView>& list) {
    willShowDetailForMenuObject(entry, list);
    setDetailMenuObject(entry);
    m_detailCollectionView = list;
    if (list) {
        // The delegate is off during the change of layout, so the list does not ask for sizes
        // halfway through the switch.
        list->setDelegate(nullptr);
        list->setCollectionViewLayout(getFlowLayoutForCollectionView(list, true));
        list->setDelegate(self());
    }
    // Follows the new layout and m_detailCollectionView, as it takes the row height from one and
    // picks the list to size by the other.
    applyMenuHeights();
    auto panel = menuView();
    if (panel) {
        // Emptied at once and faded back in by the animation below, so the old rows are not seen
        // changing into the new ones.
        panel->setAlpha(0);
        panel->setClipsToBounds(true);
    }
    if (list) list->reloadData();
    std::weak_ptr<SlideMenuView> weakSelf = self();
    ui::View::animate(
        kAnimationDuration,
        [weakSelf] {
            auto menu = weakSelf.lock();
            if (!menu) return;
            menu->layoutIfNeeded();
            if (auto p = menu->menuView()) p->setAlpha(1);
        },
        [weakSelf, entry, list](bool) {
            auto menu = weakSelf.lock();
            if (!menu) return;
            if (auto p = menu->menuView()) p->setClipsToBounds(false);
            menu->didShowDetailForMenuObject(entry, list);
        });
}

// Restores the entries layout, then the entry is cleared and the heights computed from the entries
// again. The rows are not reloaded here: setDetailMenuObject flags that for the next presentation.
void SlideMenuView::dismissDetail() {
    if (!m_detailMenuObject) return;
    if (auto list = detailCollectionView()) list->setCollectionViewLayout(getFlowLayoutForCollectionView(list, false));
    setDetailMenuObject(nullptr);
    applyMenuHeights();
}

// Decides what a chosen entry does: open its sub-entries, be reported at once in a menu that stays
// visible, or close the menu and be reported afterwards. Without a list, or with the menu closed,
// it is reported directly.
void SlideMenuView::didSelectMenuObject(const ModelDataPickerObject::Ptr& entry,
                                        const std::shared_ptr<ZOVCollectionView>& list) {
    if (list && (m_isMenuVisible || m_alwaysVisible)) {
        const auto subEntries = getSubMenuObjectsArrayForMenuObject(entry);
        // Sub-entries open one level deep: in detail mode a chosen row is final, even if something
        // is filed under its key.
        if (!isDetailModeEnabled() && subEntries && !subEntries->empty()) {
            showDetailForMenuObject(entry, list);
        } else if (m_alwaysVisible) {
            setSelectedMenuObject(entry);
        } else {
            hideMenuWithSelectedObject(entry);
        }
        return;
    }
    setSelectedMenuObject(entry);
}

// Creates the overlay over the data view on first use and answers the same one afterwards. Without
// a data view the answer is null, so callers have to test it.
const std::shared_ptr<ZOVView>& SlideMenuView::disableView() {
    if (m_disableView || !m_parentDataView) return m_disableView;
    auto overlay = ui::View::create<ZOVView>(m_parentDataView->frame());
    overlay->applyTheme(0, nullptr);
    overlay->setAlpha(0);
    overlay->themeView()->applyBackgroundColorThemeName(kDisableBackgroundColorName);
    overlay->setUserInteractionEnabled(true);
    auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
    std::weak_ptr<SlideMenuView> weakSelf = self();
    tap->addTarget(weakSelf, [weakSelf](ui::GestureRecognizer&) {
        if (auto menu = weakSelf.lock()) menu->checkAndCloseMenu();
    });
    overlay->addGestureRecognizer(tap);
    // A scrolling data view would carry the overlay away with its content: it goes beside it instead.
    std::shared_ptr<ui::View> parent = m_parentDataView;
    if (std::dynamic_pointer_cast<ui::ScrollView>(m_parentDataView) && m_parentDataView->superview())
        parent = m_parentDataView->superview();
    overlay->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(overlay);
    // Tied to the data view's edges and not the parent's, so the overlay covers the same area in
    // both cases.
    ui::LayoutConstraint::activateConstraints(
        {overlay->leadingAnchor().constraintEqualToAnchor(m_parentDataView->leadingAnchor()),
         overlay->trailingAnchor().constraintEqualToAnchor(m_parentDataView->trailingAnchor()),
         overlay->topAnchor().constraintEqualToAnchor(m_parentDataView->topAnchor()),
         overlay->bottomAnchor().constraintEqualToAnchor(m_parentDataView->bottomAnchor())});
    m_disableView = overlay;
    // The overlay was just added on top. The host and the menu are brought back to the front so
    // that, where they are its siblings, they are neither covered nor cut off from touches.
    if (auto host = superview()) {
        if (auto outer = host->superview()) outer->bringSubviewToFront(host.get());
        host->bringSubviewToFront(this);
    }
    return m_disableView;
}

void SlideMenuView::layoutSubviews() {
    ZOVView::layoutSubviews();
    // A closed menu is not resized here; the first presentation does it, and later layout passes
    // catch up once it is visible.
    if (m_isMenuVisible || m_alwaysVisible) checkAndResizeMenu();
}

// ---- Collection view answers ----

long SlideMenuView::numberOfItemsInSection(ui::CollectionView& collectionView, long) {
    // Follows the mode, counting sub-entries in detail mode; a list that is not registered has no
    // rows.
    return static_cast<long>(getMenuObjectsArrayForCollectionView(&collectionView).value_or(Entries{}).size());
}

std::shared_ptr<ui::CollectionViewCell> SlideMenuView::cellForItemAtIndexPath(ui::CollectionView& collectionView,
                                                                              ns::IndexPath indexPath) {
    // The identifier depends on the mode as well as the list, so entries and sub-entries are drawn
    // from separate sets of reusable cells.
    const auto identifier = getCellIdentifierForCollectionView(&collectionView);
    auto cell = collectionView.dequeueReusableCell(identifier.value_or(std::string()), indexPath);
    auto menuCell = std::dynamic_pointer_cast<SlideMenuCollectionViewCell>(cell);
    if (!menuCell) return cell;
    const Entries entries = getMenuObjectsArrayForCollectionView(&collectionView).value_or(Entries{});
    const auto row = indexPath.item();
    ModelDataPickerObject::Ptr entry;
    // A row beyond the entries leaves the entry null, which makes the cell clear its caption and
    // picture instead of showing those of its earlier use.
    if (row >= 0 && static_cast<std::size_t>(row) < entries.size()) entry = entries[static_cast<std::size_t>(row)];
    menuCell->setMenuObject(entry);
    if (m_menuPosition == kPositionBottomRight)
        if (auto caption = menuCell->menuLabel()) caption->setNumberOfLines(m_cornerCaptionLines);
    // For three entries, row 2 is the last, as 2 + 1 = 3. Set for each cell because a reused one
    // may have been last before.
    menuCell->setIsLastCell(row >= 0 && static_cast<std::size_t>(row) + 1 == entries.size());
    // Runs last, on a cell that already has its entry, line count and separators.
    prepareCell(cell, registeredList(&collectionView), indexPath, entry);
    return cell;
}

void SlideMenuView::didSelectItemAtIndexPath(ui::CollectionView& collectionView, ns::IndexPath indexPath) {
    const Entries entries = getMenuObjectsArrayForCollectionView(&collectionView).value_or(Entries{});
    const auto row = indexPath.item();
    // A row outside the current entries is ignored, as can happen when they changed after the list
    // was last loaded.
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size()) return;
    didSelectMenuObject(entries[static_cast<std::size_t>(row)], registeredList(&collectionView));
}

// Before the list has a size the default answer is given and not stored. Afterwards the stored
// size matters beyond the cells: applyMenuHeights multiplies the layout's item height by the
// number of rows.
std::optional<ui::Size> SlideMenuView::sizeForItemAtIndexPath(ui::CollectionView& collectionView,
                                                              ui::CollectionViewLayout& layout, ns::IndexPath) {
    const ui::Size box = collectionView.bounds().size;
    if (box.width <= 0 || box.height <= 0) return getDefaultCellSizeForCollectionView(collectionView);
    const ui::Size size = itemSizeForList(collectionView);
    // Stored as the layout's item size too; storing an equal size again would only ask for another layout pass.
    if (auto flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout); flow && !(flow->itemSize() == size))
        flow->setItemSize(size);
    return size;
}

std::optional<ui::EdgeInsets> SlideMenuView::insetForSectionAtIndex(ui::CollectionView& collectionView,
                                                                    ui::CollectionViewLayout& layout, long section) {
    auto flow = dynamic_cast<ui::CollectionViewFlowLayout*>(&layout);
    ui::EdgeInsets inset = flow ? flow->sectionInset() : ui::EdgeInsets{};
    const ui::Size box = collectionView.frame().size;
    if (box.width <= 0 || box.height <= 0) return inset;
    const ui::Size item = itemSizeForList(collectionView);
    const double count = static_cast<double>(numberOfItemsInSection(collectionView, section));
    if (isVerticalList(collectionView)) {
        const double space = std::max(box.height - item.height * count, 0.0);
        inset.top = space * 0.5;
        // Taken as the remainder and not halved a second time, so the two insets add up to the
        // whole space.
        inset.bottom = space - inset.top;
    } else {
        const double space = std::max(box.width - item.width * count, 0.0);
        inset.left = space * 0.5;
        inset.right = space - inset.left;
    }
    return inset;
}

// Lets a tap on the panel begin just when the panel itself is the view hit, not a row or the list
// inside it. Otherwise choosing a row could also count as a tap that closes the menu. Other
// recognizers are let through.
bool SlideMenuView::gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) {
    auto panel = menuView();
    if (!panel || recognizer.view() != panel || !dynamic_cast<ui::TapGestureRecognizer*>(&recognizer)) return true;
    const ui::Point point = recognizer.locationInView(panel.get());
    return panel->hitTest(point, nullptr) == panel;
}
