/*
 * Lays out and fills a table row with a customer's name, preferred channels and status badge. The
 * nib builder makes the views in code and hands them to the cell as weak outlets; awakeFromNib
 * then puts the badge into its container, so the outlets have to be set by then.
 * loadWithActivityStatus copies texts from the status object's record into the labels and passes
 * the object on to the badge. The screen may arrive before or after the badge exists, because
 * loading hands it over again.
 */
#include "campaigns/CampaignTranDetailActivityTableViewCell.h"

#include <vector>

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVImageView.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "ZOVClasses/ZOVViewController.h"
#include "agenda/activity/ActivityStatusView.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "campaigns/CampaignCustomerRecord.h"
#include "campaigns/CampaignHelpers.h"
#include "records/CampaignRepeatedTran.h"
#include "records/CampaignTranDetail.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace campaignphoneactivity {
using namespace campaignhelpers;

constexpr double kInset = 20;
constexpr double kBadgeWidth = 200;
constexpr double kBadgeHeight = 44;
constexpr const char* kNameColor = "campaignMainListCellTitleColor";
constexpr const char* kCaptionColor = "campaignMainListCellDateLabelColor";
constexpr const char* kValueColor = "campaignMainListCellDescColor";
constexpr const char* kLineColor = "lightBorderColor";

using campaigncustomer::withRecord;
}  // namespace campaignphoneactivity
namespace cpa = campaignphoneactivity;
namespace {
using namespace campaignhelpers;
}  // namespace

// The name on top, a line, then the channels and the status, each under its caption.
struct CampaignTranDetailActivityTableViewCellNib {
    // The outlets are weak and the locals end with this function, so the views live on only
    // through the content view they were added to.
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CampaignTranDetailActivityTableViewCell>(ui::Rect(0, 0, 375, 274));
        const auto& content = cell->contentView();
        auto name = ui::View::create<ZOVLabel>();
        auto line = ui::View::create<ZOVImageView>();
        auto channelsTitle = ui::View::create<ZOVLabel>();
        auto channels = ui::View::create<ZOVLabel>();
        auto statusTitle = ui::View::create<ZOVLabel>();
        auto badge = ui::View::create<ZOVContainerView>();
        // Autoresizing must be off before the constraints are activated, or the frames would add
        // constraints of their own that conflict with these.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{name, line, channelsTitle, channels, statusTitle, badge}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        name->setNumberOfLines(2);
        channels->setNumberOfLines(2);
        // One chain from top to bottom, with nothing tied to the content's bottom: the row's
        // height has to come from outside. The fixed parts add up to 24 + 16 + 1 + 16 + 4 + 18 + 6
        // + 44 = 129 points, which leaves 145 of the 274 for the four labels.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints{
            name->topAnchor().constraintEqualToAnchor(content->topAnchor(), 24),
            line->topAnchor().constraintEqualToAnchor(name->bottomAnchor(), 16),
            line->heightAnchor().constraintEqualToConstant(1),
            channelsTitle->topAnchor().constraintEqualToAnchor(line->bottomAnchor(), 16),
            channels->topAnchor().constraintEqualToAnchor(channelsTitle->bottomAnchor(), 4),
            statusTitle->topAnchor().constraintEqualToAnchor(channels->bottomAnchor(), 18),
            badge->topAnchor().constraintEqualToAnchor(statusTitle->bottomAnchor(), 6),
            badge->widthAnchor().constraintEqualToConstant(cpa::kBadgeWidth),
            badge->heightAnchor().constraintEqualToConstant(cpa::kBadgeHeight),
            badge->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), cpa::kInset),
        };
        // The badge is left out: it has its own leading edge and a width of 200, and a trailing
        // margin would ask for 375 - 40 = 335 instead.
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{name, line, channelsTitle, channels, statusTitle}) {
            constraints.push_back(v->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), cpa::kInset));
            constraints.push_back(content->trailingAnchor().constraintEqualToAnchor(v->trailingAnchor(), cpa::kInset));
        }
        ui::LayoutConstraint::activateConstraints(constraints);
        cell->m_name = name;
        cell->m_line = line;
        cell->m_channelsTitle = channelsTitle;
        cell->m_channels = channels;
        cell->m_statusTitle = statusTitle;
        cell->m_badgeContainer = badge;
        return {cell};
    }
};

// The function's static makes the registration run once, however often this is called.
void CampaignTranDetailActivityTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CampaignTranDetailActivityTableViewCellNib::build);
        ActivityStatusView::registerClass();
        (void)staticClass();
        return true;
    }();
    (void)registered;
}

namespace {
// The comma expression exists for its call, which registers the nib while the program's globals
// are initialized.
[[maybe_unused]] const bool kCampaignTranDetailActivityTableViewCellRegistered =
    (CampaignTranDetailActivityTableViewCell::registerNib(), true);
}  // namespace

void CampaignTranDetailActivityTableViewCell::awakeFromNib() {
    ZOVTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Until this runs m_badge is null, which the other methods test for. The badge is the one view
    // the cell holds strongly.
    m_badge = ActivityStatusView::newFillingView(m_badgeContainer.lock(), true);
}

// A null screen clears the cell's own reference but is not passed on to the badge. A screen set
// before the badge exists reaches it in loadWithActivityStatus.
void CampaignTranDetailActivityTableViewCell::setContainerViewController(
    const std::shared_ptr<ZOVViewController>& screen) {
    m_container = screen;
    if (m_badge && screen) m_badge->setZovViewController(screen);
}

void CampaignTranDetailActivityTableViewCell::loadWithActivityStatus(
    const std::shared_ptr<CustomerActivityStatusObject>& status) {
    m_status = status;
    // Both a null status and a status without a record give null here; the texts then stay empty
    // and the badge becomes transparent.
    auto shown = status ? status->mainModel() : nullptr;
    std::string name, channels;
    cpa::withRecord(shown, [&](auto& r) {
        name = textOf(r.customerFullName());
        // A customer without a full name is shown by the record's customer value, so that the row
        // keeps a heading.
        if (ns::isBlank(name)) name = textOf(r.customer());
        channels = r.getCustomerCommunicationPreferred();
    });
    if (auto label = customerNameLabel()) label->setText(name);
    if (auto label = communicationDataLabel()) label->setText(channels);
    if (!m_badge) return;
    m_badge->setAlpha(shown ? 1 : 0);
    // The labels are already emptied at this point, and the badge keeps its old model, unseen at
    // alpha 0.
    if (!status) return;
    // The badge's screen is the status object's too: the editors open over the detail screen.
    if (auto screen = containerViewController()) m_badge->setZovViewController(screen);
    m_badge->loadWithModel(status);
    if (auto screen = containerViewController()) status->setZovViewController(screen);
}

void CampaignTranDetailActivityTableViewCell::applyLanguage() {
    ZOVTableViewCell::applyLanguage();
    // Only the two captions are translated; the name and the channels are data and come from the
    // record.
    if (auto label = communicationTitleLabel()) label->applyTranslationKey("labelCommunication");
    if (auto label = statusTitleLabel()) label->applyTranslationKey("labelStatus");
}

void CampaignTranDetailActivityTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    UIViewTheme::applyThemeTextColorName(customerNameLabel(), cpa::kNameColor);
    UIViewTheme::applyThemeFontStyle(customerNameLabel(), kFontDemiBold, kSizeLarge);
    UIViewTheme::applyThemeTextColorNameOnViews(cpa::kCaptionColor, {communicationTitleLabel(), statusTitleLabel()});
    UIViewTheme::applyThemeFontStyleOnViews(kFontDemiBold, kSizeSmall, {communicationTitleLabel(), statusTitleLabel()});
    UIViewTheme::applyThemeTextColorName(communicationDataLabel(), cpa::kValueColor);
    UIViewTheme::applyThemeFontStyle(communicationDataLabel(), kFontRegular, kSizeMedium);
    UIViewTheme::applyThemeBackgroundColorName(m_line.lock(), cpa::kLineColor);
    if (m_badge) m_badge->applySkin();
}

// Built on the first call. The factory makes a bare cell without the nib's views, so its outlets
// are null; the label accessors are checked before use for such cells too.
const ns::Class& CampaignTranDetailActivityTableViewCell::staticClass() {
    static const ns::Class cls("CampaignTranDetailActivityTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<CampaignTranDetailActivityTableViewCell>(); });
    return cls;
}
const ns::Class& CampaignTranDetailActivityTableViewCell::objectClass() const { return staticClass(); }
