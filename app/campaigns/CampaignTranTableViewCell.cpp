/*
 * Builds, skins and drives one customer row with its expandable panels. The layout is made in code
 * and registered under a nib name; awakeFromNib then wires buttons, history collection and
 * notifications, and the first row type removes the views that type does not need. After that
 * updateUI draws the record. Button taps pass through setSelectedButton, which stores the open
 * panel's key in m_selectedButtonString; the panel code and the collection's data source both read
 * it. Customer loads, saved notes and other late events are posted to the main queue with a weak
 * reference, because the row may be gone or reused by then.
 */
#include "campaigns/CampaignTranTableViewCell.h"

#include <algorithm>
#include <vector>

#include "Categories/NSStringAdditions.h"
#include "Categories/UIViewConstraints.h"
#include "Categories/UIViewTableView.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalMethods.h"
#include "ThemeCategories/UIButtonTheme.h"
#include "ThemeCategories/UIColorSkin.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/TopContainerViewController.h"
#include "ZOVClasses/ZOVButton.h"
#include "ZOVClasses/ZOVCollectionView.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "campaigns/CampaignCustomerRecord.h"
#include "campaigns/CampaignTranDetailHistoryCollectionViewCell.h"
#include "ns/Dispatch.h"
#include "ns/Exception.h"
#include "ns/Strings.h"
#include "records/AppImageGroups.h"
#include "records/At.h"
#include "records/Campaign.h"
#include "records/CampaignActivity.h"
#include "records/CampaignStatusLabel.h"
#include "records/Customer.h"
#include "records/CustomerModelMethods.h"
#include "records/RecordValues.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace campaignrow {
constexpr const char* kRowBackground = "defaultListCellBackgroundColor";
constexpr const char* kSubRowBackground = "userAgendaSelectedBackgroundColor";
constexpr const char* kSelectedPanelBackground = "moreInfoDetailSelectedBackgroundColor";
constexpr const char* kHeaderBackground = "tableHeaderListBackgroundColor";
constexpr const char* kDataFont = "labelTableViewData";
constexpr const char* kTitleFont = "labelTableViewTitle";
constexpr const char* kHeaderFont = "labelTableViewHeader";
constexpr const char* kClearBackground = "clearBackgroundColor";
constexpr const char* kNotesTickImage = "completedImageView";
constexpr const char* kSubRowMarkerImage = "agendaQuestionsMoreRow";
constexpr const char* kTopShadowImage = "topShadow";
constexpr const char* kContactWaysImage = "customerContactWays";
constexpr std::uint64_t kSeparatorStyle = 11;
constexpr std::int64_t kMenuButtonTheme = 91;
constexpr std::int64_t kTintIndex = 6;
constexpr std::int64_t kHeaderTextColorIndex = 0;
// The default customer, whose record is nobody's to open.
constexpr const char* kDefaultCustomerCode = "00001";

// Tablet and phone geometry of the nib.
constexpr double kRowHeight = 65;
constexpr double kSide = 16;
// Clears the marker that sub-rows show before the name: it starts at 12 and is 18 wide, so it ends
// at 30 and leaves a gap of 10.
constexpr double kSubRowNameLeading = 40;
constexpr double kButtonSide = 44;
constexpr double kIconSide = 18;
constexpr double kStatusHeight = 40;
constexpr double kPhoneStatusHeight = 34;
// Matches what the panel holds: a top margin of 8, three lines of 26 and the address of 34 give
// 120. A taller line or address needs a taller panel, because the panel clips its content.
constexpr double kContactPanelHeight = 120;
constexpr double kHistoryPanelHeight = 150;
constexpr double kAddressHeight = 34;

// A null view or one already taken out is left alone, so the row type code can name views freely
// without testing them first.
template <class V>
void removeFromRow(const std::shared_ptr<V>& view) {
    if (view && view->superview()) view->removeFromSuperview();
}
template <class V>
void setAlphaOf(const std::shared_ptr<V>& view, double alpha) {
    if (view) view->setAlpha(static_cast<ui::Float>(alpha));
}
// A missing view counts as fully transparent, so a comparison with 1 reads as "this panel exists
// and is shown".
double alphaOf(const std::shared_ptr<ui::View>& view) { return view ? view->alpha() : 0; }

using campaigncustomer::withRecord;
}  // namespace campaignrow
namespace cr = campaignrow;

// The row: [marker] [name] [channel icon + channels] [notes tick] [status badge] [history] [more info] [menu] in a
// content view of the host's height, and under it the expandable area holding the contact, history and other-
// campaigns panels on top of each other. Phones put the channels under the name.
struct CampaignTranTableViewCellNib {
    // Creates the whole view tree, ties it together with constraints and stores the views in the
    // cell's outlets. The starting frame gives the cell a plausible size; the constraints follow
    // the real width later. The owner argument is not used, and the cell is the single top-level
    // object returned.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        const bool phone = GlobalMethods::isIphoneDevice();
        auto cell = ui::View::create<CampaignTranTableViewCell>(ui::Rect(0, 0, phone ? 375 : 768, cr::kRowHeight));
        const std::shared_ptr<ui::View> content = cell->contentView();
        // Autoresizing translation is switched off before the view is added, because constraints
        // derived from its frame would compete with the ones set below. Views added later lie
        // above earlier siblings, which puts the buttons over the procedures band.
        auto make = [](auto view, const std::shared_ptr<ui::View>& parent) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            parent->addSubview(view);
            return view;
        };
        // Sets the priority while the constraint is still inactive and passes it on, so that it
        // can be written inside the constraint lists.
        auto low = [](std::shared_ptr<ui::LayoutConstraint> c, ui::LayoutPriority p) {
            c->setPriority(p);
            return c;
        };
        auto main = make(ui::View::create<ZOVView>(), content);
        auto area = make(ui::View::create<ZOVView>(), content);
        auto procedures = make(ui::View::create<ZOVView>(), main);
        auto marker = make(ui::View::create<ZOVImageView>(), main);
        auto name = make(ui::View::create<ZOVLabel>(), main);
        auto icon = make(ui::View::create<ZOVImageView>(), main);
        auto channels = make(ui::View::create<ZOVLabel>(), main);
        auto tick = make(ui::View::create<ZOVImageView>(), main);
        auto status = make(ui::View::create<ZOVContainerView>(), main);
        auto history = make(ui::View::create<ZOVButton>(), main);
        auto more = make(ui::View::create<ZOVButton>(), main);
        auto menu = make(ui::View::create<ActionMenuButton>(), main);
        for (const auto& image : {marker, icon, tick}) image->setContentMode(ui::ViewContentMode::ScaleAspectFit);

        // The three panels fill the expandable area from its top.
        auto contact = make(ui::View::create<ZOVView>(), area);
        auto customerInfo = make(ui::View::create<ZOVView>(), contact);
        auto campaignInfo = make(ui::View::create<ZOVView>(), contact);
        auto notesBlock = make(ui::View::create<ZOVView>(), contact);
        auto historyPanel = make(ui::View::create<ZOVView>(), area);
        auto collection = make(ui::View::create<ZOVCollectionView>(), historyPanel);
        auto others = make(ui::View::create<ZOVView>(), area);
        auto otherTable = make(ui::View::create<ZOVTableView>(), others);
        auto shadow = make(ui::View::create<ZOVImageView>(), others);
        auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
        layout->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        layout->setMinimumInteritemSpacing(0);
        layout->setMinimumLineSpacing(0);
        collection->setCollectionViewLayout(layout);

        // The height is a constraint of its own, starting at 64, and is kept in an outlet so that
        // it can be changed later; the table of other campaigns does so for its sub-rows.
        auto mainHeight = main->heightAnchor().constraintEqualToConstant(cr::kRowHeight - 1);
        auto nameLeading = name->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), cr::kSide);
        // The buttons are placed from the right edge. On phones the menu covers 4 to 44, more info
        // 45 to 85 and history 86 to 126, so 130 clears them by 4. On tablets they cover 4 to 48,
        // 54 to 98 and 100 to 144, and 150 clears them by 6. Moving or widening a button means
        // adjusting this width, because the status badge ends there.
        const double statusWidth = phone ? 112 : 130;
        const double buttonsWidth = phone ? 130 : 150;
        // The expandable area runs from under the main view to the bottom of the cell. Its bottom
        // tie is below required and its height may not go under 0, so a cell that is briefly
        // shorter than the main view collapses the area instead of breaking required constraints.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c{
            main->topAnchor().constraintEqualToAnchor(content->topAnchor()),
            main->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            main->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            mainHeight,
            area->topAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            area->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor()),
            area->trailingAnchor().constraintEqualToAnchor(content->trailingAnchor()),
            low(area->bottomAnchor().constraintEqualToAnchor(content->bottomAnchor()), ui::kLayoutPriorityDefaultHigh),
            area->heightAnchor().constraintGreaterThanOrEqualToConstant(0),
            // The buttons' band, at the row's end.
            procedures->topAnchor().constraintEqualToAnchor(main->topAnchor()),
            procedures->bottomAnchor().constraintEqualToAnchor(main->bottomAnchor()),
            procedures->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor()),
            procedures->widthAnchor().constraintEqualToConstant(buttonsWidth - 8),
            marker->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), 12),
            marker->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
            marker->widthAnchor().constraintEqualToConstant(cr::kIconSide),
            marker->heightAnchor().constraintEqualToConstant(cr::kIconSide),
            nameLeading,
            // Clear of the notes tick beside the badge.
            name->trailingAnchor().constraintLessThanOrEqualToAnchor(status->leadingAnchor(), -(cr::kIconSide + 8)),
            tick->trailingAnchor().constraintEqualToAnchor(status->leadingAnchor(), -4),
            tick->centerYAnchor().constraintEqualToAnchor(status->centerYAnchor()),
            tick->widthAnchor().constraintEqualToConstant(cr::kIconSide),
            tick->heightAnchor().constraintEqualToConstant(cr::kIconSide),
            status->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -buttonsWidth),
            status->widthAnchor().constraintEqualToConstant(statusWidth),
            status->heightAnchor().constraintEqualToConstant(phone ? cr::kPhoneStatusHeight : cr::kStatusHeight),
            history->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), phone ? -86 : -100),
            more->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), phone ? -45 : -54),
            menu->trailingAnchor().constraintEqualToAnchor(main->trailingAnchor(), -4),
            channels->leadingAnchor().constraintEqualToAnchor(icon->trailingAnchor(), 6),
            icon->widthAnchor().constraintEqualToConstant(cr::kIconSide),
            icon->heightAnchor().constraintEqualToConstant(cr::kIconSide),
            icon->centerYAnchor().constraintEqualToAnchor(channels->centerYAnchor()),
        };
        // The list is spelled out as plain views because the menu is of another class than the two
        // buttons beside it.
        for (const auto& button : std::vector<std::shared_ptr<ui::View>>{history, more, menu})
            c.insert(c.end(), {button->widthAnchor().constraintEqualToConstant(phone ? 40 : cr::kButtonSide),
                               button->heightAnchor().constraintEqualToConstant(cr::kButtonSide),
                               button->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor())});
        // On phones the badge takes 5 to 39 from the top and the channels start at 42, which
        // leaves 22 of the main view's 64 points for their single line.
        if (phone) {
            c.insert(c.end(),
                     {
                         // Up to two lines of name beside the badge, both at the top; the channels on
                         // a line of their own under them, as far as the buttons.
                         status->topAnchor().constraintEqualToAnchor(main->topAnchor(), 5),
                         name->topAnchor().constraintEqualToAnchor(main->topAnchor(), 5),
                         name->bottomAnchor().constraintLessThanOrEqualToAnchor(status->bottomAnchor()),
                         icon->leadingAnchor().constraintEqualToAnchor(main->leadingAnchor(), cr::kSide),
                         channels->topAnchor().constraintEqualToAnchor(status->bottomAnchor(), 3),
                         channels->trailingAnchor().constraintLessThanOrEqualToAnchor(history->leadingAnchor(), -8),
                     });
        } else {
            // The name asks for 30 percent of the width less 16, about 214 points in a 768-point
            // row. That wish ranks below the required limit beside the badge, so on a narrow row
            // the name gives way and does not run into the notes tick.
            c.insert(c.end(), {
                                  name->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
                                  low(name->widthAnchor().constraintEqualToAnchor(main->widthAnchor(), 0.3, -cr::kSide),
                                      ui::kLayoutPriorityDefaultHigh),
                                  icon->leadingAnchor().constraintEqualToAnchor(name->trailingAnchor(), 8),
                                  channels->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
                                  status->centerYAnchor().constraintEqualToAnchor(main->centerYAnchor()),
                                  channels->trailingAnchor().constraintLessThanOrEqualToAnchor(status->leadingAnchor(),
                                                                                               -(cr::kIconSide + 8)),
                              });
        }

        // The contact panel: the customer's four channels on the left half, the notes and the campaign's extra
        // text on the right half.
        auto caption = [&](const std::shared_ptr<ui::View>& parent) {
            return make(ui::View::create<ZOVLabel>(), parent);
        };
        auto phoneTitle = caption(customerInfo), phoneData = caption(customerInfo);
        auto mobileTitle = caption(customerInfo), mobileData = caption(customerInfo);
        auto emailTitle = caption(customerInfo), emailData = caption(customerInfo);
        auto addressTitle = caption(customerInfo), addressData = caption(customerInfo);
        auto notesTitle = caption(notesBlock), notesData = caption(notesBlock);
        auto moreTitle = caption(campaignInfo), moreData = caption(campaignInfo);
        notesData->setNumberOfLines(2);
        moreData->setNumberOfLines(2);
        addressData->setNumberOfLines(2);
        const double titleWidth = phone ? 56 : 90;
        const double line = 26;
        c.insert(c.end(),
                 {
                     contact->topAnchor().constraintEqualToAnchor(area->topAnchor()),
                     contact->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
                     contact->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor()),
                     contact->heightAnchor().constraintEqualToConstant(cr::kContactPanelHeight),
                     customerInfo->topAnchor().constraintEqualToAnchor(contact->topAnchor(), 8),
                     customerInfo->leadingAnchor().constraintEqualToAnchor(contact->leadingAnchor(), cr::kSide),
                     customerInfo->widthAnchor().constraintEqualToAnchor(contact->widthAnchor(), phone ? 0.64 : 0.5,
                                                                         -cr::kSide),
                     customerInfo->heightAnchor().constraintEqualToConstant(4 * line),
                     notesBlock->topAnchor().constraintEqualToAnchor(contact->topAnchor(), 8),
                     notesBlock->leadingAnchor().constraintEqualToAnchor(customerInfo->trailingAnchor(), 8),
                     notesBlock->trailingAnchor().constraintEqualToAnchor(contact->trailingAnchor(), -cr::kSide),
                     notesBlock->heightAnchor().constraintEqualToConstant(2 * line),
                     campaignInfo->topAnchor().constraintEqualToAnchor(notesBlock->bottomAnchor()),
                     campaignInfo->leadingAnchor().constraintEqualToAnchor(notesBlock->leadingAnchor()),
                     campaignInfo->trailingAnchor().constraintEqualToAnchor(notesBlock->trailingAnchor()),
                     campaignInfo->heightAnchor().constraintEqualToConstant(2 * line),
                 });
        // Puts a caption of fixed width and its value side by side from the same top. The value
        // has a height of its own, so an address can take two lines while its caption keeps one.
        auto pair = [&](const std::shared_ptr<ui::View>& parent, const std::shared_ptr<ZOVLabel>& title,
                        const std::shared_ptr<ZOVLabel>& data, double top, double height) {
            c.insert(c.end(), {
                                  title->leadingAnchor().constraintEqualToAnchor(parent->leadingAnchor()),
                                  title->topAnchor().constraintEqualToAnchor(parent->topAnchor(), top),
                                  title->widthAnchor().constraintEqualToConstant(titleWidth),
                                  title->heightAnchor().constraintEqualToConstant(line),
                                  data->leadingAnchor().constraintEqualToAnchor(title->trailingAnchor(), 6),
                                  data->trailingAnchor().constraintEqualToAnchor(parent->trailingAnchor()),
                                  data->topAnchor().constraintEqualToAnchor(parent->topAnchor(), top),
                                  data->heightAnchor().constraintEqualToConstant(height),
                              });
        };
        pair(customerInfo, phoneTitle, phoneData, 0, line);
        pair(customerInfo, mobileTitle, mobileData, line, line);
        pair(customerInfo, emailTitle, emailData, 2 * line, line);
        // An address takes two lines (a masked one is as long as the address).
        pair(customerInfo, addressTitle, addressData, 3 * line, cr::kAddressHeight);
        // Phones give the notes and the extra text their whole block: the caption over the text.
        auto stacked = [&](const std::shared_ptr<ui::View>& parent, const std::shared_ptr<ZOVLabel>& title,
                           const std::shared_ptr<ZOVLabel>& data) {
            c.insert(c.end(), {
                                  title->leadingAnchor().constraintEqualToAnchor(parent->leadingAnchor()),
                                  title->trailingAnchor().constraintEqualToAnchor(parent->trailingAnchor()),
                                  title->topAnchor().constraintEqualToAnchor(parent->topAnchor()),
                                  title->heightAnchor().constraintEqualToConstant(18),
                                  data->leadingAnchor().constraintEqualToAnchor(parent->leadingAnchor()),
                                  data->trailingAnchor().constraintEqualToAnchor(parent->trailingAnchor()),
                                  data->topAnchor().constraintEqualToAnchor(title->bottomAnchor()),
                                  data->bottomAnchor().constraintEqualToAnchor(parent->bottomAnchor()),
                              });
        };
        // On a 375-point phone the customer block ends at 240, so the right-hand block runs from
        // 248 to 359 and is 111 wide. A 56-point caption and its gap would leave 49 for the text.
        // Stacked, the text has the full 111 and 34 of the block's 52 points in height.
        if (phone) {
            stacked(notesBlock, notesTitle, notesData);
            stacked(campaignInfo, moreTitle, moreData);
        } else {
            pair(notesBlock, notesTitle, notesData, 0, 2 * line);
            pair(campaignInfo, moreTitle, moreData, 0, 2 * line);
        }

        // The history panel has a fixed height and hangs from the area's top without a tie to its
        // bottom, like the contact panel, so its content keeps its layout while the row opens and
        // closes and the area clips the rest. The other-campaigns panel is tied to the bottom as
        // well, so its table is as tall as the area.
        c.insert(c.end(), {
                              historyPanel->topAnchor().constraintEqualToAnchor(area->topAnchor()),
                              historyPanel->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
                              historyPanel->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor()),
                              historyPanel->heightAnchor().constraintEqualToConstant(cr::kHistoryPanelHeight),
                              collection->topAnchor().constraintEqualToAnchor(historyPanel->topAnchor()),
                              collection->leadingAnchor().constraintEqualToAnchor(historyPanel->leadingAnchor()),
                              collection->trailingAnchor().constraintEqualToAnchor(historyPanel->trailingAnchor()),
                              collection->bottomAnchor().constraintEqualToAnchor(historyPanel->bottomAnchor()),
                              others->topAnchor().constraintEqualToAnchor(area->topAnchor()),
                              others->leadingAnchor().constraintEqualToAnchor(area->leadingAnchor()),
                              others->trailingAnchor().constraintEqualToAnchor(area->trailingAnchor()),
                              others->bottomAnchor().constraintEqualToAnchor(area->bottomAnchor()),
                              otherTable->topAnchor().constraintEqualToAnchor(others->topAnchor()),
                              otherTable->leadingAnchor().constraintEqualToAnchor(others->leadingAnchor()),
                              otherTable->trailingAnchor().constraintEqualToAnchor(others->trailingAnchor()),
                              otherTable->bottomAnchor().constraintEqualToAnchor(others->bottomAnchor()),
                              shadow->topAnchor().constraintEqualToAnchor(others->topAnchor()),
                              shadow->leadingAnchor().constraintEqualToAnchor(others->leadingAnchor()),
                              shadow->trailingAnchor().constraintEqualToAnchor(others->trailingAnchor()),
                              // Never taller than the panel (none when the customer has no other calls).
                              low(shadow->heightAnchor().constraintEqualToConstant(4), ui::kLayoutPriorityDefaultLow),
                              shadow->bottomAnchor().constraintLessThanOrEqualToAnchor(others->bottomAnchor()),
                          });
        // Activated together at the end, once the views have been added: a constraint between
        // views that share no ancestor cannot be activated.
        ui::LayoutConstraint::activateConstraints(c);

        cell->m_myContentView = main;
        cell->m_myContentViewHeightLayoutConstraint = mainHeight;
        cell->m_nameLeadingConstraint = nameLeading;
        cell->m_customerFname = name;
        cell->m_customerCommunication = channels;
        cell->m_customerMobileImageView = icon;
        cell->m_notesImageView = tick;
        cell->m_activityStatusContainerView = status;
        cell->m_listMenuButton = menu;
        cell->m_moreInfoButton = more;
        cell->m_historyButton = history;
        cell->m_moreInfoView = area;
        cell->m_campaignMoreContainerView = contact;
        cell->m_scrollViewContainerView = historyPanel;
        cell->m_customerCollectionView = collection;
        cell->m_tableViewContainerView = others;
        cell->m_customerOtherCampaignTableView = otherTable;
        cell->m_topShadowImageView = shadow;
        cell->m_customerPhoneTitleLabel = phoneTitle;
        cell->m_customerPhoneDataLabel = phoneData;
        // The outlets named after the birthday hold the mobile number's caption and value.
        // applyLanguage and updateMoreInfoContainerView rely on this pairing.
        cell->m_customerBirthdayTitleLabel = mobileTitle;
        cell->m_customerBirthayDataLabel = mobileData;
        cell->m_customerEmailTitleLabel = emailTitle;
        cell->m_customerEmailDataLabel = emailData;
        cell->m_customerAddressTitleLabel = addressTitle;
        cell->m_customerAddressDataLabel = addressData;
        cell->m_campaingMoreInfoView = campaignInfo;
        cell->m_campaignMoreTitleLabel = moreTitle;
        cell->m_campaignMoreDataLabel = moreData;
        cell->m_campaingNotesTitleLabel = notesTitle;
        cell->m_campaignNotesDataLabel = notesData;
        cell->m_campaignNotesView = notesBlock;
        cell->m_repeatedCampaignDetailImageView = marker;
        cell->m_customerMoreInfoView = customerInfo;
        cell->m_proceduresContainerView = procedures;
        return {cell};
    }
};

namespace {
// Initialised at program start for its side effect: the layout is registered under its name
// without any code having to ask for it.
const bool kCampaignTranRowNibRegistered = (CampaignTranTableViewCell::registerNib(), true);
[[maybe_unused]] const ns::Class& kCampaignTranRowClass = CampaignTranTableViewCell::staticClass();
}  // namespace

// The local static runs the registration once, however often this is called. The history card's
// nib is registered along with it, because the collection inside this row creates its cards from
// that nib.
void CampaignTranTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CampaignTranTableViewCellNib::build);
        CampaignTranDetailHistoryCollectionViewCell::registerNib();
        return true;
    }();
    (void)registered;
    (void)kCampaignTranRowNibRegistered;
}

// The row draws two kinds of record, a campaign line or a call. Any other model object, or none,
// gives null, and the drawing and refreshing code treats that as nothing to show.
std::shared_ptr<NEBOrmModel> CampaignTranTableViewCell::record() const {
    auto object = modelObject().objectAs<NEBOrmModel>();
    if (std::dynamic_pointer_cast<CampaignTranDetail>(object) ||
        std::dynamic_pointer_cast<CampaignRepeatedTran>(object))
        return object;
    return nullptr;
}

// ---- Set-up ----

void CampaignTranTableViewCell::connectViews() {
    ModelSearchTableViewCell::connectViews();
    setViewMoreInfo(moreInfoView());
    setMainHeightConstraint(myContentViewHeightLayoutConstraint());
}

void CampaignTranTableViewCell::awakeFromNib() {
    ModelSearchTableViewCell::awakeFromNib();
    setClipsToBounds(true);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The panels lie on top of each other, so they start transparent and are shown by opacity.
    // Clipping keeps their fixed-height content from drawing over the rows below.
    for (const auto& panel : {campaignMoreContainerView(), scrollViewContainerView(), tableViewContainerView()}) {
        if (!panel) continue;
        panel->setAlpha(0);
        panel->setClipsToBounds(true);
    }
    if (auto area = moreInfoView()) area->setClipsToBounds(true);
    auto self = rowSelf();
    // The factory has to be registered before the data source can be asked for a card, since
    // cellForItemAtIndexPath dequeues by this identifier.
    if (auto collection = customerCollectionView()) {
        collection->registerCell(kHistoryCellIdentifier, [] {
            return std::static_pointer_cast<ui::CollectionViewCell>(
                ZOVCollectionViewCell::newFromXibName<CampaignTranDetailHistoryCollectionViewCell>(
                    std::string(CampaignTranDetailHistoryCollectionViewCell::kNibName)));
        });
        collection->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
        collection->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
        collection->setPagingEnabled(true);
    }
    // The buttons belong to the row, so a strong reference in their handlers would make a cycle
    // and the row would never be released.
    std::weak_ptr<CampaignTranTableViewCell> weak = self;
    for (const auto& button : {moreInfoButton(), historyButton()}) {
        if (!button) continue;
        button->addTarget(
            self,
            [weak](ui::Control& sender, ui::Event*) {
                auto row = weak.lock();
                auto tapped = dynamic_cast<ZOVButton*>(&sender);
                if (row && tapped) row->didResizeCellButtonTapped(*tapped);
            },
            ui::ControlEventTouchUpInside);
    }
    // Both names are handled in notificationCenter, which compares the same strings; a name
    // changed in one place only would silently stop the refresh.
    registerNotification("customerActivityNotification");
    registerNotification("transactionExchangesCancelNotification");
    loadActionMenu();
    if (auto menu = listMenuButton()) menu->addDelegate(std::static_pointer_cast<ns::Object>(self));
}

void CampaignTranTableViewCell::loadActionMenu() {
    auto menu = listMenuButton();
    if (!menu) return;
    // The action is looked up by its code first and made from the code id when that gives nothing.
    // The code id is then set in either case, because the menu's callback tells the entries apart
    // by it.
    auto notes = ActionMenuButton::createModelObjectForActionCode(static_cast<std::uint64_t>(kMenuNotes));
    if (!notes) notes = ActionMenuButton::createModelObjectForActionCodeId(kMenuNotes);
    notes->setCodeid(kMenuNotes);
    notes->setTranslationKey("labelNotes");
    notes->setImageName("campaignNotesButton");
    notes->setImageBundlePath(AppImageGroups::kCampaign);
    auto customer = ActionMenuButton::createModelObjectForActionCodeId(kMenuCustomer);
    customer->setTranslationKey("buttonProfile");
    customer->setImageName("customerEditButton");
    customer->setImageBundlePath(AppImageGroups::kCustomer);
    menu->setActionPickerMutableArray({notes, customer});
}

void CampaignTranTableViewCell::applyLanguage() {
    ModelSearchTableViewCell::applyLanguage();
    const std::pair<std::shared_ptr<ZOVLabel>, const char*> captions[] = {
        {customerBirthdayTitleLabel(), "labelMobile"},
        {customerEmailTitleLabel(), "labelEmail"},
        {customerPhoneTitleLabel(), "labelPhone"},
        {customerAddressTitleLabel(), "labelAddress"},
        {campaignMoreTitleLabel(), "labelMoreInfo"},
        {campaingNotesTitleLabel(), "labelNotes"},
        {customerPhoneDataLabel(), ""},
        {customerBirthayDataLabel(), ""},
        {customerEmailDataLabel(), ""},
        {customerAddressDataLabel(), ""},
    };
    for (const auto& [label, key] : captions)
        if (label) label->applyTranslationKey(key);
    for (const auto& button : {moreInfoButton(), historyButton()})
        if (button) button->applyTranslationKey("");
}

// Depends on the row type and on the header flag, so the code that settles either of them calls
// this again afterwards. Outlets are tested before use, since not every row type keeps its views.
void CampaignTranTableViewCell::applySkin() {
    ModelSearchTableViewCell::applySkin();
    auto self = std::static_pointer_cast<ui::View>(shared_from_this());
    const bool subRow = m_campaignTranCellType == kTypeOtherCampaign;
    const char* background = subRow ? cr::kSubRowBackground : cr::kRowBackground;
    UIViewTheme::applyThemeBackgroundColorName(self, background);
    // The cell itself keeps the row colour even in a header; just the main part takes the header's
    // background.
    if (auto main = myContentView())
        UIViewTheme::applyThemeBackgroundColorName(main, m_isHeader ? cr::kHeaderBackground : background);
    setCustomSeparatorStyle(cr::kSeparatorStyle);
    // The base closes the expandable area; an open row, and a closed call row showing its other campaigns, keep it.
    if (auto area = moreInfoView())
        area->setAlpha(isMoreInfoButtonSelected() || m_campaignTranCellType == kTypeRepeated ? 1 : 0);
    // These views are made transparent so that the colour of the row or sub-row behind them shows
    // through.
    for (const std::shared_ptr<ui::View>& view : std::vector<std::shared_ptr<ui::View>>{
             customerFname(), customerCommunication(), proceduresContainerView(), customerMoreInfoView(),
             repeatedCampaignDetailImageView(), notesImageView(), customerMobileImageView(), campaingMoreInfoView(),
             campaignNotesView()})
        UIViewTheme::applyThemeBackgroundColorName(view, cr::kClearBackground);
    // Long values shrink rather than lose their ends (the masked ones keep their last characters in view).
    for (const auto& label : {customerPhoneDataLabel(), customerBirthayDataLabel(), customerEmailDataLabel(),
                              customerAddressDataLabel(), campaignMoreDataLabel(), campaignNotesDataLabel()}) {
        if (!label) continue;
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.6f);
    }
    // A masked value that still does not fit loses its head, never the last characters it shows.
    for (const auto& label :
         {customerPhoneDataLabel(), customerBirthayDataLabel(), customerEmailDataLabel(), customerAddressDataLabel()})
        if (label) label->setLineBreakMode(ui::LineBreakMode::ByTruncatingHead);
    for (const auto& label : {customerPhoneDataLabel(), customerBirthayDataLabel(), customerEmailDataLabel(),
                              customerAddressDataLabel(), campaignMoreDataLabel(), campaignNotesDataLabel()})
        UIViewTheme::applyThemeFontName(label, cr::kDataFont);
    for (const auto& label :
         {customerPhoneTitleLabel(), customerBirthdayTitleLabel(), customerEmailTitleLabel(),
          customerAddressTitleLabel(), campaignMoreTitleLabel(), campaingNotesTitleLabel(), customerFname()})
        UIViewTheme::applyThemeFontName(label, cr::kTitleFont);
    if (auto icon = customerMobileImageView())
        icon->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(
            cr::kContactWaysImage, AppImageGroups::kCustomer, 0, "progressBarUnCompletedBackgroundColor",
            kColorCategoryBack);
    UIViewTheme::applyThemeFontStyle(customerCommunication(), kFontStyleRegular, kFontSizeMedium);
    // Follows the layout: the phone leaves the channels one line under the badge, where long text
    // shrinks to as little as 70 percent, while the tablet row has height for two.
    if (auto label = customerCommunication()) label->setNumberOfLines(GlobalMethods::isIphoneDevice() ? 1 : 2);
    if (auto label = customerCommunication(); label && GlobalMethods::isIphoneDevice()) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(0.7f);
    }
    if (auto name = customerFname()) {
        name->setNumberOfLines(2);
        name->setAdjustsFontSizeToFitWidth(true);
        name->setMinimumScaleFactor(0.8f);
    }
    if (auto tick = notesImageView())
        tick->applyThemeBackgroundImageNameUsingRenderingModeTintColorName(cr::kNotesTickImage, kImageGroupGlobal, 0,
                                                                           "userAgendaTickColor", kColorCategoryBack);
    if (auto history = historyButton()) {
        history->applyThemeTintColor(cr::kTintIndex, kColorCategoryBack);
        UIButtonTheme::applyThemeForegroundImageNameUsingRenderingMode(history, "campaignHistoryButton",
                                                                       AppImageGroups::kCampaign, true);
    }
    // The more-info icon in the history button's tint: the inverted colour would vanish on the light row.
    if (auto more = moreInfoButton())
        UIButtonTheme::applyThemeForegroundImageName(more, "moreInfoButton", kImageGroupGlobal, cr::kTintIndex,
                                                     kColorCategoryBack);
    // The selected state is what tells the user which panel is open; setSelectedButton switches it
    // together with the panel.
    for (const auto& button : {moreInfoButton(), historyButton()})
        if (button) button->applyThemeBackgroundColorName(cr::kSelectedPanelBackground, ui::ControlStateSelected);
    if (auto menu = listMenuButton()) menu->applyTheme(cr::kMenuButtonTheme, nullptr);
    // The marker is drawn for sub-rows alone, as the other two row types take it out of the row.
    if (auto marker = repeatedCampaignDetailImageView(); marker && subRow)
        marker->applyThemeBackgroundImageNameUsingRenderingModeTintColor(cr::kSubRowMarkerImage, AppImageGroups::kUser,
                                                                         0, cr::kTintIndex, kColorCategoryBack);
    if (auto shadow = topShadowImageView(); shadow && m_campaignTranCellType == kTypeRepeated)
        UIViewTheme::applyThemeBackgroundColorWithImageName(shadow, cr::kTopShadowImage, kImageGroupGlobal);
    // Comes last because it overrides the fonts and text colours set above for ordinary rows.
    if (m_isHeader) {
        UIViewTheme::applyThemeTextColor(self, cr::kHeaderTextColorIndex);
        if (auto main = myContentView()) UIViewTheme::applyThemeFontName(main, cr::kHeaderFont);
    }
}

// ---- Row type and header ----

void CampaignTranTableViewCell::setCampaignTranCellType(std::int32_t type) {
    if (type == kTypeNone || type == m_campaignTranCellType) {
        m_campaignTranCellType = type == kTypeNone ? m_campaignTranCellType : type;
        return;
    }
    // The layout is taken once, for the first type the row receives.
    if (m_campaignTranCellType != kTypeNone) {
        m_campaignTranCellType = type;
        return;
    }
    // A campaign line has no sub-rows, so the marker, the table and its shadow go. The empty panel
    // that held them stays, transparent.
    if (type == kTypeCampaignTran) {
        cr::removeFromRow(repeatedCampaignDetailImageView());
        cr::removeFromRow(customerOtherCampaignTableView());
        cr::removeFromRow(topShadowImageView());
    } else {
        // The campaign's extra text exists on campaign lines alone; updateMoreInfoContainerView
        // reads it from no other record.
        cr::removeFromRow(campaingMoreInfoView());
        cr::removeFromRow(campaignMoreTitleLabel());
        cr::removeFromRow(campaignMoreDataLabel());
        if (type == kTypeOtherCampaign) {
            // The base's reference is cleared before the button leaves the row, so that a later
            // change of selection does not act on a detached button. The history button is made
            // transparent but stays in the row.
            setButtonMoreInfo(nullptr);
            if (auto history = historyButton()) history->setAlpha(0);
            cr::removeFromRow(moreInfoButton());
            cr::removeFromRow(campaignMoreContainerView());
            cr::removeFromRow(customerMoreInfoView());
            cr::removeFromRow(listMenuButton());
            cr::removeFromRow(customerCommunication());
            cr::removeFromRow(customerMobileImageView());
            cr::removeFromRow(customerOtherCampaignTableView());
            cr::removeFromRow(tableViewContainerView());
            cr::removeFromRow(proceduresContainerView());
            cr::removeFromRow(customerCollectionView());
            cr::removeFromRow(topShadowImageView());
            if (m_nameLeadingConstraint) m_nameLeadingConstraint->setConstant(cr::kSubRowNameLeading);
            // The type is stored before applySkin, which picks the sub-row background and the
            // marker image by it.
            m_campaignTranCellType = type;
            applySkin();
            return;
        }
        if (type == kTypeRepeated) {
            cr::removeFromRow(notesImageView());
            cr::removeFromRow(repeatedCampaignDetailImageView());
            if (auto table = customerOtherCampaignTableView()) {
                // The sub-rows are rows of this same class, registered under another identifier.
                // The nesting ends there, because a row of type kTypeOtherCampaign removes its own
                // table. Registration, delegate and data source have to be in place before the
                // reload asks for cells.
                table->registerNib(kNibName, kOtherCampaignCellIdentifier);
                auto self = rowSelf();
                table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
                table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
                table->setBounces(false);
                table->reloadData();
            }
            if (auto others = tableViewContainerView()) others->setAlpha(1);
            // A closed call row keeps its area showing the other campaigns, whatever was restored before the type.
            if (auto area = moreInfoView(); area && !isMoreInfoButtonSelected()) area->setAlpha(1);
            if (auto border = viewMoreInfoTopBorderImageView()) border->setAlpha(0);
            m_campaignTranCellType = type;
            applySkin();
            return;
        }
    }
    m_campaignTranCellType = type;
}

// Turns a row into the list's column header. The ordinary views are made transparent rather than
// removed, because the captions are positioned against them and so stay in line with the columns
// below. The call type is set first, while the row has no type yet, so that its layout is the one
// taken.
void CampaignTranTableViewCell::loadAsHeader() {
    setCampaignTranCellType(kTypeRepeated);
    m_isHeader = true;
    for (const std::shared_ptr<ui::View>& view :
         std::vector<std::shared_ptr<ui::View>>{listMenuButton(), customerCommunication(), customerMobileImageView(),
                                                historyButton(), activityStatusContainerView(), moreInfoButton()})
        cr::setAlphaOf(view, 0);
    if (auto name = customerFname()) name->applyTranslationKey("labelCustomers");
    auto main = myContentView();
    if (!main) return;
    // Makes a caption in the main view for a column whose own view is hidden. The covered view's
    // bounds are a starting frame; the constraints added by the caller place it. Without a covered
    // view nothing is made.
    auto captionOver = [&](const std::shared_ptr<ui::View>& covered, const char* key, int lines, bool shrink) {
        if (!covered) return std::shared_ptr<ZOVLabel>();
        auto label = ui::View::create<ZOVLabel>(covered->bounds());
        label->applyTheme(0, nullptr);
        UIViewTheme::applyThemeBackgroundColorName(label, cr::kClearBackground);
        label->applyTranslationKey(key);
        label->setNumberOfLines(lines);
        if (shrink) {
            label->setTextAlignment(ui::TextAlignment::Center);
            label->setAdjustsFontSizeToFitWidth(true);
            label->setMinimumScaleFactor(0.6f);
        }
        main->addSubview(label);
        return label;
    };
    if (auto channels = customerCommunication()) {
        auto label = captionOver(channels, "labelCommunication", 2, false);
        UIViewConstraints::addConstraints(
            channels, ns::Value{{"aligntop", 0}, {"alignbottom", 0}, {"alignleft", -28}, {"alignright", 0}}, label);
    }
    // The caption takes its horizontal position from the history button and its vertical one from
    // the name, which is why there are two calls.
    if (auto history = historyButton()) {
        auto label = captionOver(history, "menuLabelUserTransactions", 1, true);
        UIViewConstraints::addConstraints(history, ns::Value{{"alignleft", -36}, {"alignright", 0}}, label);
        if (auto name = customerFname())
            UIViewConstraints::addConstraints(name, ns::Value{{"aligntop", 0}, {"alignbottom", 0}}, label);
    }
    if (auto status = activityStatusContainerView()) {
        auto label = captionOver(status, "labelStatus", 1, true);
        UIViewConstraints::addConstraints(
            status, ns::Value{{"aligntop", 0}, {"alignbottom", 0}, {"alignleft", -30}, {"alignright", 0}}, label);
    }
    // Runs after the captions exist and the flag is set, so they get the header's font and text
    // colour too.
    applySkin();
}

// ---- Filling ----

void CampaignTranTableViewCell::setCampaign(const std::string& code) {
    if (!m_campaign || *m_campaign != code) {
        if (const auto& badge = activityStatusView()) {
            std::optional<std::map<std::int64_t, std::string>> titles;
            try {
                titles = CampaignStatusLabel::cachedCampaingStatusLabelsForCampaignCode(code);
            } catch (const ns::Exception&) {
                titles.reset();
            }
            badge->refreshCurrentStatusTitleWithDictionary(titles);
        }
    }
    m_campaign = code;
}

// The status object the badge is showing takes the activities; the badge's own object is used when
// there is no such object.
void CampaignTranTableViewCell::setActivityStatusCampaignActivityArray(
    const std::vector<std::shared_ptr<CampaignActivity>>& activities) {
    const auto& badge = activityStatusView();
    if (!badge) return;
    if (auto status = badge->activityStatusObject())
        status->setCampaignActivityArray(activities);
    else if (const auto& own = badge->myActivityStatusObject())
        own->setCampaignActivityArray(activities);
}

// A null screen clears the row's reference and leaves the badge and the menu with the screen they
// had.
void CampaignTranTableViewCell::setContainerViewController(const std::shared_ptr<ZOVViewController>& screen) {
    m_containerViewController = screen;
    if (!screen) return;
    if (const auto& badge = activityStatusView()) badge->setZovViewController(screen);
    if (auto menu = listMenuButton()) menu->setZovViewController(screen);
}

// One object fills three roles. The resizing role depends on a cast, so a delegate that does not
// implement that interface leaves the row without anyone to tell about height changes.
void CampaignTranTableViewCell::setTranDetailCellDelegate(
    const std::shared_ptr<CampaignTranTableViewCellDelegate>& delegate) {
    m_tranDetailCellDelegate = delegate;
    setResizableCellDelegate(std::dynamic_pointer_cast<ResizableTableViewCellDelegate>(delegate));
    m_tranDetailCustomerCellDelegate = delegate;
}

// Loads the badge on first use and puts it into the row on a later turn of the main queue, so a
// caller may get a badge that has no superview yet. If loading fails, null is returned and the
// next call tries again; callers have to test for it.
const std::shared_ptr<ActivityStatusView>& CampaignTranTableViewCell::activityStatusView() {
    if (!m_activityStatusView) {
        m_activityStatusView = ZOVView::newFromXib<ActivityStatusView>();
        if (!m_activityStatusView) return m_activityStatusView;
        std::weak_ptr<CampaignTranTableViewCell> weak = rowSelf();
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            if (auto self = weak.lock()) self->placeActivityStatusView();
        });
    }
    return m_activityStatusView;
}

void CampaignTranTableViewCell::placeActivityStatusView() {
    auto badge = m_activityStatusView;
    auto into = activityStatusContainerView();
    // The superview test keeps a badge that already has a place from being added a second time.
    if (!badge || !into || badge->superview()) return;
    UIViewConstraints::addSubview(into, badge, ns::Value());
}

// ---- Drawing ----

void CampaignTranTableViewCell::updateUI() {
    auto shown = record();
    auto self = rowSelf();
    if (auto line = std::dynamic_pointer_cast<CampaignTranDetail>(shown))
        line->setCampaignTranDetailObjectDelegate(self);
    else if (auto call = std::dynamic_pointer_cast<CampaignRepeatedTran>(shown))
        call->setCampaignRepeatedTranObjectDelegate(self);
    updateCampaignDetailUI();
    if (std::dynamic_pointer_cast<CampaignRepeatedTran>(shown))
        if (auto table = customerOtherCampaignTableView()) table->reloadData();
    if (const auto& badge = activityStatusView()) badge->loadWithModel(shown);
}

void CampaignTranTableViewCell::updateCampaignDetailUI() {
    auto shown = record();
    if (!shown) return;
    std::string name, customer, channels, campaignCode;
    cr::withRecord(shown, [&](auto& r) {
        name = textOf(r.customerFullName());
        customer = textOf(r.customer());
        channels = r.getCustomerCommunicationPreferred();
    });
    if (auto call = std::dynamic_pointer_cast<CampaignRepeatedTran>(shown)) campaignCode = textOf(call->campaign());
    auto nameLabel = customerFname();
    // A blank name means the customer's data is not there yet. The row shows the customer's code
    // instead, clears the channels and stops here, leaving the notes tick as it was.
    if (ns::isBlank(name)) {
        if (nameLabel) nameLabel->setText(customer);
        if (auto label = customerCommunication()) label->setText("");
        const auto& connection = CheckConnection::sharedCheckConnection();
        // The progress sign appears only when the synchronisation address is reachable, as
        // otherwise no download could end it. The flag keeps repeated redraws from stacking
        // several of them.
        if (connection && connection->isConnectionEnabledForSynchroUrl() && !m_hasProgressHUDShowing) {
            m_hasProgressHUDShowing = true;
            ZOVProgressHUD::showWithStatus("", std::static_pointer_cast<ui::View>(shared_from_this()));
        }
        return;
    }
    if (m_hasProgressHUDShowing) {
        // The sign is dismissed and the flag lowered in the same block on the main queue, so the
        // flag does not claim that the sign is gone before it is.
        std::weak_ptr<CampaignTranTableViewCell> weak = rowSelf();
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            auto self = weak.lock();
            if (!self) return;
            ZOVProgressHUD::dismissForView(std::static_pointer_cast<ui::View>(self->shared_from_this()));
            self->m_hasProgressHUDShowing = false;
        });
    }
    // Sub-rows list one customer's other campaigns, so the campaign's description takes the place
    // of the name, which would be the same in each. The blank test above has still been made on
    // the customer's name.
    if (m_campaignTranCellType == kTypeOtherCampaign) name = Campaign::getDescrForCampaignCode(campaignCode);
    if (nameLabel) nameLabel->setText(name);
    auto channelsLabel = customerCommunication();
    auto main = myContentView();
    // Sub-rows have taken the channels label and its icon out of the main view; the parent test
    // skips both for them.
    if (channelsLabel && main && channelsLabel->superview() == std::static_pointer_cast<ui::View>(main)) {
        if (auto icon = customerMobileImageView()) icon->setAlpha(channels.empty() ? 0 : 1);
        channelsLabel->setText(channels);
    }
    updateEditNotesButton();
}

void CampaignTranTableViewCell::updateEditNotesButton() {
    auto shown = record();
    std::string notes;
    cr::withRecord(shown, [&](auto& r) { notes = textOf(r.notes()); });
    if (auto tick = notesImageView()) tick->setAlpha(notes.empty() ? 0 : 1);
}

// ---- Notes and customer ----

void CampaignTranTableViewCell::didNoteButtonTapped() {
    auto screen = std::dynamic_pointer_cast<ZOVViewController>(tranDetailCustomerCellDelegate());
    auto shown = record();
    if (!screen || !shown) return;
    auto editor = ZOVViewController::newFromStoryboard<TextViewViewController>();
    if (!editor) return;
    editor->setDelegate(std::static_pointer_cast<TextViewViewControllerDelegate>(rowSelf()));
    std::string notes;
    cr::withRecord(shown, [&](auto& r) { notes = textOf(r.notes()); });
    editor->setNotesTextString(notes);
    if (GlobalMethods::isIphoneDevice()) {
        TopContainerViewController::presentVC(editor, 1, screen);
    } else {
        TopContainerViewController::presentVC(editor, false, 6, screen, true, ui::Size{0, 0},
                                              ui::EdgeInsets{25, 0, 400, 0}, ui::Size{400, 350}, ui::Size{500, 500},
                                              false);
    }
}

void CampaignTranTableViewCell::textViewViewControllerDidEndEditingWithNotes(TextViewViewController&,
                                                                             const std::string& notes) {
    auto shown = record();
    if (!shown) return;
    // Saved on every close, changed or not. A save the database refuses leaves the record as it was.
    const std::optional<std::string> failure = campaigncustomer::saveNotes(shown, notes);
    std::weak_ptr<CampaignTranTableViewCell> weak = rowSelf();
    // The redraw runs after a failed save as well, so the row shows the notes the record still
    // has, and the alert appears after that.
    ns::dispatchAsync(ns::mainQueue(), [weak, failure] {
        auto self = weak.lock();
        if (!self) return;
        self->updateUI();
        // An open contact panel shows the notes too.
        if (self->selectedButtonString() == kMoreInfo) self->updateMoreInfoContainerView();
        if (failure) self->showUpdateError(*failure);
    });
}

// The alert needs a screen to appear on. The row's container is preferred, and the customer
// delegate serves when it happens to be a view controller.
void CampaignTranTableViewCell::showUpdateError(const std::string& message) {
    std::shared_ptr<ui::ViewController> screen = containerViewController();
    if (!screen) screen = std::dynamic_pointer_cast<ui::ViewController>(tranDetailCustomerCellDelegate());
    AlertControllerMethods::showAlertWithTitle(kUpdateErrorTitleKey, message, screen);
}

// Sub-rows, records without a customer code and the default customer open nothing. The delegate's
// operations are optional, so it is asked whether it answers this one before the call is made.
void CampaignTranTableViewCell::didOpenCustomerButtonTapped() {
    if (m_campaignTranCellType == kTypeOtherCampaign) return;
    std::string code;
    cr::withRecord(record(), [&](auto& r) { code = textOf(r.customer()); });
    if (code.empty() || code == cr::kDefaultCustomerCode) return;
    auto delegate = tranDetailCustomerCellDelegate();
    if (delegate && delegate->answersCampaignTranTableViewCell(CampaignTranOperation::OpenCustomer))
        delegate->zovTableViewCellOpenCustomerDetailViewControllerForCustomerCode(*this, code);
}

// Entries are told apart by the code ids that loadActionMenu gave them. An entry without an id, or
// with another one, is ignored, so a new menu entry needs its own branch here.
void CampaignTranTableViewCell::actionMenuButtonDidSelectActionDataPickerObject(
    ActionMenuButton&, const ModelDataPickerObject::Ptr& entry) {
    if (!entry || !entry->codeid()) return;
    if (*entry->codeid() == kMenuNotes)
        didNoteButtonTapped();
    else if (*entry->codeid() == kMenuCustomer)
        didOpenCustomerButtonTapped();
}

// ---- Refreshing ----

bool CampaignTranTableViewCell::isVisibleInTable() {
    auto table = UIViewTableView::tableView(std::static_pointer_cast<ui::View>(shared_from_this()));
    if (!table) return false;
    for (const auto& cell : table->visibleCells())
        if (cell.get() == this) return true;
    return false;
}

void CampaignTranTableViewCell::campaignTranDidLoadCustomer(CampaignTranDetail& line) {
    std::weak_ptr<CampaignTranTableViewCell> weak = rowSelf();
    // The address serves as an identity and is never dereferenced, so the record may be gone when
    // the block runs. A row that was reused for another record in the meantime fails the
    // comparison and is left alone.
    const NEBOrmModel* from = &line;
    ns::dispatchAsync(ns::mainQueue(), [weak, from] {
        auto self = weak.lock();
        if (!self || self->record().get() != from || !self->isVisibleInTable()) return;
        self->updateCampaignDetailUI();
        // Drawn again with the current key, so an open contact panel picks up the loaded
        // customer's phone numbers and address.
        self->updateMoreInfoViewForButtonString(self->m_selectedButtonString);
    });
}

// The same steps for a call, which reports through its own delegate interface.
void CampaignTranTableViewCell::campaignTranDidLoadCustomer(CampaignRepeatedTran& call) {
    std::weak_ptr<CampaignTranTableViewCell> weak = rowSelf();
    const NEBOrmModel* from = &call;
    ns::dispatchAsync(ns::mainQueue(), [weak, from] {
        auto self = weak.lock();
        if (!self || self->record().get() != from || !self->isVisibleInTable()) return;
        self->updateCampaignDetailUI();
        self->updateMoreInfoViewForButtonString(self->m_selectedButtonString);
    });
}

void CampaignTranTableViewCell::refreshWithCustomer(const std::shared_ptr<Customer>& customer) {
    if (!customer) return;
    // The download may end on any thread: the record, which the main thread draws from, takes the customer there.
    std::weak_ptr<CampaignTranTableViewCell> weak = rowSelf();
    ns::dispatchAsync(ns::mainQueue(), [weak, customer] {
        auto self = weak.lock();
        if (!self) return;
        auto shown = self->record();
        bool taken = false;
        cr::withRecord(shown, [&](auto& r) {
            // The row may have been given another record since the download began. Only a customer
            // with the code of the record shown now is taken over, and without a match nothing is
            // redrawn.
            if (textOf(r.customer()) != textOf(customer->code())) return;
            r.refreshModelWithCustomerObject(*customer);
            taken = true;
        });
        if (taken) self->updateCampaignDetailUI();
    });
}

void CampaignTranTableViewCell::notificationCenter(const ns::Notification& notification) {
    ModelSearchTableViewCell::notificationCenter(notification);
    if (notification.name != "customerActivityNotification" &&
        notification.name != "transactionExchangesCancelNotification")
        return;
    auto shown = record();
    if (!shown) return;
    std::shared_ptr<ns::Object> candidate;
    // A notification names the changed record in one of two ways. Without user info, its object is
    // the record and has to be of the shown record's class. With a dictionary, the record is
    // looked up under the name of that class, and a list found there is skipped. Whether it is the
    // same row of data is decided in refreshWithModel.
    if (notification.userInfo.isNull()) {
        auto object = notification.object.objectAs<ns::Object>();
        if (object && &object->objectClass() == &shown->objectClass()) candidate = object;
    } else if (notification.userInfo.isDictionary()) {
        const ns::Value value = notification.userInfo[shown->objectClass().name()];
        if (!value.isArray()) candidate = value.objectAs<NEBOrmModel>();
    }
    if (candidate) refreshWithModel(candidate);
}

// Takes over a changed record if it stands for the same data as the shown one, then renews the
// badge, the history and an open panel. The shown record itself is accepted without the key
// comparison.
void CampaignTranTableViewCell::refreshWithModel(const std::shared_ptr<ns::Object>& model) {
    auto incoming = std::dynamic_pointer_cast<NEBOrmModel>(model);
    if (!std::dynamic_pointer_cast<CampaignTranDetail>(incoming) &&
        !std::dynamic_pointer_cast<CampaignRepeatedTran>(incoming))
        return;
    auto shown = record();
    if (!shown) return;
    if (incoming != shown) {
        if (&incoming->objectClass() != &shown->objectClass()) return;
        bool sameKey = false;
        ns::Value name, channels;
        cr::withRecord(shown, [&](auto& r) {
            using R = std::decay_t<decltype(r)>;
            auto other = std::dynamic_pointer_cast<R>(incoming);
            if (!other) return;
            // Map, pda and customer together make the key. A notification reaches rows of other
            // customers and other masters as well, and this comparison is what makes them ignore
            // it.
            sameKey = r.map() == other->map() && textOf(r.pda()) == textOf(other->pda()) &&
                      textOf(r.customer()) == textOf(other->customer());
            if (!sameKey) return;
            // The customer's name and channels are carried over to the new record. Without them
            // the next redraw could find a blank name and fall back to the customer's code and the
            // progress sign.
            other->setCustomerFullName(r.customerFullName());
            other->setCustomerCommunicationPreferred(r.customerCommunicationPreferred());
        });
        if (!sameKey) return;
        // The host owns the records: the row's reference to the new one is weak, as to the one it replaces.
        setModelObject(ns::Value(std::static_pointer_cast<ns::Object>(incoming)));
        shown = incoming;
    }
    if (const auto& badge = activityStatusView()) badge->loadWithModel(shown);
    // The stored history is dropped, so the next time the panel is filled it is asked for again
    // and can include the change.
    cr::withRecord(shown, [](auto& r) { r.resetCustomerAtHistoryArray(); });
    if (!m_selectedButtonString.empty()) {
        std::weak_ptr<CampaignTranTableViewCell> weak = rowSelf();
        // The key is read when the block runs, not when it is queued, so a panel opened or closed
        // in between is respected.
        ns::dispatchAsync(ns::mainQueue(), [weak] {
            if (auto self = weak.lock()) self->updateMoreInfoViewForButtonString(self->m_selectedButtonString);
        });
    }
}

// ---- Panels ----

void CampaignTranTableViewCell::didResizeCellButtonTapped(ZOVButton& button) {
    bool notify = true;
    auto tapped = std::static_pointer_cast<ZOVButton>(button.shared_from_this());
    if (!m_selectedButton) {
        setSelectedButton(tapped);
    } else if (m_selectedButton == tapped) {
        if (tapped->isSelected()) tapped->setSelected(false);
        setSelectedButton(nullptr);
    } else {
        for (const auto& other : {moreInfoButton(), historyButton()}) {
            if (!other || other == tapped || !other->isSelected()) continue;
            other->setSelected(false);
            auto area = moreInfoView();
            // The row already has its open height when the area is visible, so the host is not
            // asked to resize it again.
            notify = !(area && area->bounds().height() > 0);
            break;
        }
        setSelectedButton(tapped);
    }
    // The delegate hears the key of an opened panel. Closing reaches the host through the resize
    // message alone, because the key is empty by then.
    if (m_selectedButton && !m_selectedButtonString.empty()) {
        auto delegate = tranDetailCellDelegate();
        if (delegate && delegate->answersCampaignTranTableViewCell(CampaignTranOperation::SelectButtonString))
            delegate->campaignTranTableViewCellDidSelectButtonString(*this, m_selectedButtonString);
    }
    if (auto delegate = resizableCellDelegate(); delegate && notify)
        delegate->resizableTableViewCellDidMoreInfoButtonTapped(*this, button);
}

void CampaignTranTableViewCell::setSelectedButton(const std::shared_ptr<ZOVButton>& button) {
    std::string panel;
    bool open = false;
    if (button) {
        button->setSelected(true);
        // Any button other than the history one counts as more info.
        panel = button == historyButton() ? kHistory : kMoreInfo;
        open = true;
    } else if (m_selectedButton && m_selectedButton->isSelected()) {
        // The old button is deselected before m_selectedButton is replaced, since afterwards
        // nothing here would point to it.
        m_selectedButton->setSelected(false);
    }
    // Both fields are set before the panel is updated. The collection's data source answers 0
    // items while the key is empty, so a reload made earlier would show no cards.
    m_selectedButton = button;
    m_selectedButtonString = panel;
    updateMoreInfoViewForButtonString(panel);
    applyMoreInfoSelection(open);
}

// Reopens or closes the row from a stored key, without a tap and without telling the delegates. An
// unknown or empty key finds no button, and setSelectedButton then closes the row and empties the
// key.
void CampaignTranTableViewCell::setSelectedButtonString(const std::string& panel) {
    m_selectedButtonString = panel;
    std::shared_ptr<ZOVButton> button;
    if (panel == kHistory)
        button = historyButton();
    else if (panel == kMoreInfo)
        button = moreInfoButton();
    // A button the row type removed (a sub-row's more-info button) leaves the row closed.
    if (button && !button->superview()) button = nullptr;
    setSelectedButton(button);
}

bool CampaignTranTableViewCell::isHistoryLongEnough() const {
    // One more than the largest number of cards sizeForItemAtIndexPath puts side by side: up to
    // three on a campaign line, two on the other types. With fewer cards there is nothing to
    // scroll to.
    const std::size_t needed = m_campaignTranCellType == kTypeCampaignTran ? 4 : 3;
    return m_customerScrollViewArray.size() >= needed;
}

void CampaignTranTableViewCell::scrollHistoryToLastItem(bool animated) {
    auto collection = customerCollectionView();
    if (!collection || m_customerScrollViewArray.empty()) return;
    // Layout is brought up to date first, so that the scroll works with current item positions.
    collection->layoutIfNeeded();
    const auto last = static_cast<std::int64_t>(m_customerScrollViewArray.size()) - 1;
    // The collection can know fewer items than the array holds, for instance none while no panel
    // is selected, and scrolling to an item it does not have is an error. Five entries give last =
    // 4 and need a count of at least 5.
    if (collection->numberOfItemsInSection(0) <= last) return;
    collection->scrollToItemAtIndexPath(ns::IndexPath::forRow(last, 0),
                                        ui::CollectionViewScrollPosition::CenteredHorizontally, animated);
}

// Fills the panel with the given key and shows it by opacity, hiding the others. An empty key
// closes the panels, except that a call row returns to its other campaigns.
void CampaignTranTableViewCell::updateMoreInfoViewForButtonString(const std::string& panel) {
    double contact = 0, history = 0, others = 0, duration = 0;
    const bool repeated = m_campaignTranCellType == kTypeRepeated;
    if (panel.empty()) {
        others = repeated ? 1 : 0;
        duration = repeated ? kPanelFadeDuration : 0;
    } else if (panel == kMoreInfo) {
        updateMoreInfoContainerView();
        contact = 1;
    } else if (panel == kHistory) {
        // The entries are read before the reload, because the data source counts and draws
        // straight from that array.
        reloadCollectionViewForString(panel);
        if (auto collection = customerCollectionView()) collection->reloadData();
        history = 1;
    }
    std::weak_ptr<CampaignTranTableViewCell> weak = rowSelf();
    auto changes = [weak, contact, history, others, repeated] {
        auto self = weak.lock();
        if (!self) return;
        cr::setAlphaOf(self->campaignMoreContainerView(), contact);
        cr::setAlphaOf(self->scrollViewContainerView(), history);
        cr::setAlphaOf(self->tableViewContainerView(), others);
        // On call rows the top border accompanies the history and the shadow accompanies the other
        // campaigns, so they change together with their panels.
        if (repeated) {
            cr::setAlphaOf(self->viewMoreInfoTopBorderImageView(), history);
            cr::setAlphaOf(self->topShadowImageView(), others);
        }
    };
    auto completion = [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        // Jumps to the newest position without animation when the history is showing and the row
        // has been laid out. In a row not laid out yet the height is still 0, and the scroll is
        // left to applyMoreInfoSelection.
        if (cr::alphaOf(self->scrollViewContainerView()) == 1 && self->campaignMoreContainerView() &&
            self->campaignMoreContainerView()->bounds().height() > 0 && self->isHistoryLongEnough())
            self->scrollHistoryToLastItem(false);
    };
    // Only a call row returning to its other campaigns fades. In the other cases the completion is
    // called by hand, so that the scroll happens on both paths.
    if (duration > 0)
        ui::View::animate(duration, changes, completion);
    else {
        changes();
        completion(true);
    }
}

void CampaignTranTableViewCell::applyMoreInfoSelection(bool open, bool animated) {
    // The base records the state; the area's opacity and its animation are the row's own.
    ModelSearchTableViewCell::applyMoreInfoSelection(open, false);
    auto area = moreInfoView();
    double alpha = 1, duration = 0;
    if (!open) {
        // A closed call row still shows its other campaigns in the area, so its opacity ends at 1;
        // other rows hide the area.
        alpha = m_campaignTranCellType == kTypeRepeated ? 1 : 0;
        auto table = UIViewTableView::tableView(std::static_pointer_cast<ui::View>(shared_from_this()));
        // While the user is dragging the table the row closes without a fade.
        const bool dragging = table && table->isDragging();
        duration = area && area->bounds().height() > 0 && !dragging ? kPanelFadeDuration : 0;
    }
    // This is the starting point of the animation. A closing call row goes to 0 here and fades in
    // to 1 with its other campaigns; on other rows a closing area is already at its final 0.
    if (area) area->setAlpha(open ? 1 : 0);
    std::weak_ptr<CampaignTranTableViewCell> weak = rowSelf();
    auto changes = [weak, alpha, open] {
        auto self = weak.lock();
        if (!self) return;
        cr::setAlphaOf(self->moreInfoView(), alpha);
        if (auto button = self->buttonMoreInfo()) button->setSelected(open);
    };
    auto completion = [weak, open](bool) {
        auto self = weak.lock();
        if (!self || !open || cr::alphaOf(self->scrollViewContainerView()) != 1) return;
        // Cards sized while the history was transparent have a size of zero, so they are loaded
        // again once the panel is visible, and the scroll comes after that.
        if (auto collection = self->customerCollectionView()) collection->reloadData();
        if (self->isHistoryLongEnough()) self->scrollHistoryToLastItem(true);
    };
    // The duration is above 0 only when closing, so an opening row takes the immediate branch,
    // where the scroll request for the host is set.
    if (duration > 0 && animated) {
        // When setSelectedButton closes the row it has already cleared this field, so the plain
        // fade is used then.
        std::shared_ptr<ui::View> over = m_selectedButton;
        if (over)
            ui::View::transition(over, duration, ui::ViewAnimationOptionTransitionCrossDissolve, changes, completion);
        else
            ui::View::animate(duration, changes, completion);
    } else {
        changes();
        completion(true);
        setShouldScrollToBecomeVisible(open && animated);
    }
}

// Reads the contact values from the record once and lets checkCustomerColumnValue decide for each
// channel whether it is shown in full. Notes are shown as they are.
void CampaignTranTableViewCell::updateMoreInfoContainerView() {
    auto shown = record();
    std::string phone, mobile, email, address, notes;
    std::optional<std::string> more;
    cr::withRecord(shown, [&](auto& r) {
        phone = r.getCustomerFullPhone();
        mobile = r.getCustomerFullMobile();
        email = textOf(r.customerEmail());
        address = r.getCustomerAddress();
        notes = textOf(r.notes());
    });
    // Stays without a value for a call, so the label for the extra text is written for campaign
    // lines only.
    if (auto line = std::dynamic_pointer_cast<CampaignTranDetail>(shown)) more = textOf(line->more_info());
    checkCustomerColumnValue(phone, "phone1", customerPhoneDataLabel());
    checkCustomerColumnValue(mobile, "mobile", customerBirthayDataLabel());
    checkCustomerColumnValue(email, "email", customerEmailDataLabel());
    checkCustomerColumnValue(address, "address", customerAddressDataLabel());
    if (auto label = campaignNotesDataLabel()) label->setText(notes);
    if (auto label = campaignMoreDataLabel(); label && more) label->setText(*more);
}

// Shows a customer's value in full when it is empty or the customer's communication codes allow
// that channel, and masked otherwise. The column name selects the channel, so it has to fit the
// value passed with it.
void CampaignTranTableViewCell::checkCustomerColumnValue(const std::string& value, const std::string& column,
                                                         const std::shared_ptr<ZOVLabel>& label) {
    if (!label) return;
    std::string codes;
    cr::withRecord(record(), [&](auto& r) { codes = textOf(r.customerCommunicationCodes()); });
    if (value.empty() || CustomerModelMethods::isAllowedCommunicationWay(column, codes)) {
        // The attributed texts are emptied before the plain one is set, so that a masked text from
        // an earlier record cannot remain in a reused row.
        label->setCustomAttributedText(ns::AttributedString(""));
        label->setAttributedText(ns::AttributedString(""));
        label->setText(value);
        return;
    }
    const std::string masked = textOf(NSStringAdditions::limitDisplayAtString(ns::Value(value)));
    ns::AttributedString text("    " + masked);
    // With a lock symbol the text becomes a space, the symbol, a space and the masked value.
    // Without one, four spaces keep the place in front of the value.
    if (auto lock = CustomerModelMethods::getCustomerGDPRTextAttachmentAttributedStringForLabel(label);
        lock && lock->length() > 0) {
        ns::AttributedString locked(" ");
        locked.append(*lock);
        locked.append(ns::AttributedString(" " + masked));
        text = locked;
    }
    label->setCustomAttributedText(text);
}

void CampaignTranTableViewCell::reloadCollectionViewForString(const std::string& panel) {
    if (panel != kHistory) return;
    // Emptied before the read, so that a row without a record does not go on showing the previous
    // customer's history.
    m_customerScrollViewArray.clear();
    cr::withRecord(record(), [&](auto& r) {
        try {
            m_customerScrollViewArray = r.customerAtHistoryArray();
        } catch (const ns::Exception&) {
            // A history the database cannot read shows as none.
            m_customerScrollViewArray.clear();
        }
    });
}

// ---- History collection ----

long CampaignTranTableViewCell::numberOfItemsInSection(ui::CollectionView&, long) {
    // A closed row reports no cards even though the array may still hold the entries of the last
    // panel opened.
    if (m_selectedButtonString.empty()) return 0;
    return static_cast<long>(m_customerScrollViewArray.size());
}

std::shared_ptr<ui::CollectionViewCell> CampaignTranTableViewCell::cellForItemAtIndexPath(
    ui::CollectionView& collection, ns::IndexPath indexPath) {
    auto cell = collection.dequeueReusableCell(kHistoryCellIdentifier, indexPath);
    auto card = std::dynamic_pointer_cast<CampaignTranDetailHistoryCollectionViewCell>(cell);
    if (!card) return cell;
    const auto i = static_cast<std::size_t>(indexPath.item());
    if (m_selectedButtonString == kHistory) {
        // The index counts from 0, so with five entries the card at index 4 is marked as the last
        // action.
        card->setIsLastAction(i + 1 == m_customerScrollViewArray.size());
        ns::Value status;
        cr::withRecord(record(), [&](auto& r) { status = r.status(); });
        card->setStatus(status);
    }
    // The array can shrink between the count and this call; a card beyond its end is returned
    // unfilled instead of reading past it.
    if (i < m_customerScrollViewArray.size()) {
        card->setModelObject(m_customerScrollViewArray[i]);
        card->updateUI();
    }
    return cell;
}

std::optional<ui::Size> CampaignTranTableViewCell::sizeForItemAtIndexPath(ui::CollectionView& collection,
                                                                          ui::CollectionViewLayout&, ns::IndexPath) {
    // While the history is hidden its cards have no size. layoutSubviews has the sizes worked out
    // again once the panel is visible.
    if (cr::alphaOf(scrollViewContainerView()) != 1) return ui::Size{0, 0};
    const double width = collection.bounds().width();
    // Two cards share the width on call rows, sub-rows and narrow collections, three on a wide
    // campaign line. isHistoryLongEnough uses thresholds that follow from these numbers, so the
    // two have to change together.
    const int columns = m_campaignTranCellType > kTypeCampaignTran || width < kThreeCardsWidth ? 2 : 3;
    return ui::Size{static_cast<ui::Float>((width - kHistoryInsetLeft) / columns),
                    static_cast<ui::Float>(kHistoryItemHeight)};
}

// Card sizes depend on the collection's width and on the panel's opacity, and both can change
// without a reload. Invalidating the layout here makes the collection ask for the sizes again, for
// instance after a rotation.
void CampaignTranTableViewCell::layoutSubviews() {
    ModelSearchTableViewCell::layoutSubviews();
    if (!m_customerScrollViewArray.empty() && cr::alphaOf(scrollViewContainerView()) == 1)
        if (auto collection = customerCollectionView())
            if (auto layout = collection->collectionViewLayout()) layout->invalidateLayout();
}

// ---- Other campaigns ----

std::int64_t CampaignTranTableViewCell::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(m_customerOtherCampaignArray.size());
}

std::shared_ptr<ui::TableViewCell> CampaignTranTableViewCell::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                             ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kOtherCampaignCellIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<CampaignTranTableViewCell>(cell);
    const auto i = static_cast<std::size_t>(indexPath.row);
    // The table must get a cell in any case, so a row of another class or an index beyond the list
    // yields the dequeued cell, or a blank one if there is none.
    if (!row || i >= m_customerOtherCampaignArray.size()) return cell ? cell : ui::View::create<ZOVTableViewCell>();
    const auto& call = m_customerOtherCampaignArray[i];
    // A sub-row's main part takes the height of this row's main part less the sub-row's separator,
    // so that the separator fits within the same height. With 64 here and a separator of 1 it
    // becomes 63.
    if (auto height = row->myContentViewHeightLayoutConstraint(); height && mainHeightConstraint())
        height->setConstant(mainHeightConstraint()->constant() - row->customSeparatorHeight());
    // Sub-rows report to the same delegate and present from the same screen as the row around
    // them.
    row->setTranDetailCellDelegate(tranDetailCellDelegate());
    row->setContainerViewController(containerViewController());
    // The type comes before the record, so a new sub-row has lost its unused views by the time it
    // is filled. On a reused sub-row the type is unchanged and the call returns at once.
    row->setCampaignTranCellType(kTypeOtherCampaign);
    row->setModelObject(ns::Value(std::static_pointer_cast<ns::Object>(call)));
    const std::string code = call ? textOf(call->campaign()) : std::string();
    row->setCampaign(code);
    std::vector<std::shared_ptr<CampaignActivity>> activities;
    // Read for the sub-row's own campaign, which differs from row to row. A failed read or a
    // campaign without activities gives the badge an empty list, which also replaces what a reused
    // row had before.
    try {
        activities = CampaignActivity::fetchCampaignActivitiesForCampaing(code).value_or(
            std::vector<std::shared_ptr<CampaignActivity>>{});
    } catch (const ns::Exception&) {
        activities.clear();
    }
    row->setActivityStatusCampaignActivityArray(activities);
    return row;
}

// The class object is made once, and its factory registers the nib before loading from it.
// Creating a row through the class therefore does not depend on the order in which static objects
// are initialised.
const ns::Class& CampaignTranTableViewCell::staticClass() {
    static const ns::Class cls("CampaignTranTableViewCell", &ModelSearchTableViewCell::staticClass(), [] {
        CampaignTranTableViewCell::registerNib();
        return ZOVTableViewCell::newFromXibName<CampaignTranTableViewCell>(std::string(kNibName));
    });
    return cls;
}
const ns::Class& CampaignTranTableViewCell::objectClass() const { return staticClass(); }
