/*
 * Draws a badge with a record's current status and turns a tap on it into a menu of status
 * choices. At load it registers two nib builders that assemble the views in code, with and without
 * a menu button, and later methods branch on whether it exists. loadWithModel settles the status
 * object in use and fills the image, title and interactive look from it. A tap copies that
 * object's choices into the button, whose delegate call hands the pick back. The object is held
 * weakly, so a tap or title refresh does nothing once it is gone.
 */
#include "agenda/activity/ActivityStatusView.h"

#include <cmath>
#include <vector>

#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace {

// The badge shows its title and arrow on the light "default" background of the screens' rows, where the inverted
// text colour of the theme (white, made for coloured headers) could not be read: both take colours of their own.
constexpr const char* kBadgeTextColorName = "activityStatusTextColor";
constexpr const char* kBadgeArrowColorName = "activityStatusArrowColor";
constexpr std::int64_t kBadgeFontStyle = 4;
constexpr std::int64_t kBadgeFontSize = 3;
constexpr std::int64_t kBadgeBorderLayerTheme = 10;
constexpr std::int64_t kBadgeCornerLayerTheme = 31;
constexpr std::int64_t kBadgeBorderColorIndex = 8;
constexpr std::int64_t kBadgeBackgroundColorIndex = 0;
constexpr const char* kBadgeDisabledColorName = "statusDisabledBackgroundColor";
constexpr const char* kBadgeContactWayTintName = "contactWayCompletedImageColor";
// The badge's parts, in points.
constexpr double kBadgeWidth = 150;
// Width and height give the first frame only; a container that pins the badge's edges decides its
// real size.
constexpr double kBadgeHeight = 34;
constexpr double kBadgeImageSide = 18;
// The room around the status image and title and the width of the arrow's area. Phones keep them tighter, so that
// the title keeps its room in the narrow rows.
struct BadgeMetrics {
    double inset;
    double gap;
    double actionWidth;
};
// What is left for the title follows from these. On a tablet the fixed parts take 8 + 18 + 6
// before the title and 3 + 30 + 3 after it (half the gap on each side of the arrow's area), so 68
// of 150 points, leaving 82. On a phone they take 6 + 18 + 4 and 2 + 20 + 2, so 52.
constexpr BadgeMetrics kTabletBadge{8, 6, 30};
constexpr BadgeMetrics kPhoneBadge{6, 4, 20};
// The title shrinks down to this share of its size before it would be cut; the badge asks for the width of the
// title at that size at this priority, above the row texts around it (which give way first) and below the
// required sizes of a container that has no more room.
constexpr double kTitleMinimumScale = 0.7;
constexpr ui::LayoutPriority kTitleMinimumWidthPriority = ui::kLayoutPriorityRequired - 1;

}  // namespace

// The badge: the status image and title from the leading edge; at the trailing edge the area of the menu button,
// where the contact-way image of a badge that takes no taps shows instead.
struct ActivityStatusViewNib {
    // The outlets set at the end are weak, so after the return the parts live on through the view
    // tree alone. The title's width constraint is held strongly instead, because its constant
    // changes with each new text.
    static std::vector<std::shared_ptr<ns::Object>> build(bool withButton) {
        const BadgeMetrics& m = GlobalMethods::isIphoneDevice() ? kPhoneBadge : kTabletBadge;
        auto badge = ui::View::create<ActivityStatusView>(ui::Rect(0, 0, kBadgeWidth, kBadgeHeight));
        auto image = ui::View::create<ZOVImageView>();
        auto title = ui::View::create<ZOVLabel>();
        auto trailing = ui::View::create<ZOVView>();
        auto contactWay = ui::View::create<ZOVImageView>();
        // The element type is spelled out because the three pointers have different types and a
        // bare braced list could not settle on one.
        for (const std::shared_ptr<ui::View>& v : std::vector<std::shared_ptr<ui::View>>{image, title, trailing}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            badge->addSubview(v);
        }
        // Goes into the trailing area rather than the badge itself, so that it is centred where
        // the menu button lies; the two share the place and their alphas decide which one shows.
        contactWay->setTranslatesAutoresizingMaskIntoConstraints(false);
        trailing->addSubview(contactWay);
        title->setNumberOfLines(1);
        title->setAdjustsFontSizeToFitWidth(true);
        title->setMinimumScaleFactor(kTitleMinimumScale);
        // Zero asks for nothing yet: the first layout pass puts the real width in.
        auto titleMinimumWidth = title->widthAnchor().constraintGreaterThanOrEqualToConstant(0);
        titleMinimumWidth->setPriority(kTitleMinimumWidthPriority);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            image->leadingAnchor().constraintEqualToAnchor(badge->leadingAnchor(), m.inset),
            image->centerYAnchor().constraintEqualToAnchor(badge->centerYAnchor()),
            image->widthAnchor().constraintEqualToConstant(kBadgeImageSide),
            image->heightAnchor().constraintEqualToConstant(kBadgeImageSide),
            title->leadingAnchor().constraintEqualToAnchor(image->trailingAnchor(), m.gap),
            title->topAnchor().constraintEqualToAnchor(badge->topAnchor()),
            badge->bottomAnchor().constraintEqualToAnchor(title->bottomAnchor()),
            trailing->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), m.gap / 2),
            trailing->topAnchor().constraintEqualToAnchor(badge->topAnchor()),
            badge->bottomAnchor().constraintEqualToAnchor(trailing->bottomAnchor()),
            badge->trailingAnchor().constraintEqualToAnchor(trailing->trailingAnchor(), m.gap / 2),
            trailing->widthAnchor().constraintEqualToConstant(m.actionWidth),
            contactWay->centerXAnchor().constraintEqualToAnchor(trailing->centerXAnchor()),
            contactWay->centerYAnchor().constraintEqualToAnchor(trailing->centerYAnchor()),
            contactWay->widthAnchor().constraintEqualToConstant(kBadgeImageSide),
            contactWay->heightAnchor().constraintEqualToConstant(kBadgeImageSide),
            titleMinimumWidth,
        };
        // Without the button the trailing area keeps its width, but the two outlets below stay
        // null. Those nulls are what make a static badge: awakeFromNib adds no tap, applySkin sets
        // no border or corners, and setAllowUserInteraction leaves the background and border as
        // they are.
        if (withButton) {
            auto button = ui::View::create<ActionMenuButton>();
            button->setTranslatesAutoresizingMaskIntoConstraints(false);
            trailing->addSubview(button);
            for (auto c : {button->leadingAnchor().constraintEqualToAnchor(trailing->leadingAnchor()),
                           button->topAnchor().constraintEqualToAnchor(trailing->topAnchor()),
                           trailing->trailingAnchor().constraintEqualToAnchor(button->trailingAnchor()),
                           trailing->bottomAnchor().constraintEqualToAnchor(button->bottomAnchor())})
                constraints.push_back(c);
            badge->m_actionButton = button;
            badge->m_actionView = trailing;
        }
        // Activated in one go after the last addSubview, since a constraint between two views
        // needs them in the same tree.
        ui::LayoutConstraint::activateConstraints(constraints);
        badge->m_statusImageView = image;
        badge->m_statusTitleLabel = title;
        badge->m_titleMinimumWidthConstraint = titleMinimumWidth;
        badge->m_completedActionImageView = contactWay;
        return {badge};
    }
};

const ns::Class& ActivityStatusView::staticClass() {
    // An instance made through the class object comes from the nib with the button; a bare object
    // would have no parts and null outlets.
    static const ns::Class cls("ActivityStatusView", &ZOVView::staticClass(),
                               [] { return std::static_pointer_cast<ns::Object>(newFromXib<ActivityStatusView>()); });
    return cls;
}
const ns::Class& ActivityStatusView::objectClass() const { return staticClass(); }

std::shared_ptr<ActivityStatusView> ActivityStatusView::newFillingView(const std::shared_ptr<ui::View>& container,
                                                                       bool withMenu) {
    if (!container) return nullptr;
    auto badge = withMenu ? newFromXib<ActivityStatusView>() : newFromXibName<ActivityStatusView>(kStaticXibName);
    if (!badge) return nullptr;
    // The badge arrives with a frame of 150 by 34. Were that turned into constraints, it would
    // fight the four edges below in a container of another size.
    badge->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(badge);
    ui::LayoutConstraint::activateConstraints({
        badge->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        badge->topAnchor().constraintEqualToAnchor(container->topAnchor()),
        container->trailingAnchor().constraintEqualToAnchor(badge->trailingAnchor()),
        container->bottomAnchor().constraintEqualToAnchor(badge->bottomAnchor()),
    });
    return badge;
}

void ActivityStatusView::registerClass() {
    // The local static runs its initialiser on the first call and skips it on later ones, so the
    // method may be called from several places. The two builders differ only in the flag they
    // pass.
    static const bool registered = [] {
        ui::Nib::registerNib(xibName(),
                             [](const std::shared_ptr<ns::Object>&) { return ActivityStatusViewNib::build(true); });
        ui::Nib::registerNib(kStaticXibName,
                             [](const std::shared_ptr<ns::Object>&) { return ActivityStatusViewNib::build(false); });
        (void)staticClass();
        return true;
    }();
    (void)registered;
}

namespace {
// The comma expression makes the call for its effect while the constant is initialised, so both
// nib names can be looked up without anyone calling registerClass first.
[[maybe_unused]] const bool kActivityStatusViewRegistered = (ActivityStatusView::registerClass(), true);
}

// ---- Set-up ------------------------------------------------------------------------------------------------------

void ActivityStatusView::awakeFromNib() {
    ZOVView::awakeFromNib();
    if (auto button = actionButton()) {
        auto tap = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
        // The badge holds the recogniser and the recogniser holds this closure, so capturing a
        // strong pointer would keep the badge alive for good.
        std::weak_ptr<ActivityStatusView> weak = std::static_pointer_cast<ActivityStatusView>(shared_from_this());
        tap->addTarget(weak, [weak](ui::GestureRecognizer&) {
            if (auto self = weak.lock()) self->didViewTapped();
        });
        addGestureRecognizer(tap);
        // The whole badge is the touch target.
        button->setUserInteractionEnabled(false);
    }
    // Hidden until a record is loaded; from then on setAllowUserInteraction and loadWithModel
    // decide.
    if (auto contactWay = completedActionImageView()) contactWay->setAlpha(0);
}

void ActivityStatusView::applySkin() {
    ZOVView::applySkin();
    auto me = std::static_pointer_cast<ui::View>(shared_from_this());
    if (auto title = statusTitleLabel()) {
        UIViewTheme::applyThemeTextColorName(title, kBadgeTextColorName);
        UIViewTheme::applyThemeFontStyle(title, kBadgeFontStyle, kBadgeFontSize);
    }
    // The parts show the badge's background, enabled or disabled, through them.
    for (const std::shared_ptr<ui::View>& part : std::vector<std::shared_ptr<ui::View>>{
             statusTitleLabel(), statusImageView(), completedActionImageView(), actionView()})
        if (part) part->setBackgroundColor(ui::Color::clearColor());
    // A static badge stops here, with its text colour, font and clear parts set. Border, corners
    // and arrow belong to the badge that opens a menu.
    auto button = actionButton();
    if (!button) return;
    UIViewTheme::applyLayerThemeWithColorTheme(me, kBadgeBorderLayerTheme, kBadgeBorderColorIndex, kColorCategoryBack);
    UIViewTheme::applyLayerTheme(me, kBadgeCornerLayerTheme);
    button->applyThemeTextColorName(kBadgeArrowColorName);
    button->applyThemeTintColorName(kBadgeArrowColorName, kColorCategoryFont);
    button->applyTheme(ActionMenuButton::kThemeArrow, nullptr);
    button->setPopoverArrowDirection(ui::PopoverArrowDirectionRight);
}

void ActivityStatusView::layoutSubviews() {
    ZOVView::layoutSubviews();
    updateTitleMinimumWidth();
}

// Takes the text's full width times the minimum scale, rounded up so that a fraction of a point
// cannot cut it. On a tablet a title 131 points wide gives 91.7, so 92, and with the 68 points of
// fixed parts the badge asks for 160. That outranks the row's usual badge width of 150, which is
// set at priority 900, and the badge grows.
void ActivityStatusView::updateTitleMinimumWidth() {
    auto title = statusTitleLabel();
    if (!title || !m_titleMinimumWidthConstraint) return;
    // The title's own width, at the smallest size it may shrink to (a new text or language gives it another).
    const double width = std::ceil(title->intrinsicContentSize().width * title->minimumScaleFactor());
    // A changed constant calls for another layout pass, which comes back here. The width follows
    // from the text, so that pass finds it equal and the cycle ends.
    if (m_titleMinimumWidthConstraint->constant() != width) m_titleMinimumWidthConstraint->setConstant(width);
}

// ---- Showing a record --------------------------------------------------------------------------------------------

const std::shared_ptr<CustomerActivityStatusObject>& ActivityStatusView::myActivityStatusObject() {
    // Kept strongly because the object in use is only a weak pointer: without this owner it would
    // vanish as soon as loadWithModel returned. The screen given here may grow old while another
    // object is in use; loadWithModel sets it again.
    if (!m_myActivityStatusObject) {
        m_myActivityStatusObject = std::make_shared<CustomerActivityStatusObject>();
        m_myActivityStatusObject->setZovViewController(zovViewController());
    }
    return m_myActivityStatusObject;
}

// Works before or after loading: an earlier screen is handed on by loadWithModel, a later one goes
// straight to the button and to the object in use.
void ActivityStatusView::setZovViewController(const std::shared_ptr<ZOVViewController>& screen) {
    m_zovViewController = screen;
    if (auto button = actionButton()) button->setZovViewController(screen);
    if (auto status = activityStatusObject()) status->setZovViewController(screen);
}

void ActivityStatusView::applyEntryImage(const std::shared_ptr<ZOVImageView>& view,
                                         const ModelDataPickerObject::Ptr& entry, const std::string& tintColorName) {
    if (!view) return;
    if (!entry || entry->imageName().empty()) {
        // Both the themed name and the picture are cleared, so that a reused badge does not keep
        // the image of the record it showed before.
        view->applyThemeBackgroundImageName(std::nullopt, CustomerActivityStatusObject::kGlobalImageGroup);
        view->setImage(nullptr);
        return;
    }
    // An entry without a bundle path falls back to the global image group, and an empty tint is
    // passed on as an empty theme name.
    view->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
        entry->imageName(), entry->imageBundlePath().value_or(CustomerActivityStatusObject::kGlobalImageGroup), 0,
        tintColorName.empty() ? ThemeName() : ThemeName(tintColorName), kColorCategoryBack);
}

void ActivityStatusView::loadWithModel(const std::shared_ptr<ns::Object>& model) {
    std::shared_ptr<CustomerActivityStatusObject> status =
        std::dynamic_pointer_cast<CustomerActivityStatusObject>(model);
    // Anything that is not a status object, null included, is loaded into the badge's own one. A
    // status object handed in is used as it stands, without being loaded here.
    if (!status) {
        status = myActivityStatusObject();
        status->loadWithModel(model);
    }
    m_activityStatusObject = status;
    status->setZovViewController(zovViewController());
    if (auto button = actionButton()) {
        button->setZovViewController(zovViewController());
        button->setUserInfoObject(status->mainModel());
        // Drops the choices of the former record. They are not refilled here but at the tap, from
        // the status object as it is then.
        button->actionPickerMutableArray().clear();
    }
    auto current = status->getCurrentStatusPickerObject();
    applyEntryImage(statusImageView(), current, current ? current->imageTintColorName() : std::string());
    if (auto title = statusTitleLabel())
        title->applyTranslationKey(current ? current->translationKey() : std::string());
    setAllowUserInteraction(status->shouldAllowUserInteraction());
    auto contactWay = status->getCurrentContactWayPickerObject();
    if (auto view = completedActionImageView()) {
        if (contactWay) {
            applyEntryImage(view, contactWay, kBadgeContactWayTintName);
        } else {
            // Has to follow setAllowUserInteraction, which may just have shown this image for a
            // badge that takes no taps.
            view->setAlpha(0);
        }
    }
}

void ActivityStatusView::refreshCurrentStatusTitleWithDictionary(
    const std::optional<std::map<std::int64_t, std::string>>& titles) {
    auto status = activityStatusObject();
    if (!status) return;
    // Applied before the current entry is read, so that the title below comes from the new texts.
    // The image and the interactive look stay as they are.
    status->applyStatusTitleDictionary(titles);
    auto current = status->getCurrentStatusPickerObject();
    if (auto title = statusTitleLabel())
        title->applyTranslationKey(current ? current->translationKey() : std::string());
}

// ---- Interaction -------------------------------------------------------------------------------------------------

void ActivityStatusView::setAllowUserInteraction(bool allow) {
    // loadWithModel calls this with the status object's answer, and an activity row may call it
    // again afterwards with its own, so the last call wins. Besides the look it sets the button's
    // alpha, 1 or 0, which didViewTapped reads to decide whether a tap counts.
    m_allowUserInteraction = allow;
    setUserInteractionEnabled(allow);
    auto button = actionButton();
    auto me = std::static_pointer_cast<ui::View>(shared_from_this());
    if (allow) {
        if (auto view = completedActionImageView()) view->setAlpha(0);
        if (button) {
            button->setAlpha(1);
            UIViewTheme::applyThemeBackgroundColor(me, kBadgeBackgroundColorIndex);
            UIViewTheme::applyLayerThemeWithColorTheme(me, kBadgeBorderLayerTheme, kBadgeBorderColorIndex,
                                                       kColorCategoryBack);
        }
        return;
    }
    // The image shows only when its state is not kThemeNotFound. The state is cast to a signed
    // type for that comparison.
    if (auto view = completedActionImageView())
        view->setAlpha(static_cast<std::int64_t>(view->currentState()) == kThemeNotFound ? 0 : 1);
    if (button) {
        button->setAlpha(0);
        // Background and border take the same colour, so the border melts into the disabled badge.
        UIViewTheme::applyThemeBackgroundColorName(me, kBadgeDisabledColorName);
        UIViewTheme::applyLayerThemeWithColorThemeName(me, kBadgeBorderLayerTheme, kBadgeDisabledColorName,
                                                       kColorCategoryBack);
    }
}

void ActivityStatusView::didViewTapped() {
    auto button = actionButton();
    // Only a fully opaque button means the badge takes taps; a fading or hidden one opens nothing.
    if (!button || button->alpha() != 1.0) return;
    auto status = activityStatusObject();
    if (!status) return;
    button->addDelegate(std::static_pointer_cast<ns::Object>(shared_from_this()));
    // Emptied before the choices are checked, so that a status without any leaves no old entries
    // behind in the button.
    button->actionPickerMutableArray().clear();
    const auto& choices = status->statusActionPickerArray();
    if (!choices || choices->empty()) return;
    const auto& ways = status->contactWayPickerArray();
    // Set anew at each tap, because the contact ways depend on the status object in use and a
    // reused badge may have got another one since.
    button->setPreActionStep(ways && !ways->empty());
    for (const auto& entry : *choices) button->actionPickerMutableArray().push_back(entry);
    button->didButtonTapped();
}

void ActivityStatusView::actionMenuButtonDidSelectActionDataPickerObject(ActionMenuButton& button,
                                                                         const ModelDataPickerObject::Ptr& entry) {
    // The button holds the record weakly: if it was released while the menu was open, the choice
    // is dropped instead of being applied to nothing.
    if (!button.userInfoObject()) return;
    if (auto status = activityStatusObject()) status->didSelectStatusPickerObject(entry);
}
