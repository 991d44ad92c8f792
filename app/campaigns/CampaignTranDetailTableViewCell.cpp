/*
 * Shows one customer line of a campaign transaction as a name, the preferred channels and a status
 * badge. The nib builder supplies the labels and an empty container, and the badge is put into
 * that container when the cell wakes. The row keeps one status object for its whole life: each new
 * record is loaded into it, and the badge is then refreshed from it. The campaign code arrives
 * apart from the record and changes only the captions.
 */
#include "campaigns/CampaignTranDetailTableViewCell.h"

#include <vector>

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "ZOVClasses/ZOVView.h"
#include "agenda/activity/ActivityStatusView.h"
#include "campaigns/CampaignHelpers.h"
#include "ns/Exception.h"
#include "records/CampaignStatusLabel.h"
#include "records/CampaignTranDetail.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace campaignphonerow {
using namespace campaignhelpers;

constexpr double kInset = 15;
constexpr const char* kNameColor = "campaignMainListCellTitleColor";
constexpr const char* kChannelsColor = "campaignMainListCellDescColor";
}  // namespace campaignphonerow
namespace cpr = campaignphonerow;
namespace {
using namespace campaignhelpers;
}  // namespace

// Name over channels on the leading side, the badge on the trailing side, both centred in the row.
struct CampaignTranDetailTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CampaignTranDetailTableViewCell>(
            ui::Rect(0, 0, 375, CampaignTranDetailTableViewCell::kRowHeight));
        const auto& content = cell->contentView();
        auto name = ui::View::create<ZOVLabel>();
        auto channels = ui::View::create<ZOVLabel>();
        auto badge = ui::View::create<ZOVContainerView>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{name, channels, badge}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        ui::LayoutConstraint::activateConstraints({
            name->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), cpr::kInset),
            badge->leadingAnchor().constraintEqualToAnchor(name->trailingAnchor(), 8),
            channels->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), cpr::kInset),
            channels->topAnchor().constraintEqualToAnchor(content->centerYAnchor(), 2),
            badge->leadingAnchor().constraintEqualToAnchor(channels->trailingAnchor(), 8),
            content->trailingAnchor().constraintEqualToAnchor(badge->trailingAnchor(), cpr::kInset),
            badge->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor()),
            badge->widthAnchor().constraintEqualToConstant(CampaignTranDetailTableViewCell::kBadgeWidth),
            badge->heightAnchor().constraintEqualToConstant(40),
        });
        // Over the channels, or centred in the row when the customer has none.
        cell->m_nameOverChannels = name->bottomAnchor().constraintEqualToAnchor(content->centerYAnchor(), 0);
        cell->m_nameCentred = name->centerYAnchor().constraintEqualToAnchor(content->centerYAnchor(), 0);
        // Both constraints place the name vertically, so one at a time may be active. A fresh cell
        // starts with the two-line form until updateUI chooses by the channels.
        cell->m_nameOverChannels->setActive(true);
        cell->m_name = name;
        cell->m_channels = channels;
        cell->m_badgeContainer = badge;
        return {cell};
    }
};

void CampaignTranDetailTableViewCell::registerNib() {
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CampaignTranDetailTableViewCellNib::build);
        ActivityStatusView::registerClass();
        (void)staticClass();
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kCampaignTranDetailTableViewCellRegistered =
    (CampaignTranDetailTableViewCell::registerNib(), true);
}  // namespace

void CampaignTranDetailTableViewCell::awakeFromNib() {
    ModelTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The container comes from the nib, so the badge cannot be made earlier. Until this has run
    // m_badge is null, which is why the other methods test it.
    m_badge = ActivityStatusView::newFillingView(m_badgeContainer.lock(), false);
}

std::shared_ptr<CampaignTranDetail> CampaignTranDetailTableViewCell::campaignTranDetail() const {
    return modelObject().objectAs<CampaignTranDetail>();
}

void CampaignTranDetailTableViewCell::setCampaign(const std::string& code) {
    // The optional keeps "no code yet" apart from an empty code, so a first call with an empty
    // code still goes through. A repeated code returns before the labels are looked up again.
    if (m_campaign && *m_campaign == code) return;
    m_campaign = code;
    std::optional<CampaignStatusLabel::Titles> titles;
    // A lookup that throws counts as a campaign without captions. The empty result is still handed
    // to the status object and the badge, so the captions of the former campaign do not stay
    // behind.
    try {
        titles = CampaignStatusLabel::cachedCampaingStatusLabelsForCampaignCode(code);
    } catch (const ns::Exception&) {
        titles.reset();
    }
    m_status->applyStatusTitleDictionary(titles);
    if (m_badge) m_badge->refreshCurrentStatusTitleWithDictionary(titles);
}

void CampaignTranDetailTableViewCell::updateUI() {
    auto line = campaignTranDetail();
    // The campaign's actions outlive a new record: the status object keeps them across loads.
    const auto actions = m_status->campaignActivityArray();
    m_status->loadWithModel(line);
    m_status->setCampaignActivityArray(actions);
    // Without a line the name and the channels both become empty, which clears a reused row. A
    // blank full name falls back to the customer's code.
    std::string name = line ? textOf(line->customerFullName()) : std::string();
    if (line && ns::isBlank(name)) name = textOf(line->customer());
    if (auto label = customerNameLabel()) label->setText(name);
    const std::string channels = line ? line->getCustomerCommunicationPreferred() : std::string();
    if (auto label = customerCommunicationLabel()) label->setText(channels);
    // Both constraints are switched off before one is switched on, so that two vertical positions
    // never compete. Empty channels choose the centred name, any other text the name above the
    // middle line.
    if (m_nameOverChannels && m_nameCentred) {
        m_nameOverChannels->setActive(false);
        m_nameCentred->setActive(false);
        (channels.empty() ? m_nameCentred : m_nameOverChannels)->setActive(true);
    }
    if (m_badge) {
        // The badge comes last because it reads the status object loaded above. Without a line it
        // only turns transparent and keeps its place, so the layout of the labels does not change.
        m_badge->loadWithModel(m_status);
        m_badge->setAlpha(line ? 1 : 0);
    }
}

void CampaignTranDetailTableViewCell::applySkin() {
    ModelTableViewCell::applySkin();
    UIViewTheme::applyThemeTextColorName(customerNameLabel(), cpr::kNameColor);
    UIViewTheme::applyThemeFontStyle(customerNameLabel(), kFontDemiBold, kSizeMedium);
    UIViewTheme::applyThemeTextColorName(customerCommunicationLabel(), cpr::kChannelsColor);
    UIViewTheme::applyThemeFontStyle(customerCommunicationLabel(), kFontRegular, kSizeSmall);
    if (m_badge) m_badge->applySkin();
}

const ns::Class& CampaignTranDetailTableViewCell::staticClass() {
    static const ns::Class cls("CampaignTranDetailTableViewCell", &ModelTableViewCell::staticClass(),
                               [] { return ui::View::create<CampaignTranDetailTableViewCell>(); });
    return cls;
}
const ns::Class& CampaignTranDetailTableViewCell::objectClass() const { return staticClass(); }
