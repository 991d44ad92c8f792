/*
 * Shows a customer's name, the club selected for that customer and a mark for missing information,
 * and tells its listeners when the selection or the stored data changes. setCustomer() drops the
 * old selection; checkCustomerAndUpdateView() then reads the clubs, chooses one, fills in the name
 * and starts a refresh from the server in the background. Choices made by the code and in the
 * picker both go through setSelectedClub(), which informs the listeners. Save notifications bring
 * the name or the clubs up to date, and the number of clubs decides whether the club line and its
 * tap are available.
 */
#include "customers/page/CustomerClubInfoViewController.h"

#include <algorithm>
#include <exception>

#include "Categories/NSArrayAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/MultiDelegateMethods.h"
#include "ModelDataPicker/ModelDataPicker.h"
#include "ModelDataPicker/ModelDataPickerTableViewController.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVScrollViewController.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "customers/edit/CustomerEditViewController.h"
#include "customers/page/NotificationRecords.h"
#include "ns/Dispatch.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "orm/NEBDbConnection.h"
#include "records/AppImageGroups.h"
#include "records/Club.h"
#include "records/ClubCustomer.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/SynchroTableDbupddate.h"
#include "ui/Color.h"
#include "ui/GestureRecognizer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

constexpr const char* kClubInfoSceneNibName = "CustomerClubInfoVCID";

// Where the customer came from: the server search. A record the header has dealt with becomes local (kOriginLocal).
constexpr std::int64_t kOriginServerSearch = 4;

// The theme's default background colour.
constexpr std::int64_t kDefaultBackgroundColor = 0;
// The club line's images, tinted.
constexpr const char* kClubArrowImage = "downArrowButton";
constexpr const char* kClubImage = "detailClubImage";
// The club picker's search field: none.
constexpr std::int64_t kPickerSearchViewType = 0;
// The customer form opened to complete the customer's information: size style 2.
constexpr std::uint64_t kValidationFormSizeStyle = 2;

// Fonts: the phone's name (style 2, size index 4), the tablet's name (style 2 at 21 points), the club line.
constexpr std::int64_t kNameFontStyle = 2;
constexpr std::int64_t kPhoneNameFontSize = 4;
constexpr double kTabletNameFontPoints = 21;
constexpr std::int64_t kClubFontStyle = 4;
constexpr std::int64_t kClubFontSize = 3;
constexpr std::int64_t kPhoneNameLines = 2;

// The tablet layout: margins, the mark, the club line.
constexpr double kClubInfoMargin = 16;
constexpr double kTopMargin = 10;
constexpr double kMarkSize = 30;
// With the mark the name starts at 16 + 30 + 8 = 54 points from the edge, without it at 16.
constexpr double kMarkNameGap = 8;
constexpr double kClubLineGap = 2;
constexpr double kClubLineHeight = 24;
constexpr double kClubIconSize = 20;
constexpr double kClubArrowSize = 16;
constexpr double kClubIconGap = 6;
// Icon, gaps and arrow take 20 + 6 + 4 + 16 = 46 points of the club line; the rest of its width is
// the club's text.
constexpr double kArrowGap = 4;

using customerhelpers::codeOf;
using customerhelpers::kCustomerEditUpdateNotification;
using customerhelpers::kMissingInfoState;
using customerhelpers::kMissingSignatureState;
using customerhelpers::kOriginLocal;
using customerhelpers::stringOrEmpty;
using notificationrecords::firstRecordUnder;

}  // namespace

// The scene: the name over the club line (club icon, selected club, drop-down arrow), the missing-information mark
// with its button before the name. Laid out for tablets; a phone keeps only the name (see applySkin).
struct CustomerClubInfoViewControllerNib {
    // Builds the views, ties them together and hands them to the owner as its outlets. Only the
    // root is returned, since the other views hang from it as subviews.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>();
        auto mark = ui::View::create<ZOVImageView>();
        auto markButton = ui::View::create<ZOVButton>();
        auto name = ui::View::create<ZOVLabel>();
        auto clubLine = ui::View::create<ZOVView>();
        auto clubIcon = ui::View::create<ZOVImageView>();
        auto club = ui::View::create<ZOVLabel>();
        auto arrow = ui::View::create<ZOVImageView>();
        // The views join the tree before constraints are activated, because a constraint between
        // two views needs a common ancestor. The order also matters: the button is added after the
        // mark, so it lies above it and receives the taps.
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{mark, markButton, name, clubLine}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(view);
        }
        for (const ui::ViewPtr& view : std::vector<ui::ViewPtr>{clubIcon, club, arrow}) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            clubLine->addSubview(view);
        }
        name->setAdjustsFontSizeToFitWidth(true);
        // The trailing margin stops a long name from widening, so its text shrinks instead: a
        // 21-point name goes down to 12.6 points at the least.
        name->setMinimumScaleFactor(0.6);
        club->setAdjustsFontSizeToFitWidth(true);
        club->setMinimumScaleFactor(0.7);

        auto nameTop = name->topAnchor().constraintEqualToAnchor(root->topAnchor(), kTopMargin);
        // Below the required priority, so that a required constraint on the name's vertical
        // position can win without a conflict.
        nameTop->setPriority(ui::kLayoutPriorityDefaultHigh);
        // Without the mark the name starts at the margin; with it, after the mark.
        auto nameAtMargin = name->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kClubInfoMargin);
        // The lower priority lets both leading constraints be active together: once nameAfterMark
        // is switched on it wins with 54 points, and once it is switched off the 16-point margin
        // holds again. Two required ones would contradict each other.
        nameAtMargin->setPriority(ui::kLayoutPriorityDefaultHigh);
        auto nameAfterMark = name->leadingAnchor().constraintEqualToAnchor(mark->trailingAnchor(), kMarkNameGap);
        auto nameToBottom = root->bottomAnchor().constraintEqualToAnchor(name->bottomAnchor(), kTopMargin);
        std::vector<std::shared_ptr<ui::LayoutConstraint>> nameConstraints{
            nameTop,
            nameAtMargin,
            root->trailingAnchor().constraintGreaterThanOrEqualToAnchor(name->trailingAnchor(), kClubInfoMargin),
        };
        ui::LayoutConstraint::activateConstraints(nameConstraints);
        // Added after the activation above, so nameAfterMark starts inactive and waits for
        // updateCustomerInfo(). Both still belong in the list, because applySkin() deactivates the
        // whole of it on a phone.
        nameConstraints.push_back(nameAfterMark);
        nameConstraints.push_back(nameToBottom);
        nameToBottom->setActive(true);

        // The line has no width of its own: it runs from the icon through the text to the arrow,
        // whose trailing edge closes it. The root's margin is only a lower bound, so a short club
        // name gives a short line.
        ui::LayoutConstraint::activateConstraints({
            mark->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kClubInfoMargin),
            mark->centerYAnchor().constraintEqualToAnchor(name->centerYAnchor()),
            mark->widthAnchor().constraintEqualToConstant(kMarkSize),
            mark->heightAnchor().constraintEqualToConstant(kMarkSize),
            markButton->leadingAnchor().constraintEqualToAnchor(mark->leadingAnchor()),
            markButton->trailingAnchor().constraintEqualToAnchor(mark->trailingAnchor()),
            markButton->topAnchor().constraintEqualToAnchor(mark->topAnchor()),
            markButton->bottomAnchor().constraintEqualToAnchor(mark->bottomAnchor()),
            clubLine->topAnchor().constraintEqualToAnchor(name->bottomAnchor(), kClubLineGap),
            clubLine->leadingAnchor().constraintEqualToAnchor(name->leadingAnchor()),
            root->trailingAnchor().constraintGreaterThanOrEqualToAnchor(clubLine->trailingAnchor(), kClubInfoMargin),
            clubLine->heightAnchor().constraintEqualToConstant(kClubLineHeight),
            clubIcon->leadingAnchor().constraintEqualToAnchor(clubLine->leadingAnchor()),
            clubIcon->centerYAnchor().constraintEqualToAnchor(clubLine->centerYAnchor()),
            clubIcon->widthAnchor().constraintEqualToConstant(kClubIconSize),
            clubIcon->heightAnchor().constraintEqualToConstant(kClubIconSize),
            club->leadingAnchor().constraintEqualToAnchor(clubIcon->trailingAnchor(), kClubIconGap),
            club->topAnchor().constraintEqualToAnchor(clubLine->topAnchor()),
            club->bottomAnchor().constraintEqualToAnchor(clubLine->bottomAnchor()),
            arrow->leadingAnchor().constraintEqualToAnchor(club->trailingAnchor(), kArrowGap),
            arrow->centerYAnchor().constraintEqualToAnchor(clubLine->centerYAnchor()),
            arrow->widthAnchor().constraintEqualToConstant(kClubArrowSize),
            arrow->heightAnchor().constraintEqualToConstant(kClubArrowSize),
            clubLine->trailingAnchor().constraintEqualToAnchor(arrow->trailingAnchor()),
        });

        // With an owner of another type the views are still built, but no outlets are set and the
        // button gets no action.
        if (auto screen = std::dynamic_pointer_cast<CustomerClubInfoViewController>(owner)) {
            screen->m_fullNameDataLabel = name;
            screen->m_clubsDataLabel = club;
            screen->m_clubsImageView = clubIcon;
            screen->m_arrowImageButton = arrow;
            screen->m_validateInfoImageView = mark;
            screen->m_validateInfoButton = markButton;
            screen->m_buttonContainerView = clubLine;
            screen->m_fullNameLabelToBottomConstraint = nameToBottom;
            screen->m_fnameLabelLeadingContraint = nameAfterMark;
            screen->m_nameLabelConstraints = nameConstraints;
            // The screen reaches the button through its view, so a strong capture in the button's
            // action would form a cycle and keep the screen alive.
            std::weak_ptr<CustomerClubInfoViewController> weak = screen;
            markButton->addTarget(
                screen,
                [weak](ui::Control&, ui::Event*) {
                    if (auto self = weak.lock()) self->didValidateInfoButtonTapped(nullptr);
                },
                ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

namespace {
// The comma expression calls registerScreens() while the program's static objects are initialised,
// so the scene can be found by name without an explicit call.
const bool kCustomerClubInfoViewControllerScreensRegistered = (CustomerClubInfoViewController::registerScreens(), true);
}  // namespace

void CustomerClubInfoViewController::registerScreens() {
    // The function-local static runs the registration once, however often registerScreens() is
    // called.
    static const bool registered = [] {
        ui::Nib::registerNib(kClubInfoSceneNibName, &CustomerClubInfoViewControllerNib::build);
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto screen = std::make_shared<CustomerClubInfoViewController>();
            // Must stay the name registered with the nib above, as this is how the new screen
            // finds the function that builds its views.
            screen->setNibName(kClubInfoSceneNibName);
            screen->postInit();
            return screen;
        });
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kCustomerClubInfoViewControllerScreensRegistered;
}

CustomerClubInfoViewController::CustomerClubInfoViewController() = default;
CustomerClubInfoViewController::~CustomerClubInfoViewController() = default;

std::shared_ptr<CustomerClubInfoViewController> CustomerClubInfoViewController::self() {
    // Needs a screen that is already owned by a shared pointer, so it must not be called from the
    // constructor.
    return std::static_pointer_cast<CustomerClubInfoViewController>(shared_from_this());
}

const std::shared_ptr<MultiDelegateMethods>& CustomerClubInfoViewController::delegateMethods() {
    // Created at first use, so listeners can be added before the view has loaded and callers need
    // no null test.
    if (!m_delegateMethods) m_delegateMethods = MultiDelegateMethods::create();
    return m_delegateMethods;
}

void CustomerClubInfoViewController::addDelegate(const std::shared_ptr<ns::Object>& listener) {
    delegateMethods()->addDelegate(listener);
}

// ---- Life cycle ----

void CustomerClubInfoViewController::viewDidLoad() {
    ZOVCustomerViewController::viewDidLoad();
    m_clubsGestureRecognizer = ui::GestureRecognizer::create<ui::TapGestureRecognizer>();
    std::weak_ptr<CustomerClubInfoViewController> weak = self();
    // Target and handler both hold the screen weakly, because the screen itself keeps the
    // recognizer in a member.
    m_clubsGestureRecognizer->addTarget(weak, [weak](ui::GestureRecognizer& recognizer) {
        if (auto screen = weak.lock()) screen->didClubsButtonTapped(&recognizer);
    });
    m_clubsGestureRecognizer->setDelegate(std::static_pointer_cast<ui::GestureRecognizerDelegate>(self()));
    // The tap goes on the view that stays on each device: applySkin() takes the club line away on
    // a phone, which leaves the name to open the picker.
    if (GlobalMethods::isIphoneDevice()) {
        if (auto name = fullNameDataLabel()) {
            name->addGestureRecognizer(m_clubsGestureRecognizer);
            // Labels ignore touches by default, so the recognizer would not fire without this.
            name->setUserInteractionEnabled(true);
        }
    } else if (auto line = buttonContainerView()) {
        line->addGestureRecognizer(m_clubsGestureRecognizer);
        line->setClipsToBounds(true);
        // A club selected before the view was loaded found no label to be written to, so it is
        // written now.
        showSelectedClub();
    }
    registerNotification(kCustomerEditUpdateNotification);
}

void CustomerClubInfoViewController::viewWillAppear(bool animated) {
    ZOVCustomerViewController::viewWillAppear(animated);
    // On a phone the header stands in the navigation bar, outside the screens' appearances: the customer page
    // asks for the check.
    if (!GlobalMethods::isIphoneDevice()) checkCustomerAndUpdateView();
}

void CustomerClubInfoViewController::applySkin() {
    ZOVCustomerViewController::applySkin();
    auto root = view();
    auto name = fullNameDataLabel();
    if (GlobalMethods::isIphoneDevice()) {
        // The header stands in the navigation bar: the bar shows through it, under the bar's item colour.
        root->setBackgroundColor(ui::Color::clearColor());
        if (name) name->setBackgroundColor(ui::Color::clearColor());
    } else {
        UIViewTheme::applyThemeBackgroundColor(root, kDefaultBackgroundColor);
        if (name) UIViewTheme::applyThemeBackgroundColor(name, kDefaultBackgroundColor);
    }
    if (GlobalMethods::isIphoneDevice()) {
        // Only the name stands in the navigation bar.
        for (const ui::ViewPtr& view :
             std::vector<ui::ViewPtr>{validateInfoButton(), buttonContainerView(), validateInfoImageView()})
            if (view) view->removeFromSuperview();
        // What follows up to the return is the phone's own layout; the club line, its images and
        // the mark are styled for tablets only.
        if (!name) return;
        name->setTextAlignment(ui::TextAlignment::Center);
        name->setNumberOfLines(kPhoneNameLines);
        // The skin can be applied more than once. Without this flag each further run would add
        // another set of constraints to the name.
        if (!m_phoneLayoutApplied) {
            m_phoneLayoutApplied = true;
            // The scene's constraints must go before the new ones come: its required bottom pin of
            // 10 points would contradict the 0 asked for below.
            ui::LayoutConstraint::deactivateConstraints(m_nameLabelConstraints);
            const UIViewConstraints::ConstraintMap made = UIViewConstraints::addConstraints(
                root, ns::Value{{"top", 0}, {"bottom", 0}, {"width", kPhoneTitleWidth}, {"centervertical", 0}}, name);
            // The bottom pin is the one that holds the name down when no club line is shown.
            if (auto bottom = made.find("bottom"); bottom != made.end())
                m_fullNameLabelToBottomConstraint = bottom->second;
        }
        UIViewTheme::applyThemeFontStyle(name, kNameFontStyle, kPhoneNameFontSize);
        UIViewTheme::applyThemeTextColorName(name, "mainNavigationItemColor");
        // From here on the member means the phone's own bottom pin if one was made, and no longer
        // the one from the scene.
        if (m_fullNameLabelToBottomConstraint) m_fullNameLabelToBottomConstraint->setActive(true);
        return;
    }
    if (name) {
        name->setFont(UIFontSkin::fontWithStyleAndCustomSize(kNameFontStyle, ns::Value(kTabletNameFontPoints)));
        UIViewTheme::applyThemeTextColorName(name, "customerFirstNameTextColor");
    }
    if (auto club = clubsDataLabel()) {
        UIViewTheme::applyThemeTextColorName(club, "customerFirstNameTextColor");
        UIViewTheme::applyThemeFontStyle(club, kClubFontStyle, kClubFontSize);
    }
    if (auto arrow = arrowImageButton())
        arrow->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            kClubArrowImage, kImageGroupGlobal, 0, "customerLastNameTextColor", kColorCategoryFont);
    if (auto icon = clubsImageView())
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            kClubImage, AppImageGroups::kCustomer, 0, "customerLastNameTextColor", kColorCategoryFont);
    if (auto mark = validateInfoImageView()) {
        // The one image view holds both pictures, each under its own state; updateCustomerInfo()
        // switches between them by setting the state.
        mark->applyThemeBackgroundImageName("customerMissingInfo", AppImageGroups::kCustomer, kMissingInfoState);
        mark->applyThemeBackgroundImageName("customerMissingSignature", AppImageGroups::kCustomer,
                                            kMissingSignatureState);
    }
    if (auto button = validateInfoButton()) {
        // A button without a caption over the mark: the mark shows through it.
        button->applyTranslationKey("");
        button->setBackgroundColor(ui::Color::clearColor());
    }
}

// ---- Customer ----

void CustomerClubInfoViewController::setCustomer(const std::shared_ptr<Customer>& customer) {
    // The base class takes the customer first, and only then is isSameCustomer() asked. For the
    // same customer the selected club is left alone.
    ZOVCustomerViewController::setCustomer(customer);
    if (isSameCustomer()) return;
    // Another customer: the listeners hear of the new selection at the next check, with the new clubs.
    m_selectedClub.reset();
    showSelectedClub();
    if (customer && customer->dataOriginType() == kOriginServerSearch) {
        // The origin is set to local afterwards whether or not the save succeeded, so setting this
        // record again does not repeat the work.
        applyValidateInfoOfServerCustomer(customer);
        customer->setDataOriginType(kOriginLocal);
    }
}

void CustomerClubInfoViewController::applyValidateInfoOfServerCustomer(const std::shared_ptr<Customer>& customer) {
    // Without a change to apply there is nothing to save, and the record is not written.
    if (!CustomerModelMethods::checkAndApplyValidateInfoForCustomer(customer)) return;
    // The record has been shown with its new validity already; a save that fails is noted and tried again at the
    // next change, rather than leaving the header without a customer.
    try {
        customer->prepareUpdate();
        customer->saveOnConnection(nullptr);
    } catch (const std::exception& failure) {
        ns::NSLog("Customer " + codeOf(customer) + ": its validity could not be saved: " + failure.what());
    }
}

void CustomerClubInfoViewController::checkCustomerAndUpdateView() {
    // Clubs and name are read again only for a different customer, while the server refresh below
    // runs at each call. The clubs come first, so listeners hear of the selected club before the
    // name is redrawn.
    if (!isSameCustomer()) {
        refreshCustomerClubsWithCheck(false);
        updateCustomerInfo();
    }
    callCustomersProceduresLoop();
}

void CustomerClubInfoViewController::updateCustomerInfo() {
    auto name = fullNameDataLabel();
    if (!name) return;
    const std::shared_ptr<Customer> shown = customer();
    const std::shared_ptr<ns::AttributedString> text = CustomerModelMethods::getCustomerAttributedDescrForModel(shown);
    // A phone shows the plain text and stops here, as its mark and button have been removed from
    // the view.
    if (GlobalMethods::isIphoneDevice()) {
        name->setText(text ? text->string() : std::string());
        return;
    }
    name->setCustomAttributedText(text ? *text : ns::AttributedString());
    const bool missing = CustomerModelMethods::shouldShowValidateInfoAlertForCustomer(shown);
    const double alpha = missing ? 1 : 0;
    if (auto mark = validateInfoImageView()) {
        mark->setAlpha(alpha);
        if (missing) {
            // A negative value stands for a missing signature: -1 selects that picture, while 0, 1
            // or null select the one for missing information.
            const ns::Value state = shown->validate_info();
            mark->setCurrentState(!state.isNull() && state.integerValue() < 0 ? kMissingSignatureState
                                                                              : kMissingInfoState);
        }
    }
    // Transparency is enough to switch the button off, since the platform sends no touches to a
    // view with alpha 0.
    if (auto button = validateInfoButton()) button->setAlpha(alpha);
    // Moves the name behind the mark or back to the margin by toggling one constraint; the margin
    // constraint stays active underneath.
    if (m_fnameLabelLeadingContraint) m_fnameLabelLeadingContraint->setActive(missing);
}

// ---- Clubs ----

void CustomerClubInfoViewController::refreshCustomerClubsWithCheck(bool check) {
    const std::shared_ptr<Customer> shown = customer();
    std::vector<std::shared_ptr<Club>> fetched;
    // A fetch that gives no answer is treated like a customer without clubs, so the selection is
    // then cleared below.
    if (shown)
        fetched = Club::fetchIuserClubsForCustomerCode(codeOf(shown)).value_or(std::vector<std::shared_ptr<Club>>{});
    ns::Array fetchedValues;
    for (const auto& club : fetched) fetchedValues.push_back(ns::Value(club));
    ns::Array kept;
    for (const auto& club : m_clubsOfCustomer) kept.push_back(ns::Value(club));
    const bool unchanged =
        check && NSArrayAdditions::containsSameObjectsWithArray(kept, ns::Value(std::move(fetchedValues)));
    if (!unchanged) {
        m_clubsOfCustomer = std::move(fetched);
        if (m_clubsOfCustomer.empty()) {
            setSelectedClub(nullptr);
        } else {
            // A selection missing from the new list is cleared first, then the main club is tried,
            // then the first club. With clubs A, B and C and main club B, a selected D is cleared
            // and B chosen, so listeners are told twice: no club, then B. If the main club is not
            // in the list, A is chosen.
            std::shared_ptr<Club> selected = selectedClub();
            const auto withCode = [&](const std::string& code) -> std::shared_ptr<Club> {
                for (const auto& club : m_clubsOfCustomer)
                    if (club && stringOrEmpty(club->code()) == code) return club;
                return nullptr;
            };
            if (selected && !withCode(stringOrEmpty(selected->code()))) {
                setSelectedClub(nullptr);
                selected = nullptr;
            }
            // An empty main club is ruled out beforehand, or it would match a club whose own code
            // is empty.
            if (!selected && shown && !stringOrEmpty(shown->mainClub()).empty()) {
                selected = withCode(stringOrEmpty(shown->mainClub()));
                if (selected) setSelectedClub(selected);
            }
            // The list is known to have an entry in this branch, so front() is valid.
            if (!selected) setSelectedClub(m_clubsOfCustomer.front());
        }
    }
    setClubButtonInteraction();
}

// Derives tap, club line and arrow from the number of clubs. On a tablet no club, or one that does
// not ask to be named, hides the line; one named club shows the line without an arrow; two or more
// show line and arrow and allow the tap.
void CustomerClubInfoViewController::setClubButtonInteraction() {
    const std::size_t count = m_clubsOfCustomer.size();
    auto tap = m_clubsGestureRecognizer;
    if (GlobalMethods::isIphoneDevice()) {
        if (tap) tap->setEnabled(count >= 2);
        return;
    }
    // The bottom pin doubles as the record of whether the line is hidden: it is set first, and the
    // line's alpha is read from it below.
    auto toBottom = m_fullNameLabelToBottomConstraint;
    if (count >= 2) {
        if (tap) tap->setEnabled(true);
        if (toBottom) toBottom->setActive(false);
    } else {
        if (tap) tap->setEnabled(false);
        // A single club is shown when the club asks to be named in lists.
        const bool named =
            count == 1 && m_clubsOfCustomer.front() && m_clubsOfCustomer.front()->list_view_label().boolValue();
        if (toBottom) toBottom->setActive(!named);
    }
    const bool lineHidden = toBottom && toBottom->isActive();
    // With the pin active the root ends 10 points under the name, while the line reaches from 2 to
    // 26 points under it. It is made transparent so that it does not show 16 points beyond the
    // root.
    if (auto line = buttonContainerView()) line->setAlpha(lineHidden ? 0 : 1);
    if (auto arrow = arrowImageButton()) {
        // The arrow follows the tap, so it appears only when there is another club to choose.
        const double alpha = tap && tap->isEnabled() ? 1 : 0;
        if (arrow->alpha() != alpha) arrow->setAlpha(alpha);
    }
}

void CustomerClubInfoViewController::setSelectedClub(const std::shared_ptr<Club>& club) {
    // Stored and shown before the listeners are told, so one that asks for the selected club
    // during the call gets the new one. The old and new clubs are not compared, so choosing the
    // same club again informs them again.
    m_selectedClub = club;
    showSelectedClub();
    // No club is passed as nullopt, which listeners can tell apart from a club whose code is
    // empty.
    const std::optional<std::string> code =
        club ? std::optional<std::string>(stringOrEmpty(club->code())) : std::nullopt;
    delegateMethods()->forEachDelegate<CustomerClubInfoViewControllerDelegate>(
        [&](CustomerClubInfoViewControllerDelegate& listener) { listener.didCustomerSelectedClubChanged(code); });
}

void CustomerClubInfoViewController::showSelectedClub() {
    auto label = clubsDataLabel();
    if (!label) return;
    auto club = selectedClub();
    label->applyTranslationKey(club ? stringOrEmpty(club->descr()) : std::string());
}

// ---- Server refresh ----

void CustomerClubInfoViewController::callCustomersProceduresLoop() {
    const std::shared_ptr<Customer> shown = customer();
    if (!shown) return;
    // The code is copied on the calling thread, so the background block does not touch the
    // customer record.
    const std::string code = codeOf(shown);
    std::weak_ptr<CustomerClubInfoViewController> weak = self();
    ++m_runningRefreshes;
    ns::dispatchAsync(ns::globalQueue(), [weak, code] {
        // Becomes true only when statements arrived without an error, there was at least one and
        // they were executed. An empty list therefore changes nothing and informs nobody.
        bool applied = false;
        // A failure of the request or of the local run leaves the local data as it was; the pages hear nothing.
        try {
            ns::Error error;
            const std::optional<std::vector<std::string>> statements =
                SynchroTableDbupddate::getStatementsForRefreshProcedureForCustomer(code, &error);
            if (statements && !error.isSet() && !statements->empty()) {
                ns::Error failure;
                applied = NEBDbConnection::executeStatementsFromArray(*statements, &failure);
                if (!applied)
                    ns::NSLog("Customer " + code + ": the server's data could not be stored: " + failure.domain);
            }
        } catch (const std::exception& failure) {
            ns::NSLog("Customer " + code + ": the server's data could not be refreshed: " + failure.what());
        }
        // Queued after a failure too, because the count of running refreshes has to be lowered
        // either way.
        ns::dispatchAsync(ns::mainQueue(), [weak, applied] {
            auto screen = weak.lock();
            if (!screen) return;
            if (applied)
                screen->delegateMethods()->forEachDelegate<CustomerClubInfoViewControllerDelegate>(
                    [](CustomerClubInfoViewControllerDelegate& listener) {
                        listener.didCustomerSynchroTableDbupddateChanged();
                    });
            // Lowered after the listeners were told, so a count of zero means that they have
            // already heard of the finished refreshes.
            --screen->m_runningRefreshes;
        });
    });
}

// ---- Actions ----

void CustomerClubInfoViewController::didClubsButtonTapped(ui::GestureRecognizer*) {
    const std::size_t count = m_clubsOfCustomer.size();
    // The tap is already disabled below two clubs; this also covers a direct call.
    if (count <= 1) return;
    auto list = ZOVViewController::newFromXib<ModelDataPickerTableViewController>();
    // The choice comes back through didModelDataPickerDoneButtonTappedWithSelectedItem().
    list->setModelDataPickerDelegate(self());
    list->setSearchViewType(kPickerSearchViewType);
    ns::Array clubs;
    for (const auto& club : m_clubsOfCustomer) clubs.push_back(ns::Value(club));
    list->setModelDataPicker(ModelDataPicker::initWithPickerClassName(&Club::staticOrmClass(), clubs));
    auto selection = std::make_shared<ns::Array>();
    if (auto club = selectedClub()) selection->push_back(ns::Value(club));
    list->setSelectedItemsArray(selection);
    // One row height per club with a minimum for short lists; no upper limit is set here.
    const ui::Size size{kClubPickerWidth,
                        std::max(kClubPickerRowHeight * static_cast<double>(count), kClubPickerMinHeight)};
    std::shared_ptr<ui::View> anchor;
    ui::PopoverArrowDirection directions = ui::PopoverArrowDirectionAny;
    // On a phone the arrow has been taken out of the view, so the popover hangs from the name,
    // with its own arrow pointing up at the navigation bar.
    if (GlobalMethods::isIphoneDevice()) {
        anchor = fullNameDataLabel();
        directions = ui::PopoverArrowDirectionUp;
    } else {
        anchor = arrowImageButton();
    }
    ZOVScrollViewController::presentAsPopover(list, self(), anchor, directions, false, size);
}

void CustomerClubInfoViewController::didModelDataPickerDoneButtonTappedWithSelectedItem(ModelDataPickerViewController&,
                                                                                        const ns::Value& item) {
    // An item that is not a club is ignored and the selection stays.
    auto club = item.objectAs<Club>();
    if (!club) return;
    // The selection is held weakly: keep it to the club of the list with that code.
    for (const auto& own : m_clubsOfCustomer)
        if (own && stringOrEmpty(own->code()) == stringOrEmpty(club->code())) club = own;
    // If no club in the list has the picked code, the picked club itself is selected.
    setSelectedClub(club);
}

void CustomerClubInfoViewController::didValidateInfoButtonTapped(const std::shared_ptr<ns::Object>&) {
    auto form = ZOVViewController::newFromXib<CustomerEditViewController>();
    const std::shared_ptr<Customer> shown = customer();
    form->setCustomer(shown);
    const std::string mainClub = shown ? stringOrEmpty(shown->mainClub()) : std::string();
    // An empty main club is handed on as no club rather than as an empty code.
    form->setClubCode(mainClub.empty() ? std::nullopt : std::optional<std::string>(mainClub));
    form->setIsForValidatingInfo(true);
    // Nothing is read back from the form here. The name and mark follow when a
    // kCustomerEditUpdateNotification for this customer arrives.
    TopContainerViewController::presentVC(form, true, kValidationFormSizeStyle, self());
}

// ---- Notifications ----

void CustomerClubInfoViewController::notificationCenter(const ns::Notification& notification) {
    ZOVCustomerViewController::notificationCenter(notification);
    if (notification.name != kCustomerEditUpdateNotification) return;
    if (ns::isMainThread()) {
        handleUpdateNotification(notification);
        return;
    }
    // A save made off the main thread: the header, its clubs and its listeners belong to the main thread.
    std::weak_ptr<CustomerClubInfoViewController> weak = self();
    // The notification is captured by value, because the caller's reference may be gone by the
    // time the block runs.
    ns::dispatchAsync(ns::mainQueue(), [weak, notification] {
        if (auto screen = weak.lock()) screen->handleUpdateNotification(notification);
    });
}

// Accepts two shapes of notification: a dictionary of saved records, or the customer as the object
// without a dictionary. One notification may carry both a customer and a membership, and each is
// then handled on its own.
void CustomerClubInfoViewController::handleUpdateNotification(const ns::Notification& notification) {
    std::shared_ptr<Customer> saved;
    std::shared_ptr<ClubCustomer> membership;
    if (notification.userInfo.isDictionary()) {
        saved = firstRecordUnder<Customer>(notification.userInfo, "Customer");
        membership = firstRecordUnder<ClubCustomer>(notification.userInfo, "ClubCustomer");
        // A consent saved for the customer names the customer as its object only.
        if (!saved && notification.userInfo.contains("CustomerTerm")) saved = notification.object.objectAs<Customer>();
    } else {
        saved = notification.object.objectAs<Customer>();
        if (!saved) return;
    }
    // Records are matched by code and not by object, since the saved record may be another
    // instance of the customer shown.
    const std::string shown = codeOf(customer());
    // With an empty code the comparisons below would accept a record that has no code either.
    if (shown.empty()) return;
    if (saved && codeOf(saved) == shown) {
        std::weak_ptr<CustomerClubInfoViewController> weak = self();
        // Queued although this already runs on the main thread, so the name is redrawn after the
        // current delivery has finished, for whichever customer is shown by then.
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            if (auto screen = weak.lock()) screen->updateCustomerInfo();
        });
    }
    // A changed membership can add or remove a club, so the list is fetched and taken over without
    // comparing it with the old one.
    if (membership && stringOrEmpty(membership->customer()) == shown) refreshCustomerClubsWithCheck(false);
}

const ns::Class& CustomerClubInfoViewController::staticClass() {
    // Built once at first use. An instance created through the class comes from the storyboard,
    // and so from the factory set up in registerScreens().
    static const ns::Class cls("CustomerClubInfoViewController", &ZOVCustomerViewController::staticClass(),
                               [] { return ZOVViewController::newFromStoryboard<CustomerClubInfoViewController>(); });
    return cls;
}
const ns::Class& CustomerClubInfoViewController::objectClass() const { return staticClass(); }
