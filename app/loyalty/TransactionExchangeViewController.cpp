/*
 * Runs the gift exchange screen: the user picks a club's gifts from one table and sees the chosen
 * lines, by club, in a second. Both tables read the exchange model through availableRows and
 * selectedRowsForClub, which keep filtered copies while a search text applies. Adding a gift or
 * changing a quantity first asks whether the points allow it, then hands the line to the document
 * engine if there is one; additions reach the model last. Filtered copies must be dropped before a
 * reload, or old rows return. The model has to be loaded before the view, because viewDidLoad
 * picks buttons, columns and the address control from it.
 */
#include "loyalty/TransactionExchangeViewController.h"

#include <algorithm>

#include "DataPicker/NumPadViewController.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "HeaderViews/TableViewSectionHeaderView.h"
#include "ModelDataPicker/SearchClasses/SearchTextField.h"
#include "ModelDataPicker/SearchClasses/SearchTextFieldView.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVTextField.h"
#include "ZOVClasses/ZOVView.h"
#include "customers/edit/CustomerAddressViewController.h"
#include "documents/TransactionsObject.h"
#include "loyalty/LoyaltyValues.h"
#include "loyalty/TransactionExchangeClubSelectionViewController.h"
#include "loyalty/TransactionExchangeObject.h"
#include "loyalty/TransactionExchangeSaving.h"
#include "loyalty/TransactionExchangeTableViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "records/AppImageGroups.h"
#include "records/Club.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/Dt.h"
#include "records/Gt.h"
#include "records/GtShipping.h"
#include "records/LoyalExchangeGift.h"
#include "records/RecordValues.h"
#include "ui/Color.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/LayoutPriority.h"
#include "ui/NavigationController.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace {

// Used both to register the scene's builder and as the nib name given to a new screen in
// registerScreens. The two uses must agree, or the screen would ask for a nib that has no builder.
constexpr const char* kExchangeSceneNibName = "TransactionExchangeStoryboardID";
// Must equal the column name the rows pass with their editing events. The editing methods compare
// against it, and an event with another column is let through without touching a line.
constexpr const char* kQtyColumn = "qty";
// Serves as the alert's title key and also as its identity: the alert callback compares the title
// it receives with this text to know that the answer belongs to the cancel question.
constexpr const char* kCancelAlertTitle = "alertTitleCancelExchange";

// The scene's measures.
constexpr double kClubStripHeight = 90;
constexpr double kClubListWidth = 260;
constexpr double kTitleHeight = 44;
constexpr double kColumnHeaderHeight = 40;
constexpr double kTitleInset = 12;
constexpr double kBorderThickness = 1;
constexpr double kVerticalBorderWidth = 6;
constexpr double kArrowSize = 16;
constexpr double kAddressSize = 30;
constexpr double kSearchWidth = 220;
constexpr double kSearchHeight = 36;
constexpr double kSearchShare = 0.35;

// Theme codes.
constexpr std::int64_t kLeftSideLineLayerTheme = 12;
constexpr std::int64_t kRightSideLineLayerTheme = 13;
constexpr std::int64_t kRoundLayerTheme = 34;
constexpr std::int64_t kAddressBorderLayerTheme = 10;
constexpr std::int64_t kAddressBorderColorIndex = 7;
constexpr std::int64_t kListBorderColorIndex = 8;
constexpr std::int64_t kHighlightedColorIndex = 13;
constexpr double kArrowAngle = 3.14159265358979323846 / 4;

// Turns a record's club value into an optional code. A value that is not a string and an empty
// string both become nullopt, so "no club" has a single form when it is compared with the selected
// club or passed to shouldModifyExchangedLoyal, which allows a change that has no club.
std::optional<std::string> clubOf(const ns::Value& club) {
    if (!club.isString() || club.stringValue().empty()) return std::nullopt;
    return club.stringValue();
}

// A decimal number typed or formatted by the keypad (grouping separators allowed); 0 when it does not read.
double decimalOf(const std::string& text) {
    // The two formatters are tried in turn, and the first that can read the text decides. A text
    // that neither reads, such as one emptied by a deletion, counts as 0, so the caller computes
    // with a quantity of 0 instead of stopping.
    if (auto number = GlobalFormatters::decimalFormatter()->numberFromString(text)) return *number;
    if (auto number = GlobalFormatters::numFormatter()->numberFromString(text)) return *number;
    return 0;
}

// Creates a view that is placed by constraints alone. Without switching off the autoresizing
// translation, the frame given here would be turned into constraints of its own and fight those
// activated later. The scene's root is made without this helper, because its size comes from
// whoever shows it.
template <class T>
std::shared_ptr<T> make(const ui::Rect& frame = ui::Rect()) {
    auto view = ui::View::create<T>(frame);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    return view;
}

// Ties the four edges of one view to another. Both must already share an ancestor when this runs,
// since constraints between unrelated view trees cannot be activated; callers therefore add the
// subview first.
void pin(const ui::ViewPtr& view, const ui::ViewPtr& to) {
    ui::LayoutConstraint::activateConstraints({
        view->topAnchor().constraintEqualToAnchor(to->topAnchor()),
        view->bottomAnchor().constraintEqualToAnchor(to->bottomAnchor()),
        view->leadingAnchor().constraintEqualToAnchor(to->leadingAnchor()),
        view->trailingAnchor().constraintEqualToAnchor(to->trailingAnchor()),
    });
}

}  // namespace

// The scene: the club chooser's container (a strip above the two columns, or a list beside them), then the two
// columns: each a title bar, a thin border, its column header and its table. The arrow between the titles points
// from the gifts to the chosen ones; the selected column's title bar holds the shipping-address control.
struct TransactionExchangeViewControllerNib {
    // Builds the whole view tree in code and returns its root. The outlets are filled in only when
    // the owner is this screen; for another owner the views are still built and returned, but
    // nobody is given the parts. Subviews are held by their parents, so the local pointers may go
    // once the tree stands.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 700));
        auto clubs = make<ZOVView>();
        auto available = make<ZOVView>();
        auto selected = make<ZOVView>();
        auto vertical = make<ZOVImageView>();
        auto arrowContainer = make<ZOVView>();
        auto arrow = make<ZOVImageView>();
        // The order of adding is the drawing order: the border and the arrow come after the two
        // columns and so lie over them. viewDidLoad raises both again later.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{clubs, available, selected, vertical, arrowContainer})
            root->addSubview(v);
        arrowContainer->addSubview(arrow);
        // The arrow lies across the edge between the two title bars. With touches off, a tap on it
        // reaches what is underneath instead of being swallowed.
        arrowContainer->setUserInteractionEnabled(false);

        struct Column {
            std::shared_ptr<ZOVView> title;
            std::shared_ptr<ZOVLabel> label;
            std::shared_ptr<ZOVImageView> border;
            std::shared_ptr<ZOVView> header;
            std::shared_ptr<ZOVTableView> table;
        };
        // Stacks one column from top to bottom: title 44, border 1, column header 40, and the
        // table takes the rest, so the table starts 85 points below the column's top. In a 700
        // point high scene without safe area insets and with the 90 point club strip, that is at
        // 175, which leaves 525 for rows. The column view must already be in the tree's parent,
        // but its own width may still be open.
        auto column = [](const std::shared_ptr<ZOVView>& in) {
            Column c{make<ZOVView>(), make<ZOVLabel>(), make<ZOVImageView>(), make<ZOVView>(),
                     make<ZOVTableView>(ui::Rect(0, 0, 500, 400))};
            for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{c.title, c.border, c.header, c.table})
                in->addSubview(v);
            c.title->addSubview(c.label);
            c.label->setBackgroundColor(ui::Color::clearColor());
            // A long translated title shrinks to 70 percent of its font size at most before it is
            // cut, because the title shares its bar with the search field and, on the right, the
            // address control.
            c.label->setAdjustsFontSizeToFitWidth(true);
            c.label->setMinimumScaleFactor(0.7);
            ui::LayoutConstraint::activateConstraints({
                c.title->topAnchor().constraintEqualToAnchor(in->topAnchor()),
                c.title->leadingAnchor().constraintEqualToAnchor(in->leadingAnchor()),
                c.title->trailingAnchor().constraintEqualToAnchor(in->trailingAnchor()),
                c.title->heightAnchor().constraintEqualToConstant(kTitleHeight),
                c.label->leadingAnchor().constraintEqualToAnchor(c.title->leadingAnchor(), kTitleInset),
                c.label->centerYAnchor().constraintEqualToAnchor(c.title->centerYAnchor()),
                c.border->topAnchor().constraintEqualToAnchor(c.title->bottomAnchor()),
                c.border->leadingAnchor().constraintEqualToAnchor(in->leadingAnchor()),
                c.border->trailingAnchor().constraintEqualToAnchor(in->trailingAnchor()),
                c.border->heightAnchor().constraintEqualToConstant(kBorderThickness),
                c.header->topAnchor().constraintEqualToAnchor(c.border->bottomAnchor()),
                c.header->leadingAnchor().constraintEqualToAnchor(in->leadingAnchor()),
                c.header->trailingAnchor().constraintEqualToAnchor(in->trailingAnchor()),
                c.header->heightAnchor().constraintEqualToConstant(kColumnHeaderHeight),
                c.table->topAnchor().constraintEqualToAnchor(c.header->bottomAnchor()),
                c.table->leadingAnchor().constraintEqualToAnchor(in->leadingAnchor()),
                c.table->trailingAnchor().constraintEqualToAnchor(in->trailingAnchor()),
                c.table->bottomAnchor().constraintEqualToAnchor(in->bottomAnchor()),
            });
            return c;
        };
        Column left = column(available);
        Column right = column(selected);
        left.label->setTextAlignment(ui::TextAlignment::Left);
        right.label->setTextAlignment(ui::TextAlignment::Left);

        // The address control: the validation state in a round image under a title-less button.
        auto address = make<ZOVView>();
        auto addressImage = make<ZOVImageView>();
        auto addressButton = make<ZOVButton>();
        right.title->addSubview(address);
        address->addSubview(addressImage);
        address->addSubview(addressButton);
        // The button was added after the image and covers the control's whole area, so it receives
        // the tap while the image below shows the state.
        pin(addressButton, address);
        ui::LayoutConstraint::activateConstraints({
            address->trailingAnchor().constraintEqualToAnchor(right.title->trailingAnchor(), -kTitleInset),
            address->centerYAnchor().constraintEqualToAnchor(right.title->centerYAnchor()),
            address->widthAnchor().constraintEqualToConstant(kAddressSize),
            address->heightAnchor().constraintEqualToConstant(kAddressSize),
            right.label->trailingAnchor().constraintLessThanOrEqualToAnchor(address->leadingAnchor(), -kTitleInset),
            addressImage->centerXAnchor().constraintEqualToAnchor(address->centerXAnchor()),
            addressImage->centerYAnchor().constraintEqualToAnchor(address->centerYAnchor()),
            addressImage->widthAnchor().constraintEqualToConstant(kAddressSize),
            addressImage->heightAnchor().constraintEqualToConstant(kAddressSize),
        });
        // The search fields' places: at the trailing end of each title bar (before the address control).
        auto searchLeft = make<ZOVView>();
        // The right search field ends 54 points before the bar's edge: 12 of margin, 30 for the
        // address control and 12 between the two. The left bar has no such control, so its field
        // ends 24 points before the edge.
        auto searchRight = make<ZOVView>();
        left.title->addSubview(searchLeft);
        right.title->addSubview(searchRight);
        ui::LayoutConstraint::activateConstraints({
            searchLeft->trailingAnchor().constraintEqualToAnchor(left.title->trailingAnchor(), -kTitleInset * 2),
            searchRight->trailingAnchor().constraintEqualToAnchor(right.title->trailingAnchor(),
                                                                  -(kTitleInset * 2 + kAddressSize)),
        });
        for (const auto& search : {searchLeft, searchRight}) {
            // A share of the bar, so that the title keeps its room in narrow columns.
            auto share = search->widthAnchor().constraintEqualToAnchorMultiplier(search->superview()->widthAnchor(),
                                                                                 kSearchShare);
            // The share is below required priority so that the 220 point cap can win. A 512 point
            // bar gives the field 0.35 * 512 = 179 points; a 700 point bar would ask for 245 and
            // gets 220. If the share were required, the two constraints would contradict each
            // other on wide bars.
            share->setPriority(ui::kLayoutPriorityDefaultHigh);
            ui::LayoutConstraint::activateConstraints({
                share,
                search->widthAnchor().constraintLessThanOrEqualToConstant(kSearchWidth),
                search->heightAnchor().constraintEqualToConstant(kSearchHeight),
                search->centerYAnchor().constraintEqualToAnchor(search->superview()->centerYAnchor()),
            });
        }
        ui::LayoutConstraint::activateConstraints({
            left.label->trailingAnchor().constraintLessThanOrEqualToAnchor(searchLeft->leadingAnchor(), -kTitleInset),
            right.label->trailingAnchor().constraintLessThanOrEqualToAnchor(searchRight->leadingAnchor(), -kTitleInset),
        });
        // Without the address control the title takes the bar.
        auto titleToEdge = right.label->trailingAnchor().constraintLessThanOrEqualToAnchor(
            right.title->trailingAnchor(), -kTitleInset);
        // This limit names only the label and its bar, so it still holds after the address control
        // or the search place has been taken out of the tree together with the constraints that
        // name them. Otherwise a long title could run past the bar's end.
        titleToEdge->setActive(true);
        auto leftTitleEdge = left.label->trailingAnchor().constraintLessThanOrEqualToAnchor(
            left.title->trailingAnchor(), -kTitleInset * 2);
        // The same fallback for the left title: it keeps a right limit when the search place is
        // removed.
        leftTitleEdge->setActive(true);

        const auto& guide = root->safeAreaLayoutGuide();
        // Two rules place the selected column. The required one starts it where the available
        // column ends; the low priority one starts it where the available column starts and yields
        // as long as the first is active. On 1024 points under the strip, equal widths give 512
        // each. When viewDidLoad switches the first off, the second takes over and the selected
        // column spans all 1024, with the available one lying under it at the same width.
        auto leading = selected->leadingAnchor().constraintEqualToAnchor(available->trailingAnchor());
        auto alone = selected->leadingAnchor().constraintEqualToAnchor(available->leadingAnchor());
        alone->setPriority(ui::kLayoutPriorityDefaultLow);
        auto sameWidth = selected->widthAnchor().constraintEqualToAnchor(available->widthAnchor());
        // Below required, yet above the low priority of the fallback. Without this rank the solver
        // could satisfy the fallback by squeezing the available column to no width at all.
        sameWidth->setPriority(ui::kLayoutPriorityDefaultHigh);
        ui::LayoutConstraint::activateConstraints({
            leading,
            alone,
            sameWidth,
            selected->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor()),
            available->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor()),
            selected->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor()),
            selected->topAnchor().constraintEqualToAnchor(available->topAnchor()),
            clubs->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            clubs->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
            vertical->leadingAnchor().constraintEqualToAnchor(selected->leadingAnchor()),
            vertical->topAnchor().constraintEqualToAnchor(selected->topAnchor()),
            vertical->bottomAnchor().constraintEqualToAnchor(selected->bottomAnchor()),
            vertical->widthAnchor().constraintEqualToConstant(kVerticalBorderWidth),
            arrowContainer->centerXAnchor().constraintEqualToAnchor(available->trailingAnchor()),
            arrowContainer->centerYAnchor().constraintEqualToAnchor(left.title->centerYAnchor()),
            arrowContainer->widthAnchor().constraintEqualToConstant(kArrowSize),
            arrowContainer->heightAnchor().constraintEqualToConstant(kArrowSize),
        });
        // The image fills a container that carries the position. The skin rotates the image only,
        // so the container's frame, which the constraints set, stays upright.
        pin(arrow, arrowContainer);
        // The chooser's two forms: a strip above the columns, or a list beside them.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> strip{
            clubs->trailingAnchor().constraintEqualToAnchor(guide->trailingAnchor()),
            clubs->heightAnchor().constraintEqualToConstant(kClubStripHeight),
            available->topAnchor().constraintEqualToAnchor(clubs->bottomAnchor()),
            available->leadingAnchor().constraintEqualToAnchor(guide->leadingAnchor()),
        };
        // The strip and the list must not be active together: one ends the chooser at the strip's
        // height and starts the columns below it, the other stretches it to the bottom and starts
        // the columns beside it. With the list on 1024 points, 260 go to the clubs and the two
        // columns share 764, so 382 each.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> list{
            clubs->widthAnchor().constraintEqualToConstant(kClubListWidth),
            clubs->bottomAnchor().constraintEqualToAnchor(guide->bottomAnchor()),
            available->topAnchor().constraintEqualToAnchor(guide->topAnchor()),
            available->leadingAnchor().constraintEqualToAnchor(clubs->trailingAnchor()),
        };
        // The strip is the starting form. Both sets are handed to the screen below, so that
        // viewDidLoad can swap them when the chooser is to be a list.
        ui::LayoutConstraint::activateConstraints(strip);

        if (auto screen = std::dynamic_pointer_cast<TransactionExchangeViewController>(owner)) {
            screen->m_availableItemsTableView = left.table;
            screen->m_selectedItemsTableView = right.table;
            screen->m_availableItemsView = available;
            screen->m_selectedItemsView = selected;
            screen->m_availableItemsLabel = left.label;
            screen->m_selectedItemsLabel = right.label;
            screen->m_arrowImageView = arrow;
            screen->m_arrowContainerView = arrowContainer;
            screen->m_availableItemsHeaderContainerView = left.header;
            screen->m_selectedItemsHeaderContainerView = right.header;
            screen->m_addressView = address;
            screen->m_addressButton = addressButton;
            screen->m_addressValidationImageView = addressImage;
            screen->m_availableHorizontalBorderImageView = left.border;
            screen->m_selectedHorizontalBorderImageView = right.border;
            screen->m_verticalBorderImageView = vertical;
            screen->m_clubSelectionContainerView = clubs;
            screen->m_searchAvailableItemsContainerView = searchLeft;
            screen->m_searchSelectedItemsContainerView = searchRight;
            screen->m_selectedItemsViewLeadingContraint = leading;
            screen->m_stripConstraints = strip;
            screen->m_listConstraints = list;
            // The button belongs to the screen's own view tree. A strong pointer in its action
            // would make the screen hold itself through the button and never be released, so the
            // action takes a weak one and does nothing once the screen is gone.
            std::weak_ptr<TransactionExchangeViewController> weak = screen;
            addressButton->addTarget(
                screen,
                [weak](ui::Control&, ui::Event*) {
                    if (auto self = weak.lock()) self->didAddressButtonTapped(nullptr);
                },
                ui::ControlEventTouchUpInside);
        }
        return {root};
    }
};

namespace {
// Registers the screen while the program's static objects are set up, so the storyboard and nib
// names are known without an explicit call from elsewhere. The comma expression exists only to
// give the constant a value after the call.
const bool kTransactionExchangeViewControllerScreensRegistered =
    (TransactionExchangeViewController::registerScreens(), true);
}  // namespace

void TransactionExchangeViewController::registerScreens() {
    // The function-local static makes repeated calls harmless: the lambda runs on the first call
    // and later ones find it done. Nothing called from the lambda may call registerScreens again,
    // because entering the initialisation of a local static a second time from within itself is
    // undefined.
    static const bool registered = [] {
        ui::Nib::registerNib(kExchangeSceneNibName, &TransactionExchangeViewControllerNib::build);
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto screen = std::make_shared<TransactionExchangeViewController>();
            // The nib name has to be set before the view is first needed, since loading the view
            // by that name runs the builder above and fills the outlets.
            screen->setNibName(kExchangeSceneNibName);
            screen->postInit();
            return screen;
        });
        TransactionExchangeTableViewCell::registerNib();
        TransactionExchangeClubSelectionViewController::registerScreens();
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTransactionExchangeViewControllerScreensRegistered;
}

// Picks the screen for the device. On a phone the class is looked up by name, so this code does
// not depend on the phone screen's type, and the result is null if no such class is registered.
// Elsewhere the storyboard makes this class. Callers must be ready for null in both cases.
std::shared_ptr<ZOVViewController> TransactionExchangeViewController::newViewController() {
    if (GlobalMethods::isIphoneDevice()) {
        const ns::Class* phone = ns::Class::named(kPhoneClassName);
        return phone ? std::dynamic_pointer_cast<ZOVViewController>(phone->create()) : nullptr;
    }
    auto board = ui::Storyboard::storyboardWithName(kStoryboardName);
    auto made = board ? board->instantiateViewControllerWithIdentifier(kStoryboardIdentifier) : nullptr;
    return std::dynamic_pointer_cast<TransactionExchangeViewController>(made);
}

bool TransactionExchangeViewController::isGtTransferActiveForSend2() {
    return TransactionExchangeSaving::isGtTransferActiveForSend2();
}

TransactionExchangeViewController::TransactionExchangeViewController() = default;
TransactionExchangeViewController::~TransactionExchangeViewController() = default;

// Gives a shared pointer to this screen for delegates and callbacks. It needs the screen to be
// owned by a shared_ptr already, so it cannot be used in the constructor or the destructor.
std::shared_ptr<TransactionExchangeViewController> TransactionExchangeViewController::self() {
    return std::static_pointer_cast<TransactionExchangeViewController>(shared_from_this());
}

// ---- Loading ----

void TransactionExchangeViewController::loadWithCustomer(const std::shared_ptr<Customer>& customer) {
    loadWithCustomer(customer, {}, nullptr, nullptr);
}

// Builds a model of the screen's own from the customer and lets loadWithTransactionExchangeObject
// keep it. The shorter overload comes here with no clubs and no campaign.
void TransactionExchangeViewController::loadWithCustomer(const std::shared_ptr<Customer>& customer,
                                                         const std::vector<std::string>& clubs,
                                                         const std::shared_ptr<NEBOrmModel>& campaignModel,
                                                         const std::shared_ptr<NEBOrmModel>& campaignActivity) {
    auto model = std::make_shared<TransactionExchangeObject>();
    model->loadCustomer(customer, clubs, campaignModel, campaignActivity);
    loadWithTransactionExchangeObject(model);
}

// Reads the club and customer from the campaign record by key, since the record's concrete type is
// not known here. A record without a customer key, or a customer that cannot be made, leaves the
// screen as it was. A record with a club key gives a list of exactly one club; without the key the
// list stays empty.
void TransactionExchangeViewController::loadWithCampaignModel(const std::shared_ptr<NEBOrmModel>& campaignModel,
                                                              const std::shared_ptr<NEBOrmModel>& campaignActivity) {
    if (!campaignModel) return;
    std::vector<std::string> clubs;
    if (campaignModel->respondsToKey("club")) clubs = {textOf(campaignModel->valueForKey("club"))};
    if (!campaignModel->respondsToKey("customer")) return;
    auto customer = Customer::initWithCustomer(textOf(campaignModel->valueForKey("customer")));
    if (customer) loadWithCustomer(customer, clubs, campaignModel, campaignActivity);
}

// Opens the screen for a sales document. If the caller hands over an exchange of the known model
// type, that one is shared: the screen registers with it but does not own it, so the caller must
// keep it alive. If not, a new model is filled from the engine and owned by the screen.
void TransactionExchangeViewController::loadWithTransactionObject(
    const std::shared_ptr<TransactionsObject>& engine, const std::shared_ptr<LoyaltyExchangeModelInterface>& exchange) {
    m_tranObject = engine;
    m_exchangeObject = exchange;
    if (auto model = TransactionExchangeObject::from(exchange)) {
        reloadWithTransactionExchangeObject(model);
        return;
    }
    auto model = std::make_shared<TransactionExchangeObject>();
    model->loadWithTransactionObject(engine);
    loadWithTransactionExchangeObject(model);
}

// Builds a document header in memory from its key parts (map, pda and customer) and loads the
// exchange from it, for callers that have the keys but no header record.
void TransactionExchangeViewController::loadWithMap(const ns::Value& map, const std::string& pda,
                                                    const std::string& customer) {
    auto header = std::make_shared<Dt>();
    header->setMap(map);
    header->setPda(ns::Value(pda));
    header->setCustomer(ns::Value(customer));
    header->setStatus(ns::Value(static_cast<std::int64_t>(1)));
    auto model = std::make_shared<TransactionExchangeObject>();
    model->loadWithDt(header);
    loadWithTransactionExchangeObject(model);
}

void TransactionExchangeViewController::loadWithTransactionExchangeObject(
    const std::shared_ptr<TransactionExchangeObject>& exchange) {
    // This strong pointer is what keeps a model made by the screen alive. The shared exchange of
    // loadWithTransactionObject goes straight to the reload method and skips this step.
    m_myExchangeObject = exchange;
    reloadWithTransactionExchangeObject(exchange);
}

// Connects the screen to a model, in either order with the view. Before the view is loaded there
// is no chooser yet and prepareForSegue passes the model on later; afterwards the existing chooser
// is loaded here. A finalized exchange is not given to the chooser, as its clubs can no longer be
// changed from this screen.
void TransactionExchangeViewController::reloadWithTransactionExchangeObject(
    const std::shared_ptr<TransactionExchangeObject>& exchange) {
    if (!exchange) return;
    exchange->addDelegate(std::static_pointer_cast<TransactionExchangeDelegate>(self()));
    if (m_clubSelectionViewController && !exchange->isFinalized())
        m_clubSelectionViewController->loadWithTransactionExchangeObject(exchange);
}

// A model owned by the screen comes before a shared one. The shared one is held weakly, so the
// result is null once its owner has released it, and callers check for that.
std::shared_ptr<LoyaltyExchangeModelInterface> TransactionExchangeViewController::getExchangeObject() {
    if (m_myExchangeObject) return m_myExchangeObject;
    return m_exchangeObject.lock();
}

std::shared_ptr<TransactionExchangeObject> TransactionExchangeViewController::exchange() {
    return TransactionExchangeObject::from(getExchangeObject());
}

// Answers the document engine only when exchanged lines go straight into the document. Null is a
// normal answer: the add, remove and edit methods then skip the engine and work on the model
// alone.
std::shared_ptr<TransactionsObject> TransactionExchangeViewController::documentEngine() const {
    return m_addExchangedItemsDirectly ? m_tranObject.lock() : nullptr;
}

bool TransactionExchangeViewController::isFinalized() {
    auto model = exchange();
    return model && model->isFinalized();
}

// True for an exchange opened for a customer and not from a document. In this mode the screen
// saves for itself, so it shows Cancel and Save, and didDoneButtonTapped writes the records.
bool TransactionExchangeViewController::isCustomerMode() {
    auto model = exchange();
    return model && model->customer() && !model->isFromDt();
}

// ---- Life cycle ----

void TransactionExchangeViewController::viewDidLoad() {
    // The steps below read the model once to decide what the screen looks like. With no model
    // loaded, isCustomerMode and isFinalized are both false, so the bar gets Done and
    // checkAddressView removes the address control. A model that arrives later does not run these
    // choices again.
    ZOVViewController::viewDidLoad();
    zovNavigationItem()->applyNavigationTitle("labelTitleExchange");
    setUpNavigationItems();
    // The column captions are ordinary rows of the exchange cell class, placed in a container
    // instead of a table. The member pointer chooses which of the two header layouts the row
    // takes. Pinning follows addSubview, because the constraints need a common ancestor.
    const auto fill = [](const std::shared_ptr<ZOVView>& container, void (TransactionExchangeTableViewCell::*load)()) {
        if (!container) return;
        auto row = ZOVTableViewCell::newFromXibName<TransactionExchangeTableViewCell>(
            std::string(TransactionExchangeTableViewCell::kNibName));
        if (!row) return;
        row->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(row);
        pin(row, container);
        ((*row).*load)();
    };
    fill(m_availableItemsHeaderContainerView.lock(), &TransactionExchangeTableViewCell::loadAsAvailableItemsHeader);
    fill(m_selectedItemsHeaderContainerView.lock(), &TransactionExchangeTableViewCell::loadAsSelectedItemsHeader);
    auto me = self();
    for (const auto& table : {availableItemsTableView(), selectedItemsTableView()}) {
        if (!table) continue;
        // Each table gets its own reuse identifier for the same nib.
        // tableViewCellForRowAtIndexPath chooses between the two by the same test, so a change
        // here has to be made there as well.
        table->registerNib(TransactionExchangeTableViewCell::kNibName,
                           table == availableItemsTableView() ? kAvailableCellIdentifier : kSelectedCellIdentifier);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
        table->hideEmptyCells();
    }
    TableViewSectionHeaderView::registerOnTableView(selectedItemsTableView(), kSelectedHeaderIdentifier);
    checkAddressView();
    if (m_clubSelectionAsList) {
        // The strip goes first. If the list were activated while the strip is still on, the
        // chooser would have to be 90 points high and reach the bottom at once, and the layout
        // could not satisfy both.
        ui::LayoutConstraint::deactivateConstraints(m_stripConstraints);
        ui::LayoutConstraint::activateConstraints(m_listConstraints);
    }
    // A finalized exchange is shown as a record of what was chosen. The available column is made
    // invisible rather than removed, because the selected column's fallback constraint still
    // starts from its leading edge. Switching off the normal leading constraint then widens the
    // selected column over the full place.
    if (isFinalized()) {
        if (auto available = availableItemsView()) available->setAlpha(0);
        if (auto arrow = m_arrowContainerView.lock()) arrow->setAlpha(0);
        if (m_selectedItemsViewLeadingContraint) m_selectedItemsViewLeadingContraint->setActive(false);
        if (auto border = verticalBorderImageView()) border->removeFromSuperview();
        for (const auto& container :
             {m_searchAvailableItemsContainerView.lock(), m_searchSelectedItemsContainerView.lock()})
            if (container) container->removeFromSuperview();
    } else if (auto border = verticalBorderImageView()) {
        // This runs applySkin, which raises the arrow. The border is raised only afterwards and
        // would cover the arrow, which is why the arrow is brought forward once more below.
        setUpSearchFields();
        if (auto parent = border->superview()) parent->bringSubviewToFront(border.get());
        // The arrow stays over the border.
        if (auto arrow = m_arrowContainerView.lock())
            if (auto parent = arrow->superview()) parent->bringSubviewToFront(arrow.get());
    }
    embedClubSelection();
}

void TransactionExchangeViewController::setUpNavigationItems() {
    auto items = zovNavigationItem();
    // The order of the tests matters: an exchange in customer mode gets Cancel and Save even if it
    // is finalized, and Close is for the finalized ones outside that mode. Save starts disabled
    // and is switched on once there is a gift line.
    if (isCustomerMode()) {
        items->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
        items->addNavigationItemType(ZOVNavigationItemMethods::kSave);
        enableUpdateAction(false);
    } else if (isFinalized()) {
        items->addNavigationItemType(ZOVNavigationItemMethods::kClose);
    } else {
        items->addNavigationItemType(ZOVNavigationItemMethods::kDone);
    }
}

// Creates the club chooser and embeds it in its container. prepareForSegue is called by hand with
// the segue's identifier, since no storyboard segue runs here; it is the place where the chooser
// is remembered and receives the model.
void TransactionExchangeViewController::embedClubSelection() {
    auto container = clubSelectionContainerView();
    if (!container) return;
    auto chooser = ZOVViewController::newFromStoryboard<TransactionExchangeClubSelectionViewController>();
    chooser->setLoadAsSelectionList(m_clubSelectionAsList);
    setChildViewController(chooser, container);
    prepareForSegue(kClubSelectionSegueIdentifier, chooser);
}

void TransactionExchangeViewController::prepareForSegue(const std::string& identifier,
                                                        const std::shared_ptr<ui::ViewController>& destination) {
    if (identifier != kClubSelectionSegueIdentifier) return;
    auto chooser = std::dynamic_pointer_cast<TransactionExchangeClubSelectionViewController>(destination);
    if (!chooser) return;
    m_clubSelectionViewController = chooser;
    auto model = exchange();
    // A finalized exchange leaves the chooser without a model, the same rule as in
    // reloadWithTransactionExchangeObject.
    if (model && !model->isFinalized()) chooser->loadWithTransactionExchangeObject(model);
}

void TransactionExchangeViewController::viewWillAppear(bool animated) {
    // Read before the base method runs, so that whatever that call does to the flag cannot hide
    // the first appearance. The default club is applied then only, and only if none is selected;
    // coming back from the address form therefore keeps the user's club.
    const bool first = !didAppearedOnce();
    ZOVViewController::viewWillAppear(animated);
    auto model = exchange();
    if (first && model && !model->isFinalized() && !model->selectedClubCode()) model->applyDefaultClubCode();
}

void TransactionExchangeViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    if (auto l = availableItemsLabel()) l->applyTranslationKey("labelAvailableGifts");
    if (auto l = selectedItemsLabel()) l->applyTranslationKey("labelSelectedGifts");
}

// May run many times, also from setUpSearchFields, so each step sets a state and adds nothing. It
// returns early while the view is not loaded, because asking for the view would load it. Parts
// that were removed or not built yet are skipped by the null checks.
void TransactionExchangeViewController::applySkin() {
    ZOVViewController::applySkin();
    if (!isViewLoaded()) return;
    UIViewTheme::applyThemeBackgroundColorName(view(), "editBackgroundColor");
    if (auto table = availableItemsTableView()) {
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        UIViewTheme::applyLayerThemeWithColorTheme(table, kRightSideLineLayerTheme, kListBorderColorIndex);
    }
    if (auto table = selectedItemsTableView()) {
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        UIViewTheme::applyLayerThemeWithColorTheme(table, kLeftSideLineLayerTheme, kListBorderColorIndex);
    }
    for (const auto& label : {availableItemsLabel(), selectedItemsLabel()})
        if (label) label->setBackgroundColor(ui::Color::clearColor());
    if (auto label = availableItemsLabel()) {
        if (auto bar = label->superview())
            UIViewTheme::applyThemeBackgroundColorName(bar, "exchangeAvailableItemsTopHeaderBackgroundColor");
        UIViewTheme::applyThemeTextColorName(label, "exchangeAvailableItemsTopHeaderText");
    }
    if (auto arrow = m_arrowImageView.lock()) {
        // The arrow is a square of 16 points turned by 45 degrees and painted in the colour of the
        // left title bar. It is centred on the edge between the bars, so its left half merges with
        // its own bar and its right corner points into the other by half the diagonal, 16 * 1.414
        // / 2 = about 11 points.
        arrow->applyThemeBackgroundColorName("exchangeAvailableItemsTopHeaderBackgroundColor");
        arrow->setTransform(ui::AffineTransform::rotation(kArrowAngle));
    }
    if (auto container = m_arrowContainerView.lock()) container->setBackgroundColor(ui::Color::clearColor());
    if (auto container = m_arrowContainerView.lock())
        if (auto parent = container->superview()) parent->bringSubviewToFront(container.get());
    if (auto label = selectedItemsLabel()) {
        if (auto bar = label->superview())
            UIViewTheme::applyThemeBackgroundColorName(bar, "exchangeSelectedItemsTopHeaderBackgroundColor");
        UIViewTheme::applyThemeTextColorName(label, "exchangeSelectedItemsTopHeaderText");
    }
    for (const auto& border : {m_availableHorizontalBorderImageView.lock(), m_selectedHorizontalBorderImageView.lock()})
        if (border) UIViewTheme::applyThemeBackgroundColor(border, kListBorderColorIndex);
    if (auto border = verticalBorderImageView()) {
        // The border picture is stretched to the column's height, since it is a 6 point wide image
        // view that spans the selected column from top to bottom.
        border->applyThemeBackgroundImageNameUsingRenderingMode("rightShadow", kImageGroupGlobal, false);
        border->setContentMode(ui::ViewContentMode::ScaleToFill);
    }
    applyAddressImageLayer();
    // The search fields lie on the title bars: only the field and its button show.
    for (const auto& search : {searchAvailableItemsView(), searchSelectedItemsView()}) {
        if (!search) continue;
        search->setBackgroundColor(ui::Color::clearColor());
        if (const auto& content = search->contentView()) content->setBackgroundColor(ui::Color::clearColor());
        if (auto strip = search->hideSearchTextFieldView()) strip->setBackgroundColor(ui::Color::clearColor());
    }
    if (auto address = addressView()) address->setBackgroundColor(ui::Color::clearColor());
    if (auto button = addressButton()) {
        // A see-through button over the state picture.
        button->setBackgroundColor(ui::Color::clearColor());
        button->setTitle(std::string(), ui::ControlStateNormal);
        // The only visible sign of a press, as the button has neither a title nor a background in
        // its normal state.
        button->applyThemeBackgroundColor(kHighlightedColorIndex, ui::ControlStateHighlighted);
    }
}

void TransactionExchangeViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    // The round frame follows the image's size, known once laid out.
    applyAddressImageLayer();
}

// Called from the skin and again after each layout pass. The skin alone would not do: it can run
// before the image has its final size.
void TransactionExchangeViewController::applyAddressImageLayer() {
    if (auto image = addressValidationImageView()) {
        UIViewTheme::applyLayerTheme(image, kRoundLayerTheme);
        UIViewTheme::applyLayerThemeWithColorTheme(image, kAddressBorderLayerTheme, kAddressBorderColorIndex);
    }
}

// ---- Shipping address ----

void TransactionExchangeViewController::checkAddressView() {
    auto model = exchange();
    auto address = addressView();
    if (!address) return;
    // A finalized exchange gets its shipping record before it is read in the next line, so that
    // the address can be looked at even if the model had not built the record yet.
    if (model && model->isFinalized()) model->checkAndCreateExchangedItemsShipping();
    const std::shared_ptr<GtShipping> shipping = model ? model->gtShipping() : nullptr;
    const std::optional<std::int64_t> rule = model ? model->loyaltyPolicyAddressValidation() : std::nullopt;
    // The control stays if there is a shipping record or if the policy's rule is above 0. No
    // record and a rule of 0, or no rule, removes it; no record and a rule of 1 keeps it, shown
    // with state 0.
    if (!shipping && !(rule && *rule > 0)) {
        address->removeFromSuperview();
        return;
    }
    showAddressValidation(shipping ? shipping->validate_address() : ns::Value(static_cast<std::int64_t>(0)));
}

// Shows a validation state as a picture and a colour, both found by the state's number. A state
// that is not a number, is negative or lies past the last picture is shown as state 0. With four
// pictures, for example, state 3 is used as it is and state 4 becomes 0. Both arrays must hold at
// least one entry.
void TransactionExchangeViewController::showAddressValidation(const ns::Value& state) {
    auto image = addressValidationImageView();
    if (!image) return;
    const auto& images = CustomerModelMethods::validateAddressImagesArray();
    std::int64_t index = state.isNumber() ? state.integerValue() : 0;
    if (index < 0 || index >= static_cast<std::int64_t>(images.size())) index = 0;
    image->applyThemeBackgroundImageNameUsingRenderingMode(images[static_cast<std::size_t>(index)],
                                                           AppImageGroups::kCustomer, false);
    // The state's picture is drawn in white over the state's colour.
    const auto& colours = CustomerModelMethods::validateAddressColorsArray();
    // The colour list may be shorter than the picture list; the last colour then serves for the
    // remaining states. With four pictures and three colours, state 3 takes the colour at index 2.
    const std::string& colour = colours[std::min(static_cast<std::size_t>(index), colours.size() - 1)];
    if (colour == "inverted")
        image->setBackgroundColor(ui::Color::clearColor());  // the bar's own colour behind the white picture
    else
        UIViewTheme::applyThemeBackgroundColorName(image, colour);
    image->setCurrentState(static_cast<std::uint64_t>(index));
}

// Makes the address form on first use and keeps it, so a second visit shows the same form with the
// same shipping record. Failures are not kept: with no model, no shipping record or no form it
// returns null, and the next tap tries again. A finalized exchange opens the form for viewing.
std::shared_ptr<CustomerAddressViewController> TransactionExchangeViewController::shippingAddressViewController() {
    if (m_shippingAddressViewController) return m_shippingAddressViewController;
    auto model = exchange();
    if (!model) return nullptr;
    model->checkAndCreateExchangedItemsShipping();
    // Asked for after checkAndCreateExchangedItemsShipping, which gives the model the chance to
    // build the record; if there is still none, there is nothing to edit.
    auto shipping = model->gtShipping();
    if (!shipping) return nullptr;
    auto form = CustomerAddressViewController::newViewController();
    if (!form) return nullptr;
    form->setClubCode(model->addressValidationClubCode().value_or(std::string()));
    form->loadWithModel(shipping);
    form->setListDelegate(std::static_pointer_cast<EditDelegateMethodsListProtocol>(self()));
    form->setEditViewControllerTitle("labelTitleGtShippingAddress");
    form->setBackButtonTitle("labelTitleExchange");
    form->setLoadForView(model->isFinalized());
    m_shippingAddressViewController = form;
    return form;
}

void TransactionExchangeViewController::didAddressButtonTapped(const std::shared_ptr<ns::Object>&) {
    ZOVProgressHUD::showWithStatus("progressLoading");
    std::weak_ptr<TransactionExchangeViewController> weak = self();
    // Through a background queue and back, so that the indicator is drawn before the form is built.
    ns::dispatchAsync(ns::globalQueue(), [weak] {
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            // The screen may have been closed while the two queues were passed. The indicator was
            // shown before that and still has to be taken down, hence the dismissal on this path
            // too.
            auto screen = weak.lock();
            if (!screen) {
                ZOVProgressHUD::dismiss();
                return;
            }
            auto form = screen->shippingAddressViewController();
            auto navigation = screen->navigationController();
            if (form && navigation) {
                // Blocks a second tap while the form is being pushed. It is enabled again in the
                // task queued below and also when the form reports its dismissal.
                if (auto button = screen->addressButton()) button->setEnabled(false);
                // A navigation controller cannot push a controller it already holds, so a form
                // that is still on top is taken off without animation first.
                if (navigation->topViewController() == form) navigation->popViewControllerAnimated(false);
                // The form is reused, so the mark left by an earlier edit has to be cleared.
                // Otherwise closing it again without a change would count as an update in
                // editDelegateListWillDismissed.
                if (form->didAppearedOnce()) form->setIsUpdateActionEnabled(false);
                navigation->pushViewController(form, true);
            }
            // Queued as a further main queue task, so the push has been started before the
            // indicator goes away and the button takes taps again.
            ns::dispatchAsync(ns::mainQueue(), [weak] {
                if (auto again = weak.lock())
                    if (auto button = again->addressButton()) button->setEnabled(true);
                ZOVProgressHUD::dismiss();
            });
        });
    });
}

// Called when an edit form is about to close. Only this screen's own address form counts, which is
// tested by identity, and only if it was changed and the exchange is still open: then the shipping
// record goes to the document engine, if there is one, and the state picture is drawn anew. The
// button is enabled again whichever form it was.
void TransactionExchangeViewController::editDelegateListWillDismissed(ns::Object* screen) {
    auto form = m_shippingAddressViewController;
    if (form && screen == static_cast<ns::Object*>(form.get())) {
        auto shipping = std::dynamic_pointer_cast<GtShipping>(form->model());
        if (!isFinalized() && form->isUpdateActionEnabled() && shipping) {
            if (auto engine = documentEngine()) engine->addOtherTransactionModels({shipping});
            showAddressValidation(shipping->validate_address());
            // An address alone is nothing to save: Save waits for a gift line.
            if (auto model = exchange(); model && isCustomerMode()) enableUpdateAction(model->hasExchangedItems());
        }
    }
    if (auto button = addressButton()) button->setEnabled(true);
}

// ---- Save and cancel ----

void TransactionExchangeViewController::enableUpdateAction(bool enable) {
    // Save exists in customer mode only. The check here lets callers ask without testing the mode
    // and keeps the Done or Close button of the other modes from being disabled.
    if (!isCustomerMode()) return;
    zovNavigationItem()->rightBarButtonEnable(enable);
}

// Validates, saves where the screen has to, and closes. A validation error shows its domain text
// as the alert's message and leaves the screen open; so does a failed save, which is logged.
// Outside customer mode nothing is written here. If recordsToSave has nothing to offer, the screen
// simply closes.
void TransactionExchangeViewController::didDoneButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    auto model = exchange();
    if (!model) {
        didCloseButtonTapped(sender);
        return;
    }
    ns::Error error;
    model->validateExchangedItemsWithError(&error);
    if (error.isSet()) {
        AlertControllerMethods::showAlertWithTitle("alertTitleExchangeShippingAddress", error.domain, self());
        return;
    }
    if (isCustomerMode()) {
        if (auto records = TransactionExchangeSaving::recordsToSave(*model)) {
            ns::Error failure;
            if (!TransactionExchangeSaving::saveRecords(*model, *records, &failure)) {
                logUpdateError(failure.domain);
                return;
            }
        }
    }
    didCloseButtonTapped(sender);
}

// Closes at once when no gift has been chosen. Otherwise it asks first and returns; the closing
// then happens in the alert callback, so code added after the alert call must not assume that an
// answer has been given.
void TransactionExchangeViewController::didCancelButtonTapped(const std::shared_ptr<ns::Object>& sender) {
    auto model = exchange();
    if (model && model->hasExchangedItems()) {
        m_cancelAlert =
            AlertControllerMethods::showAlert(kAlertKindYesNo, kCancelAlertTitle, "alertMessageCancelExchange",
                                              kAlertActionTypeNo, self(), {}, nullptr, 0);
        if (m_cancelAlert) m_cancelAlert->setDelegate(std::static_pointer_cast<AlertControllerMethodsDelegate>(self()));
        return;
    }
    didCloseButtonTapped(sender);
}

void TransactionExchangeViewController::
    alertControllerMethodsWithTitleDidSelectAlertActionForAlertActionTypeWithInfoObjectAndAlertTag(
        const std::shared_ptr<ui::ViewController>&, const std::string& titleKey, const ui::AlertActionPtr&,
        std::int64_t type, const std::shared_ptr<ns::Object>&, std::uint64_t) {
    // This screen is also passed to the shipping address alert, so both the title and the action
    // type are compared. A No, or an answer to another alert, leaves the screen open.
    if (titleKey == kCancelAlertTitle && type == kAlertActionTypeYes) didCloseButtonTapped(nullptr);
}

// ---- The model ----

void TransactionExchangeViewController::transactionExchangeObjectShouldRefreshLoyals(LoyaltyExchangeModelInterface&) {
    // The points changed, so the set of lines may have too: Save is on exactly while there are
    // gift lines to save.
    if (auto model = exchange(); model && isCustomerMode()) enableUpdateAction(model->hasExchangedItems());
}

// Reacts to another club being chosen. The filtered gifts belong to the former club and must go
// before the reload, since availableRows returns them unasked while they exist. The selected list
// depends on the chosen club only when it is limited to it; in the other layout it has a section
// for each club and stays as it is.
void TransactionExchangeViewController::transactionExchangeObjectDidSelectClub(LoyaltyExchangeModelInterface&,
                                                                               const std::shared_ptr<Club>&) {
    endSearchEditing();
    dropAvailableFilter();
    reloadAvailableItems();
    if (m_showSelectedItemsOnlyForSelectedClub) {
        dropSelectedFilter();
        reloadSelectedItems();
    }
}

// ---- Adding and removing ----

bool TransactionExchangeViewController::shouldModifyExchangedLoyal(double oldLoyal,
                                                                   const std::optional<std::string>& club,
                                                                   double newLoyal) {
    auto model = exchange();
    if (!model || !club) return true;
    return model->shouldModifyExchangedLoyal(oldLoyal, club, newLoyal);
}

// Turns a gift into an exchange line. The line is completed first, then the points are checked,
// then the document engine is asked, and the model gets it last; a refusal on the way returns
// false with the model untouched. The result tells whether the line was added.
bool TransactionExchangeViewController::addExchangeItemForLoyalExchangeGift(
    const std::shared_ptr<LoyalExchangeGift>& gift) {
    auto model = exchange();
    if (!model || !gift || model->isFinalized()) return false;
    // A temporary document takes lines of the temporary kind; the rest of the method treats both
    // through the base type.
    std::shared_ptr<Gt> line = model->isFromTempDt() ? std::make_shared<GtTemp>() : std::make_shared<Gt>();
    line->initWithLoyalExchangeGift(gift);
    // A line of a document carries the document's keys, date and customer, so that it belongs to
    // that header. Without a header, the customer code and the map come from the model itself.
    if (auto header = model->isFromDt() ? model->getDt() : nullptr) {
        line->setFrom_document(ns::Value(static_cast<std::int64_t>(1)));
        line->setMap(model->getMap());
        line->setPda(ns::Value(model->getPda()));
        line->setInsdate(header->insdate());
        line->setCustomer(header->customer());
    } else {
        line->setCustomer(ns::Value(model->getCustomerCode()));
        line->setMap(model->getMap());
    }
    if (!shouldModifyExchangedLoyal(0, clubOf(line->club()), loyaltyvalues::numberOf(line->loyal()))) return false;
    if (auto engine = documentEngine(); engine && !engine->addOtherTransactionModels({line})) return false;
    model->addExchangeItem(line, gift);
    // The gift's state and the remaining points have changed and a new line exists, so both
    // filtered copies are out of date. They are dropped before the reloads, which build them again
    // under the current search text.
    dropAvailableFilter();
    dropSelectedFilter();
    reloadAvailableItems();
    reloadSelectedItems();
    return true;
}

// Takes a line out of the document engine, if there is one, and then out of the model. It accepts
// a null line and returns false, so a caller may pass on a failed lookup. The selected table is
// not reloaded here: the swipe handler wants to animate the row's removal, so refreshing that
// table is left to the caller.
bool TransactionExchangeViewController::removeExchangedItem(const std::shared_ptr<Gt>& line) {
    auto model = exchange();
    if (!model || !line) return false;
    if (auto engine = documentEngine(); engine && !engine->removeOtherTransactionModels({line})) return false;
    // Worked out before the removal, while the line and the model are still in their old state. If
    // the line's club is the one on show, its gift can be picked again and the available list has
    // to be redrawn.
    const bool ofSelectedClub = clubOf(line->club()) == model->selectedClubCode();
    if (!model->removeExchangeItem(line)) return false;
    if (ofSelectedClub) {
        dropAvailableFilter();
        reloadAvailableItems();
    }
    dropSelectedFilter();
    return true;
}

// ---- Filters ----

bool TransactionExchangeViewController::giftMatchesSearchText(const ns::Object& record, const std::string& text) {
    // Upper and lower case are treated alike. The item code and the points must start with the
    // text, while the description may contain it anywhere: "12" finds item 1204, a gift of 120
    // points and "Set of 12", but not item A12 on its code alone. The fields are read by key, so
    // gifts and gift lines share this test, and a missing field reads as empty.
    const std::string wanted = ns::lowercased(text);
    const auto read = [&](const char* key) {
        return record.respondsToKey(key) ? ns::lowercased(textOf(record.valueForKey(key))) : std::string();
    };
    return read("item").starts_with(wanted) || read("itemDescr").find(wanted) != std::string::npos ||
           read("loyal").starts_with(wanted);
}

void TransactionExchangeViewController::setFilterAvailableItemsString(const std::optional<std::string>& text) {
    // An empty text means no filter and is stored as nullopt. Clearing an unfiltered field is
    // therefore no change and stops at the next line without a reload.
    const std::optional<std::string> next = text && !text->empty() ? text : std::nullopt;
    if (next == m_filterAvailableItemsString) return;
    m_filterAvailableItemsString = next;
    dropAvailableFilter();
    auto model = exchange();
    auto base = model ? model->getAvailableItemsForSelectedClub() : std::nullopt;
    // The new text is kept and the old copy dropped in any case, but the table is redrawn only
    // when filtering is on and the club has gifts to show.
    if (m_isFilterAvailableItemsEnabled && base && !base->empty()) reloadAvailableItems();
}

void TransactionExchangeViewController::setFilterSelectedItemsString(const std::optional<std::string>& text) {
    // Same rule as for the available list: an empty text is no filter, and an unchanged one does
    // nothing.
    const std::optional<std::string> next = text && !text->empty() ? text : std::nullopt;
    if (next == m_filterSelectedItemsString) return;
    m_filterSelectedItemsString = next;
    dropSelectedFilter();
    auto model = exchange();
    if (m_isFilterSelectedItemsEnabled && model && model->hasExchangedItems()) reloadSelectedItems();
}

// The one source of rows for the available table, used for counting, for filling cells and for
// taps, so that an index means the same gift in all three. A filtered list is kept until
// dropAvailableFilter; an unfiltered one is asked from the model afresh. Nullopt means there is no
// list, while an empty list can also mean that nothing matches the text.
std::optional<TransactionExchangeViewController::Gifts> TransactionExchangeViewController::availableRows() {
    if (m_filterAvailableItemsArray) return m_filterAvailableItemsArray;
    auto model = exchange();
    if (!model) return std::nullopt;
    std::optional<Gifts> base = model->getAvailableItemsForSelectedClub();
    if (!m_isFilterAvailableItemsEnabled || !m_filterAvailableItemsString || !base || base->empty()) return base;
    Gifts matching;
    for (const auto& gift : *base)
        if (giftMatchesSearchText(*gift, *m_filterAvailableItemsString)) matching.push_back(gift);
    m_filterAvailableItemsArray = matching;
    return m_filterAvailableItemsArray;
}

// The counterpart for the chosen lines, with one filtered list per club. A list without matches is
// kept as well, so a club with no hits is not searched again at each call. With no club, or while
// the model has no club codes, the answer is nullopt, which callers read as no rows.
std::optional<TransactionExchangeViewController::Gts> TransactionExchangeViewController::selectedRowsForClub(
    const std::optional<std::string>& club) {
    auto model = exchange();
    if (!model || !club || model->availableClubCodesArray().empty()) return std::nullopt;
    if (m_filterSelectedItems) {
        auto found = m_filterSelectedItems->find(*club);
        if (found != m_filterSelectedItems->end()) return found->second;
    }
    std::optional<Gts> base = model->getExchangedItemsForClub(*club);
    if (!m_isFilterSelectedItemsEnabled || !m_filterSelectedItemsString || !model->hasExchangedItems()) return base;
    Gts matching;
    for (const auto& line : base.value_or(Gts{}))
        if (giftMatchesSearchText(*line, *m_filterSelectedItemsString)) matching.push_back(line);
    if (!m_filterSelectedItems) m_filterSelectedItems.emplace();
    (*m_filterSelectedItems)[*club] = matching;
    return matching;
}

// Closes the keyboard of both search fields. It is called before taps, deletions, quantity edits
// and club changes are handled, so that no search field keeps the focus meanwhile.
void TransactionExchangeViewController::endSearchEditing() {
    for (const auto& search : {searchAvailableItemsView(), searchSelectedItemsView()})
        if (search)
            if (auto field = search->searchTextField()) field->resignFirstResponder();
}

void TransactionExchangeViewController::setUpSearchFields() {
    // Fills one search place. The container owns the new field as its subview; the screen keeps
    // just a weak pointer, which is empty in a finalized exchange, where no fields are made. Other
    // methods therefore check for null.
    const auto place = [&](const std::weak_ptr<ZOVView>& where, std::weak_ptr<SearchTextFieldView>& kept) {
        auto container = where.lock();
        if (!container) return;
        auto search = ui::View::create<SearchTextFieldView>(container->bounds());
        search->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(search);
        pin(search, container);
        search->setShouldHaveHideView(true);
        search->addMultiDelegate(std::static_pointer_cast<ns::Object>(shared_from_this()));
        kept = search;
    };
    place(m_searchAvailableItemsContainerView, m_searchAvailableItemsView);
    place(m_searchSelectedItemsContainerView, m_searchSelectedItemsView);
    // The fields were created after the view tree was built, so the skin is run again to give them
    // their clear backgrounds.
    applySkin();
}

// Tells the two search fields apart by identity. A field that is not the available one is taken
// for the selected one, so a third search field would need its own test.
bool TransactionExchangeViewController::isAvailableSearch(const SearchTextFieldView& view) const {
    auto available = searchAvailableItemsView();
    return available && available.get() == &view;
}

void TransactionExchangeViewController::searchTextFieldViewTextFieldDidTextChangedTo(
    SearchTextFieldView& view, ui::TextField&, const std::string& text, const std::optional<std::string>&) {
    if (isAvailableSearch(view))
        setFilterAvailableItemsString(text);
    else
        setFilterSelectedItemsString(text);
}

std::optional<bool> TransactionExchangeViewController::searchTextFieldViewTextFieldShouldClear(
    SearchTextFieldView& view, ui::TextField&) {
    if (isAvailableSearch(view))
        setFilterAvailableItemsString(std::nullopt);
    else
        setFilterSelectedItemsString(std::nullopt);
    // Lets the field clear its text. The filter has been removed just before, so list and field
    // agree.
    return true;
}

std::optional<bool> TransactionExchangeViewController::searchTextFieldViewTextFieldShouldReturn(SearchTextFieldView&,
                                                                                                ui::TextField&) {
    // The Return key has nothing to do, as the lists follow each change of the text already.
    return false;
}

// Opening or closing a search field switches that list's filter on or off. Closing drops the
// filtered copy and redraws the full list, unless the list is empty. Opening needs no redraw,
// because the text has just been reset.
void TransactionExchangeViewController::searchTextFieldViewDidHideUnhideButtonTappedAndSearchViewIsVisible(
    SearchTextFieldView& view, bool visible) {
    auto model = exchange();
    const bool available = isAvailableSearch(view);
    // References, not copies: the assignments below change the screen's own members for whichever
    // list the field belongs to.
    bool& enabled = available ? m_isFilterAvailableItemsEnabled : m_isFilterSelectedItemsEnabled;
    std::optional<std::string>& text = available ? m_filterAvailableItemsString : m_filterSelectedItemsString;
    text.reset();
    if (enabled == visible) return;
    enabled = visible;
    // Shown again with no text: nothing to filter yet.
    if (visible) return;
    if (available) {
        dropAvailableFilter();
        auto base = model ? model->getAvailableItemsForSelectedClub() : std::nullopt;
        if (base && !base->empty()) reloadAvailableItems();
    } else {
        dropSelectedFilter();
        if (model && model->hasExchangedItems()) reloadSelectedItems();
    }
}

// ---- The lists ----

bool TransactionExchangeViewController::isAvailableTable(const ui::TableView& table) const {
    // Tables are told apart by identity as well; the data source methods treat a table that is not
    // the available one as the selected list.
    auto available = availableItemsTableView();
    return available && available.get() == &table;
}

void TransactionExchangeViewController::reloadAvailableItems() {
    if (auto table = availableItemsTableView()) table->reloadData();
}

void TransactionExchangeViewController::reloadSelectedItems() {
    if (auto table = selectedItemsTableView()) table->reloadData();
}

// Maps a section of the selected table to its club. With codes A and B, section 0 is A, section 1
// is B and section 2 has no club. When only the chosen club is shown, the section number plays no
// part and the chosen code is returned, or nullopt if none is chosen.
std::optional<std::string> TransactionExchangeViewController::clubCodeForSection(std::int64_t section) {
    auto model = exchange();
    if (!model) return std::nullopt;
    if (m_showSelectedItemsOnlyForSelectedClub) return model->selectedClubCode();
    const auto& codes = model->availableClubCodesArray();
    if (section < 0 || static_cast<std::size_t>(section) >= codes.size()) return std::nullopt;
    return codes[static_cast<std::size_t>(section)];
}

// The selected table has a section for each available club, even for clubs without lines, so that
// a section number stays equal to the club's place in the code list. With three clubs and lines in
// one of them there are three sections, two of them with no rows and no header. Without a single
// line there are no sections.
std::int64_t TransactionExchangeViewController::numberOfSectionsInTableView(ui::TableView& table) {
    auto model = exchange();
    if (!model) return 0;
    if (isAvailableTable(table)) return 1;
    if (!model->hasExchangedItems()) return 0;
    if (m_showSelectedItemsOnlyForSelectedClub) return model->selectedClubCode() ? 1 : 0;
    return static_cast<std::int64_t>(model->availableClubCodesArray().size());
}

std::int64_t TransactionExchangeViewController::tableViewNumberOfRowsInSection(ui::TableView& table,
                                                                               std::int64_t section) {
    // A missing list counts as zero rows, so the table can be asked before a model or a club is
    // there.
    if (isAvailableTable(table)) return static_cast<std::int64_t>(availableRows().value_or(Gifts{}).size());
    return static_cast<std::int64_t>(selectedRowsForClub(clubCodeForSection(section)).value_or(Gts{}).size());
}

// Fills a row from the same lists that were used for counting. The index is checked against the
// current list nonetheless, as the list may have changed since the table last counted; a row out
// of range is returned unfilled instead of reading past the end.
std::shared_ptr<ui::TableViewCell> TransactionExchangeViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    const bool available = isAvailableTable(table);
    auto dequeued =
        table.dequeueReusableCell(available ? kAvailableCellIdentifier : kSelectedCellIdentifier, indexPath);
    auto cell = std::dynamic_pointer_cast<TransactionExchangeTableViewCell>(dequeued);
    auto model = exchange();
    if (!cell || !model) return dequeued;
    cell->setEditTextViewDelegate(std::static_pointer_cast<EditTextViewDelegateProtocol>(self()));
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (available) {
        const Gifts gifts = availableRows().value_or(Gifts{});
        if (indexPath.row < 0 || row >= gifts.size()) return dequeued;
        const auto& gift = gifts[row];
        const bool active = model->isActiveLoyalExchangeGift(gift);
        // An active gift can be picked only if the points allow it, asked as a change from 0 to
        // the gift's points. For a gift that is not active the question is skipped, since a tap on
        // it removes its line and costs nothing.
        const bool selectable =
            active && shouldModifyExchangedLoyal(0, clubOf(gift->club()), loyaltyvalues::numberOf(gift->loyal()));
        cell->loadLoyalExchangeGift(gift, active, selectable);
        return dequeued;
    }
    const Gts lines = selectedRowsForClub(clubCodeForSection(indexPath.section)).value_or(Gts{});
    if (indexPath.row < 0 || row >= lines.size()) return dequeued;
    cell->loadGt(lines[row]);
    return dequeued;
}

ui::Float TransactionExchangeViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath) {
    return kRowHeight;
}

// A header appears only over a section that has rows, and only if it tells something: in a
// finalized exchange, or when there are two or more sections. With clubs A and B and lines in A
// alone, A gets a header and B has height 0; with a single club in an open exchange there is none.
ui::Float TransactionExchangeViewController::tableViewHeightForHeaderInSection(ui::TableView& table,
                                                                               std::int64_t section) {
    if (isAvailableTable(table)) return 0;
    if (tableViewNumberOfRowsInSection(table, section) == 0) return 0;
    return isFinalized() || numberOfSectionsInTableView(table) >= 2 ? kSectionHeaderHeight : 0;
}

std::shared_ptr<ui::View> TransactionExchangeViewController::tableViewViewForHeaderInSection(ui::TableView& table,
                                                                                             std::int64_t section) {
    // Bound to the height method, so that a header view is not made for a section that reserves no
    // space for it.
    if (isAvailableTable(table) || tableViewHeightForHeaderInSection(table, section) == 0) return nullptr;
    auto header = std::dynamic_pointer_cast<TableViewSectionHeaderView>(
        table.dequeueReusableHeaderFooterView(kSelectedHeaderIdentifier));
    if (!header) return nullptr;
    const std::optional<std::string> club = clubCodeForSection(section);
    std::shared_ptr<Club> record = club ? Club::cachedClubWithCode(*club) : nullptr;
    // Shows the club's description, or its bare code if the club is not found in the cache, or
    // nothing if the section has no club.
    header->titleLabel()->setText(record ? textOf(record->descr()) : club.value_or(std::string()));
    // The header's own content view lies over its strip: the skin paints it, so it is made see-through here.
    if (const auto& content = header->contentView()) content->setBackgroundColor(ui::Color::clearColor());
    header->titleLabel()->setBackgroundColor(ui::Color::clearColor());
    UIViewTheme::applyThemeBackgroundColorName(header->mainContentView(), "exchangeSelectedItemsClubBackgroundColor");
    UIViewTheme::applyThemeTextColorName(header->titleLabel(), "exchangeSelectedItemsClubHeaderText");
    return header;
}

// A tap in the available list works as a switch: an active gift is added, another one has its line
// removed. Taps in the selected list do no more than clear the selection and end the search. If
// the points do not allow the gift, the add method returns false and nothing changes.
void TransactionExchangeViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table,
                                                                         ns::IndexPath indexPath) {
    table.deselectRow(indexPath, false);
    endSearchEditing();
    if (!isAvailableTable(table) || isFinalized()) return;
    auto model = exchange();
    const Gifts gifts = availableRows().value_or(Gifts{});
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (!model || indexPath.row < 0 || row >= gifts.size()) return;
    // A pointer of its own, as adding and removing drop the filtered list and reload the tables
    // while the gift is still in use.
    const auto gift = gifts[row];
    if (model->isActiveLoyalExchangeGift(gift)) {
        addExchangeItemForLoyalExchangeGift(gift);
        return;
    }
    // If no line is found for the gift, removeExchangedItem returns false and changes nothing. On
    // success it has refreshed the available list; the selected one is redrawn here.
    removeExchangedItem(model->getExchangeItemForLoyalExchangeGift(gift));
    dropSelectedFilter();
    reloadSelectedItems();
}

bool TransactionExchangeViewController::tableViewCanEditRowAtIndexPath(ui::TableView& table, ns::IndexPath) {
    // Lines can be removed only from the selected list and only until the exchange is finalized.
    // The commit handler tests the same again before it removes anything.
    return !isAvailableTable(table) && !isFinalized();
}

bool TransactionExchangeViewController::tableViewCommitsEditingStyle(ui::TableView& table) {
    return !isAvailableTable(table) && !isFinalized();
}

void TransactionExchangeViewController::tableViewCommitEditingStyle(ui::TableView& table,
                                                                    ui::TableViewCellEditingStyle style,
                                                                    ns::IndexPath indexPath) {
    endSearchEditing();
    if (style != ui::TableViewCellEditingStyle::Delete || isAvailableTable(table) || isFinalized()) return;
    const std::optional<std::string> club = clubCodeForSection(indexPath.section);
    const Gts lines = selectedRowsForClub(club).value_or(Gts{});
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (indexPath.row < 0 || row >= lines.size()) return;
    // Counted before the removal, because the number falls to 0 when the last line of the whole
    // exchange goes.
    const std::int64_t sectionsBefore = numberOfSectionsInTableView(table);
    if (!removeExchangedItem(lines[row])) return;
    // The row goes with an animation while its section keeps lines; otherwise the list is read again.
    if (sectionsBefore == numberOfSectionsInTableView(table) && !selectedRowsForClub(club).value_or(Gts{}).empty())
        table.deleteRows({indexPath}, ui::TableViewRowAnimation::Automatic);
    else
        table.reloadData();
}

// ---- The quantity ----

std::shared_ptr<NumPadViewController> TransactionExchangeViewController::numPadViewController() {
    if (m_numPadViewController) return m_numPadViewController;
    auto keypad = NumPadViewController::newNumPad();
    if (!keypad) return nullptr;
    keypad->setEditTextViewDelegate(std::static_pointer_cast<EditTextViewDelegateProtocol>(self()));
    keypad->setIsNumeric(true);
    keypad->applyDecimalDigits(0);
    keypad->setUseStepperOnly(true);
    m_numPadViewController = keypad;
    return keypad;
}

// Decides what happens when a row's field is tapped. For the quantity it returns false throughout,
// because the field itself must not open for typing: the keypad popover does the editing, or
// nothing does if the quantity may not change. For other columns, or when the record or the row is
// not of the expected type, editing goes ahead.
bool TransactionExchangeViewController::textEditViewShouldBeginEditing(ui::View*, const std::string& column,
                                                                       const std::shared_ptr<ns::Object>& model,
                                                                       ns::Object* sender) {
    endSearchEditing();
    if (isFinalized()) return false;
    auto line = std::dynamic_pointer_cast<Gt>(model);
    auto* row = dynamic_cast<TransactionExchangeTableViewCell*>(sender);
    if (column != kQtyColumn || !line || !row) return true;
    // The quantity is never typed: the keypad steps it by the gift's unit, where the gift lets it change.
    auto gift = line->loyalExchangeGiftModel();
    const ns::Value changeQty = gift ? gift->change_qty() : ns::Value();
    // Cut to a whole number, since the stepper takes one. A missing gift gives 0, and so does a
    // unit below 1; the check below then refuses, as stepping by 0 would lead nowhere.
    const auto unit = static_cast<std::int64_t>(gift ? loyaltyvalues::numberOf(gift->qty()) : 0);
    auto field = row->qtyTextField();
    if (!changeQty.isNumber() || changeQty.integerValue() == 0 || unit == 0 || !field) return false;
    auto keypad = numPadViewController();
    if (!keypad) return false;
    keypad->setTextField(field);
    keypad->setStepperValue(static_cast<std::uint64_t>(unit));
    // The gift's own unit is also the lowest quantity. A gift with quantity 5 is stepped by 5 and
    // has 5 as its minimum, so 5, 10 and 15 can be reached; to give the gift up, the line is
    // removed instead.
    keypad->applyMinValue(loyaltyvalues::numberOf(gift->qty()));
    keypad->setColumn(kQtyColumn);
    keypad->setModel(line);
    // The keypad becomes the sender of the changes that follow, so it has to carry the row.
    // textEditViewShouldChangeCharactersInRange gets the row back from here to update its points.
    keypad->setSender(std::static_pointer_cast<ns::Object>(row->shared_from_this()));
    keypad->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    if (auto popover = keypad->popoverPresentationController()) {
        popover->setPermittedArrowDirections(ui::PopoverArrowDirectionAny);
        popover->setDelegate(std::static_pointer_cast<ui::PopoverPresentationControllerDelegate>(self()));
        // A popover needs an anchor to be presented. It is tied to the quantity field, so it opens
        // beside the row being edited.
        popover->setSourceView(field);
        popover->setSourceRect(field->bounds());
    }
    presentViewController(keypad, true, nullptr);
    return false;
}

// Applies a changed quantity to its line and works out the new points. The steps sit in a lambda
// so that the reload after it runs whether the change was accepted or refused. A refusal leaves
// the line with its old quantity and points and returns false, which keeps the field's text as it
// was.
bool TransactionExchangeViewController::textEditViewShouldChangeCharactersInRange(
    ui::View* textView, int64_t location, int64_t length, const std::string& replacement, const std::string& column,
    const std::shared_ptr<ns::Object>& model, ns::Object* sender) {
    auto line = std::dynamic_pointer_cast<Gt>(model);
    if (column != kQtyColumn || !line) return true;
    const bool allowed = [&] {
        const ns::Value oldQty = line->qty();
        const ns::Value oldLoyal = line->loyal();
        auto* field = dynamic_cast<ui::TextField*>(textView);
        // The event comes before the field changes, so the coming text is put together here: "10"
        // with location 1, length 1 and replacement "5" becomes "15". Negative positions are
        // raised to 0 before the conversion to an unsigned type, which would otherwise make them
        // huge.
        const std::string text = ns::replacingUtf16Range(
            field ? field->text() : std::string(), static_cast<std::size_t>(std::max<int64_t>(location, 0)),
            static_cast<std::size_t>(std::max<int64_t>(length, 0)), replacement);
        const double qty = decimalOf(text);
        auto gift = line->loyalExchangeGiftModel();
        // The points follow from the new quantity and the gift's own quantity and points, not from
        // the line's old values, so repeated steps do not add up rounding errors. A line without a
        // gift gets 0 points.
        const double loyal = gift ? TransactionExchangeObject::loyalForQty(qty, loyaltyvalues::numberOf(gift->qty()),
                                                                           loyaltyvalues::numberOf(gift->loyal()))
                                  : 0;
        if (!shouldModifyExchangedLoyal(loyaltyvalues::numberOf(oldLoyal), clubOf(line->club()), loyal)) return false;
        // The line is changed before the engine is asked, since the engine is handed the line
        // itself. If the engine refuses, the two old values saved above are put back.
        line->setQty(ns::Value(qty));
        line->setLoyal(ns::Value(loyal));
        if (auto engine = documentEngine(); engine && !engine->addOtherTransactionModels({line})) {
            line->setQty(oldQty);
            line->setLoyal(oldLoyal);
            return false;
        }
        TransactionExchangeTableViewCell* row = dynamic_cast<TransactionExchangeTableViewCell*>(sender);
        std::shared_ptr<ns::Object> keypadRow;
        if (!row) {
            // A change from the keypad names the keypad as sender, and the row is found through
            // it. keypadRow holds the row until the lambda ends, so the plain pointer taken from
            // it stays valid while the points are shown.
            if (auto* keypad = dynamic_cast<NumPadViewController*>(sender)) keypadRow = keypad->sender();
            row = dynamic_cast<TransactionExchangeTableViewCell*>(keypadRow.get());
        }
        if (row) row->setLoyal(ns::Value(loyal));
        if (auto exchangeModel = exchange()) exchangeModel->refreshLoyals();
        return true;
    }();
    // Whether a gift can still be afforded depends on the points.
    reloadAvailableItems();
    return allowed;
}

const ns::Class& TransactionExchangeViewController::staticClass() {
    // The class is entered under the name of the screen's interface, and its factory goes through
    // newViewController. Code that knows only the name thus gets a complete screen for the device,
    // with its nib name set, and not a bare object without views.
    static const ns::Class cls(LoyaltyExchangeScreenInterface::kClassName, &ZOVViewController::staticClass(),
                               [] { return TransactionExchangeViewController::newViewController(); });
    return cls;
}
const ns::Class& TransactionExchangeViewController::objectClass() const { return staticClass(); }
