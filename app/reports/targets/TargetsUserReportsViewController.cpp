/*
 * Builds the targets report screen in code, loads its rows off the main thread and shows them as a
 * list with a total in the footer. A load runs from fetchData through a background job to
 * didFetchData on the main queue, which stores the full row array and lets filterAndReloadData
 * derive the shown lines and the footer from it. A change of the users filter enters at that last
 * step and needs no load. m_shoulRefreshData marks a load that is wanted and m_isRefreshing one
 * that is running; didFetchData lowers both. The scene must be registered before the screen is
 * created, and viewDidLoad relies on the outlets that the nib builder has filled.
 */
#include "reports/targets/TargetsUserReportsViewController.h"

#include <algorithm>

#include "Categories/NSStringTranslationAdditions.h"
#include "GeneralClasses/CheckConnection.h"
#include "GeneralClasses/GlobalFormatters.h"
#include "GeneralClasses/GlobalMethods.h"
#include "GeneralClasses/Globals.h"
#include "Synchro/SynchroMethods.h"
#include "Synchro/SynchroStatus.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIImageSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/AlertControllerMethods.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVProgressHUD.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "ns/DateFormatter.h"
#include "ns/Dispatch.h"
#include "ns/Strings.h"
#include "records/Document.h"
#include "records/Dt.h"
#include "reports/targets/TargetsUserReportsTableViewCell.h"
#include "ui/Layer.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"
#include "ui/Storyboard.h"

namespace targetsscreen {

constexpr const char* kSceneNibName = "TargetsUserReportsViewController";
constexpr const char* kProgressStatusKey = "progressLoading";
constexpr const char* kOnlineKey = "labelOnline";
constexpr const char* kOfflineKey = "labelOffline";
constexpr const char* kOnlineTextColor = "tintDefaultColor";
constexpr const char* kOfflineTextColor = "userReportsHeaderBoldViewColor";
constexpr const char* kOnlineStatusColor = "serviceConnectionStatusConnectedColor";
constexpr const char* kOfflineStatusColor = "serviceConnectionStatusDisconnectedColor";
constexpr const char* kLastUpdateTitleKey = "lastUpdateTitle";
constexpr const char* kRefreshingKey = "labelRefreshing";
constexpr const char* kHeaderFont = "labelTableViewHeader";
constexpr const char* kHeaderBackground = "tableHeaderListBackgroundColor";
// The footer stands out dark from the list in both skins (the page menus' own background is light here).
constexpr const char* kFooterBackground = "targetsUserReportsFooterBackgroundColor";
constexpr const char* kFooterTextColor = "inverted";
// The same theme colour name as kHeaderBackground, used here for text: a change of that colour in
// the theme shows in both places.
constexpr const char* kFooterValueColor = "tableHeaderListBackgroundColor";
constexpr const char* kFooterShadowImage = "bottomShadow";
constexpr std::int64_t kFooterShadowGroup = 1;
constexpr const char* kHeaderShadowImage = "sectionBottomShadow";
constexpr std::int64_t kHeaderShadowGroup = 90;
constexpr std::int64_t kFontStyleDemiBold = 4;
constexpr std::int64_t kRefreshControlTheme = 0;
// Also serves as the control's negative y origin, so it spans -60 to 0 and ends exactly where the
// list's content begins.
constexpr double kRefreshControlHeight = 60;

// The screen's measures: the status strip, the column header (tablets), and the columns, which follow the row's.
constexpr double kStatusHeight = 36;
// Half of it is the corner radius, so a side of 10 gives a radius of 5 and the square is drawn as
// a circle.
constexpr double kStatusDotSide = 10;
constexpr double kHeaderHeight = 40;
constexpr double kHeaderShadowHeight = 6;
constexpr double kSideMargin = 20;
constexpr double kGap = 8;
constexpr double kFooterCaptionHeight = 22;

}  // namespace targetsscreen
namespace ts = targetsscreen;

// The scene's view: the status strip (a dot and "online" / "offline"), the column header under it (tablets), the
// table, and the footer with its shadow at the bottom. The header's and the footer's columns stand where the row's
// do: from the trailing edge the expand button, the bar, the actual value, the target and the previous period.
struct TargetsUserReportsViewControllerNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto screen = std::dynamic_pointer_cast<TargetsUserReportsViewController>(owner);
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 1024, 700));
        // An owner of another type, or none, gets the bare root view: no subviews, no outlets.
        if (!screen) return {root};
        const bool phone = GlobalMethods::isIphoneDevice();
        // Every view goes through here before it is constrained: with the autoresizing mask still
        // translated, the platform would add constraints of its own that clash with those below,
        // and a constraint between two views can be activated only once they share an ancestor.
        auto make = [](auto view, const std::shared_ptr<ui::View>& parent) {
            view->setTranslatesAutoresizingMaskIntoConstraints(false);
            parent->addSubview(view);
            return view;
        };
        auto status = make(ui::View::create<ZOVView>(), root);
        auto dot = make(ui::View::create<ZOVImageView>(), status);
        auto statusLabel = make(ui::View::create<ZOVLabel>(), status);
        auto header = make(ui::View::create<ZOVView>(), root);
        auto table = make(ui::View::create<ZOVTableView>(ui::Rect(0, 0, 1024, 500)), root);
        // Both shadows are added after the table because later subviews are drawn on top, and each
        // shadow overlaps an edge of the table.
        auto headerShadow = make(ui::View::create<ZOVImageView>(), root);
        auto footerShadow = make(ui::View::create<ZOVImageView>(), root);
        auto footer = make(ui::View::create<ZOVView>(), root);
        // The caption labels have a fixed height, so in a strip that is 0 high (the header on
        // phones) they would be drawn outside it without clipping.
        header->setClipsToBounds(true);
        // Phone lines carry no column captions: the header is for tablets.
        header->setHidden(phone);
        headerShadow->setContentMode(ui::ViewContentMode::ScaleToFill);
        footerShadow->setContentMode(ui::ViewContentMode::ScaleToFill);
        // The footer is 0 high while there is no total. Its labels keep their heights and texts
        // then, and only the clipping hides them.
        footer->setClipsToBounds(true);
        // This shadow lies over the top 6 points of the list, so touches there must pass through
        // to the rows.
        headerShadow->setUserInteractionEnabled(false);
        dot->layer()->setCornerRadius(ts::kStatusDotSide / 2);
        dot->setClipsToBounds(true);

        // A row of columns inside a strip, at the line's places: answers {description, previous, target, actual,
        // achieved}; the achieved column is a caption in the header and an empty place in the footer.
        using Cell = TargetsUserReportsTableViewCell;
        // Collects the constraints of the strips and of the screen, so that they are activated
        // together once the whole view tree stands.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> c;
        // Lays the columns out as a chain from the trailing edge, each label fixed to the one
        // after it. Five labels are made even when the achieved column is not wanted, because the
        // fourth hangs on the fifth. Labels and strip constraints are appended in column order,
        // and callers pick the columns by index.
        auto columns = [&](const std::shared_ptr<ui::View>& strip, bool withAchieved, double top, double height) {
            std::vector<std::shared_ptr<ZOVLabel>> out;
            for (int i = 0; i < 5; ++i) out.push_back(make(ui::View::create<ZOVLabel>(), strip));
            for (const auto& label : out) {
                c.push_back(label->topAnchor().constraintEqualToAnchor(strip->topAnchor(), top));
                c.push_back(label->heightAnchor().constraintEqualToConstant(height));
            }
            const double gap = Cell::kColumnGap;
            // Written from the strip to the label, so the constant is positive: the last column
            // ends one button and one gap before the strip's edge, which leaves the place of the
            // row's expand button free.
            c.push_back(
                strip->trailingAnchor().constraintEqualToAnchor(out[4]->trailingAnchor(), Cell::kButtonSide + gap));
            c.push_back(out[3]->trailingAnchor().constraintEqualToAnchor(out[4]->leadingAnchor(), -gap));
            // A hidden view still takes part in the layout. On phones the previous and target
            // labels are hidden below but stay links of the chain, so their gaps are dropped here.
            c.push_back(out[2]->trailingAnchor().constraintEqualToAnchor(out[3]->leadingAnchor(), phone ? 0 : -gap));
            c.push_back(out[1]->trailingAnchor().constraintEqualToAnchor(out[2]->leadingAnchor(), phone ? 0 : -gap));
            c.push_back(out[0]->leadingAnchor().constraintEqualToAnchor(strip->leadingAnchor(), ts::kSideMargin));
            // An upper limit, not an equality: a short description keeps its own width, and a long
            // one stops one gap before the previous period's column.
            c.push_back(out[0]->trailingAnchor().constraintLessThanOrEqualToAnchor(out[1]->leadingAnchor(), -gap));
            // The widths come from the row's own class, which appends them to the same list, so a
            // change there moves the header and the footer along with the rows.
            Cell::addColumnWidth(out[1], Cell::Column::previous, strip, c);
            Cell::addColumnWidth(out[2], Cell::Column::target, strip, c);
            Cell::addColumnWidth(out[3], Cell::Column::actual, strip, c);
            Cell::addColumnWidth(out[4], Cell::Column::achieved, strip, c);
            for (std::size_t i = 1; i < 4; ++i) out[i]->setTextAlignment(ui::TextAlignment::Right);
            // Captions a narrow column cannot hold in full are drawn smaller.
            for (const auto& label : out) {
                label->setAdjustsFontSizeToFitWidth(true);
                label->setMinimumScaleFactor(0.7);
            }
            if (phone) {
                out[1]->setHidden(true);
                out[2]->setHidden(true);
            }
            // Only the returned list loses the label. The view stays in the strip, hidden, and
            // goes on holding the place that the actual value's column is fixed to.
            if (!withAchieved) {
                out[4]->setHidden(true);
                out.pop_back();
            }
            return out;
        };
        const auto headerLabels = columns(header, true, 0, ts::kHeaderHeight);
        // The footer: the captions over their values, the sum caption beside them.
        const auto footerCaptions = columns(footer, false, 4, ts::kFooterCaptionHeight);
        // The values take what the captions leave: they start at 4 + 22 = 26 and are 64 - 8 - 22 =
        // 34 high, so they end at 60, 4 points above the footer's lower edge.
        const auto footerValues =
            columns(footer, false, 4 + ts::kFooterCaptionHeight,
                    TargetsUserReportsViewController::kFooterHeight - 8 - ts::kFooterCaptionHeight);
        // The description column has no caption in the footer, since the sum caption stands in the
        // values' line. The label is still needed for the column layout.
        footerCaptions[0]->setHidden(true);

        const auto& safe = root->safeAreaLayoutGuide();
        // These two are held by name because filterAndReloadData changes their constants later. At
        // 0 the footer and its shadow start closed.
        auto footerHeight = footer->heightAnchor().constraintEqualToConstant(0);
        auto footerShadowHeight = footerShadow->heightAnchor().constraintEqualToConstant(0);
        // From top to bottom the strips hang on each other: on tablets the table starts at 36 + 40
        // = 76 below the safe area's top, on phones at 36, since the header is 0 high there. The
        // table's bottom is fixed to the footer's top, so opening the footer shortens the list
        // instead of covering it.
        c.insert(c.end(),
                 {
                     status->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
                     status->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
                     status->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
                     status->heightAnchor().constraintEqualToConstant(ts::kStatusHeight),
                     dot->leadingAnchor().constraintEqualToAnchor(status->leadingAnchor(), ts::kSideMargin),
                     dot->centerYAnchor().constraintEqualToAnchor(status->centerYAnchor()),
                     dot->widthAnchor().constraintEqualToConstant(ts::kStatusDotSide),
                     dot->heightAnchor().constraintEqualToConstant(ts::kStatusDotSide),
                     statusLabel->leadingAnchor().constraintEqualToAnchor(dot->trailingAnchor(), ts::kGap),
                     statusLabel->topAnchor().constraintEqualToAnchor(status->topAnchor()),
                     statusLabel->bottomAnchor().constraintEqualToAnchor(status->bottomAnchor()),
                     statusLabel->trailingAnchor().constraintLessThanOrEqualToAnchor(status->trailingAnchor(),
                                                                                     -ts::kSideMargin),
                     header->topAnchor().constraintEqualToAnchor(status->bottomAnchor()),
                     header->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
                     header->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
                     header->heightAnchor().constraintEqualToConstant(phone ? 0 : ts::kHeaderHeight),
                     table->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
                     table->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
                     table->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
                     table->bottomAnchor().constraintEqualToAnchor(footer->topAnchor()),
                     headerShadow->topAnchor().constraintEqualToAnchor(header->bottomAnchor()),
                     headerShadow->leadingAnchor().constraintEqualToAnchor(table->leadingAnchor()),
                     headerShadow->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
                     headerShadow->heightAnchor().constraintEqualToConstant(phone ? 0 : ts::kHeaderShadowHeight),
                     footerShadow->bottomAnchor().constraintEqualToAnchor(footer->topAnchor()),
                     footerShadow->leadingAnchor().constraintEqualToAnchor(footer->leadingAnchor()),
                     footerShadow->trailingAnchor().constraintEqualToAnchor(footer->trailingAnchor()),
                     footerShadowHeight,
                     footer->leadingAnchor().constraintEqualToAnchor(safe->leadingAnchor()),
                     footer->trailingAnchor().constraintEqualToAnchor(safe->trailingAnchor()),
                     footer->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
                     footerHeight,
                 });
        ui::LayoutConstraint::activateConstraints(c);

        // The screen keeps the views weakly, so they live through the returned root. The two
        // height constraints further down are held strongly.
        screen->m_tableView = table;
        screen->m_headerView = header;
        screen->m_headerShadowImageView = headerShadow;
        // The order is that of the columns; applyLanguage pairs these labels with its translation
        // keys by index.
        for (const auto& label : headerLabels) screen->m_headerLabels.push_back(label);
        screen->m_footerView = footer;
        screen->m_footerShadowImageView = footerShadow;
        screen->m_statusLabel = statusLabel;
        screen->m_statusImageView = dot;
        screen->m_footerSumLabel = footerValues[0];
        screen->m_footerPrevLabel = footerValues[1];
        screen->m_footerTargetLabel = footerValues[2];
        screen->m_footerActualLabel = footerValues[3];
        // Starts at 1 to leave out the hidden description caption, so the list begins with the
        // previous period, as the footer's keys in applyLanguage do.
        for (std::size_t i = 1; i < footerCaptions.size(); ++i)
            screen->m_footerCaptionLabels.push_back(footerCaptions[i]);
        screen->m_footerHeightConstraint = footerHeight;
        screen->m_footerShadowHeightConstraint = footerShadowHeight;
        return {root};
    }
};

namespace {
// The initialiser runs the registration during static initialisation, and the comma operator then
// gives the constant its value. It makes the scene known without anyone having to call the
// function first.
const bool kTargetsUserReportsSceneRegistered = (TargetsUserReportsViewController::registerStoryboardScene(), true);
}  // namespace

void TargetsUserReportsViewController::registerStoryboardScene() {
    // The initialiser of a local static runs once, even when several threads arrive together, so
    // the function may be called any number of times.
    static const bool registered = [] {
        TargetsUserReportsTableViewCell::registerNib();
        ui::Nib::registerNib(ts::kSceneNibName, &TargetsUserReportsViewControllerNib::build);
        // postInit is called here and not from a constructor because it may lead to fetchData,
        // which calls self(); shared_from_this works only once a shared_ptr owns the object.
        ui::Storyboard::registerViewController(kStoryboardName, kStoryboardIdentifier, [] {
            auto screen = std::make_shared<TargetsUserReportsViewController>();
            screen->setNibName(ts::kSceneNibName);
            screen->postInit();
            return screen;
        });
        (void)staticClass();
        return true;
    }();
    (void)registered;
    (void)kTargetsUserReportsSceneRegistered;
}

const ns::Class& TargetsUserReportsViewController::staticClass() {
    using Screen = TargetsUserReportsViewController;
    static const ns::Class cls(
        "TargetsUserReportsViewController", &ZOVViewController::staticClass(),
        [] {
            // Creation by class name can come before anything else has touched the screen, so the
            // scene is registered first; newFromStoryboard looks it up.
            registerStoryboardScene();
            return ZOVViewController::newFromStoryboard<Screen>();
        },
        {
            // Set by the user page, which knows the screen only by its class.
            {"hasTopContainer", "NSNumber",
             [](const ns::Object& o) { return ns::Value(static_cast<const Screen&>(o).hasTopContainer()); },
             [](ns::Object& o, const ns::Value& v) { static_cast<Screen&>(o).setHasTopContainer(v.boolValue()); }},
        });
    return cls;
}
const ns::Class& TargetsUserReportsViewController::objectClass() const { return staticClass(); }

// ---- Life cycle ----

void TargetsUserReportsViewController::postInit() {
    ZOVViewController::postInit();
    // Marks the first load as wanted. While the screen is not on screen the setter only stores the
    // flag, and viewDidAppear takes it up.
    setShoulRefreshData(true);
}

void TargetsUserReportsViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    // From here on synchroNotificationCenter can ask for a reload when a synchronisation brings
    // matching records.
    registerSynchroNotifications(true);
    SynchroMethods::enableSyncNotificationModule(kSyncModule);
    if (auto table = tableView()) {
        // The identifier must be known to the table before it asks for its first row, because
        // tableViewCellForRowAtIndexPath dequeues by it.
        table->registerNib(TargetsUserReportsTableViewCell::kNibName, kCellIdentifier);
        table->setCustomSeparatorStyle(ZOVTableView::kSeparatorNone);
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
        // A list shorter than the table would otherwise not move, and an empty report could not be
        // pulled to refresh.
        table->setAlwaysBounceVertical(true);
        table->setBounces(true);
        table->setScrollEnabled(true);
        // As a subview of the table the control scrolls with the content, which is what brings it
        // into view on a pull.
        table->addSubview(refreshControl());
    }
    if (m_footerHeightConstraint) m_footerHeightConstraint->setConstant(0);
    if (m_footerShadowHeightConstraint) m_footerShadowHeightConstraint->setConstant(0);
}

void TargetsUserReportsViewController::viewDidAppear(bool animated) {
    ZOVViewController::viewDidAppear(animated);
    // Hands the flag to its own setter unchanged. The value stays the same, but a load that was
    // held back while the screen was off screen gets its chance now.
    setShoulRefreshData(m_shoulRefreshData);
}

bool TargetsUserReportsViewController::isOnScreen() {
    // A page of the user page is on screen without appearing on its own: its view in a window counts as shown.
    return isViewControllerVisible() || (isViewLoaded() && view()->window() != nullptr);
}

void TargetsUserReportsViewController::setShoulRefreshData(bool refresh) {
    m_shoulRefreshData = refresh;
    // A screen that is visible in its own right must have appeared once before it loads; one that
    // counts as shown only through its window loads at once. In the other cases the flag stays
    // raised. It is not lowered here but in didFetchData.
    if (refresh && isOnScreen() && (didAppearedOnce() || !isViewControllerVisible())) fetchData();
}

std::shared_ptr<ZOVRefreshControl> TargetsUserReportsViewController::refreshControl() {
    if (!m_refreshControl) {
        // The view is asked for its width only when it is already loaded. The fallback of 320 does
        // no lasting harm to the layout, as the flexible width set below follows the table.
        const double width = isViewLoaded() ? view()->bounds().width() : 320;
        m_refreshControl = ui::View::create<ZOVRefreshControl>(
            ui::Rect(0, -ts::kRefreshControlHeight, width, ts::kRefreshControlHeight));
        m_refreshControl->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
        m_refreshControl->setDelegate(std::static_pointer_cast<ZOVRefreshControlDelegate>(self()));
        m_refreshControl->applyTheme(ts::kRefreshControlTheme, nullptr);
        m_refreshControl->applyTranslationKey(ts::kRefreshingKey);
        // It stands above the list's content, where the platform's control is out of sight until pulled into view:
        // it shows only while it refreshes.
        m_refreshControl->setAlpha(0);
    }
    return m_refreshControl;
}

// ---- Look and captions ----

void TargetsUserReportsViewController::applySkin() {
    // The inherited skin goes first, because the fonts, colours and clear backgrounds set below
    // have to win over it.
    ZOVViewController::applySkin();
    auto status = statusLabel();
    UIViewTheme::applyThemeFontStyle(status, ts::kFontStyleDemiBold, kFontSizeLarge);
    if (!GlobalMethods::isIphoneDevice()) applyTabletSkin();
    // The captions and values show their strip's background (the default theme gives texts the list's).
    std::vector<std::shared_ptr<ZOVLabel>> labels{status, footerSumLabel(), footerPrevLabel(), footerTargetLabel(),
                                                  footerActualLabel()};
    // The outlets are weak, so a label may be gone and lock() give null; the loop below skips
    // those.
    for (const auto& label : m_headerLabels) labels.push_back(label.lock());
    for (const auto& label : m_footerCaptionLabels) labels.push_back(label.lock());
    for (const auto& label : labels)
        if (label) label->setBackgroundColor(ui::Color::clearColor());
}

void TargetsUserReportsViewController::applyTabletSkin() {
    std::vector<std::shared_ptr<ui::View>> header;
    for (const auto& label : m_headerLabels) header.push_back(label.lock());
    UIViewTheme::applyThemeFontNameOnViews(ts::kHeaderFont, header);
    UIViewTheme::applyThemeBackgroundColorName(headerView(), ts::kHeaderBackground);
    auto footer = footerView();
    UIViewTheme::applyThemeBackgroundColorName(footer, ts::kFooterBackground);
    std::vector<std::shared_ptr<ui::View>> captions;
    for (const auto& label : m_footerCaptionLabels) captions.push_back(label.lock());
    UIViewTheme::applyThemeFontStyleOnViews(ts::kFontStyleDemiBold, kFontSizeMedium, captions);
    UIViewTheme::applyThemeTextColorNameOnViews(ts::kFooterTextColor, captions);
    const std::vector<std::shared_ptr<ui::View>> values{footerSumLabel(), footerPrevLabel(), footerTargetLabel(),
                                                        footerActualLabel()};
    UIViewTheme::applyThemeFontStyleOnViews(ts::kFontStyleDemiBold, kFontSizeMedium, values);
    UIViewTheme::applyThemeTextColorNameOnViews(ts::kFooterValueColor, values);
    // Must follow the call for all values above, which sets the sum caption to the medium size
    // like the rest.
    UIViewTheme::applyThemeFontStyle(footerSumLabel(), ts::kFontStyleDemiBold, kFontSizeLarge);
    // The shadows' images repeat along their strips.
    UIViewTheme::applyThemeBackgroundColorWithImageName(footerShadowImageView(), ts::kFooterShadowImage,
                                                        ts::kFooterShadowGroup);
    UIViewTheme::applyThemeBackgroundColorWithImageName(m_headerShadowImageView.lock(), ts::kHeaderShadowImage,
                                                        ts::kHeaderShadowGroup);
}

void TargetsUserReportsViewController::applyLanguage() {
    ZOVViewController::applyLanguage();
    // Listed in the order of the columns. The loop stops at the shorter of the two lists, so it
    // does nothing while the outlets are still empty.
    static const char* const kHeaderKeys[] = {"labelDescription", "labelPreviousPeriod", "labelTarget", "labelActual",
                                              "labelAchieved"};
    for (std::size_t i = 0; i < m_headerLabels.size() && i < std::size(kHeaderKeys); ++i)
        if (auto label = m_headerLabels[i].lock()) label->applyTranslationKey(kHeaderKeys[i]);
    // One key fewer at the front than the header has, since the nib builder leaves the description
    // caption out of m_footerCaptionLabels, and none for the achieved column.
    static const char* const kFooterKeys[] = {"labelPreviousPeriod", "labelTarget", "labelActual"};
    for (std::size_t i = 0; i < m_footerCaptionLabels.size() && i < std::size(kFooterKeys); ++i)
        if (auto label = m_footerCaptionLabels[i].lock()) label->applyTranslationKey(kFooterKeys[i]);
    if (auto sum = footerSumLabel()) sum->applyTranslationKey("labelSum");
    // Each load says again whether it was online.
    if (auto status = statusLabel()) status->setText("");
}

// ---- Loading ----

void TargetsUserReportsViewController::fetchData() {
    // A plain flag is enough, as it is read and written on the main thread. A call during a
    // running load is dropped, not queued.
    if (m_isRefreshing) return;
    m_isRefreshing = true;
    // Without a loaded view there is nothing to cover with the indicator, and didFetchData makes
    // the same check before it takes the indicator away.
    if (isViewLoaded())
        ZOVProgressHUD::showWithStatus(ts::kProgressStatusKey, view(),
                                       CheckConnection::sharedCheckConnection()->isConnectionEnabledForSynchroUrl());
    // The background job holds the screen weakly, so a slow fetch does not keep a closed screen
    // alive; its result is then dropped.
    std::weak_ptr<TargetsUserReportsViewController> weak = self();
    ns::dispatchAsync(ns::globalQueue(), [weak] {
        ns::Error error;
        bool online = false;
        std::optional<Rows> rows = TargetsUserReportsObject::getDataFromSProcedureWithError(&error, &online);
        // The locals of the outer block end with it, so the result travels inside the inner one.
        // The block is mutable so that the rows can be moved on instead of copied.
        ns::dispatchAsync(ns::mainQueue(), [weak, rows = std::move(rows), error, online]() mutable {
            if (auto screen = weak.lock()) screen->didFetchData(std::move(rows), error, online);
        });
    });
    // Recorded for each load that is started, whatever its outcome; calls dropped by the guard
    // above are not counted.
    Globals::sharedSingletonInstance()->recordEventWithName(kAnalyticsEvent);
}

void TargetsUserReportsViewController::didFetchData(std::optional<Rows> rows, const ns::Error& error, bool online) {
    // A fetch without rows empties the report: the lines of the load before are not kept.
    m_targetsUserReportsDataArray = rows ? std::move(*rows) : Rows();
    m_isOnline = online;
    auto status = statusLabel();
    auto dot = statusImageView();
    if (online) {
        // Only an online load moves the time of the last update, so cached rows leave the title as
        // it was. The table reload inside still shows the old lines, as m_detailDataArray changes
        // only in filterAndReloadData below.
        refreshDate();
        if (status) status->applyTranslationKey(ts::kOnlineKey);
        UIViewTheme::applyThemeTextColorName(status, ts::kOnlineTextColor);
        UIViewTheme::applyThemeBackgroundColorName(dot, ts::kOnlineStatusColor);
    } else {
        if (status) status->applyTranslationKey(ts::kOfflineKey);
        UIViewTheme::applyThemeTextColorName(status, ts::kOfflineTextColor);
        UIViewTheme::applyThemeBackgroundColorName(dot, ts::kOfflineStatusColor);
    }
    filterAndReloadData();
    if (isViewLoaded()) ZOVProgressHUD::dismissForView(view());
    // A cancelled fetch is not reported. Other errors are shown after the list and the indicator
    // have been dealt with.
    if (error.isSet() && error.code != kCancelledErrorCode)
        AlertControllerMethods::showAlertWithTitle(kErrorTitleKey, error.localizedDescription(), self());
    // Both flags are lowered after a failed load too, so a failure is not tried again at the next
    // appearance; it takes a pull or a new request.
    m_shoulRefreshData = false;
    m_isRefreshing = false;
}

void TargetsUserReportsViewController::refreshDate() {
    m_lastUpdateDateString = GlobalFormatters::dbDateTimeFormatter()->stringFromDate(ns::Date::now());
    refreshControl()->setTextTitle(
        NSStringTranslationAdditions::getLanguageTranslationForSelectedKey(ts::kLastUpdateTitleKey) + " : " +
        m_lastUpdateDateString);
    if (auto table = tableView()) table->reloadData();
}

void TargetsUserReportsViewController::refreshTargetsAnimated(bool animated) {
    // Returns before the rows are there, so the end of the control below follows a timer and not
    // the load. A load that takes longer goes on under the progress indicator.
    fetchData();
    auto control = refreshControl();
    control->setAlpha(1);
    auto end = [](ZOVRefreshControl& refresh) {
        refresh.endRefreshing();
        refresh.setAlpha(0);
    };
    // Without animation the control is shown and hidden within the same call, so it is never
    // drawn.
    if (!animated) {
        end(*control);
        return;
    }
    std::weak_ptr<ZOVRefreshControl> weak = control;
    ns::dispatchAfter(kRefreshEndDelay, ns::mainQueue(), [weak, end] {
        if (auto refresh = weak.lock()) end(*refresh);
    });
}

void TargetsUserReportsViewController::zovRefreshControlRefreshData(ZOVRefreshControl&) {
    // A pull loads even when no load is pending, because fetchData looks only at m_isRefreshing.
    refreshTargetsAnimated(true);
}

// Splits the stored rows into lines and footer. Take a line of user A, a line of user B, A's total
// and B's total, in that order. With the filter on just me and A logged in, the list holds A's
// line and the footer A's total. With another filter both lines show, and the footer still takes
// A's total because it comes first.
void TargetsUserReportsViewController::filterAndReloadData() {
    m_detailDataArray.clear();
    m_footerObject.reset();
    const std::string user = Globals::sharedSingletonInstance()->iuserCode().value_or("");
    const bool justMe = m_userFilter == UsersFilterDelegate::kFilterJustMe;
    for (const auto& row : m_targetsUserReportsDataArray) {
        // Null rows are dropped here, so the table methods may use the entries of
        // m_detailDataArray without a check.
        if (!row || (justMe && row->targetUser() != user)) continue;
        if (row->isSum() == TargetsUserReportsObject::kIsSumTotal) {
            // Later totals are left out altogether: they reach neither the footer nor the list.
            if (!m_footerObject) m_footerObject = row;
        } else {
            m_detailDataArray.push_back(row);
        }
    }
    // Has to wait until the array is complete, as the table takes its row count and heights from
    // it.
    if (auto table = tableView()) table->reloadData();
    const bool footer = m_footerObject != nullptr;
    if (footer) {
        auto show = [&](const std::shared_ptr<ZOVLabel>& label, const std::optional<double>& value) {
            // The total row formats its own figures, absent ones included, so the footer does not
            // choose a format itself.
            if (label) label->setText(m_footerObject->formattedValue(value));
        };
        show(footerPrevLabel(), m_footerObject->prevQtyOrValue());
        show(footerTargetLabel(), m_footerObject->targetQtyOrValue());
        show(footerActualLabel(), m_footerObject->apologQtyOrValue());
    }
    // With a total the footer opens to 64 and the list gets 64 shorter, while the shadow covers
    // its last 6 points. Without one both go back to 0.
    if (m_footerHeightConstraint) m_footerHeightConstraint->setConstant(footer ? kFooterHeight : 0);
    if (m_footerShadowHeightConstraint) m_footerShadowHeightConstraint->setConstant(footer ? kFooterShadowHeight : 0);
}

// ---- Users filter ----

std::int64_t TargetsUserReportsViewController::usersFilterViewApplyDefaultUsersFilter(UsersSelectionView*) {
    // m_userFilter itself starts at 0. filterAndReloadData singles out only the just-me filter, so
    // 0 and the store filter show the same lines.
    return UsersFilterDelegate::kFilterStore;
}

void TargetsUserReportsViewController::usersFilterViewDidSelectedUsersFilter(UsersSelectionView*, std::int64_t filter) {
    // The same choice again would only rebuild an identical list.
    if (filter == m_userFilter) return;
    m_userFilter = filter;
    // Works on the rows already loaded. If a load is running, its result is filtered by the new
    // choice when it arrives.
    filterAndReloadData();
}

// ---- Synchronisation ----

void TargetsUserReportsViewController::synchroNotificationCenter(const ns::Notification& notification) {
    // A load that is pending or running makes another request pointless, so the records are not
    // even searched.
    if (m_shoulRefreshData || m_isRefreshing) return;
    if (!SynchroMethods::shouldRefreshSyncNotificationModule(kSyncModule, notification)) return;
    auto status = notification.userInfo[SYNC_POST_NOTIF_STATUS_KEY].objectAs<SynchroStatus>();
    if (!status) return;
    for (const auto& record : status->transferDataArray()) {
        auto header = std::dynamic_pointer_cast<DtLog>(record);
        // Records of other types fail the cast and are passed over. The first match is enough,
        // since one reload covers them all.
        if (header && Document::isCustomerSalesGroupTransaction(header.get())) {
            setShoulRefreshData(true);
            return;
        }
    }
}

// ---- Table ----

std::int64_t TargetsUserReportsViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(m_detailDataArray.size());
}

std::shared_ptr<ui::TableViewCell> TargetsUserReportsViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kCellIdentifier, indexPath);
    auto row = std::dynamic_pointer_cast<TargetsUserReportsTableViewCell>(cell);
    // The array may not match the index path asked for, or the cell may be of another type. The
    // table must still get a cell, so it receives the one at hand without content, or a new plain
    // one.
    if (!row || indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(m_detailDataArray.size()))
        return cell ? cell : ui::View::create<ZOVTableViewCell>();
    row->setModelObject(ns::Value(m_detailDataArray[static_cast<std::size_t>(indexPath.row)]));
    // Without it a tap on the expand button would not reach
    // resizableTableViewCellDidMoreInfoButtonTapped.
    row->setResizableCellDelegate(std::static_pointer_cast<ResizableTableViewCellDelegate>(self()));
    // Cells are reused, so the state is set for open and closed rows alike; otherwise a cell that
    // was last used for the open row would look open elsewhere.
    row->applyMoreInfoSelection(m_indexPathForMoreButtonTapped && *m_indexPathForMoreButtonTapped == indexPath, false);
    return row;
}

ui::Float TargetsUserReportsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, ns::IndexPath indexPath) {
    if (indexPath.row < 0 || indexPath.row >= static_cast<std::int64_t>(m_detailDataArray.size()))
        return TargetsUserReportsObject::kCellHeight;
    const double height = m_detailDataArray[static_cast<std::size_t>(indexPath.row)]->cellHeight();
    const bool expanded = m_indexPathForMoreButtonTapped && *m_indexPathForMoreButtonTapped == indexPath;
    // An open row is its own height plus 115: a line of 50 would become 165. The height is read
    // from the same index path as the look of the cell, so the two agree.
    return height + (expanded ? kExpandedExtraHeight : 0);
}

void TargetsUserReportsViewController::resizableTableViewCellDidMoreInfoButtonTapped(ResizableTableViewCell& cell,
                                                                                     ui::Button&) {
    auto table = tableView();
    if (!table) return;
    // A cell that is no longer in the table has no index path, and the tap is ignored.
    const std::optional<ns::IndexPath> tapped = table->indexPathForCell(&cell);
    if (!tapped) return;
    // Closes the other rows on screen by hand. Rows outside it need nothing, as they get their
    // state when the table asks for them again.
    for (const auto& visible : table->visibleCells())
        if (visible.get() != &cell)
            if (auto other = std::dynamic_pointer_cast<ResizableTableViewCell>(visible))
                other->applyMoreInfoSelection(false, false);
    // At most one row is open. With row 2 open, a tap on row 5 stores 5 and row 2 falls back to
    // its plain height; a second tap on row 5 clears the index path and closes it.
    if (!m_indexPathForMoreButtonTapped || *m_indexPathForMoreButtonTapped != *tapped) {
        m_indexPathForMoreButtonTapped = tapped;
        cell.applyMoreInfoSelection(true);
    } else {
        m_indexPathForMoreButtonTapped.reset();
        cell.applyMoreInfoSelection(false);
    }
    std::weak_ptr<ZOVTableView> weak = table;
    ui::View::animate(kExpandAnimationDuration, [weak] {
        if (auto t = weak.lock()) {
            // An empty update makes the table ask for the row heights again and move to them
            // without reloading the cells. The index path must therefore be changed before this
            // point.
            t->beginUpdates();
            t->endUpdates();
        }
    });
}
