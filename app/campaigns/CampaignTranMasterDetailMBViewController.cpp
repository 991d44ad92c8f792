/*
 * Shows one campaign transaction on a phone: description, notes and progress at the top, three
 * detail rows below. A builder struct creates the views in code and hands them to the screen,
 * which afterwards reaches them through its outlets. viewDidLoad sets the table up once, and
 * updateVCData copies the master's values into the views before each appearance. The table
 * callbacks read the same m_master, so a master replaced while the screen is visible needs another
 * updateVCData to show in full. The bar's drawn length is settled apart from this, after layout,
 * because it depends on the width the constraints produce.
 */
#include "campaigns/CampaignTranMasterDetailMBViewController.h"

#include "GeneralClasses/GlobalFormatters.h"
#include "Methods/MathMethods.h"
#include "Progress/ProgressBarView.h"
#include "ThemeCategories/UIFontSkin.h"
#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVNavigationItemMethods.h"
#include "ZOVClasses/ZOVTableView.h"
#include "ZOVClasses/ZOVView.h"
#include "campaigns/CampaignHelpers.h"
#include "campaigns/CampaignTranMasterDetailMBTableViewCell.h"
#include "ns/NumberFormatter.h"
#include "records/Campaign.h"
#include "records/CampaignTranMaster.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/LayoutGuide.h"
#include "ui/Nib.h"

namespace {

using namespace campaignhelpers;

constexpr double kInfoInset = 16;
constexpr double kInfoBarHeight = 24;
constexpr std::uint64_t kInfoTableSeparatorStyle = 10;
constexpr const char* kInfoTitleKey = "campaignInfoTitle";
constexpr const char* kInfoLineColor = "lightBorderColor";
constexpr const char* kInfoDescriptionColor = "campaignMainListCellTitleColor";
constexpr const char* kInfoNotesColor = "campaignMainListCellDescColor";

}  // namespace

// The description and notes on top between two lines, the bar with its percentage under them, the table below.
struct CampaignTranMasterDetailMBViewControllerNib {
    // Builds the view tree, then fills the owner's outlets if the owner is this screen. The
    // outlets are weak, so the views live through their superview: root holds them as subviews,
    // and the returned array hands root to the loader. A view left out of the addSubview loop
    // would be gone when this function returns.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>& owner) {
        auto root = ui::View::create<ZOVView>(ui::Rect(0, 0, 375, 667));
        const auto& safe = root->safeAreaLayoutGuide();
        auto topLine = ui::View::create<ZOVImageView>();
        auto description = ui::View::create<ZOVLabel>();
        auto notes = ui::View::create<ZOVLabel>();
        auto bar = ui::View::create<ProgressBarView>();
        auto progress = ui::View::create<ZOVLabel>();
        auto bottomLine = ui::View::create<ZOVImageView>();
        auto table = ui::View::create<ZOVTableView>();
        // Each view must be in root before the constraints are activated, since a constraint needs
        // a common ancestor. Autoresizing masks are turned off so that they don't add constraints
        // that conflict with the ones below.
        for (const ui::ViewPtr& v :
             std::vector<ui::ViewPtr>{topLine, description, notes, bar, progress, bottomLine, table}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            root->addSubview(v);
        }
        progress->setTextAlignment(ui::TextAlignment::Right);
        // The views form one chain from the safe area's top to its bottom. The table has no height
        // of its own and takes what the others leave. Trailing edges are written as root's edge
        // equal to the view's edge plus the inset, which keeps the constants positive. The bar's
        // width follows from its neighbours: on a 375 point screen it is 375 - 16 - 8 - 60 - 16 =
        // 275.
        ui::LayoutConstraint::activateConstraints({
            topLine->topAnchor().constraintEqualToAnchor(safe->topAnchor()),
            topLine->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(topLine->trailingAnchor()),
            topLine->heightAnchor().constraintEqualToConstant(1),
            description->topAnchor().constraintEqualToAnchor(topLine->bottomAnchor(), 12),
            description->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kInfoInset),
            root->trailingAnchor().constraintEqualToAnchor(description->trailingAnchor(), kInfoInset),
            notes->topAnchor().constraintEqualToAnchor(description->bottomAnchor(), 4),
            notes->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kInfoInset),
            root->trailingAnchor().constraintEqualToAnchor(notes->trailingAnchor(), kInfoInset),
            bar->topAnchor().constraintEqualToAnchor(notes->bottomAnchor(), 12),
            bar->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor(), kInfoInset),
            bar->heightAnchor().constraintEqualToConstant(kInfoBarHeight),
            progress->leadingAnchor().constraintEqualToAnchor(bar->trailingAnchor(), 8),
            root->trailingAnchor().constraintEqualToAnchor(progress->trailingAnchor(), kInfoInset),
            progress->centerYAnchor().constraintEqualToAnchor(bar->centerYAnchor()),
            progress->widthAnchor().constraintEqualToConstant(60),
            bottomLine->topAnchor().constraintEqualToAnchor(bar->bottomAnchor(), 12),
            bottomLine->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(bottomLine->trailingAnchor()),
            bottomLine->heightAnchor().constraintEqualToConstant(1),
            table->topAnchor().constraintEqualToAnchor(bottomLine->bottomAnchor()),
            table->leadingAnchor().constraintEqualToAnchor(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualToAnchor(table->trailingAnchor()),
            table->bottomAnchor().constraintEqualToAnchor(safe->bottomAnchor()),
        });
        // With another kind of owner, or none, the cast gives null: the view tree is still
        // returned, but no outlets are set.
        if (auto screen = std::dynamic_pointer_cast<CampaignTranMasterDetailMBViewController>(owner)) {
            screen->m_topLine = topLine;
            screen->m_description = description;
            screen->m_notes = notes;
            screen->m_bar = bar;
            screen->m_progress = progress;
            screen->m_bottomLine = bottomLine;
            screen->m_table = table;
        }
        return {root};
    }
};

namespace {
// The comma expression runs the registration while static objects are initialised, so the nib name
// is known before a screen is loaded from it; the bool only gives the call a place to run.
[[maybe_unused]] const bool kCampaignTranMasterDetailMBNibRegistered =
    (ui::Nib::registerNib(CampaignTranMasterDetailMBViewController::kNibName,
                          &CampaignTranMasterDetailMBViewControllerNib::build),
     true);
}  // namespace

// shared_from_this needs the screen to be owned by a shared_ptr already, so this can't be called
// from a constructor.
std::shared_ptr<CampaignTranMasterDetailMBViewController> CampaignTranMasterDetailMBViewController::self() {
    return std::static_pointer_cast<CampaignTranMasterDetailMBViewController>(shared_from_this());
}

void CampaignTranMasterDetailMBViewController::viewDidLoad() {
    ZOVViewController::viewDidLoad();
    if (auto item = zovNavigationItem()) {
        item->applyNavigationTitle(kInfoTitleKey);
        item->addNavigationItemType(ZOVNavigationItemMethods::kCancel);
    }
    // Each row gets its own reuse identifier, the prefix followed by 0, 1 or 2, all for the same
    // nib. A reused cell therefore comes back to the row type it had before. The identifiers must
    // match those built in tableViewCellForRowAtIndexPath.
    if (auto table = campaignDetailsTableView()) {
        CampaignTranMasterDetailMBTableViewCell::registerNib();
        for (std::int64_t row = 0; row < kRowCount; ++row)
            table->registerNib(CampaignTranMasterDetailMBTableViewCell::kNibName,
                               kRowIdentifierPrefix + std::to_string(row));
        table->setCustomSeparatorStyle(kInfoTableSeparatorStyle);
        table->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self()));
        table->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self()));
    }
    // The percentage has its own label beside the bar here, so the bar's own one is dropped.
    if (auto bar = campaignProgressBar()) bar->removeCompletionDataLabel();
}

void CampaignTranMasterDetailMBViewController::viewWillAppear(bool animated) {
    ZOVViewController::viewWillAppear(animated);
    updateVCData();
}

// Runs after each layout pass, when the bar's bounds are known. The length is changed only if it
// differs from the width: setting a constraint can ask for another layout pass, and the comparison
// lets that pass end without a further change.
void CampaignTranMasterDetailMBViewController::viewDidLayoutSubviews() {
    ZOVViewController::viewDidLayoutSubviews();
    // The bar's length follows its width.
    if (auto bar = campaignProgressBar())
        if (auto length = bar->totalImageViewWidthConstraint(); length && length->constant() != bar->bounds().width()) {
            length->setConstant(bar->bounds().width());
            bar->updateUI();
        }
}

void CampaignTranMasterDetailMBViewController::applySkin() {
    ZOVViewController::applySkin();
    UIViewTheme::applyThemeBackgroundColorNameOnViews(kInfoLineColor,
                                                      {topLineImageView(), campaignDescriptionBottomLineImageView()});
    if (auto bar = campaignProgressBar()) bar->applySkin();
    // The inverted text colour would be white on the white screen: the tint reads on both skins.
    UIViewTheme::applyThemeTextColorName(campaignProgressLabel(), "tintDefaultColor");
    UIViewTheme::applyThemeFontStyle(campaignProgressLabel(), kFontRegular, kSizeMedium);
    UIViewTheme::applyThemeTextColorName(campaignDescriptionLabel(), kInfoDescriptionColor);
    UIViewTheme::applyThemeFontStyle(campaignDescriptionLabel(), kFontDemiBold, kSizeLarge);
    UIViewTheme::applyThemeTextColorName(campaignNotesLabel(), kInfoNotesColor);
    UIViewTheme::applyThemeFontStyle(campaignNotesLabel(), kFontRegular, kSizeSmall);
    // Two lines at most, so long notes can't push the bar and the table down without limit.
    if (auto notes = campaignNotesLabel()) notes->setNumberOfLines(2);
}

// Works without a master too: the counts become 0 and the texts empty, which also clears what an
// earlier master left. The table is reloaded last, and its rows then take the current master.
void CampaignTranMasterDetailMBViewController::updateVCData() {
    const auto& master = m_master;
    // A count that isn't a number is replaced by 0, so the bar and the percentage below work from
    // the same two numeric values.
    const ns::Value total =
        master && master->campaignDetailCount().isNumber() ? master->campaignDetailCount() : ns::Value(0);
    const ns::Value completed =
        master && master->campaignCompletionCount().isNumber() ? master->campaignCompletionCount() : ns::Value(0);
    if (auto bar = campaignProgressBar()) {
        bar->setTotalCount(total);
        bar->setCompletionCount(completed);
    }
    if (auto label = campaignProgressLabel()) {
        // Without a positive total there is nothing to divide by, so the share stays 0 and the
        // label shows the formatter's text for zero.
        const double share = total.integerValue() > 0 ? MathMethods::getPercentageForTotal(total, completed) : 0.0;
        const auto& formatter = GlobalFormatters::percentFormatter();
        label->setText(formatter ? formatter->stringFromNumber(share) : std::string());
    }
    if (auto label = campaignDescriptionLabel())
        label->setText(master ? Campaign::getDescrForCampaignCode(textOf(master->campaign())) : std::string());
    if (auto label = campaignNotesLabel()) label->setText(master ? textOf(master->notes()) : std::string());
    if (auto table = campaignDetailsTableView()) table->reloadData();
}

// Rows 0 and 1 scale with the table, while row 2 scales with its content. In a table 600 points
// high the first two take 198 each; with three criteria the last takes 45 + 25 + 3 * 25 = 145, so
// the rows can exceed the table's height and scroll.
ui::Float CampaignTranMasterDetailMBViewController::heightForRow(std::int64_t row, ui::Float tableHeight) {
    if (row < 2) return tableHeight * kRowShare;
    const std::size_t criteria = m_master ? m_master->campaignCriteriaArray().size() : 0;
    // No criteria still reserves the room of one line, 45 + 25 + 25 = 95, the same height as for
    // exactly one criterion.
    if (criteria == 0)
        return CampaignTranMasterDetailMBTableViewCell::kCriteriaTopHeight +
               CampaignTranMasterDetailMBTableViewCell::kCriteriaBottomHeight +
               CampaignTranMasterDetailMBTableViewCell::kCriterionHeight;
    return CampaignTranMasterDetailMBTableViewCell::kCriteriaTopHeight +
           CampaignTranMasterDetailMBTableViewCell::kCriteriaBottomHeight +
           CampaignTranMasterDetailMBTableViewCell::kCriterionHeight * static_cast<double>(criteria);
}

std::int64_t CampaignTranMasterDetailMBViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::int64_t) {
    return kRowCount;
}

// The row index doubles as the cell's type, so kRowCount and the cell's kType constants must stay
// in step. The master is set before the type because setType redraws from the master the cell
// holds at that moment.
std::shared_ptr<ui::TableViewCell> CampaignTranMasterDetailMBViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, ns::IndexPath indexPath) {
    auto cell = table.dequeueReusableCell(kRowIdentifierPrefix + std::to_string(indexPath.row), indexPath);
    if (auto row = std::dynamic_pointer_cast<CampaignTranMasterDetailMBTableViewCell>(cell)) {
        row->setCampaignTranMaster(m_master);
        row->setType(indexPath.row);
    }
    return cell;
}

ui::Float CampaignTranMasterDetailMBViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                     ns::IndexPath indexPath) {
    // Uses the table's current bounds, so the heights of rows 0 and 1 are right only for the size
    // the table has when it asks.
    return heightForRow(indexPath.row, table.bounds().height());
}

// The class object is built on the first call and shared afterwards. Its factory loads the screen
// from its nib, so an instance made through the class has its views.
const ns::Class& CampaignTranMasterDetailMBViewController::staticClass() {
    static const ns::Class cls(kClassName, &ZOVViewController::staticClass(), [] {
        return ZOVViewController::newFromXib<CampaignTranMasterDetailMBViewController>();
    });
    return cls;
}
const ns::Class& CampaignTranMasterDetailMBViewController::objectClass() const { return staticClass(); }

namespace {
// Calls staticClass during static initialisation, so the class object exists without waiting for
// the first screen.
[[maybe_unused]] const ns::Class& kCampaignTranMasterDetailMBViewControllerRegistered =
    CampaignTranMasterDetailMBViewController::staticClass();
}  // namespace
