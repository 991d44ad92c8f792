/*
 * Builds and runs an action button made of an icon, a caption, separators and a transparent button
 * on top, in a swipe look and a footer look. The two view trees are registered as nib builders
 * under their names; newFromXibWithActionType loads one, stores the type and the look, and then
 * starts the skinning. The action type drives the rest: it is the caption's translation key and
 * selects the icon and the colour. m_selected is shared by the icon state, the caption font and
 * the button. In the footer look each layout pass also decides whether the caption has room.
 */
#include "criteria/ModelTableViewCellActionView.h"

#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ns/Strings.h"
#include "records/AppImageGroups.h"
#include "records/CustomerModules.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"

namespace {

// The swipe look: the icon above the caption, centred, a shadow strip along the leading edge.
constexpr double kSwipeIconSide = 28;
// In a view 120 points high the icon's centre lies at 60 - 12 = 48, so the icon covers 34 to 62
// and the caption starts at 66 after the gap of 4.
constexpr double kSwipeIconRaise = 12;
constexpr double kSwipeShadowWidth = 6;
constexpr double kSwipeCaptionGap = 4;
constexpr std::int64_t kSwipeCaptionFontSize = kFontSizeSmall;
// The footer look: the icon before the caption, the pair centred, a line along the leading edge.
constexpr double kFooterIconSide = 24;
constexpr double kFooterCaptionGap = 6;
constexpr double kFooterLineWidth = 1;
constexpr double kFooterLineInset = 8;
constexpr std::int64_t kFooterCaptionFontSize = kFontSizeMedium;
// Both looks.
constexpr double kButtonSideMargin = 6;
constexpr double kBottomSeparatorHeight = 2;
// A long caption shrinks to this share of its size before it is cut.
constexpr double kCaptionMinimumScale = 0.7;
constexpr double kDisabledAlpha = 0.5;

// Matched as a part of the type, so it also covers kAddCustomerType; kOrderByType is matched in
// the same way. The two customer types are compared whole.
constexpr const char* kAddType = "buttonAdd";
constexpr const char* kDefCustomerType = "buttonDefCustomer";
constexpr const char* kAddCustomerType = "buttonAddCustomer";
constexpr const char* kOrderByType = "buttonOrderBy";
constexpr const char* kAddImage = "addButton";
constexpr const char* kUpArrowImage = "upArrowButton";
constexpr const char* kDownArrowImage = "downArrowButton";
constexpr const char* kSwipeShadowImage = "rightShadow";
constexpr const char* kSwipeBackgroundColor = "customerListSwipeButtonsColor";
constexpr const char* kFooterSeparatorColor = "cellBorderColor";
constexpr const char* kHighlightedColor = "buttonHighlightedBackgroundColor";
constexpr const char* kClearColor = "clearBackgroundColor";

}  // namespace

// The two view trees. Every outlet is a subview; the button lies over everything, so that the whole area takes the
// tap.
struct ModelTableViewCellActionViewNib {
    // Carries the new views from makeParts through a builder to finish. The strong pointers keep
    // them alive until they are added to the view tree.
    struct Parts {
        std::shared_ptr<ModelTableViewCellActionView> view;
        std::shared_ptr<ZOVImageView> icon;
        std::shared_ptr<ZOVLabel> caption;
        std::shared_ptr<ZOVImageView> separator;
        std::shared_ptr<ZOVImageView> bottomSeparator;
    };

    // Makes the pieces both looks share. Icon and caption are not added to a parent here, because
    // the swipe look puts them straight into the view and the footer into an inner pair view.
    static Parts makeParts(double width, double height) {
        Parts p;
        p.view = ui::View::create<ModelTableViewCellActionView>(ui::Rect(0, 0, width, height));
        p.icon = ui::View::create<ZOVImageView>();
        p.caption = ui::View::create<ZOVLabel>();
        p.separator = ui::View::create<ZOVImageView>();
        p.bottomSeparator = ui::View::create<ZOVImageView>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{p.icon, p.caption, p.separator, p.bottomSeparator})
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
        p.caption->setTextAlignment(ui::TextAlignment::Center);
        // footerCaptionFits reads these two settings back to work out the narrowest width the
        // caption can take.
        p.caption->setAdjustsFontSizeToFitWidth(true);
        p.caption->setMinimumScaleFactor(kCaptionMinimumScale);
        return p;
    }

    // Separators, then the button over the whole view; connects the outlets.
    static std::vector<std::shared_ptr<ns::Object>> finish(const Parts& p, double separatorWidth,
                                                           double separatorInset) {
        // The builder must have added icon and caption before this runs: later subviews lie on
        // top, and the button has to be the last one to receive the taps.
        const auto& view = p.view;
        view->addSubview(p.separator);
        view->addSubview(p.bottomSeparator);
        auto button = ui::View::create<ZOVButton>();
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        view->addSubview(button);
        // The inset shortens the leading separator at both ends: 8 points in a footer 56 high
        // leave a line of 40. The swipe look passes 0, so its strip runs the full height.
        ui::LayoutConstraint::activateConstraints({
            p.separator->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor()),
            p.separator->topAnchor().constraintEqualToAnchor(view->topAnchor(), separatorInset),
            p.separator->bottomAnchor().constraintEqualToAnchor(view->bottomAnchor(), -separatorInset),
            p.separator->widthAnchor().constraintEqualToConstant(separatorWidth),
            p.bottomSeparator->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor()),
            p.bottomSeparator->trailingAnchor().constraintEqualToAnchor(view->trailingAnchor()),
            p.bottomSeparator->bottomAnchor().constraintEqualToAnchor(view->bottomAnchor()),
            p.bottomSeparator->heightAnchor().constraintEqualToConstant(kBottomSeparatorHeight),
            button->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor()),
            button->trailingAnchor().constraintEqualToAnchor(view->trailingAnchor()),
            button->topAnchor().constraintEqualToAnchor(view->topAnchor()),
            button->bottomAnchor().constraintEqualToAnchor(view->bottomAnchor()),
        });
        // The view holds the button and the button holds this action; a strong pointer here would
        // close the circle and keep the view alive for good.
        std::weak_ptr<ModelTableViewCellActionView> weakView = view;
        button->addAction(
            [weakView](ui::Control& sender, ui::Event*) {
                auto self = weakView.lock();
                auto* zovButton = dynamic_cast<ZOVButton*>(&sender);
                if (self && zovButton) self->didActionViewButtonTapped(*zovButton);
            },
            ui::ControlEventTouchUpInside);
        // The accessors used by skinning, selection and layout depend on these outlets, so a new
        // view tree has to connect all five.
        view->m_actionViewButton = button;
        view->m_actionViewLabel = p.caption;
        view->m_actionImageView = p.icon;
        view->m_separatorImageView = p.separator;
        view->m_bottomSeparatorImageView = p.bottomSeparator;
        // The builder hands back its top-level objects; this pointer keeps the view alive once the
        // local parts are gone.
        return {view};
    }

    // The swipe button: the icon above the centre, the caption (two lines at most) under it; without the icon
    // the caption moves to the centre.
    static std::vector<std::shared_ptr<ns::Object>> buildSwipe(const std::shared_ptr<ns::Object>&) {
        Parts p = makeParts(110, 120);
        const auto& view = p.view;
        p.caption->setNumberOfLines(2);
        view->addSubview(p.icon);
        view->addSubview(p.caption);
        // While the icon is there, the required constraint to its bottom edge wins over this weak
        // one. When applyImageForType removes the icon, the constraints tied to it go too, and the
        // caption moves to the centre.
        auto centred = p.caption->centerYAnchor().constraintEqualToAnchor(view->centerYAnchor());
        centred->setPriority(ui::kLayoutPriorityDefaultLow);
        ui::LayoutConstraint::activateConstraints({
            p.icon->centerXAnchor().constraintEqualToAnchor(view->centerXAnchor()),
            p.icon->centerYAnchor().constraintEqualToAnchor(view->centerYAnchor(), -kSwipeIconRaise),
            p.icon->widthAnchor().constraintEqualToConstant(kSwipeIconSide),
            p.icon->heightAnchor().constraintEqualToConstant(kSwipeIconSide),
            p.caption->topAnchor().constraintEqualToAnchor(p.icon->bottomAnchor(), kSwipeCaptionGap),
            p.caption->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), kButtonSideMargin),
            p.caption->trailingAnchor().constraintEqualToAnchor(view->trailingAnchor(), -kButtonSideMargin),
            centred,
        });
        return finish(p, kSwipeShadowWidth, 0);
    }

    // The footer button: icon and caption side by side, the pair centred; without the icon the caption alone.
    static std::vector<std::shared_ptr<ns::Object>> buildFooter(const std::shared_ptr<ns::Object>&) {
        Parts p = makeParts(256, 56);
        const auto& view = p.view;
        p.caption->setNumberOfLines(1);
        auto pair = ui::View::create<ZOVView>();
        pair->setTranslatesAutoresizingMaskIntoConstraints(false);
        view->addSubview(pair);
        pair->addSubview(p.icon);
        pair->addSubview(p.caption);
        // The weak fallback for a footer without an icon: the caption then starts at the pair's
        // leading edge. With the icon present the required gap to it decides.
        auto captionFirst = p.caption->leadingAnchor().constraintEqualToAnchor(pair->leadingAnchor());
        captionFirst->setPriority(ui::kLayoutPriorityDefaultLow);
        auto captionGap =
            p.caption->leadingAnchor().constraintEqualToAnchor(p.icon->trailingAnchor(), kFooterCaptionGap);
        // Switched on while the caption has no room: the icon alone is the pair, centred in the view.
        auto captionCollapsed = p.caption->widthAnchor().constraintEqualToConstant(0);
        // The pair is centred but stays 6 points clear of both sides. In a footer 256 wide it can
        // take 244, which leaves the caption 244 - 24 - 6 = 214, the figure footerCaptionFits
        // works out. captionCollapsed is left out of this list and so starts inactive.
        ui::LayoutConstraint::activateConstraints({
            pair->centerXAnchor().constraintEqualToAnchor(view->centerXAnchor()),
            pair->centerYAnchor().constraintEqualToAnchor(view->centerYAnchor()),
            pair->leadingAnchor().constraintGreaterThanOrEqualToAnchor(view->leadingAnchor(), kButtonSideMargin),
            view->trailingAnchor().constraintGreaterThanOrEqualToAnchor(pair->trailingAnchor(), kButtonSideMargin),
            p.icon->leadingAnchor().constraintEqualToAnchor(pair->leadingAnchor()),
            p.icon->centerYAnchor().constraintEqualToAnchor(pair->centerYAnchor()),
            p.icon->widthAnchor().constraintEqualToConstant(kFooterIconSide),
            p.icon->heightAnchor().constraintEqualToConstant(kFooterIconSide),
            captionGap,
            p.caption->leadingAnchor().constraintGreaterThanOrEqualToAnchor(pair->leadingAnchor()),
            p.caption->trailingAnchor().constraintEqualToAnchor(pair->trailingAnchor()),
            p.caption->topAnchor().constraintEqualToAnchor(pair->topAnchor()),
            p.caption->bottomAnchor().constraintEqualToAnchor(pair->bottomAnchor()),
            pair->heightAnchor().constraintGreaterThanOrEqualToAnchor(p.icon->heightAnchor()),
            captionFirst,
        });
        // Kept for layoutSubviews, which changes them when the room changes. The swipe look leaves
        // both unset, and the layout code takes an unset captionCollapsed to mean that the caption
        // cannot collapse.
        p.view->m_footerCaptionGap = captionGap;
        p.view->m_footerCaptionCollapsed = captionCollapsed;
        return finish(p, kFooterLineWidth, kFooterLineInset);
    }
};

namespace {
// Registers the builders while the program's static objects are being set up, before main has need
// of them.
const bool kModelTableViewCellActionViewNibsRegistered = (ModelTableViewCellActionView::registerNibs(), true);
}  // namespace

void ModelTableViewCellActionView::registerNibs() {
    // The local static makes repeated calls harmless: the builders are registered on the first
    // one. newFromXibWithActionType calls this as well, because the order in which static objects
    // of different source files are set up is not fixed.
    static const bool registered = [] {
        ui::Nib::registerNib(kActionViewNibName, &ModelTableViewCellActionViewNib::buildSwipe);
        ui::Nib::registerNib(kSearchActionViewNibName, &ModelTableViewCellActionViewNib::buildFooter);
        return true;
    }();
    (void)registered;
    (void)kModelTableViewCellActionViewNibsRegistered;
}

// ---- Creation ----

std::shared_ptr<ModelTableViewCellActionView> ModelTableViewCellActionView::newFromXibWithActionType(
    const std::string& actionType, const std::string& language) {
    // The short form gives the swipe look; a footer button has to name its nib.
    return newFromXibWithActionType(actionType, kActionViewNibName, language);
}

std::shared_ptr<ModelTableViewCellActionView> ModelTableViewCellActionView::newFromXibWithActionType(
    const std::string& actionType, const std::string& viewName, const std::string& language) {
    registerNibs();
    auto view = ZOVView::newFromXibName<ModelTableViewCellActionView>(viewName);
    // A name that yields no view gives null, which callers have to check.
    if (!view) return nullptr;
    // Type and look must be stored before postNewFromXib, which returns at once while m_actionView
    // is empty, as applySkin and applyLanguage do. The colours and icons depend on the type as
    // well.
    view->m_actionType = actionType;
    view->m_actionView = viewName;
    if (auto caption = view->actionViewLabel()) caption->applyTranslationKey(actionType, language);
    view->postNewFromXib();
    return view;
}

// ---- Look ----

std::string ModelTableViewCellActionView::colorForType() const {
    if (m_actionType.empty()) return kDefaultTintColorName;
    // The type is first turned into a module key and that into a colour key. An empty type, a
    // module without a colour and an empty colour key all end in the default tint.
    const auto colour =
        CustomerModules::getColorKeyForModule(CustomerModules::getSubModuleKeyForTranslationKey(m_actionType));
    return colour && !colour->empty() ? *colour : std::string(kDefaultTintColorName);
}

void ModelTableViewCellActionView::applyImageForType() {
    auto icon = actionImageView();
    if (!icon) return;
    // The module icons live in the application's image groups.
    AppImageGroups::install();
    const std::string colour = colorForType();
    // Gives the icon one image for one state, tinted in the type's colour so that icon and caption
    // match.
    auto show = [&](const std::string& name, std::int64_t group, std::uint64_t state) {
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            name, group, static_cast<std::int64_t>(state), colour, kColorCategoryFont);
    };
    // One image for both states, so that a selected button keeps its icon.
    auto showAlways = [&](const std::string& name, std::int64_t group) {
        show(name, group, kNormalState);
        show(name, group, kSelectedState);
    };
    // The order of the tests matters: a type containing buttonAdd, such as buttonAddCustomer, gets
    // the plus image here and never reaches the module lookup.
    if (ns::contains(m_actionType, kAddType)) {
        showAlways(kAddImage, kImageGroupGlobal);
        return;
    }
    // These types show their state by the arrow: up when normal, down when selected. A tap toggles
    // the customer one by itself; an order-by button turns its arrow when selectDiselectButton is
    // called for it.
    if (m_actionType == kDefCustomerType || ns::contains(m_actionType, kOrderByType)) {
        show(kUpArrowImage, kImageGroupGlobal, kNormalState);
        show(kDownArrowImage, kImageGroupGlobal, kSelectedState);
        return;
    }
    if (!m_actionType.empty()) {
        const auto module = CustomerModules::getSubModuleKeyForTranslationKey(m_actionType);
        const auto name = CustomerModules::getImageNameForModule(module);
        const auto group = CustomerModules::getImageBundleForModule(module);
        // Name and group are both optional and both needed. If either is missing, control falls
        // through and the icon is taken out of the view.
        if (name && group && !name->empty()) {
            showAlways(*name, *group);
            return;
        }
    }
    // No icon: the caption is shown alone.
    icon->removeFromSuperview();
}

void ModelTableViewCellActionView::applyCaptionFont() {
    auto caption = actionViewLabel();
    if (!caption) return;
    const std::int64_t size = isSwipeButtonLook() ? kSwipeCaptionFontSize : kFooterCaptionFontSize;
    // Bold marks the selected state. It also widens the text, which can change the result of
    // footerCaptionFits.
    UIViewTheme::applyThemeFontStyle(caption, m_selected ? kFontStyleBold : kFontStyleRegular, size);
}

void ModelTableViewCellActionView::postNewFromXib() {
    // A view made through the class factory has no look yet, and its set-up is held back until one
    // is assigned.
    if (m_actionView.empty()) return;
    ZOVView::postNewFromXib();
}

void ModelTableViewCellActionView::applySkin() {
    if (m_actionView.empty()) return;
    ZOVView::applySkin();
    const std::string colour = colorForType();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    if (auto caption = actionViewLabel()) {
        UIViewTheme::applyThemeBackgroundColorName(caption, kClearColor);
        UIViewTheme::applyThemeTextColorName(caption, colour);
    }
    applyCaptionFont();
    // This may remove the icon, so the outlet is read again afterwards. The state is set after the
    // images are assigned, which keeps a selected button's look across a change of skin.
    applyImageForType();
    if (auto icon = actionImageView()) {
        UIViewTheme::applyThemeBackgroundColorName(icon, kClearColor);
        icon->setCurrentState(m_selected ? kSelectedState : kNormalState);
    }
    if (auto button = actionViewButton()) {
        // The button covers icon and caption, so its normal background has to be clear; the
        // highlight colour shows during a press.
        button->applyThemeBackgroundColorName(kClearColor, ui::ControlStateNormal);
        button->applyThemeBackgroundColorName(kHighlightedColor, ui::ControlStateHighlighted);
    }
    // The button and the separators are passed over because they get backgrounds of their own.
    for (const auto& sub : subviews()) {
        // The footer's pair of icon and caption shows the view's background.
        if (sub != actionViewButton() && sub != separatorImageView() && sub != bottomSeparatorImageView() &&
            std::dynamic_pointer_cast<ZOVView>(sub))
            UIViewTheme::applyThemeBackgroundColorName(sub, kClearColor);
    }
    auto bottom = bottomSeparatorImageView();
    // The line at the bottom takes the type's colour. It shows in the footer look, since the swipe
    // look hides it just below.
    if (bottom) UIViewTheme::applyThemeBackgroundColorName(bottom, colour);
    auto separator = separatorImageView();
    if (isSwipeButtonLook()) {
        if (bottom) bottom->setHidden(true);
        if (separator) {
            // The strip's own background is cleared so that just the shadow image is seen,
            // stretched over the full height of the button.
            UIViewTheme::applyThemeBackgroundColorName(separator, kClearColor);
            separator->applyThemeBackgroundImageNameUsingRenderingMode(kSwipeShadowImage, kImageGroupGlobal, false);
            separator->applyThemeBackgroundImageContentMode(
                static_cast<std::int64_t>(ui::ViewContentMode::ScaleToFill));
        }
        UIViewTheme::applyThemeBackgroundColorName(self, kSwipeBackgroundColor);
    } else if (separator) {
        UIViewTheme::applyThemeBackgroundColorName(separator, kFooterSeparatorColor);
    }
}

void ModelTableViewCellActionView::applyLanguage() {
    if (m_actionView.empty()) return;
    // The visible caption is the label under the button; a title on the button would be drawn over
    // it.
    if (auto button = actionViewButton()) button->setTitle(std::string(), ui::ControlStateNormal);
}

// ---- Operations ----

void ModelTableViewCellActionView::selectDiselectButton() {
    // Flips the flag, then brings icon, button and font into line with it. It does not tell the
    // delegate, so code can use it to set up a state.
    m_selected = !m_selected;
    if (auto icon = actionImageView()) icon->setCurrentState(m_selected ? kSelectedState : kNormalState);
    if (auto button = actionViewButton()) button->setSelected(m_selected);
    applyCaptionFont();
    // The bold caption of the selected look is wider: whether it fits is judged again.
    setNeedsLayout();
}

void ModelTableViewCellActionView::setModelTableViewActionEnabled(bool enabled) {
    // A disabled button takes no taps; caption and icon are dimmed to half to show it. The
    // separators and the selected state stay as they are.
    if (auto button = actionViewButton()) button->setEnabled(enabled);
    const double alpha = enabled ? 1.0 : kDisabledAlpha;
    if (auto caption = actionViewLabel()) caption->setAlpha(alpha);
    if (auto icon = actionImageView()) icon->setAlpha(alpha);
}

void ModelTableViewCellActionView::removeSeparatorImageViewFromView() {
    // Later skinning copes with a missing separator, as it checks the outlet before use.
    if (auto separator = separatorImageView()) separator->removeFromSuperview();
}

void ModelTableViewCellActionView::didActionViewButtonTapped(ZOVButton& sender) {
    auto delegate = actionViewDelegate();
    // With no delegate, or one that declines taps, the button does not toggle either.
    if (!delegate || !delegate->respondsToCellActionViewDidButtonTapped()) return;
    // Toggled before the delegate is called, so the delegate already sees the new selected state.
    if (m_actionType == kDefCustomerType || m_actionType == kAddCustomerType) selectDiselectButton();
    delegate->cellActionViewDidButtonTapped(*this, sender);
}

const ns::Class& ModelTableViewCellActionView::staticClass() {
    static const ns::Class cls("ModelTableViewCellActionView", &ZOVView::staticClass(),
                               [] { return ui::View::create<ModelTableViewCellActionView>(); });
    return cls;
}
const ns::Class& ModelTableViewCellActionView::objectClass() const { return staticClass(); }

bool ModelTableViewCellActionView::footerCaptionFits() const {
    auto caption = actionViewLabel();
    // An empty caption counts as fitting, so it never causes a collapse.
    if (!caption || caption->text().empty()) return true;
    auto icon = actionImageView();
    // The outlet may still point to an icon that has been removed; having a superview is what
    // shows that it takes up room.
    const bool iconShown = icon && icon->superview();
    const double room =
        bounds().width() - 2 * kButtonSideMargin - (iconShown ? kFooterIconSide + kFooterCaptionGap : 0);
    // The smallest factor the label may shrink to, or 1 if it does not shrink. In a footer 256
    // wide with an icon the room is 256 - 12 - 30 = 214: a caption of natural width 300 needs 210
    // and fits, one of 310 needs 217 and does not.
    const double scale =
        caption->adjustsFontSizeToFitWidth() && caption->minimumScaleFactor() > 0 ? caption->minimumScaleFactor() : 1.0;
    return caption->intrinsicContentSize().width * scale <= room;
}

bool ModelTableViewCellActionView::isCaptionShown() const {
    // The swipe look has no collapse constraint, so its caption counts as shown.
    return !m_footerCaptionCollapsed || !m_footerCaptionCollapsed->isActive();
}

void ModelTableViewCellActionView::layoutSubviews() {
    // The footer decides from the room the whole view leaves, not from what the squeezed caption got: a caption
    // narrower than its text even at its smallest size would be drawn cut ("Ne…").
    if (!isSwipeButtonLook() && m_footerCaptionCollapsed && bounds().width() > 0) {
        // The width test above keeps a view that has not been sized yet from being judged: its
        // room would come out negative and the caption would collapse.
        const bool fits = footerCaptionFits();
        // An active constraint means collapsed, so equal values mean that the present state is
        // wrong. The constraints are touched just on a change, so a pass that changes nothing does
        // not ask for more layout.
        if (fits == m_footerCaptionCollapsed->isActive()) {
            m_footerCaptionCollapsed->setActive(!fits);
            // With the gap and the caption both at 0, the pair is as wide as the icon, 24 points,
            // and the icon sits in the middle. A gap left at 6 would push it 3 points to the
            // leading side.
            if (m_footerCaptionGap) m_footerCaptionGap->setConstant(fits ? kFooterCaptionGap : 0);
        }
        if (auto caption = actionViewLabel()) caption->setHidden(!fits);
    }
    // Comes last, so that the base class lays out with the constraints chosen above.
    ZOVView::layoutSubviews();
}
