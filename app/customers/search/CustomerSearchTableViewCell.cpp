/*
 * Builds, fills and styles the table row that shows one customer. The nib builder makes the full
 * tablet row and stores its views and adjustable constraints on the cell; initializeCellView then
 * strips that row down on a phone, or gives it swipe buttons on a tablet. For each customer,
 * updateUI works out which values to mask or lock, writes the texts and marks, and adjusts the
 * constraints to them. The steps share the scenario code, the formatted points and the locks'
 * alpha, so their order matters. Views dropped on a phone become null, which the other methods
 * test for.
 */
#include "customers/search/CustomerSearchTableViewCell.h"

#include <cmath>

#include "Categories/NSStringAdditions.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "ModelDataPicker/ModelEntryValues.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/CustomerHelpers.h"
#include "ns/AttributedString.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/Club.h"
#include "records/CustGroupColor.h"
#include "records/CustParamAddress.h"
#include "records/CustParamScenario.h"
#include "records/CustParamView.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/CustomerModules.h"
#include "records/RecordValues.h"
#include "records/Store.h"
#include "shell/AppSettings.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutPriority.h"
#include "ui/Nib.h"
#include "ui/TextAttributes.h"

namespace {

// Used twice on a tablet, before the photo and as the width of the spacer after it, so without a
// photo the texts start 14 + 0 + 14 = 28 points in. A phone row uses it once and starts them at
// 14.
constexpr double kSearchRowMargin = 14;
constexpr double kIconSide = 16;
// With lock room open, a line's text starts 16 + 4 + 14 + 4 = 38 points after its icon's leading
// edge; with the room closed by fitLockRoom it starts at 16 + 4 = 20.
constexpr double kLockSide = 14;
constexpr double kInfoIconGap = 4;
constexpr double kLineGap = 4;
// Between the mobile and the e-mail's icon, and between a line and the club block.
constexpr double kInfoItemsGap = 10;
constexpr double kInfoToClubGap = 8;
constexpr double kClubBlockWidth = 210;
// Must stay below the texts' compression resistance set in build, otherwise the texts would be
// squeezed while the club block kept its full 210 points.
constexpr ui::LayoutPriority kClubBlockWidthPriority = ui::kLayoutPriorityDefaultLow - 10;
constexpr double kOriginMarkWidth = 5;
// The widest an open row's points caption runs on one line before it wraps between words.
constexpr double kOpenCaptionWidth = 96;
constexpr double kPhoneIndicatorHeight = 15;
// An upper limit, not a fixed width: a short mobile takes what it needs and the e-mail follows
// directly after it.
constexpr double kTabletFirstInfoWidth = 190;
using customerhelpers::kMissingSignatureState;
constexpr const char* kOverview = "Overview";

using Constraint = std::shared_ptr<ui::LayoutConstraint>;

// Hands the same constraint back so that it can be written inside an initializer list, with its
// priority already set when the whole list is activated.
Constraint withPriority(Constraint constraint, ui::LayoutPriority priority) {
    constraint->setPriority(priority);
    return constraint;
}

// Returns the text without blanks at either end: "  Ann " has its first letter at 2 and its last
// at 4, which gives substr(2, 3). A text of blanks alone returns early, because substr would throw
// if it were given npos as its start.
std::string trimmedText(const ns::Value& value) {
    std::string text = textOf(value);
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A line that does not fit even shrunk ends in "...": a masked value keeps its end, the part it shows ("4567",
// ".com", the city and country of an address); any other value its start.
ui::LineBreakMode lineEnding(bool masked) {
    return masked ? ui::LineBreakMode::ByTruncatingHead : ui::LineBreakMode::ByTruncatingTail;
}

// The smallest an information line shrinks to (of its font's size) in a narrowed row.
constexpr double kInfoMinimumScale = 0.7;

}  // namespace

// The row (tablet form): the origin mark along the leading edge; the photo (0 points tall until shown); the name
// with the birthday and missing-information marks; mobile and e-mail side by side; the address; the club block
// (club, group colour, points) before the row's indicator. A phone row drops what it has no room for when it is
// first laid out.
struct CustomerSearchTableViewCellNib {
    // Works in three steps whose order counts: create every view and put it in the tree, activate
    // the constraints, then store on the cell what later methods change. The result is the tablet
    // form for every device; layoutForPhone takes it apart afterwards. The argument is not used.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CustomerSearchTableViewCell>(ui::Rect(0, 0, 768, 96));
        auto front = cell->swipableView();
        const auto& guide = cell->frontContentLayoutGuide();
        auto indicator = cell->cellIndicatorImageView();

        // Both helpers turn off the autoresizing translation, since constraints made from a view's
        // frame would compete with the ones listed below.
        auto label = [&] {
            auto l = ui::View::create<ZOVLabel>();
            l->setTranslatesAutoresizingMaskIntoConstraints(false);
            front->addSubview(l);
            return l;
        };
        auto image = [&](const std::shared_ptr<ui::View>& parent) {
            auto i = ui::View::create<ZOVImageView>();
            i->setTranslatesAutoresizingMaskIntoConstraints(false);
            parent->addSubview(i);
            return i;
        };
        auto origin = image(front);
        auto photo = image(front);
        // Aspect fill lets a picture run past the view's edges, so clipping is what keeps it
        // inside the square, and what hides it while the height is 0.
        photo->setClipsToBounds(true);
        photo->setContentMode(ui::ViewContentMode::ScaleAspectFill);
        // An invisible spacer between the photo and the texts. The name and the icons are anchored
        // to its trailing edge, so all lines move together when the photo opens or closes.
        auto space = ui::View::create<ZOVView>();
        space->setTranslatesAutoresizingMaskIntoConstraints(false);
        front->addSubview(space);
        auto name = label();
        auto birthday = image(front);
        auto validate = image(front);
        auto firstImage = image(front);
        auto firstLock = image(front);
        auto first = label();
        auto secondImage = image(front);
        auto secondLock = image(front);
        auto second = label();
        auto thirdImage = image(front);
        auto thirdLock = image(front);
        auto third = label();
        auto center = label();
        center->setHidden(true);

        auto club = ui::View::create<ZOVView>();
        club->setTranslatesAutoresizingMaskIntoConstraints(false);
        front->addSubview(club);
        // The helper has placed the label in the front view; adding it to the club block moves it
        // there, as a view has one parent at a time. The group and points labels go the same way.
        auto clubLabel = label();
        club->addSubview(clubLabel);
        auto groupImage = image(club);
        auto groupLabel = label();
        club->addSubview(groupLabel);
        auto loyal = label();
        club->addSubview(loyal);
        for (const auto& right : {clubLabel, groupLabel, loyal}) right->setTextAlignment(ui::TextAlignment::Right);

        // The photo's width is tied to its height, so this one constant opens and closes the whole
        // square. It starts at 0 and is changed by updateCellForCustomerImageAnimated.
        auto photoHeight = photo->heightAnchor().constraintEqualToConstant(0);
        // At 0 the mark takes no width; updateUI widens it for a customer whose information needs
        // attention.
        auto validateWidth = validate->widthAnchor().constraintEqualToConstant(0);
        // Together with the shared vertical centre below, this puts the e-mail on the mobile's
        // line. A phone row switches both off to stack the two lines instead.
        auto secondLeading =
            secondImage->leadingAnchor().constraintEqualToAnchor(first->trailingAnchor(), kInfoItemsGap);
        auto secondCenterY = second->centerYAnchor().constraintEqualToAnchor(first->centerYAnchor());
        auto nameToBirthday = birthday->centerYAnchor().constraintEqualToAnchor(name->centerYAnchor());
        auto nameHeight = name->heightAnchor().constraintEqualToAnchor(first->heightAnchor());
        // A lock's room on its line: given up by every line while the row shows no lock.
        auto firstLockWidth = firstLock->widthAnchor().constraintEqualToConstant(kLockSide);
        auto secondLockWidth = secondLock->widthAnchor().constraintEqualToConstant(kLockSide);
        auto thirdLockWidth = thirdLock->widthAnchor().constraintEqualToConstant(kLockSide);
        auto firstLockGap = first->leadingAnchor().constraintEqualToAnchor(firstLock->trailingAnchor(), kInfoIconGap);
        auto secondLockGap =
            second->leadingAnchor().constraintEqualToAnchor(secondLock->trailingAnchor(), kInfoIconGap);
        auto thirdLockGap = third->leadingAnchor().constraintEqualToAnchor(thirdLock->trailingAnchor(), kInfoIconGap);
        // Keeps a long mobile from pushing the e-mail towards the club block: past 190 points its
        // text shrinks or is cut.
        auto firstWidth = first->widthAnchor().constraintLessThanOrEqualToConstant(kTabletFirstInfoWidth);
        // Stops the e-mail at least 8 points before the club block. It has to be switched off on a
        // phone, where that block is removed.
        auto secondWidth = club->leadingAnchor().constraintGreaterThanOrEqualToAnchor(second->trailingAnchor(), kInfoToClubGap);

        std::vector<Constraint> constraints{
            origin->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            origin->topAnchor().constraintEqualToAnchor(front->topAnchor()),
            origin->bottomAnchor().constraintEqualToAnchor(front->bottomAnchor()),
            origin->widthAnchor().constraintEqualToConstant(kOriginMarkWidth),
            photo->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor(), kSearchRowMargin),
            photo->centerYAnchor().constraintEqualToAnchor(front->centerYAnchor()),
            photo->widthAnchor().constraintEqualToAnchor(photo->heightAnchor()),
            photoHeight,
            space->leadingAnchor().constraintEqualToAnchor(photo->trailingAnchor()),
            space->widthAnchor().constraintEqualToConstant(kSearchRowMargin),
            space->heightAnchor().constraintEqualToConstant(1),
            space->centerYAnchor().constraintEqualToAnchor(front->centerYAnchor()),
            // Name line.
            name->leadingAnchor().constraintEqualToAnchor(space->trailingAnchor()),
            name->topAnchor().constraintEqualToAnchor(front->topAnchor(), 12),
            birthday->leadingAnchor().constraintEqualToAnchor(name->trailingAnchor(), 6),
            birthday->widthAnchor().constraintEqualToConstant(18),
            birthday->heightAnchor().constraintEqualToConstant(18),
            nameToBirthday,
            validate->leadingAnchor().constraintEqualToAnchor(birthday->trailingAnchor(), 6),
            validate->centerYAnchor().constraintEqualToAnchor(name->centerYAnchor()),
            validate->heightAnchor().constraintEqualToConstant(24),
            validateWidth,
            club->leadingAnchor().constraintGreaterThanOrEqualToAnchor(validate->trailingAnchor(), 8),
            // First line: mobile, then the e-mail beside it.
            firstImage->leadingAnchor().constraintEqualToAnchor(space->trailingAnchor()),
            firstImage->centerYAnchor().constraintEqualToAnchor(first->centerYAnchor()),
            firstImage->widthAnchor().constraintEqualToConstant(kIconSide),
            firstImage->heightAnchor().constraintEqualToConstant(kIconSide),
            firstLock->leadingAnchor().constraintEqualToAnchor(firstImage->trailingAnchor(), kInfoIconGap),
            firstLock->centerYAnchor().constraintEqualToAnchor(first->centerYAnchor()),
            firstLockWidth,
            firstLock->heightAnchor().constraintEqualToConstant(kLockSide),
            firstLockGap,
            first->topAnchor().constraintEqualToAnchor(name->bottomAnchor(), kLineGap + 2),
            firstWidth,
            secondLeading,
            secondImage->centerYAnchor().constraintEqualToAnchor(second->centerYAnchor()),
            secondImage->widthAnchor().constraintEqualToConstant(kIconSide),
            secondImage->heightAnchor().constraintEqualToConstant(kIconSide),
            secondLock->leadingAnchor().constraintEqualToAnchor(secondImage->trailingAnchor(), kInfoIconGap),
            secondLock->centerYAnchor().constraintEqualToAnchor(second->centerYAnchor()),
            secondLockWidth,
            secondLock->heightAnchor().constraintEqualToConstant(kLockSide),
            secondLockGap,
            secondCenterY,
            secondWidth,
            // Third line: the address.
            thirdImage->leadingAnchor().constraintEqualToAnchor(space->trailingAnchor()),
            thirdImage->centerYAnchor().constraintEqualToAnchor(third->centerYAnchor()),
            thirdImage->widthAnchor().constraintEqualToConstant(kIconSide),
            thirdImage->heightAnchor().constraintEqualToConstant(kIconSide),
            thirdLock->leadingAnchor().constraintEqualToAnchor(thirdImage->trailingAnchor(), kInfoIconGap),
            thirdLock->centerYAnchor().constraintEqualToAnchor(third->centerYAnchor()),
            thirdLockWidth,
            thirdLock->heightAnchor().constraintEqualToConstant(kLockSide),
            thirdLockGap,
            third->topAnchor().constraintEqualToAnchor(first->bottomAnchor(), kLineGap),
            club->leadingAnchor().constraintGreaterThanOrEqualToAnchor(third->trailingAnchor(), kInfoToClubGap),
            center->centerXAnchor().constraintEqualToAnchor(front->centerXAnchor()),
            center->centerYAnchor().constraintEqualToAnchor(front->centerYAnchor()),
            // Club block before the indicator.
            club->trailingAnchor().constraintEqualToAnchor(indicator->leadingAnchor(), -8),
            club->centerYAnchor().constraintEqualToAnchor(front->centerYAnchor()),
            // The club block gives up room before the texts shrink (down to its own texts' width), so that a row
            // narrowed by its open buttons keeps its lines readable.
            withPriority(club->widthAnchor().constraintEqualToConstant(kClubBlockWidth), kClubBlockWidthPriority),
            clubLabel->topAnchor().constraintEqualToAnchor(club->topAnchor()),
            clubLabel->leadingAnchor().constraintEqualToAnchor(club->leadingAnchor()),
            clubLabel->trailingAnchor().constraintEqualToAnchor(club->trailingAnchor()),
            groupLabel->topAnchor().constraintEqualToAnchor(clubLabel->bottomAnchor(), kLineGap),
            groupLabel->trailingAnchor().constraintEqualToAnchor(club->trailingAnchor()),
            groupLabel->leadingAnchor().constraintGreaterThanOrEqualToAnchor(groupImage->trailingAnchor(), 6),
            groupImage->trailingAnchor().constraintEqualToAnchor(groupLabel->leadingAnchor(), -6),
            groupImage->centerYAnchor().constraintEqualToAnchor(groupLabel->centerYAnchor()),
            groupImage->widthAnchor().constraintEqualToConstant(12),
            groupImage->heightAnchor().constraintEqualToConstant(12),
            groupImage->leadingAnchor().constraintGreaterThanOrEqualToAnchor(club->leadingAnchor()),
            loyal->topAnchor().constraintEqualToAnchor(groupLabel->bottomAnchor(), kLineGap),
            loyal->leadingAnchor().constraintEqualToAnchor(club->leadingAnchor()),
            loyal->trailingAnchor().constraintEqualToAnchor(club->trailingAnchor()),
            loyal->bottomAnchor().constraintEqualToAnchor(club->bottomAnchor()),
        };
        // Activation needs both views of a constraint to share an ancestor, so it has to come
        // after all the addSubview calls, including the moves into the club block.
        ui::LayoutConstraint::activateConstraints(constraints);
        // Keep the texts within the front view, giving way where the row is narrow (the short mobile shrinks
        // before the e-mail beside it, which is the longer value), never narrower than nothing.
        for (const auto& text : {name, first, second, third}) {
            // Sets the order in which things give way in a narrow row: first the club block's
            // width, then the name, mobile and address, and last the e-mail, one step stronger
            // than the others.
            text->setContentCompressionResistancePriority(
                text == second ? ui::kLayoutPriorityDefaultLow + 1 : ui::kLayoutPriorityDefaultLow,
                ui::LayoutConstraintAxis::Horizontal);
            text->widthAnchor().constraintGreaterThanOrEqualToConstant(0)->setActive(true);
        }
        // A floor for the mobile, at 0 until updateUI knows the text. Its priority is above the
        // labels' low resistance, so the mobile stops shrinking there and the e-mail gives way
        // next; it is still not required, so it can yield in a very narrow row.
        auto firstMinimum = withPriority(first->widthAnchor().constraintGreaterThanOrEqualToConstant(0),
                                         ui::kLayoutPriorityDefaultHigh);
        firstMinimum->setActive(true);
        nameHeight->setActive(false);  // only a phone row ties the name's height to the lines'

        cell->m_firstNameDataLabel = name;
        cell->m_firstInfoImageView = firstImage;
        cell->m_firstInfoDataLabel = first;
        cell->m_firstInfoGdprLockImageView = firstLock;
        cell->m_secondInfoImageView = secondImage;
        cell->m_secondInfoDataLabel = second;
        cell->m_secondInfoGdprLockImageView = secondLock;
        cell->m_thirdInfoImageView = thirdImage;
        cell->m_thirdInfoDataLabel = third;
        cell->m_thirdInfoGdprLockImageView = thirdLock;
        cell->m_customerImageView = photo;
        cell->m_dataOriginImageView = origin;
        cell->m_birthdayImageView = birthday;
        cell->m_customerClubInfoView = club;
        cell->m_spaceView = space;
        cell->m_clubDataLabel = clubLabel;
        cell->m_custGroupColorDataLabel = groupLabel;
        cell->m_custGroupColorImageView = groupImage;
        cell->m_loyalDataLabel = loyal;
        cell->m_validateInfoImageView = validate;
        cell->m_centerLabel = center;
        // From here on the cell keeps the constraints that are resized or switched off later. They
        // are held weakly, so each user locks the pointer and tests it first.
        cell->m_customerImageHeightLayoutConstraint = photoHeight;
        cell->m_validateInfoWidthConstraint = validateWidth;
        cell->m_secondInfoImageViewLeadingToFirstDataLabel = secondLeading;
        cell->m_secondInfoLabelCenterYToFirstDataLabel = secondCenterY;
        cell->m_firstNameLabelCenterYToBirthdayImage = nameToBirthday;
        cell->m_firstNameLabelEqualHeightToInfoLabel = nameHeight;
        cell->m_firstInfoDataLabelWidthConstraint = firstWidth;
        cell->m_secondInfoDataLabelProportionalWidth = secondWidth;
        cell->m_firstInfoMinimumWidth = firstMinimum;
        // The order is a contract with fitLockRoom: widths stand at even positions and gaps at odd
        // ones. A new pair must be added in the same order, width first.
        cell->m_lockRoomConstraints = {firstLockWidth, firstLockGap, secondLockWidth,
                                       secondLockGap,  thirdLockWidth, thirdLockGap};
        return {cell};
    }
};

namespace {
// The comma expression runs registerNib while the program starts and then yields true, so the nib
// is known before a table asks for it by name. The reference below has the class object created at
// start-up in the same way.
const bool kCustomerSearchTableViewCellNibRegistered = (CustomerSearchTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCustomerSearchTableViewCellClassRegistered =
    CustomerSearchTableViewCell::staticClass();
}  // namespace

void CustomerSearchTableViewCell::registerNib() {
    // The function-local static runs its initializer once, so repeated calls, from start-up code
    // or from elsewhere, register the nib a single time. The casts to void just mark both
    // constants as used; no value is read, which matters because the first call comes while the
    // outer constant is still being initialized.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CustomerSearchTableViewCellNib::build);
        return true;
    }();
    (void)registered;
    (void)kCustomerSearchTableViewCellNibRegistered;
}

// Looked up on every call instead of being stored, so a reused row works with its present model
// object. When there is none, updateUI leaves the row as it stands.
std::shared_ptr<Customer> CustomerSearchTableViewCell::customer() const { return modelObject().objectAs<Customer>(); }

// One button is not enough: a count of 1 gives false and 2 gives true. NotFound has to be excluded
// by name because, as an unsigned number, it is far greater than 1.
bool CustomerSearchTableViewCell::hasSwipeButtons() const {
    return !GlobalMethods::isIphoneDevice() && m_totalButtons > 1 &&
           m_totalButtons != static_cast<std::uint64_t>(ns::NotFound);
}

// Counts the buttons already set on the row, so setButtonsArray has to come first. It is called at
// set-up and again when the tap setting changes, and switches the swipe on or off each time.
void CustomerSearchTableViewCell::applySwipeGestureSetting() {
    // Opening the customer on a tap leaves no swipe to open the buttons.
    setShouldHaveSwipableView(!AppSettings::openSearchCustomerOnTap() && buttonsArray().size() > 1);
}

// The device decides the row's shape here, before the base class sets itself up. A phone row gets
// no buttons from this method.
void CustomerSearchTableViewCell::initializeCellView() {
    if (GlobalMethods::isIphoneDevice()) {
        layoutForPhone();
    } else {
        if (auto equal = m_firstNameLabelEqualHeightToInfoLabel.lock()) equal->setActive(false);
        if (hasSwipeButtons()) {
            std::vector<std::string> buttons;
            // A module gets a button if it has a translation key and m_offers, where set, accepts
            // that key; without m_offers every key passes. Fewer buttons than m_totalButtons may
            // remain, which is why applySwipeGestureSetting counts the finished array again.
            for (std::uint64_t module : CustomerModules::searchListCustomerSubModulesArray())
                if (auto key = CustomerModules::getTranslationKeyForModule(module);
                    key && (!m_offers || m_offers(*key)))
                    buttons.push_back(*key);
            setButtonsArray(buttons);
            // Both settings that notificationCenter reacts to, opening on a tap and showing the
            // photo, arrive through this registration.
            registerNotification(APP_SETTINGS_UPDATE_NOTIF);
            applySwipeGestureSetting();
        }
    }
    ModelSwipeableTableViewCell::initializeCellView();
    setEnableHighlightImageView(true);
}

// Turns the tablet row into the phone row in a fixed order: switch off constraints, remove views,
// clear their pointers, then lay out what is left. There is no way back, as the removed views are
// not kept.
void CustomerSearchTableViewCell::layoutForPhone() {
    // These hold the tablet arrangement. Left active, the shared centre line would contradict
    // placing the e-mail under the mobile, and the 190-point cap would cut a first line that now
    // has the row's width. A pointer that has expired is skipped.
    for (const auto& weak :
         {m_secondInfoImageViewLeadingToFirstDataLabel, m_secondInfoLabelCenterYToFirstDataLabel,
          m_secondInfoDataLabelProportionalWidth, m_firstInfoDataLabelWidthConstraint,
          m_firstNameLabelCenterYToBirthdayImage, m_customerImageHeightLayoutConstraint, m_validateInfoWidthConstraint})
        if (auto constraint = weak.lock()) constraint->setActive(false);
    if (auto height = cellIndicatorImageViewHeight()) height->setConstant(kPhoneIndicatorHeight);
    // This local pointer keeps the label alive between leaving the club block and being added to
    // the front view again further down.
    auto club = clubDataLabel();
    // What a phone row has no room for leaves the row.
    std::vector<std::shared_ptr<ui::View>> dropped{customerImageView(),          m_spaceView.lock(),
                                                   customerClubInfoView(),       custGroupColorDataLabel(),
                                                   custGroupColorImageView(),    loyalDataLabel(),
                                                   validateInfoImageView(),      birthdayImageView(),
                                                   firstInfoImageView(),         secondInfoImageView(),
                                                   thirdInfoImageView(),         thirdInfoDataLabel(),
                                                   firstInfoGdprLockImageView(), secondInfoGdprLockImageView(),
                                                   thirdInfoGdprLockImageView()};
    // The label leaves its block first, because it is the one part of the block that a phone row
    // keeps.
    if (club) club->removeFromSuperview();
    // Removing a view also removes the constraints that refer to it. That frees the mobile and
    // e-mail from the icons, locks and spacer, so they can be given new leading edges below.
    for (const auto& view : dropped)
        if (view) view->removeFromSuperview();
    // Cleared pointers are how the rest of the class recognizes a phone row's missing parts:
    // updateUI, applySkin and fitLockRoom test each view and pass over the null ones.
    m_customerImageView.reset();
    m_spaceView.reset();
    m_customerClubInfoView.reset();
    m_custGroupColorDataLabel.reset();
    m_custGroupColorImageView.reset();
    m_loyalDataLabel.reset();
    m_validateInfoImageView.reset();
    m_birthdayImageView.reset();
    m_firstInfoImageView.reset();
    m_secondInfoImageView.reset();
    m_thirdInfoImageView.reset();
    m_thirdInfoDataLabel.reset();
    m_firstInfoGdprLockImageView.reset();
    m_secondInfoGdprLockImageView.reset();
    m_thirdInfoGdprLockImageView.reset();

    // The name over two lines of information, the club beside the row's indicator.
    auto front = swipableView();
    auto indicator = cellIndicatorImageView();
    const auto& guide = frontContentLayoutGuide();
    auto name = firstNameDataLabel();
    auto first = firstInfoDataLabel();
    auto second = secondInfoDataLabel();
    // The name's top constraint was not stored by build, so it is found among the front view's
    // constraints by its first item and attribute. Its distance goes from 12 to 8 points.
    for (const auto& constraint : front->constraints())
        if (constraint->firstItem() == name && constraint->firstAttribute() == ui::LayoutAttribute::Top)
            constraint->setConstant(8);
    // Three stacked lines, all 14 points from the leading edge: the first still hangs 6 points
    // below the name from build, the second 2 points below the first. The trailing limits are at
    // 999, just under required, so they can yield in a very narrow row instead of contradicting
    // the required ones.
    std::vector<Constraint> constraints{
        name->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor(), kSearchRowMargin),
        first->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor(), kSearchRowMargin),
        second->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor(), kSearchRowMargin),
        second->topAnchor().constraintEqualToAnchor(first->bottomAnchor(), 2),
        withPriority(name->trailingAnchor().constraintLessThanOrEqualToAnchor(indicator->leadingAnchor(), -8), 999),
        withPriority(second->trailingAnchor().constraintLessThanOrEqualToAnchor(indicator->leadingAnchor(), -8), 999),
    };
    if (club) {
        club->setTranslatesAutoresizingMaskIntoConstraints(false);
        front->addSubview(club);
        // Stronger than the low resistance of the name and the first line, so in a narrow row
        // those shrink while the club keeps its text.
        club->setContentCompressionResistancePriority(ui::kLayoutPriorityDefaultHigh,
                                                      ui::LayoutConstraintAxis::Horizontal);
        constraints.push_back(club->centerYAnchor().constraintEqualToAnchor(indicator->centerYAnchor()));
        constraints.push_back(indicator->leadingAnchor().constraintEqualToAnchor(club->trailingAnchor(), 5));
        // With a club on the row, the name and the first line must end 8 points before it. The
        // second line keeps the indicator as its limit.
        constraints.push_back(
            withPriority(first->trailingAnchor().constraintLessThanOrEqualToAnchor(club->leadingAnchor(), -8), 999));
        constraints.push_back(
            withPriority(name->trailingAnchor().constraintLessThanOrEqualToAnchor(club->leadingAnchor(), -8), 999));
    }
    ui::LayoutConstraint::activateConstraints(constraints);
    // The indicator turns transparent but stays in the layout, because the club and the trailing
    // limits are anchored to it.
    if (m_openedInEditViewController)
        if (indicator) indicator->setAlpha(0);
}

void CustomerSearchTableViewCell::setIsSwipableViewOpened(bool opened) {
    // A row with fewer than two buttons cannot be opened, and closing it is ignored too. NotFound
    // needs its own test, since it would pass as a large count.
    if (m_totalButtons < 2 || m_totalButtons == static_cast<std::uint64_t>(ns::NotFound)) return;
    ModelSwipeableTableViewCell::setIsSwipableViewOpened(opened);
    // Has to follow the base call: showLoyalPoints asks isSwipableViewOpened() to choose between
    // one line and several.
    if (!GlobalMethods::isIphoneDevice()) showLoyalPoints();
}

void CustomerSearchTableViewCell::showLoyalPoints() {
    auto loyal = loyalDataLabel();
    if (!loyal) return;
    // Empty points mean that the store does not compute them or that they could not be formatted.
    // The old text is cleared so that a reused row does not show another customer's balance.
    if (m_loyalPoints.empty()) {
        loyal->setText("");
        return;
    }
    // The points in the number's font, then their caption: beside them in a closed row; under them in an open one,
    // where the club block has only the room the lines leave it and a caption longer in some languages ("Πόντοι
    // επιβράβευσης") would take the e-mail's.
    const bool opened = isSwipableViewOpened();
    const std::string caption = AppNeighbours::sessionRecords()->translate("labelLoyal");
    ns::AttributedString text(m_loyalPoints);
    ns::Value numberFont{ns::Dictionary()};
    if (auto font = UIFontSkin::fontWithStyle(4, 4)) numberFont.set(ui::kFontAttributeName, ns::Value(font));
    // The range is taken before the caption is added, so the number font covers the points alone:
    // for "120" it is {0, 3}, and the caption keeps the label's own font. Without a font the
    // dictionary is empty and nothing changes.
    text.addAttributes(numberFont, {0, text.length()});
    text.append(ns::AttributedString((opened ? "\n" : "  ") + caption));
    // An open row's lines are never cut; its caption wraps between words where it is wider than the usual one
    // ("Loyalty points"), so that the block leaves the e-mail beside it its room.
    loyal->setNumberOfLines(opened ? 0 : 1);
    loyal->setLineBreakMode(opened ? ui::LineBreakMode::ByWordWrapping : ui::LineBreakMode::ByTruncatingTail);
    // 0 lifts the limit again. Each of these settings is written for both states, because the same
    // label goes back and forth as the row opens and closes.
    loyal->setPreferredMaxLayoutWidth(opened ? kOpenCaptionWidth : 0);
    loyal->setAttributedText(text);
}

// The locks' alpha serves as the flag: updateUI sets it to 0 and checkToLimitCustomerField raises
// it to 1. One visible lock opens the room on all three lines, so their texts stay aligned. It
// must run after the last lock has been decided.
void CustomerSearchTableViewCell::fitLockRoom() {
    bool anyLock = false;
    for (const auto& lock : {firstInfoGdprLockImageView(), secondInfoGdprLockImageView(), thirdInfoGdprLockImageView()})
        anyLock = anyLock || (lock && lock->alpha() > 0);
    // Even positions are lock widths (14 or 0) and odd ones are gaps (4 or 0), in the order in
    // which build stored them.
    for (std::size_t i = 0; i < m_lockRoomConstraints.size(); ++i)
        if (auto constraint = m_lockRoomConstraints[i].lock())
            constraint->setConstant(anyLock ? (i % 2 == 0 ? kLockSide : kInfoIconGap) : 0);
}

// Returns why a field is limited, and on a tablet also shows the lock when the reason is consent.
// The scenario is tested first and wins, so a field limited by it shows no lock. It uses
// m_scenarioCode, which updateUI must have set for the present customer.
int CustomerSearchTableViewCell::checkToLimitCustomerField(const std::string& column, bool shouldCheckCustParam) {
    int limit = kNoLimit;
    if (shouldCheckCustParam && CustParamView::shouldHideField(column, m_scenarioCode)) limit = kLimitedByScenario;
    if (limit == kNoLimit && !CustomerModelMethods::isAllowedCommunicationWay(column, customer())) {
        limit = kLimitedByConsent;
        if (!GlobalMethods::isIphoneDevice()) {
            // Every column other than "mobile" and "email" falls to the third lock; updateUI
            // relies on this for "fullAddress".
            auto lock = column == "mobile"  ? firstInfoGdprLockImageView()
                        : column == "email" ? secondInfoGdprLockImageView()
                                            : thirdInfoGdprLockImageView();
            if (lock) lock->setAlpha(1);
        }
    }
    return limit;
}

std::shared_ptr<ns::AttributedString>
CustomerSearchTableViewCell::createImageLockedLimitedAttributedStringForFieldValue(const std::string& value) {
    // Four blanks before the value, the two after the first taken by the lock.
    auto text = std::make_shared<ns::AttributedString>("    " + value);
    // The attachment is made for the first information label even when the text goes to the
    // second; applySkin gives both the same font style.
    auto lock = CustomerModelMethods::getCustomerGDPRTextAttachmentAttributedStringForLabel(firstInfoDataLabel());
    if (lock && lock->length() > 0) {
        // With a lock available, "4567" becomes one blank, the lock, one blank and "4567". Without
        // one, the four blanks stay, so the value begins at an indent all the same.
        ns::AttributedString locked(" ");
        locked.append(*lock);
        locked.append(ns::AttributedString(" " + value));
        *text = locked;
    }
    return text;
}

std::shared_ptr<ui::Color> CustomerSearchTableViewCell::getColorForDataOrigin(std::int64_t origin) {
    // Only 2 and 3 have colours of their own; every other number, 0 or 1 for example, takes the
    // server colour.
    const char* name = origin == 2   ? "dataOriginLocalColor"
                       : origin == 3 ? "dataOriginLiteColor"
                                     : "dataOriginServerColor";
    return UIColorSkin::colorThemeName(name, kColorCategoryBack);
}

// The mark is hidden when there is no customer. Its 18 points of width and the gaps around it stay
// in the layout, so the missing-information mark does not shift with it.
void CustomerSearchTableViewCell::checkForCustomerBirthday() {
    auto birthday = birthdayImageView();
    auto shown = customer();
    if (birthday) birthday->setHidden(!(shown && shown->hasBirthdayToday()));
}

// Applies the photo setting to the row by changing the height constraint; the width and the texts'
// start follow from it. It returns early on a phone, where the photo has been removed.
void CustomerSearchTableViewCell::updateCellForCustomerImageAnimated(bool animated) {
    auto height = customerImageHeightLayoutConstraint();
    auto photo = customerImageView();
    auto shown = customer();
    if (!height || !photo) return;
    if (AppSettings::showCustomerImageInSearchCell()) {
        // The constant is written only when the photo is closed, but the picture is set every
        // time, since a reused row may show another customer. Without a customer the picture is
        // cleared.
        if (height->constant() == 0) height->setConstant(kPhotoHeight);
        photo->setImage(shown ? shown->getCustomerImageForList(true) : nullptr);
    } else if (height->constant() != 0) {
        // The last picture stays set in the view; at height 0 the clipping shows nothing of it.
        height->setConstant(0);
    }
    if (animated) {
        auto front = swipableView();
        // Running the layout inside the animation is what makes the texts slide. Without it the
        // new constant would simply take effect at the next layout pass.
        ui::View::animate(0.25, [front] {
            if (front) front->layoutIfNeeded();
        });
    }
}

// Fills the row from its customer in dependent steps: scenario, cleared locks, mobile and e-mail
// limits, the tablet-only parts, then the texts. Without a customer it changes nothing.
void CustomerSearchTableViewCell::updateUI() {
    auto shown = customer();
    if (!shown) return;
    const std::string mainClub = shown->getMainClub();
    auto club = Club::cachedClubWithCode(mainClub);
    // Set before any field is checked, because checkToLimitCustomerField reads it. It becomes
    // empty when the main club is not found, so that no code is left over from the row's previous
    // customer.
    m_scenarioCode = club ? textOf(club->cust_param_scenario()) : std::string();
    bool checkScenario = false;
    if (!m_scenarioCode.empty()) {
        auto scenario = CustParamScenario::cachedScenarioWithCode(m_scenarioCode);
        // The scenario's field rules count only if the scenario is found and applies to the
        // customer's current store; otherwise consent alone can limit a field.
        checkScenario = scenario && scenario->shouldCheckFieldsForCurstore(textOf(shown->curstore()));
    }
    // The checks below only switch locks on, so a reused row would keep the previous customer's
    // locks without this reset.
    for (const auto& lock : {firstInfoGdprLockImageView(), secondInfoGdprLockImageView(), thirdInfoGdprLockImageView()})
        if (lock) lock->setAlpha(0);

    // Mobile: none when the scenario's overview hides it; masked when limited, with a lock on a phone.
    std::string mobile;
    std::shared_ptr<ns::AttributedString> mobileLocked;
    bool mobileMasked = false;
    const auto hidden = CustParamView::getHiddenOverviewFieldsForScenario(m_scenarioCode);
    const bool mobileHidden = hidden && std::find(hidden->begin(), hidden->end(), "mobile") != hidden->end();
    if (!mobileHidden) mobile = shown->valueDescriptionForKey("mobile");
    // An empty value is not checked at all, so a line without text gets no lock from the check.
    // The e-mail follows the same rule.
    if (!mobile.empty()) {
        const int limit = checkToLimitCustomerField("mobile", checkScenario);
        // Compares by rank, so it depends on the order of the limit constants: each value from
        // kLimitedByScenario upwards masks the text.
        mobileMasked = limit >= kLimitedByScenario;
        if (mobileMasked) mobile = NSStringAdditions::limitDisplayAtString(ns::Value(mobile)).stringValue();
        // Built after masking, so the text beside the lock is the masked one. A tablet needs no
        // such string, as its lock is a separate image that the check has already shown.
        if (limit == kLimitedByConsent && GlobalMethods::isIphoneDevice())
            mobileLocked = createImageLockedLimitedAttributedStringForFieldValue(mobile);
    }
    // Trimming first makes an e-mail of blanks alone count as empty, so it is neither checked nor
    // given a lock.
    std::string email = trimmedText(shown->email());
    std::shared_ptr<ns::AttributedString> emailLocked;
    bool emailMasked = false;
    if (!email.empty()) {
        const int limit = checkToLimitCustomerField("email", checkScenario);
        emailMasked = limit >= kLimitedByScenario;
        if (emailMasked) email = NSStringAdditions::limitDisplayAtString(ns::Value(email)).stringValue();
        if (limit == kLimitedByConsent && GlobalMethods::isIphoneDevice())
            emailLocked = createImageLockedLimitedAttributedStringForFieldValue(email);
    }

    if (auto clubLabel = clubDataLabel()) {
        // The club is named only when it is found and its list label flag is set and not 0. In all
        // other cases the text is cleared, which matters in a reused row.
        const bool listed = club && !club->list_view_label().isNull() && club->list_view_label().integerValue() != 0;
        clubLabel->setText(listed ? Club::getDescrForClub(club.get()) : std::string());
    }

    if (!GlobalMethods::isIphoneDevice()) {
        auto store = Store::getCachedStore(Globals::sharedSingletonInstance()->storeCode().value_or(""));
        // A store that is not found, or whose flag is null or 0, leaves the points empty, and
        // showLoyalPoints then clears the label.
        const bool computes = store && !store->calc_loyal().isNull() && store->calc_loyal().integerValue() != 0;
        // The balance is read again when it was cleared (after a sale or a recalculation on the server).
        m_loyalPoints =
            computes ? GlobalFormatters::numFormatter()->stringFromNumber(ns::Value(shown->getLoyal())).value_or("")
                     : std::string();
        // Runs once m_loyalPoints is set. The text stays in that member, so opening or closing the
        // row later can lay it out again without reading the balance.
        showLoyalPoints();
        auto groupLabel = custGroupColorDataLabel();
        auto groupImage = custGroupColorImageView();
        const std::string groupCode = textOf(shown->mainCustgroupcolor());
        // An empty code skips the lookup and is treated like an unknown group: the text is cleared
        // and the colour square hidden, so its old colour need not be reset.
        auto group = groupCode.empty() ? nullptr : CustGroupColor::cachedCustGroupColor(groupCode);
        if (groupLabel) groupLabel->setText(group ? CustGroupColor::getDescrForCustGroupColor(group.get()) : "");
        if (groupImage) {
            groupImage->setHidden(!group);
            if (group) groupImage->setBackgroundColor(group->getBackgroundRGBColor());
        }
        if (auto address = thirdInfoDataLabel()) {
            // May show the third lock before it is known whether there is an address. Both kinds
            // of limit ask for the masked form of the description.
            const int limit = checkToLimitCustomerField("fullAddress", checkScenario);
            const std::string text = CustParamAddress::getFullDescriptionOfAddressForModel(shown.get(), mainClub,
                                                                                           kOverview, limit > kNoLimit);
            // A lock beside an empty line would mean nothing, so it is taken back. This has to
            // happen before fitLockRoom counts the visible locks.
            if (text.empty())
                if (auto lock = thirdInfoGdprLockImageView()) lock->setAlpha(0);
            address->setText(text);
            address->setLineBreakMode(lineEnding(limit > kNoLimit));
        }
        if (auto origin = dataOriginImageView())
            origin->setBackgroundColor(getColorForDataOrigin(shown->dataOriginType().integerValue()));
        checkForCustomerBirthday();
        auto width = validateInfoWidthConstraint();
        auto mark = validateInfoImageView();
        // Width and picture go together: the mark opens to its width and then picks its state. In
        // the other case a width of 0 hides it, whatever its last state was.
        if (CustomerModelMethods::shouldShowValidateInfoAlertForCustomer(shown)) {
            if (width) width->setConstant(kValidateInfoWidth);
            // A negative value, -1 for example, selects the missing-signature picture; 0 and above
            // select state 0, the missing-information picture. applySkin assigns both pictures.
            if (mark) mark->setCurrentState(shown->validate_info().integerValue() < 0 ? kMissingSignatureState : 0);
        } else if (width) {
            width->setConstant(0);
        }
        updateCellForCustomerImageAnimated(false);
        // Stands after the address check, since that is the last step that can show or hide a
        // lock.
        fitLockRoom();
    }

    std::string name = trimmedText(shown->fname());
    const std::string last = trimmedText(shown->lname());
    // Two blanks separate the names only when both exist: "Ann" and "Lee" give "Ann  Lee", while a
    // last name alone gives "Lee" with nothing before it.
    if (!last.empty()) name += (name.empty() ? "" : "  ") + last;
    if (auto nameLabel = firstNameDataLabel()) nameLabel->setText(name);

    std::string firstText = mobile;
    std::shared_ptr<ns::AttributedString> firstLocked = mobileLocked;
    std::string secondText = email;
    std::shared_ptr<ns::AttributedString> secondLocked = emailLocked;
    bool firstMasked = mobileMasked;
    bool secondMasked = emailMasked;
    // A phone row has no icons to tell the lines apart, so without a mobile the e-mail moves up to
    // the first line together with its lock and mask state, and the second line is emptied. A
    // tablet keeps each value beside its icon.
    if (GlobalMethods::isIphoneDevice() && mobile.empty()) {
        firstText = email;
        firstLocked = emailLocked;
        firstMasked = emailMasked;
        secondText.clear();
        secondLocked.reset();
        secondMasked = false;
    }
    // Writes either the string with the lock or the plain text, then the ending that suits it. The
    // ending is set on every fill, because a reused label may last have held a masked value.
    auto fill = [](const std::shared_ptr<ZOVLabel>& label, const std::string& text,
                   const std::shared_ptr<ns::AttributedString>& locked, bool masked) {
        if (!label) return;
        if (locked)
            label->setAttributedText(*locked);
        else
            label->setText(text);
        label->setLineBreakMode(lineEnding(masked));
    };
    fill(firstInfoDataLabel(), firstText, firstLocked, firstMasked);
    fill(secondInfoDataLabel(), secondText, secondLocked, secondMasked);
    if (auto minimum = m_firstInfoMinimumWidth.lock(); minimum && !GlobalMethods::isIphoneDevice()) {
        auto first = firstInfoDataLabel();
        // Measured after the text is written, as the natural width depends on it. A mobile 101
        // points wide gets a floor of 70.7, rounded up to 71, the room it needs at its smallest
        // scale.
        minimum->setConstant(first ? std::ceil(first->intrinsicContentSize().width * kInfoMinimumScale) : 0);
    }
}

void CustomerSearchTableViewCell::notificationCenter(const ns::Notification& notification) {
    // The notification's object is expected to be an array with the keys of the changed settings;
    // anything else is ignored.
    if (notification.name != APP_SETTINGS_UPDATE_NOTIF || !notification.object.isArray()) return;
    auto changed = [&](int setting) {
        const std::string key = AppSettings::getKeyCodeForAppSetting(setting);
        // Looks for the setting's key among the entries and passes over those that are not
        // strings. One notification may carry both keys, so the two settings are tested
        // separately.
        for (const ns::Value& entry : notification.object.array())
            if (entry.isString() && entry.string() == key) return true;
        return false;
    };
    if (changed(AppSettings::kOpenSearchCustomerOnTap)) applySwipeGestureSetting();
    if (changed(AppSettings::kShowCustomerImageInSearchCell)) {
        // The row may be gone by the time the main queue runs the block. A weak pointer does not
        // prolong its life, and a failed lock makes the cast null, so nothing is done.
        std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            if (auto self = std::dynamic_pointer_cast<CustomerSearchTableViewCell>(weak.lock()))
                self->updateCellForCustomerImageAnimated(true);
        });
    }
}

void CustomerSearchTableViewCell::applySkin() {
    ModelSwipeableTableViewCell::applySkin();
    auto name = firstNameDataLabel();
    // Until build has stored the labels there is nothing to style, and the remaining steps are
    // left out.
    if (!name) return;
    UIViewTheme::applyThemeTextColorName(name, "tintDefaultColor");
    UIViewTheme::applyThemeFontStyle(name, GlobalMethods::isIphoneDevice() ? 2 : 4, 4);
    name->setAdjustsFontSizeToFitWidth(true);
    name->setMinimumScaleFactor(kInfoMinimumScale);
    for (const auto& label : {firstInfoDataLabel(), secondInfoDataLabel(), thirdInfoDataLabel()}) {
        if (!label) continue;
        UIViewTheme::applyThemeTextColorName(label, "customerListDetailColor");
        UIViewTheme::applyThemeFontStyle(label, 2, 2);
    }
    // Each information line is one line that shrinks to fit the room it has: a row narrowed by its open buttons
    // keeps its mobile, e-mail and address whole (a masked value is one long word, never broken inside).
    for (const auto& label : {firstInfoDataLabel(), secondInfoDataLabel(), thirdInfoDataLabel()}) {
        if (!label) continue;
        label->setNumberOfLines(1);
        label->setAdjustsFontSizeToFitWidth(true);
        // The same scale sets the mobile's minimum width in updateUI. If the two differed, the
        // floor would no longer match the width of the text at its smallest.
        label->setMinimumScaleFactor(kInfoMinimumScale);
    }
    for (const auto& label : {clubDataLabel(), loyalDataLabel(), custGroupColorDataLabel()}) {
        if (!label) continue;
        UIViewTheme::applyThemeTextColorName(label, "customerListDetailColor");
        UIViewTheme::applyThemeFontStyle(label, 2, 2);
    }
    // Copies the colour applied in the loop above, so it must come after it. The points then keep
    // their colour while the row is highlighted.
    if (auto loyal = loyalDataLabel()) loyal->setHighlightedTextColor(loyal->textColor());
    for (const auto& image : {firstInfoImageView(), secondInfoImageView(), thirdInfoImageView(), birthdayImageView()})
        if (image) image->applyThemeTintColorName("customerListDetailImagesColor", kColorCategoryBack);
    setCustomSeparatorStyle(11);
    // What follows concerns photo, icons, marks and locks that layoutForPhone has removed, and the
    // buttons that only a tablet row is given.
    if (GlobalMethods::isIphoneDevice()) return;
    if (auto photo = customerImageView()) UIViewTheme::applyTheme(photo, 4);
    const std::pair<std::shared_ptr<ZOVImageView>, const char*> pictures[] = {
        {firstInfoImageView(), "detailMobileImage"},
        {secondInfoImageView(), "detailMailImage"},
        {thirdInfoImageView(), "detailAddressImage"},
        {birthdayImageView(), "customerBirthdayImage"},
    };
    for (const auto& [view, picture] : pictures)
        if (view) view->applyThemeBackgroundImageNameUsingRenderingMode(picture, AppImageGroups::kCustomer, true);
    if (auto mark = validateInfoImageView()) {
        // One picture for each state that updateUI can select: 0 for missing information, and the
        // other for a missing signature.
        mark->applyThemeBackgroundImageName("customerMissingInfo", AppImageGroups::kCustomer, 0);
        mark->applyThemeBackgroundImageName("customerMissingSignature", AppImageGroups::kCustomer,
                                            static_cast<std::int64_t>(kMissingSignatureState));
    }
    if (auto buttons = buttonsView())
        UIViewTheme::applyThemeBackgroundColorName(buttons, "customerListSwipeButtonsColor");
    for (const auto& lock : {firstInfoGdprLockImageView(), secondInfoGdprLockImageView(), thirdInfoGdprLockImageView()})
        if (lock)
            lock->applyThemeBackgroundImageNameUsingRenderingMode("gdprInfoLockIcon", AppImageGroups::kCustomer, false);
}

// The object is created on first use and the same one is returned afterwards, with a link to the
// base class's object and a factory for new cells. objectClass() gives an instance this same
// object.
const ns::Class& CustomerSearchTableViewCell::staticClass() {
    static const ns::Class cls("CustomerSearchTableViewCell", &ModelSwipeableTableViewCell::staticClass(),
                               [] { return ui::View::create<CustomerSearchTableViewCell>(); });
    return cls;
}
const ns::Class& CustomerSearchTableViewCell::objectClass() const { return staticClass(); }
