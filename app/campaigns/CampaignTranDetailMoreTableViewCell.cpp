/*
 * Shows one text of a campaign customer's record under a caption, in a row that grows with the
 * text. The nib builder lays the two labels out in the content view and gives them to the cell,
 * which keeps weak references to them. Loading picks both the record's column and the caption from
 * the row number, and the skin pass only sets colours and fonts. Registration runs while the
 * library loads, so the nib name is known before a table asks for it.
 */
#include "campaigns/CampaignTranDetailMoreTableViewCell.h"

#include <vector>

#include "ThemeCategories/UIViewTheme.h"
#include "ZOVClasses/ZOVLabel.h"
#include "agenda/activity/CustomerActivityStatusObject.h"
#include "campaigns/CampaignHelpers.h"
#include "orm/NEBOrmModel.h"
#include "ui/LayoutAnchor.h"
#include "ui/LayoutConstraint.h"
#include "ui/Nib.h"

namespace campaignphonemore {
using namespace campaignhelpers;

constexpr double kSide = 20;
constexpr const char* kCaptionColor = "campaignMainListCellDateLabelColor";
constexpr const char* kValueColor = "campaignMainListCellDescColor";
}  // namespace campaignphonemore
namespace cpm = campaignphonemore;
namespace {
using namespace campaignhelpers;
}  // namespace

// Caption over text; the text's bottom holds the row's bottom, so that the row takes the text's height.
struct CampaignTranDetailMoreTableViewCellNib {
    static std::vector<std::shared_ptr<ns::Object>> build(const std::shared_ptr<ns::Object>&) {
        auto cell = ui::View::create<CampaignTranDetailMoreTableViewCell>(ui::Rect(0, 0, 375, 80));
        const auto& content = cell->contentView();
        auto title = ui::View::create<ZOVLabel>();
        auto data = ui::View::create<ZOVLabel>();
        for (const ui::ViewPtr& v : std::vector<ui::ViewPtr>{title, data}) {
            v->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(v);
        }
        // Zero lifts the line limit, so a long note is shown whole and pushes the row's bottom
        // down. The gaps of 16 above the caption, 6 between the labels and 16 below add 38 points
        // to the heights of the two labels.
        data->setNumberOfLines(0);
        ui::LayoutConstraint::activateConstraints({
            title->topAnchor().constraintEqualToAnchor(content->topAnchor(), 16),
            title->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), cpm::kSide),
            content->trailingAnchor().constraintEqualToAnchor(title->trailingAnchor(), cpm::kSide),
            data->topAnchor().constraintEqualToAnchor(title->bottomAnchor(), 6),
            data->leadingAnchor().constraintEqualToAnchor(content->leadingAnchor(), cpm::kSide),
            content->trailingAnchor().constraintEqualToAnchor(data->trailingAnchor(), cpm::kSide),
            content->bottomAnchor().constraintEqualToAnchor(data->bottomAnchor(), 16),
        });
        cell->m_title = title;
        cell->m_data = data;
        return {cell};
    }
};

void CampaignTranDetailMoreTableViewCell::registerNib() {
    // The function-local static runs the registration once, however often this method is called.
    static const bool registered = [] {
        ui::Nib::registerNib(kNibName, &CampaignTranDetailMoreTableViewCellNib::build);
        (void)staticClass();
        return true;
    }();
    (void)registered;
}

namespace {
[[maybe_unused]] const bool kCampaignTranDetailMoreTableViewCellRegistered =
    (CampaignTranDetailMoreTableViewCell::registerNib(), true);
}  // namespace

void CampaignTranDetailMoreTableViewCell::awakeFromNib() {
    ZOVTableViewCell::awakeFromNib();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void CampaignTranDetailMoreTableViewCell::loadWithActivityStatus(
    const std::shared_ptr<CustomerActivityStatusObject>& status, std::int64_t row) {
    auto shown = status ? status->mainModel() : nullptr;
    // A row other than 2 or 3 has no column, and the text below then stays empty.
    const char* column = row == kMoreInfoRow ? "more_info" : row == kNotesRow ? "notes" : nullptr;
    std::string text;
    // A missing status, a missing record or a record that does not know the column also leaves the
    // text empty. The label is written in every case, so a reused row does not keep the former
    // customer's text.
    if (shown && column && shown->respondsToKey(column)) text = textOf(shown->valueForKey(column));
    // The labels are held weakly, so each one is locked and tested before use.
    if (auto label = titleLabel())
        label->applyTranslationKey(row == kMoreInfoRow ? kMoreInfoTitleKey : row == kNotesRow ? kNotesTitleKey : "");
    if (auto label = dataLabel()) label->setText(text);
}

void CampaignTranDetailMoreTableViewCell::applySkin() {
    ZOVTableViewCell::applySkin();
    UIViewTheme::applyThemeTextColorName(titleLabel(), cpm::kCaptionColor);
    UIViewTheme::applyThemeFontStyle(titleLabel(), kFontDemiBold, kSizeSmall);
    UIViewTheme::applyThemeTextColorName(dataLabel(), cpm::kValueColor);
    UIViewTheme::applyThemeFontStyle(dataLabel(), kFontRegular, kSizeMedium);
}

const ns::Class& CampaignTranDetailMoreTableViewCell::staticClass() {
    static const ns::Class cls("CampaignTranDetailMoreTableViewCell", &ZOVTableViewCell::staticClass(),
                               [] { return ui::View::create<CampaignTranDetailMoreTableViewCell>(); });
    return cls;
}
const ns::Class& CampaignTranDetailMoreTableViewCell::objectClass() const { return staticClass(); }
